// Each cycle's response of a station: taken apart, supervised (watchdog, command time-out) and
// decoded (monitors, parameter values, identification).
#include <algorithm>
#include <cstring>

#include "io/mlink/MLinkDriver.h"

namespace {

constexpr uint16_t kStatusUnused = (1u << 5) | (1u << 14) | (1u << 15);
constexpr uint16_t kIoUnused = (1u << 10) | (1u << 11);
constexpr int kMaxValueBytes = 4;

struct TimeoutLimit {
  uint8_t first, last;
  int32_t cycles;
};

// Cycles a command may stay without command-ready.
constexpr TimeoutLimit kTimeoutLimits[] = {
    {0x01, 0x01, 30},  {0x03, 0x03, 600},  {0x04, 0x04, 1500}, {0x05, 0x05, 125},
    {0x06, 0x06, 1250}, {0x0D, 0x0D, 100}, {0x0E, 0x0E, 100},  {0x0F, 0x0F, 2000},
    {0x1C, 0x1C, 230}, {0x31, 0x31, 50},   {0x32, 0x32, 150},  {0x00, 0x00, 10},
    {0x02, 0x02, 10},  {0x1B, 0x1B, 10},   {0x1D, 0x1E, 10},   {0x20, 0x29, 10},
    {0x30, 0x30, 10},  {0x34, 0x36, 10},   {0x38, 0x3A, 10},   {0x3C, 0x40, 10},
};

// A code outside the list keeps the limit of the previous check.
int32_t TimeoutLimitOf(uint8_t code, int32_t previous) {
  for (const TimeoutLimit& l : kTimeoutLimits)
    if (code >= l.first && code <= l.last) return l.cycles;
  return previous;
}

bool CommandReady(const uint8_t* r) { return (r[2] & MLINK_COMMAND_READY) != 0; }

void SuperviseWatchdog(MLinkStationFrame& f, const uint8_t* r) {
  uint8_t seen = r[MLINK_WATCHDOG_BYTE] & 0xF0;
  uint8_t expected = static_cast<uint8_t>((f.wdtSeen + 0x10) & 0xF0);
  if (expected != seen) ++f.wdtErrors;
  f.wdtSeen = seen;
}

void TrackConnection(MLinkStationFrame& f, uint8_t code) {
  if (code == MLINK_CONNECT) f.connectFlag = 1;
  if (code == MLINK_DISCONNECT) f.connectFlag = 0;
}

void CountTimeout(MLINK_Module& m, int32_t i) {
  MLinkStationFrame& f = m.frame[i];
  f.timeoutCount = 0;
  ++f.timeouts;
  if (m.optionalTolerance == 1 && m.config[i].optional) return;
  if (m.faultedStation == -1) {
    m.faultedStation = i;
    m.faultCode = 1;
  }
  m.seq[i].paramReadDone = 0;
  m.seq[i].paramWriteBusy = 0;
}

// The value is at most a long: a longer length byte from the drive is not decoded.
void DecodeParamValue(MLINK_Module& m, int32_t i, const uint8_t* r) {
  int32_t size = r[6];
  int32_t k = m.seq[i].paramReadIndex;
  if (size < 1 || size > kMaxValueBytes || k < 0 || k >= MLINK_DRIVE_PARAMS) return;
  uint32_t value = 0;
  for (int32_t b = size - 1; b >= 0; --b) value = (value << 8) | r[7 + b];
  m.paramTables[i].value[k] = static_cast<int32_t>(value);
}

void DecodeIdentification(MLinkStationFrame& f, const uint8_t* r) {
  if (f.idDevice == 0) {
    int32_t room = MLINK_ID_BYTES - 1 - f.idOffset;
    if (room > 0) std::memcpy(&f.idText[f.idOffset], &r[7], std::min(8, room));
  } else if (f.idDevice == 2) {
    f.idWord = r[7] + 256 * r[8];
  }
}

void DecodeMonitors(MLinkStationFrame& f, const uint8_t* r) {
  if ((r[12] & 0x0F) == MLINK_MON_FEEDBACK) {
    int32_t position = MLinkGetLong(&r[4]);
    for (int32_t& copy : f.feedback) copy = position;
    f.feedbackValid = 1;
  }
  uint8_t monitor2 = r[12] >> 4;
  if (monitor2 == MLINK_MON_LATCHED) f.latched = MLinkGetLong(&r[8]);
  if (monitor2 == MLINK_MON_TORQUE) f.torque = MLinkGetLong(&r[8]);
}

}  // namespace

void MLinkTakeResponse(MLINK_Module& m, int32_t i) {
  MLinkStationFrame& f = m.frame[i];
  const uint8_t* r = f.receive;
  std::memcpy(f.responseCopy, r, MLINK_RESPONSE_COPY);
  uint16_t status = static_cast<uint16_t>(r[2] | (r[3] << 8));
  f.statusFlags = MLinkUnpackStatus(status & ~kStatusUnused, r[0]);
  f.lastCode = r[0];
  if (!m.seq[i].alarmLatched) f.driveAlarm = r[1];
  uint16_t io = static_cast<uint16_t>(r[13] | (r[14] << 8));
  f.ioFlags = MLinkUnpackIoMonitor(io & ~kIoUnused);
  f.ioFlags.word = io;
}

void MLinkSuperviseResponse(MLINK_Module& m, int32_t i) {
  MLinkStationFrame& f = m.frame[i];
  const uint8_t* r = f.receive;
  SuperviseWatchdog(f, r);
  uint8_t code = r[0];
  if (code != f.lastTimeoutCode) f.timeoutCount = 0;
  f.lastTimeoutCode = code;
  f.timeoutLimit = TimeoutLimitOf(code, f.timeoutLimit);
  TrackConnection(f, code);
  if (CommandReady(r)) {
    f.connectAcked = f.connectFlag;
    f.timeoutCount = 0;
    if (code == MLINK_DISCONNECT) m.seq[i].connected = 0;
  } else {
    ++f.timeoutCount;
  }
  if (f.timeoutCount > f.timeoutLimit) CountTimeout(m, i);
}

void MLinkDecodeResponse(MLINK_Module& m, int32_t i) {
  MLinkStationFrame& f = m.frame[i];
  const uint8_t* r = f.receive;
  if (!CommandReady(r)) return;
  if (r[0] == MLINK_PRM_RD)
    DecodeParamValue(m, i, r);
  else if (r[0] == MLINK_ID_RD)
    DecodeIdentification(f, r);
  else
    DecodeMonitors(f, r);
}
