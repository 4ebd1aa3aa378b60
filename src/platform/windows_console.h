// The standard streams of a Windows program: a console is written in wide
// characters, anything else in UTF-8 bytes (console_output.h says why).
#pragma once

#include <memory>

#include "platform/console_output.h"

namespace scenario::platform {

// The handle behind standard stream `descriptor` (1 or 2): the C runtime's,
// or the system's when the runtime has none, as in a windowed program that
// took its prompt's console after it started.
void* standard_handle(int descriptor);

StreamRoute route_of_handle(void* handle);

// The console at `handle` as a stream of UTF-8; nullptr when `handle` is no
// console.
std::unique_ptr<ConsoleStream> console_stream(void* handle);

}  // namespace scenario::platform
