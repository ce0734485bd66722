// Compensation tables of the machine axes (channel mode): the files in C:\PAR that the axis's
// channel reads, and the correction terms read back.
#include <cstdio>
#include <cstring>

#include "core/math/Numbers.h"
#include "core/params/AxisParams.h"
#include "motion/AXES_Module.h"
#include "motion/AxesHost.h"
#include "motion/channel/CompensationFile.h"

namespace {

// Bits of the compensation mask (AXIS parameter 49) that switch a table on.
constexpr int32_t kPitchBit = 1, kThermalBit = 2, kMapBit = 16;

bool TableWanted(int32_t axis, int32_t bit) {
  return (TruncToInt32OrZero(axp::Get(axis, axp::COMPENSATIONS)) & bit) != 0;
}

// A file that cannot be read, or a line in it that is not two numbers, goes to the start-up log
// and is shown as a warning; a missing file only when the axis's mask asks for its table.
void ReportTableFile(const char* path, int32_t result, bool wanted) {
  char text[160];
  if (result > 0)
    std::snprintf(text, sizeof text, "AXES: compensation file %s: line %d is not two numbers",
                  path, result);
  else if (result == COMP_FILE_TOO_SHORT)
    std::snprintf(text, sizeof text, "AXES: compensation file %s: fewer than 2 points, table off",
                  path);
  else if (result == COMP_FILE_MISSING && wanted)
    std::snprintf(text, sizeof text, "AXES: compensation file %s not found, table off", path);
  else
    return;
  AxesHost& host = GetAxesHost();
  host.WriteStartUpLog(2, text);
  const char* name = std::strrchr(path, '\\');
  char warning[60];
  std::snprintf(warning, sizeof warning, "Compensation file error: %s", name ? name + 1 : path);
  host.SetPendingMessage(warning);
}

}  // namespace

// The files hold programmed coordinates; the table keeps machine coordinates.
void AXES_Module::LoadAxePerr(int32_t axis) {
  if (!IsAxis(axis) || !m_ChannelMode) return;
  char path[64];
  std::snprintf(path, sizeof path, "C:\\PAR\\%dAXEPERR.TXT", axis);
  ReportTableFile(path, ChannelOf(axis).ReadPitchErrorFile(SlotOf(axis), path, -m_PresetOffset[axis]),
                  TableWanted(axis, kPitchBit));
}

// Map k follows the machine axis named (1..8) by its map parameter k of this axis.
void AXES_Module::LoadAxeMap(int32_t axis) {
  if (!IsAxis(axis) || !m_ChannelMode) return;
  for (int32_t k = 1; k <= 5; ++k) {
    char path[64];
    std::snprintf(path, sizeof path, "C:\\PAR\\%dAXEMAP%d.TXT", axis, k);
    const int32_t s = TruncToInt32OrZero(axp::Get(axis, axp::At(axp::MAP_AXIS_FIRST, k - 1)));
    int32_t source = 0;
    double shift = 0.0;
    if (s >= 1 && s <= 8) {
      source = 1 + SlotOf(s - 1);
      shift = -m_PresetOffset[s - 1];
    }
    const int32_t result = ChannelOf(axis).ReadMapFile(SlotOf(axis), k - 1, source, path, shift);
    if (source != 0) ReportTableFile(path, result, TableWanted(axis, kMapBit));
  }
}

void AXES_Module::LoadAxeTcmp(int32_t axis) {
  if (!IsAxis(axis) || !m_ChannelMode) return;
  char path[64];
  std::snprintf(path, sizeof path, "C:\\PAR\\%dAXETCMP.TXT", axis);
  ReportTableFile(path, ChannelOf(axis).ReadThermalFile(SlotOf(axis), path),
                  TableWanted(axis, kThermalBit));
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
