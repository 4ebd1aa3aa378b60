# The hardening Debian's tools check (hardening-check from devscripts, and
# lintian): checked buffer functions, stack protector, position independent
# executables, relocations read-only and bound at start. None of it changes
# a byte the programs write; it only stops a fault sooner.
#
# Stack clash protection and -fcf-protection are left out: hardening-check
# does not ask for them, and with them scenario compila took about a fifth
# more CPU time on the largest scenario (fastest of 40 runs: 31-33 ms with
# them, 25-29 ms with the flags here, 25-26 ms with none), past the target
# of bench/run. Control flow integrity could not be had anyway: Debian 12's C
# start files carry no CET marking.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# Fortify needs the optimiser: a Debug build would warn on every file.
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
add_compile_options(-fstack-protector-strong)
add_link_options(-Wl,-z,relro -Wl,-z,now)
