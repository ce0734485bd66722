// What the start-up found in the parameter, tool and maintenance files: missing files (written
// at the end of the start-up), files that cannot be read, damaged files, and saves that failed.
// Every finding is one line of the start-up log; the console gets one line pointing to it.
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/CNC.h"
#include "core/PasswordFile.h"
#include "core/ReplacementFile.h"
#include "core/StartUpReport.h"
#include "core/TextLines.h"
#include "platform/kernel/files.h"

namespace {

const char kLogPath[] = "C:\\SYS\\CNC_STARTUP.LOG";

const char* FileName(const char* path) {
  const char* slash = std::strrchr(path, '\\');
  return slash ? slash + 1 : path;
}

// "C:\ISO\PART.BAK and C:\ISO\PART.TMP": the side files of a save found beside a missing file.
std::string Names(const std::vector<std::string>& paths) {
  std::string out;
  for (size_t k = 0; k < paths.size(); ++k) {
    if (k > 0) out += k + 1 == paths.size() ? " and " : ", ";
    out += paths[k];
  }
  return out;
}

struct CheckRegistry {
  std::mutex lock;
  std::map<std::string, storedfiles::Check> checks;
};

CheckRegistry& Checks() {
  static CheckRegistry registry;
  return registry;
}

// The start-up's findings of the features' files, in the start-up log and its counts.
class CncStartUpReport : public StartUpReport {
 public:
  explicit CncStartUpReport(CNC& cnc) : m_Cnc(cnc) {}
  // A file counts once, however many of its entries are told.
  void Damaged(const char* path, const std::string& what) override {
    m_Cnc.ReportDamagedFile(path, what.c_str(), m_Counted.insert(path).second);
  }
  void Missing(const char* path, const std::string& usedInstead) override {
    m_Cnc.ReportMissingFile(path, usedInstead.c_str());
  }

 private:
  CNC& m_Cnc;
  std::set<std::string> m_Counted;
};

}  // namespace

namespace storedfiles {

void Register(const char* name, Check check) {
  CheckRegistry& r = Checks();
  std::lock_guard<std::mutex> guard(r.lock);
  r.checks[name] = std::move(check);
}

void RunAll(StartUpReport& report) {
  std::vector<Check> checks;
  {
    CheckRegistry& r = Checks();
    std::lock_guard<std::mutex> guard(r.lock);
    for (const auto& [name, check] : r.checks) checks.push_back(check);
  }
  for (const Check& check : checks) check(report);
}

}  // namespace storedfiles

void CNC::RunStoredFileChecks() {
  CncStartUpReport report(*this);
  storedfiles::RunAll(report);
}

void CNC::ReportDamagedFile(const char* path, const char* what, bool count) {
  char text[480];
  std::snprintf(text, sizeof text, "CNC_StartUp: %s damaged: %s", path, what);
  WriteStartUpLog(3, text);
  if (count) ++m_DamagedFiles;
}

// A missing file is a finding only when a save's side files lie beside it: a save broken off
// by the machine's earlier saves, whose text may be in them. They are named and kept.
void CNC::ReportMissingFile(const char* path, const char* usedInstead) {
  const std::vector<std::string> leftovers = ReplacementFile::LeftoversOf(path);
  if (leftovers.empty()) return;
  char text[480];
  std::snprintf(text, sizeof text, "CNC_StartUp: %s is missing, %s; %s beside it %s kept", path, usedInstead,
                Names(leftovers).c_str(), leftovers.size() == 1 ? "is" : "are");
  WriteStartUpLog(3, text);
  ++m_DamagedFiles;
}

void CNC::ClearStartUpFindings() {
  m_MissingFiles.clear();
  m_DamagedFiles = 0;
  m_FailedSaves = 0;
}

// A file that could not be opened: missing (written later from the store), or there but not
// readable (a folder in its place, no permission), which is left as it is.
void CNC::NoteUnreadFile(const char* path, int32_t code, int32_t index) {
  if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
    MissingFile missing{code, index, {}};
    std::snprintf(missing.path, sizeof missing.path, "%s", path);
    m_MissingFiles.push_back(missing);
    ReportMissingFile(path, "it is written from the defaults");
    return;
  }
  char text[160];
  std::snprintf(text, sizeof text, "CNC_StartUp: %s cannot be read, the defaults are used", path);
  WriteStartUpLog(3, text);
  ++m_DamagedFiles;
}

// One line per damaged file: an empty file, lines not of the file's form (the first named), a
// last line cut short in a file that is not complete.
bool CNC::ReportFileFindings(const char* path, const TextFileFindings& found, int32_t fullLines,
                             const char* form) {
  char text[200];
  const TextFileFindings::Verdict verdict = found.Judge(fullLines);
  if (verdict == TextFileFindings::Verdict::Empty) {
    std::snprintf(text, sizeof text, "CNC_StartUp: %s is empty, the defaults are used", path);
  } else if (verdict == TextFileFindings::Verdict::CutShort) {
    std::snprintf(text, sizeof text, "CNC_StartUp: %s damaged: cut short at line %ld", path,
                  static_cast<long>(found.lines));
  } else if (verdict == TextFileFindings::Verdict::BadLines) {
    std::snprintf(text, sizeof text,
                  "CNC_StartUp: %s damaged: %ld line(s) skipped that are not %s, the first at "
                  "line %ld",
                  path, static_cast<long>(found.badLines), form,
                  static_cast<long>(found.firstBadLine));
  } else {
    return false;
  }
  WriteStartUpLog(3, text);
  ++m_DamagedFiles;
  return true;
}

// A parameter file without some of the numbers the machine reads: one line naming them (cut to
// the log line's length), counted as damaged.
void CNC::ReportMissingParams(const char* path, const char* numbers) {
  constexpr size_t kShown = 120;
  std::string shown(numbers);
  if (shown.size() > kShown) {
    const size_t cut = shown.rfind(", ", kShown);
    shown.resize(cut == std::string::npos ? kShown : cut);
    shown += ", ...";
  }
  char text[260];
  std::snprintf(text, sizeof text, "CNC_StartUp: %s damaged: parameter(s) %s missing, the defaults are used",
                path, shown.c_str());
  WriteStartUpLog(3, text);
  ++m_DamagedFiles;
}

// The missing files of every code but MAINTENANCE (whose load creates its own), each from the
// store; the files that exist are not touched.
int32_t CNC::WriteMissingParamFiles() {
  int32_t failed = 0;
  EnterCriticalSection(&m_ParamLock);
  for (const MissingFile& m : m_MissingFiles) {
    if (m.code == PAR_MAINTENANCE) continue;
    char text[160];
    const bool saved = m.code == PAR_PASSWORDS ? passwords::Save(passwords::FactoryEntries())
                                               : SaveOneParamFile(m.code, m.index) != 0;
    if (saved) {
      std::snprintf(text, sizeof text, "CNC_StartUp: %s was missing, written from the defaults",
                    m.path);
      WriteStartUpLog(1, text);
    } else {
      ++failed;  // logged by the save itself
    }
  }
  LeaveCriticalSection(&m_ParamLock);
  return failed;
}

void CNC::CheckPasswordFile() {
  passwords::Entries entries;
  TextFileFindings found;
  if (!passwords::Load(&entries, &found)) {
    NoteUnreadFile(passwords::kPath, PAR_PASSWORDS, 0);
    return;
  }
  ReportFileFindings(passwords::kPath, found, 0, "\"name salt hash\"");
}

// A save that failed: one line in the start-up log, and a message for the operator.
void CNC::ReportSaveFailure(const char* path) {
  char text[160];
  std::snprintf(text, sizeof text, "CNC: %s could not be saved, the file on disk is unchanged",
                path);
  WriteStartUpLog(3, text);
  char message[60];
  std::snprintf(message, sizeof message, "Not saved: %s", FileName(path));
  SetPendingMessage(message);
  ++m_FailedSaves;
}

// One console line when the start-up found damaged, unreadable or missing files, or could not
// save one.
void CNC::PrintStartUpFindings() const {
  // Nothing of this session can be saved: the operator learns it now, not at the first save.
  if (m_DriveCReadOnly)
    krn::Console("\nDrive C: is read-only: no file can be saved (start-up log, parameters, "
                 "programs)");
  int32_t missing = static_cast<int32_t>(m_MissingFiles.size());
  if (missing == 0 && m_DamagedFiles == 0 && m_FailedSaves == 0) return;
  krn::Console("\nStart-up found %ld damaged and %ld missing file(s), %ld not saved: see %s",
               static_cast<long>(m_DamagedFiles), static_cast<long>(missing),
               static_cast<long>(m_FailedSaves), kLogPath);
}
