// The simulation screen's real simulation: every 1/25 s (timer 22) the tool marker follows ISO
// channel 1 over the drawn path, with the travelled track and a panel of positions, feeds and
// tool data; the trace recorder can record the view axes' commanded and actual positions, drawn
// as two profiles at the end of every later path drawing. GUI thread, but DrawRecordedProfile
// (end of a "Draw Cycle").
#include <cmath>
#include <cstdio>

#include "core/CncTypes.h"
#include "core/params/ParamSource.h"
#include "core/params/AxisParams.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/program/SimulationScreen.h"
#include "ui/program/graphics/GraphicOptions.h"
#include "iso/IsoModule.h"

namespace {
constexpr int32_t kTraceSamples = 10000;
constexpr int32_t kKeyStartProfile = 3622;
constexpr int32_t kHighlight = 653;


// The last tracked point, kept between steps and between screens.
double s_Tracked[3] = {0, 0, 0};
}  // namespace

void SimulationScreen::StartRealSimulation() {
  m_AutoRealSimulation = 0;
  m_RealSimulation = 1;
  m_TrackRestart = 1;
  UpdateSoftKeys();
  SetTimer(22, gui::TICKS_PER_SECOND / 25, gui::TICKS_PER_SECOND / 25);
}

double SimulationScreen::GetAxisDisplayPosition(int32_t axis, int32_t machineAxis) const {
  const int32_t mode = static_cast<int32_t>(axp::Get(machineAxis, axp::DISPLAY_MODE));
  double position = g_GraphicOptions.OriginOffset ? m_Channels.GetTargetPositionForView(kIso1, axis)
                                                   : m_Channels.GetTargetPosition(kIso1, axis);
  double error = m_Machine.GetFollowingError(machineAxis);
  if (m_TwoAxis && axis == m_Channels.GetThirdAxis(kIso1)) error *= m_Channels.GetToolAxisDirection(kIso1);
  if (axp::Get(machineAxis, axp::DIAMETER) != 0) {
    position *= 2;
    error *= 2;
  }
  return mode == 1 || mode == 3 ? position : position - error;
}

void SimulationScreen::TrackMachinePosition(double p1, double p2, double p3) {
  double p[3] = {p1, p2, p3};
  for (int i = 0; i < 3; ++i) {
    const int32_t m = m_Channels.GetMachineAxis(kGraphic, m_Axes[i]);
    if (m < 0) continue;
    if (axp::Get(m, axp::DIRECTION) != 1) p[i] = -p[i];
    // A diameter shown doubled on the panel is drawn at the radius.
    if (axp::Get(m, axp::DIAMETER) != 0) p[i] /= 2;
  }
  const double radius = m_Channels.GetRadiusCompensation(kIso1, m_Axes[0]);
  const double length = std::trunc(m_Channels.GetCorrectorLength1(kIso1, m_Channels.GetCorrector(kIso1)));
  if (!m_TrackRestart) {
    m_Viewport.DrawToolMarkerAt(s_Tracked[0], s_Tracked[1], s_Tracked[2], m_MainView, m_PlaneCode,
                                radius, length, 0);
    if (m_TrackShown)
      m_Viewport.DrawSegment3D(s_Tracked[0], s_Tracked[1], s_Tracked[2], p[0], p[1], p[2], 13,
                               m_MainView);
  }
  m_Viewport.DrawToolMarkerAt(p[0], p[1], p[2], m_MainView, m_PlaneCode, radius, length, 0);
  m_TrackRestart = 0;
  for (int i = 0; i < 3; ++i) s_Tracked[i] = p[i];
}

void SimulationScreen::RealSimulationStep() {
  // A step queued before the drawing started waits for its end.
  if (!m_RealSimulation || IsDrawing()) return;
  m_MainView.SetFrameSelector(-1, m_Channels);
  if (m_RedrawRequest) {
    m_RedrawRequest = 0;
    Redraw();
    if (IsDrawing()) return;
  }
  double p[3] = {0, 0, 0};
  for (int i = 0; i < (m_TwoAxis ? 2 : 3); ++i) {
    const int32_t m = m_Channels.GetMachineAxis(kIso1, m_Axes[i]);
    if (m >= 0) p[i] = GetAxisDisplayPosition(m_Axes[i], m);
  }
  TrackMachinePosition(p[0], p[1], p[2]);
  DrawPanelLines(RealSimulationPanel());
}

std::vector<std::wstring> SimulationScreen::RealSimulationPanel() const {
  const double t = m_Machine.GetActiveTool(kIso1);
  const double d = m_Channels.GetCorrector(kIso1);
  const double h = m_Channels.GetLengthCorrector(kIso1);
  const double feed = m_Channels.GetDisplayFeed(kIso1) * m_Machine.GetAxisOverride(m_Channels.GetMachineAxis(kIso1, 0)) / 100.0;
  const double pathFeed = m_Channels.GetPathFeedPerMinute(kIso1);
  const double spindle = m_Channels.GetSpindleSpeedWord(kIso1);
  const int32_t queued = m_Machine.GetQueuedSegmentCount(m_Channels.GetMachineAxis(kIso1, m_Axes[0]));
  std::vector<std::wstring> lines;
  wchar_t b[64];
  std::swprintf(b, 64, L"N: %9.0f", static_cast<double>(queued));
  lines.push_back(b);
  for (int32_t a = 0; a < m_Channels.GetAxisCount(kIso1); ++a) {
    const int32_t m = m_Channels.GetMachineAxis(kIso1, a);
    if (m < 0 || axp::Get(m, axp::DISPLAY_ENABLE) == 0) continue;
    std::swprintf(b, 64, L"%lc: %9.3f", static_cast<wchar_t>(m_Channels.GetAxisLetter(kIso1, a)),
                  GetAxisDisplayPosition(a, m));
    lines.push_back(b);
  }
  AddPanelLines(lines, {{L"F: %9.2f", feed}, {L"   %9.2f", pathFeed}, {L"S: %9.2f", spindle},
                        {L"T: %9.0f", t}, {L"D: %9.0f", d}, {L"H: %9.0f", h}});
  return lines;
}

void SimulationScreen::StartProfileRecording() {
  m_ProfileRecording = 1;
  if (MainWindow* w = g_MainFrame.GetMainWindow()) {
    w->SetSoftKeyText(kHighlight, 2);
    w->SetSoftKeyString(PegTextThing::LookupString(kKeyStartProfile), 2);
  }
  m_Machine.StartTrace3(m_Channels.GetMachineAxis(kGraphic, m_Axes[0]), m_Channels.GetMachineAxis(kGraphic, m_Axes[1]),
                    m_Channels.GetMachineAxis(kGraphic, m_Axes[2]));
}

// Without a recording under way there is nothing to stop: the ring holds no profile of this
// screen's, and marking it as recorded would draw whatever it holds.
void SimulationScreen::StopProfileRecording() {
  if (!m_ProfileRecording) return;
  m_Machine.StopTrace();
  m_Machine.WaitMs(100);
  m_TraceStopIndex = m_Machine.GetTraceWriteIndex();
  if (MainWindow* w = g_MainFrame.GetMainWindow()) w->SetSoftKeyText(kKeyStartProfile, 2);
  m_ProfileRecording = 0;
  m_ProfileRecorded = 1;
}

void SimulationScreen::EndRealSimulation() {
  KillTimer(22);
  m_RealSimulation = 0;
  m_TrackRestart = 1;
  if (m_ProfileRecording || m_ProfileRecorded) {
    if (m_ProfileRecording) StopProfileRecording();
    CopyRecordedProfile();
  }
}

void SimulationScreen::CopyRecordedProfile() {
  // The lists are the drawing thread's too: none runs while they change.
  StopDrawCycle();
  for (auto& list : m_Profile) list.clear();
  const int32_t k0 = m_TraceStopIndex >= kTraceSamples ? kTraceSamples - 1 : m_TraceStopIndex;
  auto take = [&](int32_t k) {
    const TraceSample* s1 = m_Machine.GetTraceSample(k);
    const TraceSample* s2 = m_Machine.GetTraceSample2(k);
    const TraceSample* s3 = m_Machine.GetTraceSample3(k);
    if (!s1 || !s2 || !s3) return;
    m_Profile[0].push_back(s1->idealPos);
    m_Profile[1].push_back(s2->idealPos);
    m_Profile[2].push_back(s3->idealPos);
    m_Profile[3].push_back(s1->realPos);
    m_Profile[4].push_back(s2->realPos);
    m_Profile[5].push_back(s3->realPos);
  };
  for (int32_t k = k0; k >= 0; --k) take(k);
  if (k0 != kTraceSamples - 1)
    for (int32_t k = kTraceSamples - 1; k > k0; --k) take(k);
}

void SimulationScreen::DrawRecordedProfile() {
  double offset[3] = {0, 0, 0};
  const int32_t n = m_Channels.GetActiveOrigin(kGraphic);
  for (int i = 0; i < 3; ++i) {
    const int32_t m = m_Channels.GetMachineAxis(kGraphic, m_Axes[i]);
    if (n > 0 && m >= 0) offset[i] -= m_Machine.GetParam(PAR_ORIGIN, n - 1, m);
    offset[i] -= m_Channels.GetToolLengthOffset(kGraphic, m_Axes[i]);
  }
  if (m_Profile[0].empty()) return;
  for (int set = 0; set < 2; ++set) {
    const std::vector<double>* l = &m_Profile[set * 3];
    const int32_t type = set == 0 ? 13 : 4;
    for (size_t k = 1; k < l[0].size(); ++k)
      m_Viewport.DrawSegment3D(l[0][k - 1] + offset[0], l[1][k - 1] + offset[1],
                               l[2][k - 1] + offset[2], l[0][k] + offset[0], l[1][k] + offset[1],
                               l[2][k] + offset[2], type, m_MainView);
  }
}
