#include "ui/program/ProgramScreens.h"

#include <cwchar>

#include "ui/menu/MenuMessages.h"

FileManagerScreen::FileManagerScreen(int x, int y, PegThing*, int32_t drive, int32_t mode, const wchar_t* root,
                                     uint8_t* openFlag, int32_t)
    : LeastScreen<FileManagerScreen>(x, y, 689, openFlag), m_Root(root ? root : L""),
      m_Drive(drive), m_Mode(mode) {}

// The choice goes to the main menu once the screen is gone (open flag already cleared).
FileManagerScreen::~FileManagerScreen() {
  if (m_Mode != 10) return;
  if (PegThing* menu = g_MainFrame.GetMainMenuWindow())
    MessageQueue()->Push(PegMessage(m_ChooseLine ? menu::MSG_CHOOSE_LINE : menu::MSG_PROGRAM_START, menu,
                                    0, m_Result));
}

void FileManagerScreen::ChooseFile(const char* path) {
  std::wstring wide;
  for (const char* c = path; c && *c; ++c) wide += wchar_t(static_cast<unsigned char>(*c));
  g_MainFrame.SetEditFileName(wide.c_str());
  m_Result = 0;
  Close();
}

SIGNED FileManagerScreen::Message(const PegMessage& mesg) {
  return LeastScreen<FileManagerScreen>::Message(mesg);
}
