// Frame conversions, frame files and head/table kinematics handed to the axis's channel. The
// coordinates handed in are programmed ones: the preset offsets of the three frame axes are
// taken off before they reach the channel, and added back on the way out.
#include "motion/AXES_Module.h"

void AXES_Module::ToMachine(double& x, double& y, double& z) const {
  x -= m_PresetOffset[m_FrameAxes[0]];
  y -= m_PresetOffset[m_FrameAxes[1]];
  z -= m_PresetOffset[m_FrameAxes[2]];
}

void AXES_Module::ToProgrammed(double& x, double& y, double& z) const {
  x += m_PresetOffset[m_FrameAxes[0]];
  y += m_PresetOffset[m_FrameAxes[1]];
  z += m_PresetOffset[m_FrameAxes[2]];
}

bool AXES_Module::ChannelAxis(int32_t axis) const { return IsAxis(axis) && m_ChannelMode; }

// ---- Frames ----------------------------------------------------------------------------------

// The point taken to the axis's channel in its machine coordinates, converted there, and brought
// back into programmed ones; an axis without a channel keeps the point.
void AXES_Module::ConvertInChannel(double out[3], int32_t axis, double x, double y, double z,
                                   FramePoint (MotionChannel::*convert)(double, double, double)
                                       const) {
  out[0] = x, out[1] = y, out[2] = z;
  if (!ChannelAxis(axis)) return;
  ToMachine(x, y, z);
  FramePoint p = (ChannelOf(axis).*convert)(x, y, z);
  ToProgrammed(p.x, p.y, p.z);
  out[0] = p.x, out[1] = p.y, out[2] = p.z;
}

void AXES_Module::FrameToMachine(double out[3], int32_t axis, double x, double y, double z) {
  ConvertInChannel(out, axis, x, y, z, &MotionChannel::FrameToMachine);
}

void AXES_Module::MachineToFrame(double out[3], int32_t axis, double x, double y, double z) {
  ConvertInChannel(out, axis, x, y, z, &MotionChannel::MachineToFrame);
}

int32_t AXES_Module::ReadFrameFile(int32_t axis, int32_t list, const char* path) {
  return ChannelAxis(axis) ? ChannelOf(axis).ReadFrameFile(list, path) : 0;
}

int32_t AXES_Module::WriteFrameFile(int32_t axis, int32_t list, const char* path) {
  return ChannelAxis(axis) ? ChannelOf(axis).WriteFrameFile(list, path) : 0;
}

// ---- Kinematics ------------------------------------------------------------------------------

// The rotary values reach the channel with the rotary axes' preset offsets added.
void AXES_Module::SetKinematicAxes(int32_t x, int32_t y, int32_t z, int32_t a, int32_t b,
                                   int32_t c, double va, double vb, double vc) {
  const int32_t axes[6] = {x, y, z, a, b, c};
  for (int32_t k : axes)
    if (!IsAxis(k)) return;
  int32_t slots[6];
  for (int32_t k = 0; k < 6; ++k) {
    m_FrameAxes[k] = axes[k];
    slots[k] = SlotOf(axes[k]);
  }
  const double offsets[6] = {m_PresetOffset[x], m_PresetOffset[y], m_PresetOffset[z],
                             va + m_PresetOffset[a], vb + m_PresetOffset[b],
                             vc + m_PresetOffset[c]};
  ChannelOf(x).SetKinematicAxes(slots);
  ChannelOf(x).SetKinematicOffsets(offsets);
}

int32_t AXES_Module::GetKinematicsOriginNumber(int32_t table, int32_t axis) {
  return ChannelAxis(axis) ? ChannelOf(axis).GetKinematicsOriginNumber(table) : 0;
}

int32_t AXES_Module::GetKinematicsType(int32_t table, int32_t axis) {
  return ChannelAxis(axis) ? ChannelOf(axis).GetKinematicsType(table) : 0;
}

int32_t AXES_Module::IsDynamicTcpAutoAllowed(int32_t table, int32_t axis) {
  return ChannelAxis(axis) ? ChannelOf(axis).IsDynamicTcpAutoAllowed(table) : 0;
}

int32_t AXES_Module::IsDynamicTcpManAllowed(int32_t table, int32_t axis) {
  return ChannelAxis(axis) ? ChannelOf(axis).IsDynamicTcpManAllowed(table) : 0;
}

void AXES_Module::SetKinematicsVectorA(int32_t table, int32_t axis, double x, double y,
                                       double z) {
  if (!ChannelAxis(axis)) return;
  ToMachine(x, y, z);
  ChannelOf(axis).SetKinematicsVectorA(table, x, y, z);
}

void AXES_Module::SetKinematicsVectorB(int32_t table, int32_t axis, double x, double y,
                                       double z) {
  if (!ChannelAxis(axis)) return;
  ToMachine(x, y, z);
  ChannelOf(axis).SetKinematicsVectorB(table, x, y, z);
}

void AXES_Module::SetKinematicsVectorC(int32_t table, int32_t axis, double x, double y,
                                       double z) {
  if (!ChannelAxis(axis)) return;
  ToMachine(x, y, z);
  ChannelOf(axis).SetKinematicsVectorC(table, x, y, z);
}

// The tool axis is a machine axis; the table knows it by its slot in the channel.
void AXES_Module::SetKinematicsTool(int32_t table, int32_t axis, int32_t toolAxis,
                                    double length, char letter) {
  if (!ChannelAxis(axis)) return;
  ChannelOf(axis).SetKinematicsTool(table, IsAxis(toolAxis) ? SlotOf(toolAxis) : toolAxis,
                                    length, letter);
}

int32_t AXES_Module::SetKinematicsMove(int32_t table, int32_t axis, double a, double b, double c,
                                       double x, double y, double z, double ox, double oy,
                                       double oz) {
  if (!ChannelAxis(axis)) return 0;
  ToMachine(x, y, z);
  const double point[3] = {x, y, z}, offset[3] = {ox, oy, oz};
  return ChannelOf(axis).SetKinematicsMove(table, a, b, c, point, offset);
}

int32_t AXES_Module::ActivateKinematicsWithPoint(int32_t table, int32_t axis, double x, double y,
                                                 double z, double px, double py, double pz) {
  if (!ChannelAxis(axis)) return 0;
  ToMachine(x, y, z);
  const double vector[3] = {x, y, z}, point[3] = {px, py, pz};
  return ChannelOf(axis).ActivateKinematicsWithPoint(table, vector, point);
}

int32_t AXES_Module::ActivateKinematicsWithVector(int32_t table, int32_t axis, double x, double y,
                                                  double z) {
  if (!ChannelAxis(axis)) return 0;
  ToMachine(x, y, z);
  const double vector[3] = {x, y, z};
  return ChannelOf(axis).ActivateKinematicsWithVector(table, vector);
}

void AXES_Module::GetKinematicsPoint(int32_t table, int32_t axis, double& x, double& y,
                                     double& z) {
  if (!ChannelAxis(axis)) {
    x = y = z = 0.0;
    return;
  }
  ChannelOf(axis).GetKinematicsPoint(table, x, y, z);
}

void AXES_Module::UpdateKinematics(int32_t table, int32_t axis) {
  if (ChannelAxis(axis)) ChannelOf(axis).UpdateKinematics(table);
}

int32_t AXES_Module::KinematicsUsesRotaryAxis(int32_t table, int32_t axis, char letter) {
  return ChannelAxis(axis) ? ChannelOf(axis).KinematicsUsesRotaryAxis(table, letter) : 0;
}

double AXES_Module::GetKinematicsRotaryValue(int32_t table, int32_t axis, char letter) {
  return ChannelAxis(axis) ? ChannelOf(axis).GetKinematicsRotaryValue(table, letter) : 0.0;
}

void AXES_Module::GetKinematicsOffsets(int32_t table, int32_t axis, double out[3]) {
  out[0] = out[1] = out[2] = 0.0;
  if (ChannelAxis(axis)) ChannelOf(axis).GetKinematicsOffsets(table, out);
}
