#include "motion/planner/BlockPreparation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "core/math/MathPi.h"
#include "motion/planner/MotionMath.h"

using namespace MotionMath;

namespace {

// The four axis arrays of a block lie together between its leading and trailing fields.
constexpr size_t kAxisArraysBegin = offsetof(PreparedBlock, End);
constexpr size_t kAxisArraysEnd = offsetof(PreparedBlock, FeedScale);
static_assert(offsetof(PreparedBlock, AxisScale) + sizeof(PreparedBlock::AxisScale) ==
              kAxisArraysEnd);
static_assert(kAxisArraysEnd - kAxisArraysBegin == 4 * kMotionAxes * sizeof(double));

void ResetAllButAxisArrays(PreparedBlock& b) {
  static const PreparedBlock kInitial{};
  auto* to = reinterpret_cast<unsigned char*>(&b);
  const auto* from = reinterpret_cast<const unsigned char*>(&kInitial);
  std::memcpy(to, from, kAxisArraysBegin);
  std::memcpy(to + kAxisArraysEnd, from + kAxisArraysEnd, sizeof(PreparedBlock) - kAxisArraysEnd);
}

// Word 6 of the filter configuration: filter C on, filter B off, filter A on.
constexpr int32_t kFilterEnableBytes = 1 | (0 << 8) | (0 << 16) | (1 << 24);
constexpr double kDegreesPerPiece = 1.0;
constexpr int32_t kMaxPieces = 1000000;

}  // namespace

void BlockPreparation::InitDynamics(uint8_t mode) {
  m_EstimationMode = mode;
  const int32_t order[kMotionAxes] = {0, 1, 2, 3, 4, 5, 6, 7};
  m_Ring->SetAxisOrder(order);
  m_Dynamics.Init(Config);
  m_Dynamics.SetAxes(&m_Ring->Axes());
  const int32_t filter[8] = {m_Dynamics.FilterHalfLength, m_Dynamics.FilterLength, 0, 0, 0, 0,
                             kFilterEnableBytes, 0};
  m_Ring->SetFilterConfig(filter);
  m_Merger.Configure(Config.MergeCount, m_Dynamics.MergeTolerance2, Config.MergeMaxRotary);
  if (mode == 1) {
    m_Ring->ConfigureAxes(Config.AxisConfiguration);
    m_Ring->SetPositionRefs(m_Estimator.Interp(), m_Estimator.Out());
    m_Estimator.Init(m_Ring, &m_Dynamics);
  }
}

void BlockPreparation::RestartPositions(const double* pos) {
  if (!pos) return;
  for (int a = 0; a < kMotionAxes; ++a) {
    m_ProgrammedPos[a] = Cur().End[a] = m_CurEntry.Target[a] = pos[a];
  }
}

void BlockPreparation::Reset(const PreparationStart& start) {
  Cur() = PreparedBlock{};
  Cur().PathAccel = Cur().RapidPathAccel = kNoLimit;
  for (int a = 0; a < kMotionAxes; ++a) Cur().MachineEnd[a] = start.Start[a];
  RestartPositions(start.Start);
  Prev() = Cur();
  m_Dynamics.ResetDirection();
  for (MoveEntry& e : m_Entries) e.HeadCommand = kHeadNone;
  m_PlannerValue = 0.0;
  m_ReleaseCounter = 0;
  m_FirstBlock = 1;
  m_EndDone = 0;
  m_EndRequested = false;
  m_RelativeCentres = start.RelativeCentres;
  m_Status = PreparationStatus{};
  m_Merger.Reset();
  m_MergedWaiting = m_Splitting = false;
  HandOverCount = 0;
  m_EntryIndex = m_EntriesPending = 0;
  m_KinematicMask = 0;
  SoftLimits limits;
  for (int a = 0; a < kMotionAxes; ++a) {
    limits.NegEnabled[a] = start.NegEnabled[a];
    limits.PosEnabled[a] = start.PosEnabled[a];
    limits.Neg[a] = start.Neg[a];
    limits.Pos[a] = start.Pos[a];
  }
  m_Dynamics.SetLimits(limits);
  if (m_EstimationMode) {
    m_Ring->Reset();
    m_Ring->ResetHeadOffsets();
    m_Estimator.Reset(start.Start);
  }
}

bool BlockPreparation::Pending() const {
  return m_EntriesPending > 0 || m_MergedWaiting || m_Splitting;
}

// The handed-over entries are copied into the preparation's own queue, so the owner may fill
// its hand-over area again at once; a hand-over or the end of input that arrives while the
// preparation waits is kept until the wait is over, and nothing goes on after an error.
const PreparationStatus& BlockPreparation::Process() {
  if (m_Ring->TestFlag(kRingFinished)) {
    m_Status.State = 3;
    return m_Status;
  }
  int32_t count = m_EndDone ? 0 : HandOverCount;
  HandOverCount = 0;
  if (m_Status.State == 4) return m_Status;
  if (count > 0) Append(m_Entries, std::min(count, kEntries));
  if (count < 0) m_EndRequested = true;
  if (m_Status.State == 1 && !Resume()) return m_Status;
  if (m_Status.State != 0 && m_Status.State != 1) return m_Status;
  m_Status.State = 0;
  RunLoop();
  return m_Status;
}

void BlockPreparation::Append(const MoveEntry* entries, int32_t count) {
  if (m_EntryIndex + m_EntriesPending + count > kQueued) {
    std::copy(m_Queue + m_EntryIndex, m_Queue + m_EntryIndex + m_EntriesPending, m_Queue);
    m_EntryIndex = 0;
  }
  count = std::min(count, kQueued - m_EntryIndex - m_EntriesPending);
  std::copy(entries, entries + count, m_Queue + m_EntryIndex + m_EntriesPending);
  m_EntriesPending += count;
}

// A poll: true when preparing goes on with the entries still pending.
bool BlockPreparation::Resume() {
  if (m_Status.State != 1) return false;
  if (m_Ring->TestFlag(kRingRoomWanted)) return ResumeAfterRoom();
  if (m_Ring->TestFlag(kRingSyncRequested) && m_Ring->TestFlag(kRingSyncReached))
    return ResumeAfterSync();
  return false;
}

bool BlockPreparation::ResumeAfterRoom() {
  if (!m_Ring->TestFlag(kRingRoomFreed)) return false;
  m_Ring->ClearFlag(kRingRoomWanted);
  m_Ring->ClearFlag(kRingRoomFreed);
  if (!m_Ring->HasRoom()) {
    m_Ring->SetFlag(kRingRoomWanted);
    return false;
  }
  if (!Enqueue(Prev(), true)) return false;
  if (m_FirstBlock && !Pending()) {
    m_Status.State = 0;
    return false;
  }
  return true;
}

// After a head or table command the next block starts afresh from the owner's positions; after
// a hold the block prepared behind the waiting one is still to be queued.
bool BlockPreparation::ResumeAfterSync() {
  m_Ring->ClearFlag(kRingSyncRequested);
  m_Ring->ClearFlag(kRingSyncReached);
  if (Prev().HeadCommand != kHeadNone) {
    if (!ApplyKinematicCommand(Prev())) return false;
    m_FirstBlock = 1;
  }
  if (!Pending()) {
    m_Status.State = 0;
    return false;
  }
  return true;
}

bool BlockPreparation::ApplyKinematicCommand(const PreparedBlock& b) {
  RestartPositions(m_Ring->InterpRef());
  int32_t error = 0;
  if (b.HeadCommand == kHeadActivate) {
    if (m_KinematicMask & 1u) error = 4;
    else m_KinematicMask |= 1u;
  } else if (b.HeadCommand == kTableActivate) {
    if (m_KinematicMask & 2u) error = 5;
    else if (!m_Ring->Axes().TableHasAxis(static_cast<int32_t>(b.HeadIndex))) error = 3;
    else m_KinematicMask |= 2u;
  } else {
    m_KinematicMask = 0;
    m_Dynamics.KinematicFactor = 1.0;
  }
  if (error) return Fail({error, 0, 0});
  return true;
}

bool BlockPreparation::Fail(const PrepError& e) {
  m_Status.State = 4;
  m_Status.ErrorKind = e.Kind;
  m_Status.ErrorDirection = e.Direction;
  m_Status.ErrorAxis = e.Axis;
  return false;
}

void BlockPreparation::RunLoop() {
  for (;;) {
    if (!m_MergedWaiting && !m_Splitting) {
      if (m_EntriesPending <= 0) {
        if (m_EndRequested) EndOfInput();
        return;
      }
      TakeEntry();
    }
    if (!PrepareEntry(true)) return;
  }
}

void BlockPreparation::TakeEntry() {
  MoveEntry& e = m_Queue[m_EntryIndex];
  e.CentreAbsolute = 0;
  m_LastEntry = m_CurEntry;
  m_CurEntry = e;
  for (int a = 0; a < kMotionAxes; ++a) {
    if (m_CurEntry.AxisMask & (1u << a)) m_ProgrammedPos[a] = m_CurEntry.Target[a];
    else m_CurEntry.Target[a] = m_ProgrammedPos[a];
  }
  e.HeadCommand = kHeadNone;
  ++m_EntryIndex;
  --m_EntriesPending;
}

bool BlockPreparation::PrepareEntry(bool roomCheck) {
  if (m_Splitting) return PrepareSplitPiece(roomCheck);
  MoveEntry work;
  MoveMerger::Result r =
      m_Merger.Merge(m_MergedWaiting ? nullptr : &m_CurEntry, m_EndDone != 0, work);
  m_MergedWaiting = m_Merger.Waiting();
  if (r == MoveMerger::kAbsorbed) return true;
  if (r == MoveMerger::kPrepareAsIs) work = m_CurEntry;
  MakeCentreAbsolute(work);
  if (m_KinematicMask && StartSplit(work)) return PrepareSplitPiece(roomCheck);
  return PrepareMove(work, roomCheck, false, false);
}

// A relative centre is taken from the start of the move, the end of the last prepared block.
void BlockPreparation::MakeCentreAbsolute(MoveEntry& e) const {
  if (e.Motion == 0 || e.CentreAbsolute || !m_RelativeCentres) return;
  e.Centre1 += Cur().End[e.ArcAxis1];
  e.Centre2 += Cur().End[e.ArcAxis2];
  e.CentreAbsolute = 1;
}

bool BlockPreparation::PrepareMove(const MoveEntry& e, bool roomCheck, bool splitting,
                                   bool firstPiece) {
  BeginBlock(e);
  if (!m_KinematicMask) {
    PrepError err = m_Dynamics.CheckLimits(Cur().End);
    if (err.Kind) return Fail(err);
  }
  PrepBlockState x{Cur(), Prev()};
  x.FirstBlock = m_FirstBlock != 0;
  x.HoldInForce = m_Ring->TestFlag(kRingHold);
  x.KinematicMask = m_KinematicMask;
  x.SplitInProgress = splitting;
  x.FirstPiece = firstPiece;
  PrepError err = m_Dynamics.ComputeBlock(x);
  if (err.Kind) return Fail(err);
  return QueueBlock(roomCheck);
}

// The current block becomes the previous one by trading the two records' roles. The record
// takes its initial values but for its four axis arrays: End is set here, and the block
// computation sets Direction, MachineEnd and AxisScale before anything reads them (a block
// whose computation fails is never read again).
void BlockPreparation::BeginBlock(const MoveEntry& e) {
  m_CurRecord ^= 1;
  PreparedBlock& b = Cur();
  ResetAllButAxisArrays(b);
  b.Sequence = Prev().Sequence + 1;
  b.MoveId = e.MoveId;
  b.SourceRef = e.SourceRef;
  b.AxisMask = e.AxisMask;
  if (e.Motion == 0) {
    b.Kind = 0;
    b.HeadCommand = e.HeadCommand;
    b.HeadIndex = e.HeadIndex;
    if (e.HeadCommand != kHeadNone) SetBit(kBlockExactStop, b.BlockFlags);
  } else {
    b.Kind = 1;
    b.ArcDirection = e.Motion == 1;
    b.ArcAxis1 = e.ArcAxis1;
    b.ArcAxis2 = e.ArcAxis2;
    b.Centre1 = e.Centre1;
    b.Centre2 = e.Centre2;
  }
  if (e.RapidFlag) {
    SetBit(kBlockRapid, b.BlockFlags);
    b.RapidByte = 1;
  }
  if (e.NoHold) SetBit(kBlockNoHold, b.BlockFlags);
  for (int a = 0; a < kMotionAxes; ++a) b.End[a] = e.Target[a];
  b.Feed = e.Feed / m_Dynamics.TicksPerMinute;
  b.PlannerValue = m_PlannerValue;
  m_Ring->SetActiveBlockId(Prev().SourceRef);
}

// The first block is queued only once its successor is known; a command block is queued at
// once behind its predecessor and makes the preparation wait until it has been executed.
bool BlockPreparation::QueueBlock(bool roomCheck) {
  bool command = Cur().HeadCommand != kHeadNone;
  if (m_FirstBlock && !command) {
    m_FirstBlock = 0;
    return true;
  }
  if (TestBit(kBlockLastBlock, Prev().BlockFlags)) {
    Enqueue(Prev(), false);
    m_Status.State = 2;
    m_Ring->SetFlag(kRingInputEnded);
    return false;
  }
  if (command) {
    // With FirstBlock set the previous block is the reset record or was queued already.
    if (!m_FirstBlock) Enqueue(Prev(), false);
    Prev() = Cur();
    Enqueue(Prev(), false);
    m_Status.State = 1;
    m_Ring->SetSyncSequence(Prev().Sequence);
    m_Ring->SetFlag(kRingSyncRequested);
    return false;
  }
  return Enqueue(Prev(), roomCheck);
}

bool BlockPreparation::Enqueue(PreparedBlock& block, bool roomCheck) {
  if (roomCheck && !m_Ring->HasRoom()) {
    m_Status.State = 1;
    m_Ring->SetFlag(kRingRoomWanted);
    return false;
  }
  bool hold = m_Ring->TestFlag(kRingHold) && !TestBit(kBlockNoHold, block.BlockFlags);
  if (IsZero(block.Length) || hold) block.EndSpeed = 0.0;
  if (block.Kind == 1 && block.ArcDirection == 0) block.ArcShare = -block.ArcShare;
  // The copy is made in the ring's free slot, which the consumer does not see before the commit.
  PreparedBlock& q = m_Ring->WriteSlot();
  q = block;
  q.Length = TruncBits(q.Length, 14);
  q.Feed = TruncBits(q.Feed, 24);
  q.SpeedCap = TruncBits(q.SpeedCap, 24);
  q.EndSpeed = TruncBits(q.EndSpeed, 24);
  q.PathAccel = TruncBits(q.PathAccel, 24);
  q.RapidPathAccel = TruncBits(q.RapidPathAccel, 24);
  m_Ring->AdvanceWrite();
  BlockSpeedRecord s;
  s.Length = q.Length;
  s.EndSpeed = q.EndSpeed;
  s.PathAccel = q.PathAccel;
  s.Sequence = q.Sequence;
  s.Kind = q.Kind;
  s.BlockFlags = q.BlockFlags;
  double d = std::fabs(q.EndSpeed * m_Dynamics.HalfFilter);
  s.FilterTail = d >= q.Length ? q.Length : TruncBits(d, 14);
  BackwardPass(m_Ring->AppendSpeed(s), d - q.Length);
  m_Ring->LowerMinRapidAccel(q.RapidPathAccel);
  m_Ring->AddQueuedLength(q.Length);
  m_Ring->CommitWrite();
  Release(q);
  if (hold) {
    m_Status.State = 1;
    m_Ring->SetSyncSequence(q.Sequence);
    m_Ring->SetFlag(kRingSyncRequested);
    return false;
  }
  if (m_EstimationMode) {
    m_Estimator.Step();
    // The end of the program: play every block still queued.
    while (TestBit(kBlockLastBlock, q.BlockFlags) && !m_Estimator.Done() &&
           m_Ring->GetPlanCount() > 0) {
      m_Estimator.Step();
    }
  }
  return true;
}

// Lowers the end speeds of the queued blocks, newest first, to what the following block's own
// acceleration can brake from; stops at the first block that is slow enough already.
void BlockPreparation::BackwardPass(int32_t index, double tail) {
  BlockSpeedRecord* f = &m_Ring->SpeedAt(index);
  int32_t fIndex = index;
  double v = LoadShared(f->EndSpeed);
  int32_t n = m_Ring->GetSpeedCount() - 1;
  for (int32_t k = 0; k < n; ++k) {
    BlockSpeedRecord& p = m_Ring->PreviousSpeed(fIndex);
    double pEnd = LoadShared(p.EndSpeed);
    if (pEnd <= v) return;
    double w = v;
    double l = LoadShared(f->Length) - LoadShared(f->FilterTail);
    if (l > 0.0 && !IsZero(l)) w = ReachableSpeed(v, f->PathAccel, l);
    if (pEnd < w) return;
    StoreShared(p.EndSpeed, w);
    double pTail = 0.0;
    if (tail >= 0.0) {
      pTail = tail;
      tail -= LoadShared(p.Length);
      if (tail >= 0.0) pTail = LoadShared(p.Length);
    }
    StoreShared(p.FilterTail, pTail);
    f = &p;
    v = w;
  }
}

void BlockPreparation::Release(const PreparedBlock& q) {
  if (m_Ring->TestFlag(kRingReleased)) return;
  bool release = false;
  if (++m_ReleaseCounter > 2999) {
    m_ReleaseCounter = 0;
    release = true;
  }
  if (m_Ring->TestFlag(kRingHold) || TestBit(kBlockLastBlock, q.BlockFlags) ||
      TestBit(kBlockExactStop, q.BlockFlags)) {
    release = true;
  }
  if (release) m_Ring->SetFlag(kRingReleased);
}

// Queues the last move and two closing blocks of zero length: one exact stop, then the block
// that ends the program.
void BlockPreparation::EndOfInput() {
  m_CurEntry.Motion = 0;
  m_CurEntry.AxisMask = 0;
  m_CurEntry.HeadCommand = kHeadNone;
  m_CurEntry.RapidFlag = 0;
  m_EndDone = 1;
  m_EndRequested = false;
  bool more = true;
  while (more) {
    PrepareEntry(false);
    if (m_Status.State == 4) return;
    more = m_MergedWaiting || m_Splitting;
  }
  Prev() = Cur();
  Cur().EndSpeed = 0.0;
  Cur().Kind = 0;
  ClearBit(kBlockLastBlock, Cur().BlockFlags);
  SetBit(kBlockExactStop, Cur().BlockFlags);
  Cur().SourceRef = 0;
  m_CurEntry.SourceRef = 0;
  PrepareEntry(false);
  if (m_Status.State == 4) return;
  Prev() = Cur();
  for (double& d : Prev().Direction) d = 0.0;
  Prev().Length = 0.0;
  SetBit(kBlockLastBlock, Prev().BlockFlags);
  SetBit(kBlockExactStop, Prev().BlockFlags);
  Enqueue(Prev(), false);
  m_Status.State = 2;
  m_Ring->SetFlag(kRingInputEnded);
}

// Under a head or table transformation a move is cut into one piece per degree of its rotary
// axes, measured from the end of the last prepared block.
bool BlockPreparation::StartSplit(const MoveEntry& e) {
  if (e.AxisMask == 0) return false;
  const AxisConfiguration& axes = m_Ring->Axes();
  int32_t rotary[4] = {-1, -1, -1, -1};
  if ((m_KinematicMask & 1u) && axes.ActiveHead() >= 0) {
    rotary[0] = axes.Head(axes.ActiveHead()).DrivenAxis;
    rotary[1] = axes.Head(axes.ActiveHead()).DriverAxis;
  }
  if ((m_KinematicMask & 2u) && axes.ActiveTable() >= 0) {
    rotary[2] = axes.Table(axes.ActiveTable()).DrivenAxis;
    rotary[3] = axes.Table(axes.ActiveTable()).DriverAxis;
  }
  double sum = 0.0;
  for (int32_t a : rotary) {
    if (a >= 0) sum += std::fabs(e.Target[a] - Cur().End[a]);
  }
  double pieces = std::floor(sum / kDegreesPerPiece);
  if (!(pieces >= 2.0)) return false;
  Split& s = m_Split;
  s = Split{};
  s.Entry = e;
  s.Pieces = pieces > kMaxPieces ? kMaxPieces : static_cast<int32_t>(pieces);
  for (int a = 0; a < kMotionAxes; ++a) s.Start[a] = Cur().End[a];
  if (e.Motion != 0) {
    int32_t a1 = e.ArcAxis1, a2 = e.ArcAxis2;
    PreparedBlock arc;
    arc.ArcDirection = e.Motion == 1;
    arc.StartAngle = GuardedAngle(s.Start[a2] - e.Centre2, s.Start[a1] - e.Centre1);
    arc.EndAngle = GuardedAngle(e.Target[a2] - e.Centre2, e.Target[a1] - e.Centre1);
    double d = arc.EndAngle - arc.StartAngle;
    double sweep = IsZero(d) ? MATH_2PI
                   : arc.ArcDirection ? (d > 0.0 ? d : MATH_2PI - std::fabs(d))
                                      : (d < 0.0 ? std::fabs(d) : MATH_2PI - d);
    s.StartAngle = arc.StartAngle;
    s.Sweep = arc.ArcDirection ? sweep : -sweep;
    s.Radius = std::hypot(e.Target[a1] - e.Centre1, e.Target[a2] - e.Centre2);
  }
  m_Splitting = true;
  return true;
}

bool BlockPreparation::PrepareSplitPiece(bool roomCheck) {
  Split& s = m_Split;
  int32_t i = ++s.Done;
  MoveEntry piece = s.Entry;
  if (i < s.Pieces) {
    double f = static_cast<double>(i) / s.Pieces;
    for (int a = 0; a < kMotionAxes; ++a)
      piece.Target[a] = s.Start[a] + (s.Entry.Target[a] - s.Start[a]) * f;
    if (piece.Motion != 0) {
      double angle = s.StartAngle + s.Sweep * f;
      piece.Target[piece.ArcAxis1] = piece.Centre1 + s.Radius * std::cos(angle);
      piece.Target[piece.ArcAxis2] = piece.Centre2 + s.Radius * std::sin(angle);
      if (std::fabs(s.Sweep) >= MATH_2PI)
        piece.AxisMask |= (1u << piece.ArcAxis1) | (1u << piece.ArcAxis2);
    }
  }
  bool ok = PrepareMove(piece, roomCheck, true, i == 1);
  if (i >= s.Pieces) m_Splitting = false;
  return ok;
}

// The command entry copies the last entry handed over, so it moves no axis; it goes behind the
// entries still pending.
// The command entry copies the last entry handed over, so it moves no axis; it goes behind the
// entries still pending.
const PreparationStatus& BlockPreparation::Command(uint32_t code, uint32_t index) {
  MoveEntry e = m_EntriesPending > 0 ? m_Queue[m_EntryIndex + m_EntriesPending - 1] : m_CurEntry;
  e.Motion = 0;
  e.RapidFlag = 0;
  e.HeadIndex = index;
  e.HeadCommand = code;
  Append(&e, 1);
  HandOverCount = 0;
  return Process();
}

const PreparationStatus& BlockPreparation::RequestHead(uint32_t head) {
  return Command(kHeadActivate, head);
}

const PreparationStatus& BlockPreparation::RequestTable(uint32_t table) {
  return Command(kTableActivate, table);
}

const PreparationStatus& BlockPreparation::RequestDeactivate() {
  return Command(kHeadTableDeactivate, 0);
}
