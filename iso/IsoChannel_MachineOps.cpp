// Tool, corrector and spindle-speed operations of a channel used by the block executor.
#include <cmath>

#include "core/CNC.h"
#include "core/GENM_Module.h"
#include "iso/IsoChannel.h"

namespace {

int32_t Gen(int32_t n) { return TruncInt(g_CNC.GetParam(PAR_GENERAL, 0, n)); }

}  // namespace

void IsoChannel::SelectTool(int32_t tool, int32_t flag) {
  int32_t type = Gen(49);
  if (type == 0 || type == 5 || type == 7 || type == 9) m_RecordedSpindle = m_RecordedCoolant = 0;
  ToolChange(tool, flag);
}

// 1 from the sequence stops the cycle, 2 aborts the program.
int32_t IsoChannel::ToolChange(int32_t tool, int32_t flag) {
  if (tool < 0 || tool > CORRECTORS) return 0;
  // A block search only notes the tool; it is changed when the search line is reached.
  if (m_ExecutionFlag == 0) {
    m_SearchTool = tool;
    return 0;
  }
  int32_t r = 0;
  if (m_Kind == CH_GRAPHIC) {
    SetToolNumber(tool);
  } else {
    GENM_Module& genm = g_CNC.Genm();
    r = genm.ToolChange(m_Kind, tool, flag);
    SetToolNumber(genm.GetChannelToolNumber(m_Kind));
  }
  if (r == 1) CycleStop();
  if (r == 2) Abort();
  SetCorrector(m_Tool);
  return r;
}

void IsoChannel::SetToolNumber(int32_t tool) {
  if (tool >= 0 && tool <= CORRECTORS) m_Tool = tool;
}

void IsoChannel::SetCorrector(int32_t d) {
  m_D = d;
  if (!(Gen(88) & 0x2000)) SetLengthCorrector(d);
}

void IsoChannel::SetLengthCorrector(int32_t h) { m_H = h; }

void IsoChannel::SetSpindleSpeed(int32_t s) { m_ProgrammedS = s; }

void IsoChannel::SetConstantSurfaceSpeed(double vc, int32_t axis, double a, double b,
                                         int32_t on) {
  (void)vc, (void)axis, (void)a, (void)b;
  m_ConstantSurfaceSpeed = on;
}

int32_t IsoChannel::SpindleStart(int32_t direction) {
  if (!m_ExecPos.inMacro) m_RecordedSpindle = direction;
  if (m_Kind == CH_GRAPHIC) return 0;
  return g_CNC.Genm().SpindleStart(m_Kind, direction);
}

int32_t IsoChannel::CoolantOn(int32_t code) {
  m_RecordedCoolant = code;
  if (m_Kind == CH_GRAPHIC) return 0;
  return g_CNC.Genm().CoolantOn(m_Kind, code);
}

int32_t IsoChannel::SpindleStop() {
  if (WaitChannelMotionEnd()) return 1;
  if (!m_ExecPos.inMacro) m_RecordedSpindle = 0;
  if (m_Kind == CH_GRAPHIC) return 0;
  return g_CNC.Genm().SpindleStop(m_Kind);
}

int32_t IsoChannel::CoolantOff() {
  m_RecordedCoolant = 0;
  if (m_Kind == CH_GRAPHIC) return 0;
  return g_CNC.Genm().CoolantOff(m_Kind);
}

// The modal state that a program end resets.
void IsoChannel::ResetModalStateAtEnd() {
  m_ModalCycle = 80;
  m_RadiusCompensation = 40;
  m_ModalWords[0] = -1;
  for (int32_t& s : m_MirrorState) s = 0;
  for (int32_t& s : m_RotationState) s = 0;
  for (int32_t a = 0; a < CHANNEL_AXES; ++a) {
    m_AxisScale[a] = 1.0;
    m_AxisOffset[a] = m_RotaryDiameters[a] = 0.0;
  }
}
