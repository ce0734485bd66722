// The simulation screen's path drawing on the "Draw Cycle" thread: which records are drawn and in
// which drawing type, the plane of their arcs, origins, the mirrored second pass of the two-axis
// view, hole cylinders and tool outlines, and the summary, markers and triad at the end.
#include <thread>

#include "core/params/ParamSource.h"
#include "core/params/GeneralParams.h"
#include "iso/PathRecordQueue.h"
#include "platform/kernel/kernel.h"
#include "ui/program/ScreenThread.h"
#include "ui/program/SimulationScreen.h"
#include "ui/program/graphics/GraphicOptions.h"
#include "iso/IsoModule.h"

namespace {
constexpr unsigned kStack = 0x8000;
constexpr int32_t kRecordsPerStopCheck = 32;
constexpr uint8_t kWorked = 0x02;
constexpr uint8_t kProgrammed = 0x04;
constexpr uint8_t kToolDrawn = 0x08;
constexpr uint8_t kMacroMove = 0x10;
constexpr uint8_t kMacroFinished = 0x20;
constexpr uint8_t kHole = 0x40;
constexpr uint8_t kHole2 = 0x80;
constexpr uint8_t kNotDrawn = 0x01;
// The view's plane codes' arc planes: 0 XY, 1 ZX, 2 YZ, 3 the two-axis view's XY.
constexpr GraphicViewport::ArcPlane kArcPlanes[4] = {GraphicViewport::ArcPlane::XY, GraphicViewport::ArcPlane::ZX,
                                                     GraphicViewport::ArcPlane::YZ, GraphicViewport::ArcPlane::XY};

HANDLE s_DrawThread = 0;
}  // namespace

void SimulationScreen::SwapArcSense(PathRecord& r) {
  if (r.motionKind == 2)
    r.motionKind = 3;
  else if (r.motionKind == 3)
    r.motionKind = 2;
}


void SimulationScreen::StartDrawCycle() {
  {
    std::lock_guard<std::mutex> lock(m_DrawLock);
    if (m_Drawing) return;
  }
  EndScreenThread(m_Machine, s_DrawThread);
  // The real simulation's steps wait while the path is drawn again.
  if (m_RealSimulation) KillTimer(22);
  {
    std::lock_guard<std::mutex> lock(m_DrawLock);
    m_Drawing = 1;
  }
  if (!StartScreenThread(m_Machine, s_DrawThread, &SimulationScreen::DrawCycleEntry, this, kStack, "Draw Cycle")) {
    std::lock_guard<std::mutex> lock(m_DrawLock);
    m_Drawing = 0;
  }
}

void SimulationScreen::StopDrawCycle() {
  {
    std::lock_guard<std::mutex> lock(m_DrawLock);
    if (!m_Drawing) {
      // A drawing that ended by itself is waited for all the same: its thread may still post.
      if (s_DrawThread == 0) return;
    }
    m_Drawing = 0;
  }
  EndScreenThread(m_Machine, s_DrawThread);
}

bool SimulationScreen::IsDrawing() {
  std::lock_guard<std::mutex> lock(m_DrawLock);
  return m_Drawing != 0;
}

unsigned SimulationScreen::DrawCycleEntry(void* screen) {
  static_cast<SimulationScreen*>(screen)->DrawCycleThread();
  return 0;
}

void SimulationScreen::DrawCycleThread() {
  if (m_PathList.empty()) {
    {
      std::lock_guard<std::mutex> lock(m_DrawLock);
      m_Drawing = 0;
    }
    PostToSelf(kMsgDrawEnded, 1);
    return;
  }
  if (!DrawPass()) return;
  DrawFinish();
}

void SimulationScreen::CopyRecord(const PathRecord& from, PathRecord& to) const {
  to = from;
  for (int i = 0; i < 3; ++i) {
    if (m_Directions[i] != -1) continue;
    const int a = m_Axes[i];
    to.end[a] = -to.end[a];
    to.centre[a] = -to.centre[a];
  }
  if (m_SwapArcs) SwapArcSense(to);
}

// The viewport's finished-drawing and programmed-profile modes are set from the record in one
// step, both cleared unless the record sets one.
bool SimulationScreen::ClassifyRecord(PathRecord& r, int32_t& type, int32_t& sense) {
  RecordModes modes;
  const bool drawn = ClassifyRecord(r, type, sense, modes);
  m_Viewport.SetRecordModes(modes.finished, modes.programmed);
  return drawn;
}

bool SimulationScreen::ClassifyRecord(const PathRecord& r, int32_t& type, int32_t& sense,
                                      RecordModes& modes) const {
  const GraphicOptions& o = g_GraphicOptions;
  const uint8_t f = r.flags;
  const bool macro = (f & kMacroMove) != 0;
  const bool finished = macro && (f & kMacroFinished) != 0;
  if (r.flags2 & kNotDrawn) return false;
  if (r.motionKind == 0 && o.DrawRapid) {
    type = 0;
    if (o.MacroAllMovements && finished) return false;
    if (o.MacroFinishedDrawing && finished) return true;
    if (!o.MacroFinishedDrawing && !o.MacroAllMovements && macro) return false;
    return true;
  }
  const bool arc = r.motionKind == 2 || r.motionKind == 3;
  if ((r.motionKind != 1 && !arc) || !o.DrawWork) return false;
  if (arc) sense = r.motionKind;
  if (o.ProgrammedProfile && (f & kProgrammed)) {
    type = 3;
    modes.programmed = 1;
    return true;
  }
  // A line of the worked profile; an arc is drawn worked further down, once it is no macro's.
  if (!arc && o.WorkedProfile && (f & kWorked)) {
    type = 2;
    return true;
  }
  if (o.MacroFinishedDrawing && finished) {
    type = 4;
    if (arc) modes.finished = 1;
    return true;
  }
  if (o.MacroAllMovements && macro) {
    if (f & kMacroFinished) {
      type = 4;
      modes.finished = 1;
    } else {
      type = 2;
    }
    return true;
  }
  if (!arc || (!o.MacroFinishedDrawing && !o.MacroAllMovements && macro)) return false;
  if (!macro && (f & kWorked)) {
    type = 2;
    return true;
  }
  return false;
}

int32_t SimulationScreen::PlaneCodeForDrawing(PathRecord& r) const {
  const int32_t p = r.planeAxis1, q = r.planeAxis2;
  const int32_t a1 = m_Axes[0], a2 = m_Axes[1], a3 = m_Axes[2];
  if (p == a1 && q == a2 && !m_TwoAxis) return 0;
  if (p == a3 && q == a1 && !m_TwoAxis) return 1;
  if (p == a2 && q == a3) return 2;
  if (p == a1 && q == a2 && m_TwoAxis) return 3;
  if (p == a1 && q == a3 && !m_TwoAxis) {
    SwapArcSense(r);
    return 1;
  }
  return m_PlaneCode;
}

void SimulationScreen::ApplyOrigin(PathRecord& r, double lastProgrammed[3]) const {
  for (int i = 0; i < (m_TwoAxis ? 2 : 3); ++i) {
    const int a = m_Axes[i];
    lastProgrammed[i] = r.end[a];
    const int32_t m = m_Channels.GetMachineAxis(kGraphic, a);
    if (m < 0) continue;
    const double v = m_Machine.GetParam(PAR_ORIGIN, r.origin - 1, m);
    r.end[a] += v;
    r.centre[a] += v;
  }
}

void SimulationScreen::ApplyOriginChange(PathRecord& r, int32_t previous, int32_t origin,
                                         const double lastProgrammed[3]) const {
  for (int i = 0; i < (m_TwoAxis ? 2 : 3); ++i) {
    const int a = m_Axes[i];
    if (r.end[a] != lastProgrammed[i]) continue;
    const int32_t m = m_Channels.GetMachineAxis(kGraphic, a);
    if (m < 0) continue;
    const double shift =
        m_Machine.GetParam(PAR_ORIGIN, origin - 1, m) - m_Machine.GetParam(PAR_ORIGIN, previous - 1, m);
    r.end[a] -= shift;
    r.centre[a] -= shift;
  }
}

void SimulationScreen::MirrorSecondPass(PathRecord& r) const {
  if (!m_SecondPass) return;
  const int a = m_Axes[1];
  r.end[a] = -r.end[a];
  r.centre[a] = -r.centre[a];
  SwapArcSense(r);
}

double SimulationScreen::ToolOutlineZ(const PathRecord& r) const {
  return m_TwoAxis ? 0.0 : r.end[m_Axes[2]];
}

void SimulationScreen::DrawToolOutline(const PathRecord& r, int32_t type, int32_t plane) {
  const double radius = r.toolDiameter / 2;
  const double x = r.end[m_Axes[0]], y = r.end[m_Axes[1]], z = ToolOutlineZ(r);
  const double sx = plane == 2 ? x : x + radius;
  const double sy = plane == 2 ? y + radius : y;
  if (plane < 0 || plane > 3) return;
  // A full circle; in the XY plane of the three-axis view always in the programmed profile's type.
  m_Viewport.DrawArcIn(kArcPlanes[plane], x, y, z, sx, sy, z, sx, sy, z, 3, plane == 0 ? 3 : type, m_MainView);
}

void SimulationScreen::DrawArcStep(const PathRecord& r, int32_t plane, const double p[3], double z,
                                   int32_t sense, int32_t type) {
  if (plane < 0 || plane > 3) return;
  const int a1 = m_Axes[0], a2 = m_Axes[1];
  // Two axes shown: the third view axis stands for the second, so the arc lies in the view's
  // plane (an arc of the depth plane would show as a line there).
  const double c3 = plane == 3 ? z : r.centre[m_Axes[2]];
  m_Viewport.DrawArcIn(kArcPlanes[plane], r.centre[a1], r.centre[a2], c3, p[0], p[1], p[2], r.end[a1],
                       r.end[a2], z, sense, type, m_MainView);
}

// A drilled hole: a cylinder of the tool's radius at the end point down to the previous depth.
void SimulationScreen::DrawHole(const PathRecord& r, int32_t plane, const double p[3], double z) {
  const int32_t type = (r.flags & kHole2) ? 21 : 7;
  const double radius = r.toolDiameter / 2;
  const double x = r.end[m_Axes[0]], y = r.end[m_Axes[1]];
  switch (plane) {
    case 0:
      m_Viewport.DrawCylinderZ(x, y, z, radius, p[2], m_MainView, type);
      break;
    case 1:
      m_Viewport.DrawCylinderY(x, y, z, radius, p[1], m_MainView, type);
      break;
    case 2:
      m_Viewport.DrawCylinderX(x, y, z, radius, p[0], m_MainView, type);
      break;
    default:
      break;
  }
}

SimulationScreen::WalkEnd SimulationScreen::WalkPath(WalkState& state, bool noteOrigins,
                                                     const std::function<bool()>& goOn,
                                                     const std::function<void(PathStep&)>& visit) {
  int32_t i = -1;
  for (const PathRecordQueue::View& view : m_PathList.views) {
    PathRecordQueue::Cursor cursor = view.Read();
    while (const PathRecord* shared = cursor.Next()) {
      const WalkEnd end = WalkRecord(*shared, ++i, state, noteOrigins, goOn, visit);
      if (end != WalkEnd::Whole) return end;
    }
  }
  return WalkEnd::Whole;
}

// One record of a walk; Whole goes on to the next.
SimulationScreen::WalkEnd SimulationScreen::WalkRecord(const PathRecord& shared, int32_t i,
                                                       WalkState& state, bool noteOrigins,
                                                       const std::function<bool()>& goOn,
                                                       const std::function<void(PathStep&)>& visit) {
  const int a1 = m_Axes[0], a2 = m_Axes[1], a3 = m_Axes[2];
  double* p = state.p;
  // The stop is looked at every few records: its lock would cost as much as a record's drawing.
  if (i % kRecordsPerStopCheck == 0 && !goOn()) return WalkEnd::Stopped;
  PathRecord r;
  CopyRecord(shared, r);
  // The record is at hand: its frame snapshot goes with the selector.
  m_MainView.SetFrameSelector(i, shared.frameStamp, m_Channels);
  if (g_GraphicOptions.OriginOffset) {
    // The first record's origin is no change.
    if (state.previousOrigin == -1) state.previousOrigin = r.origin;
    if (r.origin != state.previousOrigin && state.previousOrigin > 0)
      ApplyOriginChange(r, state.previousOrigin, r.origin, state.lastProgrammed);
    state.previousOrigin = r.origin;
    if (noteOrigins && r.origin >= 1 && r.origin <= 250) m_UsedOrigins[r.origin - 1] = r.origin;
    if (r.origin != 0) ApplyOrigin(r, state.lastProgrammed);
  }
  MirrorSecondPass(r);
  if (m_FirstLine != -1 && r.sourceLine < m_FirstLine) return WalkEnd::Whole;
  if (m_LastLine != -1 && r.sourceLine > m_LastLine) return WalkEnd::BeyondLast;
  PathStep step{r, 0, 0, 0.0};
  const bool drawn = ClassifyRecord(r, step.type, step.sense);
  if (!drawn || p[0] == kNoPoint) {
    p[0] = r.end[a1];
    p[1] = r.end[a2];
    p[2] = r.end[a3];
    return WalkEnd::Whole;
  }
  step.z = r.end[a3];
  if (m_TwoAxis) {
    step.z = 0;
    p[2] = 0;
  }
  if (r.motionKind == 2 || r.motionKind == 3) step.sense = r.motionKind;
  visit(step);
  p[0] = r.end[a1];
  p[1] = r.end[a2];
  p[2] = step.z;
  return WalkEnd::Whole;
}

bool SimulationScreen::DrawPass() {
  WalkState state;
  const double* p = state.p;
  const int a1 = m_Axes[0], a2 = m_Axes[1];
  auto goOn = [this] {
    std::lock_guard<std::mutex> lock(m_DrawLock);
    return m_Drawing != 0;
  };
  auto draw = [&](PathStep& step) {
    PathRecord& r = step.r;
    const double z = step.z;
    m_Viewport.SetToolNumber(r.tool);
    const int32_t plane = PlaneCodeForDrawing(r);
    m_PlaneCode = plane;
    m_Viewport.SetToolMarkerStyle(plane);
    const int32_t type = m_SecondPass ? 8 : step.type;
    // The plane may have exchanged the record's arc senses.
    const int32_t sense = r.motionKind == 2 || r.motionKind == 3 ? r.motionKind : step.sense;
    const bool outline = (r.flags & kWorked) && (r.flags & kToolDrawn) && g_GraphicOptions.DrawTool;
    if (!(r.flags & kHole) && (r.motionKind == 0 || r.motionKind == 1)) {
      m_Viewport.DrawSegment3D(p[0], p[1], p[2], r.end[a1], r.end[a2], z, type, m_MainView);
      if (outline) DrawToolOutline(r, type, plane);
    } else if (!(r.flags & kHole)) {
      if (outline) DrawToolOutline(r, type, plane);
      DrawArcStep(r, plane, p, z, sense, type);
    } else {
      DrawHole(r, plane, p, z);
    }
  };
  for (;;) {
    // The pass draws its lines in runs under one hold of the kit's drawing bracket.
    WalkEnd end;
    {
      GraphicViewport::Batch batch(m_Viewport);
      end = WalkPath(state, true, goOn, draw);
    }
    if (end == WalkEnd::Stopped) {
      m_SecondPass = 0;
      PostToSelf(kMsgDrawEnded, 0);
      return false;
    }
    if (end == WalkEnd::BeyondLast || m_SecondPass) break;
    if (!m_TwoAxis || gen::Bit(gen::ISO_OPTIONS, gen::kIsoNoMirroredPass)) break;
    // The two-axis view draws the path once more, mirrored about its first axis.
    m_SecondPass = 1;
    std::this_thread::yield();
  }
  m_SecondPass = 0;
  return true;
}

void SimulationScreen::DrawOriginMarkers() {
  if (g_GraphicOptions.OriginOffset) {
    for (int32_t n : m_UsedOrigins)
      if (n >= 1) m_Viewport.DrawOriginMarker(m_MainView, n, m_Axes[0], m_Axes[1], m_Axes[2], m_TwoAxis);
  } else {
    m_Viewport.DrawZeroMarker(m_MainView);
  }
}

void SimulationScreen::DrawTriad() {
  m_Viewport.DrawAxisTriad(m_TriadView);
  m_Viewport.DrawAxisLetters(m_TriadView, m_Directions[0], m_Directions[1], m_Directions[2],
                             m_Axes[0], m_Axes[1], m_Axes[2], m_TwoAxis, -1);
}

void SimulationScreen::DrawFinish() {
  const GraphicOptions& o = g_GraphicOptions;
  if (!o.ProgrammedProfile && o.MacroAllMovements)
    m_Viewport.DrawSimulationSummary(m_MainView, m_Extents.operations);
  DrawOriginMarkers();
  DrawTriad();
  if (m_ProfileRecorded) DrawRecordedProfile();
  {
    std::lock_guard<std::mutex> lock(m_DrawLock);
    m_Drawing = 0;
  }
  PostToSelf(kMsgDrawEnded, 1);
}
