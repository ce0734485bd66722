#include "commissioning/touchprobe/TouchProbeScreen.h"

using namespace gui;

int32_t TouchProbeScreen::s_Instances = 0;

namespace {
constexpr int32_t kTitle = 232;     // "Touching"
constexpr int32_t kQuestion = 506;  // "Press a JOG key to indicate"
constexpr UCHAR kPaleYellow = 195;
}  // namespace

TouchProbeScreen::TouchProbeScreen(int x, int y, PegThing* owner, int32_t channel)
    : PegDecoratedWindow(PegRect(x, y, x + 399, y + 199), FF_RAISED), m_Owner(owner), m_Channel(channel) {
  Add(new PegTitle(PegTextThing::LookupString(kTitle)), false);
  m_Question = new PegPrompt(PegRect(x + 20, y + 80, x + 379, y + 109), PegTextThing::LookupString(kQuestion), 2,
                             FF_NONE | TJ_CENTER);
  m_Question->SetColor(0, kPaleYellow);
  Add(m_Question, false);
  ++s_Instances;
}

TouchProbeScreen::~TouchProbeScreen() { --s_Instances; }

SIGNED TouchProbeScreen::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case MSG_KEY:
      if (mesg.iData == KEY_ESC) MessageQueue()->Push(PegMessage(MSG_CANCEL, this, ID_CANCEL));
      return 0;
    default:
      return PegDecoratedWindow::Message(mesg);
  }
}
