// Small services of a channel: axis configuration, correctors and tools.
#include <cmath>
#include <cstdlib>

#include "core/CNC.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PlcBits.h"
#include "iso/IsoChannel.h"
#include "motion/AXES_Module.h"

// ---- Axis look-ups --------------------------------------------------------------------------------

int32_t IsoChannel::ChannelAxisOfLetter(uint8_t letter) const {
  // The table entry alone is not proof: the axis found must carry the same letter, otherwise an
  // entry of 0 for a letter the channel lacks would name axis 0.
  int32_t i = m_AxisIndexByLetter[letter];
  if (i >= m_AxisCount || m_AxisLetters[i] != letter) return -1;
  return i;
}

// Goes from channel index to letter to machine axis. A result of -1 means there is no usable
// machine axis, and callers test for it before using the number as an index.
int32_t IsoChannel::GetMachineAxis(int32_t axis) const {
  if (axis < 0 || axis > 255) return -1;
  uint8_t letter = m_AxisLetters[axis];
  int32_t m = m_MachineAxisByLetter[letter];
  return (m >= 0 && m < CHANNEL_AXES) ? m : -1;
}

// Gives the arc centre word that belongs to an axis. The three rotary letters share Q, and a
// letter without a centre word gives '?'.
uint8_t IsoChannel::GetCentreLetter(int32_t axis) const {
  switch (GetAxisLetter(axis)) {
    case 'X': return 'I';
    case 'Y': return 'J';
    case 'Z': return 'K';
    case 'A':
    case 'B':
    case 'C': return 'Q';
    default: return '?';
  }
}

int32_t IsoChannel::GetToolAxis() const {
  // SetLathePlane puts the tool length on a plane axis, so a lathe plane reports no separate tool
  // axis here. The length offset code reads m_ToolAxis directly and still finds it.
  if (m_ToolAxis == m_PlaneAxis1 || m_ToolAxis == m_PlaneAxis2) return -1;
  return m_ToolAxis;
}

// ---- Tools ------------------------------------------------------------------------------------------

double IsoChannel::GetCorrectorRadius(int32_t n) const {
  // Corrector numbers start at 1 and the tables at 0. Number 0 or one past the end gives a zero
  // radius instead of an error.
  if (n <= 0 || n > CORRECTORS) return 0.0;
  return m_CorrectorRadius[n - 1];
}

double IsoChannel::GetCorrectorLength1(int32_t n) const {
  if (n <= 0 || n > CORRECTORS) return 0.0;
  return m_CorrectorLength1[n - 1];
}

double IsoChannel::GetCorrectorLength2(int32_t n) const {
  if (n <= 0 || n > CORRECTORS) return 0.0;
  return m_CorrectorLength2[n - 1];
}

double IsoChannel::GetToolWidth(int32_t n) const {
  if (n <= 0 || n > CORRECTORS) return 0.0;
  // Width is read from the tool record at each call, whereas radius and lengths come from the
  // channel's own tables and change there when those are reloaded.
  const ToolRecord& t = *g_CNC.GetToolRecord(n - 1);
  return t.WIDTH + t.OWIDTH;
}

// The base shifts the programmed number to a record number: corrector 5 with base 1 is record 5,
// with base 101 it is record 105.
double IsoChannel::GetCurrentToolWidth() const { return GetToolWidth(m_Corrector + m_CorrectorBase - 1); }

double IsoChannel::GetRadiusCompensation(int32_t axis) const {
  // The test for a negative axis matters because an unassigned plane axis is also -1 and would
  // otherwise match.
  if (m_Corrector <= 0 || (axis != m_PlaneAxis1 && axis != m_PlaneAxis2) || axis < 0) return 0.0;
  return GetCorrectorRadius(m_Corrector + m_CorrectorBase - 1);
}

// The tables hold sums of base value and wear: LEN1 100 with OLEN1 -0.2 is stored as 99.8. After a
// tool record changes, this has to run again before the channel sees the new values.
void IsoChannel::LoadCorrectorTables() {
  for (int32_t k = 0; k < CORRECTORS; ++k) {
    const ToolRecord& t = *g_CNC.GetToolRecord(k);
    m_CorrectorLength1[k] = t.LEN1 + t.OLEN1;
    m_CorrectorLength2[k] = t.LEN2 + t.OLEN2;
    m_CorrectorRadius[k] = t.R + t.OR;
  }
}

// n = 0 writes every record back, 1..250 that record only; the wear offsets stay apart.
void IsoChannel::StoreCorrectorTables(int32_t n) {
  if (n < 0 || n > CORRECTORS) return;
  for (int32_t k = n == 0 ? 0 : n - 1; k < (n == 0 ? CORRECTORS : n); ++k) {
    ToolRecord& t = *g_CNC.GetToolRecord(k);
    // The wear now in the record is taken off again, so base plus wear equals the table's total.
    // If the wear was edited since the tables were loaded, the base value absorbs the difference.
    // This changes the records in memory and does not save the tool file.
    t.LEN1 = m_CorrectorLength1[k] - t.OLEN1;
    t.LEN2 = m_CorrectorLength2[k] - t.OLEN2;
    t.R = m_CorrectorRadius[k] - t.OR;
  }
}

int32_t IsoChannel::GetChannelAxisOfMachineAxis(int32_t machineAxis) const {
  if (m_IsoNumber != 1 && m_IsoNumber != 2) return -1;
  // Each of the two channels has its own run of parameters, one per channel axis, so the position
  // in the run is the channel axis index.
  gen::Number first = m_IsoNumber == 1 ? gen::CHANNEL1_AXIS_FIRST : gen::CHANNEL2_AXIS_FIRST;
  for (int32_t i = 0; i < m_AxisCount; ++i)
    if (gen::Int(gen::At(first, i)) == machineAxis) return i;
  return -1;
}

// ---- Tool offsets ------------------------------------------------------------------------------

namespace {

// X and Z offsets of a turning tool's cutting point by its orientation; w is half the width.
void TurningOffsets(int32_t form, double r, double w, double* x, double* z) {
  *x = *z = 0.0;
  // Forms 1 to 8 shift by the nose radius on one or both axes, the forms from 21 up by half the
  // width on one axis. With r 0.4, form 3 gives X 0.4 and Z 0.4; with width 3, form 23 gives Z
  // 1.5. Other forms leave both at zero.
  switch (form) {
    case 1: *x = r; *z = -r; break;
    case 2: *x = r; break;
    case 3: *x = r; *z = r; break;
    case 4: *z = r; break;
    case 5: *x = -r; *z = r; break;
    case 6: *x = -r; break;
    case 7: *x = -r; *z = -r; break;
    case 8: *z = -r; break;
    case 21:
    case 27: *z = -w; break;
    case 23:
    case 25: *z = w; break;
    case 31:
    case 33: *x = w; break;
    case 35:
    case 37: *x = -w; break;
    default: break;
  }
}

}  // namespace

// The turning tool's offsets of record n on a lathe, without radius compensation; false when the
// tool gives none.
bool IsoChannel::TurningToolOffsets(int32_t n, double* x, double* z) const {
  *x = *z = 0.0;
  int32_t type = gen::Int(gen::CNC_KEYBOARD);
  if (type != 1 && type != 4 && type != 6 && type != 8) return false;
  // With G41 or G42 in force the code is not 40 and no offset is given, so the nose radius is not
  // counted here as well as in the radius compensation.
  if (m_Kind == CH_GRAPHIC || n <= 0 || n > CORRECTORS || m_RadiusCompCode != 40) return false;
  if (plcbit::Flag(g_CNC.Plc(), plcbit::kAutoMode) && (m_CurrentPathRecord.flags & 0x10))
    return false;
  const ToolRecord& t = *g_CNC.GetToolRecord(n - 1);
  TurningOffsets(t.FORM_Q, t.R + t.OR, (t.WIDTH + t.OWIDTH) / 2.0, x, z);
  return true;
}

double IsoChannel::GetTurningOffsetX(int32_t n) const {
  double x, z;
  // The result can be ignored because both outputs are set to zero before any refusal.
  TurningToolOffsets(n, &x, &z);
  return x;
}

double IsoChannel::GetTurningOffsetZ(int32_t n) const {
  double x, z;
  TurningToolOffsets(n, &x, &z);
  return z;
}

// The length offset of the tool axis and of the fourth axis, unless a kinematics takes it over.
double IsoChannel::GetToolLengthOffset(int32_t axis) {
  if (!m_LengthCompOn) return 0.0;
  int32_t m = GetMachineAxis(axis);
  if (m < 0) return 0.0;
  AXES_Module& axes = g_CNC.Axes();
  int32_t table0 = axes.GetKinematicsState(0, m);
  // In program mode a table kinematics takes the length over in state 1 alone; outside program
  // mode any state but 0 does so.
  if (axes.IsProgramMode(m) == 1 ? table0 == 1 : table0 != 0) return 0.0;
  int32_t i = m_LengthCorrector + m_CorrectorBase - 1;
  // The corrector itself must be tested, not just the record number: corrector 0 with base 101
  // would give record 100 and apply a length nobody selected.
  if (m_LengthCorrector <= 0) return 0.0;
  // A G16 with a negative tool axis word sets the sign to -1, so a total length of 50 becomes an
  // offset of -50.
  if (axis == m_ToolAxis)
    return m_ToolAxisSign *
           (GetCorrectorLength1(i) + GetTurningOffsetX(i) + axes.GetFlaggedCorrectionTermC(m));
  // The second length takes the magnitude of the sign, so reversing the tool axis does not reverse
  // it.
  if (axis == m_SecondLengthAxis)
    return std::abs(m_ToolAxisSign) * (GetCorrectorLength2(i) + GetTurningOffsetZ(i));
  return 0.0;
}

// ---- Origins -------------------------------------------------------------------------------------

void IsoChannel::SaveActiveOrigin(int32_t n) {
  if (m_Kind != CH_ISO1 && m_Kind != CH_ISO2) return;
  g_CNC.SetParam(PAR_GENERAL, 0,
                 m_Kind == CH_ISO1 ? gen::ACTIVE_ORIGIN_ISO1 : gen::ACTIVE_ORIGIN_ISO2, n);
  // Saved at once, so the parameter file on disk follows each change of the active origin.
  g_CNC.SaveParamFile(PAR_GENERAL);
}

// ---- Source lines --------------------------------------------------------------------------------

int32_t IsoChannel::GetSourceLineOfBlock(ExecutionPosition p) const {
  if (p.slot < 0 || p.slot >= PROGRAM_SLOTS) return -1;
  // In a streamed or DNC run the slot does not hold the whole program, so the block number itself
  // serves as the line. Macros are still looked up through their compiled blocks.
  if (p.inMacro == 0 && (m_StreamedMode != 0 || m_DncMode != 0)) return p.block;
  const CompiledProgram& program = m_Programs[p.slot];
  if (p.block < 0 || p.block >= program.GetBlockCount()) return -1;
  int32_t line = program.GetBlock(p.block).sourceLine;
  // The compiled line number is checked against the source text as it is now, which may have been
  // cleared since compilation.
  if (line < 0 || line >= m_Sources[p.slot].SharedLineCount()) return -1;
  return line;
}

int32_t IsoChannel::GetSourceLineCount(int32_t slot) const {
  if (slot < 0 || slot >= PROGRAM_SLOTS) return 0;
  return m_Sources[slot].SharedLineCount();
}

// A copy of a source line, for the screens: the "Free Memory" thread may clear the main slot
// at any time after a run, so no pointer into the slot's text leaves the channel. In a
// line-by-line run the running slot holds only the line being executed.
bool IsoChannel::GetSourceLine(int32_t slot, int32_t line, int32_t flag, std::string& text) {
  // Slot and macro depth are copied under the lock so that they belong to the same moment; the
  // lock is released before the text is copied.
  EnterCriticalSection(&m_PositionLock);
  const ExecutionPosition at = m_ExecPos;
  LeaveCriticalSection(&m_PositionLock);
  if (slot < 0 || slot >= PROGRAM_SLOTS) return false;
  if (slot == at.slot && flag == 0 && at.inMacro == 0 &&
      (m_StreamedMode != 0 || m_DncMode != 0))
    line = 0;
  return m_Sources[slot].CopyLine(line, text);
}

// ---- Status word ---------------------------------------------------------------------------------

namespace {

// Bits of the channel status word (GET 19 and the screens).
enum StatusBit : int32_t {
  SB_ABSOLUTE = 0,        // G90
  SB_FEED_PER_REV = 1,    // feed per revolution in force
  SB_RAPID = 2,           // G0
  SB_NO_RADIUS_COMP = 3,  // G40
  SB_WAIT_MODE1 = 4,      // wait modes 1-3
  SB_WAIT_MODE2 = 5,
  SB_WAIT_MODE3 = 6,
  SB_PROGRAM_MODE_25 = 7,  // G25
  SB_LINEAR = 8,           // G1
  SB_ARC_CW = 9,           // G2 as the machine turns (G3 when mirrored)
  SB_ARC_CCW = 10,
  SB_LENGTH_COMP = 13,  // tool length compensation on
  SB_RADIUS_LEFT = 14,  // G41 as the machine sees it (G42 when mirrored)
  SB_RADIUS_RIGHT = 15,
  SB_MIRROR = 16,           // mirror of channel axis 0
  SB_ROTATION = 17,         // rotation of channel axis 0
  SB_PLANE_FIRST = 18,      // 18-21: planes G16-G19
  SB_CSS = 22,              // constant surface speed
  SB_HEAD_KINEMATICS = 24,  // head kinematics on; then the table, then their TCP (state 2)
  SB_TABLE_KINEMATICS = 25,
  SB_HEAD_TCP = 26,
  SB_TABLE_TCP = 27,
  SB_FRAME = 28,              // a 3D frame is active
  SB_AXIS_PROGRAM_MODE = 29,  // the axes run in program mode
};

}  // namespace

uint32_t IsoChannel::GetStatusBits(int32_t* cycle) {
  if (cycle) *cycle = m_ActiveCycle;
  AXES_Module& axes = g_CNC.Axes();
  // Channel axis 0 stands for the whole channel in the motion, kinematics, frame and program mode
  // bits.
  int32_t m0 = GetMachineAxis(0);
  uint32_t bits = 0;
  auto set = [&bits](int32_t bit, bool on) {
    if (on) bits |= 1u << bit;
  };
  set(SB_ABSOLUTE, m_AbsoluteMode == 1);
  set(SB_FEED_PER_REV, m_FeedPerRevActive == 1);
  // While the channel moves, the motion shown is that of the segment being run.
  int32_t motion = m_MotionCode;
  if (m0 >= 0 && axes.IsAxisMoving(m0) && axes.IsProgramMode(m0)) {
    int32_t type = axes.GetSegmentInterpolationType(m0);
    // Segment types 0, 2 and 3 map to rapid and the two arcs; any other type is shown as linear.
    motion = type == 0 ? 0 : (type == 2 ? 2 : (type == 3 ? 3 : 1));
  }
  int32_t flagA = 0, flagB = 0;
  double angle = 0.0;
  AdjustAngleToAxisDirections(&flagA, &flagB, &angle);
  // Mirroring swaps both the arc directions and the compensation sides: a programmed G2 then sets
  // bit 10 instead of bit 9, and G41 sets bit 15 instead of bit 14.
  bool mirrored = flagA != 0;
  bool cw = motion == 2 || motion == 4, ccw = motion == 3 || motion == 5;
  set(SB_RAPID, motion == 0);
  set(SB_LINEAR, motion == 1);
  set(SB_ARC_CW, mirrored ? ccw : cw);
  set(SB_ARC_CCW, mirrored ? cw : ccw);
  set(SB_NO_RADIUS_COMP, m_RadiusCompCode == 40);
  set(SB_RADIUS_LEFT, mirrored ? m_RadiusCompCode == 42 : m_RadiusCompCode == 41);
  set(SB_RADIUS_RIGHT, mirrored ? m_RadiusCompCode == 41 : m_RadiusCompCode == 42);
  set(SB_WAIT_MODE1, m_WaitMode == 1);
  set(SB_WAIT_MODE2, m_WaitMode == 2);
  set(SB_WAIT_MODE3, m_WaitMode == 3);
  set(SB_PROGRAM_MODE_25, m_ProgramModeCode == 25);
  set(SB_LENGTH_COMP, m_LengthCompOn == 1);
  set(SB_MIRROR, m_MirrorState[0] != 0);
  set(SB_ROTATION, m_RotationState[0] != 0);
  // G17 gives bit 19. The range test keeps other codes off unrelated bits: code 0 would land on
  // bit 2, the rapid bit.
  if (m_PlaneCode >= 16 && m_PlaneCode <= 19) set(SB_PLANE_FIRST + (m_PlaneCode - 16), true);
  set(SB_CSS, m_CssActive != 0);
  if (m0 >= 0) {
    set(SB_HEAD_KINEMATICS, axes.GetKinematicsState(1, m0) == 1);
    set(SB_TABLE_KINEMATICS, axes.GetKinematicsState(0, m0) == 1);
    set(SB_HEAD_TCP, axes.GetKinematicsState(1, m0) == 2);
    set(SB_TABLE_TCP, axes.GetKinematicsState(0, m0) == 2);
    set(SB_FRAME, axes.IsFrameActive(m0) != 0);
    set(SB_AXIS_PROGRAM_MODE, axes.IsProgramMode(m0) != 0);
  }
  return bits;
}

// ---- Setting an origin from the present position -----------------------------------------------

void IsoChannel::SetOriginFromPosition(int32_t origin, int32_t axis, double value) {
  if (origin < 1 || origin > CORRECTORS || axis < 0 || axis >= CHANNEL_AXES) return;
  g_CNC.WaitMs(100);
  AXES_Module& axes = g_CNC.Axes();
  int32_t m = GetMachineAxis(axis);
  // Refused while a head or table kinematics is in state 2; the origin stays as it was.
  if (m < 0 || axes.GetKinematicsState(0, m) == 2 || axes.GetKinematicsState(1, m) == 2) return;
  const int32_t xyz[3] = {ChannelAxisOfLetter('X'), ChannelAxisOfLetter('Y'),
                          ChannelAxisOfLetter('Z')};
  int32_t m0 = GetMachineAxis(0);
  bool frame = xyz[0] >= 0 && xyz[1] >= 0 && xyz[2] >= 0 && m0 >= 0 && axes.IsFrameActive(m0);
  int32_t k = axis == xyz[0] ? 0 : (axis == xyz[1] ? 1 : (axis == xyz[2] ? 2 : -1));
  double delta[3] = {};
  if (frame) {
    // The change of the set axis's reading, seen through the frame, spread over X, Y and Z.
    double p[3], q[3];
    for (int32_t j = 0; j < 3; ++j) p[j] = q[j] = GetTargetPosition(xyz[j]);
    // With a reading of 30 and a wanted value of 10, q is 50, so q - p is 20, the distance the
    // origin must move. Subtracting the two points after the transformation cancels any constant
    // shift and leaves that distance as components on X, Y and Z.
    if (k >= 0) q[k] = 2.0 * p[k] - value;
    TransformPointForDisplay(&p[0], &p[1], &p[2], -1);
    TransformPointForDisplay(&q[0], &q[1], &q[2], -1);
    for (int32_t j = 0; j < 3; ++j) delta[j] = q[j] - p[j];
    // The readings above need the frame, so it is cleared only after them and before the origins
    // are written. LoadProgramFrames at the end brings the frames back.
    ClearFrame();
  }
  // Through a frame one axis's change can touch all three origins, which are written as
  // increments. An axis outside X, Y and Z gets the wanted value directly.
  if (frame && k >= 0) {
    for (int32_t j = 0; j < 3; ++j) WriteOriginAxis(origin, xyz[j], delta[j], 1);
  } else {
    WriteOriginAxis(origin, axis, value, 0);
  }
  if (frame) LoadProgramFrames();
}

void IsoChannel::WriteOriginAxis(int32_t origin, int32_t axis, double value, int32_t frameFlag) {
  if (origin < 1 || origin > CORRECTORS || axis < 0 || axis >= CHANNEL_AXES) return;
  int32_t m = GetMachineAxis(axis);
  if (m < 0) return;
  AXES_Module& axes = g_CNC.Axes();
  int32_t n = origin - 1;
  auto total = [&](int32_t a) {
    return g_CNC.GetParam(PAR_ORIGIN, n, a) + g_CNC.GetParam(PAR_ORIGIN_OFFSET, n, a);
  };
  // Folds the offset into the origin: 100 with offset 0.5 and a change of 20 becomes 120.5 with
  // offset 0. The total must therefore be read before storing, as the callers' arguments do.
  auto store = [&](int32_t a, double v) {
    g_CNC.SetParam(PAR_ORIGIN, n, a, v);
    g_CNC.SetParam(PAR_ORIGIN_OFFSET, n, a, 0.0);
  };
  const int32_t xyz[3] = {ChannelAxisOfLetter('X'), ChannelAxisOfLetter('Y'),
                          ChannelAxisOfLetter('Z')};
  int32_t k = axis == xyz[0] ? 0 : (axis == xyz[1] ? 1 : (axis == xyz[2] ? 2 : -1));
  if (frameFlag == 1) {
    store(m, total(m) + value);
  } else if (k >= 0 && axes.GetKinematicsState(1, m) == 1) {
    double d[3] = {};
    d[k] = GetTargetPosition(axis) - value;
    axes.GetKinematicsPoint(1, m, d[0], d[1], d[2]);
    int32_t mx[3];
    for (int32_t j = 0; j < 3; ++j) {
      mx[j] = xyz[j] >= 0 ? GetMachineAxis(xyz[j]) : -1;
      // Components too small to matter are skipped, which also leaves that axis's origin and
      // offset as separate values.
      if (mx[j] >= 0 && std::fabs(d[j]) > 1e-05) store(mx[j], total(mx[j]) + d[j]);
    }
    // The kinematics receives the new totals, so this follows the stores, and the update comes
    // last. A missing axis counts as 0.
    axes.SetKinematicsVectorB(1, m, mx[0] >= 0 ? total(mx[0]) : 0.0,
                              mx[1] >= 0 ? total(mx[1]) : 0.0, mx[2] >= 0 ? total(mx[2]) : 0.0);
    axes.UpdateKinematics(1, m);
  } else if (k >= 0 && axes.GetKinematicsState(0, m) == 1) {
    // A relative correction: a reading of 30 that should be 10 raises the origin by 20.
    store(m, total(m) + (GetTargetPosition(axis) - value));
  } else {
    // Computed afresh, without the old origin: axis position 250, tool length 50 and wanted value
    // 10 give origin 190.
    store(m, axes.GetAxisPosition(m) - GetToolLengthOffset(axis) - value);
  }
  g_CNC.SaveParamFile(PAR_ORIGIN);
  g_CNC.SaveParamFile(PAR_ORIGIN_OFFSET);
}

namespace {

void SetToolLengthFromPosition(IsoChannel& ch, int32_t corrector, int32_t base, int32_t which,
                               int32_t axis, double value) {
  int32_t n = corrector + base - 1;
  if (corrector <= 0 || n <= 0 || n > CORRECTORS || axis < 0) return;
  ToolRecord& t = *g_CNC.GetToolRecord(n - 1);
  double& len = which == 1 ? t.LEN1 : t.LEN2;
  // The base length takes the whole difference and the wear stays untouched: a reading of 12 that
  // should be 10 lengthens the tool by 2.
  len += ch.GetTargetPosition(axis) - value;
  g_CNC.SaveToolFile(n - 1);
  // The channel computes with its table sums, so without this reload it would keep using the old
  // length.
  ch.LoadCorrectorTables();
}

}  // namespace

void IsoChannel::SetToolLength1FromPosition(double value) {
  SetToolLengthFromPosition(*this, m_LengthCorrector, m_CorrectorBase, 1, m_ToolAxis, value);
}

void IsoChannel::SetToolLength2FromPosition(double value) {
  // G17 to G19 leave the second length axis at -1, and the helper then returns without changing
  // the tool.
  SetToolLengthFromPosition(*this, m_LengthCorrector, m_CorrectorBase, 2, m_SecondLengthAxis,
                            value);
}
