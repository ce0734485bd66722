// The FTP client's list of files and folders to upload, as the file manager fills it: each entry
// is a name in a local folder, its size and its kind (1 a file, 0 a folder). GUI thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FileCopyList {
 public:
  struct Item {
    std::string name;
    std::string folder;
    uint32_t size;
    int32_t kind;
  };
  virtual ~FileCopyList() = default;
  // Names and folders are kept as 8-bit text.
  void AddItem(const wchar_t* name, const wchar_t* folder, uint32_t size, int32_t kind);
  const std::vector<Item>& Items() const { return m_Items; }
  void Clear() { m_Items.clear(); }

 private:
  std::vector<Item> m_Items;
};
