// Drive letters on folders under the machine root: case-insensitive lookup, refusal of paths
// that leave their drive, and the free space of a drive.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <map>

#include "platform/kernel/files.h"
#include "platform/kernel/internal.h"

namespace krn {
namespace {

// Maps machine paths such as "d:\logs\a.txt" to host files in two ways. ResolvePath builds a host
// path as text, for callers that need a name or a drive's folder. OpenPath walks the path through
// open folder descriptors and yields a parent folder plus a last name, which OpenHostFile then
// opens. Both copy the root first and find the drive's folder under it. The root and the free
// space overrides share one mutex, which is not recursive and is held only for short reads and
// writes.
struct DriveState {
  std::mutex mutex;
  std::string root;
  std::map<char, int64_t> freeSpaceOverride;
};

DriveState& Drives() {
  static DriveState* state = new DriveState();
  return *state;
}

// A free space overridden to 0: the simulated disk is full.
bool FullByOverride(char drive) {
  DriveState& d = Drives();
  std::lock_guard<std::mutex> lock(d.mutex);
  auto it = d.freeSpaceOverride.find(drive);
  return it != d.freeSpaceOverride.end() && it->second == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Empty when the path does not resolve, for instance for a link whose target is missing.
std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// The prefix must end at a separator: with driveReal "/m/C", "/m/C/x" is inside but "/m/CD" is
// not. The comparison is purely textual, so ".." in the path is not resolved here.
bool Inside(const std::string& real, const std::string& driveReal) {
  return real == driveReal ||
         (real.size() > driveReal.size() && real.compare(0, driveReal.size(), driveReal) == 0 &&
          real[driveReal.size()] == '/');
}

// The drive's folder: <root>/<letter> in either case; C: is created when missing.
bool FindDriveDir(const std::string& root, char drive, std::string* dir) {
  std::string upper = root + "/" + drive;
  std::string lower = root + "/" + static_cast<char>(std::tolower(drive));
  // The upper-case folder wins when both exist.
  if (!IsDirectory(upper) && IsDirectory(lower)) {
    *dir = lower;
    return true;
  }
  if (!IsDirectory(upper)) {
    if (drive != 'C' || !IsDirectory(root)) return false;
    ::mkdir(upper.c_str(), 0777);
    // The folder is checked instead of mkdir's result, so one that another thread made in the
    // meantime counts too.
    if (!IsDirectory(upper)) return false;
  }
  *dir = upper;
  return true;
}

// The name of `component` in `dir` as it exists on disk, matched without regard to case.
bool LookupName(const std::string& dir, const std::string& component, std::string* name) {
  struct stat info;
  // An exact spelling wins over the scan, which takes the first match in directory order. With
  // lstat, a link whose target is missing still counts as an existing name.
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
    // The terminator counts as a separator, so the last component is handled before the return.
    // "\A\.\B\..\C" gives A, C; "A\..\.." fails at the second "..", when parts is empty.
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
  // A link that does not resolve is refused as well.
  return !real.empty() && Inside(real, driveReal);
}

// ---- The walk of OpenPath ---------------------------------------------------------------------

constexpr int kMaxLinks = 40;

// Components of a machine path (both separators; "." dropped, ".." kept for the walk).
std::deque<std::string> RawComponents(const char* text, char separator2 = '\\') {
  std::deque<std::string> parts;
  std::string current;
  for (const char* p = text;; ++p) {
    if (*p == '/' || *p == separator2 || *p == 0) {
      if (!current.empty() && current != ".") parts.push_back(current);
      current.clear();
      if (*p == 0) return parts;
    } else {
      current += *p;
    }
  }
}

// The name of `component` in the open folder as it exists, matched without regard to case;
// the component itself when nothing matches.
std::string MatchName(int folder, const std::string& component) {
  struct stat info;
  if (::fstatat(folder, component.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return component;
  // The walk's folders are opened with O_PATH and cannot be listed; opening "." relative to one
  // gives a readable descriptor of the same folder. On success fdopendir owns it, and closedir
  // closes it.
  int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return component;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return component;
  }
  std::string found = component;
  while (dirent* entry = ::readdir(dir)) {
    if (strcasecmp(entry->d_name, component.c_str()) == 0) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

// The open folders from the drive's folder down; closes what it still holds.
struct FolderStack {
  // The first entry is the drive's folder, the last is where the walk stands.
  std::vector<int> fds;
  ~FolderStack() {
    for (int fd : fds) ::close(fd);
  }
  int top() const { return fds.back(); }
  void Pop() {
    ::close(fds.back());
    fds.pop_back();
  }
  void ResetToDrive() {
    while (fds.size() > 1) Pop();
  }
  // Hands the top descriptor to the caller, who must close it; the destructor no longer sees it.
  int Release() {
    int fd = fds.back();
    fds.pop_back();
    return fd;
  }
};

bool Refuse(int error = ENOENT) {
  errno = error;
  return false;
}

// A link's target put in front of the components still to walk; an absolute target must lie
// in the drive, and is then walked from the drive's folder.
bool FollowLink(int folder, const std::string& name, const std::string& driveDir,
                const std::string& driveReal, FolderStack* stack,
                std::deque<std::string>* pending) {
  char target[PATH_MAX];
  // readlinkat writes no terminator, so one byte is kept back for it.
  ssize_t n = ::readlinkat(folder, name.c_str(), target, sizeof target - 1);
  if (n <= 0) return Refuse();
  target[n] = 0;
  std::string text(target);
  if (text[0] == '/') {
    std::string rest;
    // The target may be spelled with the resolved or the configured path, which differ when the
    // root itself lies behind a link. With driveDir "/m/C", the target "/m/C/a/b" leaves "/a/b",
    // walked as a, b.
    if (Inside(text, driveReal))
      rest = text.substr(driveReal.size());
    else if (Inside(text, driveDir))
      rest = text.substr(driveDir.size());
    else
      return Refuse();
    stack->ResetToDrive();
    text = rest;
  }
  // Only '/' separates here: in a host link a backslash is part of a name. Put in front, the
  // target "../y" before a pending x gives "..", y, x, so its ".." meets the same check as one in
  // the path.
  std::deque<std::string> parts = RawComponents(text.c_str(), '/');
  pending->insert(pending->begin(), parts.begin(), parts.end());
  return true;
}

}  // namespace

namespace detail {

OpenedPath::~OpenedPath() {
  if (parent >= 0) ::close(parent);
}

// On success out owns the parent descriptor, and the name is still to be opened relative to it.
// Each step starts from an open folder, so renaming a folder already passed does not divert the
// walk. On failure errno is set.
bool OpenPath(const char* path, bool followLast, OpenedPath* out) {
  if (!path || !*path) return Refuse();
  std::string root = RootCopy();
  if (root.empty()) return Refuse();
  char drive = 'C';
  if (std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
    drive = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    path += 2;
  }
  std::string driveDir;
  if (!FindDriveDir(root, drive, &driveDir)) return Refuse();
  FolderStack stack;
  int driveFd = ::open(driveDir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (driveFd < 0) return Refuse();
  // From here the stack owns the descriptor, and every early return closes it.
  stack.fds.push_back(driveFd);
  std::string driveReal = RealPath(driveDir);
  std::deque<std::string> pending = RawComponents(path);
  out->drive = drive;
  out->driveRoot = false;
  int links = 0;
  while (!pending.empty()) {
    std::string component = pending.front();
    pending.pop_front();
    if (component == "..") {
      // At the drive's folder there is nothing above to go to. Deeper down, Pop goes back to the
      // real parent, also after a link was followed.
      if (stack.fds.size() == 1) return Refuse();
      stack.Pop();
      continue;
    }
    if (IsDeviceName(component.c_str())) return Refuse();
    bool last = pending.empty();
    std::string name = MatchName(stack.top(), component);
    struct stat info;
    bool exists = ::fstatat(stack.top(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    // With followLast false, a link in last place is returned as itself.
    if (exists && S_ISLNK(info.st_mode) && (!last || followLast)) {
      if (++links > kMaxLinks) return Refuse(ELOOP);
      if (!FollowLink(stack.top(), name, driveDir, driveReal, &stack, &pending)) return false;
      continue;
    }
    // The last component need not exist, so callers can create it; a missing one in the middle is
    // refused below.
    if (last) {
      out->name = name;
      out->parent = stack.Release();
      return true;
    }
    if (!exists) return Refuse();
    int fd = ::openat(stack.top(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      // Changed since it was looked at (a folder swapped for a link): look again.
      if ((errno == ELOOP || errno == ENOTDIR) && ++links <= kMaxLinks) {
        // Retries count against the link limit, so the walk ends: a plain file in the middle fails
        // with ENOTDIR once links passes 40.
        pending.push_front(component);
        continue;
      }
      return false;
    }
    stack.fds.push_back(fd);
  }
  out->name.assign(1, '.');  // (not = "."): GCC 12 warns wrongly on that assignment
  // Reached when no last name was left, as for "C:\" or "C:\A\..", both with driveRoot true;
  // "C:\A\B\.." gives A with driveRoot false. The size must be read before Release shrinks the
  // stack.
  out->driveRoot = stack.fds.size() == 1;
  out->parent = stack.Release();
  return true;
}

int OpenHostFile(const char* path, int flags, mode_t mode) {
  if (ChangesFile(flags) && !AllowFileChange(FileChange::Open)) return -1;
  for (int attempt = 0; attempt < 8; ++attempt) {
    OpenedPath opened;
    if (!OpenPath(path, true, &opened)) return -1;
    // The walk has already followed a link in last place, so with O_NOFOLLOW an ELOOP means that
    // one appeared since.
    int fd = ::openat(opened.parent, opened.name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      // Writes to /dev/full fail with ENOSPC, and dup3 puts it under the same descriptor number.
      // By then the real file has been opened, so creation and truncation have taken place. O_RDWR
      // is left alone, since reads from /dev/full would give zeros.
      if ((flags & O_ACCMODE) == O_WRONLY && FullByOverride(opened.drive)) {
        int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        if (full >= 0) {
          ::dup3(full, fd, O_CLOEXEC);
          ::close(full);
        }
      }
      return fd;
    }
    if (errno != ELOOP) return -1;  // a link put there after the walk: walk again
  }
  errno = ELOOP;
  return -1;
}

std::string RootCopy() {
  DriveState& d = Drives();
  std::lock_guard<std::mutex> lock(d.mutex);
  return d.root;
}

// Unlike OpenPath, ".." is resolved as text before the disk is looked at, so "A\..\B" does not
// need A to exist.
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
    if (IsDeviceName(part.c_str())) return false;
    std::string name;
    // After the first missing component the rest is taken as spelled. With only /m/C/Logs on disk,
    // "c:\logs\new\a.txt" gives "/m/C/Logs/new/a.txt" and depth 3.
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
  // Made absolute now, so a later change of the working directory does not move the drives:
  // "machine/" set in /srv becomes "/srv/machine".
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
  // A null host only asks whether the path resolves.
  if (host) *host = resolved.host;
  return true;
}

void SetFreeSpaceOverride(char drive, int64_t bytes) {
  drive = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
  DriveState& d = Drives();
  std::lock_guard<std::mutex> lock(d.mutex);
  // Negative removes the override; 0 is kept and means a full disk.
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
    // Locked only after ResolvePath, which takes the same mutex through RootCopy and would
    // otherwise block. A drive without a folder has already returned -1, even if it has an
    // override.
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
  // An override may exceed the real disk; the total is raised so that free never exceeds it.
  if (free > total) total = free;
  auto clusters = [](int64_t bytes) {
    // A cluster is 64 * 512 = 32768 bytes, so 1 GiB gives 32768 clusters. A free space of -1
    // divides to 0, and counts beyond 32 bits are capped instead of wrapping.
    int64_t n = bytes / kCluster;
    return static_cast<DWORD>(n > 0xFFFFFFFFll ? 0xFFFFFFFFll : n);
  };
  if (sectors_per_cluster) *sectors_per_cluster = kSectorsPerCluster;
  if (bytes_per_sector) *bytes_per_sector = kBytesPerSector;
  if (free_clusters) *free_clusters = clusters(free);
  if (total_clusters) *total_clusters = clusters(total);
  return TRUE;
}
