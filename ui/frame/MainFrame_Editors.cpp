// Editor slots (two ISO editors at most) and the edit name that the file screens set.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/frame/ScreenRegistry.h"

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

// Modes: 3 and 8 a new file (edit name + suffix, in capitals), 6 the MDI file, 4 and 11 the last
// open program; 8 and 9 open the CAD editor, every other mode an ISO editor in a free slot.
void MainFrame::OpenEditor(int32_t mode) {
  if (mode == 3 || mode == 8) {
    std::string name = m_EditName;
    for (wchar_t c : m_EditSuffix) name += static_cast<char>(c & 0xFF);
    if (name.size() >= sizeof m_EditName) return;  // the combined name does not fit: refused
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::memcpy(m_EditName, name.c_str(), name.size() + 1);
  } else if (mode == 6) {
    std::snprintf(m_EditName, sizeof m_EditName, "%s%s", "C:\\TEMP", "\\MDI.TXT");
  } else if (mode == 4 || mode == 11) {
    std::memcpy(m_EditName, m_LastOpenFile, sizeof m_EditName);
  }
  ScreenArgs args;
  args.parent = GetMainWindow();
  args.path = m_EditName;
  if (mode == 8 || mode == 9) {
    args.values[0] = mode;
    m_CadEditor = screens::Open("cad.editor", args);
    return;
  }
  for (int32_t slot = 1; slot <= 2; ++slot) {
    if (m_EditorSlot[slot - 1]) continue;
    args.values[0] = slot;
    args.values[1] = mode;
    args.values[2] = m_EditorOpenFlag;
    m_EditorSlot[slot - 1] = screens::Open("program.editor", args);
    std::memcpy(m_SlotFile[slot - 1], m_EditName, sizeof m_EditName);
    if (mode == 3 || mode == 5) {
      std::memcpy(m_LastOpenFile, m_EditName, sizeof m_EditName);
      SaveLastOpenFile();
    }
    return;
  }
}
