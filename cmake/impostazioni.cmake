# Values shared with the simulator that loads the compiled files. They are
# fixed when the project is configured, never read at run time: the simulator
# checks the stamps and recomputes the codes with the same padding text, so a
# build must use the values of the simulator it targets.
set(TIMBRO_STAZIONI 12021 CACHE STRING "16-bit stamp stored in the station file (record 85)")
set(TIMBRO_CELLE 12022 CACHE STRING "16-bit stamp stored in the cell file (cell 1)")
set(TESTO_RIEMPIMENTO "abcdefghijklmnopqrstuvwxyz" CACHE STRING
    "Padding text of the scenario codes: exactly 26 characters")

foreach(var TIMBRO_STAZIONI TIMBRO_CELLE)
  if(NOT ${var} MATCHES "^-?[0-9]+$" OR ${var} LESS -32768 OR ${var} GREATER 32767)
    message(FATAL_ERROR "${var} must be a 16-bit signed integer, got '${${var}}'")
  endif()
endforeach()
string(LENGTH "${TESTO_RIEMPIMENTO}" _lunghezza_riempimento)
if(NOT _lunghezza_riempimento EQUAL 26)
  message(FATAL_ERROR
    "TESTO_RIEMPIMENTO must be exactly 26 characters, got ${_lunghezza_riempimento}: '${TESTO_RIEMPIMENTO}'")
endif()
if(TESTO_RIEMPIMENTO MATCHES "[\"\\\\]" OR NOT TESTO_RIEMPIMENTO MATCHES "^[ -~]+$")
  message(FATAL_ERROR "TESTO_RIEMPIMENTO must be printable ASCII without quotes or backslashes")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/impostazioni.h.in
               ${CMAKE_BINARY_DIR}/generated/impostazioni.h @ONLY)
