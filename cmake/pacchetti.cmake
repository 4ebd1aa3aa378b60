# Installing and packaging, with CMake's own means:
#   cmake --install build --prefix /usr/local
#   cpack --config build/CPackConfig.cmake
# On Linux the package is a .deb; from the Windows cross build a .zip with
# both programs, the README and docs/.
include(GNUInstallDirs)

set(SCENARIO_PACCHETTO scenario-generator)
set(SCENARIO_MANUTENTORE "Scenario generator maintainers <maintainers@scenario-generator.invalid>" CACHE STRING
    "Maintainer named in the packages: Name <address>")

if(WIN32)
  # One folder to unpack: the generator writes into the folder that holds
  # it, so the programs sit at its top beside their README.
  set(cartella_programmi .)
  set(cartella_documenti .)
else()
  set(cartella_programmi ${CMAKE_INSTALL_BINDIR})
  set(cartella_documenti ${CMAKE_INSTALL_DATAROOTDIR}/doc/${SCENARIO_PACCHETTO})
endif()

install(TARGETS genera_scenario RUNTIME DESTINATION ${cartella_programmi})
if(SCENARIO_TOOL)
  install(TARGETS scenario RUNTIME DESTINATION ${cartella_programmi})
  # The live preview `scenario vedi --segui` becomes; src/tool names the
  # same folder.
  if(TARGET scenario-anteprima)
    install(TARGETS scenario-anteprima RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/scenario-generator)
  endif()
endif()
install(FILES README.md DESTINATION ${cartella_documenti})
install(DIRECTORY docs/ DESTINATION ${cartella_documenti}/docs)

if(NOT WIN32)
  install(FILES packaging/copyright DESTINATION ${cartella_documenti})
  # Debian wants a changelog beside the copyright, compressed like the pages.
  set(changelog ${CMAKE_BINARY_DIR}/share/doc/changelog)
  configure_file(packaging/changelog.in ${changelog} @ONLY)
  add_custom_command(OUTPUT ${changelog}.gz
    COMMAND gzip -9 -n -k -f ${changelog}
    DEPENDS ${changelog}
    VERBATIM)
  add_custom_target(changelog ALL DEPENDS ${changelog}.gz)
  install(FILES ${changelog}.gz DESTINATION ${cartella_documenti})
  foreach(programma IN LISTS SCENARIO_PROGRAMMI)
    install(FILES ${CMAKE_BINARY_DIR}/share/man/man1/${programma}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${CMAKE_BINARY_DIR}/share/bash-completion/completions/${programma}
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions)
  endforeach()
endif()

set(CPACK_PACKAGE_NAME ${SCENARIO_PACCHETTO})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Scenario generator maintainers")
set(CPACK_PACKAGE_CONTACT ${SCENARIO_MANUTENTORE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "driving scenario generator for a train-driving simulator")
# The lines of the package's long description, at most 80 characters each.
set(CPACK_PACKAGE_DESCRIPTION
    "genera_scenario writes one driving scenario: the route and service texts,
three crew documents and the three compiled files the simulator loads.
scenario is the authors' tool: it compiles an author's own texts with clear
refusals, decodes compiled files and draws the route.")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/out/")
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SCENARIO_MANUTENTORE})
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # dpkg-shlibdeps finds the libraries the programs need (libc, libstdc++).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)

# The release as a user meets it (scripts/check-install): the install, the
# .deb and lintian, the manual pages, the completion, the commit. Not under
# the sanitizers: a package of instrumented programs tells nothing more.
if(SCENARIO_TESTS AND SCENARIO_TOOL AND NOT SCENARIO_SANITIZE AND NOT CMAKE_CROSSCOMPILING)
  foreach(parte prefix deb man completion version)
    add_test(NAME Release.${parte} COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-install ${CMAKE_BINARY_DIR} ${parte})
  endforeach()
endif()
