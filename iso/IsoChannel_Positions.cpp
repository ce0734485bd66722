// Positions of a channel: programmed and machine coordinates, the position and feed queries of
// the screens, and the per-axis scale.
#include <cmath>

#include "core/CNC.h"
#include "core/MATH_Module.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PLC_Module.h"
#include "iso/IsoChannel.h"
#include "motion/AXES_Module.h"

namespace {

AXES_Module& Axes() { return g_CNC.Axes(); }

// Guards the per-axis arrays, which are indexed directly by the channel axis.
bool IsChannelAxis(int32_t axis) { return axis >= 0 && axis < CHANNEL_AXES; }

// The tool axis direction is 1 or -1; an unset sign counts as 1.
int32_t Sign(int32_t s) { return s < 0 ? -1 : 1; }

// Only state 1, in either of the two kinematics slots, brings the kinematics offsets into a
// conversion. State 2, which WrapRotaryAxis tests, doesn't count here.
bool KinematicsPrepared(int32_t m) {
  return Axes().GetKinematicsState(0, m) == 1 || Axes().GetKinematicsState(1, m) == 1;
}

}  // namespace

// ---- Positions and scaling ----------------------------------------------------------------------

// Idle ISO channels read the axes; a run reads its own programmed (or searched) position.
double IsoChannel::GetAxisPosition(int32_t axis) {
  if (!IsChannelAxis(axis)) return 0.0;
  if ((m_Kind == CH_ISO1 || m_Kind == CH_ISO2) && !m_ProgramActive) return GetTargetPosition(axis);
  // During a block search MoveLine notes targets without moving, so an axis named in the search
  // answers with its noted target and the others with their last programmed end.
  if (m_ExecutionActive == 0 && m_SearchPending[axis]) return m_SearchPosition[axis];
  return m_AxisRecords[axis].end;
}

// MoveLine applies this last, after mirror and rotation. With scale 2 and offset 5, a target of 10
// becomes 25.
void IsoChannel::ApplyAxisScale(int32_t axis, double* v) const {
  if (!IsChannelAxis(axis) || v == nullptr) return;
  *v = *v * m_AxisScale[axis] + m_AxisOffset[axis];
}

// Brings a rotary axis back into one turn about 0, unless a head/table kinematics is active.
void IsoChannel::WrapRotaryAxis(int32_t axis, double period) {
  int32_t m = GetMachineAxis(axis);
  if (m < 0) return;
  if (Axes().GetKinematicsState(0, m) == 2 || Axes().GetKinematicsState(1, m) == 2) return;
  if (period != 0.0)
    Axes().PresetAxisPosition(m, MATH_Module::ModuloSigned(Axes().GetAxisPosition(m), period));
  // Read again because the preset above may have changed it. With a period of 360, a position of
  // 270 lies above 180 and becomes -90, and -200 becomes 160; exactly 180 stays.
  double p = Axes().GetAxisPosition(m);
  if (p > period / 2.0) Axes().PresetAxisPosition(m, p - period);
  else if (p < -period / 2.0) Axes().PresetAxisPosition(m, p + period);
}

double IsoChannel::WrapAxisPosition(int32_t axis, double modulus) {
  WrapRotaryAxis(axis, modulus);
  return GetTargetPosition(axis);
}

// ---- Programmed and machine coordinates ------------------------------------------------------

double IsoChannel::GetKinematicsOffset(int32_t axis) {
  if (m_Kind == CH_GRAPHIC) return 0.0;
  int32_t m = GetMachineAxis(axis);
  if (m < 0) return 0.0;
  int32_t k;
  // The axis letter picks the component of the offset vectors; an axis with any other letter gets
  // no kinematics offset.
  switch (GetAxisLetter(axis)) {
    case 'X': k = 0; break;
    case 'Y': k = 1; break;
    case 'Z': k = 2; break;
    default: return 0.0;
  }
  double o0[3] = {}, o1[3] = {};
  Axes().GetKinematicsOffsets(0, m, o0);
  Axes().GetKinematicsOffsets(1, m, o1);
  return o0[k] + o1[k];
}

// The order matters: tool axis sign, rotary conversion, then the offsets. With no frame,
// kinematics offset or rotary conversion, sign -1, origin 100, origin offset 0.5 and tool length
// 50, a programmed 10 becomes -10 and then 140.5.
double IsoChannel::ProgramToMachinePosition(int32_t axis, double value) {
  if (!IsChannelAxis(axis)) return value;
  if (axis == GetToolAxis()) value *= Sign(m_ToolAxisSign);
  if (m_RotaryDiameter[axis] < 0.0) value = LinearToRotary(axis, value);
  int32_t m = GetMachineAxis(axis);
  if (m < 0 || Axes().IsFrameActive(m)) return value;
  // Origins count from 1, with 0 for none, while the parameter tables count from 0, hence n - 1.
  int32_t n = m_ActiveOrigin;
  if (n > 0)
    value += g_CNC.GetParam(PAR_ORIGIN, n - 1, m) + g_CNC.GetParam(PAR_ORIGIN_OFFSET, n - 1, m);
  if (KinematicsPrepared(m)) value += GetKinematicsOffset(axis);
  return value + GetToolLengthOffset(axis);
}

// Under a frame the X, Y and Z axes keep their offsets (the frame accounts for them); the other
// axes lose theirs.
double IsoChannel::MachineToProgramPosition(int32_t axis, double value) {
  if (!IsChannelAxis(axis)) return value;
  return MachineToProgramPosition(axis, value, m_RotaryDiameter[axis]);
}

// Takes the diameter as an argument so that GetTargetPosition can pass the one it read together
// with the offset. The axis isn't range-checked here; both callers do that first.
double IsoChannel::MachineToProgramPosition(int32_t axis, double value, double diameter) {
  int32_t m = GetMachineAxis(axis);
  uint8_t letter = GetAxisLetter(axis);
  bool xyz = letter == 'X' || letter == 'Y' || letter == 'Z';
  if (m >= 0 && (!Axes().IsFrameActive(m) || !xyz)) {
    // Undoes ProgramToMachinePosition in reverse: offsets off first, then the rotary conversion,
    // the sign last. In the example there, 140.5 goes back to -10 and then to 10.
    value -= GetToolLengthOffset(axis);
    if (KinematicsPrepared(m)) value -= GetKinematicsOffset(axis);
    int32_t n = m_ActiveOrigin;
    if (n > 0)
      value -= g_CNC.GetParam(PAR_ORIGIN, n - 1, m) + g_CNC.GetParam(PAR_ORIGIN_OFFSET, n - 1, m);
  }
  if (diameter < 0.0) value = RotaryToLinear(diameter, value);
  if (axis == GetToolAxis()) value *= Sign(m_ToolAxisSign);
  return value;
}

// Unlike the program position, this keeps the active origin in the value and doesn't convert
// rotary axes to linear. Under a frame no axis loses its offsets.
double IsoChannel::MachineToViewPosition(int32_t axis, double value) {
  if (!IsChannelAxis(axis)) return value;
  int32_t m = GetMachineAxis(axis);
  if (m >= 0 && !Axes().IsFrameActive(m)) {
    value -= GetToolLengthOffset(axis);
    if (KinematicsPrepared(m)) value -= GetKinematicsOffset(axis);
  }
  if (axis == GetToolAxis()) value *= Sign(m_ToolAxisSign);
  return value;
}

// ---- Queries of the screens --------------------------------------------------------------------

IsoChannel::AxisConversion IsoChannel::ConversionOf(int32_t axis) const {
  // The guard object lives until the returned pair has been built, so offset and diameter are both
  // copied within its scope. The index isn't checked here, so callers must do it before the call.
  ConversionChange read(*this);
  return {m_AxisOffset[axis], m_RotaryDiameter[axis]};
}

double IsoChannel::MaxAxisSpeed(int32_t machineAxis) {
  return axp::Get(machineAxis, axp::ISO_MAX_SPEED);
}

// The scale is not undone: only the offset comes off.
double IsoChannel::GetTargetPosition(int32_t axis) {
  int32_t m = GetMachineAxis(axis);
  if (m < 0 || !IsChannelAxis(axis)) return 0.0;
  const AxisConversion c = ConversionOf(axis);
  // With scale 2 and offset 5, a programmed 10 was sent as 25 and reads back as 20.
  return MachineToProgramPosition(axis, Axes().GetAxisTargetPosition(m), c.diameter) - c.offset;
}

double IsoChannel::GetTargetPositionForView(int32_t axis) {
  int32_t m = GetMachineAxis(axis);
  if (m < 0 || !IsChannelAxis(axis)) return 0.0;
  return MachineToViewPosition(axis, Axes().GetAxisTargetPosition(m)) - ConversionOf(axis).offset;
}

double IsoChannel::GetAxisDeviation(int32_t axis) {
  int32_t m = GetMachineAxis(axis);
  if (m < 0) return 0.0;
  return Axes().GetAxisEndPosition(m) - Axes().GetAxisTargetPosition(m);
}

// The tool-radius offset that the direct controller applies to a plane axis; channel mode has
// none.
double IsoChannel::GetCompensatedPlanePosition(int32_t axis) {
  if (Axes().IsChannelMode() || axis < 0 || (axis != m_PlaneAxis1 && axis != m_PlaneAxis2))
    return 0.0;
  // The pair is always set up in plane order, so a belongs to m_PlaneAxis1 and b to m_PlaneAxis2,
  // whichever axis was asked for.
  double a = 0.0, b = 0.0;
  Axes().SetupAxisPairMove(GetMachineAxis(m_PlaneAxis1), GetMachineAxis(m_PlaneAxis2),
                           m_RadiusCompCode, GetRadiusCompensation(axis), a, b);
  return axis == m_PlaneAxis1 ? a : b;
}

double IsoChannel::GetDisplayFeed() {
  int32_t m = GetMachineAxis(0);
  // Both flags are needed: FeedPerRevolution clears the active one for rapid moves and inside
  // macros, and the display then goes back to feed per minute even though G95 is still on.
  bool perRev = m_FeedPerRevMode && m_FeedPerRevActive;
  // Channel axis 0 stands for the whole channel here: the feed of the running segment is shown
  // only while that axis moves.
  if (m >= 0 && Axes().IsChannelMode() && Axes().IsAxisMoving(m) && !perRev)
    return Axes().GetSegmentFeed(m);
  if (perRev) return m_ProgrammedFeedPerRev;
  return m_DisplayedFeedPerMinute;
}

double IsoChannel::GetPathFeedPerMinute() {
  int32_t m = GetMachineAxis(0);
  return m < 0 ? 0.0 : Axes().GetPathSpeed(m);
}

double IsoChannel::GetSpindleSpeedWord() {
  return static_cast<double>(g_CNC.Plc().GetTemporary(5));
}

int32_t IsoChannel::GetLoopRemaining() const {
  // With no loop open, or a count outside the stack, the answer is 0. Otherwise the innermost loop
  // is the entry at m_LoopCount - 1, and 10 in e[2] with 3 in e[3] leaves 7.
  if (m_LoopCount < 1 || m_LoopCount >= SMALL_STACK) return 0;
  const int32_t* e = m_LoopEntries[m_LoopCount - 1];
  return e[0] ? e[2] - e[3] : 0;
}

int32_t IsoChannel::GetGenParam108() const {
  return m_Kind == CH_ISO1 ? gen::Int(gen::PIECE_COUNT) : 0;
}

int32_t IsoChannel::IsAxisOutOfPosition(int32_t axis) {
  int32_t m = GetMachineAxis(axis);
  return m < 0 ? 0 : Axes().IsAxisOutOfPosition(m);
}

void IsoChannel::StopAxis(int32_t axis) {
  int32_t m = GetMachineAxis(axis);
  // A graphic channel only queues path records, so a stop from it must not reach a machine axis.
  if (m_Kind != CH_GRAPHIC && m >= 0) Axes().StopAxis(m);
}
