; The installer of mapmerge for Windows x64 (makensis, from
; packaging/windows/package.sh, which defines VERSION, BUILD and SOURCE).
; Japanese and English pages; the program, its catalog, the READMEs and the
; licence in Program Files\mapmerge; a Start-menu entry that opens the
; dialog in a console window; an uninstaller that leaves nothing behind.
Unicode true
Target amd64-unicode
!include "MUI2.nsh"
!include "x64.nsh"

Name "mapmerge ${VERSION}"
OutFile "${BUILD}\mapmerge-${VERSION}-setup.exe"
InstallDir "$PROGRAMFILES64\mapmerge"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\mapmerge"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${SOURCE}\LICENSE"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetRegView 64
  !insertmacro MUI_LANGDLL_DISPLAY
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "mapmerge"
  SetOutPath "$INSTDIR"
  File "${BUILD}\mapmerge.exe"
  File "${SOURCE}\README.md"
  File "${SOURCE}\README.ja.md"
  File "${SOURCE}\LICENSE"
  SetOutPath "$INSTDIR\locale\ja\LC_MESSAGES"
  File "${BUILD}\locale\ja\LC_MESSAGES\mapmerge.mo"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The program is a console program: its entry opens it in a console window.
  CreateDirectory "$SMPROGRAMS\mapmerge"
  CreateShortcut "$SMPROGRAMS\mapmerge\mapmerge.lnk" "$INSTDIR\mapmerge.exe" "" "$INSTDIR\mapmerge.exe" 0
  CreateShortcut "$SMPROGRAMS\mapmerge\Uninstall mapmerge.lnk" "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "mapmerge ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\mapmerge.exe"
  Delete "$INSTDIR\README.md"
  Delete "$INSTDIR\README.ja.md"
  Delete "$INSTDIR\LICENSE"
  Delete "$INSTDIR\locale\ja\LC_MESSAGES\mapmerge.mo"
  RMDir "$INSTDIR\locale\ja\LC_MESSAGES"
  RMDir "$INSTDIR\locale\ja"
  RMDir "$INSTDIR\locale"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\mapmerge\mapmerge.lnk"
  Delete "$SMPROGRAMS\mapmerge\Uninstall mapmerge.lnk"
  RMDir "$SMPROGRAMS\mapmerge"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
