# The version the programs report. The project's version comes from
# project(); the commit from `git describe` of the sources, read at every
# build into a header of its own (cmake/versione_git.cmake), so a build from
# a clone always names the commit it was built from. Neither enters the files
# the programs write.
set(SCENARIO_SITO "https://scenario-generator.invalid/" CACHE STRING
    "Where a person learns about the programs (SARIF's informationUri); set by whoever publishes the builds")
set(VERSIONE_INCLUDE ${CMAKE_BINARY_DIR}/generated/versione)
file(CONFIGURE OUTPUT ${VERSIONE_INCLUDE}/versione_progetto.h CONTENT
"// Generated from project(VERSION) in CMakeLists.txt.
#pragma once
#include <string_view>
namespace scenario::cli::generated {
inline constexpr std::string_view versione_progetto = \"@PROJECT_VERSION@\";
inline constexpr std::string_view sito = \"@SCENARIO_SITO@\";
}
" @ONLY)
add_custom_target(versione_git
  COMMAND ${CMAKE_COMMAND} -DSORGENTI=${PROJECT_SOURCE_DIR} -DUSCITA=${VERSIONE_INCLUDE}/versione_git.h
          -P ${PROJECT_SOURCE_DIR}/cmake/versione_git.cmake
  BYPRODUCTS ${VERSIONE_INCLUDE}/versione_git.h
  VERBATIM)
