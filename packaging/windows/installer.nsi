; The players' Windows installer, built with NSIS's makensis on Linux by
; packaging/windows/build-installer (behind make windows). It installs for the
; current user only, without administrator rights, into
; %LOCALAPPDATA%\Programs\Brenmoor-Vantor: a folder the player owns, so the
; launcher can replace itself there as the portable copy does.
;
; Defines (makensis -D...):
;   VERSION        the launcher's version, e.g. 1.1.0 (shown in the apps list)
;   VERSION_QUAD   the same in four numbers, e.g. 1.1.0.0 (version information)
;   LAUNCHER_EXE   the Brenmoor-Vantor.exe to install
;   ICON           the installer's and uninstaller's icon (.ico)
;   OUTFILE        the installer to write
;   SIGN_COMMAND   optional: a command run on the uninstaller and on the
;                  installer once written ("%1" is the file), which signs it
;
; Command line of the installer: /S installs silently with the defaults (a
; desktop shortcut included); /NODESKTOP leaves the desktop shortcut out;
; /D=<folder> (last) installs elsewhere.
; Command line of the uninstaller: /S uninstalls silently and keeps the
; player's settings and downloads; /REMOVEDATA removes them as well.

!ifndef VERSION | VERSION_QUAD | LAUNCHER_EXE | ICON | OUTFILE
  !error "build-installer passes VERSION, VERSION_QUAD, LAUNCHER_EXE, ICON and OUTFILE"
!endif

Unicode true
Target amd64-unicode
ManifestDPIAware true
ManifestSupportedOS all
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define PRODUCT "Brenmoor-Vantor"
!define EXE_NAME "Brenmoor-Vantor.exe"
!define UNINSTALLER "Uninstall.exe"
; The launcher keeps this key's DisplayVersion in step after it replaced
; itself (shared/platform/install_record.h names the same key).
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
; The named mutex a running launcher holds (launcher/gui/launcher_main.cpp).
!define LAUNCHER_MUTEX "BrenmoorVantorLauncherMutex"
; The per-user folder under %APPDATA% with settings.json and the download
; cache (shared/paths.h, APP_NAME).
!define USER_FOLDER "BrenmoorVantor"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "CompanyName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} installer"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PRODUCT}"

; Signed as they are written, so the uninstaller packed into the installer
; is a signed one too.
!ifdef SIGN_COMMAND
  !uninstfinalize '${SIGN_COMMAND}' = 0
  !finalize '${SIGN_COMMAND}' = 0
!endif

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "nsDialogs.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

!define MUI_PAGE_CUSTOMFUNCTION_LEAVE CheckFolder
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE_NAME}"
!define MUI_FINISHPAGE_RUN_TEXT "$(StartNow)"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
UninstPage custom un.DataPage un.DataPageLeave
!insertmacro MUI_UNPAGE_INSTFILES

; English until the launcher itself speaks more languages; each further one
; is a MUI_LANGUAGE line and a LangString per text below.
!insertmacro MUI_LANGUAGE "English"

LangString LauncherSection ${LANG_ENGLISH} "${PRODUCT} launcher"
LangString DesktopSection ${LANG_ENGLISH} "Desktop shortcut"
LangString StartNow ${LANG_ENGLISH} "Start ${PRODUCT} now"
LangString CloseLauncher ${LANG_ENGLISH} "${PRODUCT} is running. Close it, then choose Retry."
LangString GameFolder ${LANG_ENGLISH} \
  "This folder holds the game. Choose a folder of its own for the launcher."
LangString DataTitle ${LANG_ENGLISH} "Your settings and downloads"
LangString DataSubtitle ${LANG_ENGLISH} "Your game folder is never touched."
LangString DataExplained ${LANG_ENGLISH} \
  "Your settings and the launcher's download cache stay in $APPDATA\${USER_FOLDER} for a later install, unless you remove them too."
LangString RemoveData ${LANG_ENGLISH} "Also remove my settings and downloads"

Var RemoveData
Var RemoveDataBox

; Waits for a running launcher to be closed: its executable cannot be
; replaced or removed while it runs. Silent runs do not wait, they fail
; (error level 2) and change nothing.
!macro RefuseWhileRunning un
  Function ${un}RefuseWhileRunning
    retry:
      System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${LAUNCHER_MUTEX}") p .r0'
      ${If} $0 != 0
        System::Call 'kernel32::CloseHandle(p r0)'
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(CloseLauncher)" /SD IDCANCEL IDRETRY retry
        SetErrorLevel 2
        Quit
      ${EndIf}
  FunctionEnd
!macroend
!insertmacro RefuseWhileRunning ""
!insertmacro RefuseWhileRunning "un."

; The uninstaller removes the folder's known files only, so a folder that
; also holds the game must not be chosen.
Function CheckFolder
  ${If} ${FileExists} "$INSTDIR\Wow.exe"
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(GameFolder)"
    Abort
  ${EndIf}
FunctionEnd

Section "$(LauncherSection)" SectionLauncher
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "/oname=${EXE_NAME}" "${LAUNCHER_EXE}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${EXE_NAME}"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE_NAME},0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "$(DesktopSection)" SectionDesktop
  CreateShortcut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\${EXE_NAME}"
SectionEnd

Function .onInit
  SetShellVarContext current
  Call RefuseWhileRunning
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/NODESKTOP" $R1
  ${IfNot} ${Errors}
    SectionSetFlags ${SectionDesktop} 0
  ${EndIf}
FunctionEnd

Function un.onInit
  SetShellVarContext current
  StrCpy $RemoveData ${BST_UNCHECKED}
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/REMOVEDATA" $R1
  ${IfNot} ${Errors}
    StrCpy $RemoveData ${BST_CHECKED}
  ${EndIf}
  Call un.RefuseWhileRunning
FunctionEnd

Function un.DataPage
  !insertmacro MUI_HEADER_TEXT "$(DataTitle)" "$(DataSubtitle)"
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 36u "$(DataExplained)"
  Pop $0
  ${NSD_CreateCheckbox} 0 44u 100% 12u "$(RemoveData)"
  Pop $RemoveDataBox
  ${NSD_SetState} $RemoveDataBox $RemoveData
  nsDialogs::Show
FunctionEnd

Function un.DataPageLeave
  ${NSD_GetState} $RemoveDataBox $RemoveData
FunctionEnd

Section "Uninstall"
  ; The player may have started the launcher since the uninstaller did.
  Call un.RefuseWhileRunning

  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$DESKTOP\${PRODUCT}.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"

  ; Only the launcher's own files there; the game folder, wherever the
  ; settings said it is, is never touched.
  ${If} $RemoveData == ${BST_CHECKED}
    Delete "$APPDATA\${USER_FOLDER}\settings.json"
    Delete "$APPDATA\${USER_FOLDER}\settings.json.tmp-*"
    RMDir /r "$APPDATA\${USER_FOLDER}\cache"
    RMDir "$APPDATA\${USER_FOLDER}"
  ${EndIf}

  ; The folder last: once it is gone the uninstall is complete, which is
  ; what a script waiting for a silent uninstall can see. In it, what the
  ; installer put there and what the launcher's own updates leave beside
  ; it (the set-aside old executable, an unfinished download).
  Delete "$INSTDIR\${EXE_NAME}"
  Delete "$INSTDIR\${EXE_NAME}.old"
  Delete "$INSTDIR\Brenmoor-Vantor-new.exe"
  Delete "$INSTDIR\Brenmoor-Vantor-new.exe.part"
  Delete "$INSTDIR\Brenmoor-Vantor-new.exe.tmp-*"
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Not recursive: anything else the player put there stays, and so does
  ; the folder then.
  RMDir "$INSTDIR"
SectionEnd
