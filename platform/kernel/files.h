// Drives and files of the kernel on a Linux host.
//
// A drive letter maps to a folder under the machine root: C:\PAR\GENPAR.TXT is
// <root>/C/PAR/GENPAR.TXT. Both separators are accepted, each component is found without regard
// to case (the machine's disks are FAT), new names are created as written, and a path that would
// leave its drive ("..", a link out of it, an unknown drive) is refused as not found. A path
// without a drive letter is taken on drive C:. Every file access of the system goes through here.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/kernel/kernel.h"

// ---- Win32-style file interface ---------------------------------------------------------------
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
constexpr HANDLE INVALID_HANDLE_VALUE = 0xFFFFFFFFu;
constexpr int MAX_PATH = 260;

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  char cFileName[MAX_PATH];
};

BOOL CreateDirectoryA(const char* path, void* security);
BOOL RemoveDirectoryA(const char* path);
// Copies a file; with fail_if_exists an existing destination is left as it is and FALSE returned.
// The copy is written beside the destination under a side name and put in place in one rename,
// so that an interrupted copy never leaves a part of a file under the destination's name.
BOOL CopyFileA(const char* from, const char* to, BOOL fail_if_exists);
BOOL MoveFileA(const char* from, const char* to);
// MOVEFILE_REPLACE_EXISTING: an existing destination file is replaced in the same step (a crash
// leaves either the old or the new file under its name); a folder is never replaced.
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x01;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x02;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x08;
BOOL MoveFileExA(const char* from, const char* to, DWORD flags);
// A second name of an existing file (the two names share one content).
BOOL CreateHardLinkA(const char* link, const char* existing, void* security);
BOOL DeleteFileA(const char* path);
DWORD GetFileAttributesA(const char* path);
// Only the read-only bit is applied (as the write permission).
BOOL SetFileAttributesA(const char* path, DWORD attributes);
// Lists a folder with a pattern of '*' and '?' ("C:\ISO\*.*", "name *.*"); "*.*" also matches
// names without a dot. "." and ".." are listed for folders other than a drive's root.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE find);
// Free and total space of a drive ("C:\"), in clusters of sectors.
BOOL GetDiskFreeSpaceA(const char* root, DWORD* sectors_per_cluster, DWORD* bytes_per_sector,
                       DWORD* free_clusters, DWORD* total_clusters);

// ---- C runtime --------------------------------------------------------------------------------
// File status: size, modification time (seconds since 1970) and the directory bit.
struct _stat {
  int64_t st_size;
  int64_t st_modified;
  bool st_isdir;
};
int _stat(const char* path, struct _stat* status);
// Creates a folder: 0, or -1 with errno (17, EEXIST, when it exists).
int _mkdir(const char* path);
// Today's date "mm/dd/yy" and the time "hh:mm:ss" of the program clock (buffers of 9 characters).
char* _strdate(char* buffer);
char* _strtime(char* buffer);

namespace krn {

// The machine root: the folder that holds the drive folders (C, D, ...). Set before use.
void SetRoot(const std::string& root);
const std::string& Root();

// The host path of a machine path, or false when it is refused (unknown drive, leaves the drive).
// Existing components are matched without regard to case; the rest are kept as written. For
// reports and tests: the file services below open paths folder by folder and never follow a
// link out of the drive, even one put in place after a check.
bool HostPath(const char* path, std::string* host);

// fopen through the drives. Text mode (no 'b' in the mode) writes CR LF for each LF and drops a
// CR before an LF when reading; binary mode is untouched. A folder cannot be opened (EISDIR).
FILE* fopen(const char* path, const char* mode);
// fgets for a stream of fopen: a text-mode stream's lines come in bulk from the layer's
// read-ahead (the stream itself stays unbuffered, so ftell is the position on disk); other
// streams go to std::fgets. It sets no end-of-file indicator and sees no pushed-back character.
char* fgets(char* buffer, int size, FILE* stream);
// fgets that also says how many characters it stored (its line end and any zero bytes in the
// line among them): -1 at the end of the stream. A reader that must see a line's zero bytes
// finds them in that length without filling the buffer beforehand.
int ReadLine(char* buffer, int size, FILE* stream);
int remove(const char* path);
int rename(const char* from, const char* to);
// Appends the bytes to a file (created when missing) in one write: a crash or a failed write
// leaves the file as it was or with all of them, never a part. text: each line feed is stored as
// CR LF, as a text stream stores it. 0, or -1.
int AppendFile(const char* path, const std::string& bytes, bool text);
// Makes a file readable and writable by its owner only (files that hold passwords): 0, or -1.
int SetOwnerOnly(const char* path);
// The files that hold passwords (FTPCONF.TXT, FTPCLIENTUSER.TXT, PASSWORDS.TXT, in any folder and
// any case, and the side files of those names). The layer keeps each its owner's alone however it
// is written: created so, made so when it is opened, and before a copy, a rename or a link gives
// a file one of these names.
bool IsSecretFileName(const char* name);
// Flushes a file's data to the disk (fsync), or the entries of the folder that holds a path, so
// that a rename survives a power cut: 0, or -1 when the path is refused or the flush failed.
int SyncFile(const char* path);
int SyncFolder(const char* path);

// A name the machine's disks can hold (FAT): not empty, no control character, none of
// \ / : * ? " < > |, and no device name. The file manager and the FTP server give files no
// other names.
bool IsFileName(const char* name);
// A name the PC's file layer keeps for a device (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9), in
// any case, with or without an extension: no file or folder has it, and no path through it
// resolves.
bool IsDeviceName(const char* name);

// The name of a side file of `path` in the same folder: "C:\ISO\PART.ISO" gives
// "C:\ISO\.PART.ISO:<tag>". Hidden (folder copies and backups pass it by) and holding a ':',
// which no name on the machine's disks can hold: the FTP server and the file manager refuse it,
// so no user file can have a side file's name.
// A name too long to leave room for the dot and the tag keeps its start and a digest of the
// whole ("~" and 8 hex digits), so that every legal name has a side file of its own.
std::string SideFilePath(const char* path, const char* tag);

// Free space in bytes of a drive, overridden for tests (negative removes the override). An
// override of 0 is a full disk: every write to a file of the drive fails (ENOSPC).
void SetFreeSpaceOverride(char drive, int64_t bytes);
int64_t FreeSpace(char drive);

// ---- Injected file faults (tests) ------------------------------------------------------------
// The operations of the calling thread that change a drive are counted from the arming call on:
// an open for writing, each write reaching the file, a flush to the disk, a rename, a link, a
// removal, a folder made or removed, an attribute set. `Fail` makes the counted operation
// `at` (0 = the next one) fail with EIO and leaves the others alone; `Stop` makes it and every
// later one fail without effect, so the disk stays as a process killed just before it left it.
enum class FileFault { None, Fail, Stop };
void InjectFileFault(FileFault fault, int64_t at);
// Operations of the calling thread counted since the last InjectFileFault (also with None).
int64_t CountedFileChanges();
// Tests that save a file hundreds of times turn the flushes to the disk off: a flush is still a
// counted step (failed or stopped as the others), but the host's disk is not waited for.
void SetDiskFlush(bool on);
// Tests: called on the flushing thread after each flush to the disk that succeeded, with the
// machine path SyncFile (folder false) or SyncFolder (true) was given; nullptr: nobody.
void WatchDiskFlushes(void (*watch)(const char* path, bool folder));

}  // namespace krn
