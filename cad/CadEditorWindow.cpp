#include "cad/CadEditorWindow.h"

#include "platform/kernel/files.h"
#include "ui/frame/MainFrame.h"

std::atomic<int32_t> CadEditorWindow::s_Instances{0};

namespace {
constexpr int32_t kTitleCad = 637;  // "Editor"
constexpr int32_t kBlank = 651;
constexpr int32_t kTextLoadingFile = 382;  // "Loading file..."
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

bool CadEditorWindow::ReadDrawingFile(const char* path) {
  struct _stat status;
  if (!path || _stat(path, &status) != 0) return false;
  g_MainFrame.ShowBusyWindow(kTextLoadingFile);
  bool anyElement = false;
  const bool read = cad::ReadDrawingFile(*m_Piece, path, &m_Extents, &anyElement);
  if (read) {
    // Centre the drawing at the view's origin, then zoom out until its larger side fits.
    m_ViewTranslateX = -(m_Extents.xMin + m_Extents.xMax) / 2.0;
    m_ViewTranslateY = -(m_Extents.yMin + m_Extents.yMax) / 2.0;
    if (anyElement)
      for (int32_t i = m_Extents.ZoomOutSteps(); i > 0; --i) m_ViewScale /= 2.0;
    m_Solver.m_ViewTranslateX = m_ViewTranslateX;
    m_Solver.m_ViewTranslateY = m_ViewTranslateY;
  }
  g_MainFrame.CloseBusyWindow(this);
  return read;
}
