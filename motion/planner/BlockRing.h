// Queue of prepared blocks between the look-ahead (producer) and the interpolation (consumer),
// with the handshake flags of the two stages, the set-point filter configuration and the axis
// configuration with its head and table offsets. No lock: the producer alone moves the write
// cursors and the consumer alone the read cursors. Each count and the queued length is the
// difference of two running totals, one kept by each side and stored by it alone (no
// read-modify-write on the block path); a record is complete before CommitWrite's release
// makes it visible, and a slot is read to the end before the step past it frees it. The flags
// change atomically.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "motion/planner/AxisConfiguration.h"
#include "motion/planner/BlockRecords.h"

// Bits of the ring's Flags.
enum RingFlagBit : int {
  kRingRoomWanted = 0,
  kRingRoomFreed = 1,
  kRingReleased = 2,
  kRingSyncRequested = 3,
  kRingSyncReached = 4,
  kRingHold = 5,
  kRingInputEnded = 6,
  kRingFinished = 7,
};

class BlockRing {
 public:
  static constexpr int32_t kCapacity = 4005;
  // A slot is written a ring's length after it was last read and read a ring's length after it
  // was written, long out of the cache: each cursor fetches the slot this far ahead of it.
  static constexpr int32_t kFetchAhead = 2;

  BlockRing();
  // The cursors point into the ring's own slots.
  BlockRing(const BlockRing&) = delete;
  BlockRing& operator=(const BlockRing&) = delete;
  void Reset();

  bool HasRoom() const { return m_FillLimit - GetOutCount() >= 1; }
  void Write(const PreparedBlock& block);
  // The slot that the next write fills, and the step past it once filled (as Write does).
  PreparedBlock& WriteSlot() { return m_Blocks[m_WriteIndex]; }
  void AdvanceWrite();
  void CommitWrite();
  // The consumer's block at its cursor: the slot while it holds a committed block, else the
  // block the cursor last left, since the producer may be writing the slot.
  PreparedBlock& PlanBlock() { return GetPlanCount() > 0 ? m_Blocks[m_PlanIndex] : *m_PlanLeft; }
  PreparedBlock& OutBlock() { return GetOutCount() > 0 ? m_Blocks[m_OutIndex] : *m_OutLeft; }
  const PreparedBlock& PlanBlock() const {
    return GetPlanCount() > 0 ? m_Blocks[m_PlanIndex] : *m_PlanLeft;
  }
  const PreparedBlock& OutBlock() const {
    return GetOutCount() > 0 ? m_Blocks[m_OutIndex] : *m_OutLeft;
  }
  const PreparedBlock& BlockAt(int32_t index) const { return m_Blocks[index]; }
  void AdvancePlan();
  void AdvanceOut();
  void AdvanceSpeed();
  void TakeFirst();
  int32_t AppendSpeed(const BlockSpeedRecord& record);
  BlockSpeedRecord& SpeedRecord() { return m_Speeds[m_SpeedReadIndex]; }
  BlockSpeedRecord& PreviousSpeed(int32_t& index);
  BlockSpeedRecord& SpeedAt(int32_t index) { return m_Speeds[index]; }
  int32_t GetPlanCount() const { return Difference(m_Committed, m_PlanTaken); }
  int32_t GetOutCount() const { return Difference(m_Committed, m_OutTaken); }
  int32_t GetSpeedCount() const { return Difference(m_SpeedsAppended, m_SpeedsTaken); }

  bool SetFlag(int bit);
  bool ClearFlag(int bit);
  bool TestFlag(int bit) const { return (m_Flags.load() >> bit) & 1u; }
  void SetSyncSequence(uint32_t s) { m_SyncSequence.store(s); }
  uint32_t GetSyncSequence() const { return m_SyncSequence.load(); }
  void SetAxisOrder(const int32_t order[kMotionAxes]);
  const int32_t* GetAxisOrder() const { return m_AxisOrder; }
  void SetFilterConfig(const int32_t config[8]);
  const int32_t* GetFilterConfig() const { return m_FilterConfig; }
  void SetPositionRefs(double* interp, double* out);
  double* InterpRef() const { return m_InterpRef; }
  double* OutRef() const { return m_OutRef; }

  void SetActiveBlockId(uint32_t id) { m_ActiveBlockId.store(id, std::memory_order_relaxed); }
  uint32_t GetActiveBlockId() const { return m_ActiveBlockId.load(std::memory_order_relaxed); }
  // The producer adds each block's length as it queues it, the consumer removes it as it takes
  // the block. Lengths are whole multiples of 2^-14 mm, so both totals and their difference are
  // exact: the same value as one running sum.
  double GetQueuedLength() const {
    return m_QueuedIn.load(std::memory_order_acquire) - m_QueuedOut.load(std::memory_order_acquire);
  }
  void AddQueuedLength(double d) { AddTo(m_QueuedIn, d); }
  void RemoveQueuedLength(double d) { AddTo(m_QueuedOut, d); }
  double GetMinRapidAccel() const { return m_MinRapidAccel.load(std::memory_order_acquire); }
  void LowerMinRapidAccel(double a);

  // Axis configuration with its head and table offsets.
  void ConfigureAxes(const HeadTableDescription& d) { m_Axes.Configure(d); }
  void ResetHeadOffsets() { m_Axes.ResetHeadOffsets(); }
  bool ActivateHead(int32_t h) { return m_Axes.ActivateHead(h, m_InterpRef, m_OutRef); }
  bool ActivateTable(int32_t t) { return m_Axes.ActivateTable(t, m_OutRef); }
  void DeactivateAll() { m_Axes.DeactivateAll(); }
  // Carries out a block's head or table command on the owner's positions: the interpolated
  // positions lose the newly activated offsets, or take back the offsets being cleared, so
  // that the output positions do not jump.
  void CarryOutHeadCommand(const PreparedBlock& b);
  void DeactivateWithoutJump();
  static void HeadTransform(int32_t type, const HeadInputs& in, double roles[3]) {
    AxisConfiguration::HeadTransform(type, in, roles);
  }
  AxisConfiguration& Axes() { return m_Axes; }
  const AxisConfiguration& Axes() const { return m_Axes; }

 private:
  int32_t Next(int32_t i) const { return i + 1 < m_Capacity ? i + 1 : 0; }
  int32_t Ahead(int32_t i) const { return i + kFetchAhead < m_Capacity ? i + kFetchAhead : i + kFetchAhead - m_Capacity; }
  // A running total moved by its own side alone: a load and a store, no locked instruction.
  static void Step(std::atomic<uint32_t>& total) {
    total.store(total.load(std::memory_order_relaxed) + 1, std::memory_order_release);
  }
  static void AddTo(std::atomic<double>& total, double d) {
    total.store(total.load(std::memory_order_relaxed) + d, std::memory_order_release);
  }
  static int32_t Difference(const std::atomic<uint32_t>& in, const std::atomic<uint32_t>& out) {
    return static_cast<int32_t>(in.load(std::memory_order_acquire) -
                                out.load(std::memory_order_acquire));
  }

  std::atomic<uint32_t> m_ActiveBlockId{0};
  int32_t m_FilterConfig[8] = {};
  std::vector<PreparedBlock> m_Blocks;
  // The slot each cursor last left, read while nothing is queued at the cursor. The producer
  // writes at most kCapacity - 6 slots ahead of the output cursor, so it never reaches the slot
  // the output cursor left, nor the planning cursor's, which is never behind it: the slots stay
  // as left without a copy per block. A reset holds copies, as the producer starts at slot 0.
  PreparedBlock* m_PlanLeft = &m_PlanHeld;
  PreparedBlock* m_OutLeft = &m_OutHeld;
  PreparedBlock m_PlanHeld;
  PreparedBlock m_OutHeld;
  int32_t m_PlanIndex = 0;
  int32_t m_WriteIndex = 0;
  int32_t m_OutIndex = 0;
  std::atomic<uint32_t> m_Committed{0};                  // the producer's
  std::atomic<uint32_t> m_PlanTaken{0}, m_OutTaken{0};  // the consumer's
  int32_t m_Capacity = kCapacity;
  int32_t m_FillLimit = kCapacity - 5;
  std::vector<BlockSpeedRecord> m_Speeds;
  int32_t m_SpeedReadIndex = 0;
  int32_t m_SpeedWriteIndex = 0;
  std::atomic<uint32_t> m_SpeedsAppended{0};  // the producer's
  std::atomic<uint32_t> m_SpeedsTaken{0};     // the consumer's
  uint8_t m_FirstTaken = 0;
  std::atomic<uint32_t> m_Flags{0};
  std::atomic<uint32_t> m_SyncSequence{0};
  std::atomic<double> m_QueuedIn{0.0}, m_QueuedOut{0.0};
  std::atomic<double> m_MinRapidAccel{1e20};
  int32_t m_AxisOrder[kMotionAxes] = {0, 1, 2, 3, 4, 5, 6, 7};
  double* m_InterpRef = nullptr;
  double* m_OutRef = nullptr;
  AxisConfiguration m_Axes;
};
