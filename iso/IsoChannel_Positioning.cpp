// Straight-line positioning commands of a channel: programmed targets to machine moves, with
// block-search recording, feed rules, profile collection, the graphic channel's path records,
// mirror, rotation and scale, and the rapid modes.
#include <algorithm>
#include <cmath>

#include "core/CNC.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"

namespace {

AXES_Module& Axes() { return g_CNC.Axes(); }

// The largest step of a rotary axis under active kinematics.
constexpr double kKinematicsStep = 15.0;

// What this channel notes for its W035 on show when the refusal gives no reason: no limit text
// is ever the same.
constexpr const char* kPlainRefusal = "-";

}  // namespace

// ---- The commands ------------------------------------------------------------------------------

void IsoChannel::MoveAxis(int32_t axis, double feed, double ramp, double ramp2, double target) {
  const int32_t axes[1] = {axis};
  const double targets[1] = {target};
  MoveLine(1, axes, feed, ramp, ramp2, targets);
}

void IsoChannel::MoveAxes2(int32_t a1, int32_t a2, double feed, double ramp, double t1,
                           double t2) {
  const int32_t axes[2] = {a1, a2};
  const double targets[2] = {t1, t2};
  MoveLine(2, axes, feed, ramp, ramp, targets);
}

void IsoChannel::MoveAxes3(int32_t a1, int32_t a2, int32_t a3, double feed, double ramp,
                           double t1, double t2, double t3) {
  const int32_t axes[3] = {a1, a2, a3};
  const double targets[3] = {t1, t2, t3};
  MoveLine(3, axes, feed, ramp, ramp, targets);
}

void IsoChannel::MoveAxes4(int32_t a1, int32_t a2, int32_t a3, int32_t a4, double feed,
                           double ramp, double t1, double t2, double t3, double t4) {
  const int32_t axes[4] = {a1, a2, a3, a4};
  const double targets[4] = {t1, t2, t3, t4};
  MoveLine(4, axes, feed, ramp, ramp, targets);
}

void IsoChannel::MoveAxes5(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5,
                           double feed, double ramp, double t1, double t2, double t3, double t4,
                           double t5) {
  const int32_t axes[5] = {a1, a2, a3, a4, a5};
  const double targets[5] = {t1, t2, t3, t4, t5};
  MoveLine(5, axes, feed, ramp, ramp, targets);
}

// A mirror (else a rotation) acts on both of its axes: a move that names only one of them takes
// the other along. -1 when there is no partner.
int32_t IsoChannel::PartnerAxis(const int32_t* axes, int32_t n) const {
  const int32_t* state = m_MirrorState[0] ? m_MirrorState : (m_RotationState[0] ? m_RotationState
                                                                                 : nullptr);
  if (state == nullptr) return -1;
  bool hasA = false, hasB = false;
  for (int32_t i = 0; i < n; ++i) {
    hasA = hasA || axes[i] == state[1];
    hasB = hasB || axes[i] == state[2];
  }
  if (hasA == hasB) return -1;
  int32_t partner = hasA ? state[2] : state[1];
  return (partner >= 0 && partner < CHANNEL_AXES) ? partner : -1;
}

// The one body of MoveAxis and MoveAxes2..5. A bad axis index, feed or target never reaches the
// axes: such a move is dropped.
void IsoChannel::MoveLine(int32_t n, const int32_t* axes, double feed, double acc, double dec,
                          const double* targets) {
  if (n < 1 || n > 5) return;
  for (int32_t i = 0; i < n; ++i)
    if (axes[i] < 0 || axes[i] >= CHANNEL_AXES || !std::isfinite(targets[i])) return;

  // A block search only notes where the axes are to go.
  if (m_ExecutionActive == 0) {
    for (int32_t i = 0; i < n; ++i) {
      m_SearchPosition[axes[i]] = targets[i];
      m_SearchPending[axes[i]] = 1;
    }
    return;
  }
  if (!std::isfinite(feed)) {
    RefuseFeed(feed);
    return;
  }
  if (feed != m_RapidFeed && RefuseFeed(feed)) return;
  RecordCommandedFeed(feed);
  if (WaitSpindleAtSpeed(feed)) return;
  int32_t mode = m_RapidMode;

  if (n < 5) {
    int32_t partner = PartnerAxis(axes, n);
    if (partner >= 0) {
      if (n == 1) {
        // The pair in the mirror's (rotation's) own order.
        const int32_t* state = m_MirrorState[0] ? m_MirrorState : m_RotationState;
        int32_t a = state[1], b = state[2];
        double ta = axes[0] == a ? targets[0] : m_AxisRecords[a].end;
        double tb = axes[0] == b ? targets[0] : m_AxisRecords[b].end;
        MoveAxes2(a, b, feed, acc, ta, tb);
        return;
      }
      int32_t wider[5];
      double t[5];
      for (int32_t i = 0; i < n; ++i) {
        wider[i] = axes[i];
        t[i] = targets[i];
      }
      wider[n] = partner;
      t[n] = m_AxisRecords[partner].end;
      MoveLine(n + 1, wider, feed, acc, acc, t);
      return;
    }
  }

  feed = FeedPerRevolution(feed);
  m_DisplayedFeedPerMinute = feed;
  int32_t motionType = feed != m_RapidFeed ? 1 : 0;
  if (motionType != 0 && RefuseFeed(feed)) return;  // per revolution without a speed
  if (m_ProfileCollection) m_ContourElement.kind = motionType;
  m_CurrentPathRecord.motionKind = motionType;

  double send;
  if (motionType == 0) {
    send = feed;
    for (int32_t i = 0; i < n; ++i) {
      int32_t m = GetMachineAxis(axes[i]);
      if (m >= 0) send = std::min(send, MaxAxisSpeed(m));
    }
    m_DisplayedFeedPerMinute = send;
    // In channel mode the path record keeps the programmed rapid feed.
    if (!Axes().IsChannelMode()) feed = send;
  } else {
    send = feed = WorkFeed(n, axes, feed, targets);
  }

  for (int32_t i = 0; i < n; ++i) m_AxisRecords[axes[i]].end = targets[i];

  // A profile being collected gets the element; nothing moves.
  bool moves = true;
  if (m_ProfileCollection) {
    for (int32_t i = 0; i < n; ++i) m_ContourElement.end[axes[i]] = targets[i];
    m_Profile.Add(m_ContourElement);
    moves = false;
  }

  double t[5] = {};
  for (int32_t i = 0; i < n; ++i) t[i] = targets[i];
  if (n > 1) {
    int32_t a[5] = {-1, -1, -1, -1, -1};
    double* v[5] = {};
    for (int32_t i = 0; i < n; ++i) {
      a[i] = axes[i];
      v[i] = &t[i];
    }
    ApplyMirror(a[0], v[0], a[1], v[1], a[2], v[2], a[3], v[3], a[4], v[4], nullptr);
    ApplyRotation(a[0], v[0], a[1], v[1], a[2], v[2], a[3], v[3], a[4], v[4]);
  }
  for (int32_t i = 0; i < n; ++i) ApplyAxisScale(axes[i], &t[i]);

  bool oneByOne = n > 1 && (gen::Int(gen::AXIS_CLAMP_TYPE) & 16) != 0;
  m_LineCut = LimitCut{};
  if (m_Kind == CH_GRAPHIC && !m_ProfileCollection) {
    QueueLineRecords(n, axes, t, feed, oneByOne);
    return;
  }
  if (!moves) return;

  send = GetRapidModeFeed(motionType, mode, axes[0], send);
  for (int32_t i = 1; i < n; ++i) GetRapidModeFeed(motionType, mode, axes[i], send);
  int32_t result;
  if (oneByOne) {
    result = MoveAxisAfterAxis(n, axes, send, acc, t, motionType);
    for (int32_t i = 0; i < n; ++i) RestoreRapidMode(motionType, mode, axes[i]);
    if (result == 0) RefuseMove();
    return;
  }
  result = StartMoveN(n, axes, send, acc, dec, t);
  if (result == 0) RefuseMove();
  // A target cut at a software limit is told; the move runs to the limit. One inside the
  // travel takes the warning of an earlier cut away.
  if (result != 0 && m_LineCut.index >= 0) ShowLimitCut(m_LineCut, m_LineCutAxes);
  else if (result != 0) ClearLimitWarning();
  for (int32_t i = 0; i < n; ++i) RestoreRapidMode(motionType, mode, axes[i]);
}

// Under G95 a work feed is S x F, except for rapid moves and inside system programs.
double IsoChannel::FeedPerRevolution(double feed) {
  if (m_FeedPerRevMode != 1) return feed;
  if (feed == m_RapidFeed || m_ExecPos.inMacro) {
    SetFeedPerRevActive(0);
    return feed;
  }
  m_ProgrammedFeedPerRev = feed;
  SetFeedPerRevActive(1);
  return m_SpindleSpeed * feed;
}

double IsoChannel::WorkFeed(int32_t n, const int32_t* a, double feed, const double* t) {
  switch (n) {
    case 1: return ConvertWorkFeed1(a[0], feed, t[0]);
    case 2: return ConvertWorkFeed2(a[0], a[1], feed, t[0], t[1]);
    case 3: return ConvertWorkFeed3(a[0], a[1], a[2], feed, t[0], t[1], t[2]);
    case 4: return ConvertWorkFeed4(a[0], a[1], a[2], a[3], feed, t[0], t[1], t[2], t[3]);
    default:
      return ConvertWorkFeed5(a[0], a[1], a[2], a[3], a[4], feed, t[0], t[1], t[2], t[3], t[4]);
  }
}

// The graphic channel's record of a line: one for the move, or one per axis when they move one
// after the other, each holding the positions reached so far.
void IsoChannel::QueueLineRecords(int32_t n, const int32_t* axes, const double* t, double feed,
                                  bool oneByOne) {
  for (int32_t i = 0; i < n; ++i) {
    m_CurrentPathRecord.end[axes[i]] = t[i];
    if (!oneByOne && i < n - 1) continue;
    m_CurrentPathRecord.moveValue = feed;
    UpdateSimulation();
    QueueCurrentPathRecord();
  }
  m_CurrentPathRecord.flags2 &= static_cast<uint8_t>(~1);
}

// Each axis on its own, in argument order; the next one starts only when the previous one was
// accepted and has finished. 0 when one was refused or its wait was stopped.
int32_t IsoChannel::MoveAxisAfterAxis(int32_t n, const int32_t* axes, double feed, double acc,
                                      const double* targets, int32_t motionType) {
  for (int32_t i = 0; i < n; ++i) {
    int32_t m = GetMachineAxis(axes[i]);
    if (m < 0) return 0;
    m_LineCut = LimitCut{};
    for (int32_t j = 0; j < 5; ++j) m_LineCutAxes[j] = -1;
    m_LineCutAxes[0] = m;
    m_LineTargets[0] = ProgramToMachinePosition(axes[i], targets[i]);
    int32_t r = Axes().MoveAxis(m, feed, acc, acc, ProgramToMachinePosition(axes[i], targets[i]),
                                m_CurrentPathRecord.sourceLine, motionType != 0 ? 1 : 0,
                                &m_LineCut);
    if (r == 0) return 0;
    if (m_LineCut.index >= 0) ShowLimitCut(m_LineCut, m_LineCutAxes);
    else ClearLimitWarning();
    if (WaitAxisMotionEnd(axes[i], 1)) return 0;
  }
  return 1;
}

// Warning W035 "Axis Command Not Accepted" and the run is abandoned; a target past a software
// limit names the axis and the limit.
void IsoChannel::RefuseMove() {
  std::string text = LimitCutText(m_LineCut, m_LineCutAxes);
  m_LineCut = LimitCut{};
  if (text.empty() && !Axes().IsEmergency()) text = RefusalReason();
  if (text.empty()) {
    // The emergency (an alarm is on show then), or a refusal of the axes with no reason of ours.
    RefuseBlock(34, Axes().IsEmergency() ? "emergency" : nullptr);
    return;
  }
  if (m_ImmediateRunning) {
    std::lock_guard<std::mutex> lock(m_LimitWarningLock);
    m_ImmediateRefusal = text;
  }
  PostLimitWarning(text);
  m_RefusalWarning = 34;
  Abort();
}

void IsoChannel::ShowLimitCut(LimitCut& cut, const int32_t* machineAxes) {
  const std::string text = LimitCutText(cut, machineAxes);
  cut = LimitCut{};
  if (text.empty()) return;
  PostLimitWarning(text);
}

// Every cut is told: the same W035 still on show says it already (the line keeps one copy of a
// message, and a clear followed by the same message would leave the line empty).
void IsoChannel::PostLimitWarning(const std::string& text) {
  {
    std::lock_guard<std::mutex> lock(m_LimitWarningLock);
    if (m_LimitWarningShown == text) return;
  }
  g_CNC.ClearMessages();
  {
    // Noted before it is shown: a clear that comes between leaves it forgotten, never standing.
    std::lock_guard<std::mutex> lock(m_LimitWarningLock);
    m_LimitWarningShown = text;
  }
  g_CNC.ShowMessage(34, text.c_str());
}

void IsoChannel::ClearLimitWarning() {
  {
    std::lock_guard<std::mutex> lock(m_LimitWarningLock);
    if (m_LimitWarningShown.empty()) return;
  }
  g_CNC.ClearMessages();
}

// A limit as the operator typed the target: in the program's coordinates of the channel axis
// that drives the machine axis (origin, tool length), the machine's own value after it where
// they differ ("Z > -75.000 (machine 0.000)"). The tool axis may run the other way in the
// program: the side ('>' beyond a machine limit above) turns with it.
std::string IsoChannel::MachineValueText(int32_t machineAxis, double value, char* side) {
  int32_t axis = -1;
  for (int32_t a = 0; a < m_AxisCount && a < CHANNEL_AXES && axis < 0; ++a)
    if (GetMachineAxis(a) == machineAxis) axis = a;
  char text[64];
  const double program = axis >= 0 ? MachineToProgramPosition(axis, value) : value;
  if (side && axis >= 0 && MachineToProgramPosition(axis, value + 1.0) < program)
    *side = *side == '>' ? '<' : '>';
  if (std::fabs(program - value) < 0.0005)
    std::snprintf(text, sizeof text, "%.3f", value);
  else
    std::snprintf(text, sizeof text, "%.3f (machine %.3f)", program, value);
  return text;
}

std::string IsoChannel::LimitCutText(const LimitCut& cut, const int32_t* machineAxes) {
  if (cut.index < 0 || cut.index >= 5 || machineAxes[cut.index] < 0) return {};
  const int32_t m = machineAxes[cut.index];
  char side = cut.direction > 0 ? '>' : '<';
  const std::string value = MachineValueText(m, cut.limit, &side);
  char text[96];
  std::snprintf(text, sizeof text, "%c %c %s", g_CNC.GetAxisLetter(m), side, value.c_str());
  return text;
}

std::string IsoChannel::RefusalReason() {
  for (int32_t i = 0; i < 5; ++i) {
    const int32_t m = m_LineCutAxes[i];
    if (m < 0) continue;
    const double at = Axes().GetAxisCommandPosition(m), d = m_LineTargets[i] - at;
    if ((d > 0.0 && Axes().IsAxisAtPositiveLimit(m)) || (d < 0.0 && Axes().IsAxisAtNegativeLimit(m))) {
      char text[96];
      std::snprintf(text, sizeof text, "%c on limit %s", g_CNC.GetAxisLetter(m),
                    MachineValueText(m, at, nullptr).c_str());
      return text;
    }
  }
  return {};
}

// A work move at no feed would stand for ever: the block is refused and names the feed. The
// graphic channel only draws and times the path (a move at no feed takes no time there).
bool IsoChannel::RefuseFeed(double feed) {
  if (m_Kind == CH_GRAPHIC || (feed > 0.0 && std::isfinite(feed))) return false;
  char text[48];
  if (std::isfinite(feed)) std::snprintf(text, sizeof text, "F %.3f <= 0", feed);
  else if (std::isnan(feed)) std::snprintf(text, sizeof text, "F not a number");
  else std::snprintf(text, sizeof text, "F %sinfinite", feed < 0.0 ? "-" : "");
  RefuseBlock(34, text);
  return true;
}

// A refusal's W035 is this channel's like a cut's: the next move that runs takes it away.
void IsoChannel::RefuseBlock(int32_t warning, const char* text) {
  g_CNC.ClearMessages();
  {
    std::lock_guard<std::mutex> lock(m_LimitWarningLock);
    if (m_ImmediateRunning) m_ImmediateRefusal = text ? text : "";
    if (warning == 34) m_LimitWarningShown = text && *text ? text : kPlainRefusal;
  }
  g_CNC.ShowMessage(warning, text);
  m_RefusalWarning = warning;
  Abort();
}

// ---- Rapid modes ------------------------------------------------------------------------------

double IsoChannel::GetRapidModeFeed(int32_t motionType, int32_t mode, int32_t axis, double feed) {
  if (motionType != 0 || m_Kind == CH_GRAPHIC) return feed;
  switch (mode) {
    case 1: {
      // The override selector is switched off around the move, outside planner mode.
      int32_t m = GetMachineAxis(axis);
      if (m >= 0 && !Axes().IsProgramMode(m)) {
        WaitAxisMotionEnd(axis, 1);
        Axes().SetAxisParam(m, axs::OVERRIDE, 0.0);
      }
      return feed;
    }
    case 2: {
      double f = gen::Get(gen::RAPID_ISO_FEED);
      return f > 0.0 ? f : 2000.0;
    }
    case 3: return feed * 25.0 / 100.0;
    case 4: return feed * 50.0 / 100.0;
    case 5: return feed * 75.0 / 100.0;
    default: return feed;
  }
}

void IsoChannel::RestoreRapidMode(int32_t motionType, int32_t mode, int32_t axis) {
  if (motionType != 0 || mode != 1 || m_Kind == CH_GRAPHIC) return;
  int32_t m = GetMachineAxis(axis);
  if (m < 0 || Axes().IsProgramMode(m)) return;
  WaitAxisMotionEnd(axis, 1);
  Axes().SetAxisParam(m, axs::OVERRIDE, axp::Get(m, axp::POTENTIOMETER));
}

// ---- Move starts ------------------------------------------------------------------------------

int32_t IsoChannel::StartMove1(int32_t a1, double feed, double acc, double dec, double t1) {
  const int32_t axes[1] = {a1};
  const double t[1] = {t1};
  return StartMoveN(1, axes, feed, acc, dec, t);
}

int32_t IsoChannel::StartMove2(int32_t a1, int32_t a2, double feed, double acc, double t1,
                               double t2) {
  const int32_t axes[2] = {a1, a2};
  const double t[2] = {t1, t2};
  return StartMoveN(2, axes, feed, acc, acc, t);
}

int32_t IsoChannel::StartMove3(int32_t a1, int32_t a2, int32_t a3, double feed, double acc,
                               double t1, double t2, double t3) {
  const int32_t axes[3] = {a1, a2, a3};
  const double t[3] = {t1, t2, t3};
  return StartMoveN(3, axes, feed, acc, acc, t);
}

int32_t IsoChannel::StartMove4(int32_t a1, int32_t a2, int32_t a3, int32_t a4, double feed,
                               double acc, double t1, double t2, double t3, double t4) {
  const int32_t axes[4] = {a1, a2, a3, a4};
  const double t[4] = {t1, t2, t3, t4};
  return StartMoveN(4, axes, feed, acc, acc, t);
}

int32_t IsoChannel::StartMove5(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5,
                               double feed, double acc, double t1, double t2, double t3, double t4,
                               double t5) {
  const int32_t axes[5] = {a1, a2, a3, a4, a5};
  const double t[5] = {t1, t2, t3, t4, t5};
  return StartMoveN(5, axes, feed, acc, acc, t);
}

// Under active head/table kinematics (outside planner mode) a rotary axis moves at most 15 per
// step; every axis of the move takes the same number of steps, each queued as soon as the
// axis's queue has room.
int32_t IsoChannel::StartMoveN(int32_t n, const int32_t* axes, double feed, double acc,
                               double dec, const double* targets) {
  int32_t k[5];
  double target[5], start[5];
  for (int32_t i = 0; i < n; ++i) {
    k[i] = GetMachineAxis(axes[i]);
    if (k[i] < 0) return 0;
    target[i] = ProgramToMachinePosition(axes[i], targets[i]);
  }
  int32_t steps = 1;
  if (!Axes().IsProgramMode(k[0]) &&
      (Axes().GetKinematicsState(0, k[0]) == 2 || Axes().GetKinematicsState(1, k[0]) == 2)) {
    for (int32_t i = 0; i < n; ++i) {
      start[i] = Axes().GetAxisCommandPosition(k[i]);
      double d = axp::Get(k[i], axp::DEGREES_PER_REV) != 0.0 ? target[i] - start[i] : 0.0;
      double count = 1.0;
      if (std::fabs(d) > kKinematicsStep) count = std::floor(std::fabs(d) / kKinematicsStep) + 1.0;
      if (!(count <= 1e6)) count = 1e6;  // keeps a wild position from overflowing the count
      steps = std::max(steps, static_cast<int32_t>(count));
    }
  }
  if (steps > 1) {
    int32_t savedWaitMode = m_WaitMode;
    m_WaitMode = 3;
    for (int32_t j = 1; j < steps; ++j) {
      double mid[5];
      for (int32_t i = 0; i < n; ++i) mid[i] = start[i] + (target[i] - start[i]) * j / steps;
      int32_t r = SendMove(n, k, feed, acc, dec, mid);
      if (r == 0) return 0;
      if (WaitAxisMotionEnd(axes[0], 0)) {
        Abort();
        return r;
      }
    }
    m_WaitMode = savedWaitMode;
  }
  return SendMove(n, k, feed, acc, dec, target);
}

// One move of the axes object, tagged with the block's source line; feed moves are work moves.
// The ISO side's decisions (owner channel, guard feed, M16 macro) travel in the request.
int32_t IsoChannel::SendMove(int32_t n, const int32_t* k, double feed, double acc, double dec,
                             const double* t) {
  AxesMoveRequest r = AxesMoveRequest::Line(n, k, t, feed, acc, m_CurrentPathRecord.sourceLine,
                                             m_CurrentPathRecord.motionKind != 0 ? 1 : 0);
  r.decRamp = dec;
  m_LineCut = LimitCut{};
  for (int32_t i = 0; i < 5; ++i) {
    m_LineCutAxes[i] = i < n ? k[i] : -1;
    m_LineTargets[i] = i < n ? t[i] : 0.0;
  }
  r.cut = &m_LineCut;
  IsoModule::PrepareAxesMove(r);
  return Axes().Move(r);
}
