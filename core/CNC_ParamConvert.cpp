// Conversion of the older model's single parameter file PAR33.TXT (integer values in the flat
// numbering 0-1999, lengths in thousandths) into the current parameter tables and files.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/CNC.h"
#include "core/ParamValue.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "platform/kernel/files.h"

namespace {

// Positions (scaled by f / 1000) and speeds (by f * 60 / 1000) of an old axis.
const int32_t kAxisPositions[] = {6, 7, 17, 18, 19, 32, 33, 37, 43, 46, 47, 48, 50, 53, 69, 70};
const int32_t kAxisSpeeds[] = {3, 12, 13, 28, 29, 38, 39, 44};

// The key's file first, then the machine's own copy.
FILE* OpenOldFile(CNC& cnc) {
  FILE* in = nullptr;
  if (cnc.IsUsbKeyInserted()) in = krn::fopen("D:\\PAR33.TXT", "r");
  if (!in) in = krn::fopen("C:\\PAR\\PAR33.TXT", "r");
  return in;
}

// Reads every "number = value" line into the work table; false on a number outside 0-1999.
bool ReadOldFile(FILE* in, int32_t* old) {
  std::memset(old, 0, 2000 * sizeof(int32_t));
  char line[80];
  while (std::fgets(line, sizeof line, in)) {
    const char* equals = std::strchr(line, '=');
    if (!equals) continue;
    long n = LeadingNumber(line);
    if (n < 0 || n > 1999) return false;
    old[n] = IntegerValue(equals + 1);
  }
  return true;
}

// In the older file AXIS 65 and 66 are a gear ratio that scales the units per revolution; the
// current file gives both numbers other meanings, so the conversion reads them by the old ones.
constexpr int32_t kOldGearNumerator = 65;
constexpr int32_t kOldGearDenominator = 66;

class OldParamConverter {
 public:
  OldParamConverter(CNC& cnc, const int32_t* old) : m_Cnc(cnc), m_Old(old) {}
  void Run();

 private:
  double Old(int32_t n) const { return m_Old[n]; }
  double OldAxis(int32_t a, int32_t n) const { return m_Old[200 + 100 * a + n]; }
  double Gen(gen::Number n) { return m_Cnc.GetParam(PAR_GENERAL, 0, n); }
  void SetGen(int32_t n, double v) { m_Cnc.SetParam(PAR_GENERAL, 0, n, v); }
  double Axis(int32_t a, int32_t n) { return m_Cnc.GetParam(PAR_AXIS, a, n); }
  void SetAxis(int32_t a, int32_t n, double v) { m_Cnc.SetParam(PAR_AXIS, a, n, v); }

  void ConvertGeneral();
  void ConvertSingleChannelAxes();
  double AxisScale(int32_t a);
  double ConvertAxisUnits(int32_t a, double f);
  void ConvertAxis(int32_t a);
  void SetAxisConstants(int32_t a);
  void SetSpindleAcceleration();
  void ConvertIoAndOrigins();
  void ConvertTools();
  void ConvertUser();

  CNC& m_Cnc;
  const int32_t* m_Old;
};

void OldParamConverter::Run() {
  ConvertGeneral();
  for (int32_t a = 0; a < CNC_AXES; ++a) ConvertAxis(a);
  SetSpindleAcceleration();
  ConvertIoAndOrigins();
  ConvertTools();
  ConvertUser();
}

struct NumberValue {
  int16_t number;
  double value;
};

// General parameters that the current model sets anew, whatever the old file held.
const NumberValue kGeneralConstants[] = {
    {20, 5.216}, {21, 4},    {25, 1},     {31, 10},  {33, 0},   {32, 1},   {34, 50},
    {35, 0.01},  {36, 0.1},  {103, 600},  {104, 1000}, {37, 0}, {38, 0},   {39, 0},
    {40, 50},    {41, 2000}, {42, 2000},  {43, 0},   {44, 0},   {45, 30},  {46, 50},
    {47, 5},     {48, 1},    {63, -1},    {64, -1},  {83, 0},   {84, 0},   {85, 0},
    {86, 0},     {87, 0},    {199, 0},    {88, 0},   {89, 2},
};

void OldParamConverter::ConvertGeneral() {
  for (int32_t n = 0; n < 200; ++n) SetGen(n, Old(n));
  for (const NumberValue& g : kGeneralConstants) SetGen(g.number, g.value);
  SetGen(30, Old(29));
  SetGen(55, Old(55) / 1000);
  SetGen(56, -Old(56));
  SetGen(102, Old(102) / 1000);
  double filter = std::trunc(Old(106) * Old(26) / Gen(gen::CYCLE_TIME_MS));
  SetGen(106, filter >= 100 ? 99 : filter);
  SetGen(109, Old(109) / 1000);
  for (int32_t n = 190; n <= 198; ++n) SetGen(n, n == 190 ? 5 : n - 191);
  SetGen(500, 0);
  if (m_Old[49] == 1) ConvertSingleChannelAxes();
}

// An old machine of type 1: three axes in channel 1 with the spindle as third.
void OldParamConverter::ConvertSingleChannelAxes() {
  SetGen(190, 3);
  SetGen(191, 0);
  SetGen(192, 2);
  SetGen(193, Gen(gen::SPINDLE_AXIS_ISO1));
  SetGen(59, 2);
  SetGen(67, 1);
  SetGen(69, 1);
}

// Old AXIS 10 / AXIS 11; an old file without a usable ratio keeps the values unscaled.
double OldParamConverter::AxisScale(int32_t a) {
  double f = OldAxis(a, 10) / OldAxis(a, 11);
  return std::isfinite(f) && f != 0.0 ? f : 1.0;
}

// Units per revolution and encoder pulses; returns the scale of positions and speeds.
double OldParamConverter::ConvertAxisUnits(int32_t a, double f) {
  if (Axis(a, axp::DEGREES_PER_REV) != 0.0) {
    if (Axis(a, axp::UNITS_PER_REV) != 0.0)
      SetAxis(
          a, 26,
          Axis(a, axp::DEGREES_PER_REV) * Axis(a, axp::ENCODER_PPR) / Axis(a, axp::UNITS_PER_REV));
    SetAxis(a, 25, 360);
    SetAxis(a, 16, 360);
    return f * 360000 / OldAxis(a, 16);
  }
  SetAxis(a, 25, f * Axis(a, axp::UNITS_PER_REV));
  SetAxis(a, 26, Axis(a, axp::ENCODER_PPR) * 1000);
  if (Gen(gen::At(gen::AXIS_TYPE_FIRST, a)) != 1.0) SetAxis(a, 25, Axis(a, axp::UNITS_PER_REV) / 4);
  return f;
}

void OldParamConverter::ConvertAxis(int32_t a) {
  for (int32_t n = 0; n < 100; ++n) SetAxis(a, n, OldAxis(a, n));
  bool rotary = Axis(a, axp::DEGREES_PER_REV) != 0.0;
  double f = ConvertAxisUnits(a, AxisScale(a));
  for (int32_t n : kAxisPositions) SetAxis(a, n, OldAxis(a, n) * f / 1000);
  for (int32_t n : kAxisSpeeds) SetAxis(a, n, OldAxis(a, n) * f * 60 / 1000);
  if (Gen(gen::At(gen::AXIS_TYPE_FIRST, a)) == 1.0) SetAxis(a, 20, OldAxis(a, 20) * 8 / f);
  SetAxis(a, 24, OldAxis(a, 24) * 100);
  SetAxis(a, 62, OldAxis(a, 62) / 1000);
  SetAxis(a, 91, OldAxis(a, 91) - 1);
  if (Axis(a, kOldGearNumerator) != 0.0)
    SetAxis(a, 25, Axis(a, axp::UNITS_PER_REV) * Axis(a, kOldGearNumerator));
  if (Axis(a, kOldGearDenominator) != 0.0)
    SetAxis(a, 25, Axis(a, axp::UNITS_PER_REV) / Axis(a, kOldGearDenominator));
  if (rotary && Axis(a, axp::ISO_MAX_SPEED) < Axis(a, axp::RAPID_JOG_SPEED))
    SetAxis(a, 58, Axis(a, axp::RAPID_JOG_SPEED));
  if (!rotary && Axis(a, axp::RAPID_JOG_SPEED) > Axis(a, axp::ISO_MAX_SPEED))
    SetAxis(a, 29, Axis(a, axp::ISO_MAX_SPEED));
  SetAxisConstants(a);
}

void OldParamConverter::SetAxisConstants(int32_t a) {
  static const NumberValue kAxisConstants[] = {
      {0, 1},  {1, 0},  {10, 1000}, {11, 30}, {30, 0}, {31, 0}, {40, 0},    {41, 0},
      {45, 0}, {54, 2}, {57, 2},    {65, 0},  {66, 0}, {74, 0}, {89, 0},    {96, 30000},
  };
  for (const NumberValue& c : kAxisConstants) SetAxis(a, c.number, c.value);
  SetAxis(a, 2, a);
}

// The spindle's axis in channel 1 gets the acceleration of a spindle.
void OldParamConverter::SetSpindleAcceleration() {
  int32_t axis =
      TruncToInt32(Gen(gen::SPINDLE_AXIS_ISO1)) + TruncToInt32(Gen(gen::CHANNEL1_AXIS_FIRST));
  if (axis >= 0 && axis < CNC_AXES) SetAxis(axis, 10, 8000);
}

void OldParamConverter::ConvertIoAndOrigins() {
  for (int32_t i = 0; i <= 12; ++i) m_Cnc.SetParam(PAR_INPUT, 0, i, Old(30 + i));
  m_Cnc.SetParam(PAR_OUTPUT, 0, 0, 0);
  for (int32_t i = 1; i <= 6; ++i) m_Cnc.SetParam(PAR_OUTPUT, 0, i, Old(83 + i));
  for (int32_t o = 0; o < 24; ++o) {
    for (int32_t a = 0; a < 6; ++a) {
      m_Cnc.SetParam(PAR_ORIGIN, o, a, Old(1000 + 6 * o + a) / 1000);
      m_Cnc.SetParam(PAR_ORIGIN_OFFSET, o, a, 0);
    }
  }
}

void OldParamConverter::ConvertTools() {
  for (int32_t t = 0; t < 64; ++t) {
    ToolRecord& tool = *m_Cnc.GetToolRecord(t);
    tool.LEN1 = Old(1150 + 5 * t) / 1000;
    tool.R = Old(1151 + 5 * t) / 1000;
    tool.LEN2 = Old(1152 + 5 * t) / 1000;
    tool.S = Old(1153 + 5 * t);
    tool.NPOS = m_Old[1154 + 5 * t];
    tool.OLEN1 = Old(1700 + 3 * t) / 1000;
    tool.OR = Old(1701 + 3 * t) / 1000;
    tool.OLEN2 = Old(1702 + 3 * t) / 1000;
  }
}

void OldParamConverter::ConvertUser() {
  for (int32_t n = 1500; n < 1700; ++n) m_Cnc.SetParam(PAR_USER, 0, n, Old(n));
  for (int32_t n = 1900; n < 2000; ++n) m_Cnc.SetParam(PAR_USER, 0, n, Old(n));
}

}  // namespace

int32_t CNC::ConvertOldParamFile() {
  FILE* in = OpenOldFile(*this);
  if (!in) return 0;
  bool read = ReadOldFile(in, m_Params.conversion);
  std::fclose(in);
  if (!read) return 0;
  // The CAN code is neither reset nor converted.
  for (int32_t code : {PAR_GENERAL, PAR_AXIS, PAR_INPUT, PAR_OUTPUT, PAR_ORIGIN, PAR_ORIGIN_OFFSET,
                       PAR_TOOLS, PAR_USER, PAR_MAINTENANCE})
    SetDefaultParams(code);
  EnterCriticalSection(&m_ParamLock);
  m_Params.conversion[93] &= ~32;
  OldParamConverter(*this, m_Params.conversion).Run();
  LeaveCriticalSection(&m_ParamLock);
  for (int32_t code : {PAR_AXIS, PAR_INPUT, PAR_OUTPUT, PAR_GENERAL, PAR_ORIGIN, PAR_ORIGIN_OFFSET,
                       PAR_TOOLS, PAR_USER, PAR_MAINTENANCE})
    SaveParamFile(code);
  return 1;
}
