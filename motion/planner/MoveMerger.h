// Merge stage of the look-ahead: runs of short straight moves of equal feed that stay within
// the merge tolerance of one chord are cut down to fewer blocks.
#pragma once

#include <cstdint>

#include "motion/planner/BlockRecords.h"

class MoveMerger {
 public:
  enum Result : int32_t { kPrepareAsIs = 0, kAbsorbed = 1, kHandedOn = 2 };
  static constexpr int32_t kBufferSize = 101;

  void Configure(int32_t mergeCount, double tolerance2, double maxRotary);
  void Reset();
  // A new move (or null to go on with the moves held back): prepare it as it is, absorb it,
  // or prepare `out` instead.
  Result Merge(const MoveEntry* move, bool inputEnded, MoveEntry& out);
  // True while moves held back are to be handed on without a new move.
  bool Waiting() const { return m_QueuedCount > 0 || m_Retest; }
  bool Active() const { return m_Active; }

 private:
  bool Joinable(const MoveEntry& m, bool inputEnded) const;
  Result TestRun(MoveEntry& out);
  int32_t FirstFailingPoint() const;
  MoveEntry TakeOver(int32_t c) const;
  void CutAt(int32_t c, MoveEntry& out);
  Result CloseRun(const MoveEntry& m, MoveEntry& out);
  Result PopQueued(MoveEntry& out);

  bool m_Active = false;
  int32_t m_MergeCount = 0;
  double m_Tolerance2 = 0.0;
  double m_MaxRotary = 0.0;
  MoveEntry m_Buffer[kBufferSize];
  int32_t m_Count = 0;
  MoveEntry m_Queued[3];
  int32_t m_QueuedCount = 0, m_QueuedOut = 0;
  bool m_Retest = false;
  double m_LastFeed = 0.0;
  uint8_t m_LastRapid = 0;
  bool m_HaveLast = false;
};
