// The tool path of a run, one record per executed move, with its extent per axis.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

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

// The records are held packed: each one keeps only what differs from the one before, positions
// as steps on the 0.0001 grid where the value lies exactly on it (else the whole value), so a
// program of a million moves holds a few tens of bytes a move. Every value reads back exactly.
// Packed bytes never move once written: a reader copies the table of chunks under the lock and
// decodes without it while the run goes on appending. A view shares the chunks with the queue,
// so the records it was taken with stay readable after the queue is cleared.
class PathRecordQueue {
 public:
  // Tells how many frame snapshots the graphic channel holds (stamped into each record).
  typedef int32_t (*SnapshotCounter)(void* context);

  struct Chunk {
    const uint8_t* bytes;
    size_t used;
  };

  // Reads the records from a given one on, as they were when it was made; valid while the queue
  // (or the view it came from) holds the records.
  class Cursor {
   public:
    // The next record into out; false past the last one.
    bool Next(PathRecord& out);
    // The next record, kept in the cursor until the step after; null past the last one.
    const PathRecord* Next();
    int32_t Index() const { return m_Index; }

   private:
    friend class PathRecordQueue;
    std::vector<Chunk> m_Chunks;
    size_t m_Chunk = 0;
    size_t m_Offset = 0;
    int32_t m_Index = 0;
    int32_t m_End = 0;
    PathRecord m_Previous;
  };

  // The records from the first up to the count at the time it was taken, in queue order.
  class View {
   public:
    int32_t Count() const { return m_Count; }
    Cursor Read() const;

   private:
    friend class PathRecordQueue;
    std::vector<std::shared_ptr<const uint8_t[]>> m_Storage;
    std::vector<Chunk> m_Chunks;
    PathRecord m_Base;  // what the first record is packed against
    int32_t m_Count = 0;
  };

  PathRecordQueue();
  virtual ~PathRecordQueue();
  PathRecordQueue(const PathRecordQueue&) = delete;
  PathRecordQueue& operator=(const PathRecordQueue&) = delete;

  void SetSnapshotCounter(SnapshotCounter counter, void* context);
  int32_t Add(PathRecord record);
  void Clear();
  // The records from the given index on (a view iterating while the run appends).
  Cursor Read(int32_t from = 0);
  // One record by index; false outside the queue.
  bool At(int32_t index, PathRecord& out);
  // Every record now in the queue, without decoding any.
  View TakeView();
  // Every record decoded into a list, for callers that want them whole; it keeps the decoded
  // copy (filled up to the records added since), so it costs what unpacked records cost.
  const std::list<PathRecord>& GetRecords() const;
  // The number of records (any thread).
  int32_t Count() const { return m_Count.load(std::memory_order_acquire); }
  // The heap the packed records hold.
  size_t PackedBytes();

  double m_Minimum[CHANNEL_AXES] = {};
  double m_Maximum[CHANNEL_AXES] = {};
  // End of the last record added: where an arc added next starts. A run clears it.
  double m_LastPosition[CHANNEL_AXES] = {};
  std::atomic<double> m_SimulatedTime{0.0};  // the estimate, read by the run screen's worker
  int32_t m_SimulationWords[4] = {};

 private:
  // Where decoding can start again: every kCheckpointEvery records.
  struct Checkpoint {
    size_t chunk;
    size_t offset;
    PathRecord previous;
  };

  bool Pack(const PathRecord& record);
  Cursor CursorAt(int32_t from) const;  // under the lock

  std::vector<std::shared_ptr<uint8_t[]>> m_Storage;
  std::vector<Chunk> m_Chunks;
  std::vector<Checkpoint> m_Checkpoints;
  PathRecord m_Last;  // the record packed last: the next one is packed against it
  std::atomic<int32_t> m_Count{0};
  // The decoded copy GetRecords hands out. Once it is whole, Add appends to it (Clear empties
  // it and it stays kept).
  mutable std::list<PathRecord> m_Decoded;
  mutable bool m_DecodedKept = false;
  mutable CRITICAL_SECTION m_Lock;
  SnapshotCounter m_Counter = nullptr;
  void* m_CounterContext = nullptr;
};
