// Station supervision, once per cycle after the frames are built: each station's servo enable,
// its disable by the PLC, its health, then one step of its sequence; and the connection of all
// stations at start.
#include <atomic>
#include <cstdio>

#include "io/mlink/MLinkDriver.h"
#include "io/mlink/MLinkHost.h"

namespace {

constexpr int32_t kConnectAllLimitMs = 1500;
constexpr int32_t kSettleMs = 200;

// An optional station that may stay away while the start tolerates it.
bool Tolerated(const MLINK_Module& m, int32_t i) {
  return m.optionalTolerance == 1 && m.config[i].optional;
}

// Read from the starting thread while the driver thread advances the sequences: under the
// scheduler lock, which the driver cycle holds, so a sequence is seen between two cycles.
bool ConnectPending(const MLINK_Module& m) {
  krn::SchedulerGuard rt;
  for (int32_t i = 0; i < m.stationCount; ++i)
    if (m.seq[i].sequence == MLINK_SEQ_CONNECT && !Tolerated(m, i)) return true;
  return false;
}

// A sequence time-out resets every station to sequence 0: those stations never started.
bool AllStarted(const MLINK_Module& m) {
  krn::SchedulerGuard rt;
  for (int32_t i = 0; i < m.stationCount; ++i)
    if (!m.seq[i].started && !Tolerated(m, i)) return false;
  return true;
}

void StartServoOn(MLinkStationSequence& s) {
  s.sequence = MLINK_SEQ_SERVO_ON;
  if (!s.servoOnIssued) s.phase = 1;
}

void StartServoOff(MLinkStationSequence& s) {
  s.sequence = MLINK_SEQ_SERVO_OFF;
  if (s.servoOnIssued) s.phase = 1;
}

// The PLC's view of the servo enable: output 1.0 (value and forcing) and, for axes that ask
// for it, flag 17.<axis>.
struct ServoInputs {
  int32_t request;  // W: 1 on, -1 off, 0 follow the PLC
  int32_t force;    // F: 1 forced on, -1 forced off, 0 not forced
  bool output;      // O
  bool emergency;   // E
  bool servoOn;     // S
  bool flag;        // G
};

ServoInputs ReadServoInputs(const MLINK_Module& m, int32_t i) {
  MLinkHost& host = GetMLinkHost();
  const MLinkStationConfig& c = m.config[i];
  ServoInputs in;
  in.request = m.taken.station[i].servoRequest;
  in.force = host.GetPlcOutputForce(1, 0);
  in.output = host.GetPlcOutputBit(1, 0) != 0;
  in.emergency = host.IsEmergency();
  in.servoOn = m.frame[i].statusFlags.servoOn;
  in.flag = c.servoEnableMode ? host.GetPlcFlagBit(17, c.axis) != 0 : true;
  return in;
}

void DecideRequestedServo(MLinkStationSequence& s, const ServoInputs& in) {
  if (!s.started) return;
  if (in.request == 1 && !in.servoOn && !in.emergency)
    StartServoOn(s);
  else if ((in.request == -1 || in.emergency) && in.servoOn)
    StartServoOff(s);
}

void DecidePlcServo(MLinkStationSequence& s, const ServoInputs& in) {
  bool enabled = in.output && in.flag && in.force != -1;
  if (!in.servoOn) {
    if (s.started && in.force != -1 && (enabled || in.force == 1) && !in.emergency)
      StartServoOn(s);
  } else if (!((in.force == 1 && !in.emergency) || (enabled && !in.emergency))) {
    StartServoOff(s);
  }
}

void DecideServo(MLINK_Module& m, int32_t i, const ServoInputs& in) {
  MLinkStationSequence& s = m.seq[i];
  if (!s.connected) return;
  if (in.request != 0)
    DecideRequestedServo(s, in);
  else
    DecidePlcServo(s, in);
}

// While the axis is idle the disable follows the PLC; a disabled station drops its sequence
// and is held on NOP.
void SuperviseDisable(MLINK_Module& m, int32_t i, const ServoInputs& in, int32_t disabled) {
  MLinkStationSequence& s = m.seq[i];
  if (!in.output && !in.servoOn && in.request == 0) s.disabledLatched = disabled;
  if (s.disabledLatched == 1 && s.connected) {
    s.sequence = MLINK_SEQ_NONE;
    s.phase = 1;
    MLinkPostAxisRequest(m, MLINK_NOP, m.config[i].axis);
  }
}

bool IsWarningCode(uint8_t alarm) { return alarm == 0x90 || alarm == 0x91 || alarm == 0x92; }

void ToleratedFault(MLINK_Module& m) {
  int32_t f = m.faultedStation;
  if (f >= 0 && f < MLINK_MAX_STATIONS && m.config[f].optional) {
    m.faultCode = 0;
    m.faultedStation = -1;
  }
}

// A drive in alarm is recorded (once per cycle) and put into the servo-off sequence.
void RecordFaultedDrive(MLINK_Module& m, int32_t i) {
  MLinkStationSequence& s = m.seq[i];
  if (m.faultedStation == -1) {
    m.faultedStation = i;
    m.faultCode = 3;
  }
  if (s.sequence == MLINK_SEQ_CONNECT || s.sequence == MLINK_SEQ_SERVO_OFF ||
      s.sequence == MLINK_SEQ_ALARM_CLEAR)
    return;
  s.sequence = MLINK_SEQ_SERVO_OFF;
  if (s.phase != 12) s.phase = 1;
}

void SuperviseHealth(MLINK_Module& m, int32_t i, bool emergency) {
  const MLinkStatusFlags& st = m.frame[i].statusFlags;
  bool healthy = !st.alarm && !st.warning;
  bool powered = st.mainPower;
  bool warningOnly = IsWarningCode(m.frame[i].responseCopy[1]);
  if (!(((!healthy || !powered) && !warningOnly) || emergency)) return;
  MLinkStationSequence& s = m.seq[i];
  s.paramReadDone = 0;
  s.paramWriteBusy = 0;
  s.alarmLatched = 1;
  m.SetStationWord(i, 0);
  if (Tolerated(m, i) && !healthy) {
    m.frame[i].driveAlarm = 0;
    ToleratedFault(m);
  } else if (!healthy) {
    RecordFaultedDrive(m, i);
  }
}

bool DispatchAllowed(const MLINK_Module& m, int32_t i) {
  if (!m.config[i].IsFollower()) return true;
  switch (m.seq[i].sequence) {
    case MLINK_SEQ_LATCH:
    case MLINK_SEQ_PARAM_READ:
    case MLINK_SEQ_PARAM_WRITE:
    case MLINK_SEQ_ID_READ:
      return false;
    default:
      return true;
  }
}

void SuperviseStation(MLINK_Module& m, int32_t i) {
  ServoInputs in = ReadServoInputs(m, i);
  DecideServo(m, i, in);
  int32_t disabled = MLinkIsAxisDisabled(m, i);
  SuperviseDisable(m, i, in, disabled);
  if (disabled == 0) SuperviseHealth(m, i, in.emergency);
  if (DispatchAllowed(m, i)) MLinkStepSequence(m, i);
}

}  // namespace

int32_t MLinkIsAxisDisabled(MLINK_Module& m, int32_t i) {
  const MLinkStationConfig& c = m.config[i];
  if (c.axis > 7 || !c.optional) return 0;
  return GetMLinkHost().GetPlcFlagBit(18, c.axis);
}

void MLinkRunStationSequences(MLINK_Module& m) {
  for (int32_t i = 0; i < m.stationCount; ++i) SuperviseStation(m, i);
  if (m.faultCode == 4) MLinkResetAllStations(m);
}

void MLinkResetAllStations(MLINK_Module& m) {
  for (int32_t i = 0; i < MLINK_MAX_STATIONS; ++i) {
    MLinkStationSequence& s = m.seq[i];
    s.sequence = MLINK_SEQ_NONE;
    s.phase = 1;
    s.started = 0;
    m.frame[i].connectAcked = 0;
    MLinkPostAxisRequest(m, MLINK_NOP, m.config[i].axis);
  }
}

// The sequences advance in the driver cycles meanwhile; this thread only watches, once a tick.
std::string MLinkSilentStations(const MLINK_Module& m) {
  bool silent[MLINK_MAX_STATIONS] = {};
  {
    // The driver cycles write the sequences: read them between two cycles.
    krn::SchedulerGuard rt;
    for (int32_t i = 0; i < m.stationCount && i < MLINK_MAX_STATIONS; ++i) silent[i] = m.seq[i].connected == 0;
  }
  std::string names;
  int32_t count = 0;
  for (int32_t i = 0; i < m.stationCount && i < MLINK_MAX_STATIONS; ++i) {
    if (!silent[i]) continue;
    char one[32];
    std::snprintf(one, sizeof one, "%s%ld (%c)", count ? ", " : "", static_cast<long>(i + 1),
                  GetMLinkHost().GetAxisLetter(m.config[i].axis));
    names += one;
    ++count;
  }
  if (!count) return names;
  return std::string(count == 1 ? "no answer from station " : "no answer from stations ") + names;
}

int32_t MLinkConnectAll(MLINK_Module& m) {
  {
    // A driver cycle sees every station's connect sequence whole.
    krn::SchedulerGuard rt;
    for (int32_t i = 0; i < m.stationCount; ++i) {
      MLinkStationSequence& s = m.seq[i];
      s.phase = 1;
      s.connected = 0;
      s.started = 0;
      s.sequence = MLINK_SEQ_CONNECT;
    }
  }
  int32_t begin = MLinkNow();
  while (ConnectPending(m)) {
    if (MLinkElapsed(begin) > kConnectAllLimitMs) return -1;
    if (krn::WaitForTicksOrStop(1) == krn::WAIT_STOPPED) return -1;
  }
  // A sequence time-out ends the connection by resetting every station: that is a failure.
  if (!AllStarted(m)) return -1;
  GetMLinkHost().WaitMs(kSettleMs);
  return 0;
}
