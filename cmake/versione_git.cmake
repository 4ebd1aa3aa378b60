# cmake -DSORGENTI=<source folder> -DUSCITA=<header> -P versione_git.cmake
#
# Writes the commit of the sources into USCITA: `git describe --always
# --dirty` when SORGENTI is itself a git clone, nothing otherwise (a source
# archive, or a clone git cannot read). The header is rewritten only when the
# commit changes, so the programs are relinked only then.
set(commit "")
if(EXISTS "${SORGENTI}/.git")
  find_program(GIT_PROGRAMMA git)
  if(GIT_PROGRAMMA)
    execute_process(COMMAND "${GIT_PROGRAMMA}" -C "${SORGENTI}" describe --always --dirty
                    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET RESULT_VARIABLE esito)
    if(NOT esito EQUAL 0)
      set(commit "")
    endif()
  endif()
endif()
# A tag may hold characters a C++ string would have to escape.
string(REGEX REPLACE "[^A-Za-z0-9._+/-]" "" commit "${commit}")
set(contenuto "// Generated at build time by cmake/versione_git.cmake.
#pragma once
#include <string_view>
namespace scenario::cli::generated {
inline constexpr std::string_view commit = \"${commit}\";
}
")
set(vecchio "")
if(EXISTS "${USCITA}")
  file(READ "${USCITA}" vecchio)
endif()
if(NOT vecchio STREQUAL contenuto)
  file(WRITE "${USCITA}" "${contenuto}")
endif()
