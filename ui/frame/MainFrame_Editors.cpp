// Editor slots (two ISO editors at most) and the edit name that the file screens set.
#include <cstring>
#include <cwchar>

#include "ui/frame/MainFrame.h"

void MainFrame::SetEditFileName(const wchar_t* path) {
  if (!path || std::wcslen(path) >= 256) return;
  size_t i = 0;
  for (; path[i]; ++i) m_EditName[i] = static_cast<char>(path[i] & 0xFF);
  m_EditName[i] = '\0';
}

void MainFrame::SetEditSuffix(const wchar_t* text) { m_EditSuffix = text ? std::wstring(text).substr(0, 300) : L""; }

void MainFrame::ReleaseEditorSlot(int32_t slot) {
  if (slot != 1 && slot != 2) return;
  m_EditorSlot[slot - 1] = nullptr;
  m_SlotFile[slot - 1][0] = '\0';
}

bool MainFrame::IsEditFileNotOpen() const {
  return std::strcmp(m_EditName, m_SlotFile[0]) != 0 && std::strcmp(m_EditName, m_SlotFile[1]) != 0;
}

bool MainFrame::IsEditFileNotOpen2() const {
  return std::strcmp(m_LastOpenFile, m_SlotFile[0]) != 0 && std::strcmp(m_LastOpenFile, m_SlotFile[1]) != 0;
}
