#include "cad/CadEditorWindow.h"

#include "ui/frame/MainFrame.h"

std::atomic<int32_t> CadEditorWindow::s_Instances{0};

namespace {
constexpr int32_t kTitleCad = 637;  // "Editor"
constexpr int32_t kBlank = 651;
}  // namespace

CadEditorWindow::CadEditorWindow(int x, int y, PegThing* owner, const char* path, int32_t mode)
    : PegWindow(PegRect(x, y, x + 799, y + 494), gui::FF_NONE),
      m_Owner(owner),
      m_Path(path ? path : ""),
      m_Mode(mode) {
  ++s_Instances;
}

CadEditorWindow::~CadEditorWindow() { --s_Instances; }

SIGNED CadEditorWindow::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case gui::MSG_SHOW:
      PegWindow::Message(mesg);
      g_MainFrame.RegisterScreen(this, kTitleCad, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank,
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
