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
if(WIN32)
  # The terms travel with the programs; on Debian they are the copyright
  # file below, where Debian looks for them.
  install(FILES LICENSE DESTINATION ${cartella_documenti})
endif()
# The VS Code extension, with the Windows tool inside: in the zip and the
# installer beside the programs (the .deb's goes beside the package: below).
if(WIN32 AND SCENARIO_VSIX)
  install(FILES ${SCENARIO_VSIX} DESTINATION ${cartella_programmi})
endif()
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
    # Italian as the programs speak, and the English translation where man
    # looks first.
    install(FILES ${CMAKE_BINARY_DIR}/share/man/it/man1/${programma}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/it/man1)
    install(FILES ${CMAKE_BINARY_DIR}/share/man/man1/${programma}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${CMAKE_BINARY_DIR}/share/bash-completion/completions/${programma}
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions)
    # Where Debian's zsh and fish look for the completions of packages.
    install(FILES ${CMAKE_BINARY_DIR}/share/zsh/vendor-completions/_${programma}
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/zsh/vendor-completions)
    install(FILES ${CMAKE_BINARY_DIR}/share/fish/vendor_completions.d/${programma}.fish
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/fish/vendor_completions.d)
  endforeach()
endif()

set(CPACK_PACKAGE_NAME ${SCENARIO_PACCHETTO})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the scenario-generator authors")
set(CPACK_PACKAGE_CONTACT ${SCENARIO_MANUTENTORE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "driving scenario generator for a train-driving simulator")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
if(WIN32)
  set(CPACK_PACKAGE_DESCRIPTION
      "genera_scenario writes one driving scenario; scenario is the authors' tool around it.")
else()
  # The long description names every subcommand: documenti_cli writes it
  # from the command table at build time, and cpack reads it when it runs
  # (cmake/descrizione_cpack.cmake.in).
  set(CPACK_PACKAGE_DESCRIPTION "genera_scenario writes one driving scenario; scenario is the authors' tool.")
  configure_file(cmake/descrizione_cpack.cmake.in ${CMAKE_BINARY_DIR}/descrizione_cpack.cmake @ONLY)
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/descrizione_cpack.cmake)
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/out/")
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  # cpack -G NSIS: an installer into Program Files, built with Debian's NSIS.
  # A Start-menu entry for the docs and the uninstaller's; scenario.exe's
  # folder on the user's PATH when asked for (packaging/scenario.nsh).
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(CPACK_PACKAGE_INSTALL_DIRECTORY ${SCENARIO_PACCHETTO})
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${SCENARIO_PACCHETTO})
  set(CPACK_NSIS_PACKAGE_NAME "${SCENARIO_PACCHETTO} ${PROJECT_VERSION}")
  set(CPACK_NSIS_DISPLAY_NAME "${SCENARIO_PACCHETTO} ${PROJECT_VERSION}")
  set(CPACK_NSIS_MENU_LINKS "docs" "Documentazione")
  # The installer's licence page is LICENSE (CPACK_RESOURCE_FILE_LICENSE above).
  # A 64-bit installer for the 64-bit programs: it runs where they run (and
  # under a 64-bit Wine alone), and $PROGRAMFILES64 is its Program Files.
  set(CPACK_NSIS_DEFINES "Target amd64-unicode
  !define SCENARIO_VENDITORE \\\"${CPACK_PACKAGE_VENDOR}\\\"
  !include \\\"${PROJECT_SOURCE_DIR}/packaging/scenario.nsh\\\"")
  set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "Call ScenarioAggiungiAlPercorso")
  set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "Call un.ScenarioTogliDalPercorso")
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SCENARIO_MANUTENTORE})
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # dpkg-shlibdeps finds the libraries the programs need (libc, libstdc++).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
# The .vsix goes beside the packages cpack makes.
set(CPACK_SCENARIO_VSIX ${SCENARIO_VSIX})
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/vsix_accanto.cmake)
include(CPack)

# The release as a user meets it (scripts/check-install): the install, the
# .deb and lintian, the manual pages, the completion, the commit. Not under
# the sanitizers: a package of instrumented programs tells nothing more.
if(SCENARIO_TESTS AND SCENARIO_TOOL AND NOT SCENARIO_SANITIZE AND NOT CMAKE_CROSSCOMPILING)
  foreach(parte prefix deb man completion version)
    add_test(NAME Release.${parte} COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-install ${CMAKE_BINARY_DIR} ${parte})
  endforeach()
endif()
