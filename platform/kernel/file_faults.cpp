// Names of files and side files, and injected faults of the file operations that change a
// drive, per thread (tests).
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/kernel/files.h"
#include "platform/kernel/internal.h"

namespace krn {
namespace {

struct FaultState {
  FileFault fault = FileFault::None;
  int64_t at = 0;
  int64_t counted = 0;
  bool recording = false;  // from the first InjectFileFault of the thread on
  std::vector<FileChange> kinds;
};
thread_local FaultState t_Fault;
std::atomic<bool> g_DiskFlush{true};

}  // namespace

void InjectFileFault(FileFault fault, int64_t at) { t_Fault = FaultState{fault, at, 0, true, {}}; }

int64_t CountedFileChanges() { return t_Fault.counted; }

std::vector<FileChange> CountedFileChangeKinds() { return t_Fault.kinds; }

void SetDiskFlush(bool on) { g_DiskFlush = on; }

bool IsDeviceName(const char* name) {
  if (!name) return false;
  // The part before the first point, blanks after it dropped: "con", "Com1.ISO", "LPT9 .txt".
  std::string base(name, std::strcspn(name, "."));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
  return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) && base[3] >= '1' &&
         base[3] <= '9';
}

bool IsFileName(const char* name) {
  if (!name || !*name || IsDeviceName(name)) return false;
  for (const char* c = name; *c; ++c)
    if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F || std::strchr("\\/:*?\"<>|", *c)) return false;
  return true;
}

std::string SideFilePath(const char* path, const char* tag) {
  std::string p = path ? path : "";
  size_t cut = p.find_last_of("\\/");
  size_t start = cut == std::string::npos ? (p.size() >= 2 && p[1] == ':' ? 2 : 0) : cut + 1;
  return p.substr(0, start) + "." + p.substr(start) + ":" + tag;
}

namespace detail {

bool AllowFileChange(FileChange kind) {
  FaultState& f = t_Fault;
  const int64_t n = f.counted++;
  if (f.recording) f.kinds.push_back(kind);
  const bool refused = (f.fault == FileFault::Fail && n == f.at) || (f.fault == FileFault::Stop && n >= f.at);
  if (refused) errno = EIO;
  return !refused;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    if (!AllowFileChange(FileChange::Write)) return false;
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool DiskFlushOn() { return g_DiskFlush; }

}  // namespace detail
}  // namespace krn
