# Run by cpack after it has made its packages (CPACK_POST_BUILD_SCRIPTS): the
# VS Code extension's .vsix of the same build goes beside them, so a release
# is the package and its extension. A build that has not made the .vsix
# (`cmake --build build --target vsix`) is told so.
if(NOT CPACK_SCENARIO_VSIX)
  return()
endif()
if(NOT EXISTS ${CPACK_SCENARIO_VSIX})
  message(WARNING "The VS Code extension is not built: cmake --build BUILD --target vsix, then cpack")
  return()
endif()
# The packages' folder: cpack's -B, else where it was run.
if(CPACK_PACKAGE_DIRECTORY)
  file(COPY ${CPACK_SCENARIO_VSIX} DESTINATION ${CPACK_PACKAGE_DIRECTORY})
endif()
