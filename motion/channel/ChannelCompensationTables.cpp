// Reading the compensation tables of an axis (pitch error, thermal, the five maps) from their
// text files, "first;second" per line, and the read-back of the correction terms.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "motion/channel/MotionChannel.h"
#include "platform/kernel/files.h"

namespace {

bool IsAxis(int32_t a) { return a >= 0 && a < MOTION_AXES; }

// Reads up to `limit` lines of two numbers; stops at the first line without a semicolon.
// The count is published last, so a table is never seen half read as a longer one.
template <int N>
void ReadTable(const char* path, double shift, int32_t limit, CompensationTable<N>& t) {
  t.Count = 0;
  t.Direction = 0;
  FILE* f = krn::fopen(path, "r");
  if (f == nullptr) return;
  char line[200];
  int32_t n = 0;
  while (n < limit && n < N && std::fgets(line, sizeof line, f) != nullptr) {
    const char* semi = std::strchr(line, ';');
    if (semi == nullptr) break;
    t.Position[n] = std::strtod(line, nullptr) + shift;
    t.Error[n] = std::strtod(semi + 1, nullptr);
    ++n;
  }
  std::fclose(f);
  if (n < 2) return;
  const double d = t.Position[1] - t.Position[0];
  t.Direction = d > 0.0 ? 1 : (d < 0.0 ? -1 : 0);
  t.Count = n;
}

}  // namespace

void MotionChannel::ReadPitchErrorFile(int32_t slot, const char* path, double shift) {
  if (IsAxis(slot)) ReadTable(path, shift, 500, m_Axes[slot].Pitch);
}

// The thermal table keeps its positions as read: its input is the PLC's temperature word.
void MotionChannel::ReadThermalFile(int32_t slot, const char* path) {
  if (IsAxis(slot)) ReadTable(path, 0.0, 50, m_Axes[slot].Thermal);
}

// source: 1 + the slot of the axis whose position selects the correction; 0 leaves the map off.
void MotionChannel::ReadMapFile(int32_t slot, int32_t map, int32_t source, const char* path,
                                double shift) {
  if (!IsAxis(slot) || map < 0 || map > 4) return;
  MotionAxisRecord& r = m_Axes[slot];
  r.MapSource[map] = 0;
  if (source < 1 || source > MOTION_AXES) {
    r.Map[map].Count = r.Map[map].Direction = 0;
    return;
  }
  ReadTable(path, shift, 10, r.Map[map]);
  if (r.Map[map].Count >= 2) r.MapSource[map] = source;
}

int32_t MotionChannel::GetPitchErrorPointCount(int32_t slot) const {
  return IsAxis(slot) ? m_Axes[slot].Pitch.Count : 0;
}

double MotionChannel::GetPitchErrorCorrection(int32_t slot) const {
  return IsAxis(slot) ? -m_Axes[slot].PitchTerm : 0.0;
}

double MotionChannel::GetMapCompensationTerm(int32_t slot, int32_t map) const {
  return (IsAxis(slot) && map >= 0 && map < 5) ? -m_Axes[slot].MapTerm[map] : 0.0;
}

double MotionChannel::GetThermalCompensation(int32_t slot) const {
  return IsAxis(slot) ? -m_Axes[slot].ThermalTerm : 0.0;
}

double MotionChannel::GetCompensationTerm4(int32_t slot) const {
  return IsAxis(slot) ? -m_Axes[slot].DeviationTerm : 0.0;
}
