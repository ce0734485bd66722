// The start-up log C:\SYS\CNC_STARTUP.LOG: created anew at every start, older copy kept once.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/CNC.h"
#include "platform/kernel/files.h"

namespace {

const char kLogPath[] = "C:\\SYS\\CNC_STARTUP.LOG";
const char kOldLogPath[] = "C:\\SYS\\CNC_STARTUP_OLD.LOG";
constexpr int32_t kMaxLogLines = 1001;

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

}  // namespace

int32_t CNC::FileExists(const char* path) {
  FILE* f = krn::fopen(path, "rb");
  if (!f) return 0;
  fclose(f);
  return 1;
}

void CNC::CreateStartUpLog() {
  char time[16], date[16], dmy[32];
  _strtime(time);
  _strdate(date);
  ReorderDate(date, dmy, sizeof dmy);
  EnterCriticalSection(&m_LogLock);
  m_LogErrorFlag = 0;
  if (FileExists(kLogPath)) CopyFileA(kLogPath, kOldLogPath, TRUE);
  // On a new disk the folder does not exist yet; without it the header line would be lost.
  _mkdir("C:\\SYS");
  m_DriveCReadOnly = false;
  if (FILE* f = krn::fopen(kLogPath, "w")) {
    std::fprintf(f, "File LOG Created: %s - %s\n", dmy, time);
    fclose(f);
  } else {
    m_DriveCReadOnly = errno == EROFS || errno == EACCES || errno == EPERM;
  }
  m_LogLineCount = 0;
  LeaveCriticalSection(&m_LogLock);
}

// Any thread: the servers' threads, the channels and the screens write while the others do, so
// the line limit and each line's open, write and close are one step under the log's lock.
void CNC::WriteStartUpLog(int32_t level, const char* text) {
  EnterCriticalSection(&m_LogLock);
  if (m_LogLineCount < kMaxLogLines) {
    if (level < 0 || level > 2) m_LogErrorFlag = 1;
    if (FILE* f = krn::fopen(kLogPath, "a")) {
      std::fprintf(f, "%s%s\n", LevelPrefix(level), text);
      fclose(f);
      ++m_LogLineCount;
    }
  }
  LeaveCriticalSection(&m_LogLock);
}
