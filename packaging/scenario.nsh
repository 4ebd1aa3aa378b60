; What the Windows installer adds to CPack's own (cmake/pacchetti.cmake
; includes this in the installer's script): the folder of scenario.exe on the
; user's PATH when asked for, by a question or, in a silent install, by /PATH
; on its command line; the uninstaller takes it away only when the installer
; put it there, and leaves no registry key of the vendor behind.

!include "FileFunc.nsh"
!include "WordFunc.nsh"
!include "LogicLib.nsh"
!include "WinMessages.nsh"

; What the installer added to the user's PATH, for the uninstaller.
!define SCENARIO_CHIAVE "Software\scenario-generator"

Function ScenarioAggiungiAlPercorso
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/PATH" $R1
  ${If} ${Errors}
    ${If} ${Silent}
      Return
    ${EndIf}
    MessageBox MB_YESNO|MB_ICONQUESTION \
      "Aggiungere $INSTDIR al PATH dell'utente, perché scenario.exe si possa avviare da ogni prompt dei comandi?" \
      IDYES +2
    Return
  ${EndIf}
  ReadRegStr $R2 HKCU "Environment" "Path"
  ; Already there: nothing to add, and nothing for the uninstaller to take.
  ClearErrors
  ${WordFind} ";$R2;" ";$INSTDIR;" "E#" $R3
  ${IfNot} ${Errors}
    Return
  ${EndIf}
  ${If} $R2 == ""
    StrCpy $R2 "$INSTDIR"
  ${Else}
    StrCpy $R2 "$R2;$INSTDIR"
  ${EndIf}
  WriteRegExpandStr HKCU "Environment" "Path" "$R2"
  WriteRegStr HKCU "${SCENARIO_CHIAVE}" "PercorsoAggiunto" "$INSTDIR"
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
FunctionEnd

Function un.ScenarioTogliDalPercorso
  ReadRegStr $R1 HKCU "${SCENARIO_CHIAVE}" "PercorsoAggiunto"
  ${If} $R1 != ""
    ReadRegStr $R2 HKCU "Environment" "Path"
    ; Every ";FOLDER;" becomes ";", then the ends' separators go.
    ${un.WordReplace} ";$R2;" ";$R1;" ";" "+" $R2
    StrCpy $R2 $R2 "" 1
    StrCpy $R2 $R2 -1
    ${If} $R2 == ""
      DeleteRegValue HKCU "Environment" "Path"
    ${Else}
      WriteRegExpandStr HKCU "Environment" "Path" "$R2"
    ${EndIf}
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  ${EndIf}
  DeleteRegKey HKCU "${SCENARIO_CHIAVE}"
FunctionEnd

; CPack's uninstaller removes the key of the product below the vendor's.
Function un.onUninstSuccess
  DeleteRegKey /ifempty SHCTX "Software\${SCENARIO_VENDITORE}"
FunctionEnd
