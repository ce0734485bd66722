#include "net/FileCopyList.h"

namespace {

std::string Narrow(const wchar_t* text) {
  std::string out;
  for (const wchar_t* c = text; c && *c; ++c) out += char(*c & 0xFF);
  return out;
}

}  // namespace

void FileCopyList::AddItem(const wchar_t* name, const wchar_t* folder, uint32_t size, int32_t kind) {
  m_Items.push_back({Narrow(name), Narrow(folder), size, kind});
}
