#include "ui/program/ProgramMacroScreen.h"

#include <cstring>

#include "ui/frame/MainFrame.h"

std::atomic<int32_t> ProgramMacroScreen::s_Instances{0};

namespace {
constexpr int32_t kTitle = 1058;  // "Macro"
constexpr int32_t kBlank = 651;
}  // namespace

ProgramMacroScreen::ProgramMacroScreen(int x, int y, int32_t, char* macroText, PegThing* owner, PegThing* parent,
                                       MacroForm* form)
    : PegWindow(PegRect(x, y, x + 799, y + 494), gui::FF_NONE),
      m_MacroText(macroText),
      m_Owner(owner),
      m_Parent(parent),
      m_Form(form) {
  ++s_Instances;
}

ProgramMacroScreen::~ProgramMacroScreen() { --s_Instances; }

void ProgramMacroScreen::Accept(const char* isoText) {
  if (m_MacroText) {
    std::strncpy(m_MacroText, isoText ? isoText : "", kTextLimit - 1);
    m_MacroText[kTextLimit - 1] = '\0';
  }
  m_Accepted = true;
  if (m_Owner) MessageQueue()->Push(PegMessage(kMsgRun, m_Owner));
  MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, this));
}

SIGNED ProgramMacroScreen::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case gui::MSG_SHOW:
      PegWindow::Message(mesg);
      g_MainFrame.RegisterScreen(this, kTitle, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank);
      return 0;
    case gui::MSG_CLOSE:
      if (!m_Accepted && m_Owner) MessageQueue()->Push(PegMessage(kMsgClosed, m_Owner));
      g_MainFrame.UnregisterScreen(this, 1);
      return PegWindow::Message(mesg);
    case gui::MSG_KEY:
      if (mesg.iData == gui::KEY_ESC) MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, this));
      return 0;
    default:
      return PegWindow::Message(mesg);
  }
}
