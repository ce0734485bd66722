// Backup and restore of the parameter tree C:\PAR and the PLC tree C:\PLC to and from C:\PARBAK,
// C:\PLCBAK or the USB drive D:. Every job runs on the GUI thread inside one message of the main
// menu screen, with the busy window showing its progress.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ui/frame/ScreenMachine.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/kernel/files.h"
#include "ui/menu/ServiceScreen.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/WideText.h"

namespace {

constexpr int32_t kBlank = 651;
enum UsbSet { kPar = 0, kPlc = 1, kPlcPicture = 2, kDrive = 3, kTbkin = 4, kFont = 5 };
const char* const kUsbDefaults[6] = {"D:\\PARBAK", "D:\\PLCBAK", "D:\\PLCBAK\\IMGBIN",
                                     "D:\\PARBAK\\DRIVE", "D:\\PARBAK\\TBKIN", "D:\\PARBAK\\FONT"};
// The backup folders on C:, by set.
const char* const kCBackup[6] = {"C:\\PARBAK", "C:\\PLCBAK", "C:\\PLCBAK\\IMGBIN",
                                 "C:\\PARBAK\\DRIVE", "C:\\PARBAK\\TBKIN", "C:\\PARBAK\\FONT"};
// The live folders, by set.
const char* const kLive[6] = {"C:\\PAR", "C:\\PLC", "C:\\PLC\\IMGBIN", "C:\\PAR\\DRIVE", "C:\\PAR\\TBKIN",
                              "C:\\PAR\\FONT"};

std::string Join(const char* folder, const char* name) { return std::string(folder) + "\\" + name; }

// The visible files directly in a folder (none when it cannot be searched), without any message.
std::vector<std::string> VisibleFiles(const char* folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((std::string(folder) + "\\*.*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const DWORD attributes = GetFileAttributesA(Join(folder, data.cFileName).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (attributes & FILE_ATTRIBUTE_HIDDEN))
      continue;
    names.emplace_back(data.cFileName);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return names;
}

bool IsToolsFile(const std::string& name) { return name.find("TLPAR.TXT") != std::string::npos; }
bool IsOriginsFile(const std::string& name) { return name.find("ORGPAR.TXT") != std::string::npos; }
bool IsBinFile(const std::string& name) { return name.find("CHCONF.BIN") != std::string::npos; }

}  // namespace

// ---- Keys ---------------------------------------------------------------------------------------

// Keys 3, 4 and 8 of the backup and restore menus work on the USB disk.
bool ServiceScreen::IsUsbKey(int32_t k) { return k == 3 || k == 4 || k == 8; }

// No USB disk inserted: the menu says so.
bool ServiceScreen::NoUsbDisk() {
  if (MainFrame::IsUsbDiskInserted()) return false;
  MessageQueue()->Push(PegMessage(menu::MSG_NO_USB, this));
  return true;
}

void ServiceScreen::BackupMenuKey(int32_t k) {
  static const uint16_t kMessages[9] = {0, menu::MSG_BACKUP_PAR_C, menu::MSG_BACKUP_PLC_C, menu::MSG_BACKUP_PAR_D,
                                        menu::MSG_BACKUP_PLC_D, 0, 0, menu::MSG_BACKUP_ALL_C, menu::MSG_BACKUP_ALL_D};
  if (k < 1 || k > 8 || !kMessages[k]) return;
  const bool usb = IsUsbKey(k);
  if (usb && NoUsbDisk()) return;
  if (!GateServiceFunction(m_Password, 3)) return;
  if (usb) {
    if (!AskUsbFolder(kMessages[k], 0)) return;
    static const int kParSets[] = {kPar, kDrive, kTbkin, kFont};
    static const int kPlcSets[] = {kPlc, kPlcPicture};
    static const int kAllSets[] = {kPar, kDrive, kTbkin, kPlc, kPlcPicture, kFont};
    if (k == 3)
      for (int s : kParSets) CreateDirectoryA(m_UsbPath[s], nullptr);
    if (k == 4)
      for (int s : kPlcSets) CreateDirectoryA(m_UsbPath[s], nullptr);
    if (k == 8)
      for (int s : kAllSets) CreateDirectoryA(m_UsbPath[s], nullptr);
  }
  MessageQueue()->Push(PegMessage(kMessages[k], this));
}

void ServiceScreen::RestoreMenuKey(int32_t k) {
  static const uint16_t kMessages[9] = {0, menu::MSG_RESTORE_PAR_C, menu::MSG_RESTORE_PLC_C, menu::MSG_RESTORE_PAR_D,
                                        menu::MSG_RESTORE_PLC_D, 0, 0, menu::MSG_RESTORE_ALL_C,
                                        menu::MSG_RESTORE_ALL_D};
  if (k < 1 || k > 8 || !kMessages[k]) return;
  const bool usb = IsUsbKey(k);
  if (usb && NoUsbDisk()) return;
  if (!GateServiceFunction(m_Password, 4)) return;
  if (k >= 7) ResetRestoreOptions();
  if (usb && !AskUsbFolder(kMessages[k], 1)) return;
  if (k >= 7 && !RunRestoreDialog()) return;
  MessageQueue()->Push(PegMessage(kMessages[k], this));
}

// ---- Dialogs ------------------------------------------------------------------------------------

bool ServiceScreen::IsPlainFolderName(const char* name) {
  if (!name || !*name) return false;
  if (std::strcmp(name, ".") == 0 || std::strstr(name, "..")) return false;
  for (const char* c = name; *c; ++c)
    if (std::strchr("\\/:*?\"<>|", *c) || static_cast<unsigned char>(*c) < 32) return false;
  return true;
}

bool ServiceScreen::AskUsbFolder(uint16_t message, int32_t restore) {
  m_FolderName[0] = 0;
  const std::optional<SIGNED> entry = AskText(m_FolderName, sizeof m_FolderName, restore ? 1054 : 1065, 101, false);
  if (!entry) return false;
  const SIGNED result = *entry;
  const bool plain = IsPlainFolderName(m_FolderName);
  if (result != gui::ID_OK || (m_FolderName[0] && !plain) || !m_FolderName[0]) {
    for (int i = 0; i < 6; ++i) std::snprintf(m_UsbPath[i], sizeof m_UsbPath[i], "%s", kUsbDefaults[i]);
    g_MainFrame.ShowScreen(this);
    // Esc, and a name that is not one plain folder name, end the key; an empty name goes on.
    return result == gui::ID_OK && !m_FolderName[0];
  }
  char folder[256];
  std::snprintf(folder, sizeof folder, "%s\\%s", "D:", m_FolderName);
  CreateDirectoryA(folder, nullptr);
  auto setPath = [&](int set) {
    std::snprintf(m_UsbPath[set], sizeof m_UsbPath[set], "%s\\%s\\%s", "D:", m_FolderName, kUsbDefaults[set] + 3);
  };
  const bool plc = message == menu::MSG_BACKUP_PLC_D || message == menu::MSG_RESTORE_PLC_D;
  const bool par = message == menu::MSG_BACKUP_PAR_D || message == menu::MSG_RESTORE_PAR_D;
  const bool all = message == menu::MSG_BACKUP_ALL_D || message == menu::MSG_RESTORE_ALL_D;
  if (plc || all)
    for (int s : {kPlc, kPlcPicture}) setPath(s);
  if (par || all)
    for (int s : {kPar, kDrive, kTbkin, kFont}) setPath(s);
  g_MainFrame.ShowScreen(this);
  return true;
}

void ServiceScreen::ResetRestoreOptions() { m_Restore = RestoreOptions{}; }

// False also for a screen closed while the dialog ran: the key then ends.
bool ServiceScreen::RunRestoreDialog() {
  RestoreOptions chosen = m_Restore;  // the dialog writes this frame's copy
  ScreenArgs args;
  args.service = &chosen;
  PegPresentationManager::Watch self(this);
  const SIGNED answer = screens::Run("net.restore", args, this);
  if (!self.Get()) return false;
  m_Restore = chosen;
  return answer == gui::ID_OK;
}

// ---- Lists and copies ---------------------------------------------------------------------------

bool ServiceScreen::AddFileToList(const char* name, FileList& list) {
  if (m_SelectiveRestore) {
    const bool bin = IsBinFile(name);
    const bool tools = !bin && IsToolsFile(name);
    const bool origins = !bin && !tools && IsOriginsFile(name);
    const bool pass = (bin && m_Restore.BinFiles) || (tools && m_Restore.ToolsTable) ||
                      (origins && m_Restore.OriginsTable) || (!bin && !tools && !origins && m_Restore.CncParameters);
    if (!pass) return true;
  }
  try {
    list.emplace_back(name);
  } catch (const std::bad_alloc&) {
    g_MainFrame.ShowMessageBox(1073, 294, this, PegTextThing::LookupString(kBlank));
    return false;
  }
  return true;
}

bool ServiceScreen::ListFolderFiles(const char* pattern, FileList& list) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern, &data);
  if (find == INVALID_HANDLE_VALUE) {
    g_MainFrame.ShowMessageBox(1123, 369, this, WideText(pattern).c_str());
    return false;
  }
  std::string folder(pattern);
  folder.resize(folder.size() - 3);  // "*.*" off
  bool ok = true;
  do {
    const DWORD attributes = GetFileAttributesA((folder + data.cFileName).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (attributes & FILE_ATTRIBUTE_HIDDEN))
      continue;
    if (!AddFileToList(data.cFileName, list)) {
      ok = false;
      break;
    }
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return ok;
}

void ServiceScreen::CopyListedFiles(const char* source, const char* destination, int32_t* counter, int32_t total,
                                    FileList& list) {
  g_MainFrame.ShowBusyWindow(301);
  PegPresentationManager::Watch self(this);  // a failed copy's box may see the menu closed
  for (const std::string& name : list) {
    ++*counter;
    m_LastPercent = *counter * 100 / (total == 0 ? 1 : total);
    g_MainFrame.UpdateBusyWindow(m_LastPercent);
    if (!CopyFileA(Join(source, name.c_str()).c_str(), Join(destination, name.c_str()).c_str(), FALSE))
      g_MainFrame.ShowMessageBox(1123, 302, this, WideText(name).c_str());
    if (!self.Get()) return;
  }
  g_MainFrame.CloseBusyWindow(this);
  g_MainFrame.SetCurrentScreen(this);
}

// The folder's files, listed into `list`, copied with the busy window.
void ServiceScreen::CopyFolderFiles(const char* source, const char* destination, FileList& list) {
  const std::string pattern = std::string(source) + "\\*.*";
  if (ListFolderFiles(pattern.c_str(), list)) {
    int32_t counter = 0;
    CopyListedFiles(source, destination, &counter, static_cast<int32_t>(list.size()), list);
  }
  FreeFileList(list);
}

void ServiceScreen::CopyParFolder(const char* source, const char* destination) {
  CopyFolderFiles(source, destination, m_ParList);
}

void ServiceScreen::CopyPlcFolder(const char* source, const char* destination) {
  CopyFolderFiles(source, destination, m_PlcList);
}

void ServiceScreen::CopySubFolders(const char* source, const char* destination) {
  char pattern[256];
  if (std::snprintf(pattern, sizeof pattern, "%s%s", source, "\\*.*") >= 255) return;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern, &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || std::strcmp(data.cFileName, ".") == 0 ||
        std::strcmp(data.cFileName, "..") == 0)
      continue;
    // Paths of at most 255 characters: a longer one is cut.
    std::string from = Join(source, data.cFileName).substr(0, 255);
    std::string to = Join(destination, data.cFileName).substr(0, 255);
    CreateDirectoryA(to.c_str(), nullptr);
    CopyParFolder(from.c_str(), to.c_str());
  } while (FindNextFileA(find, &data));
  FindClose(find);
}

bool ServiceScreen::ListFilesToRemove(const char* folder, FileList& list) {
  const std::string pattern = std::string(folder) + "\\*.*";
  return ListFolderFiles(pattern.c_str(), list);
}

void ServiceScreen::RemoveListedFiles(const char* folder, FileList& list) {
  g_MainFrame.ShowBusyWindow(380);
  int32_t counter = 0;
  const int32_t total = static_cast<int32_t>(list.size());
  PegPresentationManager::Watch self(this);
  for (const std::string& name : list) {
    ++counter;
    m_LastPercent = counter * 100 / (total == 0 ? 1 : total);
    g_MainFrame.UpdateBusyWindow(m_LastPercent);
    if (!DeleteFileA(Join(folder, name.c_str()).c_str()))
      g_MainFrame.ShowMessageBox(1123, 302, this, WideText(name).c_str());
    if (!self.Get()) return;
  }
  g_MainFrame.CloseBusyWindow(this);
  g_MainFrame.SetCurrentScreen(this);
  FreeFileList(list);
}

// ---- Jobs ---------------------------------------------------------------------------------------

void ServiceScreen::RunBackupJob(uint16_t message) {
  using namespace menu;
  const bool toD = message == MSG_BACKUP_PAR_D || message == MSG_BACKUP_PLC_D || message == MSG_BACKUP_ALL_D ||
                   message == MSG_RESTORE_PAR_D || message == MSG_RESTORE_PLC_D || message == MSG_RESTORE_ALL_D;
  auto backup = [&](int set) -> const char* { return toD ? m_UsbPath[set] : kCBackup[set]; };
  auto saveSets = [&](std::initializer_list<int> sets) {
    for (int s : sets) {
      if (s == kFont)
        CopySubFolders(kLive[kFont], backup(kFont));
      else if (s == kPlc || s == kPlcPicture)
        CopyPlcFolder(kLive[s], backup(s));
      else
        CopyParFolder(kLive[s], backup(s));
    }
  };
  auto restoreSets = [&](std::initializer_list<int> sets) {
    for (int s : sets) {
      if (s == kFont)
        CopySubFolders(backup(kFont), kLive[kFont]);
      else if (s == kPlc || s == kPlcPicture)
        CopyPlcFolder(backup(s), kLive[s]);
      else
        CopyParFolder(backup(s), kLive[s]);
    }
  };
  // The C: PLC backup holds exactly the PLC programs of this backup (its picture folder is kept).
  auto emptyPlcBackup = [&] {
    FreeFileList(m_RemoveList);
    if (ListFilesToRemove(kCBackup[kPlc], m_RemoveList)) RemoveListedFiles(kCBackup[kPlc], m_RemoveList);
    FreeFileList(m_RemoveList);
  };
  const bool restore = message == MSG_RESTORE_PAR_C || message == MSG_RESTORE_PAR_D || message == MSG_RESTORE_PLC_C ||
                       message == MSG_RESTORE_PLC_D || message == MSG_RESTORE_ALL_C || message == MSG_RESTORE_ALL_D;
  if (restore) {
    const std::wstring missing = MissingFromBackup(message, toD);
    if (!missing.empty()) {
      g_MainFrame.ShowMessageBox(1123, 1102, this, missing.c_str());
      return;
    }
  }
  switch (message) {
    case MSG_BACKUP_PAR_C:
    case MSG_BACKUP_PAR_D:
      saveSets({kPar, kDrive, kTbkin, kFont});
      break;
    case MSG_BACKUP_PLC_C:
      emptyPlcBackup();
      saveSets({kPlc, kPlcPicture});
      break;
    case MSG_BACKUP_PLC_D:
      saveSets({kPlc, kPlcPicture});
      break;
    case MSG_BACKUP_ALL_C:
      emptyPlcBackup();
      saveSets({kPar, kDrive, kTbkin, kPlc, kPlcPicture, kFont});
      break;
    case MSG_BACKUP_ALL_D:
      saveSets({kPar, kDrive, kTbkin, kPlc, kPlcPicture, kFont});
      break;
    case MSG_RESTORE_PAR_C:
    case MSG_RESTORE_PAR_D:
      restoreSets({kPar, kDrive, kTbkin, kFont});
      break;
    case MSG_RESTORE_PLC_C:
    case MSG_RESTORE_PLC_D:
      restoreSets({kPlc, kPlcPicture});
      break;
    case MSG_RESTORE_ALL_C:
    case MSG_RESTORE_ALL_D:
      RestoreAll(toD);
      break;
    default:
      break;
  }
}

// What a restore needs and its backup lacks, as the message names it (empty when the backup holds
// everything). Every part the restore puts back must have at least one file in the backup: a
// restore from an empty or partial backup would otherwise leave the machine without its files.
std::wstring ServiceScreen::MissingFromBackup(uint16_t message, bool fromD) {
  using namespace menu;
  auto backup = [&](int set) -> const char* { return fromD ? m_UsbPath[set] : kCBackup[set]; };
  std::string missing;
  auto lacks = [&](const std::string& what) { missing += (missing.empty() ? "" : ", ") + what; };
  const std::vector<std::string> par = VisibleFiles(backup(kPar));
  if (message == MSG_RESTORE_PAR_C || message == MSG_RESTORE_PAR_D) {
    if (par.empty()) lacks(backup(kPar));
  } else if (message == MSG_RESTORE_PLC_C || message == MSG_RESTORE_PLC_D) {
    if (VisibleFiles(backup(kPlc)).empty()) lacks(backup(kPlc));
  } else {
    auto any = [&](auto&& test) {
      for (const std::string& name : par)
        if (test(name)) return true;
      return false;
    };
    if (m_Restore.CncParameters && !any([](const std::string& n) { return !IsToolsFile(n) && !IsOriginsFile(n); }))
      lacks(backup(kPar));
    if (m_Restore.ToolsTable && !any(IsToolsFile)) lacks(Join(backup(kPar), "TLPAR.TXT"));
    if (m_Restore.OriginsTable && !any(IsOriginsFile)) lacks(Join(backup(kPar), "ORGPAR.TXT"));
    if (m_Restore.Plc && VisibleFiles(backup(kPlc)).empty()) lacks(backup(kPlc));
  }
  return WideText(missing);
}

// Restore of all with the dialog's choices, once the backup has been found to hold every chosen
// part. The erase deletes only what this restore puts back: C:\PAR's files that the choices
// cover, C:\PAR\DRIVE and C:\PAR\TBKIN only when their backup holds files, C:\PLC only when the
// PLC is restored, and the files directly in C:\PAR\FONT (never backed up) stay.
void ServiceScreen::RestoreAll(bool fromD) {
  auto backup = [&](int set) -> const char* { return fromD ? m_UsbPath[set] : kCBackup[set]; };
  m_SelectiveRestore = 1;
  if (m_Restore.EraseFirst) {
    struct Erase {
      int set;
      bool wanted;
    };
    const Erase erase[] = {{kDrive, m_Restore.CncParameters != 0},
                           {kTbkin, m_Restore.CncParameters != 0},
                           {kPar, true},
                           {kPlc, m_Restore.Plc != 0}};
    for (const Erase& e : erase) {
      if (!e.wanted) continue;
      if (e.set == kPlc) m_SelectiveRestore = 0;
      if (!VisibleFiles(backup(e.set)).empty()) {
        FreeFileList(m_RemoveList);
        if (ListFilesToRemove(kLive[e.set], m_RemoveList)) {
          // The erase keeps the channel configuration files, whatever the choices.
          std::erase_if(m_RemoveList, [](const std::string& n) { return IsBinFile(n); });
          RemoveListedFiles(kLive[e.set], m_RemoveList);
        }
        FreeFileList(m_RemoveList);
      }
      m_SelectiveRestore = 1;
    }
  }
  CopyParFolder(backup(kPar), kLive[kPar]);
  if (m_Restore.CncParameters) {
    CopyParFolder(backup(kDrive), kLive[kDrive]);
    CopyParFolder(backup(kTbkin), kLive[kTbkin]);
  }
  if (m_Restore.Plc) {
    m_SelectiveRestore = 0;
    CopyPlcFolder(backup(kPlc), kLive[kPlc]);
    CopyPlcFolder(backup(kPlcPicture), kLive[kPlcPicture]);
    m_SelectiveRestore = 1;
  }
  if (m_Restore.CncParameters) CopySubFolders(backup(kFont), kLive[kFont]);
  m_SelectiveRestore = 0;
}
