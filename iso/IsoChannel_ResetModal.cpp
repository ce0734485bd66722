// The reset of the channel's modal state at the end of a program.
#include "core/CNC.h"
#include "core/params/GeneralParams.h"
#include "iso/IsoChannel.h"
#include "motion/AXES_Module.h"

namespace {

int32_t GenAxis(gen::Number n) {
  int32_t v = gen::Int(n);
  return (v >= 0 && v < CHANNEL_AXES) ? v : -1;
}

}  // namespace

void IsoChannel::ResetModalState() {
  m_ActiveCycle = 80;
  m_RadiusCompCode = 40;
  m_ModalWords[0] = -1;  // start block of the compensated profile
  m_ProfileCollection = 0;
  for (int32_t& s : m_MirrorState) s = 0;
  for (int32_t& s : m_RotationState) s = 0;
  {
    ConversionChange change(*this);
    for (int32_t a = 0; a < CHANNEL_AXES; ++a) {
      m_AxisScale[a] = 1.0;
      m_AxisOffset[a] = m_RotaryDiameter[a] = 0.0;
    }
  }
  if (m_Kind == CH_ISO1 || m_Kind == CH_ISO2) {
    WaitChannelMotionEnd();
    krn::SleepOrStop(500);
    AXES_Module& axes = g_CNC.Axes();
    int32_t m0 = GetMachineAxis(0);
    if (m0 >= 0) {
      axes.DeactivateChannelKinematics(m0);
      axes.ClearFrame(m0);
      axes.LeaveProgramMode(m0);
    }
    for (int32_t a = 0; a < m_AxisCount; ++a) SetRotaryAxisDiameter(a, 0.0);
    RestorePlannerDefaults();
    return;
  }
  // A program ended inside a called program: the simulation takes the plane of its ISO channel
  // again.
  if (m_Kind == CH_GRAPHIC && m_CallDepth > 0) {
    bool iso1 = m_IsoNumber == 1, iso2 = m_IsoNumber == 2;
    if (!iso1 && !iso2) {
      m_ToolAxis = m_SecondLengthAxis = m_PlaneAxis1 = m_PlaneAxis2 = -1;
      m_ToolAxisSign = 1;
      return;
    }
    m_ToolAxis = GenAxis(iso1 ? gen::TOOL_AXIS_ISO1 : gen::TOOL_AXIS_ISO2);
    m_SecondLengthAxis = GenAxis(iso1 ? gen::LENGTH_AXIS2_ISO1 : gen::LENGTH_AXIS2_ISO2);
    m_ToolAxisSign = gen::Int(iso1 ? gen::TOOL_AXIS_SIGN_ISO1 : gen::TOOL_AXIS_SIGN_ISO2) < 0 ? -1 : 1;
    m_PlaneAxis1 = GenAxis(iso1 ? gen::PLANE_AXIS1_ISO1 : gen::PLANE_AXIS1_ISO2);
    m_PlaneAxis2 = GenAxis(iso1 ? gen::PLANE_AXIS2_ISO1 : gen::PLANE_AXIS2_ISO2);
  }
}
