// The FTP client's list of files and folders to upload. The file manager fills the selection
// (each entry a name in a local folder, its size and its kind: 1 a file, 0 a folder) on the GUI
// thread; ExpandFolders turns it into the copy list, depth first, each entry with its path below
// the folder it was picked in, which the client's worker reads out with GetNext. No lock: the
// screen leaves the list alone while an upload runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FileCopyList {
 public:
  struct Item {
    std::string name;
    std::string folder;
    uint64_t size;
    int32_t kind;
  };
  struct Entry {
    std::string path;          // full local path
    std::string relativePath;  // below the folder of the selection
    uint64_t size;
    int32_t isFile;
  };
  virtual ~FileCopyList() = default;
  // Names and folders are kept as 8-bit text.
  void AddItem(const wchar_t* name, const wchar_t* folder, uint64_t size, int32_t kind);
  const std::vector<Item>& Items() const { return m_Items; }
  // Appends the selection, folders expanded, to the copy list; answers the selection's size.
  int32_t ExpandFolders();
  // 1 when every entry was handed out (both lists are then cleared); else 0 with the next entry,
  // its index and the number of entries.
  int32_t GetNext(Entry* out, int32_t* index, int32_t* count);
  const std::vector<Entry>& CopyList() const { return m_Copy; }
  void Clear();

 private:
  void ExpandFolder(const std::string& path, const std::string& base);

  std::vector<Item> m_Items;
  std::vector<Entry> m_Copy;
  int32_t m_Cursor = 0;
};
