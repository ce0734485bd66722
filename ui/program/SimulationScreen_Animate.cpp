// The simulation screen's animated replay on the "Simulation" thread: the tool marker moves along
// each drawn record at the record's feed times the operator's percent, while timer 21 shows the
// animated position, feed and tool data at the top left.
#include <algorithm>
#include <cstdio>
#include <thread>

#include "iso/PathRecordQueue.h"
#include "platform/gui/PegFont.h"
#include "platform/gui/PegScreen.h"
#include "platform/kernel/kernel.h"
#include "ui/program/ScreenThread.h"
#include "ui/program/SimulationScreen.h"
#include "ui/program/graphics/GraphicOptions.h"

namespace {
constexpr unsigned kStack = 0x8000;
constexpr uint8_t kWorked = 0x02;
constexpr uint8_t kToolDrawn = 0x08;
constexpr uint8_t kHole = 0x40;
constexpr UCHAR kGridColour = PegColorDarkGray;

HANDLE s_SimulationThread = 0;
}  // namespace

void SimulationScreen::StartSimulation() {
  StopDrawCycle();
  m_FeedPercent = 100;
  m_Simulating = 1;
  m_IdleCloseAllowed = 0;
  m_Viewport.SetAnimation(1);
  SetTimer(21, gui::TICKS_PER_SECOND / 20, gui::TICKS_PER_SECOND / 20);
  UpdateSoftKeys();
  m_Viewport.Clear();
  if (m_ViewMode != 0 && m_Grid) m_Viewport.DrawGridLabelled2(m_GridView, m_MainView, kGridColour);
  DrawOriginMarkers();
  DrawTriad();
  StartSimulationThread();
}

void SimulationScreen::WaitSimulationThread() { EndScreenThread(m_Machine, s_SimulationThread); }

void SimulationScreen::StartSimulationThread() {
  WaitSimulationThread();
  if (!StartScreenThread(m_Machine, s_SimulationThread, &SimulationScreen::SimulationEntry, this, kStack,
                         "Simulation")) {
    m_Simulating = 0;
    PostToSelf(kMsgSimulationEnded);
  }
}

unsigned SimulationScreen::SimulationEntry(void* screen) {
  static_cast<SimulationScreen*>(screen)->SimulationThread();
  return 0;
}

void SimulationScreen::ApplySimulationFeed() {
  const int32_t percent = m_FeedPercent;
  m_Viewport.SetAnimationFeed(m_SimulationFeed * percent / 100.0, percent);
}

void SimulationScreen::IncreaseFeedPercent() {
  int32_t p = m_FeedPercent;
  if (p < 100)
    p += 10;
  else if (p < 1000)
    p += 100;
  else
    p += 1000;
  m_FeedPercent = p;
  ApplySimulationFeed();
}

void SimulationScreen::ReduceFeedPercent() {
  int32_t p = m_FeedPercent;
  if (p > 1000)
    p -= 1000;
  else if (p > 100)
    p -= 100;
  else if (p > 10)
    p -= 10;
  m_FeedPercent = p;
  ApplySimulationFeed();
}

void SimulationScreen::MaxFeedPercent() {
  m_FeedPercent = 100000;
  ApplySimulationFeed();
}

int32_t SimulationScreen::PlaneCodeForAnimation(PathRecord& r) const {
  const int32_t p = r.planeAxis1, q = r.planeAxis2;
  const int32_t a1 = m_Axes[0], a2 = m_Axes[1], a3 = m_Axes[2];
  if (p == a1 && q == a2) return 0;
  if (p == a3 && q == a1 && !m_TwoAxis) return 1;
  if (p == a2 && q == a3) return 2;
  // Two axes shown: the plane's axes named the other way round from the view's, so the arcs turn
  // the other way on screen.
  if (p == a3 && q == a1 && m_TwoAxis) {
    SwapArcSense(r);
    return 3;
  }
  if (p == a1 && q == a3 && !m_TwoAxis) {
    SwapArcSense(r);
    return 1;
  }
  return m_PlaneCode;
}

// The marker steps aside (exclusive-or at P) while the outline is drawn, and comes back.
void SimulationScreen::DrawToolOutlineAnimated(const PathRecord& r, int32_t type, int32_t plane,
                                               const double p[3]) {
  const double pz = plane == 3 ? 0.0 : p[2];
  m_Viewport.DrawToolMarker(p[0], p[1], pz, m_MainView);
  DrawToolOutline(r, type, plane);
  m_Viewport.DrawToolMarker(p[0], p[1], pz, m_MainView);
}

void SimulationScreen::SimulationThread() {
  const int a1 = m_Axes[0], a2 = m_Axes[1];
  WalkState state;
  const double* p = state.p;
  auto animate = [&](PathStep& step) {
    PathRecord& r = step.r;
    const int32_t type = step.type;
    const double z = step.z;
    m_SimulationFeed = r.moveValue;
    m_Viewport.SetFeed(r.moveValue);
    m_Viewport.SetSpindleSpeed(r.S);
    m_Viewport.SetToolNumber(r.tool);
    m_Viewport.SetRadiusCorrector(r.D);
    m_Viewport.SetLengthCorrector(r.H);
    ApplySimulationFeed();
    m_Viewport.SetToolDimensions(r.toolDiameter / 2, r.toolLength, 0);
    const int32_t plane = PlaneCodeForAnimation(r);
    // The plane may have exchanged the record's arc senses.
    const int32_t sense = r.motionKind == 2 || r.motionKind == 3 ? r.motionKind : step.sense;
    m_PlaneCode = plane;
    m_Viewport.SetToolMarkerStyle(plane);
    const bool outline = (r.flags & kWorked) && (r.flags & kToolDrawn) && g_GraphicOptions.DrawTool;
    // The outline is drawn as a programmed profile, whatever the record's own mode.
    auto drawOutline = [&](int32_t outlineType) {
      const uint8_t mode = m_Viewport.GetProgrammedProfileMode();
      m_Viewport.SetProgrammedProfileMode(1);
      DrawToolOutlineAnimated(r, outlineType, plane, p);
      m_Viewport.SetProgrammedProfileMode(mode);
    };
    if (!(r.flags & kHole) && (r.motionKind == 0 || r.motionKind == 1)) {
      if (outline) drawOutline(3);
      m_Viewport.DrawLineAnimated(p[0], p[1], p[2], r.end[a1], r.end[a2], z, type, m_MainView);
    } else if (!(r.flags & kHole)) {
      if (outline) drawOutline(type);
      DrawArcStep(r, plane, p, z, sense, type);
    } else {
      DrawHole(r, plane, p, z);
    }
    std::this_thread::yield();
  };
  WalkPath(state, false, [this] { return m_Simulating != 0; }, animate);
  m_Viewport.SetAnimation(0);
  m_Simulating = 0;
  PostToSelf(kMsgSimulationEnded);
}

// Esc: the move under way finishes at once, and the thread is gone before the keys come back.
void SimulationScreen::EndSimulation() {
  m_Simulating = 0;
  m_Viewport.SetAnimation(0);
  WaitSimulationThread();
  KillTimer(21);
  ShowSimulationPanel();
}

void SimulationScreen::OnSimulationEnded() {
  WaitSimulationThread();
  KillTimer(21);
  m_Viewport.SetContinue(1);
  m_SimulationFeed = 100.0;
  ShowSimulationPanel();
  m_IdleCloseAllowed = 1;
  UpdateSoftKeys();
}

void SimulationScreen::ShowSimulationPanel() {
  GraphicViewport::Status s;
  m_Viewport.GetStatus(&s);
  std::vector<std::wstring> lines;
  wchar_t b[64];
  std::swprintf(b, 64, L"F: %8.0f%%", static_cast<double>(s.percent));
  lines.push_back(b);
  const double at[3] = {s.x, s.y, s.z};
  for (int i = 0; i < (m_TwoAxis ? 2 : 3); ++i) {
    // The program's coordinates: a reversed axis is drawn flipped.
    const double v = m_Directions[i] == -1 ? -at[i] : at[i];
    std::swprintf(b, 64, L"%lc: %9.3f", static_cast<wchar_t>(static_cast<unsigned char>(m_AxisLetters[i])), v);
    lines.push_back(b);
  }
  AddPanelLines(lines, {{L"F: %9.2f", s.f}, {L"S: %9.2f", s.s}, {L"T: %9.0f", s.t}, {L"D: %9.0f", s.d},
                        {L"H: %9.0f", s.h}});
  DrawPanelLines(lines);
}

void SimulationScreen::AddPanelLines(std::vector<std::wstring>& lines,
                                     std::initializer_list<std::pair<const wchar_t*, double>> rows) {
  wchar_t b[64];
  for (const auto& [format, value] : rows) {
    std::swprintf(b, 64, format, value);
    lines.push_back(b);
  }
}

// Each line clears its box first: a text shorter than the one before it, or than the summary
// texts drawn there before the panel, leaves none of their pixels behind.
void SimulationScreen::DrawPanelLines(const std::vector<std::wstring>& lines) {
  constexpr int kPanelWidth = 140, kLineHeight = 20;
  int x = m_MainView.GetScreenOriginX() - 390;
  int y = m_MainView.GetScreenOriginY() - 247;
  for (const std::wstring& line : lines) {
    const int width = std::max(kPanelWidth, gui::Screen()->TextWidth(line.c_str(), &Font16));
    m_Viewport.ClearRect(x, y, x + width, y + kLineHeight - 1);
    m_Viewport.DrawText(PegPoint{static_cast<int16_t>(x), static_cast<int16_t>(y)}, line.c_str(),
                        PegColor(PegColorWhite, PegColorBlack, CF_FILL), &Font16);
    y += 20;
  }
}
