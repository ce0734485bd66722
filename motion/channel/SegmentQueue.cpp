/*
 * Keeps queued moves in a ring over a buffer the caller supplies, holds the queue's positions and
 * settings beside it, and computes points and directions along a single move. Push writes at
 * WriteIndex and Pop advances ReadIndex, so the two sides meet only in the atomic count Held,
 * which each changes last. Init attaches the buffer and runs Clear, which in turn runs Reset. The
 * geometry functions read one Segment and never touch the queue.
 */
#include "motion/channel/SegmentQueue.h"

#include <cmath>

namespace {

// Group g fills elements 3g to 3g + 2, so group 2 lands in 6, 7 and 8.
void SetGroup(PositionVector& p, int32_t g, Vec3 v) {
  p[3 * g] = v.x;
  p[3 * g + 1] = v.y;
  p[3 * g + 2] = v.z;
}

Vec3 LinePoint(const PoseSegment& line, double u) {
  Pose out;
  PoseSegment_EvalLine(&line, u, &out);
  return out.position;
}

Vec3 UnitCross(Vec3 a, Vec3 b) {
  Vec3 c, u;
  Vec3Cross(a, b, &c);
  double len = 0.0;
  Vec3Length(c, &len);
  // Parallel or zero vectors have no cross product direction; the x axis stands in and the
  // division by zero is avoided.
  if (len == 0.0) return {1.0, 0.0, 0.0};
  Vec3Scale(c, 1.0 / len, &u);
  return u;
}

}  // namespace

// ---- Ring -----------------------------------------------------------------------------------

int32_t SegmentQueue_AttachRing(SegmentQueue* q, int32_t capacity, Segment* buffer) {
  if (q == nullptr || capacity < 1 || buffer == nullptr) return -1;
  q->Buffer = buffer;
  q->Capacity = capacity;
  q->Held = 0;
  q->ReadIndex = q->WriteIndex = 0;
  q->Full = 0;
  q->Overflow = 0;
  return 0;
}

// Moves both indices at once, so neither a push nor a pop may run meanwhile. Overflow stays as it
// was until the next accepted push or a new attach.
int32_t SegmentQueue_EmptyRing(SegmentQueue* q) {
  if (q == nullptr) return -1;
  q->Held = 0;
  q->ReadIndex = q->WriteIndex = 0;
  q->Full = 0;
  return 0;
}

// The overflow flag records that a push found the queue full; it no longer blocks once the
// tick has made room again, so a drained queue always takes moves.
int32_t SegmentQueue_Push(SegmentQueue* q, const Segment& s) {
  if (q == nullptr || q->Buffer == nullptr) return -1;
  if (SegmentQueue_IsNearlyFull(q)) {
    q->Overflow = 1;
    return -1;
  }
  q->Overflow = 0;
  q->Buffer[q->WriteIndex] = s;
  q->WriteIndex = (q->WriteIndex + 1) % q->Capacity;
  q->Held.fetch_add(1);  // the slot is complete before the tick can see it
  return 0;
}

// Drops the n oldest segments or none: asking for more than are held fails and changes nothing.
// With capacity 1010, ReadIndex 1008 and n = 3, the index wraps to 1.
int32_t SegmentQueue_Pop(SegmentQueue* q, int32_t n) {
  if (q == nullptr) return -1;
  if (n < 1) return 0;
  int32_t held = q->Held.load();
  if (held == 0 || n > held) return -1;
  q->ReadIndex = (q->ReadIndex + n) % q->Capacity;
  q->Full = 0;
  // The count drops last; until then a push still reckons these slots as taken.
  q->Held.fetch_add(-n);
  return 0;
}

int32_t SegmentQueue_Count(const SegmentQueue* q) { return q == nullptr ? -1 : q->Held.load(); }

// With capacity 1010 the answer turns to 1 at 1000 held segments. A capacity of 10 or less always
// reports 1, so such a queue accepts no push.
int32_t SegmentQueue_IsNearlyFull(const SegmentQueue* q) {
  if (q == nullptr || q->Capacity < SEGMENT_RESERVE + 1) return 1;
  return q->Held.load() >= q->Capacity - SEGMENT_RESERVE ? 1 : 0;
}

// The time step handed in is the cycle time in seconds, and the segment keeps it as such.
Segment* SegmentQueue_At(SegmentQueue* q, int32_t i, double timeStep) {
  if (q == nullptr || q->Buffer == nullptr || i < 0 || i >= q->Held.load()) return nullptr;
  // Index 0 is the oldest segment. The pointer leads into the ring itself, so it must not be used
  // after that segment is popped, when a push may overwrite the slot.
  Segment* s = &q->Buffer[(q->ReadIndex + i) % q->Capacity];
  s->TimeStep = timeStep;
  return s;
}

// ---- Header ---------------------------------------------------------------------------------

int32_t SegmentQueue_Init(SegmentQueue* q, int32_t capacity, Segment* buffer,
                          const ChannelStatusRecord* status) {
  if (q == nullptr) return -1;
  // A capacity below 1 becomes 32, and the buffer must then have room for 32 segments.
  q->CapacityAsked = capacity < 1 ? 32 : capacity;
  if (SegmentQueue_AttachRing(q, q->CapacityAsked, buffer) != 0) return -1;
  return SegmentQueue_Clear(q, status);
}

// Also wipes the sample period, speed ceiling and jerk, so these have to be set again afterwards.
int32_t SegmentQueue_Clear(SegmentQueue* q, const ChannelStatusRecord* status) {
  if (q == nullptr) return -1;
  q->SamplePeriod = 0.0;
  q->SpeedCeiling = 0.0;
  q->Jerk = 0.0;
  q->Current = PositionVector{};
  q->KinFactor = 1.0;
  // Defaults for a call without a status record; Reset replaces them when there is one.
  q->FeedFactor = q->RapidFactor = 1.0;
  return SegmentQueue_Reset(q, status);
}

int32_t SegmentQueue_Reset(SegmentQueue* q, const ChannelStatusRecord* status) {
  if (q == nullptr) return -1;
  SegmentQueue_EmptyRing(q);
  // The queued moves are gone, so the end falls back to the current position, which Reset itself
  // leaves alone.
  q->End = q->Current;
  q->SegmentId = 0;
  q->TypeCode = 0;
  q->InterpolationKind = 2;
  q->StateWords[0] = 1;
  q->StateWords[1] = q->StateWords[2] = 0;
  q->Stopping = q->Hold = 0;
  q->StopPending = 0;
  q->Tolerance = 0.02;
  q->CornerValue = 0.002;
  q->Factor = 1.0;
  q->PathConstant = 0.0;
  q->LookAheadCount = 50;
  q->Profile = ProfileState{};
  if (status != nullptr) {
    q->FeedFactor = status->FeedFactor;
    q->RapidFactor = status->RapidFactor;
    q->ProgrammedFactor = status->ProgrammedFactor;
  }
  return 0;
}

int32_t SegmentQueue_SetSamplePeriod(SegmentQueue* q, double t) {
  if (q == nullptr || t <= 0.0) return -1;
  q->SamplePeriod = t;
  return 0;
}

int32_t SegmentQueue_SetSpeedSetting(SegmentQueue* q, double v) {
  if (q == nullptr) return -1;
  q->SpeedCeiling = v;
  return 0;
}

int32_t SegmentQueue_SetQueueConstant(SegmentQueue* q, double v) {
  if (q == nullptr) return -1;
  q->Jerk = v;
  return 0;
}

int32_t SegmentQueue_SetContouring(SegmentQueue* q, uint32_t kind, double tolerance,
                                   double corner, double factor, int32_t lookAhead,
                                   double pathConstant) {
  // Checked before any write, so a refused kind leaves every setting unchanged. The other values
  // are stored unchecked.
  if (q == nullptr || (kind != 1 && kind != 2)) return -1;
  q->InterpolationKind = kind;
  q->Tolerance = tolerance;
  q->CornerValue = corner;
  q->Factor = factor;
  q->LookAheadCount = lookAhead;
  q->PathConstant = pathConstant;
  return 0;
}

int32_t SegmentQueue_SetVectors(SegmentQueue* q, const PositionVector& p) {
  if (q == nullptr) return -1;
  q->Current = q->End = p;
  return 0;
}

int32_t SegmentQueue_SetAxisFromVector(SegmentQueue* q, int32_t axis, const PositionVector& p) {
  if (q == nullptr) return -1;
  // An axis outside 0 to 7 is ignored and still returns 0, so the result does not tell whether
  // anything was written.
  if (axis < 0 || axis > 7) return 0;
  q->Current[axis] = q->End[axis] = p[axis];
  return 0;
}

int32_t SegmentQueue_SetAxisPosition(SegmentQueue* q, int32_t axis, double value,
                                     int32_t alsoEnd) {
  if (q == nullptr) return -1;
  if (axis < 0 || axis > 7) return 0;
  q->Current[axis] = value;
  if (alsoEnd) q->End[axis] = value;
  return 0;
}

PositionVector SegmentQueue_GetCurrentVector(const SegmentQueue* q) {
  return q == nullptr ? PositionVector{} : q->Current;
}

PositionVector SegmentQueue_GetEndVector(const SegmentQueue* q) {
  return q == nullptr ? PositionVector{} : q->End;
}

double SegmentQueue_GetAxisPosition(const SegmentQueue* q, int32_t axis) {
  if (q == nullptr || axis < 0 || axis > 7) return 0.0;
  return q->Current[axis];
}

uint32_t SegmentQueue_GetSegmentId(const SegmentQueue* q) { return q ? q->SegmentId : 0; }

int32_t SegmentQueue_SetHold(SegmentQueue* q) {
  if (q == nullptr) return -1;
  q->Hold = 1;
  return 0;
}

int32_t SegmentQueue_ClearHold(SegmentQueue* q) {
  if (q == nullptr) return -1;
  q->Hold = 0;
  return 0;
}

int32_t SegmentQueue_Stop(SegmentQueue* q) {
  if (q == nullptr) return -1;
  // Only the first request sets Hold; repeating it while Stopping is set does not bring back a
  // hold cleared in between.
  if (q->Stopping == 0) {
    q->Hold = 1;
    q->Stopping = 1;
  }
  return 0;
}

uint32_t SegmentQueue_GetStateWord(const SegmentQueue* q, int32_t i) {
  return (q == nullptr || i < 0 || i > 2) ? 0 : q->StateWords[i];
}

uint32_t SegmentQueue_GetTypeCode(const SegmentQueue* q) { return q ? q->TypeCode : 0; }

// ---- Segment geometry -----------------------------------------------------------------------

int32_t Segment_LeadingGroup(const Segment& s) {
  if (s.GroupLength[0] >= MOTION_TINY_LENGTH) return 0;
  if (s.GroupLength[2] >= MOTION_TINY_LENGTH) return 2;
  return 1;
}

double Segment_GroupLength(const Segment& s, int32_t group) {
  if (group < 0 || group > 2) return 0.0;
  if (s.Kind == 1) return s.GroupLength[group];
  if (s.Kind == 2) return group == 0 ? s.Length : s.GroupLength[group];
  return 0.0;
}

// The end point is returned exactly once the whole length is travelled.
PositionVector Segment_Evaluate(const Segment& s) {
  if (s.Distance >= s.Length) return s.End;
  PositionVector p;
  const int32_t lead = s.Kind == 1 ? Segment_LeadingGroup(s) : -1;
  for (int32_t g = 0; g < 3; ++g) {
    // The leading group of a straight move takes the distance as it is, the others their share:
    // with Length 100, Distance 25 and a group length of 40, u is 10.
    double u = g == lead ? s.Distance
                         : (s.Length > 0.0 ? s.Distance * Segment_GroupLength(s, g) / s.Length
                                           : 0.0);
    if (s.Kind == 2 && g == 0) {
      Vec3 out;
      // The angle grows in proportion to the distance, so a quarter of the length gives a quarter
      // of the arc's angle.
      double a = s.Length > 0.0 ? s.Arc.angle * s.Distance / s.Length : 0.0;
      PoseSegment_EvalArc(&s.Arc, a, &out);
      SetGroup(p, 0, out);
    } else {
      SetGroup(p, g, LinePoint(s.Lines[g], u));
    }
  }
  return p;
}

Vec3 Segment_StartDirection(const Segment& s) {
  // The tangent is normal x radius, and rTan is the radius direction at angle 0.
  if (s.Kind == 2) return UnitCross(s.Arc.normal, s.Arc.rTan);
  return s.Lines[0].direction;
}

Vec3 Segment_EndDirection(const Segment& s) {
  if (s.Kind != 2) return s.Lines[0].direction;
  Vec3 a, b, r;
  // Turns the radius to the arc's final angle: at 90 degrees the cosine term vanishes and rPerp
  // alone remains.
  Vec3Scale(s.Arc.rTan, std::cos(s.Arc.angle), &a);
  Vec3Scale(s.Arc.rPerp, std::sin(s.Arc.angle), &b);
  Vec3Add(a, b, &r);
  return UnitCross(s.Arc.normal, r);
}

Vec3 Segment_SecondGroupDirection(const Segment& s) { return s.Lines[1].direction; }
