#include "ui/program/IsoEditorScreen.h"

#include "ui/menu/MenuMessages.h"
#include "ui/frame/MainFrame.h"

std::atomic<int32_t> IsoEditorScreen::s_Instances{0};

namespace {
constexpr int32_t kTitleEditor = 637;  // "Editor"
constexpr int32_t kBlank = 651;
constexpr int32_t kLineChoice = 11;
}  // namespace

IsoEditorScreen::IsoEditorScreen(int x, int y, PegThing* owner, const char* path, int32_t slot,
                                 int32_t mode)
    : PegWindow(PegRect(x, y, x + 799, y + 494), gui::FF_NONE),
      m_Owner(owner),
      m_Path(path ? path : ""),
      m_Slot(slot),
      m_Mode(mode) {
  ++s_Instances;
}

// The frame's slot is free again once the editor is gone.
IsoEditorScreen::~IsoEditorScreen() {
  --s_Instances;
  g_MainFrame.ReleaseEditorSlot(m_Slot);
  if (m_Mode != kLineChoice) return;
  if (PegThing* menu = g_MainFrame.GetMainMenuWindow())
    MessageQueue()->Push(PegMessage(menu::MSG_PROGRAM_START, menu, 0, m_ChosenLine));
}

void IsoEditorScreen::ChooseLine(int32_t line) {
  if (m_Mode != kLineChoice || line < 0) return;
  m_ChosenLine = line;
  MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, this));
}

SIGNED IsoEditorScreen::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case gui::MSG_SHOW:
      PegWindow::Message(mesg);
      g_MainFrame.RegisterScreen(this, kTitleEditor, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank,
                                 kBlank, kBlank);
      return 0;
    case gui::MSG_CLOSE:
      g_MainFrame.UnregisterScreen(this, 1);
      return PegWindow::Message(mesg);
    case gui::MSG_KEY:
      if (mesg.iData == 27) {
        MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, this));
        return 0;
      }
      return 0;
    default:
      return PegWindow::Message(mesg);
  }
}
