/*
 * Turns a selection of files and folders into a flat upload list and hands it out through a
 * cursor. Folders are walked recursively, each entered before its contents, so a reader meets a
 * parent before its children. Reading past the last entry clears both lists and the cursor.
 */
#include "net/FileCopyList.h"

#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"

namespace {

std::string Narrow(const wchar_t* text) {
  std::string out;
  for (const wchar_t* c = text; c && *c; ++c) out += char(*c & 0xFF);
  return out;
}

// The text after the base's first occurrence and its "\"; empty when the base does not occur.
std::string Below(const std::string& path, const std::string& base) {
  size_t at = path.find(base);
  if (at == std::string::npos) return "";
  // The extra 1 skips the backslash: base "C:\a" with path "C:\a\b.txt" gives 5, hence "b.txt". A
  // path equal to the base lands one past its end, where substr would throw, hence the check
  // below.
  size_t from = at + base.size() + 1;
  return from <= path.size() ? path.substr(from) : "";
}

}  // namespace

void FileCopyList::AddItem(const wchar_t* name, const wchar_t* folder, uint64_t size, int32_t kind) {
  m_Items.push_back({Narrow(name), Narrow(folder), size, kind});
}

int32_t FileCopyList::ExpandFolders() {
  for (const Item& item : m_Items) {
    std::string path = item.folder + "\\" + item.name;
    if (item.kind == 1)
      m_Copy.push_back({path, Below(path, item.folder), item.size, 1});
    else
      ExpandFolder(path, item.folder);
  }
  return static_cast<int32_t>(m_Items.size());
}

void FileCopyList::ExpandFolder(const std::string& path, const std::string& base) {
  m_Copy.push_back({path, Below(path, base), 0, 0});
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((path + "\\*.*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = data.cFileName;
    std::string full = path + "\\" + name;
    DWORD attributes = GetFileAttributesA(full.c_str());
    // Skipping a hidden folder drops its whole subtree; continue still runs the loop's
    // FindNextFileA.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_HIDDEN)) continue;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      // Following "." or ".." would recurse without end.
      if (name != "." && name != "..") ExpandFolder(full, base);
      continue;
    }
    struct _stat st {};
    uint64_t size = _stat(full.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
    m_Copy.push_back({full, Below(full, base), size, 1});
  } while (FindNextFileA(find, &data));
  FindClose(find);
}

int32_t FileCopyList::GetNext(Entry* out, int32_t* index, int32_t* count) {
  // An empty list ends here at once, leaving the outputs untouched.
  if (m_Cursor >= static_cast<int32_t>(m_Copy.size())) {
    Clear();
    return 1;
  }
  *out = m_Copy[static_cast<size_t>(m_Cursor)];
  *index = m_Cursor;
  *count = static_cast<int32_t>(m_Copy.size());
  ++m_Cursor;
  return 0;
}

void FileCopyList::Clear() {
  m_Items.clear();
  m_Copy.clear();
  m_Cursor = 0;
}
