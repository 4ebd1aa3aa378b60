// scenario: the author's tool. Everything happens in tool::esegui.
#include <ostream>

#include "platform/command_line.h"
#include "platform/native_platform.h"
#include "platform/standard_output.h"
#include "tool/esegui.h"

int main(int argc, char** argv) {
  scenario::platform::ignore_broken_pipe();
  // Before any file is opened, so none takes a closed stream's number.
  const auto chiusi = scenario::platform::guard_standard_descriptors();
  scenario::platform::StandardOutput uscita(1, chiusi.output);
  scenario::platform::StandardOutput errori(2, chiusi.error);
  std::ostream out(&uscita);
  std::ostream err(&errori);
  err.setf(std::ios::unitbuf);
  scenario::platform::NativePlatform piattaforma;
  return scenario::tool::esegui(scenario::platform::command_line_arguments(argc, argv), out, err,
                                piattaforma);
}
