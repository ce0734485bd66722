// Services of the driver for the homing, the screens and the kernel. They run on their callers'
// threads and write the driver's station data or the CNC's station record under the scheduler
// lock, which the driver cycle holds: a cycle sees a request whole or not at all.
#include "io/mlink/MLinkDriver.h"
#include "io/mlink/MLinkHost.h"

namespace {

template <typename Each>
void ForAxisStations(MLINK_Module& m, int32_t axis, Each each) {
  for (int32_t i = 0; i < m.stationCount; ++i)
    if (m.config[i].axis == axis) each(i);
}

void StartAlarmClear(MLINK_Module& m, int32_t axis, uint8_t thenSense) {
  krn::SchedulerGuard rt;
  ForAxisStations(m, axis, [&](int32_t i) {
    MLinkStationSequence& s = m.seq[i];
    if (!s.connected) return;
    MLinkPostAxisRequest(m, MLINK_ALM_CLR, axis);
    s.thenSense = thenSense;
    s.phase = 1;
    s.sequence = MLINK_SEQ_ALARM_CLEAR;
  });
}

// The limit of a parameter sequence counts from its start: with wide frames it takes no step.
void StartParamSequence(MLINK_Module& m, int32_t axis, int32_t sequence) {
  krn::SchedulerGuard rt;
  ForAxisStations(m, axis, [&](int32_t i) {
    MLinkStationSequence& s = m.seq[i];
    if (!s.started) return;
    s.stamp[sequence] = MLinkNow();
    s.phase = 1;
    s.sequence = sequence;
  });
}

}  // namespace

int32_t MLINK_Module::ReinitStations() {
  {
    krn::SchedulerGuard rt;
    optionalTolerance = 0;
  }
  return MLinkConnectAll(*this);
}

void MLINK_Module::SendLatch(int32_t axis) {
  krn::SchedulerGuard rt;
  MLinkPostAxisRequest(*this, MLINK_LATCH, axis);
  latchAxis = axis;
  ForAxisStations(*this, axis, [&](int32_t i) {
    seq[i].latchDone = 0;
    frame[i].monitorSelect = MLINK_MONITORS_LATCH;
  });
}

void MLINK_Module::RestartAxisStations(int32_t axis) {
  krn::SchedulerGuard rt;
  ForAxisStations(*this, axis, [&](int32_t i) {
    MLinkPostAxisRequest(*this, config[i].standardCommand, axis);
    seq[i].phase = 1;
    seq[i].sequence = MLINK_SEQ_NONE;
    frame[i].monitorSelect = MLINK_MONITORS_RUN;
  });
}

void MLINK_Module::RestartAxis(int32_t axis) { RestartAxisStations(axis); }

void MLINK_Module::DisconnectAll() {
  krn::SchedulerGuard rt;
  for (int32_t i = 0; i < stationCount; ++i) MLinkQueueCommand(*this, MLINK_DISCONNECT, i);
}

void MLINK_Module::ClearAxisAlarm(int32_t axis) { StartAlarmClear(*this, axis, 0); }

void MLINK_Module::ClearAxisAlarmThenSense(int32_t axis) { StartAlarmClear(*this, axis, 1); }

// A follower of the station follows its servo request.
void MLINK_Module::SetStationWord(int32_t station, int32_t value) {
  krn::SchedulerGuard rt;
  if (station < 0 || station >= MLINK_MAX_STATIONS) return;
  MLINK_StationData& data = GetMLinkHost().MLinkStations();
  data.station[station].servoRequest = value;
  for (int32_t i = 0; i < stationCount; ++i) {
    if (config[i].master != station) continue;
    data.station[i].servoRequest = value;
    return;
  }
}

void MLINK_Module::ReadAxisDriveParams(int32_t axis) {
  StartParamSequence(*this, axis, MLINK_SEQ_PARAM_READ);
}

void MLINK_Module::WriteAxisDriveParams(int32_t axis) {
  StartParamSequence(*this, axis, MLINK_SEQ_PARAM_WRITE);
}

void MLINK_Module::ReadStationIds() {
  krn::SchedulerGuard rt;
  for (int32_t i = 0; i < stationCount; ++i) {
    MLinkStationSequence& s = seq[i];
    if (!s.connected || s.idDone != 0) continue;
    s.phase = 1;
    s.sequence = MLINK_SEQ_ID_READ;
  }
}
