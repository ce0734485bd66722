// Backup and restore of the parameter tree C:\PAR and the PLC tree C:\PLC to and from C:\PARBAK,
// C:\PLCBAK or the USB drive D:. Every job runs on the GUI thread inside one message of the main
// menu screen, with the busy window showing its progress.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/ParamFileChecks.h"
#include "core/ReplacementFile.h"
#include "ui/menu/BackupFiles.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/kernel/files.h"
#include "ui/menu/ServiceScreen.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/WideText.h"

namespace {

constexpr int32_t kBlank = 651;
constexpr int32_t kTitleWarning = 1123;
constexpr int32_t kTitleBackup = 3021;
constexpr int32_t kTitleRestore = 1094;
constexpr int32_t kTextCopyFailed = 302;  // "Copying not possible "
constexpr int32_t kTextBackupDone = 3950;
constexpr int32_t kTextBackupCounts = 3951;
constexpr int32_t kTextRestoreDone = 3952;
constexpr int32_t kTextRestoreCounts = 3953;
constexpr int32_t kTextNotWhole = 3954;
constexpr int32_t kTextMissing = 3955;
constexpr int32_t kTextDamaged = 3956;
constexpr int32_t kTextUnreadable = 3957;
constexpr int32_t kTextEmpty = 3958;
constexpr int32_t kTextNotText = 3959;
constexpr int32_t kTextBadLine = 3960;
constexpr int32_t kTextCutShort = 3961;
constexpr int32_t kTextEntriesMissing = 3962;
constexpr int32_t kTextOutOfRange = 3963;
constexpr int32_t kTextRefused = 3964;
constexpr int32_t kTextNotCompiledAt = 3965;
constexpr int32_t kTextNotCompiled = 3966;
constexpr int32_t kTextNotItsForm = 3967;
constexpr int32_t kTextChanged = 3968;
constexpr int32_t kTextUnchecked = 3969;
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

// The sub-folders directly in a folder (none when it cannot be searched), without any message.
std::vector<std::string> SubFolders(const char* folder) {
  std::vector<std::string> names;
  char pattern[256];
  if (std::snprintf(pattern, sizeof pattern, "%s%s", folder, "\\*.*") >= 255) return names;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern, &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && std::strcmp(data.cFileName, ".") != 0 &&
        std::strcmp(data.cFileName, "..") != 0)
      names.emplace_back(data.cFileName);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return names;
}

// Names for a box: at most a dozen, then how many more.
std::wstring NameList(const std::vector<std::wstring>& names) {
  constexpr size_t kShown = 12;
  std::wstring out;
  for (size_t i = 0; i < names.size() && i < kShown; ++i) out += (i ? L", " : L"") + names[i];
  if (names.size() > kShown) out += L", ... (+" + std::to_wstring(names.size() - kShown) + L")";
  return out;
}

std::wstring Formatted(int32_t textId, int a, const std::wstring& where, int b, int c) {
  wchar_t text[512];
  std::swprintf(text, std::size(text), PegTextThing::LookupString(textId), a, where.c_str(), b, c);
  return text;
}

// Why a file of a backup is damaged, as the refusal names it.
std::wstring Reason(const backup::Fault& f) {
  using F = backup::Fault;
  wchar_t text[400];
  auto with = [&](int32_t id, auto... args) {
    std::swprintf(text, std::size(text), PegTextThing::LookupString(id), args...);
    return std::wstring(text);
  };
  switch (f.what) {
    case F::None: break;
    case F::Empty: return PegTextThing::LookupString(kTextEmpty);
    case F::NotText: return PegTextThing::LookupString(kTextNotText);
    case F::BadLine: return PegTextThing::LookupString(kTextBadLine);
    case F::CutShort: return with(kTextCutShort, static_cast<int>(f.line));
    case F::Missing: return with(kTextEntriesMissing, WideText(f.entries).c_str());
    case F::OutOfRange: return with(kTextOutOfRange, static_cast<int>(f.line));
    case F::Refused: return PegTextThing::LookupString(kTextRefused);
    case F::DoesNotCompile:
      return f.line > 0 ? with(kTextNotCompiledAt, static_cast<int>(f.line)) : PegTextThing::LookupString(kTextNotCompiled);
    case F::NotItsForm: return PegTextThing::LookupString(kTextNotItsForm);
    case F::Changed: return PegTextThing::LookupString(kTextChanged);
  }
  return {};
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('\\')); }
std::string NameOf(const std::string& path) { return path.substr(path.rfind('\\') + 1); }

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

// ---- Lists --------------------------------------------------------------------------------------

// While a restore of all runs, the dialog's choices: the channel configuration files, the tool
// files, the origin files, and every other file with the CNC parameters.
bool ServiceScreen::PassesRestoreFilter(const std::string& name) const {
  if (!m_SelectiveRestore) return true;
  const bool bin = IsBinFile(name);
  const bool tools = !bin && IsToolsFile(name);
  const bool origins = !bin && !tools && IsOriginsFile(name);
  return (bin && m_Restore.BinFiles) || (tools && m_Restore.ToolsTable) || (origins && m_Restore.OriginsTable) ||
         (!bin && !tools && !origins && m_Restore.CncParameters);
}

bool ServiceScreen::AddFileToList(const char* name, FileList& list) {
  if (!PassesRestoreFilter(name)) return true;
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

// ---- Plans --------------------------------------------------------------------------------------

// Every listed file of `from` (through the filter while a restore of all runs) is to be copied
// into `to`. A folder that cannot be listed is reported and skipped.
// A restore also finds the files that the backup folder's list names (and the filter lets
// through) but that are no longer there.
void ServiceScreen::PlanFolder(BackupJob& job, const char* from, const char* to) {
  FileList list;
  if (!ListFolderFiles((std::string(from) + "\\*.*").c_str(), list)) return;
  for (const std::string& name : list) job.copies.push_back({Join(from, name.c_str()), Join(to, name.c_str()), {}});
  if (!job.restore) return;
  if (const std::optional<backup::List>& listed = ListOf(job, from))
    for (const auto& entry : *listed) {
      const std::string& name = entry.first;
      if (PassesRestoreFilter(name) && std::find(list.begin(), list.end(), name) == list.end())
        AddMissing(job, Join(from, name.c_str()));
    }
}

const std::optional<backup::List>& ServiceScreen::ListOf(BackupJob& job, const std::string& folder) {
  auto found = job.lists.find(folder);
  if (found != job.lists.end()) return found->second;
  backup::List list;
  std::optional<backup::List>& kept = job.lists[folder];
  if (backup::ReadList(folder.c_str(), &list)) kept = std::move(list);
  return kept;
}

void ServiceScreen::AddMissing(BackupJob& job, const std::string& path) {
  const std::wstring wide = WideText(path);
  if (std::find(job.missing.begin(), job.missing.end(), wide) == job.missing.end()) job.missing.push_back(wide);
}

// Each sub-folder of `from`, one level deep, into the same name under `to`; the files directly
// in `from` are not copied.
void ServiceScreen::PlanSubFolders(BackupJob& job, const char* from, const char* to) {
  for (const std::string& name : SubFolders(from)) {
    // Paths of at most 255 characters: a longer one is cut.
    const std::string source = Join(from, name.c_str()).substr(0, 255);
    const std::string destination = Join(to, name.c_str()).substr(0, 255);
    job.folders.push_back(destination);
    PlanFolder(job, source.c_str(), destination.c_str());
  }
}

// The files of `live` that the machine reads (its parameter and tool files, or its system
// programs) and that the restore covers must be in the backup: a restore without one would leave
// the machine with less than it had.
void ServiceScreen::RequireMachineFiles(BackupJob& job, const char* live, const char* backupFolder,
                                        bool parameterKinds) {
  for (const std::string& name : VisibleFiles(live)) {
    if (parameterKinds ? paramfiles::KindOf(name) == paramfiles::Kind::None : !backup::IsSystemProgram(name)) continue;
    if (IsBinFile(name)) continue;  // never removed
    if (!PassesRestoreFilter(name)) continue;
    const std::string from = Join(backupFolder, name.c_str());
    bool planned = false;
    for (const BackupJob::Copy& c : job.copies) planned = planned || c.from == from;
    if (!planned) AddMissing(job, from);
  }
}

// The files of `folder` that no copy of the job writes (the filter applies while a restore of
// all runs); the channel configuration files stay when `keepBin`.
void ServiceScreen::PlanRemovals(BackupJob& job, const char* folder, bool keepBin) {
  for (const std::string& name : VisibleFiles(folder)) {
    if (!PassesRestoreFilter(name) || (keepBin && IsBinFile(name))) continue;
    const std::string path = Join(folder, name.c_str());
    bool written = false;
    for (const BackupJob::Copy& c : job.copies) written = written || c.to == path;
    if (!written) job.removals.push_back(path);
  }
}

// Restore of all with the dialog's choices. The erase removes only what the backup does not put
// back and the machine does not need: the other files of C:\PAR that the choices cover (never a
// channel configuration file), of C:\PAR\DRIVE and C:\PAR\TBKIN when their backup holds files,
// and of C:\PLC only when the PLC is restored; the files directly in C:\PAR\FONT stay.
void ServiceScreen::PlanRestoreAll(BackupJob& job, bool fromD) {
  auto backup = [&](int set) -> const char* { return fromD ? m_UsbPath[set] : kCBackup[set]; };
  m_SelectiveRestore = 1;
  PlanFolder(job, backup(kPar), kLive[kPar]);
  RequireMachineFiles(job, kLive[kPar], backup(kPar), true);
  if (m_Restore.CncParameters) {
    PlanFolder(job, backup(kDrive), kLive[kDrive]);
    PlanFolder(job, backup(kTbkin), kLive[kTbkin]);
  }
  m_SelectiveRestore = 0;
  if (m_Restore.Plc) {
    PlanFolder(job, backup(kPlc), kLive[kPlc]);
    RequireMachineFiles(job, kLive[kPlc], backup(kPlc), false);
    PlanFolder(job, backup(kPlcPicture), kLive[kPlcPicture]);
  }
  m_SelectiveRestore = 1;
  if (m_Restore.CncParameters) PlanSubFolders(job, backup(kFont), kLive[kFont]);
  if (m_Restore.EraseFirst) {
    if (m_Restore.CncParameters)
      for (int set : {kDrive, kTbkin})
        if (!VisibleFiles(backup(set)).empty()) PlanRemovals(job, kLive[set], true);
    PlanRemovals(job, kLive[kPar], true);
    m_SelectiveRestore = 0;
    if (m_Restore.Plc) PlanRemovals(job, kLive[kPlc], true);
  }
  m_SelectiveRestore = 0;
}

// ---- Checks and copies --------------------------------------------------------------------------

// Every file a restore writes is read whole and checked before anything is written: against the
// size and checksum its backup folder's list gives it, or, where the folder has no whole list or
// the list does not name the file, as its kind (and then named in the closing box).
void ServiceScreen::CheckBackup(BackupJob& job) {
  for (BackupJob::Copy& c : job.copies) {
    backup::Fault fault;
    if (!backup::ReadWhole(c.from.c_str(), &c.bytes)) {
      job.damaged.push_back(WideText(c.from) + L" (" + PegTextThing::LookupString(kTextUnreadable) + L")");
      continue;
    }
    const std::string folder = FolderOf(c.from), name = NameOf(c.from);
    std::string live;
    const bool liveHasBytes = backup::ReadWhole(c.to.c_str(), &live) && !live.empty();
    const std::optional<backup::List>& listed = ListOf(job, folder);
    const auto entry = listed ? listed->find(name) : backup::List::const_iterator();
    if (listed && entry != listed->end()) {
      const backup::ListEntry now = backup::EntryOf(c.bytes);
      if (now.size == entry->second.size && now.checksum == entry->second.checksum) continue;
      fault = backup::CheckByKind(m_Machine, FolderOf(c.to), name, c.bytes, liveHasBytes);
      if (fault.what == backup::Fault::None) fault.what = backup::Fault::Changed;
    } else {
      fault = backup::CheckByKind(m_Machine, FolderOf(c.to), name, c.bytes, liveHasBytes);
      const std::wstring unchecked = WideText(listed ? c.from : folder);
      if (fault.what == backup::Fault::None &&
          std::find(job.unchecked.begin(), job.unchecked.end(), unchecked) == job.unchecked.end())
        job.unchecked.push_back(unchecked);
    }
    if (fault.what != backup::Fault::None) job.damaged.push_back(WideText(c.from) + L" (" + Reason(fault) + L")");
  }
}

// A backup's files are read as they are; one that cannot be read is reported and left out.
// False when the screen closed under the report.
bool ServiceScreen::ReadSources(BackupJob& job) {
  PegPresentationManager::Watch self(this);
  for (auto c = job.copies.begin(); c != job.copies.end();) {
    if (backup::ReadWhole(c->from.c_str(), &c->bytes)) {
      ++c;
      continue;
    }
    g_MainFrame.ShowMessageBox(kTitleWarning, kTextCopyFailed, this, WideText(c->from).c_str());
    if (!self.Get()) return false;
    ++job.unread;
    c = job.copies.erase(c);
  }
  return true;
}

// Each file is written by replacement (beside its name, flushed, renamed over it): a stop at any
// point leaves every file either as it was or as the backup holds it. The removals come after.
// A backup takes each folder's old list away before it writes a file there and writes the new
// one last, so that a backup broken off leaves no list that its files do not match.
void ServiceScreen::RunJob(BackupJob& job, bool restore) {
  for (const std::string& folder : job.folders) CreateDirectoryA(folder.c_str(), nullptr);
  PegPresentationManager::Watch self(this);  // a failed copy's box may see the menu closed
  int written = 0, removed = 0, failed = job.unread;
  const int total = static_cast<int>(job.copies.size());
  if (!restore) {
    for (const std::string& folder : job.folders) DeleteFileA(Join(folder.c_str(), backup::kListName).c_str());
    for (const BackupJob::Copy& c : job.copies) DeleteFileA(Join(FolderOf(c.to).c_str(), backup::kListName).c_str());
  }
  g_MainFrame.ShowBusyWindow(301);
  int counter = 0;
  std::vector<bool> done;
  for (const BackupJob::Copy& c : job.copies) {
    m_LastPercent = ++counter * 100 / (total == 0 ? 1 : total);
    g_MainFrame.UpdateBusyWindow(m_LastPercent);
    ReplacementFile out(c.to.c_str(), true);
    if (out.Open()) {
      out.Write(c.bytes.data(), c.bytes.size());
      if (out.Commit(false)) {
        ++written;
        done.push_back(true);
        continue;
      }
    }
    done.push_back(false);
    ++failed;
    g_MainFrame.ShowMessageBox(kTitleWarning, kTextCopyFailed, this, WideText(c.to).c_str());
    if (!self.Get()) return;
  }
  if (!restore) WriteLists(job, done, &failed);
  if (!self.Get()) return;
  g_MainFrame.CloseBusyWindow(this);
  if (!job.removals.empty()) {
    g_MainFrame.ShowBusyWindow(380);
    counter = 0;
    const int count = static_cast<int>(job.removals.size());
    for (const std::string& path : job.removals) {
      m_LastPercent = ++counter * 100 / count;
      g_MainFrame.UpdateBusyWindow(m_LastPercent);
      if (DeleteFileA(path.c_str())) {
        ++removed;
        continue;
      }
      ++failed;
      g_MainFrame.ShowMessageBox(kTitleWarning, kTextCopyFailed, this, WideText(path).c_str());
      if (!self.Get()) return;
    }
    g_MainFrame.CloseBusyWindow(this);
  }
  g_MainFrame.SetCurrentScreen(this);
  std::wstring counts =
      Formatted(restore ? kTextRestoreCounts : kTextBackupCounts, written, job.where, removed, failed);
  if (restore && !job.unchecked.empty())
    counts += L"\n" + std::wstring(PegTextThing::LookupString(kTextUnchecked)) + L" " + NameList(job.unchecked);
  g_MainFrame.ShowMessageBox(restore ? kTitleRestore : kTitleBackup, restore ? kTextRestoreDone : kTextBackupDone,
                             this, counts.c_str());
}

// The list of each folder the backup wrote into: the files written there, with the bytes
// written. A list that cannot be written is told as a file that could not be copied.
void ServiceScreen::WriteLists(BackupJob& job, const std::vector<bool>& written, int* failed) {
  std::map<std::string, backup::List> lists;
  for (const std::string& folder : job.folders) lists[folder];
  for (size_t k = 0; k < job.copies.size() && k < written.size(); ++k) {
    const BackupJob::Copy& c = job.copies[k];
    backup::List& list = lists[FolderOf(c.to)];
    if (written[k]) list[NameOf(c.to)] = backup::EntryOf(c.bytes);
  }
  PegPresentationManager::Watch self(this);
  for (const auto& [folder, list] : lists) {
    const std::string path = Join(folder.c_str(), backup::kListName);
    ReplacementFile out(path.c_str());
    if (out.Open()) {
      const std::string text = backup::ListText(list);
      out.Write(text.data(), text.size());
      if (out.Commit(false)) continue;
    }
    ++*failed;
    g_MainFrame.ShowMessageBox(kTitleWarning, kTextCopyFailed, this, WideText(path).c_str());
    if (!self.Get()) return;
  }
}

// ---- Jobs ---------------------------------------------------------------------------------------

void ServiceScreen::RunBackupJob(uint16_t message) {
  using namespace menu;
  const bool toD = message == MSG_BACKUP_PAR_D || message == MSG_BACKUP_PLC_D || message == MSG_BACKUP_ALL_D ||
                   message == MSG_RESTORE_PAR_D || message == MSG_RESTORE_PLC_D || message == MSG_RESTORE_ALL_D;
  auto backup = [&](int set) -> const char* { return toD ? m_UsbPath[set] : kCBackup[set]; };
  const bool restore = message == MSG_RESTORE_PAR_C || message == MSG_RESTORE_PAR_D || message == MSG_RESTORE_PLC_C ||
                       message == MSG_RESTORE_PLC_D || message == MSG_RESTORE_ALL_C || message == MSG_RESTORE_ALL_D;
  BackupJob job;
  job.restore = restore;
  auto refuse = [&] {
    std::wstring extra;
    if (!job.missing.empty()) extra += L"\n" + std::wstring(PegTextThing::LookupString(kTextMissing)) + L" " + NameList(job.missing);
    if (!job.damaged.empty()) extra += L"\n" + std::wstring(PegTextThing::LookupString(kTextDamaged)) + L" " + NameList(job.damaged);
    g_MainFrame.ShowMessageBox(kTitleWarning, kTextNotWhole, this, extra.c_str());
  };
  if (restore) {
    for (const std::string& m : MissingFromBackup(message, toD)) job.missing.push_back(WideText(m));
    if (!job.missing.empty()) return refuse();
  }
  // Copies from the live folders into the backup, or back.
  auto plan = [&](std::initializer_list<int> sets) {
    for (int s : sets) {
      const char* from = restore ? backup(s) : kLive[s];
      const char* to = restore ? kLive[s] : backup(s);
      if (!restore) job.folders.emplace_back(to);
      if (s == kFont)
        PlanSubFolders(job, from, to);
      else
        PlanFolder(job, from, to);
    }
  };
  auto where = [&](std::initializer_list<int> sets) {
    std::string w;
    for (int s : sets) w += (w.empty() ? "" : ", ") + std::string(backup(s));
    job.where = WideText(w);
  };
  const bool parSets = message == MSG_BACKUP_PAR_C || message == MSG_BACKUP_PAR_D || message == MSG_RESTORE_PAR_C ||
                       message == MSG_RESTORE_PAR_D;
  const bool plcSets = message == MSG_BACKUP_PLC_C || message == MSG_BACKUP_PLC_D || message == MSG_RESTORE_PLC_C ||
                       message == MSG_RESTORE_PLC_D;
  const bool allSets = message == MSG_BACKUP_ALL_C || message == MSG_BACKUP_ALL_D;
  if (parSets) {
    plan({kPar, kDrive, kTbkin, kFont});
    where({kPar});
    if (restore) RequireMachineFiles(job, kLive[kPar], backup(kPar), true);
  } else if (plcSets) {
    plan({kPlc, kPlcPicture});
    where({kPlc});
    if (restore) RequireMachineFiles(job, kLive[kPlc], backup(kPlc), false);
  } else if (allSets) {
    plan({kPar, kDrive, kTbkin, kPlc, kPlcPicture, kFont});
    where({kPar, kPlc});
  } else if (message == MSG_RESTORE_ALL_C || message == MSG_RESTORE_ALL_D) {
    PlanRestoreAll(job, toD);
    if (m_Restore.Plc)
      where({kPar, kPlc});
    else
      where({kPar});
  } else {
    return;
  }
  // The C: PLC backup holds exactly the PLC programs of this backup (its picture folder is kept).
  if (message == MSG_BACKUP_PLC_C || message == MSG_BACKUP_ALL_C) PlanRemovals(job, kCBackup[kPlc], false);
  if (restore) {
    CheckBackup(job);
    if (!job.missing.empty() || !job.damaged.empty()) return refuse();
  } else if (!ReadSources(job)) {
    return;
  }
  RunJob(job, restore);
}

// The parts a restore puts back that have no file at all in the backup, by folder or file name
// (empty when every part has one).
std::vector<std::string> ServiceScreen::MissingFromBackup(uint16_t message, bool fromD) {
  using namespace menu;
  auto backup = [&](int set) -> const char* { return fromD ? m_UsbPath[set] : kCBackup[set]; };
  std::vector<std::string> missing;
  const std::vector<std::string> par = VisibleFiles(backup(kPar));
  if (message == MSG_RESTORE_PAR_C || message == MSG_RESTORE_PAR_D) {
    if (par.empty()) missing.emplace_back(backup(kPar));
  } else if (message == MSG_RESTORE_PLC_C || message == MSG_RESTORE_PLC_D) {
    if (VisibleFiles(backup(kPlc)).empty()) missing.emplace_back(backup(kPlc));
  } else {
    auto any = [&](auto&& test) {
      for (const std::string& name : par)
        if (test(name)) return true;
      return false;
    };
    if (m_Restore.CncParameters && !any([](const std::string& n) { return !IsToolsFile(n) && !IsOriginsFile(n); }))
      missing.emplace_back(backup(kPar));
    if (m_Restore.ToolsTable && !any(IsToolsFile)) missing.push_back(Join(backup(kPar), "TLPAR.TXT"));
    if (m_Restore.OriginsTable && !any(IsOriginsFile)) missing.push_back(Join(backup(kPar), "ORGPAR.TXT"));
    if (m_Restore.Plc && VisibleFiles(backup(kPlc)).empty()) missing.emplace_back(backup(kPlc));
  }
  return missing;
}
