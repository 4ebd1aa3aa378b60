// The second half of the compile: the service description text.
#pragma once

#include "model/compilazione.h"

namespace scenario::service {

// Compiles the service text into the tables and deletes it. Read and
// run-time failures propagate to the failure exit of the compile.
void compila_servizio(model::Compilazione& c);

}  // namespace scenario::service
