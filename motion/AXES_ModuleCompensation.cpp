// Compensation tables of the machine axes (channel mode): the files in C:\PAR that the axis's
// channel reads, and the correction terms read back.
#include <cstdio>

#include "core/CNC.h"
#include "motion/AXES_Module.h"

namespace {

int32_t Trunc(double v) {
  if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
  return static_cast<int32_t>(v);
}

}  // namespace

// The files hold programmed coordinates; the table keeps machine coordinates.
void AXES_Module::LoadAxePerr(int32_t axis) {
  if (!IsAxis(axis) || !m_ChannelMode) return;
  char path[64];
  std::snprintf(path, sizeof path, "C:\\PAR\\%dAXEPERR.TXT", axis);
  ChannelOf(axis).ReadPitchErrorFile(SlotOf(axis), path, -m_PresetOffset[axis]);
}

// Map k follows the machine axis named (1..8) by AXIS parameter 124 + k of this axis.
void AXES_Module::LoadAxeMap(int32_t axis) {
  if (!IsAxis(axis) || !m_ChannelMode) return;
  for (int32_t k = 1; k <= 5; ++k) {
    char path[64];
    std::snprintf(path, sizeof path, "C:\\PAR\\%dAXEMAP%d.TXT", axis, k);
    const int32_t s = Trunc(g_CNC.GetParam(PAR_AXIS, axis, 124 + k));
    int32_t source = 0;
    double shift = 0.0;
    if (s >= 1 && s <= 8) {
      source = 1 + SlotOf(s - 1);
      shift = -m_PresetOffset[s - 1];
    }
    ChannelOf(axis).ReadMapFile(SlotOf(axis), k - 1, source, path, shift);
  }
}

void AXES_Module::LoadAxeTcmp(int32_t axis) {
  if (!IsAxis(axis) || !m_ChannelMode) return;
  char path[64];
  std::snprintf(path, sizeof path, "C:\\PAR\\%dAXETCMP.TXT", axis);
  ChannelOf(axis).ReadThermalFile(SlotOf(axis), path);
}

int32_t AXES_Module::GetPitchErrorCount(int32_t axis) {
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).GetPitchErrorPointCount(SlotOf(axis))
                                         : 0;
}

double AXES_Module::GetPitchErrorCorrection(int32_t axis) {
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).GetPitchErrorCorrection(SlotOf(axis))
                                         : 0.0;
}

double AXES_Module::GetMapCorrection(int32_t axis) {
  if (!IsAxis(axis) || !m_ChannelMode) return 0.0;
  double sum = 0.0;
  for (int32_t m = 0; m < 5; ++m) sum += ChannelOf(axis).GetMapCompensationTerm(SlotOf(axis), m);
  return sum;
}

double AXES_Module::GetCorrectionTermC(int32_t axis) {
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).GetThermalCompensation(SlotOf(axis))
                                         : 0.0;
}

double AXES_Module::GetCorrectionTermD(int32_t axis) {
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).GetCompensationTerm4(SlotOf(axis))
                                         : 0.0;
}

double AXES_Module::GetFlaggedCorrectionTermC(int32_t axis) {
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).GetToolAxisThermalCompensation() : 0.0;
}
