// Test support for the generator: one run of Form1 on a fake machine.
#pragma once

#include "platform/fake_platform.h"
#include "shell/form1.h"

namespace scenario::shell {

// Runs the generator on `piattaforma` and gives the status it ended with;
// -1 if it returned, which Form_Load never does.
inline int esegui(platform::FakePlatform& piattaforma) {
  try {
    Form1(piattaforma).Form_Load();
  } catch (const platform::ProcessEnded& fine) {
    return fine.status;
  }
  return -1;
}

}  // namespace scenario::shell
