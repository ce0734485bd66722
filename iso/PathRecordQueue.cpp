#include "iso/PathRecordQueue.h"

#include <cmath>
#include <new>

#include "iso/YieldPacer.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Same point to 4 decimals: an arc that ends there is a full circle, as the arc command has it.
bool SamePoint(double a, double b) { return std::round(a * 10000.0) == std::round(b * 10000.0); }

// The points where an arc crosses the directions of its plane's axes about its centre, inside the
// angle it sweeps from the start. G2 (kind 2) turns from the first axis away from the second.
void WidenByArc(const PathRecord& r, const double* start, double* minimum, double* maximum) {
  int32_t a1 = r.planeAxis1, a2 = r.planeAxis2;
  if (a1 < 0 || a1 >= CHANNEL_AXES || a2 < 0 || a2 >= CHANNEL_AXES || a1 == a2) return;
  double c1 = r.centre[a1], c2 = r.centre[a2];
  double radius = std::hypot(r.end[a1] - c1, r.end[a2] - c2);
  if (!(radius > 0.0)) return;
  double from = std::atan2(start[a2] - c2, start[a1] - c1);
  double to = std::atan2(r.end[a2] - c2, r.end[a1] - c1);
  if (r.motionKind == 2) std::swap(from, to);
  double sweep = to - from;
  bool full = SamePoint(start[a1], r.end[a1]) && SamePoint(start[a2], r.end[a2]);
  if (full) sweep = 2.0 * kPi;
  else if (sweep <= 0.0) sweep += 2.0 * kPi;
  static const double kDirections[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  for (int k = 0; k < 4; ++k) {
    double past = std::fmod(k * kPi / 2.0 - from + 4.0 * kPi, 2.0 * kPi);
    if (past > sweep) continue;
    double p1 = c1 + radius * kDirections[k][0], p2 = c2 + radius * kDirections[k][1];
    minimum[a1] = std::fmin(minimum[a1], p1);
    maximum[a1] = std::fmax(maximum[a1], p1);
    minimum[a2] = std::fmin(minimum[a2], p2);
    maximum[a2] = std::fmax(maximum[a2], p2);
  }
}

}  // namespace

PathRecordQueue::PathRecordQueue() { InitializeCriticalSection(&m_Lock); }

PathRecordQueue::~PathRecordQueue() { DeleteCriticalSection(&m_Lock); }

void PathRecordQueue::SetSnapshotCounter(SnapshotCounter counter, void* context) {
  m_Counter = counter;
  m_CounterContext = context;
}

// The extent takes in every end point and the bulges of arcs, which start where the previous
// move ended.
int32_t PathRecordQueue::Add(PathRecord record) {
  EnterCriticalSection(&m_Lock);
  record.frameStamp = m_Counter ? m_Counter(m_CounterContext) : 0;
  int32_t ok = 1;
  try {
    m_Records.push_back(record);
  } catch (const std::bad_alloc&) {
    ok = 0;
  }
  if (ok) {
    for (int a = 0; a < CHANNEL_AXES; ++a) {
      if (record.end[a] > m_Maximum[a]) m_Maximum[a] = record.end[a];
      if (record.end[a] < m_Minimum[a]) m_Minimum[a] = record.end[a];
    }
    if (record.motionKind == 2 || record.motionKind == 3)
      WidenByArc(record, m_LastPosition, m_Minimum, m_Maximum);
    for (int a = 0; a < CHANNEL_AXES; ++a) m_LastPosition[a] = record.end[a];
  }
  LeaveCriticalSection(&m_Lock);
  return ok;
}

int32_t PathRecordQueue::Count() {
  EnterCriticalSection(&m_Lock);
  const size_t n = m_Records.size();
  LeaveCriticalSection(&m_Lock);
  return static_cast<int32_t>(n);
}

void PathRecordQueue::Clear() {
  EnterCriticalSection(&m_Lock);
  YieldPacer pacer;
  while (!m_Records.empty()) {
    m_Records.pop_front();
    pacer.Step();
  }
  LeaveCriticalSection(&m_Lock);
}
