// The tool path of a run, one record per executed move, with its extent per axis.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>

#include "iso/IsoTypes.h"
#include "platform/kernel/kernel.h"

struct PathRecord {
  int32_t sourceLine = -1;
  int32_t origin = 0;
  int32_t tool = 0;
  int32_t D = 0;
  int32_t H = 0;
  int32_t motionKind = 0;
  int32_t planeAxis1 = 0;
  int32_t planeAxis2 = 0;
  int32_t toolAxis = 0;
  int32_t planeExtraAxis = 0;
  double end[CHANNEL_AXES] = {};
  double centre[CHANNEL_AXES] = {};
  double moveValue = 0.0;
  int32_t S = 0;
  double toolDiameter = 0.0;
  double toolLength = 0.0;
  int32_t frameStamp = 0;
  uint8_t flags = 0;
  uint8_t flags2 = 0;
};

class PathRecordQueue {
 public:
  // Tells how many frame snapshots the graphic channel holds (stamped into each record).
  typedef int32_t (*SnapshotCounter)(void* context);

  PathRecordQueue();
  virtual ~PathRecordQueue();
  PathRecordQueue(const PathRecordQueue&) = delete;
  PathRecordQueue& operator=(const PathRecordQueue&) = delete;

  void SetSnapshotCounter(SnapshotCounter counter, void* context);
  int32_t Add(PathRecord record);
  void Clear();
  const std::list<PathRecord>& GetRecords() const { return m_Records; }
  // The number of records, read under the queue's lock (any thread).
  int32_t Count();

  double m_Minimum[CHANNEL_AXES] = {};
  double m_Maximum[CHANNEL_AXES] = {};
  // End of the last record added: where an arc added next starts. A run clears it.
  double m_LastPosition[CHANNEL_AXES] = {};
  std::atomic<double> m_SimulatedTime{0.0};  // the estimate, read by the run screen's worker
  int32_t m_SimulationWords[4] = {};

 private:
  // A list keeps the records where they are while the views iterate and the run appends.
  std::list<PathRecord> m_Records;
  CRITICAL_SECTION m_Lock;
  SnapshotCounter m_Counter = nullptr;
  void* m_CounterContext = nullptr;
};
