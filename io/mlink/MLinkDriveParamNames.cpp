// The drive parameters that the commissioning screens read and write, by drive family. The order
// of each list is the order of the rows on the screen and of the lines in the drive parameter
// files; it is not sorted by number.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <span>

#include "core/params/AxisParams.h"
#include "io/mlink/MLinkDriver.h"

namespace {

struct ParamName {
  uint16_t number;
  const char* name;
  uint8_t size;
};

// The speed and position loop, the same in the SGDH and SGDV families.
constexpr ParamName kLoopGains[] = {
    {0x100, "Speed Loop Gain", 2},
    {0x101, "Speed Loop Integral Time Constant", 2},
    {0x102, "Posistion Loop Gain", 2},
    {0x103, "Moment of Inertia Ratio", 2},
    {0x109, "Feed-forward", 2},
    {0x10A, "Feed-forward Filter Timer Constant", 2},
};

constexpr ParamName kSgdhSwitches[] = {
    {0x000, "Function Selection Basic Switches", 2},
};

constexpr ParamName kSgdhRest[] = {
    {0x110, "Online Autotuning Switches", 2},
    {0x202, "Electronic Gear Ratio (Numerator)", 2},
    {0x203, "Electronic Gear Ratio (Denominator)", 2},
    {0x206, "Number of Fully Closed Encoder Pulses", 2},
    {0x305, "Soft Start Acceleration Time", 2},
    {0x306, "Soft Start Deceleration Time", 2},
    {0x401, "Torque Thrust Filter Time Constant", 2},
    {0x506, "Break Reference Servo OFF Delay Time", 2},
    {0x50A, "Input Signal Selections 1", 2},
    {0x50B, "Input Signal Selections 2", 2},
    {0x50E, "Output Signal Selections 1", 2},
    {0x50F, "Output Signal Selections 2", 2},
    {0x600, "Regenerative Resitor Capacity", 2},
};

constexpr ParamName kSgdvSwitches[] = {
    {0x000, "Function Selection Basic Switches", 2},
    {0x001, "Application Switch 1", 2},
    {0x002, "Application Switch 2", 2},
    {0x00B, "Application Switch B", 2},
    {0x00C, "Application Switch C", 2},
    {0x080, "Application Switch 80", 2},
};

constexpr ParamName kSgdvTuning[] = {
    {0x10B, "Gain Application Switch", 2},
    {0x140, "Following Control Related Switch", 2},
    {0x170, "Tuning-less Function Rated Switch", 2},
    {0x20E, "Electronic Gear Ratio (Numerator)", 4},
    {0x210, "Electronic Gear Ratio (Denominator)", 4},
};

// The linear motor's scale and force limits, between the gear ratio and the soft start.
constexpr ParamName kSgdvLinearScale[] = {
    {0x282, "Linear Scale Pitch", 4},
    {0x483, "Forward Force Limit", 2},
    {0x484, "Reverse Force Limit", 2},
};

constexpr ParamName kSgdvSignals[] = {
    {0x305, "Soft Start Acceleration Time", 2},
    {0x306, "Soft Start Deceleration Time", 2},
    {0x401, "Torque Reference Filter Time Constant", 2},
    {0x506, "Break Reference-Servo OFF Delay Time", 2},
    {0x508, "Brake Timing(Wait_Time)", 2},
    {0x509, "Instantaneus Power Cut Hold Time", 2},
    {0x511, "Input Signal Selection 5", 2},
    {0x512, "Output Signal Inverse Setting", 2},
    {0x50A, "Input Signal Selection 1", 2},
    {0x50B, "Input Signal Selection 2", 2},
    {0x50E, "Output Signal Selection 1", 2},
    {0x50F, "Output Signal Selection 2", 2},
};

constexpr ParamName kSgdvLinearPolarity[] = {
    {0x587, "Polarity Detection for ABS Scale", 2},
};

constexpr ParamName kSgdvRegeneration[] = {
    {0x600, "Regenerative Resistor Capacity", 2},
};

constexpr ParamName kSjde[] = {
    {0x000, "Function Selection Basic Switches 0", 2},
    {0x00A, "Filter Setting", 2},
    {0x20E, "Electronic Gear Ratio (Numerator)", 4},
    {0x210, "Electronic Gear Ratio (Denumerator)", 4},
    {0x50A, "Input Signal Selection 1", 2},
    {0x50B, "Input Signal Selection 2", 2},
    {0x80B, "Linear Acceleration Constant", 2},
    {0x80E, "Linear Acceleration Parameter", 2},
};

// The family's list, its pieces one after the other; the count is their sum.
void Fill(DriveParamTable& t, std::initializer_list<std::span<const ParamName>> pieces) {
  int32_t k = 0;
  for (std::span<const ParamName> piece : pieces) {
    for (const ParamName& p : piece) {
      t.number[k] = p.number;
      std::snprintf(t.name[k], MLINK_PARAM_NAME, "%s", p.name);
      t.size[k] = p.size;
      ++k;
    }
  }
  t.count = k;
}

// Entries from the count on are placeholders: the entry's index as number, no size.
void Placeholders(DriveParamTable& t, int32_t from) {
  for (int32_t k = from; k < MLINK_DRIVE_PARAMS; ++k) {
    t.number[k] = static_cast<uint16_t>(k);
    std::strcpy(t.name[k], "-----");
    t.size[k] = 0;
  }
}

}  // namespace

int32_t MLinkDriveFamily(const char* modelText) {
  if (std::strstr(modelText, "SJDE")) return MLINK_FAMILY_SJDE;
  if (std::strstr(modelText, "SGDH")) return MLINK_FAMILY_SGDH;
  if (std::strstr(modelText, "SGDV")) return MLINK_FAMILY_SGDV;
  return MLINK_FAMILY_NONE;
}

void MLINK_Module::SetParamNamesSGDH(DriveParamTable& t) {
  Fill(t, {kSgdhSwitches, kLoopGains, kSgdhRest});
}

void MLINK_Module::SetParamNamesSGDVRotary(DriveParamTable& t) {
  Fill(t, {kSgdvSwitches, kLoopGains, kSgdvTuning, kSgdvSignals, kSgdvRegeneration});
}

void MLINK_Module::SetParamNamesSGDVLinear(DriveParamTable& t) {
  Fill(t, {kSgdvSwitches, kLoopGains, kSgdvTuning, kSgdvLinearScale, kSgdvSignals,
           kSgdvLinearPolarity, kSgdvRegeneration});
}

void MLINK_Module::SetParamNamesSJDE(DriveParamTable& t) { Fill(t, {kSjde}); }

int32_t MLINK_Module::DriveParamBytes(int32_t station, int32_t k) const {
  if (station < 0 || station >= MLINK_MAX_STATIONS || k < 0 || k >= MLINK_DRIVE_PARAMS) return 0;
  return paramTables[station].size[k];
}

int32_t MLINK_Module::SelectDriveParamNames(int32_t station) {
  if (station < 0 || station >= MLINK_MAX_STATIONS) return 0;
  char model[MLINK_ID_BYTES + 1] = {};
  int32_t axis = 0;
  {
    krn::SchedulerGuard rt;
    std::memcpy(model, frame[station].idText, MLINK_ID_BYTES);
    axis = config[station].axis;
  }
  // The linear motor is told by the axis's motor speed of 0, read outside the driver's lock.
  const bool linear = axp::Get(axis, axp::MOTOR_MAX_RPM) == 0.0;

  krn::SchedulerGuard rt;
  DriveParamTable& t = paramTables[station];
  switch (MLinkDriveFamily(model)) {
    case MLINK_FAMILY_SJDE:
      SetParamNamesSJDE(t);
      break;
    case MLINK_FAMILY_SGDH:
      SetParamNamesSGDH(t);
      break;
    case MLINK_FAMILY_SGDV:
      if (linear) SetParamNamesSGDVLinear(t);
      else SetParamNamesSGDVRotary(t);
      break;
    default:
      // No family: every entry a placeholder, the count as it was.
      Placeholders(t, 0);
      return seq[station].started;
  }
  Placeholders(t, t.count);
  return seq[station].started;
}
