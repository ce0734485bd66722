// Drive letters on folders under the machine root: case-insensitive lookup, refusal of paths
// that leave their drive, and the free space of a drive.
#include <dirent.h>
#include <limits.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <map>

#include "platform/kernel/files.h"
#include "platform/kernel/internal.h"

namespace krn {
namespace {

struct DriveState {
  std::mutex mutex;
  std::string root;
  std::map<char, int64_t> freeSpaceOverride;
};

DriveState& Drives() {
  static DriveState* state = new DriveState();
  return *state;
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

bool Inside(const std::string& real, const std::string& driveReal) {
  return real == driveReal ||
         (real.size() > driveReal.size() && real.compare(0, driveReal.size(), driveReal) == 0 &&
          real[driveReal.size()] == '/');
}

// The drive's folder: <root>/<letter> in either case; C: is created when missing.
bool FindDriveDir(const std::string& root, char drive, std::string* dir) {
  std::string upper = root + "/" + drive;
  std::string lower = root + "/" + static_cast<char>(std::tolower(drive));
  if (!IsDirectory(upper) && IsDirectory(lower)) {
    *dir = lower;
    return true;
  }
  if (!IsDirectory(upper)) {
    if (drive != 'C' || !IsDirectory(root)) return false;
    ::mkdir(upper.c_str(), 0777);
    if (!IsDirectory(upper)) return false;
  }
  *dir = upper;
  return true;
}

// The name of `component` in `dir` as it exists on disk, matched without regard to case.
bool LookupName(const std::string& dir, const std::string& component, std::string* name) {
  struct stat info;
  if (::lstat((dir + "/" + component).c_str(), &info) == 0) {
    *name = component;
    return true;
  }
  DIR* folder = ::opendir(dir.c_str());
  if (!folder) return false;
  bool found = false;
  while (dirent* entry = ::readdir(folder)) {
    if (strcasecmp(entry->d_name, component.c_str()) == 0) {
      *name = entry->d_name;
      found = true;
      break;
    }
  }
  ::closedir(folder);
  return found;
}

// Splits at both separators, drops "." and resolves ".."; false when ".." leaves the drive.
bool SplitComponents(const char* text, std::vector<std::string>* parts) {
  std::string current;
  for (const char* p = text;; ++p) {
    if (*p == '/' || *p == '\\' || *p == 0) {
      if (current == "..") {
        if (parts->empty()) return false;
        parts->pop_back();
      } else if (!current.empty() && current != ".") {
        parts->push_back(current);
      }
      current.clear();
      if (*p == 0) return true;
    } else {
      current += *p;
    }
  }
}

// A link among the existing components must stay inside the drive's real folder.
bool LinkStaysInside(const std::string& hostPath, const std::string& driveReal) {
  struct stat info;
  if (::lstat(hostPath.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
  std::string real = RealPath(hostPath);
  return !real.empty() && Inside(real, driveReal);
}

}  // namespace

namespace detail {

std::string RootCopy() {
  DriveState& d = Drives();
  std::lock_guard<std::mutex> lock(d.mutex);
  return d.root;
}

bool ResolvePath(const char* path, MachinePath* out) {
  if (!path || !*path) return false;
  std::string root = RootCopy();
  if (root.empty()) return false;
  char drive = 'C';
  if (std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
    drive = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    path += 2;
  }
  std::string driveDir;
  std::vector<std::string> parts;
  if (!FindDriveDir(root, drive, &driveDir) || !SplitComponents(path, &parts)) return false;
  std::string driveReal = RealPath(driveDir);
  std::string host = driveDir;
  bool existing = true;
  for (const std::string& part : parts) {
    std::string name;
    existing = existing && LookupName(host, part, &name);
    host += "/" + (existing ? name : part);
    if (existing && !LinkStaysInside(host, driveReal)) return false;
  }
  out->drive = drive;
  out->driveDir = driveDir;
  out->host = host;
  out->depth = static_cast<int>(parts.size());
  return true;
}

}  // namespace detail

void SetRoot(const std::string& root) {
  std::string absolute = root;
  if (!absolute.empty() && absolute[0] != '/') {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd)) absolute = std::string(cwd) + "/" + absolute;
  }
  while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
  DriveState& d = Drives();
  std::lock_guard<std::mutex> lock(d.mutex);
  d.root = absolute;
}

const std::string& Root() { return Drives().root; }

bool HostPath(const char* path, std::string* host) {
  detail::MachinePath resolved;
  if (!detail::ResolvePath(path, &resolved)) return false;
  if (host) *host = resolved.host;
  return true;
}

void SetFreeSpaceOverride(char drive, int64_t bytes) {
  drive = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
  DriveState& d = Drives();
  std::lock_guard<std::mutex> lock(d.mutex);
  if (bytes < 0) {
    d.freeSpaceOverride.erase(drive);
  } else {
    d.freeSpaceOverride[drive] = bytes;
  }
}

int64_t FreeSpace(char drive) {
  char path[3] = {drive, ':', 0};
  detail::MachinePath resolved;
  if (!detail::ResolvePath(path, &resolved)) return -1;
  {
    DriveState& d = Drives();
    std::lock_guard<std::mutex> lock(d.mutex);
    auto it = d.freeSpaceOverride.find(resolved.drive);
    if (it != d.freeSpaceOverride.end()) return it->second;
  }
  struct statvfs info;
  if (::statvfs(resolved.driveDir.c_str(), &info) != 0) return -1;
  return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}

}  // namespace krn

BOOL GetDiskFreeSpaceA(const char* root, DWORD* sectors_per_cluster, DWORD* bytes_per_sector,
                       DWORD* free_clusters, DWORD* total_clusters) {
  constexpr DWORD kSectorsPerCluster = 64;
  constexpr DWORD kBytesPerSector = 512;
  constexpr int64_t kCluster = kSectorsPerCluster * kBytesPerSector;
  krn::detail::MachinePath resolved;
  if (!krn::detail::ResolvePath(root ? root : "C:\\", &resolved)) {
    krn::detail::SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  struct statvfs info;
  if (::statvfs(resolved.driveDir.c_str(), &info) != 0) {
    krn::detail::SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  int64_t total = static_cast<int64_t>(info.f_blocks) * static_cast<int64_t>(info.f_frsize);
  int64_t free = krn::FreeSpace(resolved.drive);
  if (free > total) total = free;
  auto clusters = [](int64_t bytes) {
    int64_t n = bytes / kCluster;
    return static_cast<DWORD>(n > 0xFFFFFFFFll ? 0xFFFFFFFFll : n);
  };
  if (sectors_per_cluster) *sectors_per_cluster = kSectorsPerCluster;
  if (bytes_per_sector) *bytes_per_sector = kBytesPerSector;
  if (free_clusters) *free_clusters = clusters(free);
  if (total_clusters) *total_clusters = clusters(total);
  return TRUE;
}
