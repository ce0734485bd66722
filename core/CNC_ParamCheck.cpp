// Range checks of the loaded parameters that the code converts or uses as a period, count,
// index or divisor: a value outside its range becomes its default (or the limit it passed),
// with one start-up log line naming the file, the parameter and the value. The origins and the
// user parameters are held within a bound.
#include <cmath>
#include <cstdio>
#include <string>

#include "core/CNC.h"
#include "core/ParamValue.h"
#include "core/TextLines.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"

namespace {

bool InRange(const ParamRange& r, double v) {
  return std::isfinite(v) && v >= r.min && v <= r.max && !(r.nonZero && v == 0.0);
}

double Replacement(const ParamRange& r, double v, double fallback) {
  if (std::isfinite(v) && v < r.min && r.below == OutOfRange::NearestLimit) return r.min;
  if (std::isfinite(v) && v > r.max && r.above == OutOfRange::NearestLimit) return r.max;
  return fallback;
}

// The number of values replaced.
template <size_t N>
int32_t CheckRanges(CNC& cnc, int32_t file, int32_t index, const ParamRange (&ranges)[N],
                    const char* path) {
  int32_t replaced = 0;
  for (const ParamRange& r : ranges) {
    double v = cnc.GetParam(file, index, r.number);
    if (InRange(r, v)) continue;
    double taken = Replacement(r, v, CNC::DefaultParamValue(file, index, r.number));
    cnc.SetParam(file, index, r.number, taken);
    char text[200];
    std::snprintf(text, sizeof text,
                  "CNC_StartUp: %s parameter %03ld = %s is out of range (%s to %s), %s is used",
                  path, static_cast<long>(r.number), ShortestText(v).c_str(),
                  ShortestText(r.min).c_str(), ShortestText(r.max).c_str(),
                  ShortestText(taken).c_str());
    cnc.WriteStartUpLog(3, text);
    ++replaced;
  }
  return replaced;
}

// The files that hold no range of their own per value still hold no absurd number: an origin is a
// coordinate within a kilometre of the machine zero, a user parameter a number within a billion.
constexpr double kMaxOriginValue = 1.0e6;
constexpr double kMaxUserValue = 1.0e9;

// The number of values replaced by 0.
int32_t CheckBound(CNC& cnc, int32_t file, int32_t indexes, int32_t numbers, double bound, const char* path) {
  int32_t replaced = 0;
  for (int32_t index = 0; index < indexes; ++index)
    for (int32_t number = 0; number < numbers; ++number) {
      double v = cnc.GetParam(file, index, number);
      if (std::fabs(v) <= bound) continue;
      cnc.SetParam(file, index, number, 0.0);
      char text[200];
      const long line = static_cast<long>(indexes > 1 ? index * numbers + number : number);
      std::snprintf(text, sizeof text, "CNC_StartUp: %s parameter %0*ld = %s is out of range (%s to %s), 0 is used",
                    path, file == PAR_USER ? 4 : 3, line, ShortestText(v).c_str(), ShortestText(-bound).c_str(),
                    ShortestText(bound).c_str());
      cnc.WriteStartUpLog(3, text);
      ++replaced;
    }
  return replaced;
}

}  // namespace

// A file holding a value out of range counts as damaged.
void CNC::CheckParamRanges(int32_t file) {
  if (file == PAR_GENERAL && CheckRanges(*this, file, 0, gen::kRanges, "C:\\PAR\\GENPAR.TXT"))
    ++m_DamagedFiles;
  if (file == PAR_ORIGIN && CheckBound(*this, file, 250, CNC_AXES, kMaxOriginValue, "C:\\PAR\\ORGPAR.TXT"))
    ++m_DamagedFiles;
  if (file == PAR_ORIGIN_OFFSET &&
      CheckBound(*this, file, 250, CNC_AXES, kMaxOriginValue, "C:\\PAR\\ORGOFSPAR.TXT"))
    ++m_DamagedFiles;
  if (file == PAR_USER && CheckBound(*this, file, 1, 2000, kMaxUserValue, "C:\\PAR\\USRPAR.TXT"))
    ++m_DamagedFiles;
  if (file != PAR_AXIS) return;
  for (int32_t axis = 0; axis < CNC_AXES; ++axis) {
    char path[32];
    std::snprintf(path, sizeof path, "C:\\PAR\\%ldAXEPAR.TXT", static_cast<long>(axis));
    if (CheckRanges(*this, file, axis, axp::kRanges, path)) ++m_DamagedFiles;
  }
}

namespace {

struct SpindleOfChannel {
  const char* name;
  gen::Number spindle, count, firstAxis, firstLetter, plane1, plane2, tool;
  int32_t lowest;  // the lowest index that names a spindle (below it: none)
};

constexpr SpindleOfChannel kSpindles[] = {
    {"ISO 1", gen::SPINDLE_AXIS_ISO1, gen::CHANNEL1_AXES, gen::CHANNEL1_AXIS_FIRST, gen::CHANNEL1_AXIS_FIRST,
     gen::PLANE_AXIS1_ISO1, gen::PLANE_AXIS2_ISO1, gen::TOOL_AXIS_ISO1, 1},
    {"ISO 2", gen::SPINDLE_AXIS_ISO2, gen::CHANNEL2_AXES, gen::CHANNEL2_AXIS_FIRST, gen::CHANNEL2_LETTER_FIRST,
     gen::PLANE_AXIS1_ISO2, gen::PLANE_AXIS2_ISO2, gen::TOOL_AXIS_ISO2, 0},
};

}  // namespace

// A spindle index that names no spindle would turn the S and M3 words of the channel to an axis
// that never turns (or to no axis at all): the operator hears of it at the start.
void CNC::CheckSpindleAxes() {
  for (const SpindleOfChannel& c : kSpindles) {
    const int32_t slot = gen::Int(c.spindle), count = gen::Int(c.count);
    if (slot < c.lowest || slot > 7 || count <= 0) continue;
    char why[80] = "";
    const int32_t axis = slot < count ? gen::Int(gen::At(c.firstAxis, slot)) : -1;
    char letter = '?';
    if (axis >= 0 && axis < CNC_AXES)
      letter = c.firstLetter == c.firstAxis ? GetAxisLetter(axis) : static_cast<char>(gen::Int(gen::At(c.firstLetter, slot)));
    if (axis < 0 || axis >= CNC_AXES)
      std::snprintf(why, sizeof why, "names no axis of the channel (%ld axes)", static_cast<long>(count));
    else if (slot == gen::Int(c.plane1) || slot == gen::Int(c.plane2))
      std::snprintf(why, sizeof why, "is %c, an axis of the plane", letter);
    else if (slot == gen::Int(c.tool))
      std::snprintf(why, sizeof why, "is %c, the tool axis", letter);
    else
      continue;
    char text[200];
    std::snprintf(text, sizeof text, "CNC_StartUp: C:\\PAR\\GENPAR.TXT parameter %03ld = %ld: the spindle of %s %s",
                  static_cast<long>(c.spindle), static_cast<long>(slot), c.name, why);
    WriteStartUpLog(3, text);
    char band[120];
    std::snprintf(band, sizeof band, "Spindle of %s (GEN %03ld = %ld): %s", c.name, static_cast<long>(c.spindle),
                  static_cast<long>(slot), letter == '?' ? "no axis" : std::string(1, letter).append(", no spindle").c_str());
    SetPendingMessage(band);
  }
}
