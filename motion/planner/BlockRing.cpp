/*
 * Moves prepared blocks and their speed records through two circular arrays, using wrapping
 * cursors and running totals. A block is filled in place or copied in, then published by
 * CommitWrite; the consumer passes it at the planning cursor and again at the output cursor, and
 * the latter step frees the slot. Head and table commands shift the interpolated positions by the
 * axis configuration's offsets.
 */
#include "motion/planner/BlockRing.h"

#include <cstdint>

namespace {

// Asks for every cache line of a record (a hint only: nothing is read or written).
template <int ForWriting, typename Record>
void Fetch(const Record& r) {
  constexpr uintptr_t kLine = 64;
  uintptr_t p = reinterpret_cast<uintptr_t>(&r) & ~(kLine - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(&r) + sizeof(Record);
  for (; p < end; p += kLine) __builtin_prefetch(reinterpret_cast<const void*>(p), ForWriting, 3);
}

}  // namespace

BlockRing::BlockRing() : m_Blocks(kCapacity), m_Speeds(kCapacity) { Reset(); }

// Neither side may be running, since both sides' cursors and totals are rewritten. Axis order,
// filter configuration, position references and sync sequence survive.
void BlockRing::Reset() {
  if (m_PlanLeft != &m_PlanHeld) m_PlanHeld = *m_PlanLeft;
  if (m_OutLeft != &m_OutHeld) m_OutHeld = *m_OutLeft;
  m_PlanLeft = &m_PlanHeld;
  m_OutLeft = &m_OutHeld;
  m_PlanIndex = m_WriteIndex = m_OutIndex = 0;
  m_Committed = 0;
  m_PlanTaken = 0;
  m_OutTaken = 0;
  m_SpeedReadIndex = m_SpeedWriteIndex = 0;
  m_SpeedsAppended = 0;
  m_SpeedsTaken = 0;
  m_FirstTaken = 0;
  m_Flags = 0;
  m_QueuedIn = 0.0;
  m_QueuedOut = 0.0;
  m_ActiveBlockId = 0;
  m_Capacity = kCapacity;
  m_FillLimit = m_Capacity - 5;
  m_MinRapidAccel = 1e20;
  m_Axes.DeactivateAll();
}

void BlockRing::Write(const PreparedBlock& block) {
  m_Blocks[m_WriteIndex] = block;
  m_WriteIndex = Next(m_WriteIndex);
}

void BlockRing::AdvanceWrite() {
  m_WriteIndex = Next(m_WriteIndex);
  Fetch<1>(m_Blocks[Ahead(m_WriteIndex)]);
}

void BlockRing::CommitWrite() { Step(m_Committed); }

void BlockRing::AdvancePlan() {
  // Set before the count drops, because PlanBlock falls back to this slot once the count is 0.
  m_PlanLeft = &m_Blocks[m_PlanIndex];
  m_PlanIndex = Next(m_PlanIndex);
  Step(m_PlanTaken);
  Fetch<0>(m_Blocks[Ahead(m_PlanIndex)]);
}

void BlockRing::AdvanceOut() {
  m_OutLeft = &m_Blocks[m_OutIndex];
  m_OutIndex = Next(m_OutIndex);
  Step(m_OutTaken);
}

void BlockRing::AdvanceSpeed() {
  m_SpeedReadIndex = Next(m_SpeedReadIndex);
  Step(m_SpeedsTaken);
  Fetch<0>(m_Speeds[Ahead(m_SpeedReadIndex)]);
}

// Lowers the three counts by one but leaves the cursors where they are; repeated calls do nothing
// until Reset.
void BlockRing::TakeFirst() {
  if (m_FirstTaken) return;
  Step(m_PlanTaken);
  Step(m_OutTaken);
  Step(m_SpeedsTaken);
  m_FirstTaken = 1;
}

int32_t BlockRing::AppendSpeed(const BlockSpeedRecord& record) {
  int32_t index = m_SpeedWriteIndex;
  m_Speeds[index] = record;
  m_SpeedWriteIndex = Next(m_SpeedWriteIndex);
  Step(m_SpeedsAppended);
  Fetch<1>(m_Speeds[Ahead(m_SpeedWriteIndex)]);
  return index;
}

// Steps the caller's index back in place, from 0 to 4004; it does not check that the record is
// still queued, so the caller must bound the walk.
BlockSpeedRecord& BlockRing::PreviousSpeed(int32_t& index) {
  index = (index - 1 < 0) ? m_Capacity - 1 : index - 1;
  return m_Speeds[index];
}

// Returns the bit's state before the call, so false means this call set it.
bool BlockRing::SetFlag(int bit) { return (m_Flags.fetch_or(1u << bit) >> bit) & 1u; }

bool BlockRing::ClearFlag(int bit) { return (m_Flags.fetch_and(~(1u << bit)) >> bit) & 1u; }

void BlockRing::SetAxisOrder(const int32_t order[kMotionAxes]) {
  for (int a = 0; a < kMotionAxes; ++a) m_AxisOrder[a] = order[a];
}

void BlockRing::SetFilterConfig(const int32_t config[8]) {
  for (int i = 0; i < 8; ++i) m_FilterConfig[i] = config[i];
}

void BlockRing::SetPositionRefs(double* interp, double* out) {
  m_InterpRef = interp;
  m_OutRef = out;
}

// The comparison and store are separate operations, so only one thread at a time may lower the
// value.
void BlockRing::LowerMinRapidAccel(double a) {
  if (a < m_MinRapidAccel.load(std::memory_order_relaxed))
    m_MinRapidAccel.store(a, std::memory_order_release);
}

void BlockRing::CarryOutHeadCommand(const PreparedBlock& b) {
  // Activation comes first because the subtraction needs the new offsets; if it fails, the
  // positions stay unchanged.
  if (b.HeadCommand == kHeadActivate && ActivateHead(static_cast<int32_t>(b.HeadIndex))) {
    for (int a = 0; a < kMotionAxes; ++a) m_InterpRef[a] -= m_Axes.HeadOffset[a];
  } else if (b.HeadCommand == kTableActivate && ActivateTable(static_cast<int32_t>(b.HeadIndex))) {
    for (int a = 0; a < kMotionAxes; ++a) m_InterpRef[a] -= m_Axes.TableOffset[a];
  } else if (b.HeadCommand == kHeadTableDeactivate) {
    DeactivateWithoutJump();
  }
}

void BlockRing::DeactivateWithoutJump() {
  // The offsets must be added back before DeactivateAll drops them.
  if (m_InterpRef) {
    for (int a = 0; a < kMotionAxes; ++a)
      m_InterpRef[a] += m_Axes.HeadOffset[a] + m_Axes.TableOffset[a];
  }
  m_Axes.DeactivateAll();
}
