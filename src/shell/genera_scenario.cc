// genera_scenario: writes the built-in scenario's texts, documents and
// compiled files into the program's own folder.
#include "platform/native_platform.h"
#include "shell/form1.h"

int main() {
  scenario::platform::NativePlatform piattaforma;
  scenario::shell::Form1(piattaforma).Form_Load();
}
