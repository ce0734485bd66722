// Tool, corrector and spindle-speed operations of a channel used by the block executor.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/CNC.h"
#include "core/GENM_Module.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PLC_Module.h"
#include "iso/IsoChannel.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"

namespace {


}  // namespace

void IsoChannel::SelectTool(int32_t tool, int32_t flag) {
  int32_t type = gen::Int(gen::CNC_KEYBOARD);
  if (type == 0 || type == 5 || type == 7 || type == 9) m_SpindleRecord = m_CoolantRecord = 0;
  ToolChange(tool, flag);
}

namespace {

// The approach to the tool-change position comes with the reference-point moves.
template <typename Channel>
int32_t ApproachToolChange(Channel& ch) {
  if constexpr (requires { ch.MoveToToolChangePosition(); })
    return ch.MoveToToolChangePosition();
  else
    return 0;
}

// The number after the first T of a line, when that T stands before any "(": 0 when none.
int32_t ToolOfLine(const char* line) {
  const char* t = std::strchr(line, 'T');
  const char* comment = std::strchr(line, '(');
  if (t == nullptr || (comment != nullptr && comment < t)) return 0;
  return static_cast<int32_t>(std::strtol(t + 1, nullptr, 10));
}

// M6 or M06 as a whole word: M60..M69 and M600 are other functions.
bool HasToolChangeWord(const char* line) {
  for (const char* p = std::strchr(line, 'M'); p != nullptr; p = std::strchr(p + 1, 'M')) {
    const char* d = p + 1;
    if (d[0] == '0' && d[1] == '6') d += 2;
    else if (d[0] == '6') d += 1;
    else continue;
    if (!std::isdigit(static_cast<unsigned char>(*d))) return true;
  }
  return false;
}

}  // namespace

// The tool of the next tool-change line after the current block, wrapping once to the start.
int32_t IsoChannel::FindNextTool() {
  if (IsLineByLineRun()) return 0;
  int32_t slot = m_ExecPos.slot;
  if (slot < 0 || slot >= PROGRAM_SLOTS) return 0;
  const CompiledProgram& p = m_Programs[slot];
  int32_t block = m_ExecPos.block;
  if (block < 0 || block >= p.GetBlockCount()) return 0;
  int32_t line = p.GetBlock(block).sourceLine;
  if (line < 0) return 0;
  const ProgramSource& src = m_Sources[slot];
  for (int32_t pass = 0, i = line + 1; pass < 2; ++pass, i = 0) {
    for (; i < src.GetLineCount(); ++i) {
      const char* text = src.GetLine(i);
      if (text == nullptr || text[0] == '(' || !HasToolChangeWord(text)) continue;
      return ToolOfLine(text);
    }
  }
  return 0;
}

// 1 from the sequence stops the cycle, 2 aborts the program.
int32_t IsoChannel::ToolChange(int32_t tool, int32_t next) {
  if (tool < 0 || tool > CORRECTORS) return 0;
  m_RequestedTool = tool;
  // A block search only notes the tool; it is changed when the search line is reached.
  if (m_ExecutionActive == 0) {
    m_SearchTool = tool;
    SetCorrector(tool);
    return 0;
  }
  if (m_Kind == CH_GRAPHIC) {
    if (tool != m_ToolNumber) ApproachToolChange(*this);
    SetToolNumber(tool);
    SetCorrector(tool);
    SetLengthCorrector(tool);
    ApplyToolCuttingData(tool);
    return 0;
  }
  if (WaitChannelMotionEnd()) return 0;
  if (next == 0) next = FindNextTool();
  if (next == tool) next = 0;
  if (!CheckToolUsable(&tool)) {
    RefuseBlock(35);  // W036 "Tool not available !"
    return 0;
  }
  CheckToolUsable(&next);
  if (next == tool) next = 0;
  GENM_Module& genm = g_CNC.Genm();
  if (tool != genm.GetChannelToolNumber(m_Kind) && ApproachToolChange(*this) != 0) return 0;
  const uint32_t shown = g_CNC.GetPendingMessageSerial();
  int32_t r = genm.ToolChange(m_Kind, tool, next);
  const bool told = g_CNC.GetPendingMessageSerial() != shown;  // the change showed a message
  if (r == 0 && told) EndToolChangeMessage();
  if (r == 1) {
    CycleStop();
    m_ToolChangeWaiting = told;
  }
  if (r == 2) Abort();
  TakeChangedTool(r);
  return r;
}

// The channel takes the tool the change left in the spindle, with its correctors, and its
// cutting data unless the change was refused (result 2).
void IsoChannel::TakeChangedTool(int32_t result) {
  int32_t t = g_CNC.Genm().GetChannelToolNumber(m_Kind);
  m_RequestedTool = t;
  SetToolNumber(t);
  SetCorrector(t);
  SetLengthCorrector(t);
  if (result != 2) ApplyToolCuttingData(t);
}

// What the tool change showed (SYS-M06's "CHANGE TO TOOL") goes once the change is done: as an
// empty DSP text clears it. It stayed on the band, under the next change's message. A change
// that showed nothing clears nothing.
void IsoChannel::EndToolChangeMessage() {
  m_ToolChangeWaiting = false;
  g_CNC.SetPendingMessage("");
  g_CNC.ClearMessages();
}

// Tools under life management that are worn out or disabled give way to a twin of their family.
int32_t IsoChannel::CheckToolUsable(int32_t* tool) {
  int32_t t = *tool;
  if (t == 0) return 1;
  if (t < 0 || t > CORRECTORS) return 0;
  ToolRecord& rec = *g_CNC.GetToolRecord(t - 1);
  if (!(rec.STATUS & 0x20)) return 1;
  if (rec.STATUS & 0x18) {
    t = FindTwinTool(t);
    if (t == 0) return 0;
  } else if (rec.TLIFE > 0 && rec.TWORK > rec.TLIFE) {
    rec.STATUS |= 0x10;
    g_CNC.SaveToolFile(t - 1);
    t = FindTwinTool(t);
    if (t == 0) return 0;
  }
  *tool = t;
  return 1;
}

int32_t IsoChannel::FindTwinTool(int32_t tool) {
  if (tool < 1 || tool > CORRECTORS) return 0;
  int32_t family = g_CNC.GetToolRecord(tool - 1)->TWINFAM;
  if (family == 0) return 0;
  for (int32_t n = 1; n <= CORRECTORS; ++n) {
    ToolRecord& rec = *g_CNC.GetToolRecord(n - 1);
    if (n == tool || (rec.STATUS & 0x18) || rec.TWINFAM != family) continue;
    if (rec.TLIFE < 1 || rec.TLIFE >= rec.TWORK) {
      g_CNC.Plc().SetFlagBit(24, 5, 1);
      return n;
    }
    rec.STATUS |= 0x10;
    g_CNC.SaveToolFile(n - 1);
  }
  return 0;
}

void IsoChannel::SetToolNumber(int32_t tool) {
  if (tool >= 0 && tool <= CORRECTORS) {
    m_ToolNumber = tool;
    m_CurrentPathRecord.tool = tool;
  }
}

void IsoChannel::SelectCorrector(int32_t d) { SetCorrector(d); }

void IsoChannel::SetCorrector(int32_t d) {
  if (d < 0 || d > CORRECTORS) return;
  m_Corrector = d;
  m_CurrentPathRecord.D = d;
  m_CurrentPathRecord.toolDiameter = 2.0 * GetCorrectorRadius(d + m_CorrectorBase - 1);
  if (!gen::Bit(gen::ISO_OPTIONS, gen::kIsoRadiusOnlyD)) SetLengthCorrector(d);
}

// The tool length goes to both head/table kinematics of the channel, with the frame and the
// kinematics switched off meanwhile and restored after.
void IsoChannel::SetLengthCorrector(int32_t h) {
  if (h < 0 || h > CORRECTORS) return;
  m_LengthCorrector = h;
  m_CurrentPathRecord.H = h;
  int32_t i = h + m_CorrectorBase - 1;
  m_CurrentPathRecord.toolLength = GetCorrectorLength1(i);
  if (m_Kind == CH_GRAPHIC) return;
  double length = m_LengthCompOn == 1
                      ? (GetCorrectorLength1(i) + GetTurningOffsetX(i)) * m_ToolAxisSign
                      : 0.0;
  int32_t toolAxis;
  if (m_Kind == CH_ISO1)
    toolAxis = gen::Int(gen::TOOL_AXIS_ISO1);
  else if (m_Kind == CH_ISO2)
    toolAxis = gen::Int(gen::TOOL_AXIS_ISO2);
  else return;
  int32_t m = GetMachineAxis(0);
  int32_t toolMachineAxis = GetMachineAxis(toolAxis);
  if (m < 0) return;
  AXES_Module& axes = g_CNC.Axes();
  // Only what is active is switched off and back on: each switch waits for the real-time cycle.
  int32_t frame = axes.IsFrameActive(m);
  if (frame) DisableFrame();
  const int32_t state[2] = {axes.GetKinematicsState(0, m), axes.GetKinematicsState(1, m)};
  bool kinematics = state[0] != 0 || state[1] != 0;
  if (kinematics) axes.DeactivateChannelKinematics(m);
  char letter = static_cast<char>(GetAxisLetter(toolAxis));
  for (int32_t table = 0; table < 2; ++table)
    axes.SetKinematicsTool(table, m, toolMachineAxis, length, letter);
  for (int32_t table = 0; kinematics && table < 2; ++table) {
    if (state[table] == 1) axes.PrepareKinematics(table, m);
    if (state[table] == 2) axes.ActivateKinematics(table, m);
  }
  axes.UpdateKinematics(0, m);
  if (frame) EnableFrame();
}

void IsoChannel::SetSpindleSpeed(int32_t s) {
  m_SpindleSpeed = s;
  m_CurrentPathRecord.S = s;
  if (m_ExecutionActive == 1) ApplySpindleSpeed(s);
}

// The speed goes out through the M11 sequence; under G95 the spindle data for the feed per
// revolution (#5, #6) follow it.
void IsoChannel::ApplySpindleSpeed(int32_t s) {
  m_SpindleSpeed = s;
  m_CurrentPathRecord.S = s;
  if (m_Kind == CH_GRAPHIC) return;
  g_CNC.Genm().ExecM11(m_Kind, s);
  if (m_FeedPerRevMode != 1) return;
  int32_t spindle = m_SpindleSelect >= 0 ? m_SpindleSelect : m_SpindleAxis;
  int32_t sm = GetMachineAxis(spindle);
  SetFeedPerRevolution(0);
  if (sm >= 0) {
    double degreesPerRev = axp::Get(sm, axp::DEGREES_PER_REV);
    SetVariable(5, std::fabs(s * degreesPerRev * g_CNC.Plc().GetCycleTime() / 60000.0));
    SetVariable(6, g_CNC.Axes().GetFollowingError(sm));
  }
  SetFeedPerRevolution(1);
}

// Cutting data of the tool table, when general parameter 88 bit 0 asks for them.
void IsoChannel::ApplyToolCuttingData(int32_t tool) {
  if (!gen::Bit(gen::ISO_OPTIONS, gen::kIsoToolCuttingData) || tool < 1 || tool > CORRECTORS)
    return;
  const ToolRecord& rec = *g_CNC.GetToolRecord(tool - 1);
  if (rec.S > 0.0) {
    int32_t spindle = m_SpindleSelect >= 0 ? m_SpindleSelect : m_SpindleAxis;
    int32_t sm = GetMachineAxis(spindle);
    double limit = sm < 0 ? rec.S : std::trunc(axp::Get(sm, axp::SPINDLE_RPM_HIGH));
    ApplySpindleSpeed(TruncInt(limit < rec.S ? limit : rec.S));
  }
  double feed = m_FeedPerRevMode == 1 ? rec.F_G95 : rec.F_G94;
  if (feed > 0.0) m_ProgrammedFeed = feed < m_RapidFeed ? feed : m_RapidFeed;
}

void IsoChannel::SetConstantSurfaceSpeed(double value, int32_t axis, double position,
                                         double centre, int32_t limit) {
  ConstantSurfaceSpeed(TruncInt(value), axis, position, centre, limit, false);
}

void IsoChannel::ApplyConstantSurfaceSpeed(int32_t value, int32_t axis, double position,
                                           double centre, int32_t limit) {
  ConstantSurfaceSpeed(value, axis, position, centre, limit, true);
}

// A value of a cutting speed (general parameter 88 bit 1) becomes the speed at the radius where
// the limit is reached, or at the axis's target when that lies further out.
void IsoChannel::ConstantSurfaceSpeed(int32_t value, int32_t axis, double position,
                                      double centre, int32_t limit, bool apply) {
  constexpr double kTwoPi = 6.2831854820251465;
  if (m_SpindleSelect >= 0) value = 0;
  if (value != 0 && limit != 0 && gen::Bit(gen::ISO_OPTIONS, gen::kIsoFromTarget)) {
    double r = value * 1000.0 / (limit * kTwoPi);
    double target = GetTargetPosition(axis);
    if (target > r) r = target;
    centre = 0.0;
    value = TruncInt(value * 1000.0 / (std::fabs(r - centre) * kTwoPi));
    position = r;
  }
  if (position - centre == 0.0) value = 0;
  PLC_Module& plc = g_CNC.Plc();
  if (value == 0 || limit == 0) {
    if (m_Kind != CH_GRAPHIC) plc.SetFlagBit(2, 2, 0);
    m_CssActive = 0;
    return;
  }
  if (m_Kind != CH_GRAPHIC) {
    int32_t spindle = m_SpindleSelect >= 0 ? m_SpindleSelect : m_SpindleAxis;
    int32_t sm = GetMachineAxis(spindle);
    if (sm >= 0) {
      int32_t most = axp::Int(sm, axp::SPINDLE_RPM_HIGH);
      if (value > most) value = most;
    }
    if (apply) ApplySpindleSpeed(value);
    else SetSpindleSpeed(value);
    SetVariable(7, std::fabs(position - centre) * m_SpindleSpeed);
    SetVariable(8, ProgramToMachinePosition(axis, centre));
    plc.SetConstantSurfaceSpeed(GetMachineAxis(axis), std::abs(limit));
    plc.SetFlagBit(2, 2, 1);
  }
  m_CssActive = 1;
}

int32_t IsoChannel::SpindleStart(int32_t direction) {
  if (m_Kind == CH_GRAPHIC) return 0;
  if (!m_ExecPos.inMacro) m_SpindleRecord = direction;
  return g_CNC.Genm().SpindleStart(m_Kind, direction);
}

int32_t IsoChannel::CoolantOn(int32_t code) {
  if (m_Kind == CH_GRAPHIC) return 0;
  if (!m_ExecPos.inMacro) m_CoolantRecord = code;
  return g_CNC.Genm().CoolantOn(m_Kind, code);
}

int32_t IsoChannel::SpindleStop() {
  if (m_Kind == CH_GRAPHIC) return 0;
  if (WaitChannelMotionEnd()) return 1;
  if (!m_ExecPos.inMacro) m_SpindleRecord = 0;
  return g_CNC.Genm().SpindleStop(m_Kind);
}

int32_t IsoChannel::CoolantOff() {
  if (m_Kind == CH_GRAPHIC) return 0;
  if (WaitChannelMotionEnd()) return 1;
  if (!m_ExecPos.inMacro) m_CoolantRecord = 0;
  return g_CNC.Genm().CoolantOff(m_Kind);
}

int32_t IsoChannel::StopAuxAxis(int32_t mode) {
  if (m_Kind == CH_GRAPHIC) return 0;
  if (WaitChannelMotionEnd()) return 1;
  return g_CNC.Genm().StopAuxAxis(m_Kind, mode);
}

int32_t IsoChannel::IsNearlyEqual(double a, double b) { return std::fabs(a - b) < 0.009 ? 1 : 0; }

// The modal state that a program end resets.
void IsoChannel::ResetModalStateAtEnd() { ResetModalState(); }

// ---- Feeds and axes with a reference diameter -----------------------------------------------------

namespace {

constexpr double kPi = 3.1415927410125732;

}  // namespace

void IsoChannel::RecordCommandedFeed(double feed) {
  if (m_Kind != CH_GRAPHIC && feed != m_LastMoveFeed) m_LastMoveFeed = feed;
}

void IsoChannel::SetFeedPerRevolution(int32_t on) {
  m_FeedPerRevMode = on;
  if (m_Kind != CH_GRAPHIC) g_CNC.Plc().SetFlagBit(6, 2, on == 1 ? 1 : 0);
}

void IsoChannel::SetFeedPerRevActive(int32_t on) {
  m_FeedPerRevActive = on;
  if (m_Kind != CH_GRAPHIC) g_CNC.Plc().SetFlagBit(6, 3, on == 1 ? 1 : 0);
}

void IsoChannel::SetRotaryAxisDiameter(int32_t axis, double d) {
  if (axis < 0 || axis >= CHANNEL_AXES) return;
  {
    ConversionChange change(*this);
    m_RotaryDiameter[axis] = d;
  }
  int32_t m = GetMachineAxis(axis);
  if (m_Kind != CH_GRAPHIC && m >= 0) g_CNC.Axes().SetAxisParam(m, axs::REFERENCE_DIAMETER, d);
}

double IsoChannel::RotaryToLinear(int32_t axis, double v) {
  if (axis < 0 || axis >= CHANNEL_AXES) return v;
  return RotaryToLinear(m_RotaryDiameter[axis], v);
}

double IsoChannel::RotaryToLinear(double d, double v) {
  if (!g_CNC.Axes().IsChannelMode() || d == 0.0) return v;
  return v * kPi * std::fabs(d) / 360.0;
}

double IsoChannel::LinearToRotary(int32_t axis, double v) {
  if (axis < 0 || axis >= CHANNEL_AXES) return v;
  double d = m_RotaryDiameter[axis];
  if (!g_CNC.Axes().IsChannelMode() || d == 0.0) return v;
  return v * 360.0 / (std::fabs(d) * kPi);
}

double IsoChannel::GetProgrammedAxisValue(int32_t axis) {
  if (axis < 0 || axis >= CHANNEL_AXES) return 0.0;
  double v = m_AxisRecords[axis].end;
  return m_RotaryDiameter[axis] < 0.0 ? LinearToRotary(axis, v) : v;
}

namespace {

// The feed of a move whose axes are given with their targets; rotary axes on a reference
// diameter count with the length they travel on it.
double ConvertWorkFeed(IsoChannel& ch, const double* diameters, const int32_t* axes,
                       const double* targets, int32_t n, double feed) {
  if (ch.GetKind() == CH_GRAPHIC || !g_CNC.Axes().IsChannelMode()) return feed;
  bool any = false;
  for (int32_t i = 0; i < n; ++i)
    if (axes[i] >= 0 && axes[i] < CHANNEL_AXES && diameters[axes[i]] != 0.0) any = true;
  if (!any) return feed;
  double sum = 0.0, angle = 0.0, length = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    int32_t a = axes[i];
    if (a < 0 || a >= CHANNEL_AXES) continue;
    double d = diameters[a];
    double delta = targets[i] - ch.GetAxisPosition(a);
    if (d == 0.0) {
      sum += delta * delta;
    } else if (d > 0.0) {
      angle = std::fabs(delta);
      length = std::fabs(ch.RotaryToLinear(a, angle));
    } else {
      length = std::fabs(delta);
      angle = std::fabs(ch.LinearToRotary(a, length));
    }
  }
  double linear = std::sqrt(sum);
  if (angle == 0.0 || length == 0.0) return feed;
  if (linear != 0.0) return feed * linear / std::sqrt(linear * linear + length * length);
  return feed * angle / length;
}

}  // namespace

double IsoChannel::ConvertWorkFeed1(int32_t a1, double feed, double t1) {
  const int32_t axes[] = {a1};
  const double targets[] = {t1};
  return ConvertWorkFeed(*this, m_RotaryDiameter, axes, targets, 1, feed);
}

double IsoChannel::ConvertWorkFeed2(int32_t a1, int32_t a2, double feed, double t1, double t2) {
  const int32_t axes[] = {a1, a2};
  const double targets[] = {t1, t2};
  return ConvertWorkFeed(*this, m_RotaryDiameter, axes, targets, 2, feed);
}

double IsoChannel::ConvertWorkFeed3(int32_t a1, int32_t a2, int32_t a3, double feed, double t1,
                                    double t2, double t3) {
  const int32_t axes[] = {a1, a2, a3};
  const double targets[] = {t1, t2, t3};
  return ConvertWorkFeed(*this, m_RotaryDiameter, axes, targets, 3, feed);
}

double IsoChannel::ConvertWorkFeed4(int32_t a1, int32_t a2, int32_t a3, int32_t a4, double feed,
                                    double t1, double t2, double t3, double t4) {
  const int32_t axes[] = {a1, a2, a3, a4};
  const double targets[] = {t1, t2, t3, t4};
  return ConvertWorkFeed(*this, m_RotaryDiameter, axes, targets, 4, feed);
}

double IsoChannel::ConvertWorkFeed5(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5,
                                    double feed, double t1, double t2, double t3, double t4,
                                    double t5) {
  const int32_t axes[] = {a1, a2, a3, a4, a5};
  const double targets[] = {t1, t2, t3, t4, t5};
  return ConvertWorkFeed(*this, m_RotaryDiameter, axes, targets, 5, feed);
}
