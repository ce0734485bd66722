#include "ui/program/SimulationScreen.h"

#include "ui/program/SimulationOpener.h"
#include "ui/frame/MainFrame.h"

std::atomic<uint8_t> SimulationPathDrawn{0};
std::atomic<uint8_t> SimulationMode2Drawn{0};
std::atomic<int32_t> SimulationScreen::s_Instances{0};

namespace {
constexpr int32_t kTitleGraphics = 640;  // "Graphics "
constexpr int32_t kBlank = 651;
constexpr uint16_t kHostLeft = 0x400B;
}  // namespace

SimulationScreen::SimulationScreen(int x, int y, PegThing* parent, SimulationOpener* opener,
                                   const std::deque<char*>* lines, int32_t firstLine,
                                   int32_t lastLine, const char* name, const char* path,
                                   int32_t mode)
    : PegWindow(PegRect(x, y, x + 799, y + 494), gui::FF_NONE),
      m_Parent(parent),
      m_Opener(opener),
      m_Lines(lines),
      m_FirstLine(firstLine),
      m_LastLine(lastLine),
      m_Name(name ? name : ""),
      m_Path(path ? path : ""),
      m_Mode(mode) {
  ++s_Instances;
}

SimulationScreen::~SimulationScreen() {
  --s_Instances;
  if (m_Opener) m_Opener->ForgetSimulationScreen();
}

SIGNED SimulationScreen::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case gui::MSG_SHOW: {
      SIGNED r = PegWindow::Message(mesg);
      if (m_Host) {
        for (int32_t k = 0; k < 8; ++k) g_MainFrame.SetSoftKeyText(kBlank, k);
        return r;
      }
      g_MainFrame.RegisterScreen(this, kTitleGraphics, kBlank, kBlank, kBlank, kBlank, kBlank,
                                 kBlank, kBlank, kBlank);
      return r;
    }
    case gui::MSG_CLOSE:
      g_MainFrame.UnregisterScreen(this, 1);
      return PegWindow::Message(mesg);
    case gui::MSG_KEY:
      if (mesg.iData == gui::KEY_ESC && m_Host)
        MessageQueue()->Push(PegMessage(kHostLeft, m_Host, gui::ID_CANCEL));
      else if (mesg.iData == gui::KEY_ESC)
        MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, this));
      return 0;
    default:
      return PegWindow::Message(mesg);
  }
}
