/*
 * Builds and tears down the editor window, moves its views and runs the drawing passes over its
 * piece. StartDrawing copies the points, the current profile and the current element into the draw
 * state, raises the busy flag and starts a thread that runs DrawPass; the pass lowers the flag
 * when its drawing is done. StopDrawing raises the stop request and waits for that thread. The
 * view methods do no locking of their own, so their callers bracket them with a stop and a start.
 * The thread handle is shared by the editor windows, while views, flags and draw state belong to
 * one window.
 */
#include "cad/CadEditorWindow.h"

#include "cad/panel/CadElementPanel.h"
#include "cad/panel/CadMainPanel.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "ui/frame/MainFrame.h"
#include "ui/program/ScreenThread.h"

std::atomic<int32_t> CadEditorWindow::s_Instances{0};
HANDLE CadEditorWindow::s_DrawThread = 0;

namespace {
constexpr int32_t kTextLoadingFile = 382;  // "Loading file..."
constexpr unsigned kDrawStack = 32768;
constexpr int32_t kStylePieceBox = 18;
constexpr int32_t kGridIntersection = 75;  // palette colour of the grid while P1/P2 are built
constexpr int32_t kTriadTop = 60;
constexpr int32_t kLabelColour = 51;

// The pass's primitives on the editor's viewport through its main view.
class ViewportCadCanvas : public cad::CadCanvas {
 public:
  // Keeps references only, so the viewport and both views must outlive the canvas; DrawPass builds
  // one on its stack for a single pass.
  ViewportCadCanvas(GraphicViewport& viewport, const ViewTransform& view, const ViewTransform& grid)
      : m_Viewport(viewport), m_View(view), m_Grid(grid) {}
  void Square(double x, double y, double z, int32_t style) override {
    m_Viewport.DrawPointSquare(x, y, z, style, m_View);
  }
  void Cross(double x, double y, double z, int32_t style) override {
    m_Viewport.DrawPointCross(x, y, z, style, m_View);
  }
  void Segment(double x1, double y1, double z1, double x2, double y2, double z2, int32_t style) override {
    m_Viewport.DrawSegment3D(x1, y1, z1, x2, y2, z2, style, m_View);
  }
  void Arc(double cx, double cy, double cz, double sx, double sy, double sz, double ex, double ey,
           double ez, int32_t direction, int32_t style) override {
    m_Viewport.DrawArcXY(cx, cy, cz, sx, sy, sz, ex, ey, ez, direction, style, m_View);
  }
  void LineWidth(int32_t width) override { m_Viewport.SetLineWidth(width); }
  void Header(const std::wstring& type, const std::wstring& position) override {
    m_Viewport.ClearRect(390, 35, 690, 47);
    const int x = m_Grid.GetScreenOriginX();
    const PegColor colour(PegColorWhite, PegColorBlack, CF_FILL);
    m_Viewport.DrawText(PegPoint{int16_t(x), 35}, type.c_str(), colour, &Font16);
    m_Viewport.DrawText(PegPoint{int16_t(x + 150), 35}, position.c_str(), colour, &Font16);
  }
  // Takes drawing coordinates: TransformPoint turns x and y in place into offsets from the screen
  // origin. With the origin at (400, 247), an offset of (100, 50) puts the name at column 504,
  // four to the right of the point, and row 197, since screen rows grow downwards.
  void PointName(double x, double y, const std::wstring& name) override {
    double z = 0;
    m_View.TransformPoint(x, y, z, true);
    const double column = m_Grid.GetScreenOriginX() + x + 4.0;
    const double row = m_Grid.GetScreenOriginY() - y;
    // The range is checked before the narrowing to int16_t: at a strong zoom a far point could
    // otherwise wrap round to a visible place.
    if (column < 0 || column > 800 || row < 0 || row > 495) return;
    m_Viewport.DrawText(PegPoint{int16_t(column), int16_t(row)}, name.c_str(), PegColor(kLabelColour, PegColorNone, CF_NONE), &Font16);
  }

 private:
  GraphicViewport& m_Viewport;
  const ViewTransform& m_View;
  const ViewTransform& m_Grid;
};
}  // namespace

CadEditorWindow::CadEditorWindow(int x, int y, PegThing* owner, const char* path, int32_t mode,
                                 cad::CadMachine& machine)
    : PegWindow(PegRect(x, y, x + 799, y + 494), gui::FF_NONE),
      m_Machine(machine),
      m_Owner(owner),
      m_Path(path ? path : ""),
      m_Mode(mode),
      m_Preview(machine),
      m_Viewport(this, 800, 495) {
  ++s_Instances;
  const int32_t top = y;
  m_MainView.SetScreenOrigin(m_DrawWidth / 2, m_DrawHeight / 2 + top);
  m_GridView.SetScreenOrigin(m_DrawWidth / 2, m_DrawHeight / 2 + top);
  m_TriadView.SetScreenOrigin(80, top + kTriadTop);
  // The solver is handed the same flag that DrawPass gives the pass, so one StopDrawing reaches
  // both.
  m_Solver.m_StopRequest = &m_StopRequest;
  // Both panels are added to the window only in their working states.
  m_MainPanel = new CadMainPanel(x + 550, y, this, m_Piece.get(), owner);
  m_ElementPanel = new CadElementPanel(x + 580, y, this);
  const size_t slash = m_Path.find_last_of('\\');
  // "D:\parts\plate" gives "plate"; a path without a backslash is used whole.
  const char* shortName = slash == std::string::npos ? m_Path.c_str() : m_Path.c_str() + slash + 1;
  m_MainPanel->SetFileName(shortName, cad::CadPiece::kIconFile);
  // The root belongs to the main panel's tree, so the panel has to be built before this.
  m_Piece->SetTreeRoot(m_MainPanel->Tree().Root());
  // Mode 9 reads the drawing now; a failure is told once the window shows.
  if (m_Mode == 9) m_ReadFailed = !ReadDrawingFile(m_Path.c_str());
  // Comes after the read, so the short file name is the one that stays on the piece.
  m_Piece->SetName(shortName);
}

CadEditorWindow::~CadEditorWindow() {
  // The pass uses the piece, the views and the viewport, so it has to end before any of them goes.
  // The instance count is lowered last, which is why the test below compares with 1 and not 0.
  StopDrawing();
  // The last window closing releases the drawing thread, which no later start would.
  if (s_Instances == 1) EndScreenThread(m_Machine.Services(), s_DrawThread);
  delete m_ElementPanel;
  delete m_MainPanel;
  g_MainFrame.ReleaseCadEditor(this);
  --s_Instances;
}

void CadEditorWindow::Draw() {
  PegWindow::Draw();
  // Drawn again once the kit's drawing is over: the drawing thread must not wait for its bracket.
  if (!m_RepaintPosted) {
    // Several draws before the message is handled share one repaint; the handler of kMsgRepaint
    // lowers the flag again.
    m_RepaintPosted = true;
    MessageQueue()->Push(PegMessage(kMsgRepaint, this));
  }
}

// ---- views ----

void CadEditorWindow::ZoomIn() {
  // The grid view takes the inverse factor: two zooms in scale the main view by 4 and the grid
  // view by 0.25. ZoomOut mirrors this, so a zoom in and a zoom out cancel.
  m_MainView.Scale(2.0);
  m_GridView.Scale(0.5);
}

void CadEditorWindow::ZoomOut() {
  m_MainView.Scale(0.5);
  m_GridView.Scale(2.0);
}

// Replaces the translation instead of adding to it. ReadDrawingFile passes the negated centre: a
// drawing from x 20 to 120 is shifted by -70.
void CadEditorWindow::CentreView(double x, double y) {
  m_MainView.ResetTranslation();
  m_MainView.Translate(x, y, 0);
}

void CadEditorWindow::ResetViews() {
  for (ViewTransform* v : {&m_MainView, &m_GridView}) {
    // The assignment replaces the whole transform, screen origin included, so the origin is kept
    // aside and put back.
    const int32_t ox = v->GetScreenOriginX(), oy = v->GetScreenOriginY();
    *v = ViewTransform(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0);
    v->SetScreenOrigin(ox, oy);
  }
}

double CadEditorWindow::GetViewScale() const {
  double m[12];
  m_MainView.GetMatrix(m);
  return m[0];
}

// ---- drawing thread ----

void CadEditorWindow::StartDrawing() {
  // A start during a pass is dropped, not queued, so a change made without StopDrawing first may
  // stay undrawn until a later start.
  if (m_DrawingBusy.load()) return;
  EndScreenThread(m_Machine.Services(), s_DrawThread);
  m_DrawState.p1Shown = m_Points.p1.shown;
  m_DrawState.p1x = m_Points.p1.x;
  m_DrawState.p1y = m_Points.p1.y;
  m_DrawState.p2Shown = m_Points.p2.shown;
  m_DrawState.p2x = m_Points.p2.x;
  m_DrawState.p2y = m_Points.p2.y;
  m_DrawState.currentProfile = m_CurrentProfile;
  m_DrawState.currentPosition = int32_t(m_CurrentElement);
  m_PassPlane = m_Machine.Plane();
  // Raised before the thread exists: a short pass could otherwise lower the flag before it was
  // raised, and the window would stay busy for good.
  m_DrawingBusy = true;
  m_StopRequest = false;
  if (!StartScreenThread(m_Machine.Services(), s_DrawThread, &CadEditorWindow::DrawThreadEntry, this, kDrawStack,
                         "Draw TorCad")) {
    // No pass runs: a busy flag left set would refuse every later start.
    m_DrawingBusy = false;
    m_Machine.Services().WriteStartUpLog(3, "Draw TorCad: the drawing thread could not be created");
  }
}

void CadEditorWindow::StopDrawing() {
  if (!m_DrawingBusy.load()) return;
  m_StopRequest = true;
  // There is no timeout, so the GUI thread is held for as long as the pass takes to notice the
  // request.
  if (s_DrawThread != 0) WaitForSingleObject(s_DrawThread, INFINITE);
  // Lowered only once the thread has ended, so the pass cannot miss the request.
  m_StopRequest = false;
}

void CadEditorWindow::WaitDrawing() {
  // Lets the pass finish instead of stopping it. The handle stays in s_DrawThread after the thread
  // has ended, so a later wait returns at once.
  if (s_DrawThread != 0) WaitForSingleObject(s_DrawThread, INFINITE);
}

unsigned CadEditorWindow::DrawThreadEntry(void* window) {
  return unsigned(static_cast<CadEditorWindow*>(window)->DrawPass());
}

int32_t CadEditorWindow::DrawPass() {
  const int32_t a1 = m_PassPlane.axis[0], a2 = m_PassPlane.axis[1];
  int32_t a3 = m_PassPlane.toolAxis;
  uint8_t twoAxis = 0;
  // A tool axis of -1 means the plane has none: the letters are then drawn with axis 0 and the
  // two-axis flag.
  if (a3 == -1) {
    a3 = 0;
    twoAxis = 1;
  }
  m_Solver.m_ViewTranslateX = m_MainView.GetTranslationX();
  m_Solver.m_ViewTranslateY = m_MainView.GetTranslationY();
  // Without a full redraw the pass draws over the picture already there. The grid and the box come
  // before the piece, so the elements lie on top.
  if (m_DrawState.fullRedraw) {
    m_Viewport.Clear();
    m_Viewport.DrawGrid(m_GridView, m_MainView, m_IntersectionMode ? kGridIntersection : PegColorDarkBlue);
    DrawPieceBox();
  }
  ViewportCadCanvas canvas(m_Viewport, m_MainView, m_GridView);
  cad::CadDrawPass pass(*m_Piece, m_Solver, m_Preview, canvas, m_DrawState, &m_StopRequest);
  pass.DrawPiece();
  m_Viewport.DrawZeroMarker(m_MainView);
  m_Viewport.DrawAxisTriad(m_TriadView);
  m_Viewport.DrawAxisLetters(m_TriadView, 1, 1, 1, a1, a2, a3, twoAxis, 1);
  // Lowered after the last drawing call: from here StopDrawing returns without waiting and
  // StartDrawing accepts a new pass.
  m_DrawingBusy = false;
  return 0;
}

void CadEditorWindow::DrawPieceBox() {
  const double x0 = m_Piece->GetXMin(), x1 = m_Piece->GetXMax();
  const double y0 = m_Piece->GetYMin(), y1 = m_Piece->GetYMax();
  m_Viewport.DrawSegment3D(x0, y0, 0, x1, y0, 0, kStylePieceBox, m_MainView);
  m_Viewport.DrawSegment3D(x1, y0, 0, x1, y1, 0, kStylePieceBox, m_MainView);
  m_Viewport.DrawSegment3D(x1, y1, 0, x0, y1, 0, kStylePieceBox, m_MainView);
  m_Viewport.DrawSegment3D(x0, y1, 0, x0, y0, 0, kStylePieceBox, m_MainView);
}

// ---- current profile and profile operations ----

void CadEditorWindow::SetCurrentProfile(cad::CadProfile* profile) {
  // The old mark is lowered first, so setting the same profile again still leaves its mark raised.
  // Null only clears the mark.
  if (m_CurrentProfile) m_CurrentProfile->SetIsEnable(0);
  m_CurrentProfile = profile;
  if (profile) profile->SetIsEnable(1);
}

void CadEditorWindow::IntersectConstructionElements() {
  if (!m_CurrentProfile) return;
  // Fewer than two construction elements compute nothing and need no new pass.
  int32_t construction = 0;
  for (const auto& e : m_CurrentProfile->Elements()) construction += e->GetIsSkip() ? 1 : 0;
  if (construction < 2) {
    m_Points.p1.shown = m_Points.p1.found = m_Points.p2.shown = m_Points.p2.found = false;
    return;
  }
  // The intersection works on the profile and the solver that the pass also uses, so no pass may
  // run meanwhile.
  StopDrawing();
  cad::IntersectConstructionElements(*m_CurrentProfile, m_Solver, m_Points);
  StartDrawing();
}

void CadEditorWindow::ToggleStartElement() {
  if (!m_CurrentProfile) return;
  m_CurrentElement = cad::ToggleStartElement(*m_CurrentProfile, m_CurrentElement);
}

void CadEditorWindow::ReverseProfile() {
  if (!m_CurrentProfile || m_CurrentProfile->Elements().empty()) return;
  StopDrawing();
  // The order of the elements changes, so the current position is taken from the operation and not
  // kept.
  m_CurrentElement = cad::ReverseProfile(*m_CurrentProfile);
  StartDrawing();
}

bool CadEditorWindow::ReadDrawingFile(const char* path) {
  struct _stat status;
  // A missing file fails here, before the busy window opens. A read that breaks off later also
  // returns false, but the busy window is closed first.
  if (!path || _stat(path, &status) != 0) return false;
  g_MainFrame.ShowBusyWindow(kTextLoadingFile);
  bool anyElement = false;
  const bool read = cad::ReadDrawingFile(*m_Piece, path, &m_Extents, &anyElement);
  if (read) {
    // Centre the drawing at the view's origin, then zoom out until its larger side fits.
    CentreView(-(m_Extents.xMin + m_Extents.xMax) / 2.0, -(m_Extents.yMin + m_Extents.yMax) / 2.0);
    // A drawing without elements is not zoomed. Otherwise each step halves the main scale: three
    // steps give 1/8, and 8 for the grid.
    if (anyElement)
      for (int32_t i = m_Extents.ZoomOutSteps(); i > 0; --i) ZoomOut();
  }
  g_MainFrame.CloseBusyWindow(this);
  return read;
}
