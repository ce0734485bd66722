#include "motion/DirectAxisController.h"

#include <cmath>

#include "core/CNC.h"

namespace {

// Settings stored as integers (truncated toward zero).
bool IsIntegerSetting(int32_t n) {
  switch (n) {
    case 9: case 10: case 11: case 17: case 19: case 24: case 27:
    case 30: case 31: case 32: case 33: case 36: case 37: case 41: case 42:
      return true;
    default:
      return false;
  }
}

bool IsIgnored(int32_t n) { return n < 0 || n >= DIRECT_SETTINGS || n == 13 || (n >= 20 && n <= 23); }

// Conversion denominators: a zero would make every position infinite.
bool IsDenominator(int32_t n) { return n == 0 || n == 15 || n == 45 || n == 48; }

double Trunc(double v) { return std::isfinite(v) ? std::trunc(v) : 0.0; }

}  // namespace

DirectAxisController::DirectAxisController() {
  for (DirectAxisRecord& r : m_Axes) {
    double* s = r.Setting;
    s[41] = 1;      // drive type: analogue
    s[42] = 1;      // count sign
    s[2] = 10000;   // maximum speed
    s[50] = 1000;   // coupling acceleration
    s[14] = 2.0;    // maximum speed step
    s[0] = 4.0;     // counts-to-position numerator
    s[15] = 1000;   // counts-to-position denominator
    s[3] = 5.0;     // maximum following error
    s[40] = 0.05;   // in-position band
    s[43] = 3000;   // spare value
    s[45] = s[46] = s[47] = s[48] = 1.0;
    s[5] = 1000;    // proportional gain
  }
}

int32_t DirectAxisController::Init(double cycleMs) {
  m_CycleMs = cycleMs;
  return 1;
}

void DirectAxisController::SetParam(int32_t axis, int32_t n, double value) {
  if (!IsAxis(axis) || IsIgnored(n)) return;
  if (IsDenominator(n) && (value == 0.0 || !std::isfinite(value))) return;
  DirectAxisRecord& r = m_Axes[axis];
  double v = IsIntegerSetting(n) ? Trunc(value) : value;
  if (n == 24) {
    // A new slave link keeps the slave's present distance to its master; a master outside the
    // machine is refused.
    int32_t link = static_cast<int32_t>(v), master = -link - 1;
    if (link < 0 && !IsAxis(master)) return;
    if (link < 0 && v != r.Setting[24]) {
      r.Setting[24] = 0;
      r.Setting[25] = r.CommandPosition - m_Axes[master].CommandPosition;
    }
  }
  r.Setting[n] = v;
}

double DirectAxisController::GetParam(int32_t axis, int32_t n) const {
  if (!IsAxis(axis) || IsIgnored(n) || n == 26 || n == 28 || n == 29) return 0.0;
  return m_Axes[axis].Setting[n];
}

double DirectAxisController::DriveCountsToPosition(int32_t axis, double counts) const {
  if (!IsAxis(axis)) return 0.0;
  const double* s = m_Axes[axis].Setting;
  double p = counts * s[0] / s[15] * s[47] / s[48];
  if (s[41] == 0) return s[42] * p;
  uint32_t kind = g_CNC.m_StationWord[axis];
  return (kind != 0 && (kind & 0x20) == 0) ? p : p / 4.0;
}

int32_t DirectAxisController::PositionToDriveCounts(int32_t axis, double position) const {
  if (!IsAxis(axis)) return 0;
  const double* s = m_Axes[axis].Setting;
  double x = position * s[44] / s[0] * s[46] / s[45];
  x = x >= 0.0 ? x + 0.5 : x - 0.5;
  return (x > -2147483648.0 && x < 2147483648.0) ? static_cast<int32_t>(x) : 0;
}

void DirectAxisController::Cycle(const AxesCycleInput* input, int32_t output[8]) {
  if (input == nullptr) return;
  TakeFeedback(*input);
  for (DirectAxisRecord& r : m_Axes)
    r.Speed = (r.CommandPosition - r.PrevCommandPosition) * 1000.0 / m_CycleMs;
  if (m_Emergency) ResetAll();
  for (int32_t a = 0; a < 8; ++a) {
    DirectAxisRecord& r = m_Axes[a];
    int32_t link = static_cast<int32_t>(r.Setting[24]);
    if (link < 0 && IsAxis(-link - 1))
      r.CommandPosition = m_Axes[-link - 1].CommandPosition + r.Setting[25];
    output[a] = r.SetPoint;
  }
}

void DirectAxisController::TakeFeedback(const AxesCycleInput& in) {
  for (int32_t a = 0; a < 8; ++a) {
    DirectAxisRecord& r = m_Axes[a];
    r.RawFeedback = in.feedback[a];
    r.PositiveLimitInput = in.positiveLimitInput[a];
    r.NegativeLimitInput = in.negativeLimitInput[a];
    int32_t source = static_cast<int32_t>(r.Setting[19]);
    int32_t from = source >= 0 ? a : -source - 1;
    if (!IsAxis(from)) from = a;
    r.MeasuredPosition = DriveCountsToPosition(a, in.feedback[from]);
    r.PrevCommandPosition = r.CommandPosition;
  }
}

void DirectAxisController::ResetAll() {
  for (DirectAxisRecord& r : m_Axes) {
    r.SetPoint = 0;
    r.CommandPosition = r.LastTarget = r.CurrentTarget = r.MeasuredPosition;
  }
}

int32_t DirectAxisController::IsAxisAtPositiveLimit(int32_t axis) const {
  if (!IsAxis(axis)) return 0;
  const DirectAxisRecord& r = m_Axes[axis];
  return ((r.Setting[30] != 0 && r.PositiveLimitInput) ||
          (r.Setting[32] != 0 && r.SoftLimitReachedPos)) ? 1 : 0;
}

int32_t DirectAxisController::IsAxisAtNegativeLimit(int32_t axis) const {
  if (!IsAxis(axis)) return 0;
  const DirectAxisRecord& r = m_Axes[axis];
  return ((r.Setting[31] != 0 && r.NegativeLimitInput) ||
          (r.Setting[33] != 0 && r.SoftLimitReachedNeg)) ? 1 : 0;
}

void DirectAxisController::SetPosition(int32_t axis, double value) {
  if (!IsAxis(axis)) return;
  m_Axes[axis].CommandPosition = m_Axes[axis].LastTarget = m_Axes[axis].CurrentTarget = value;
}

void DirectAxisController::SetCommandPosition(int32_t axis, double value) {
  if (IsAxis(axis)) m_Axes[axis].CommandPosition = value;
}

double DirectAxisController::GetCommandPosition(int32_t axis) const {
  return IsAxis(axis) ? m_Axes[axis].CommandPosition : 0.0;
}

double DirectAxisController::GetLastTarget(int32_t axis) const {
  return IsAxis(axis) ? m_Axes[axis].LastTarget : 0.0;
}

double DirectAxisController::GetCurrentTarget(int32_t axis) const {
  return IsAxis(axis) ? m_Axes[axis].CurrentTarget : 0.0;
}

double DirectAxisController::GetMeasuredPosition(int32_t axis) const {
  return IsAxis(axis) ? m_Axes[axis].MeasuredPosition : 0.0;
}

double DirectAxisController::GetAxisRecordDouble4(int32_t axis) const {
  return IsAxis(axis) ? m_Axes[axis].Speed : 0.0;
}

void DirectAxisController::ResetAxis(int32_t axis) {
  if (!IsAxis(axis)) return;
  DirectAxisRecord& r = m_Axes[axis];
  r.CommandPosition = r.LastTarget = r.CurrentTarget = r.MeasuredPosition;
  r.PrevFollowingError = 0.0;
  r.Integral = 0.0;
  r.Status &= 0xFFFE;
}

double DirectAxisController::GetFollowingError(int32_t axis) const {
  return IsAxis(axis) ? m_Axes[axis].CommandPosition - m_Axes[axis].MeasuredPosition : 0.0;
}

int32_t DirectAxisController::GetAxisStatus(int32_t axis) const {
  return IsAxis(axis) ? m_Axes[axis].Status : 0;
}

void DirectAxisController::SetAxisStatus(int32_t axis, int32_t status) {
  if (IsAxis(axis)) m_Axes[axis].Status = status;
}
