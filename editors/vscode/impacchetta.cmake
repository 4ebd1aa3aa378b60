# The .vsix of the VS Code extension, run by the vsix target:
#   cmake -DSORGENTI=editors/vscode -DLAVORO=DIR -DPROGRAMMA=scenario -DSTRIP=strip
#         -DLICENZA=packaging/copyright -DVERSIONE=x.y.z -DPIATTAFORMA=linux-x64
#         -DNPM=npm -DVSCE=npm/node_modules/.bin/vsce -DUSCITA=FILE.vsix -P impacchetta.cmake
# The extension's files are laid out in LAVORO with the tool (stripped) in
# bin/, the package's version set to the project's and the language client
# installed from the extension's own lock file; vsce packages that folder for
# PIATTAFORMA, the system the bundled tool runs on.
foreach(v SORGENTI LAVORO PROGRAMMA LICENZA VERSIONE PIATTAFORMA NPM VSCE USCITA)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "impacchetta.cmake: ${v} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${LAVORO})
file(MAKE_DIRECTORY ${LAVORO}/bin)
foreach(voce extension.js package.json package-lock.json language-configuration.json .vscodeignore README.md
        syntaxes)
  file(COPY ${SORGENTI}/${voce} DESTINATION ${LAVORO})
endforeach()
file(COPY_FILE ${LICENZA} ${LAVORO}/LICENSE.txt)
get_filename_component(nome_programma ${PROGRAMMA} NAME)
file(COPY_FILE ${PROGRAMMA} ${LAVORO}/bin/${nome_programma})
if(STRIP)
  execute_process(COMMAND ${STRIP} ${LAVORO}/bin/${nome_programma} COMMAND_ERROR_IS_FATAL ANY)
endif()

file(READ ${LAVORO}/package.json manifesto)
string(REGEX REPLACE "\"version\": \"[^\"]*\"" "\"version\": \"${VERSIONE}\"" manifesto "${manifesto}")
file(WRITE ${LAVORO}/package.json "${manifesto}")

# run(COMMAND...): runs it in LAVORO; what it says is shown only when it fails.
function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${LAVORO} RESULT_VARIABLE stato OUTPUT_VARIABLE uscita
                  ERROR_VARIABLE uscita)
  if(NOT stato EQUAL 0)
    message(FATAL_ERROR "${ARGN}: ${stato}\n${uscita}")
  endif()
endfunction()
run(${NPM} ci --omit=dev --ignore-scripts --no-audit --no-fund --prefer-offline --loglevel=error)
run(${VSCE} package --target ${PIATTAFORMA} --allow-missing-repository --out ${USCITA})
