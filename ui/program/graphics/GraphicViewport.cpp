#include "ui/program/graphics/GraphicViewport.h"

#include <cmath>
#include <thread>


#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "iso/IsoModule.h"
#include "platform/gui/PegScreen.h"
#include "platform/gui/PegThing.h"
#include "ui/frame/MainFrame.h"
#include "ui/program/graphics/ViewTransform.h"

namespace {
constexpr double kScreenWidth = 800.0;
constexpr double kScreenHeight = 600.0;
constexpr int32_t kTop = 35;  // the graphic windows begin below the title band

bool Outside(double x1, double y1, double x2, double y2) {
  return (x1 < 0 && x2 < 0) || (x1 > kScreenWidth && x2 > kScreenWidth) || (y1 < 0 && y2 < 0) ||
         (y1 > kScreenHeight && y2 > kScreenHeight);
}

// Moves one end of a sloped line onto the screen's borders, left, top, right, bottom in turn.
void ClipEnd(double& x, double& y, double m, double k) {
  if (x < 0) {
    y -= x * m;
    x = 0;
  }
  if (y < 0) {
    x -= y * k;
    y = 0;
  }
  if (x > kScreenWidth) {
    y -= (x - kScreenWidth) * m;
    x = kScreenWidth;
  }
  if (y > kScreenHeight) {
    x -= (y - kScreenHeight) * k;
    y = kScreenHeight;
  }
}

double Clamp(double v, double hi) { return v < 0 ? 0 : (v > hi ? hi : v); }

// Screen lines clipped in floating point; false when nothing of the line is on the screen. An
// end that is no number (a plot's NaN or infinity) draws nothing: it passed every comparison of
// the clip and reached the screen as the int's lowest value, a line of 2^31 pixels.
bool ClipToScreen(double& x1, double& y1, double& x2, double& y2) {
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return false;
  if (Outside(x1, y1, x2, y2)) return false;
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  if (dx != 0 && dy != 0) {
    const double m = dy / dx;
    const double k = dx / dy;
    ClipEnd(x1, y1, m, k);
    ClipEnd(x2, y2, m, k);
  } else {
    if (dx == 0) {
      y1 = Clamp(y1, kScreenHeight);
      y2 = Clamp(y2, kScreenHeight);
    }
    if (dy == 0) {
      x1 = Clamp(x1, kScreenWidth);
      x2 = Clamp(x2, kScreenWidth);
    }
  }
  return !Outside(x1, y1, x2, y2);
}
}  // namespace

GraphicViewport::GraphicViewport(PegThing* window, int32_t width, int32_t height)
    : GraphicViewport(window, width, height, g_MainFrame.Views().Get<ProgramMachine>(),
                      g_MainFrame.Views().Get<ProgramChannelMachine>()) {}

GraphicViewport::GraphicViewport(PegThing* window, int32_t width, int32_t height, ProgramMachine& machine, ProgramChannelMachine& channels)
    : m_Machine(machine), m_Channels(channels), m_Window(window), m_Width(width), m_Height(height) {
  for (int i = 0; i < 360; ++i) {
    m_Cos[i] = std::cos(i * ViewTransform::kPi / 180.0);
    m_Sin[i] = std::sin(i * ViewTransform::kPi / 180.0);
  }
}

namespace {
// The viewport whose batch the calling thread runs, and the brackets asked in it since it took
// the kit's bracket last.
thread_local GraphicViewport* t_Batch = nullptr;
thread_local uint32_t t_BatchAsked = 0;
constexpr uint32_t kBatchRenew = 256;
}  // namespace

// The lines go straight into the frame: invalidating the window would have the presentation
// repaint its background over them at the next turn of the GUI loop.
// Nothing is drawn right of the viewport's width: a panel may stand there inside the window.
void GraphicViewport::TakeBracket() {
  gui::Screen()->BeginDraw(m_Window, PegRect(0, 0, m_Width - 1, gui::SCREEN_HEIGHT - 1));
}

void GraphicViewport::Begin() {
  if (t_Batch != this) {
    TakeBracket();
    return;
  }
  if (++t_BatchAsked < kBatchRenew) return;
  t_BatchAsked = 0;
  gui::Screen()->EndDraw();
  TakeBracket();
}

void GraphicViewport::End() {
  if (t_Batch != this) gui::Screen()->EndDraw();
}

GraphicViewport::Batch::Batch(GraphicViewport& viewport) : m_Previous(t_Batch) {
  if (m_Previous == &viewport) return;  // within its own batch already
  if (m_Previous != nullptr) gui::Screen()->EndDraw();
  t_Batch = &viewport;
  t_BatchAsked = 0;
  viewport.TakeBracket();
}

GraphicViewport::Batch::~Batch() {
  if (m_Previous == t_Batch) return;
  gui::Screen()->EndDraw();
  t_Batch = m_Previous;
  t_BatchAsked = 0;
  if (m_Previous != nullptr) m_Previous->TakeBracket();
}

// A paced wait lets go of the thread's batch bracket, so that the GUI thread draws meanwhile.
void GraphicViewport::PauseBatch() {
  if (t_Batch == this) gui::Screen()->EndDraw();
}

void GraphicViewport::ResumeBatch() {
  if (t_Batch != this) return;
  t_BatchAsked = 0;
  TakeBracket();
}

void GraphicViewport::Clear() {
  Begin();
  gui::Screen()->Rectangle(m_Window, PegRect(0, kTop, m_Width - 1, m_Height + kTop),
                           PegColor(PegColorBlack, PegColorBlack, CF_FILL));
  End();
}

void GraphicViewport::ClearRect(double left, double top, double right, double bottom) {
  Begin();
  gui::Screen()->Rectangle(m_Window,
                           PegRect(static_cast<int>(left), static_cast<int>(top),
                                   static_cast<int>(right), static_cast<int>(bottom)),
                           PegColor(PegColorBlack, PegColorBlack, CF_FILL));
  End();
}

void GraphicViewport::FillBox(double x1, double y1, double x2, double y2, const ViewTransform& vt,
                              int32_t flag, int32_t mode) {
  double z1 = 0, z2 = 0;
  ApplyMirror(x1, y1, z1);
  ApplyMirror(x2, y2, z2);
  vt.TransformPoint(x1, y1, z1, true);
  vt.TransformPoint(x2, y2, z2, true);
  const double ox = vt.GetScreenOriginX();
  // Without flag and mode the left edge is the transformed value itself, as the plots expect.
  const int left = (flag != 0 || mode == 1) ? static_cast<int>(ox + x1 + 1) : static_cast<int>(x1);
  const int right = static_cast<int>(ox + x2 + 1);
  // The rectangle's rows are 16-bit: the bottom stops at the screen, which clips it anyway.
  Begin();
  gui::Screen()->Rectangle(m_Window, PegRect(left, kTop, right, static_cast<int>(kScreenHeight)),
                           PegColor(PegColorBlack, PegColorBlack, CF_FILL));
  End();
}

void GraphicViewport::DrawText(PegPoint where, const PEGCHAR* text, PegColor color, PegFont* font,
                               int32_t count) {
  Begin();
  gui::Screen()->DrawText(m_Window, where, text, color, font, count);
  End();
}

void GraphicViewport::DrawPlainLine(double x1, double y1, double x2, double y2,
                                    const PegColor& color) {
  if (!ClipToScreen(x1, y1, x2, y2)) return;
  gui::Screen()->Line(m_Window, static_cast<int>(x1), static_cast<int>(y1),
                      static_cast<int>(x2), static_cast<int>(y2), color,
                      color.uFlags & CF_XOR ? 1 : m_LineWidth);
}

void GraphicViewport::DrawLine2D(double x1, double y1, double x2, double y2, int32_t motionType) {
  m_LinesAsked.fetch_add(1, std::memory_order_relaxed);
  if (!ClipToScreen(x1, y1, x2, y2)) return;
  const UCHAR c = ColorOfMotionType(motionType);
  Begin();
  gui::Screen()->Line(m_Window, static_cast<int>(x1), static_cast<int>(y1),
                      static_cast<int>(x2), static_cast<int>(y2), PegColor(c, c), m_LineWidth);
  End();
}

void GraphicViewport::ToScreen(double x, double y, double z, const ViewTransform& vt, double& px,
                               double& py) const {
  ApplyMirror(x, y, z);
  vt.TransformPoint(x, y, z, true);
  px = vt.GetScreenOriginX() + x;
  py = vt.GetScreenOriginY() - y;
}

void GraphicViewport::DrawSegment3D(double x1, double y1, double z1, double x2, double y2,
                                    double z2, int32_t motionType, const ViewTransform& vt) {
  double px1, py1, px2, py2;
  ToScreen(x1, y1, z1, vt, px1, py1);
  ToScreen(x2, y2, z2, vt, px2, py2);
  DrawLine2D(px1, py1, px2, py2, motionType);
}

UCHAR GraphicViewport::ColorOfMotionType(int32_t motionType) const {
  // Each motion type's colour; a type without one is drawn white, and visible.
  static constexpr UCHAR kColours[24] = {
      PegColorWhite, 9,  9,  PegColorDarkCyan, 87,  87, PegColorDarkBlue,  PegColorDarkBlue,
      82, PegColorYellow, PegColorDarkMagenta, PegColorLightGray, 9, PegColorCyan, 9, 168,
      51, PegColorLightGray, 195, PegColorWhite, 51, 82, PegColorDarkRed, 75};
  if (motionType < 0 || motionType >= 24) return PegColorWhite;
  // The worked moves (2), the holes (7) and the second holes (21) in the tool's colour, when
  // the tool colour table is on.
  const bool toolType = motionType == 2 || motionType == 7 || motionType == 21;
  if (toolType && g_MainFrame.GetToolColorTable().enabled == 1) return ToolColor();
  return kColours[motionType];
}

UCHAR GraphicViewport::ToolColor() const {
  const int32_t t = Locked(m_T);
  const MainFrame::ToolColorTable& table = g_MainFrame.GetToolColorTable();
  for (int k = 0; k < MainFrame::kToolColors; ++k)
    if (table.tool[k] == t) return static_cast<UCHAR>(table.color[k]);
  return 9;
}

void GraphicViewport::ApplyMirror(double& x, double& y, double& z) const {
  if (m_MirrorX) x = -x;
  if (m_MirrorY) y = -y;
  if (m_MirrorZ) z = -z;
}

void GraphicViewport::SelectAxisX() { m_SelectedX = 1, m_SelectedY = 0, m_SelectedZ = 0; }
void GraphicViewport::SelectAxisY() { m_SelectedX = 0, m_SelectedY = 1, m_SelectedZ = 0; }
void GraphicViewport::SelectAxisZ() { m_SelectedX = 0, m_SelectedY = 0, m_SelectedZ = 1; }

void GraphicViewport::ToggleMirrorOfSelectedAxis() {
  if (m_SelectedX)
    m_MirrorX ^= 1;
  else if (m_SelectedY)
    m_MirrorY ^= 1;
  else if (m_SelectedZ)
    m_MirrorZ ^= 1;
}

template <class T>
T GraphicViewport::Locked(const T& field) const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return field;
}

template <class T>
void GraphicViewport::SetLocked(T& field, std::type_identity_t<T> value) {
  std::lock_guard<std::mutex> lock(m_Lock);
  field = value;
}

void GraphicViewport::SetAnimationFeed(double feed, int32_t percent) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_AnimationFeed = feed;
  m_AnimationPercent = percent;
}
double GraphicViewport::GetAnimationFeed() const { return Locked(m_AnimationFeed); }
int32_t GraphicViewport::GetAnimationPercent() const { return Locked(m_AnimationPercent); }

void GraphicViewport::SetAnimation(uint8_t on) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_AnimationOn = on;
  if (on == 0)
    m_Continue = 0;
  else
    m_MarkerReset = 1;
}
uint8_t GraphicViewport::IsAnimationOn() const { return Locked(m_AnimationOn); }
void GraphicViewport::SetContinue(uint8_t value) { SetLocked(m_Continue, value); }
uint8_t GraphicViewport::GetContinue() const { return Locked(m_Continue); }
void GraphicViewport::SetFinishedDrawingMode(uint8_t value) { SetLocked(m_FinishedDrawingMode, value); }
uint8_t GraphicViewport::GetFinishedDrawingMode() const { return Locked(m_FinishedDrawingMode); }
void GraphicViewport::SetProgrammedProfileMode(uint8_t value) { SetLocked(m_ProgrammedProfileMode, value); }
uint8_t GraphicViewport::GetProgrammedProfileMode() const { return Locked(m_ProgrammedProfileMode); }

bool GraphicViewport::IsAnimating() const {
  return IsAnimationOn() == 1 && GetFinishedDrawingMode() == 0 && GetProgrammedProfileMode() == 0;
}

GraphicViewport::StepState GraphicViewport::GetStepState() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  const bool paced = m_AnimationOn == 1 && m_FinishedDrawingMode == 0 && m_ProgrammedProfileMode == 0;
  return StepState{m_AnimationFeed, paced, m_Continue};
}

void GraphicViewport::SetRecordModes(uint8_t finishedDrawing, uint8_t programmedProfile) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_FinishedDrawingMode = finishedDrawing;
  m_ProgrammedProfileMode = programmedProfile;
}

void GraphicViewport::SetCurrentPoint(double x, double y, double z) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_CurX = x;
  m_CurY = y;
  m_CurZ = z;
}
void GraphicViewport::SetToolNumber(int32_t t) { SetLocked(m_T, t); }
void GraphicViewport::SetRadiusCorrector(int32_t d) { SetLocked(m_D, d); }
void GraphicViewport::SetLengthCorrector(int32_t h) { SetLocked(m_H, h); }
void GraphicViewport::SetFeed(double f) { SetLocked(m_F, f); }
void GraphicViewport::SetSpindleSpeed(double s) { SetLocked(m_S, s); }

GraphicViewport::Status* GraphicViewport::GetStatus(Status* out) const {
  // Diameter axes of the graphic channel's plane show doubled, as the panels do.
  bool doubleX = false, doubleY = false;
  if (gen::Bit(gen::ISO_OPTIONS, gen::kIsoDiameterGraphics)) {
    const int32_t mx = m_Channels.GetMachineAxis(3, m_Channels.GetPlaneAxis1(3));
    const int32_t my = m_Channels.GetMachineAxis(3, m_Channels.GetPlaneAxis2(3));
    doubleX = mx >= 0 && axp::Get(mx, axp::DIAMETER) != 0;
    doubleY = my >= 0 && axp::Get(my, axp::DIAMETER) != 0;
  }
  std::lock_guard<std::mutex> lock(m_Lock);
  out->x = doubleX ? 2 * m_CurX : m_CurX;
  out->y = doubleY ? 2 * m_CurY : m_CurY;
  out->z = m_CurZ;
  out->percent = m_AnimationPercent;
  out->t = m_T;
  out->d = m_D;
  out->h = m_H;
  out->f = m_F;
  out->s = m_S;
  return out;
}

void GraphicViewport::WaitStep(int32_t ms) {
  PauseBatch();
  WaitSteps(ms);
  ResumeBatch();
}

void GraphicViewport::WaitSteps(int32_t ms) {
  const int32_t start = m_Machine.GetTimeMs();
  while (IsAnimationOn() != 0) {
    // The low 32 bits as a signed difference: the wait survives the wrap of the time base.
    const int32_t elapsed =
        static_cast<int32_t>(static_cast<uint32_t>(m_Machine.GetTimeMs()) - static_cast<uint32_t>(start));
    if (elapsed >= ms) break;
    std::this_thread::yield();
  }
}
