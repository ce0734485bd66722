// Names of files and side files, and injected faults of the file operations that change a
// drive, per thread (tests).
#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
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
};
thread_local FaultState t_Fault;
std::atomic<bool> g_DiskFlush{true};

}  // namespace

void InjectFileFault(FileFault fault, int64_t at) { t_Fault = FaultState{fault, at, 0}; }

int64_t CountedFileChanges() { return t_Fault.counted; }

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

bool IsSecretFileName(const char* name) {
  if (!name) return false;
  std::string base = name;
  // A side file ".<name>:<tag>" holds what its file holds.
  const size_t colon = base.find(':');
  if (base.size() > 1 && base[0] == '.' && colon != std::string::npos) base = base.substr(1, colon - 1);
  for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return base == "FTPCONF.TXT" || base == "FTPCLIENTUSER.TXT" || base == "PASSWORDS.TXT";
}

std::string SideFilePath(const char* path, const char* tag) {
  std::string p = path ? path : "";
  size_t cut = p.find_last_of("\\/");
  size_t start = cut == std::string::npos ? (p.size() >= 2 && p[1] == ':' ? 2 : 0) : cut + 1;
  const std::string name = p.substr(start);
  // ".<name>:<tag>", <name> cut to `keep` bytes (appended piece by piece: GCC 12 sees a bound
  // past any object in the optimised `"." + name`).
  auto sideName = [&](size_t keep, const char* digest) {
    std::string s(1, '.');
    s.append(name, 0, keep);
    s += digest;
    s += ':';
    s += tag;
    return s;
  };
  std::string side = sideName(name.size(), "");
  // The host holds names of NAME_MAX bytes: a long name keeps its start and a digest of the
  // whole, so that its side file is one of its own and fits.
  constexpr size_t kDigestChars = 9;  // "~" and 8 hex digits
  const size_t room = 2 + kDigestChars + std::strlen(tag);
  if (side.size() > NAME_MAX && room < NAME_MAX) {
    uint32_t digest = 2166136261u;  // FNV-1a
    for (unsigned char c : name) digest = (digest ^ c) * 16777619u;
    char hex[kDigestChars + 1];
    std::snprintf(hex, sizeof hex, "~%08x", unsigned(digest));
    side = sideName(NAME_MAX - room, hex);
  }
  return p.substr(0, start) + side;
}

namespace detail {

bool AllowFileChange() {
  FaultState& f = t_Fault;
  const int64_t n = f.counted++;
  const bool refused = (f.fault == FileFault::Fail && n == f.at) || (f.fault == FileFault::Stop && n >= f.at);
  if (refused) errno = EIO;
  return !refused;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    if (!AllowFileChange()) return false;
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
