// The steps of the station sequences. A step waits for the drive's acknowledgement (the
// response echoes the command and reports it completed), sometimes for a time after it; each
// step renews the sequence's stamp, from which its time limit counts.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "io/mlink/MLinkDriver.h"

namespace {

// Limits of the sequences, ms from the last step.
constexpr int32_t kConnectLimit = 650;
constexpr int32_t kServoLimit = 500;
constexpr int32_t kAlarmClearLimit = 500;
constexpr int32_t kAlarmClearSenseLimit = 2500;
constexpr int32_t kParamReadLimit = 50;
constexpr int32_t kParamWriteLimit = 1000;
constexpr int32_t kIdReadLimit = 1000;

bool Acked(const MLinkStationFrame& f, int32_t code) {
  return f.statusFlags.code == static_cast<uint8_t>(code) && f.statusFlags.commandDone;
}

// Each wait belongs to one step: a new step never inherits a wait begun before it.
void Step(MLinkStationSequence& s, int32_t sequence, int32_t phase) {
  s.phase = phase;
  s.stamp[sequence] = MLinkNow();
  s.wait[sequence] = MLinkWait{};
}

// The starting thread watches the sequence word, under the scheduler lock the cycle holds.
void Finish(MLinkStationSequence& s, int32_t sequence) {
  s.phase = 1;
  s.stamp[sequence] = MLinkNow();
  s.wait[sequence] = MLinkWait{};
  s.sequence = MLINK_SEQ_NONE;
}

// True once ms have passed since the first acknowledgement of this step.
bool WaitAfter(MLinkStationSequence& s, int32_t sequence, bool acked, int32_t ms) {
  MLinkWait& w = s.wait[sequence];
  if (!w.running) {
    if (!acked) return false;
    w.running = 1;
    w.start = MLinkNow();
  }
  if (MLinkElapsed(w.start) < ms) return false;
  w.running = 0;
  return true;
}

bool OverLimit(const MLinkStationSequence& s, int32_t sequence, int32_t ms) {
  return s.sequence == sequence && MLinkElapsed(s.stamp[sequence]) > ms;
}

// A follower gets its commands at once; a station of an axis through the axis's request.
void Issue(MLINK_Module& m, int32_t i, uint8_t code) {
  if (m.config[i].IsFollower())
    MLinkQueueCommand(m, code, i);
  else
    MLinkPostAxisRequest(m, code, m.config[i].axis);
}

void StepConnect(MLINK_Module& m, int32_t i) {
  MLinkStationSequence& s = m.seq[i];
  MLinkStationFrame& f = m.frame[i];
  constexpr int32_t kSeq = MLINK_SEQ_CONNECT;
  if (s.phase == 1) {
    s.started = 0;
    s.connected = 0;
    Step(s, kSeq, 3);
    MLinkQueueCommand(m, MLINK_CONNECT, i);
    f.connectFlag = f.connectAcked = 0;
    f.feedbackValid = 0;
    m.config[i].followerStarted = 0;
  } else if (s.phase == 3 && Acked(f, MLINK_CONNECT)) {
    Step(s, kSeq, 4);
    MLinkQueueCommand(m, MLINK_ALM_CLR, i);
    s.connected = 1;
    s.alarmLatched = 0;
    m.alarmPosted = 0;
  } else if (s.phase == 4 && WaitAfter(s, kSeq, Acked(f, MLINK_ALM_CLR), 250)) {
    Step(s, kSeq, 6);
    MLinkQueueCommand(m, MLINK_SENS_ON, i);
  } else if (s.phase == 6 && Acked(f, MLINK_SENS_ON)) {
    s.started = 1;
    Finish(s, kSeq);
  }
  if (OverLimit(s, kSeq, kConnectLimit)) {
    m.faultCode = 4;
    m.alarmPosted = 0;
  }
}

// Servo on and off: a chain of commands, each issued once the drive acknowledged the one
// before; 100 ms after the last one's acknowledgement the sequence ends with the command that
// follows it. They differ only in this table.
struct ServoChain {
  int32_t sequence;
  int32_t servoOn;  // the station's servoOnIssued from the first command on
  int32_t steps;
  struct {
    int32_t phase;
    uint8_t command;
  } step[3];
  bool thenStandard;  // ends with the station's standard command, else with SENS_ON
};

constexpr ServoChain kServoOn{
    MLINK_SEQ_SERVO_ON, 1, 3, {{8, MLINK_SYNC_SET}, {9, MLINK_HOLD}, {10, MLINK_SV_ON}}, true};

// Servo off is complete only once the drive acknowledged SV_OFF; a drive that never does
// runs into the limit, which reports the failure.
constexpr ServoChain kServoOff{MLINK_SEQ_SERVO_OFF, 0, 1, {{12, MLINK_SV_OFF}}, false};

void StepServo(MLINK_Module& m, int32_t i, const ServoChain& c) {
  MLinkStationSequence& s = m.seq[i];
  const MLinkStationFrame& f = m.frame[i];
  const int32_t seq = c.sequence;
  if (s.phase == 1) {
    Step(s, seq, c.step[0].phase);
    Issue(m, i, c.step[0].command);
    s.servoOnIssued = c.servoOn;
  } else {
    for (int32_t k = 0; k < c.steps; ++k) {
      if (s.phase != c.step[k].phase) continue;
      bool acked = Acked(f, c.step[k].command);
      if (k + 1 < c.steps) {
        if (acked) {
          Step(s, seq, c.step[k + 1].phase);
          Issue(m, i, c.step[k + 1].command);
        }
      } else if (WaitAfter(s, seq, acked, 100)) {
        Finish(s, seq);
        Issue(m, i, c.thenStandard ? m.config[i].standardCommand : static_cast<uint8_t>(MLINK_SENS_ON));
      }
      break;
    }
  }
  if (OverLimit(s, seq, kServoLimit)) m.faultCode = 4;
}

// A drive keeps its latch-completed bit until a new LATCH command reaches it: until the
// response acknowledges the command, the bit is the previous latch's and is not taken (a second
// homing would capture the first one's marker).
void StepLatch(MLINK_Module& m, int32_t i) {
  MLinkStationSequence& s = m.seq[i];
  const MLinkStationFrame& f = m.frame[i];
  if (m.config[i].axis != m.latchAxis || !Acked(f, MLINK_LATCH)) return;
  if (f.statusFlags.latchDone) s.latchDone = 1;
  if (s.latchDone) Finish(s, MLINK_SEQ_LATCH);
}

void StepAlarmClear(MLINK_Module& m, int32_t i) {
  MLinkStationSequence& s = m.seq[i];
  const MLinkStationFrame& f = m.frame[i];
  constexpr int32_t kSeq = MLINK_SEQ_ALARM_CLEAR;
  if (s.phase == 1) {
    s.clearWait = s.thenSense ? 2050 : 250;
    Step(s, kSeq, 18);
    Issue(m, i, MLINK_ALM_CLR);
  } else if (s.phase == 18) {
    bool acked = Acked(f, MLINK_ALM_CLR);
    if (acked) s.alarmLatched = 0;
    if (WaitAfter(s, kSeq, acked, s.clearWait)) {
      if (s.thenSense) {
        Step(s, kSeq, 19);
        MLinkQueueCommand(m, MLINK_SENS_ON, i);
      } else {
        m.ClearAxisAlarmThenSense(m.config[i].axis);
      }
    }
  } else if (s.phase == 19 && Acked(f, MLINK_SENS_ON)) {
    Finish(s, kSeq);
    s.thenSense = 0;
  }
  if (OverLimit(s, kSeq, s.thenSense ? kAlarmClearSenseLimit : kAlarmClearLimit)) m.faultCode = 4;
}

// A parameter transfer: the station's list goes entry by entry, one command each, then its
// previous command is sent again. Reading and writing differ only in this table.
struct ParamTransfer {
  int32_t sequence;
  uint8_t command;
  int32_t sendPhase, resumePhase;
  int32_t settleMs;  // after each acknowledgement
  int32_t limitMs;
  bool faultOnLimit;
  int32_t MLinkStationSequence::*index;
  int32_t MLinkStationSequence::*flag;  // read: done; write: busy
  int32_t idle;                         // the flag's value while no transfer runs
  int32_t (*count)(const MLINK_Module& m, int32_t i);
};

constexpr ParamTransfer kParamRead{
    MLINK_SEQ_PARAM_READ, MLINK_PRM_RD, 24, 25, 20, kParamReadLimit, true,
    &MLinkStationSequence::paramReadIndex, &MLinkStationSequence::paramReadDone, 1,
    [](const MLINK_Module& m, int32_t i) { return m.paramTables[i].count; }};

constexpr ParamTransfer kParamWrite{
    MLINK_SEQ_PARAM_WRITE, MLINK_PPRM_WR, 27, 28, 210, kParamWriteLimit, false,
    &MLinkStationSequence::paramWriteIndex, &MLinkStationSequence::paramWriteBusy, 0,
    [](const MLINK_Module& m, int32_t i) { return m.paramTransfers[i].count; }};

void StepParamTransfer(MLINK_Module& m, int32_t i, const ParamTransfer& t) {
  MLinkStationSequence& s = m.seq[i];
  const MLinkStationFrame& f = m.frame[i];
  const int32_t seq = t.sequence;
  int32_t axis = m.config[i].axis;
  if (m.wideFrames) {
    // Parameters do not travel in the wide frames: only the limit acts.
  } else if (s.phase == 1) {
    s.savedCode[seq] = f.lastCode;
    Step(s, seq, t.sendPhase);
    s.*t.index = 0;
    MLinkPostAxisRequest(m, t.command, axis);
    s.*t.flag = 1 - t.idle;
  } else if (s.phase == t.sendPhase && WaitAfter(s, seq, Acked(f, t.command), t.settleMs)) {
    if (++(s.*t.index) >= t.count(m, i)) {
      Step(s, seq, t.resumePhase);
      --(s.*t.index);
      MLinkPostAxisRequest(m, static_cast<uint8_t>(s.savedCode[seq]), axis);
    } else {
      Step(s, seq, t.sendPhase);
      MLinkPostAxisRequest(m, t.command, axis);
    }
  } else if (s.phase == t.resumePhase && Acked(f, s.savedCode[seq])) {
    Finish(s, seq);
    s.*t.flag = t.idle;
  }
  if (OverLimit(s, seq, t.limitMs)) {
    s.*t.flag = t.idle;
    if (t.faultOnLimit) m.faultCode = 4;
  }
}

void QueueIdRead(MLINK_Module& m, int32_t i, uint8_t device, uint8_t offset, uint8_t size) {
  MLinkStationFrame& f = m.frame[i];
  f.idDevice = device;
  f.idOffset = offset;
  f.idSize = size;
  MLinkQueueCommand(m, MLINK_ID_RD, i);
}

// The model text in two halves, then the identification word, then the previous command.
void StepIdRead(MLINK_Module& m, int32_t i) {
  MLinkStationSequence& s = m.seq[i];
  const MLinkStationFrame& f = m.frame[i];
  constexpr int32_t kSeq = MLINK_SEQ_ID_READ;
  bool acked = Acked(f, MLINK_ID_RD);
  if (s.phase == 1) {
    Step(s, kSeq, 20);
    QueueIdRead(m, i, 0, 0, 8);
    s.savedCode[kSeq] = f.lastCode;
  } else if (s.phase == 20 && WaitAfter(s, kSeq, acked, 500)) {
    Step(s, kSeq, 21);
    QueueIdRead(m, i, 0, 8, 8);
  } else if (s.phase == 21 && WaitAfter(s, kSeq, acked, 500)) {
    Step(s, kSeq, 22);
    QueueIdRead(m, i, 2, 0, 2);
  } else if (s.phase == 22 && WaitAfter(s, kSeq, acked, 50)) {
    Step(s, kSeq, 30);
    MLinkQueueCommand(m, static_cast<uint8_t>(s.savedCode[kSeq]), i);
  } else if (s.phase == 30 && Acked(f, s.savedCode[kSeq])) {
    Finish(s, kSeq);
    s.idDone = 1;
  }
  if (OverLimit(s, kSeq, kIdReadLimit)) m.faultCode = 4;
}

}  // namespace

void MLinkStepSequence(MLINK_Module& m, int32_t i) {
  switch (m.seq[i].sequence) {
    case MLINK_SEQ_CONNECT: StepConnect(m, i); break;
    case MLINK_SEQ_SERVO_ON: StepServo(m, i, kServoOn); break;
    case MLINK_SEQ_SERVO_OFF: StepServo(m, i, kServoOff); break;
    case MLINK_SEQ_LATCH: StepLatch(m, i); break;
    case MLINK_SEQ_ALARM_CLEAR: StepAlarmClear(m, i); break;
    case MLINK_SEQ_PARAM_READ: StepParamTransfer(m, i, kParamRead); break;
    case MLINK_SEQ_PARAM_WRITE: StepParamTransfer(m, i, kParamWrite); break;
    case MLINK_SEQ_ID_READ: StepIdRead(m, i); break;
    default: break;
  }
}
