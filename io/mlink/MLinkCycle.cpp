// One driver cycle, run on the driver thread once per board interrupt: the exchange with the
// board, the real-time cycle, each station's next frame, the sequences and the status record.
#include <algorithm>

#include "io/mlink/MLinkDriver.h"
#include "io/mlink/MLinkHost.h"

namespace {

int64_t ReadCounter() {
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return count.QuadPart;
}

int32_t Low32(int64_t later, int64_t earlier) {
  return MLinkWrap32(static_cast<int64_t>(static_cast<uint64_t>(later) - static_cast<uint64_t>(earlier)));
}

bool AllConnected(const MLINK_Module& m) {
  for (int32_t i = 0; i < m.stationCount; ++i)
    if (m.seq[i].connected != 1) return false;
  return true;
}

// The real-time cycle runs inside the driver cycle, under its scheduler lock, as it does on the
// kernel's tick; the driver knows it only as the hook installed at the start.
void RunRealTimeCycle(MLINK_Module& m) {
  krn::EventHook hook = m.realTimeHook.load(std::memory_order_acquire);
  if (hook != nullptr) hook(nullptr, m.realTimeContext.load(std::memory_order_relaxed));
}

// A follower starts from where it and its master stand once both report a position.
void StartFollower(MLINK_Module& m, int32_t i) {
  MLinkStationConfig& c = m.config[i];
  if (!c.IsFollower() || c.followerStarted) return;
  MLinkStationFrame& own = m.frame[i];
  const MLinkStationFrame& master = m.frame[c.master];
  if (!own.feedbackValid || !master.feedbackValid) return;
  own.masterReference = master.feedback[0];
  own.followerLast = own.feedback[0];
  c.followerStarted = 1;
}

void PrepareStation(MLINK_Module& m, int32_t i) {
  MLinkTakeResponse(m, i);
  MLinkSuperviseResponse(m, i);
  MLinkDecodeResponse(m, i);
  MLinkStationFrame& f = m.frame[i];
  if (f.hasCurrent) std::copy(f.current, f.current + MLINK_COMMAND_BYTES, f.building);
  MLinkLoadMotionData(m, i);
  MLinkStampWatchdog(m, i);
  MLinkCommitFrame(m, i);
  StartFollower(m, i);
}

void MeasureLatency(MLINK_Module& m, int64_t t0) {
  int64_t stamp = m.irqStamp.load(std::memory_order_relaxed);
  if (stamp == 0) return;
  m.latency = Low32(t0, stamp);
  m.latencyMax = std::max(m.latencyMax, m.latency);
}

// The period counts only while every station is connected.
void MeasureCycle(MLINK_Module& m, int64_t t0, bool allConnected) {
  m.execTime = Low32(ReadCounter(), t0);
  m.execTimeMax = std::max(m.execTimeMax, m.execTime);
  if (allConnected) {
    m.period = Low32(t0, m.previousStart);
    m.periodMax = std::max(m.periodMax, m.period);
  } else {
    m.period = m.periodMax = 0;
  }
  m.previousStart = t0;
}

uint16_t WordOf(const uint8_t* bytes, int k) {
  return static_cast<uint16_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8));
}

void ExchangeStation(MLINK_Module& m, int32_t i, int32_t* result) {
  MLinkStationFrame& f = m.frame[i];
  uint16_t words[MLINK_FRAME_BYTES / 2];
  int32_t count = std::min(m.transferWords, MLINK_FRAME_BYTES / 2);
  for (int k = 0; k < count; ++k) words[k] = WordOf(f.transmit, k);
  MLinkWriteStationCommand(&m.board, i + 1, words, count);
  int32_t r = MLinkReadStationResponse(&m.board, i + 1, words, count);
  if (r < 0) {
    if (m.faultedStation == -1) {
      m.faultedStation = i;
      *result = r;
    }
    return;
  }
  for (int k = 0; k < r; ++k) MLinkPutWord(&f.receive[2 * k], words[k]);
}

}  // namespace

int32_t MLinkExchange(MLINK_Module& m) {
  MLinkBoardBeginTransfer(&m.board);
  if (uint16_t errors = MLinkBoardReadErrors(&m.board)) {
    MLinkBoardEndTransfer(&m.board);
    return (errors & 0xD800) ? -27 : -28;
  }
  int32_t result = 0;
  int32_t stations = std::min<int32_t>(m.board.stationCount, MLINK_MAX_STATIONS);
  for (int32_t i = 0; i < stations; ++i) ExchangeStation(m, i, &result);
  MLinkBoardEndTransfer(&m.board);
  if (MLinkBoardReadErrors(&m.board) != 0) {
    result = -10;
    m.faultedStation = -1;
  }
  return result;
}

// Set-points of this cycle's real-time cycle go into the frames built now, and reach the drives
// with the next interrupt's exchange. The exchange comes first and at once: the answers are in
// the board's slots only until its next network cycle, and the exchange touches only the
// driver's own frame buffers. The rest holds the scheduler lock: the driver's frames, sequences
// and status record are the real-time side's, and the services of other threads read and write
// them under the same lock, between two cycles.
//
// An interrupt held while the previous cycle ran (a thread held the scheduler lock, which keeps
// interrupts out too) can resume the thread after that cycle has already taken the board's
// answers: without a new network cycle there is nothing to exchange, and the resume is dropped
// as one that came while the cycle ran (reading the emptied slots would be a missing answer).
void MLinkCycle(MLINK_Module& m) {
  const bool network = GetMLinkHost().IsMLinkConfigured();
  if (network && !MLinkBoardCyclePending(&m.board)) return;
  int64_t t0 = ReadCounter();
  MeasureLatency(m, t0);
  int32_t exchanged = network ? MLinkExchange(m) : 0;
  krn::SchedulerGuard rt;
  bool allConnected = false;
  if (network) {
    allConnected = AllConnected(m);
    m.faultCode = exchanged;
    RunRealTimeCycle(m);
    if (allConnected) MLinkApplyStationRequests(m);
    for (int32_t i = 0; i < m.stationCount; ++i) PrepareStation(m, i);
    MLinkRunStationSequences(m);
    MLinkUpdateNetStatus(m);
  }
  MeasureCycle(m, t0, allConnected);
}
