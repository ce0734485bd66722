// Folders and files through the drives: create, remove, copy, move, delete, attributes, status,
// and the C runtime's date and time texts of the program clock.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/kernel/files.h"
#include "platform/kernel/internal.h"

namespace krn {
namespace {

using detail::SetLastError;

// The host path of a machine path; a refused path sets ERROR_PATH_NOT_FOUND and errno ENOENT.
bool Host(const char* path, std::string* host) {
  if (HostPath(path, host)) return true;
  SetLastError(ERROR_PATH_NOT_FOUND);
  errno = ENOENT;
  return false;
}

bool Exists(const std::string& host, struct stat* info = nullptr) {
  struct stat local;
  return ::stat(host.c_str(), info ? info : &local) == 0;
}

DWORD ErrorOfErrno(int error) {
  switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_ACCESS_DENIED;
  }
}

BOOL Fail() {
  SetLastError(ErrorOfErrno(errno));
  return FALSE;
}

bool CopyContents(int in, int out) {
  char buffer[65536];
  while (true) {
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += w;
    }
  }
}

// Copies a regular file with its permission bits and modification time.
bool CopyHostFile(const std::string& from, const std::string& to, bool failIfExists) {
  struct stat info;
  if (::stat(from.c_str(), &info) != 0) return false;
  if (S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    return false;
  }
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (failIfExists ? O_EXCL : 0);
  int out = ::open(to.c_str(), flags, 0666);
  if (out < 0) {
    int error = errno;
    ::close(in);
    errno = error;
    return false;
  }
  bool ok = CopyContents(in, out);
  int error = errno;
  ::close(in);
  struct timespec times[2] = {info.st_atim, info.st_mtim};
  ::futimens(out, times);
  ::fchmod(out, info.st_mode & 07777);
  ok = ::close(out) == 0 && ok;
  if (!ok) errno = error;
  return ok;
}

// Windows semantics: the destination must not exist; moves between file systems copy.
bool MoveHost(const std::string& from, const std::string& to) {
  if (!Exists(from)) {
    errno = ENOENT;
    return false;
  }
  if (Exists(to)) {
    errno = EEXIST;
    return false;
  }
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  if (errno != EXDEV) return false;
  if (!CopyHostFile(from, to, true)) return false;
  return ::unlink(from.c_str()) == 0;
}

}  // namespace

int remove(const char* path) {
  std::string host;
  if (!Host(path, &host)) return -1;
  return ::remove(host.c_str());
}

int rename(const char* from, const char* to) {
  std::string hostFrom;
  std::string hostTo;
  if (!Host(from, &hostFrom) || !Host(to, &hostTo)) return -1;
  return MoveHost(hostFrom, hostTo) ? 0 : -1;
}

}  // namespace krn

BOOL CreateDirectoryA(const char* path, void* security) {
  std::string host;
  if (!krn::Host(path, &host)) return FALSE;
  return ::mkdir(host.c_str(), 0777) == 0 ? TRUE : krn::Fail();
}

BOOL RemoveDirectoryA(const char* path) {
  std::string host;
  if (!krn::Host(path, &host)) return FALSE;
  return ::rmdir(host.c_str()) == 0 ? TRUE : krn::Fail();
}

BOOL CopyFileA(const char* from, const char* to, BOOL fail_if_exists) {
  std::string hostFrom;
  std::string hostTo;
  if (!krn::Host(from, &hostFrom) || !krn::Host(to, &hostTo)) return FALSE;
  if (fail_if_exists && krn::Exists(hostTo)) {
    krn::detail::SetLastError(ERROR_FILE_EXISTS);
    return FALSE;
  }
  if (krn::CopyHostFile(hostFrom, hostTo, fail_if_exists)) return TRUE;
  if (errno == EEXIST) {
    krn::detail::SetLastError(ERROR_FILE_EXISTS);
    return FALSE;
  }
  return krn::Fail();
}

BOOL MoveFileA(const char* from, const char* to) {
  std::string hostFrom;
  std::string hostTo;
  if (!krn::Host(from, &hostFrom) || !krn::Host(to, &hostTo)) return FALSE;
  return krn::MoveHost(hostFrom, hostTo) ? TRUE : krn::Fail();
}

BOOL DeleteFileA(const char* path) {
  std::string host;
  if (!krn::Host(path, &host)) return FALSE;
  struct stat info;
  if (::lstat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    krn::detail::SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return ::unlink(host.c_str()) == 0 ? TRUE : krn::Fail();
}

DWORD GetFileAttributesA(const char* path) {
  std::string host;
  struct stat info;
  if (!krn::Host(path, &host)) return INVALID_FILE_ATTRIBUTES;
  if (::stat(host.c_str(), &info) != 0) {
    krn::Fail();
    return INVALID_FILE_ATTRIBUTES;
  }
  size_t slash = host.find_last_of('/');
  return krn::detail::AttributesOf(host.substr(slash + 1), info);
}

BOOL SetFileAttributesA(const char* path, DWORD attributes) {
  std::string host;
  struct stat info;
  if (!krn::Host(path, &host)) return FALSE;
  if (::stat(host.c_str(), &info) != 0) return krn::Fail();
  mode_t mode = info.st_mode & 07777;
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  } else {
    mode |= S_IWUSR;
  }
  return ::chmod(host.c_str(), mode) == 0 ? TRUE : krn::Fail();
}

int _stat(const char* path, struct _stat* status) {
  std::string host;
  struct stat info;
  if (!krn::Host(path, &host)) return -1;
  if (::stat(host.c_str(), &info) != 0) return -1;
  if (status) {
    status->st_size = static_cast<int64_t>(info.st_size);
    status->st_modified = static_cast<int64_t>(info.st_mtime);
    status->st_isdir = S_ISDIR(info.st_mode);
  }
  return 0;
}

int _mkdir(const char* path) {
  std::string host;
  if (!krn::Host(path, &host)) return -1;
  return ::mkdir(host.c_str(), 0777);
}

char* _strdate(char* buffer) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  std::snprintf(buffer, 9, "%02u/%02u/%02u", now.wMonth % 100u, now.wDay % 100u,
                now.wYear % 100u);
  return buffer;
}

char* _strtime(char* buffer) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  std::snprintf(buffer, 9, "%02u:%02u:%02u", now.wHour % 100u, now.wMinute % 100u,
                now.wSecond % 100u);
  return buffer;
}
