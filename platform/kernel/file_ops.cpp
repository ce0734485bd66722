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

using detail::OpenedPath;
using detail::SetLastError;

// The folder and name of a machine path; a refused path sets ERROR_PATH_NOT_FOUND and errno ENOENT.
bool Open(const char* path, bool followLast, OpenedPath* opened) {
  // Sets both error channels on refusal, so the Win32 calls can return FALSE at once and the C
  // runtime calls can return -1. The status, attribute and mode calls pass followLast as true;
  // calls that act on the name itself, such as remove, rename and delete, pass false.
  if (detail::OpenPath(path, followLast, opened)) return true;
  SetLastError(ERROR_PATH_NOT_FOUND);
  errno = ENOENT;
  return false;
}

// Looks at the name itself: a link to a folder is not S_ISDIR here, so remove and DeleteFileA
// treat it as a file and unlink the link.
bool StatAt(const OpenedPath& p, struct stat* info) {
  return ::fstatat(p.parent, p.name.c_str(), info, AT_SYMLINK_NOFOLLOW) == 0;
}

// Errors not listed end as access denied, among them EISDIR from a refused copy and the EIO that
// AllowFileChange sets for an injected fault.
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

// Reads errno, so it has to run before any other call that may change it. This is why the helpers
// above save errno across their clean-up.
BOOL Fail() {
  SetLastError(ErrorOfErrno(errno));
  return FALSE;
}

// Copies until read gives 0. A short read is no error, since just the n bytes received are passed
// on: 150000 bytes go as 65536, 65536 and 18928. On false, errno is that of the failed read or
// write.
bool CopyContents(int in, int out) {
  char buffer[65536];
  while (true) {
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!detail::WriteAll(out, buffer, static_cast<size_t>(n))) return false;
  }
}

bool Exists(const OpenedPath& p) {
  struct stat info;
  return StatAt(p, &info);
}

// rename(2) in the layer's terms: a counted change; without `replace` an existing destination
// is kept (EEXIST).
bool RenameAt(const OpenedPath& from, const OpenedPath& to, bool replace) {
  // Counted once, ahead of both ways of renaming, so that the fallback below does not add a second
  // step to the fault count.
  if (!detail::AllowFileChange(FileChange::Rename)) return false;
  if (replace) return ::renameat(from.parent, from.name.c_str(), to.parent, to.name.c_str()) == 0;
  if (::renameat2(from.parent, from.name.c_str(), to.parent, to.name.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  // Other errors go back with errno untouched: MoveMachineFile depends on seeing EXDEV, and
  // CopyFileA on seeing EEXIST.
  if (errno != EINVAL) return false;  // a file system without RENAME_NOREPLACE
  if (Exists(to)) {
    errno = EEXIST;
    return false;
  }
  return ::renameat(from.parent, from.name.c_str(), to.parent, to.name.c_str()) == 0;
}

// With flags 0 this removes a file or link, with AT_REMOVEDIR an empty folder. A refused change
// stops before unlinkat and leaves EIO in errno.
bool UnlinkAt(const OpenedPath& p, int flags) {
  return detail::AllowFileChange(FileChange::Remove) && ::unlinkat(p.parent, p.name.c_str(), flags) == 0;
}

// Copies a regular file with its permission bits and modification time: the bytes go to a
// side file of the destination, which then takes the destination's name in one rename.
bool CopyMachineFile(const char* from, const char* to, bool failIfExists) {
  // The source is opened and checked first, so a missing source or a folder fails before a side
  // file is created.
  int in = detail::OpenHostFile(from, O_RDONLY, 0);
  if (in < 0) return false;
  struct stat info;
  if (::fstat(in, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(in);
    errno = EISDIR;
    return false;
  }
  OpenedPath target;
  if (!Open(to, false, &target)) {
    ::close(in);
    return false;
  }
  struct stat existing;
  // A folder is refused as destination even when replacing is allowed. The two errno values matter
  // to CopyFileA, which reports EEXIST as ERROR_FILE_EXISTS and EISDIR as access denied.
  if (StatAt(target, &existing) && (failIfExists || S_ISDIR(existing.st_mode))) {
    ::close(in);
    errno = S_ISDIR(existing.st_mode) ? EISDIR : EEXIST;
    return false;
  }
  // The side file lies in the destination's own folder, as the final rename needs:
  // "C:\ISO\PART.ISO" is written as "C:\ISO\.PART.ISO:COPY". O_TRUNC clears what an interrupted
  // copy may have left there.
  const std::string sidePath = SideFilePath(to, "COPY");
  int out = detail::OpenHostFile(sidePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0) {
    int error = errno;
    ::close(in);
    errno = error;
    return false;
  }
  bool ok = CopyContents(in, out);
  int error = errno;
  ::close(in);
  // Set after the last write, which would otherwise move the modification time to now. Working on
  // the open descriptor also means a read-only source mode cannot hinder the writing. A failure of
  // either call does not fail the copy.
  struct timespec times[2] = {info.st_atim, info.st_mtim};
  ::futimens(out, times);
  ::fchmod(out, info.st_mode & 07777);
  // The close stands first in the condition so that it also runs after a failed copy; an error
  // reported at close makes the copy fail.
  ok = ::close(out) == 0 && ok;
  OpenedPath side;
  if (!Open(sidePath.c_str(), false, &side)) return false;
  if (ok) {
    // With failIfExists the rename refuses to replace, so a destination that appeared while the
    // bytes were being copied is kept and gives EEXIST.
    ok = RenameAt(side, target, !failIfExists);
    error = errno;
  }
  if (!ok) {
    // Removing the side file may change errno, so the error that caused the failure is put back
    // afterwards. The removal is itself a counted change: after a Stop fault the side file stays,
    // as it would after a killed process.
    UnlinkAt(side, 0);
    errno = error;
  }
  return ok;
}

// Moves a file or folder; the destination must not exist unless `replace` (a file over a file).
// A move between file systems copies.
bool MoveMachineFile(const char* from, const char* to, bool replace) {
  OpenedPath source;
  OpenedPath target;
  if (!Open(from, false, &source) || !Open(to, false, &target)) return false;
  struct stat info;
  if (!StatAt(source, &info)) return false;
  struct stat existing;
  // Replacing is for a file over a file: a folder on either side of an existing destination gives
  // EEXIST.
  if (StatAt(target, &existing) && (!replace || S_ISDIR(existing.st_mode) || S_ISDIR(info.st_mode))) {
    errno = EEXIST;
    return false;
  }
  if (RenameAt(source, target, replace)) return true;
  if (errno != EXDEV) return false;
  // The source is removed only after the copy has its final name, so a failed copy leaves it in
  // place. If that removal fails, both files exist and the move reports failure. Folders do not
  // get across, as CopyMachineFile refuses them.
  if (!CopyMachineFile(from, to, !replace)) return false;
  return UnlinkAt(source, 0);
}

// Takes over the descriptor and closes it on every path. A negative one gives -1, which lets
// callers pass the result of an open straight in. With flushing off the step is still counted, and
// then succeeds.
int SyncOpened(int fd, FileChange kind) {
  if (fd < 0) return -1;
  if (!detail::AllowFileChange(kind)) {
    ::close(fd);
    return -1;
  }
  int rc = detail::DiskFlushOn() ? ::fsync(fd) : 0;
  ::close(fd);
  return rc == 0 ? 0 : -1;
}

// Changes the permission of the file itself, found without following a link (a link swapped in
// after the walk is refused, never followed out of the drive).
template <typename NewMode>
bool ChangeMode(const char* path, NewMode newMode) {
  OpenedPath p;
  struct stat info;
  if (!Open(path, true, &p)) return false;
  // O_PATH needs no read permission on the file, so the mode of an unreadable file can still be
  // changed. Together with O_NOFOLLOW it opens a link itself instead of failing, hence the S_ISLNK
  // test below.
  int fd = ::openat(p.parent, p.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  if (::fstat(fd, &info) != 0 || S_ISLNK(info.st_mode)) {
    ::close(fd);
    errno = ENOENT;
    return false;
  }
  // fchmod does not accept an O_PATH descriptor; the /proc name leads chmod to the very file that
  // was opened, whatever its name points to by now.
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  int rc = detail::AllowFileChange(FileChange::Attribute) ? ::chmod(self.c_str(), newMode(info.st_mode & 07777)) : -1;
  int error = errno;
  ::close(fd);
  errno = error;
  return rc == 0;
}

}  // namespace

int remove(const char* path) {
  OpenedPath p;
  if (!Open(path, false, &p)) return -1;
  struct stat info;
  if (!StatAt(p, &info)) return -1;
  // Like the C function, takes files and empty folders alike; unlinkat needs to be told which it
  // is.
  return UnlinkAt(p, S_ISDIR(info.st_mode) ? AT_REMOVEDIR : 0) ? 0 : -1;
}

// Unlike the POSIX call, an existing destination is kept and gives EEXIST.
int rename(const char* from, const char* to) { return MoveMachineFile(from, to, false) ? 0 : -1; }

// The stored form is built in memory before the file is opened. With text, "a", LF, "b", LF grows
// from 4 to 6 bytes; a CR already before an LF is kept, giving CR CR LF.
int AppendFile(const char* path, const std::string& bytes, bool text) {
  std::string stored;
  stored.reserve(bytes.size() + bytes.size() / 16);
  for (char c : bytes) {
    if (text && c == '\n') stored += '\r';
    stored += c;
  }
  int fd = detail::OpenHostFile(path, O_WRONLY | O_CREAT | O_APPEND, 0666);
  if (fd < 0) return -1;
  bool ok = detail::WriteAll(fd, stored.data(), stored.size());
  ok = ::close(fd) == 0 && ok;
  return ok ? 0 : -1;
}

int SetOwnerOnly(const char* path) {
  return ChangeMode(path, [](mode_t) { return static_cast<mode_t>(S_IRUSR | S_IWUSR); }) ? 0 : -1;
}

int SyncFile(const char* path) { return SyncOpened(detail::OpenHostFile(path, O_RDONLY, 0), FileChange::FileFlush); }

int SyncFolder(const char* path) {
  OpenedPath p;
  if (!Open(path, false, &p)) return -1;
  // Opening "." gives a descriptor of its own for the folder, because SyncOpened closes what it
  // gets and p.parent must not be closed that way.
  return SyncOpened(::openat(p.parent, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC), FileChange::FolderFlush);
}

}  // namespace krn

BOOL CreateDirectoryA(const char* path, void* security) {
  krn::OpenedPath p;
  if (!krn::Open(path, false, &p)) return FALSE;
  if (!krn::detail::AllowFileChange(krn::FileChange::MakeFolder)) return krn::Fail();
  return ::mkdirat(p.parent, p.name.c_str(), 0777) == 0 ? TRUE : krn::Fail();
}

BOOL RemoveDirectoryA(const char* path) {
  krn::OpenedPath p;
  if (!krn::Open(path, false, &p)) return FALSE;
  return krn::UnlinkAt(p, AT_REMOVEDIR) ? TRUE : krn::Fail();
}

BOOL CopyFileA(const char* from, const char* to, BOOL fail_if_exists) {
  // Spares the copying when the destination is already there. CopyMachineFile tests again, and its
  // rename covers the time in between.
  if (fail_if_exists && GetFileAttributesA(to) != INVALID_FILE_ATTRIBUTES) {
    krn::detail::SetLastError(ERROR_FILE_EXISTS);
    return FALSE;
  }
  if (krn::CopyMachineFile(from, to, fail_if_exists)) return TRUE;
  // Handled here because Fail would turn EEXIST into ERROR_ALREADY_EXISTS, the code used for
  // folders, moves and links.
  if (errno == EEXIST) {
    krn::detail::SetLastError(ERROR_FILE_EXISTS);
    return FALSE;
  }
  return krn::Fail();
}

BOOL MoveFileA(const char* from, const char* to) {
  return krn::MoveMachineFile(from, to, false) ? TRUE : krn::Fail();
}

BOOL MoveFileExA(const char* from, const char* to, DWORD flags) {
  const bool moved = krn::MoveMachineFile(from, to, (flags & MOVEFILE_REPLACE_EXISTING) != 0);
  if (!moved) return krn::Fail();
  // Comes after the move, since it is the new entry in the destination folder that has to reach
  // the disk.
  if (flags & MOVEFILE_WRITE_THROUGH) krn::SyncFolder(to);
  return TRUE;
}

BOOL CreateHardLinkA(const char* link, const char* existing, void*) {
  krn::OpenedPath source;
  krn::OpenedPath target;
  if (!krn::Open(existing, false, &source) || !krn::Open(link, false, &target)) return FALSE;
  if (!krn::detail::AllowFileChange(krn::FileChange::Link)) return krn::Fail();
  // With flags 0 a link given as the existing file is not followed: the new name belongs to the
  // link itself. An existing target name gives ERROR_ALREADY_EXISTS.
  return ::linkat(source.parent, source.name.c_str(), target.parent, target.name.c_str(), 0) == 0 ? TRUE
                                                                                                  : krn::Fail();
}

BOOL DeleteFileA(const char* path) {
  krn::OpenedPath p;
  if (!krn::Open(path, false, &p)) return FALSE;
  struct stat info;
  // Refused before UnlinkAt, so an attempt on a folder does not count as a file change.
  if (krn::StatAt(p, &info) && S_ISDIR(info.st_mode)) {
    krn::detail::SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return krn::UnlinkAt(p, 0) ? TRUE : krn::Fail();
}

DWORD GetFileAttributesA(const char* path) {
  krn::OpenedPath p;
  struct stat info;
  if (!krn::Open(path, true, &p)) return INVALID_FILE_ATTRIBUTES;
  if (!krn::StatAt(p, &info)) {
    krn::Fail();
    return INVALID_FILE_ATTRIBUTES;
  }
  return krn::detail::AttributesOf(p.name, info);
}

BOOL SetFileAttributesA(const char* path, DWORD attributes) {
  // Read-only takes the write bit from owner, group and others; clearing it gives back the owner's
  // alone. So 0644 becomes 0444 and then 0644 again, while 0664 ends as 0644.
  const bool changed = krn::ChangeMode(path, [attributes](mode_t mode) {
    if (attributes & FILE_ATTRIBUTE_READONLY) return static_cast<mode_t>(mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH));
    return static_cast<mode_t>(mode | S_IWUSR);
  });
  return changed ? TRUE : krn::Fail();
}

int _stat(const char* path, struct _stat* status) {
  krn::OpenedPath p;
  struct stat info;
  if (!krn::Open(path, true, &p)) return -1;
  if (!krn::StatAt(p, &info)) return -1;
  // A null status is allowed and makes the call a plain test for existence.
  if (status) {
    status->st_size = static_cast<int64_t>(info.st_size);
    status->st_modified = static_cast<int64_t>(info.st_mtime);
    status->st_isdir = S_ISDIR(info.st_mode);
  }
  return 0;
}

int _mkdir(const char* path) {
  krn::OpenedPath p;
  if (!krn::Open(path, false, &p)) return -1;
  if (!krn::detail::AllowFileChange(krn::FileChange::MakeFolder)) return -1;
  return ::mkdirat(p.parent, p.name.c_str(), 0777);
}

namespace {
// Three fields of the local time, two digits each, in the 9 characters of the buffer.
char* LocalTimeText(char* buffer, const char* format, WORD SYSTEMTIME::*a, WORD SYSTEMTIME::*b,
                    WORD SYSTEMTIME::*c) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  // The remainder turns a year such as 2024 into 24 and holds each field to two digits, so the 8
  // characters and the terminator fill the 9 bytes exactly.
  std::snprintf(buffer, 9, format, now.*a % 100u, now.*b % 100u, now.*c % 100u);
  return buffer;
}
}  // namespace

char* _strdate(char* buffer) {
  return LocalTimeText(buffer, "%02u/%02u/%02u", &SYSTEMTIME::wMonth, &SYSTEMTIME::wDay, &SYSTEMTIME::wYear);
}

char* _strtime(char* buffer) {
  return LocalTimeText(buffer, "%02u:%02u:%02u", &SYSTEMTIME::wHour, &SYSTEMTIME::wMinute, &SYSTEMTIME::wSecond);
}
