// Command frames: each station has one current command, sent in every cycle until another
// replaces it; the live set-points and the watchdog are laid over it before each exchange.
#include <algorithm>
#include <cstring>

#include "io/mlink/MLinkDriver.h"
#include "io/mlink/MLinkHost.h"

namespace {

constexpr int32_t kSpeedScale = 32769;
constexpr int32_t kTorqueScale = 1073741;

int32_t ParamIndex(int32_t index) { return std::clamp(index, 0, MLINK_DRIVE_PARAMS - 1); }

void PutParamRead(const MLINK_Module& m, int32_t i, uint8_t* b) {
  const DriveParamTable& t = m.paramTables[i];
  int32_t k = ParamIndex(m.seq[i].paramReadIndex);
  MLinkPutWord(&b[4], t.number[k]);
  b[6] = t.size[k];
}

void PutParamWrite(const MLINK_Module& m, int32_t i, uint8_t* b) {
  const DriveParamTransfer& t = m.paramTransfers[i];
  int32_t k = ParamIndex(m.seq[i].paramWriteIndex);
  MLinkPutWord(&b[4], t.number[k]);
  b[6] = t.size[k];
  MLinkPutLong(&b[7], t.value[k]);
}

// Bytes 2-3 option and 12 monitor selection of the commands that carry them.
void PutOption(const MLinkStationFrame& f, uint8_t* b) { MLinkPutWord(&b[2], f.option); }
void PutMonitors(const MLinkStationFrame& f, uint8_t* b) { b[12] = f.monitorSelect; }

void PutMotion(MLINK_Module& m, int32_t i, uint8_t code, uint8_t* b) {
  MLinkStationFrame& f = m.frame[i];
  PutOption(f, b);
  PutMonitors(f, b);
  f.motionFrame = 1;
  switch (code) {
    case MLINK_INTERPOLATE:
      MLinkPutLong(&b[4], f.position);
      break;
    case MLINK_FEED:
    case MLINK_VELCTRL:
      MLinkPutLong(&b[8], f.speed);
      break;
    case MLINK_LATCH:
      b[1] = 0;
      MLinkPutLong(&b[4], f.position);
      m.seq[i].sequence = MLINK_SEQ_LATCH;
      m.seq[i].phase = 1;
      break;
    case MLINK_TRQCTRL:
      MLinkPutLong(&b[4], f.speedLimit);
      MLinkPutLong(&b[8], f.torqueRef);
      break;
  }
}

// The bytes of a command other than the motion commands; false for a code it does not know.
bool PutCommand(MLINK_Module& m, int32_t i, uint8_t code, uint8_t* b) {
  MLinkStationFrame& f = m.frame[i];
  switch (code) {
    case MLINK_NOP: case MLINK_SYNC_SET: return true;
    case MLINK_PRM_RD: PutParamRead(m, i, b); return true;
    case MLINK_PRM_WR: case MLINK_PPRM_WR: PutParamWrite(m, i, b); return true;
    case MLINK_ID_RD: b[4] = f.idDevice; b[5] = f.idOffset; b[6] = f.idSize; return true;
    case MLINK_ALM_CLR: b[4] = m.seq[i].thenSense; return true;
    case MLINK_CONNECT:
      b[4] = m.connectVersion; b[5] = m.connectMode; b[6] = m.connectPeriod;
      f.wdtErrors = f.timeouts = 0;
      return true;
    case MLINK_DISCONNECT: m.seq[i].sequence = MLINK_SEQ_NONE; m.seq[i].phase = 1; return true;
    case MLINK_SENS_ON: case MLINK_LTMOD_OFF: case MLINK_SV_ON: case MLINK_SV_OFF:
      PutMonitors(f, b);
      return true;
    case MLINK_HOLD: PutOption(f, b); b[4] = 0; PutMonitors(f, b); return true;
    default: return false;
  }
}

bool IsMotion(uint8_t code) {
  return code == MLINK_INTERPOLATE || code == MLINK_FEED || code == MLINK_LATCH ||
         code == MLINK_VELCTRL || code == MLINK_TRQCTRL;
}

}  // namespace

// A code the builder does not know leaves the current command as it was.
void MLinkBuildCommand(MLINK_Module& m, uint8_t code, int32_t i) {
  if (code > MLINK_LAST_CODE) return;
  MLinkStationFrame& f = m.frame[i];
  f.motionFrame = 0;
  uint8_t b[MLINK_COMMAND_BYTES] = {};
  b[0] = code;
  if (IsMotion(code))
    PutMotion(m, i, code, b);
  else if (!PutCommand(m, i, code, b))
    return;
  std::memcpy(f.current, b, sizeof b);
}

void MLinkQueueCommand(MLINK_Module& m, uint8_t code, int32_t i) {
  MLinkBuildCommand(m, code, i);
  m.frame[i].hasCurrent = 1;
}

// The request goes to the axis's first station through the CNC's station record; the driver
// queues it in the next cycle in which every station is connected.
void MLinkPostAxisRequest(MLINK_Module& m, uint8_t code, int32_t axis) {
  if (axis < 0 || axis >= MLINK_MAX_STATIONS) return;
  MLINK_StationData& data = GetMLinkHost().MLinkStations();
  for (int32_t i = 0; i < m.stationCount; ++i) {
    if (m.config[i].axis != axis) continue;
    data.station[i].requestedCode = code;
    data.station[i].requestFlag = 1;
    return;
  }
}

void MLinkApplyStationRequests(MLINK_Module& m) {
  m.working = m.taken;
  if (m.working.messageCleared == 1) m.alarmPosted = 0;
  for (int32_t i = 0; i < m.stationCount; ++i)
    if (m.working.station[i].requestFlag == 1)
      MLinkQueueCommand(m, m.working.station[i].requestedCode, i);
}

// A follower moves by its master's change of position since the last cycle, in its sense.
void MLinkLoadMotionData(MLINK_Module& m, int32_t i) {
  MLinkStationFrame& f = m.frame[i];
  const MLinkStationConfig& c = m.config[i];
  const MLINK_StationData::Station& own = m.working.station[i];
  if (c.IsFollower()) {
    const MLINK_StationData::Station& master = m.working.station[c.master];
    int64_t step = int64_t{MLinkWrap32(int64_t{master.positionCommand} - f.masterReference)};
    f.position = MLinkWrap32(f.followerLast + step * c.sense);
    f.speed = MLinkWrap32(int64_t{master.setPoint} * kSpeedScale * c.sense);
    f.masterReference = master.positionCommand;
    f.followerLast = f.position;
  } else {
    f.position = own.positionCommand;
    f.speed = MLinkWrap32(int64_t{own.setPoint} * kSpeedScale);
  }
  f.torqueRef = MLinkWrap32(int64_t{own.extra[0]} * kTorqueScale);
  f.speedLimit = MLinkWrap32(int64_t{own.extra[1]} * kSpeedScale);
  if (!f.motionFrame) return;
  switch (f.lastCode) {
    case MLINK_FEED: case MLINK_VELCTRL: MLinkPutLong(&f.building[8], f.speed); break;
    case MLINK_TRQCTRL:
      MLinkPutLong(&f.building[4], f.speedLimit);
      MLinkPutLong(&f.building[8], f.torqueRef);
      break;
    case MLINK_PRM_WR: case MLINK_PPRM_WR: break;
    default: MLinkPutLong(&f.building[4], f.position); break;
  }
}

// The low nibble counts this side's cycles; the high nibble returns the drive's.
void MLinkStampWatchdog(MLINK_Module& m, int32_t i) {
  MLinkStationFrame& f = m.frame[i];
  ++f.wdtCount;
  f.wdtSent = static_cast<uint8_t>(f.wdtSeen | (f.wdtCount & 0x0F));
  f.building[MLINK_WATCHDOG_BYTE] = f.wdtSent;
  f.transmit[MLINK_WATCHDOG_BYTE] = f.wdtSent;
}

void MLinkCommitFrame(MLINK_Module& m, int32_t i) {
  MLinkStationFrame& f = m.frame[i];
  std::memcpy(f.transmit, f.building, MLINK_COMMAND_BYTES);
}
