; SPDX-License-Identifier: MIT
; The Windows installer of Vistela, for one user, without administrator rights: the program's
; files into %LOCALAPPDATA%\Programs\Vistela, a Start menu entry, an entry among the installed
; programs, and the uninstaller unins000.exe beside the executable, where the notifier's
; Uninstall command finds it. Built by tools/make_installer.sh, which writes the two lists
; this script includes (the files to install, and the same files to remove, so that the
; uninstaller never removes anything it did not install, whatever folder was chosen):
;   makensis -DVERSION=2.00 -DFILES=files.nsh -DUNFILES=unfiles.nsh -DOUTFILE=VistelaSetup.exe
; A 64-bit installer for a 64-bit program (and Wine without its 32-bit half runs it).
Target amd64-unicode
!ifndef VERSION | FILES | UNFILES | OUTFILE
  !error "VERSION, FILES, UNFILES and OUTFILE must be defined"
!endif

!define PRODUCT "Vistela"
!define PUBLISHER "Orvanti"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
SetCompressor /SOLID lzma
ShowInstDetails nevershow
ShowUninstDetails nevershow

LoadLanguageFile "${NSISDIR}\Contrib\Language files\English.nlf"
LoadLanguageFile "${NSISDIR}\Contrib\Language files\French.nlf"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  ; The language of the user's session, French or else English.
  System::Call 'kernel32::GetUserDefaultUILanguage() i .r0'
  IntOp $0 $0 & 0x3FF
  StrCmp $0 12 0 +3
    StrCpy $LANGUAGE ${LANG_FRENCH}
    Goto +2
  StrCpy $LANGUAGE ${LANG_ENGLISH}
FunctionEnd

Function un.onInit
  System::Call 'kernel32::GetUserDefaultUILanguage() i .r0'
  IntOp $0 $0 & 0x3FF
  StrCmp $0 12 0 +3
    StrCpy $LANGUAGE ${LANG_FRENCH}
    Goto +2
  StrCpy $LANGUAGE ${LANG_ENGLISH}
FunctionEnd

Section "Vistela"
  !include "${FILES}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\unins000.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${PRODUCT}.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PRODUCT}.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\unins000.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\unins000.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetAutoClose true
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  !include "${UNFILES}"
  Delete "$INSTDIR\unins000.exe"
  ; Removed only once empty: what the user or the program put there stays.
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
