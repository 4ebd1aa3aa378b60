# The hardening Debian builds its packages with (dpkg-buildflags with
# hardening=+all), so the .deb passes hardening-check and lintian: checked
# buffer functions, stack protector and stack clash protection, position
# independent executables, relocations read-only and bound at start. None
# of it changes a byte the programs write; it only stops a fault sooner.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# Fortify needs the optimiser: a Debug build would warn on every file.
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
add_compile_options(-fstack-protector-strong -fstack-clash-protection)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i.86")
  add_compile_options(-fcf-protection)
endif()
add_link_options(-Wl,-z,relro -Wl,-z,now)
