# Packages for a cross build made of the host's headers alone. Debian ships
# fmt, CLI11 and nlohmann-json for the host only; their headers do not depend
# on the target, but the host's whole include folder must not reach the
# cross compiler, so each package exposes just its own folder, through a link
# in the build tree.
#
# header_only_package(TARGET FOLDER [DEFINITIONS ...]) creates the imported
# target TARGET whose include folder holds /usr/include/FOLDER.
function(header_only_package target folder)
  cmake_parse_arguments(P "" "" "DEFINITIONS" ${ARGN})
  if(TARGET ${target})
    return()
  endif()
  set(host_headers "${HEADER_ONLY_HOST_INCLUDE}")
  if(NOT host_headers)
    set(host_headers /usr/include)
  endif()
  if(NOT IS_DIRECTORY "${host_headers}/${folder}")
    message(FATAL_ERROR "${target}: no headers in ${host_headers}/${folder} (install the host's -dev package)")
  endif()
  set(include "${CMAKE_BINARY_DIR}/header-only-include")
  file(MAKE_DIRECTORY "${include}")
  if(NOT EXISTS "${include}/${folder}")
    file(CREATE_LINK "${host_headers}/${folder}" "${include}/${folder}" SYMBOLIC)
  endif()
  add_library(${target} INTERFACE IMPORTED)
  target_include_directories(${target} SYSTEM INTERFACE "${include}")
  if(P_DEFINITIONS)
    target_compile_definitions(${target} INTERFACE ${P_DEFINITIONS})
  endif()
endfunction()
