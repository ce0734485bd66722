// The network status record the driver refreshes at the end of every cycle, and the hand-over
// of the CNC's station record to the driver.
#include <cstddef>
#include <cstring>

#include "io/mlink/MLinkDriver.h"
#include "io/mlink/MLinkHost.h"

static_assert(sizeof(uint16_t) == 2 && offsetof(MLinkStatusFlags, code) == 2,
              "the status bits fill one 16-bit unit");
static_assert(offsetof(MLinkIoMonitorFlags, word) == 2, "the monitor bits fill one 16-bit unit");

namespace {

// The flag records lay their bits over the 16-bit word as the drive sends it.
template <class Flags>
Flags FlagsOfWord(uint16_t word) {
  Flags flags = {};
  std::memcpy(&flags, &word, sizeof word);
  return flags;
}

template <class Flags>
uint16_t WordOfFlags(const Flags& flags) {
  uint16_t word;
  std::memcpy(&word, &flags, sizeof word);
  return word;
}

}  // namespace

MLinkStatusFlags MLinkUnpackStatus(uint16_t word, uint8_t code) {
  MLinkStatusFlags flags = FlagsOfWord<MLinkStatusFlags>(word);
  flags.code = code;
  return flags;
}

uint16_t MLinkStatusWord(const MLinkStatusFlags& flags) { return WordOfFlags(flags); }

MLinkIoMonitorFlags MLinkUnpackIoMonitor(uint16_t word) {
  MLinkIoMonitorFlags flags = FlagsOfWord<MLinkIoMonitorFlags>(word);
  flags.word = word;
  return flags;
}

uint16_t MLinkIoMonitorBits(const MLinkIoMonitorFlags& flags) { return WordOfFlags(flags); }

namespace {

constexpr int32_t kTorqueMonitor = 160;
constexpr int32_t kTorqueTenths = 370;

// An auxiliary station whose main power is off raises no fault by itself. The exemption is
// taken per station of the pass, so the last station of the pass decides.
int32_t FaultWordOf(const MLINK_Module& m, int32_t i) {
  if (m.alarmPosted) return 0;
  if (m.config[i].auxiliary && !m.frame[i].statusFlags.mainPower) return 0;
  return m.faultCode;
}

void FillHeader(MLINK_Module& m, int32_t i) {
  MLINK_NetStatus& st = m.status;
  st.stationCount = m.axisStationCount;
  st.faultWord = FaultWordOf(m, i);
  st.faultedStation = m.faultedStation;
  st.execTime = m.execTime;
  st.execTimeMax = m.execTimeMax;
  st.period = m.period;
  st.periodMax = m.periodMax;
  st.latency = m.latency;
  st.latencyMax = m.latencyMax;
}

void FillEntry(MLINK_Module& m, int32_t i) {
  MLINK_NetStatus::Station& e = m.status.station[i];
  const MLinkStationFrame& f = m.frame[i];
  const MLinkStationSequence& s = m.seq[i];
  e.reserved = 0;
  e.axis = m.config[i].axis;
  e.feedbackPosition = f.feedback[0];
  e.feedback2 = f.feedback[0];
  e.latchedPosition = f.latched;
  e.status = f.statusFlags;
  e.io = f.ioFlags;
  e.driveAlarm = f.driveAlarm;
  e.wdtErrors = f.wdtErrors;
  e.timeouts = f.timeouts;
  e.sequence = s.sequence;
  e.phase = s.phase;
  e.latchStatus = s.latchDone;
  e.lastCode = f.lastCode;
  e.torque = f.torque;
  e.idWord = f.idWord;
  e.paramReadDone = s.paramReadDone;
  e.paramWriteBusy = s.paramWriteBusy;
  e.paramCount = m.paramTables[i].count;
  e.paramWriteIndex = s.paramWriteIndex;
  e.idDone = s.idDone;
  if (s.idDone == 1) std::memcpy(e.idText, f.idText, sizeof f.idText);
}

}  // namespace

void MLinkUpdateNetStatus(MLINK_Module& m) {
  MLinkHost& host = GetMLinkHost();
  for (int32_t i = 0; i < m.stationCount; ++i) {
    FillHeader(m, i);
    FillEntry(m, i);
    int32_t axis = m.config[i].axis;
    host.SetPlcTemporary(kTorqueMonitor + axis, m.frame[i].torque);
    host.SetPlcTemporary(kTorqueTenths + axis, MLinkWrap32(int64_t{m.frame[i].torque} * 10));
  }
  m.irqStamp.store(0, std::memory_order_relaxed);
  m.faultedStation = -1;
}

// The record of one driver cycle (the cycle writes it under the scheduler lock).
void MLINK_Module::GetNetStatus(MLINK_NetStatus* out) {
  krn::SchedulerGuard rt;
  *out = status;
}

bool MLINK_Module::GetNetWord(uint32_t* out) {
  MLinkHost& host = GetMLinkHost();
  if (!host.IsMLinkConfigured()) return false;
  *out = static_cast<uint32_t>(host.MLinkStatus().faultWord);
  return *out != 0;
}

// A request posted between the copy and the clearing is lost.
void MLINK_Module::TakeStationRequests(MLINK_StationData* data) {
  taken = *data;
  if (data->messageCleared == 1) data->messageCleared = 0;
  for (int32_t i = 0; i < stationCount; ++i) data->station[i].requestFlag = 0;
}
