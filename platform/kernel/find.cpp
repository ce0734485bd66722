// Folder listings with '*' and '?' patterns, as the classic find-first and find-next.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/kernel/files.h"
#include "platform/kernel/internal.h"

namespace krn {
namespace detail {

// Seconds since 1970 as a FILETIME (100 ns since 1601).
FILETIME ToFileTime(int64_t seconds, int64_t nanoseconds) {
  // Second 0 gives 116444736000000000 ticks. Nanoseconds below a full 100 are dropped: 250 adds 2
  // ticks.
  uint64_t ticks = static_cast<uint64_t>((seconds + 11644473600LL) * 10000000LL + nanoseconds / 100);
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// The name decides just the hidden bit: a leading dot sets it, as for side files, but "." and ".."
// are exempt. Read-only follows the owner's write bit, the one SetFileAttributesA clears and gives
// back.
DWORD AttributesOf(const std::string& name, const struct stat& info) {
  DWORD attributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (!(info.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
  if (name.size() > 1 && name[0] == '.' && name != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
  return attributes;
}

bool MatchPattern(const char* pattern, const char* name) {
  // Iterative glob with one back-tracking point; case is ignored (FAT names).
  const char* star = nullptr;
  // Where the last '*' stops taking characters for now; after a mismatch it takes one more and
  // matching restarts behind the star. For "*.txt" on "a.b.txt" the first point fails at "b", so
  // the star grows until it holds "a.b". Remembering the last star is enough, since an earlier one
  // need not grow once a later one is reached.
  const char* resume = nullptr;
  while (*name) {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == '?' ||
               std::tolower(static_cast<unsigned char>(*pattern)) ==
                   std::tolower(static_cast<unsigned char>(*name))) {
      ++pattern;
      ++name;
    } else if (star) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  // The name is used up: leftover stars match nothing, but any other leftover character, '?'
  // included, means the name is too short.
  return *pattern == 0;
}

// "x.*" also matches a name without a dot, as the classic listing does ("*.*" matches every name).
bool MatchFileName(const std::string& pattern, const std::string& name) {
  if (MatchPattern(pattern.c_str(), name.c_str())) return true;
  size_t n = pattern.size();
  // The ".*" is cut off and the rest compared: "README.*" becomes "README" and finds "readme". A
  // name with a point has to match the full pattern.
  if (n >= 2 && pattern.compare(n - 2, 2, ".*") == 0 && name.find('.') == std::string::npos) {
    return MatchPattern(pattern.substr(0, n - 2).c_str(), name.c_str());
  }
  return false;
}

}  // namespace detail

namespace {

// A listing taken whole by FindFirstFileA: later changes in the folder do not show up in it. next
// is the index of the entry that FindNextFileA hands out.
struct FindSearch : detail::Object {
  static constexpr detail::ObjectKind kKind = detail::ObjectKind::kFindSearch;
  FindSearch() : Object(kKind) {}
  std::vector<WIN32_FIND_DATAA> entries;
  size_t next = 0;
};

// A link is listed with its own attributes, never those of its target.
bool FillEntry(int folder, const std::string& name, WIN32_FIND_DATAA* data) {
  struct stat info;
  // Fails when the name has gone since the folder was read; ListFolder then leaves the entry out.
  if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
  std::memset(data, 0, sizeof *data);
  data->dwFileAttributes = detail::AttributesOf(name, info);
  // On Linux st_ctim is the time of the last status change, so this field moves on when the mode
  // or the content changes.
  data->ftCreationTime = detail::ToFileTime(info.st_ctim.tv_sec, info.st_ctim.tv_nsec);
  data->ftLastAccessTime = detail::ToFileTime(info.st_atim.tv_sec, info.st_atim.tv_nsec);
  data->ftLastWriteTime = detail::ToFileTime(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
  // Folders are listed with size 0. A file of 5368709120 bytes is split into high 1 and low
  // 1073741824.
  uint64_t size = S_ISDIR(info.st_mode) ? 0 : static_cast<uint64_t>(info.st_size);
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size);
  std::snprintf(data->cFileName, sizeof data->cFileName, "%s", name.c_str());
  return true;
}

// Splits "C:\ISO\*.*" into the folder "C:\ISO" and the pattern "*.*".
void SplitPattern(const std::string& text, std::string* folder, std::string* pattern) {
  // The folder keeps its closing separator, so a drive's root stays "C:\". Without a separator,
  // "D:*.TXT" gives "D:" and "*.TXT", and "*.TXT" gives an empty folder, which FindFirstFileA
  // takes as drive C.
  size_t cut = text.find_last_of("/\\");
  if (cut == std::string::npos) {
    bool drive = text.size() >= 2 && text[1] == ':';
    *folder = drive ? text.substr(0, 2) : std::string();
    *pattern = drive ? text.substr(2) : text;
    return;
  }
  *folder = text.substr(0, cut + 1);
  *pattern = text.substr(cut + 1);
}

bool ListFolder(const detail::OpenedPath& folder, const std::string& pattern,
                FindSearch* search) {
  // The flags make the open fail for a plain file, and for a link put in the folder's place after
  // the path was resolved.
  int fd = ::openat(folder.parent, folder.name.c_str(),
                    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  // On success the stream owns fd and closedir closes it; only after a failure must it be closed
  // by hand.
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return false;
  }
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    bool dots = name == "." || name == "..";
    if (dots && folder.driveRoot) continue;  // a drive's root lists no "." and ".."
    if (detail::MatchFileName(pattern, name)) names.push_back(name);
  }
  // "." and ".." first, then by name without regard to case, for a stable order.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    bool aDots = a == "." || a == "..";
    bool bDots = b == "." || b == "..";
    if (aDots != bDots) return aDots;
    int c = strcasecmp(a.c_str(), b.c_str());
    // The host can hold "a.txt" and "A.TXT" side by side; plain byte order settles such ties, so
    // the order does not depend on readdir.
    return c != 0 ? c < 0 : a < b;
  });
  for (const std::string& name : names) {
    WIN32_FIND_DATAA data;
    // Uses the stream's descriptor, so the folder may be closed only after this loop.
    if (FillEntry(::dirfd(dir), name, &data)) search->entries.push_back(data);
  }
  ::closedir(dir);
  return true;
}

}  // namespace
}  // namespace krn

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data) {
  std::string folderText;
  std::string namePattern;
  if (!pattern || !data) {
    krn::detail::SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  krn::SplitPattern(pattern, &folderText, &namePattern);
  if (namePattern.empty()) namePattern.push_back('*');  // "C:\\" lists everything
  krn::detail::OpenedPath folder;
  if (!krn::detail::OpenPath(folderText.empty() ? "C:" : folderText.c_str(), true, &folder)) {
    krn::detail::SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto search = std::make_shared<krn::FindSearch>();
  if (!krn::ListFolder(folder, namePattern, search.get())) {
    krn::detail::SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // Happens on an empty drive root even with "*". In other folders "*" finds at least "." and
  // "..".
  if (search->entries.empty()) {
    krn::detail::SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *data = search->entries[0];
  // Entry 0 has just been given out, so FindNextFileA goes on from 1.
  search->next = 1;
  HANDLE handle = krn::detail::AddObject(search);
  // Callers test for INVALID_HANDLE_VALUE, so a zero handle is turned into it.
  return handle ? handle : INVALID_HANDLE_VALUE;
}

BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data) {
  auto search = krn::detail::As<krn::FindSearch>(krn::detail::FindObject(find));
  if (!search || !data) {
    krn::detail::SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // next stays where it is at the end, so further calls give the same error and leave data
  // untouched.
  if (search->next >= search->entries.size()) {
    krn::detail::SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *data = search->entries[search->next++];
  return TRUE;
}

BOOL FindClose(HANDLE find) {
  // The lookup comes first, so that RemoveObject is reached only with a handle that yields a find
  // search.
  auto search = krn::detail::As<krn::FindSearch>(krn::detail::FindObject(find));
  if (!search) {
    krn::detail::SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  krn::detail::RemoveObject(find);
  return TRUE;
}
