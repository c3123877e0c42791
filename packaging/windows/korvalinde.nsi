; The Windows installer: korvalinde.exe, korvalinde-cli.exe, Korvalinde.chm and 说明.txt for the user who runs
; it, without administrator rights, in %LOCALAPPDATA%\Programs\Korvalinde; Start menu shortcuts for the program
; and its help, and an uninstaller listed in Apps and Features. Nothing else on the system changes.
; Defines from the build: VERSION, FILE_VERSION (four numbers), FILES (the folder of the programs), ICON,
; OUTFILE, COMPANY, COPYRIGHT.
; 64-bit, as the programs are: so that it also runs where no 32-bit Windows layer is (wine64 alone).
Target amd64-unicode
ManifestDPIAware true
ManifestSupportedOS all
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvalinde"
!define UNINSTALLER "uninstall.exe"

Name "Korvalinde ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Korvalinde"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow

!include "MUI2.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\korvalinde.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

VIProductVersion "${FILE_VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "Korvalinde"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "Korvalinde ${VERSION} 安装程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "CompanyName" "${COMPANY}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${VERSION}"

Section
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${FILES}/korvalinde.exe"
  File "${FILES}/korvalinde-cli.exe"
  File "${FILES}/Korvalinde.chm"
  File "${FILES}/说明.txt"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  CreateDirectory "$SMPROGRAMS\Korvalinde"
  CreateShortcut "$SMPROGRAMS\Korvalinde\Korvalinde.lnk" "$INSTDIR\korvalinde.exe"
  CreateShortcut "$SMPROGRAMS\Korvalinde\Korvalinde 帮助.lnk" "$INSTDIR\Korvalinde.chm"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Korvalinde"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\korvalinde.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The user's pair in %APPDATA%\Korvalinde is theirs and stays.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Korvalinde\Korvalinde.lnk"
  Delete "$SMPROGRAMS\Korvalinde\Korvalinde 帮助.lnk"
  RMDir "$SMPROGRAMS\Korvalinde"
  Delete "$INSTDIR\korvalinde.exe"
  Delete "$INSTDIR\korvalinde-cli.exe"
  Delete "$INSTDIR\Korvalinde.chm"
  Delete "$INSTDIR\说明.txt"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; The list itself where the install made it (a user who had installed nothing else for themselves).
  DeleteRegKey /ifempty HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall"
SectionEnd
