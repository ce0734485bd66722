// Look-ahead stage of motion: turns the moves its owner hands over into prepared blocks (merge,
// split under a head or table transformation, feed limits and junction speeds, software-limit
// checks), queues them in the block ring and lowers the end speeds of the blocks already
// queued so that the path can always stop in time. Mode 0 feeds a block pipeline; mode 1
// estimates the run time itself. Runs on the owner's thread only.
#pragma once

#include <cstdint>

#include "motion/planner/BlockEstimator.h"
#include "motion/planner/BlockRecords.h"
#include "motion/planner/BlockRing.h"
#include "motion/planner/FeedLimits.h"
#include "motion/planner/MotionConfig.h"
#include "motion/planner/MoveMerger.h"

// State 0 preparing, 1 waiting (room or synchronisation), 2 last block queued, 3 finished,
// 4 stopped with an error (ErrorKind 1..5).
struct PreparationStatus {
  int32_t State = 0;
  int32_t ErrorKind = 0;
  int32_t ErrorDirection = 0;
  int32_t ErrorAxis = 0;
};

struct PreparationStart {
  double Start[kMotionAxes] = {};
  uint8_t NegEnabled[kMotionAxes] = {};
  uint8_t PosEnabled[kMotionAxes] = {};
  double Neg[kMotionAxes] = {};
  double Pos[kMotionAxes] = {};
  uint8_t RelativeCentres = 0;
};

class BlockPreparation {
 public:
  static constexpr int32_t kMaxHandOver = 500;
  static constexpr int32_t kEntries = 502;
  static constexpr int32_t kQueued = 2 * kEntries;

  BlockPreparation() = default;
  virtual ~BlockPreparation() = default;
  void SetRing(BlockRing* ring) { m_Ring = ring; }
  void InitDynamics(uint8_t mode);
  void Reset(const PreparationStart& start);
  void SetPlannerValue(double toolLengthChange) { m_PlannerValue = -toolLengthChange; }
  const PreparationStatus& RequestHead(uint32_t head);
  const PreparationStatus& RequestTable(uint32_t table);
  const PreparationStatus& RequestDeactivate();
  const PreparationStatus& Process();
  int32_t GetReportCount() const { return m_Estimator.GetReportCount(); }
  int32_t PopReports(ExecutionReport* out) { return m_Estimator.PopReports(out); }

  MoveEntry* Entries() { return m_Entries; }
  const FeedLimits& Dynamics() const { return m_Dynamics; }
  const BlockEstimator& Estimator() const { return m_Estimator; }
  const PreparationStatus& Status() const { return m_Status; }

  MotionConfig Config;
  int32_t HandOverCount = 0;  // new entries (at most 500), 0 none, -1 end of input

 private:
  bool Resume();
  bool ResumeAfterRoom();
  bool ResumeAfterSync();
  bool ApplyKinematicCommand(const PreparedBlock& b);
  void RestartPositions(const double* pos);
  bool Pending() const;
  void Append(const MoveEntry* entries, int32_t count);
  void RunLoop();
  void TakeEntry();
  bool PrepareEntry(bool roomCheck);
  void MakeCentreAbsolute(MoveEntry& e) const;
  bool PrepareMove(const MoveEntry& e, bool roomCheck, bool splitting, bool firstPiece);
  void BeginBlock(const MoveEntry& e);
  bool Fail(const PrepError& e);
  bool QueueBlock(bool roomCheck);
  bool Enqueue(PreparedBlock& block, bool roomCheck);
  void BackwardPass(int32_t index, double tail);
  void Release(const PreparedBlock& q);
  void EndOfInput();
  bool StartSplit(const MoveEntry& e);
  bool PrepareSplitPiece(bool roomCheck);
  const PreparationStatus& Command(uint32_t code, uint32_t index);

  struct Split {
    MoveEntry Entry;
    int32_t Pieces = 0, Done = 0;
    double Start[kMotionAxes] = {};
    double StartAngle = 0.0, Sweep = 0.0, Radius = 0.0;
  };

  uint8_t m_RelativeCentres = 0;
  MoveEntry m_Entries[kEntries];  // the owner's hand-over area
  MoveEntry m_Queue[kQueued];     // entries taken over and not yet prepared
  BlockRing* m_Ring = nullptr;
  uint8_t m_EstimationMode = 0;
  BlockEstimator m_Estimator;
  FeedLimits m_Dynamics;
  MoveMerger m_Merger;
  int32_t m_EntryIndex = 0, m_EntriesPending = 0;
  uint8_t m_FirstBlock = 1, m_EndDone = 0;
  bool m_EndRequested = false;
  int32_t m_ReleaseCounter = 0;
  bool m_MergedWaiting = false;
  bool m_Splitting = false;
  Split m_Split;
  double m_ProgrammedPos[kMotionAxes] = {};
  uint32_t m_KinematicMask = 0;
  // The previous and the current block; BeginBlock trades their roles instead of copying.
  PreparedBlock& Prev() { return m_BlockRecords[m_CurRecord ^ 1]; }
  PreparedBlock& Cur() { return m_BlockRecords[m_CurRecord]; }
  const PreparedBlock& Cur() const { return m_BlockRecords[m_CurRecord]; }
  PreparedBlock m_BlockRecords[2];
  int m_CurRecord = 0;
  MoveEntry m_CurEntry, m_LastEntry;
  PreparationStatus m_Status;
  double m_PlannerValue = 0.0;
};
