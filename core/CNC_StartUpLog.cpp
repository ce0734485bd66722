// The start-up log C:\SYS\CNC_STARTUP.LOG: created anew at every start, older copy kept once.
// A full log becomes a part of its own and the log goes on in a new file; network peers' lines
// take only their share of it (core/StartUpLogShare.h).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/CNC.h"
#include "core/StartUpLogShare.h"
#include "platform/kernel/files.h"

namespace {

using startuplog::kMaxLines;
using startuplog::kOldPath;
using startuplog::kPartPaths;
using startuplog::kPath;

const char* LevelPrefix(int32_t level) {
  switch (level) {
    case 0: return "DEBUG: ";
    case 1: return "INFO: ";
    case 2: return "WARNS: ";
    case 3: return "ERROR: ";
    case 4: return "ALL: ";
    default: return "";
  }
}

// The runtime's date is month/day/year; the log shows day/month/year.
void ReorderDate(const char* mdy, char* out, size_t size) {
  const char* first = std::strchr(mdy, '/');
  const char* second = first ? std::strchr(first + 1, '/') : nullptr;
  if (!second) {
    std::snprintf(out, size, "%s", mdy);
    return;
  }
  std::snprintf(out, size, "%.*s/%.*s/%s", static_cast<int>(second - first - 1), first + 1,
                static_cast<int>(first - mdy), mdy, second + 1);
}

// "12/03/25 - 10:20:30": the log's date and time.
std::string Stamp() {
  char time[16], date[16], dmy[32];
  _strtime(time);
  _strdate(date);
  ReorderDate(date, dmy, sizeof dmy);
  return std::string(dmy) + " - " + time;
}

const char* FileName(const char* path) {
  const char* slash = std::strrchr(path, '\\');
  return slash ? slash + 1 : path;
}

}  // namespace

int32_t CNC::FileExists(const char* path) {
  FILE* f = krn::fopen(path, "rb");
  if (!f) return 0;
  fclose(f);
  return 1;
}

void CNC::CreateStartUpLog() {
  const std::string stamp = Stamp();
  EnterCriticalSection(&m_LogLock);
  m_LogErrorFlag = 0;
  if (FileExists(kPath)) CopyFileA(kPath, kOldPath, TRUE);
  // On a new disk the folder does not exist yet; without it the header line would be lost.
  _mkdir("C:\\SYS");
  // The parts of the run before belong to its log, which this start replaces.
  for (const char* part : kPartPaths) DeleteFileA(part);
  m_LogParts = 0;
  m_LogShare->Reset();
  m_DriveCReadOnly = false;
  if (FILE* f = krn::fopen(kPath, "w")) {
    std::fprintf(f, "File LOG Created: %s\n", stamp.c_str());
    fclose(f);
  } else {
    m_DriveCReadOnly = errno == EROFS || errno == EACCES || errno == EPERM;
  }
  m_LogLineCount = 0;
  LeaveCriticalSection(&m_LogLock);
}

// Under the log's lock. The full log becomes a part: the run's first (its start-up) keeps
// CNC_STARTUP_1.LOG for the whole run, each later one replaces CNC_STARTUP_2.LOG. The new file
// opens with the counts of the peers' lines the full one did not carry. False when the full log
// stays (a disk that refuses the rename): the line is then dropped, the file stays bounded.
bool CNC::StartNextLogFile() {
  if (FileExists(kPath)) {
    const char* part = kPartPaths[m_LogParts > 0 ? 1 : 0];
    if (!MoveFileExA(kPath, part, MOVEFILE_REPLACE_EXISTING)) return false;
    if (m_LogParts < 2) ++m_LogParts;
  }
  m_LogLineCount = 0;
  std::string earlier;
  for (int32_t k = 0; k < m_LogParts; ++k)
    earlier += std::string(k > 0 ? " and " : "") + FileName(kPartPaths[k]);
  FILE* f = krn::fopen(kPath, "w");
  if (!f) return false;
  if (earlier.empty())
    std::fprintf(f, "File LOG Created: %s\n", Stamp().c_str());
  else
    std::fprintf(f, "File LOG Continued: %s, the earlier lines in %s\n", Stamp().c_str(), earlier.c_str());
  fclose(f);
  const std::vector<std::string> counts = m_LogShare->Summaries();
  m_LogShare->Reset();
  for (const std::string& line : counts) AppendLogLine(2, line);
  return true;
}

// Under the log's lock: one line, in a new file when this one is full.
void CNC::AppendLogLine(int32_t level, const std::string& text) {
  if (m_LogLineCount >= kMaxLines && !StartNextLogFile()) return;
  if (FILE* f = krn::fopen(kPath, "a")) {
    std::fprintf(f, "%s%s\n", LevelPrefix(level), text.c_str());
    fclose(f);
    ++m_LogLineCount;
  }
}

// Any thread: the servers' threads, the channels and the screens write while the others do, so
// the line limit and each line's open, write and close are one step under the log's lock.
void CNC::WriteStartUpLog(int32_t level, const char* text) {
  const std::string line = startuplog::PrintableText(text);
  EnterCriticalSection(&m_LogLock);
  if (level < 0 || level > 2) m_LogErrorFlag = 1;
  AppendLogLine(level, line);
  LeaveCriticalSection(&m_LogLock);
}

void CNC::WriteNetworkLog(int32_t level, const char* text) {
  const std::string line = startuplog::PrintableText(text);
  EnterCriticalSection(&m_LogLock);
  if (level < 0 || level > 2) m_LogErrorFlag = 1;
  for (const std::string& written : m_LogShare->Offer(line)) AppendLogLine(level, written);
  LeaveCriticalSection(&m_LogLock);
}

void CNC::WriteNetworkLogCounts() {
  EnterCriticalSection(&m_LogLock);
  for (const std::string& line : m_LogShare->Summaries()) AppendLogLine(2, line);
  LeaveCriticalSection(&m_LogLock);
}
