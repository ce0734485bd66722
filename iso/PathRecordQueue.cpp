/*
 * Keeps a growing list of path records in chunks of 64 KB, each record packed as its difference
 * from the one before. Add stamps a record, packs it and widens the extent of the path; a Cursor
 * decodes in order, rebuilding each record from the previous one. As no record can be decoded
 * alone, every 256 records a checkpoint keeps the place and the record before, and Read starts
 * from the last one at or before its target. Add and Clear change the queue under m_Lock, while a
 * View or a Cursor from Read decodes outside it, from its own copy of the chunk table.
 */
#include "iso/PathRecordQueue.h"

#include <cmath>
#include <cstring>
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
  // The axis numbers come from the record and index the arrays below; a pair out of range, or the
  // same axis twice, leaves the extent as it is.
  if (a1 < 0 || a1 >= CHANNEL_AXES || a2 < 0 || a2 >= CHANNEL_AXES || a1 == a2) return;
  double c1 = r.centre[a1], c2 = r.centre[a2];
  double radius = std::hypot(r.end[a1] - c1, r.end[a2] - c2);
  // Written as a negation so that a NaN radius leaves here too.
  if (!(radius > 0.0)) return;
  double from = std::atan2(start[a2] - c2, start[a1] - c1);
  double to = std::atan2(r.end[a2] - c2, r.end[a1] - c1);
  // With the ends of a G2 swapped, the rest counts angles in one direction only, from `from` up to
  // `to`.
  if (r.motionKind == 2) std::swap(from, to);
  double sweep = to - from;
  bool full = SamePoint(start[a1], r.end[a1]) && SamePoint(start[a2], r.end[a2]);
  // Ends that differ only by rounding could give a tiny positive sweep and lose the circle's
  // bulges, so the full turn is set outright.
  if (full) sweep = 2.0 * kPi;
  else if (sweep <= 0.0) sweep += 2.0 * kPi;
  static const double kDirections[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  for (int k = 0; k < 4; ++k) {
    // The angle from `from` to direction k, within one turn; atan2 gives -pi to pi, so the two
    // turns added keep fmod's operand positive. A half circle of kind 3 from (10, 0) to (-10, 0)
    // about (0, 0) sweeps pi: k = 1 lies pi/2 past the start, so (0, 10) takes the second axis's
    // maximum to at least 10 though both ends have 0 there, and k = 3 is skipped.
    double past = std::fmod(k * kPi / 2.0 - from + 4.0 * kPi, 2.0 * kPi);
    if (past > sweep) continue;
    double p1 = c1 + radius * kDirections[k][0], p2 = c2 + radius * kDirections[k][1];
    minimum[a1] = std::fmin(minimum[a1], p1);
    maximum[a1] = std::fmax(maximum[a1], p1);
    minimum[a2] = std::fmin(minimum[a2], p2);
    maximum[a2] = std::fmax(maximum[a2], p2);
  }
}

// ---- Packing ---------------------------------------------------------------------------------

constexpr double kGrid = 10000.0;             // steps per mm (or degree) of a packed value
constexpr size_t kChunkBytes = 64 * 1024;     // records never span two chunks
// With all fields changed and all values stored raw, a record of eight axes takes about 240 bytes.
// PackRecord checks no room itself, so new fields must stay within this bound.
constexpr size_t kLargestRecord = 400;        // bound of one packed record
constexpr int32_t kCheckpointEvery = 256;

// What a record holds that differs from the one before.
enum : uint32_t {
  // The first seven bits fit in one varint byte, so a move that changes neither the ints nor the
  // tool sizes spends one byte on its mask.
  kSourceLine = 1u << 0,
  kMotionKind = 1u << 1,
  kFlags = 1u << 2,
  kFlags2 = 1u << 3,
  kMoveValue = 1u << 4,
  kEnd = 1u << 5,
  kCentre = 1u << 6,
  kInts = 1u << 7,
  kToolDiameter = 1u << 8,
  kToolLength = 1u << 9,
};

constexpr int kIntCount = 9;
// A field's place here is its bit in the second mask, and packing and unpacking both walk this
// table. The bit after the last entry, kIntCount, stands for frameStamp.
int32_t PathRecord::*const kInts_[kIntCount] = {
    &PathRecord::origin,     &PathRecord::tool,       &PathRecord::D,
    &PathRecord::H,          &PathRecord::planeAxis1, &PathRecord::planeAxis2,
    &PathRecord::toolAxis,   &PathRecord::planeExtraAxis, &PathRecord::S};

// Seven bits to a byte, lowest first, the high bit set on all but the last: 300 becomes AC 02.
inline void PutVarint(uint8_t*& p, uint64_t v) {
  while (v >= 0x80) {
    *p++ = static_cast<uint8_t>(v | 0x80);
    v >>= 7;
  }
  *p++ = static_cast<uint8_t>(v);
}

inline uint64_t GetVarint(const uint8_t*& p) {
  uint64_t v = 0;
  int shift = 0;
  while (*p & 0x80) {
    v |= static_cast<uint64_t>(*p++ & 0x7f) << shift;
    shift += 7;
  }
  return v | (static_cast<uint64_t>(*p++) << shift);
}

// Folds the sign into the low bit so that small steps either way stay short as varints: 0, -1, 1,
// -2 become 0, 1, 2, 3.
inline uint64_t Zig(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
inline int64_t Unzig(uint64_t u) { return static_cast<int64_t>(u >> 1) ^ -static_cast<int64_t>(u & 1); }

// Compares bits, not values: 0.0 and -0.0 differ and a NaN equals its own copy, so no change is
// lost in packing.
inline bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The grid step nearest to a value; both sides take it from the same previous value.
constexpr double kGridLimit = 1e14;
inline int64_t StepOf(double v) {
  double s = v * kGrid;
  // Values beyond the limit and NaN count as step 0. The step need not be near the value, only the
  // same when packing and unpacking.
  if (!(std::fabs(s) < kGridLimit)) return 0;
  return static_cast<int64_t>(s < 0 ? s - 0.5 : s + 0.5);
}

// A value as its step from the previous value's grid step (low bit 0) where it lies exactly on
// the grid, else a 1 and its eight bytes.
inline void PutValue(uint8_t*& p, double previous, double v) {
  double s = v * kGrid;
  if (std::fabs(s) < kGridLimit) {
    int64_t k = static_cast<int64_t>(s < 0 ? s - 0.5 : s + 0.5);
    // The step is used only if GetValue's division gives back the very same bits; 1.0 / 3 and -0.0
    // fail this and are stored raw. From 10.0 to 10.1 the steps are 100000 and 101000: the
    // difference 1000 zigzags to 2000 and shifts to 4000, two bytes instead of nine.
    if (Same(static_cast<double>(k) / kGrid, v)) {
      PutVarint(p, Zig(k - StepOf(previous)) << 1);
      return;
    }
  }
  *p++ = 1;
  std::memcpy(p, &v, sizeof v);
  p += sizeof v;
}

inline double GetValue(const uint8_t*& p, double previous) {
  uint64_t u = GetVarint(p);
  // The raw mark is a single byte 1, itself a complete varint, so one read tells the two forms
  // apart.
  if (u & 1) {
    double v;
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
  }
  return static_cast<double>(StepOf(previous) + Unzig(u >> 1)) / kGrid;
}

// The axes of an array that differ, as a bit each.
inline uint32_t AxesChanged(const double* a, const double* b) {
  // PackRecord writes this mask as one byte, which is enough for up to eight axes.
  uint32_t m = 0;
  for (int i = 0; i < CHANNEL_AXES; ++i)
    if (!Same(a[i], b[i])) m |= 1u << i;
  return m;
}

void PackRecord(uint8_t*& p, const PathRecord& r, const PathRecord& last) {
  uint32_t mask = 0;
  if (r.sourceLine != last.sourceLine) mask |= kSourceLine;
  if (r.motionKind != last.motionKind) mask |= kMotionKind;
  if (r.flags != last.flags) mask |= kFlags;
  if (r.flags2 != last.flags2) mask |= kFlags2;
  if (!Same(r.moveValue, last.moveValue)) mask |= kMoveValue;
  uint32_t ends = AxesChanged(r.end, last.end), centres = AxesChanged(r.centre, last.centre);
  if (ends) mask |= kEnd;
  if (centres) mask |= kCentre;
  uint32_t ints = 0;
  for (int i = 0; i < kIntCount; ++i)
    if (r.*kInts_[i] != last.*kInts_[i]) ints |= 1u << i;
  if (r.frameStamp != last.frameStamp) ints |= 1u << kIntCount;
  if (ints) mask |= kInts;
  if (!Same(r.toolDiameter, last.toolDiameter)) mask |= kToolDiameter;
  if (!Same(r.toolLength, last.toolLength)) mask |= kToolLength;
  PutVarint(p, mask);
  // Subtracted in 64 bits, since the difference of two int32 values can overflow 32.
  if (mask & kSourceLine)
    PutVarint(p, Zig(static_cast<int64_t>(r.sourceLine) - last.sourceLine));
  if (mask & kMotionKind) PutVarint(p, Zig(r.motionKind));
  if (mask & kFlags) *p++ = r.flags;
  if (mask & kFlags2) *p++ = r.flags2;
  if (mask & kMoveValue) PutValue(p, last.moveValue, r.moveValue);
  if (mask & kEnd) {
    *p++ = static_cast<uint8_t>(ends);
    for (int i = 0; i < CHANNEL_AXES; ++i)
      if (ends & (1u << i)) PutValue(p, last.end[i], r.end[i]);
  }
  if (mask & kCentre) {
    *p++ = static_cast<uint8_t>(centres);
    for (int i = 0; i < CHANNEL_AXES; ++i)
      if (centres & (1u << i)) PutValue(p, last.centre[i], r.centre[i]);
  }
  if (mask & kInts) {
    PutVarint(p, ints);
    for (int i = 0; i < kIntCount; ++i)
      if (ints & (1u << i)) PutVarint(p, Zig(r.*kInts_[i]));
    if (ints & (1u << kIntCount)) PutVarint(p, Zig(r.frameStamp));
  }
  if (mask & kToolDiameter) PutValue(p, last.toolDiameter, r.toolDiameter);
  if (mask & kToolLength) PutValue(p, last.toolLength, r.toolLength);
}

// Turns r (the record before) into the next record.
void UnpackRecord(const uint8_t*& p, PathRecord& r) {
  // The fields must be read in exactly the order PackRecord writes them; one without its mask bit
  // keeps the value of the record before.
  uint32_t mask = static_cast<uint32_t>(GetVarint(p));
  if (mask & kSourceLine)
    r.sourceLine = static_cast<int32_t>(r.sourceLine + Unzig(GetVarint(p)));
  if (mask & kMotionKind) r.motionKind = static_cast<int32_t>(Unzig(GetVarint(p)));
  if (mask & kFlags) r.flags = *p++;
  if (mask & kFlags2) r.flags2 = *p++;
  if (mask & kMoveValue) r.moveValue = GetValue(p, r.moveValue);
  if (mask & kEnd) {
    uint32_t ends = *p++;
    for (int i = 0; i < CHANNEL_AXES; ++i)
      if (ends & (1u << i)) r.end[i] = GetValue(p, r.end[i]);
  }
  if (mask & kCentre) {
    uint32_t centres = *p++;
    for (int i = 0; i < CHANNEL_AXES; ++i)
      if (centres & (1u << i)) r.centre[i] = GetValue(p, r.centre[i]);
  }
  if (mask & kInts) {
    uint32_t ints = static_cast<uint32_t>(GetVarint(p));
    for (int i = 0; i < kIntCount; ++i)
      if (ints & (1u << i)) r.*kInts_[i] = static_cast<int32_t>(Unzig(GetVarint(p)));
    if (ints & (1u << kIntCount)) r.frameStamp = static_cast<int32_t>(Unzig(GetVarint(p)));
  }
  if (mask & kToolDiameter) r.toolDiameter = GetValue(p, r.toolDiameter);
  if (mask & kToolLength) r.toolLength = GetValue(p, r.toolLength);
}

}  // namespace

PathRecordQueue::PathRecordQueue() { InitializeCriticalSection(&m_Lock); }

PathRecordQueue::~PathRecordQueue() { DeleteCriticalSection(&m_Lock); }

// Add calls the counter for each record while it holds the lock, so the context must stay valid as
// long as records are added. With no counter the stamp is 0.
void PathRecordQueue::SetSnapshotCounter(SnapshotCounter counter, void* context) {
  m_Counter = counter;
  m_CounterContext = context;
}

// Needs the lock held. Whatever can throw bad_alloc comes before m_Last and m_Count change, so
// after a failure the next record still packs against the last one counted.
bool PathRecordQueue::Pack(const PathRecord& record) {
  int32_t n = m_Count.load(std::memory_order_relaxed);
  if (m_Chunks.empty() || kChunkBytes - m_Chunks.back().used < kLargestRecord) {
    // With room reserved in both tables first, the two push_backs below cannot fail, and m_Storage
    // and m_Chunks keep matching entries.
    m_Storage.reserve(m_Storage.size() + 1);
    m_Chunks.reserve(m_Chunks.size() + 1);
    // Only the bytes packed are ever read: the chunk is not cleared first.
    m_Storage.push_back(std::make_shared_for_overwrite<uint8_t[]>(kChunkBytes));
    m_Chunks.push_back({m_Storage.back().get(), 0});
  }
  // Taken after a possible change of chunk and before packing: it needs the offset where this
  // record begins and the record it is packed against.
  if (n % kCheckpointEvery == 0)
    m_Checkpoints.push_back({m_Chunks.size() - 1, m_Chunks.back().used, m_Last});
  Chunk& c = m_Chunks.back();
  uint8_t* p = m_Storage.back().get() + c.used;
  uint8_t* start = p;
  PackRecord(p, record, m_Last);
  c.used += static_cast<size_t>(p - start);
  m_Last = record;
  m_Count.store(n + 1, std::memory_order_release);
  return true;
}

// The extent takes in every end point and the bulges of arcs, which start where the previous
// move ended.
int32_t PathRecordQueue::Add(PathRecord record) {
  EnterCriticalSection(&m_Lock);
  record.frameStamp = m_Counter ? m_Counter(m_CounterContext) : 0;
  int32_t ok = 1;
  try {
    Pack(record);
    if (m_DecodedKept) m_Decoded.push_back(record);
  } catch (const std::bad_alloc&) {
    ok = 0;
  }
  if (ok) {
    for (int a = 0; a < CHANNEL_AXES; ++a) {
      if (record.end[a] > m_Maximum[a]) m_Maximum[a] = record.end[a];
      if (record.end[a] < m_Minimum[a]) m_Minimum[a] = record.end[a];
    }
    // m_LastPosition still holds the arc's start here, so it may move on only after this call.
    if (record.motionKind == 2 || record.motionKind == 3)
      WidenByArc(record, m_LastPosition, m_Minimum, m_Maximum);
    for (int a = 0; a < CHANNEL_AXES; ++a) m_LastPosition[a] = record.end[a];
  }
  LeaveCriticalSection(&m_Lock);
  return ok;
}

// Needs the lock held. For 600 it takes checkpoint 2, starts at record 512 and decodes 88 records
// to get there; a start at or past the end gives a cursor that yields nothing.
PathRecordQueue::Cursor PathRecordQueue::CursorAt(int32_t from) const {
  Cursor c;
  c.m_Chunks = m_Chunks;
  c.m_End = m_Count.load(std::memory_order_relaxed);
  if (from < 0) from = 0;
  if (from >= c.m_End || m_Checkpoints.empty()) {
    c.m_Index = c.m_End;
    return c;
  }
  const Checkpoint& k = m_Checkpoints[static_cast<size_t>(from / kCheckpointEvery)];
  c.m_Chunk = k.chunk;
  c.m_Offset = k.offset;
  c.m_Previous = k.previous;
  c.m_Index = from / kCheckpointEvery * kCheckpointEvery;
  PathRecord skipped;
  while (c.m_Index < from) c.Next(skipped);
  return c;
}

// The cursor sees the records present now, not later ones. It holds chunk pointers without owning
// the chunks, so it must not be used after Clear; a View is for that. Without memory it comes back
// empty.
PathRecordQueue::Cursor PathRecordQueue::Read(int32_t from) {
  EnterCriticalSection(&m_Lock);
  Cursor c;
  try {
    c = CursorAt(from);
  } catch (const std::bad_alloc&) {
    c = Cursor{};
  }
  LeaveCriticalSection(&m_Lock);
  return c;
}

const PathRecord* PathRecordQueue::Cursor::Next() {
  if (m_Index >= m_End) return nullptr;
  // No record spans two chunks, so an offset at the used length means that the next record opens
  // the next chunk.
  if (m_Offset >= m_Chunks[m_Chunk].used) {
    ++m_Chunk;
    m_Offset = 0;
  }
  const uint8_t* start = m_Chunks[m_Chunk].bytes + m_Offset;
  const uint8_t* p = start;
  UnpackRecord(p, m_Previous);
  m_Offset += static_cast<size_t>(p - start);
  ++m_Index;
  // Points into the cursor itself: the next call overwrites the record, and changing it would
  // spoil the decoding of those after it.
  return &m_Previous;
}

bool PathRecordQueue::Cursor::Next(PathRecord& out) {
  const PathRecord* r = Next();
  if (r == nullptr) return false;
  out = *r;
  return true;
}

// Shares ownership of the chunks, so they outlive a Clear of the queue. Records added later go
// behind the copied `used` lengths and count and stay out of the view.
PathRecordQueue::View PathRecordQueue::TakeView() {
  View v;
  EnterCriticalSection(&m_Lock);
  try {
    v.m_Storage.assign(m_Storage.begin(), m_Storage.end());
    v.m_Chunks = m_Chunks;
    // The first checkpoint holds the record that the first one was packed against, where decoding
    // must begin.
    if (!m_Checkpoints.empty()) v.m_Base = m_Checkpoints.front().previous;
    v.m_Count = m_Count.load(std::memory_order_relaxed);
  } catch (const std::bad_alloc&) {
    v = View{};
  }
  LeaveCriticalSection(&m_Lock);
  return v;
}

// The cursor does not own the chunks either; the view must live as long as it is read.
PathRecordQueue::Cursor PathRecordQueue::View::Read() const {
  Cursor c;
  c.m_Chunks = m_Chunks;
  c.m_End = m_Count;
  c.m_Previous = m_Base;
  return c;
}

// Decodes up to 255 records to reach one: index 511 starts from 256. To walk many records, keep
// one cursor from Read.
bool PathRecordQueue::At(int32_t index, PathRecord& out) {
  if (index < 0 || index >= Count()) return false;
  Cursor c = Read(index);
  return c.Next(out);
}

// Once asked for, the list is kept: Add appends to it as well, so that a caller holding it sees
// the records added later, as it would with the records themselves.
const std::list<PathRecord>& PathRecordQueue::GetRecords() const {
  EnterCriticalSection(&m_Lock);
  try {
    if (!m_DecodedKept) {
      Cursor cursor = CursorAt(0);
      m_Decoded.clear();
      PathRecord r;
      while (cursor.Next(r)) m_Decoded.push_back(r);
      m_DecodedKept = true;
    }
  } catch (const std::bad_alloc&) {
    // A copy left partial is not kept: Add would append to it, and the next call decodes again.
  }
  LeaveCriticalSection(&m_Lock);
  return m_Decoded;
}

// Counts whole chunks, filled or not, and the reserved room of the tables, but not the decoded
// list of GetRecords.
size_t PathRecordQueue::PackedBytes() {
  EnterCriticalSection(&m_Lock);
  size_t n = m_Storage.size() * kChunkBytes + m_Checkpoints.capacity() * sizeof(Checkpoint) +
             m_Chunks.capacity() * sizeof(Chunk) +
             m_Storage.capacity() * sizeof(std::shared_ptr<uint8_t[]>);
  LeaveCriticalSection(&m_Lock);
  return n;
}

// Chunks held by a View stay alive until it goes. The decoded list is emptied but still kept if it
// was asked for, so a reference to it stays valid and fills again with later records.
void PathRecordQueue::Clear() {
  EnterCriticalSection(&m_Lock);
  YieldPacer pacer;
  while (!m_Decoded.empty()) {
    m_Decoded.pop_front();
    pacer.Step();
  }
  m_Storage.clear();
  m_Storage.shrink_to_fit();
  m_Chunks.clear();
  m_Chunks.shrink_to_fit();
  m_Checkpoints.clear();
  m_Checkpoints.shrink_to_fit();
  // The next record packs against a default one, which its new checkpoint stores.
  m_Last = PathRecord{};
  m_Count.store(0, std::memory_order_release);
  LeaveCriticalSection(&m_Lock);
}
