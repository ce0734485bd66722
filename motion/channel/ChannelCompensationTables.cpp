// Reading the compensation tables of an axis (pitch error, thermal, the five maps) from their
// text files, "first;second" per line, and the read-back of the correction terms.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "motion/channel/CompensationFile.h"
#include "motion/channel/MotionChannel.h"
#include "platform/kernel/files.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A decimal number with nothing but blanks around it in [s, end); a decimal comma or any other
// text makes the field invalid rather than 0.
bool ParseField(const char* s, const char* end, double& v) {
  while (s < end && IsBlank(*s)) ++s;
  if (s == end) return false;
  char field[200];
  const size_t n = static_cast<size_t>(end - s);
  if (n >= sizeof field) return false;
  std::memcpy(field, s, n);
  field[n] = 0;
  char* stop = nullptr;
  v = std::strtod(field, &stop);
  if (stop == field || !std::isfinite(v)) return false;
  while (*stop != 0 && IsBlank(*stop)) ++stop;
  return *stop == 0;
}

// Reads up to `limit` points; stops at the first line without a semicolon. A line whose numbers
// cannot be read is left out. The table is read aside and put in place between two ticks, so
// the tick never reads one half read.
template <int N>
int32_t ReadTableAside(const char* path, double shift, int32_t limit, CompensationTable<N>& t) {
  t.Count = 0;
  t.Direction = 0;
  FILE* f = krn::fopen(path, "r");
  if (f == nullptr) return COMP_FILE_MISSING;
  char line[200];
  int32_t n = 0, lineNo = 0, firstBad = 0;
  while (n < limit && n < N && std::fgets(line, sizeof line, f) != nullptr) {
    ++lineNo;
    const char* semi = std::strchr(line, ';');
    if (semi == nullptr) break;
    double position = 0.0, error = 0.0;
    if (!ParseField(line, semi, position) ||
        !ParseField(semi + 1, line + std::strlen(line), error)) {
      if (firstBad == 0) firstBad = lineNo;
      continue;
    }
    t.Position[n] = position + shift;
    t.Error[n] = error;
    ++n;
  }
  std::fclose(f);
  if (n < 2) return firstBad != 0 ? firstBad : COMP_FILE_TOO_SHORT;
  const double d = t.Position[1] - t.Position[0];
  t.Direction = d > 0.0 ? 1 : (d < 0.0 ? -1 : 0);
  t.Count = n;
  return firstBad;
}

template <int N>
int32_t ReadTable(const char* path, double shift, int32_t limit, CompensationTable<N>& into) {
  auto t = std::make_unique<CompensationTable<N>>();
  const int32_t result = ReadTableAside(path, shift, limit, *t);
  krn::SchedulerGuard rt;
  into = *t;
  return result;
}

}  // namespace

int32_t MotionChannel::ReadPitchErrorFile(int32_t slot, const char* path, double shift) {
  return IsMotionSlot(slot) ? ReadTable(path, shift, 500, m_Axes[slot].Pitch) : COMP_FILE_MISSING;
}

// The thermal table keeps its positions as read: its input is the PLC's temperature word.
int32_t MotionChannel::ReadThermalFile(int32_t slot, const char* path) {
  return IsMotionSlot(slot) ? ReadTable(path, 0.0, 50, m_Axes[slot].Thermal) : COMP_FILE_MISSING;
}

// source: 1 + the slot of the axis whose position selects the correction; 0 leaves the map off.
int32_t MotionChannel::ReadMapFile(int32_t slot, int32_t map, int32_t source, const char* path,
                                   double shift) {
  if (!IsMotionSlot(slot) || map < 0 || map > 4) return COMP_FILE_MISSING;
  MotionAxisRecord& r = m_Axes[slot];
  {
    krn::SchedulerGuard rt;
    r.MapSource[map] = 0;
    if (source < 1 || source > MOTION_AXES) {
      r.Map[map].Count = r.Map[map].Direction = 0;
      return COMP_FILE_READ;
    }
  }
  const int32_t result = ReadTable(path, shift, 10, r.Map[map]);
  krn::SchedulerGuard rt;
  if (r.Map[map].Count >= 2) r.MapSource[map] = source;
  return result;
}

int32_t MotionChannel::GetPitchErrorPointCount(int32_t slot) const {
  krn::SchedulerGuard rt;
  return IsMotionSlot(slot) ? m_Axes[slot].Pitch.Count : 0;
}

double MotionChannel::GetPitchErrorCorrection(int32_t slot) const {
  krn::SchedulerGuard rt;
  return IsMotionSlot(slot) ? -m_Axes[slot].PitchTerm : 0.0;
}

double MotionChannel::GetMapCompensationTerm(int32_t slot, int32_t map) const {
  krn::SchedulerGuard rt;
  return (IsMotionSlot(slot) && map >= 0 && map < 5) ? -m_Axes[slot].MapTerm[map] : 0.0;
}

double MotionChannel::GetThermalCompensation(int32_t slot) const {
  krn::SchedulerGuard rt;
  return IsMotionSlot(slot) ? -m_Axes[slot].ThermalTerm : 0.0;
}

double MotionChannel::GetCompensationTerm4(int32_t slot) const {
  krn::SchedulerGuard rt;
  return IsMotionSlot(slot) ? -m_Axes[slot].DeviationTerm : 0.0;
}
