// The driver of the field-bus network that carries the servo drives. With a network configured,
// the board's interrupt clocks the whole control: it resumes the driver thread once per network
// cycle, which exchanges the buffers with the board, runs the real-time cycle, prepares every
// station's next command frame, advances the station sequences and refreshes the status record.
//
// Contexts: the per-station data and the status copy belong to the driver thread; other threads
// reach the driver through the CNC object's station record and the services below, which write
// single words without locks; PostDriverAlarm runs on the "Bios" thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <memory>

#include "io/mlink/MLINK_Records.h"
#include "io/mlink/MLinkBoard.h"
#include "io/mlink/MLinkCommands.h"
#include "platform/kernel/hardware.h"

constexpr int MLINK_SEQUENCE_SLOTS = 32;  // indexed by sequence number
constexpr int MLINK_DRIVE_ALARMS = 51;
constexpr int MLINK_ID_BYTES = 31;

// Sequence numbers.
enum MLinkSequence : int32_t {
  MLINK_SEQ_NONE = 0,
  MLINK_SEQ_CONNECT = 2,
  MLINK_SEQ_SERVO_ON = 7,
  MLINK_SEQ_SERVO_OFF = 11,
  MLINK_SEQ_LATCH = 14,
  MLINK_SEQ_ALARM_CLEAR = 17,
  MLINK_SEQ_PARAM_READ = 23,
  MLINK_SEQ_PARAM_WRITE = 26,
  MLINK_SEQ_ID_READ = 29,
};

// Holds the command-frame builders; the builders themselves are the driver's plain functions.
class MLINK_FrameBuilder {
 public:
  virtual ~MLINK_FrameBuilder() = default;
};

// What an axis's station word makes of a station.
struct MLinkStationConfig {
  int32_t axis = 0;
  uint8_t standardCommand = MLINK_INTERPOLATE;
  int32_t auxiliary = 0;  // the drive may be without main power
  int32_t servoEnableMode = 0;
  int32_t optional = 0;
  int32_t master = -1;  // a follower station: the station it follows
  int32_t sense = 1;
  int32_t followerStarted = 0;
  bool IsFollower() const { return master >= 0; }
};

// A wait that starts at a drive's acknowledgement.
struct MLinkWait {
  int32_t start = 0;
  int32_t running = 0;
};

// A station's sequence state.
struct MLinkStationSequence {
  int32_t sequence = MLINK_SEQ_NONE;
  int32_t phase = 1;
  int32_t connected = 0;
  int32_t started = 0;
  int32_t servoOnIssued = 0;
  MLinkWait wait[MLINK_SEQUENCE_SLOTS];
  int32_t stamp[MLINK_SEQUENCE_SLOTS] = {};
  int32_t alarmLatched = 0;
  int32_t clearWait = 250;
  uint8_t thenSense = 0;
  int32_t savedCode[MLINK_SEQUENCE_SLOTS] = {};
  int32_t paramReadIndex = 0;
  int32_t paramWriteIndex = 0;
  int32_t paramReadDone = 0;
  int32_t paramWriteBusy = 0;
  int32_t idDone = 0;
  int32_t latchDone = 0;
  int32_t disabledLatched = 0;
};

// A station's frames, its last response and what was decoded from it.
struct MLinkStationFrame {
  uint8_t transmit[MLINK_FRAME_BYTES] = {};
  uint8_t receive[MLINK_FRAME_BYTES] = {};
  uint8_t building[MLINK_FRAME_BYTES] = {};
  uint8_t responseCopy[MLINK_RESPONSE_COPY] = {};
  uint8_t current[MLINK_COMMAND_BYTES] = {};
  int32_t hasCurrent = 0;
  int32_t motionFrame = 0;
  uint16_t option = 0;
  uint8_t monitorSelect = MLINK_MONITORS_RUN;
  MLinkStatusFlags statusFlags = {};
  MLinkIoMonitorFlags ioFlags = {};
  uint8_t lastCode = 0;
  uint8_t driveAlarm = 0;
  int32_t feedback[3] = {};
  uint8_t feedbackValid = 0;
  int32_t latched = 0;
  int32_t torque = 0;
  int32_t position = 0;
  int32_t speed = 0;
  int32_t torqueRef = 0;
  int32_t speedLimit = 0;
  int32_t masterReference = 0;
  int32_t followerLast = 0;
  uint8_t wdtCount = 0;
  uint8_t wdtSeen = 0;
  uint8_t wdtSent = 0;
  int32_t wdtErrors = 0;
  int32_t timeouts = 0;
  int32_t timeoutCount = 0;
  int32_t timeoutLimit = 10;
  uint8_t lastTimeoutCode = 0;
  int32_t connectFlag = 0;
  int32_t connectAcked = 0;
  char idText[MLINK_ID_BYTES] = " ";
  int32_t idWord = 0;
  uint8_t idOffset = 0;
  uint8_t idSize = 0;
  uint8_t idDevice = 0;
};

// The settings the driver sends in every station's CONNECT command and the frame sizes, as
// ApplyConfig set them (read by the MECHATROLINK test screen).
struct MLinkMasterSettings {
  uint8_t version = 0;
  uint8_t mode = 0;
  uint8_t time = 0;
  uint16_t cycle = 0;         // transmission cycle
  uint16_t stationBytes = 0;  // t-cyc setting
  uint16_t frameBytes = 0;    // bytes per station frame
};

class MLINK_Module {
 public:
  MLINK_Module();
  virtual ~MLINK_Module();
  MLINK_Module(const MLINK_Module&) = delete;
  MLINK_Module& operator=(const MLINK_Module&) = delete;

  // 0, or -1 when no network is configured or the driver thread cannot be made.
  int32_t Init_Module();
  void Stop();
  void ApplyConfig(int32_t cycleMs);
  MLinkMasterSettings GetMasterSettings() const {
    return {connectVersion, connectMode, connectPeriod, cycleValue, stationBytes, frameBytes};
  }

  // ---- Status record and station requests ----
  void GetNetStatus(MLINK_NetStatus* out);
  bool GetNetWord(uint32_t* out);
  void TakeStationRequests(MLINK_StationData* data);
  // Shows the alarm of a driver result or network fault code: 0 when the code is 0, else 1.
  int32_t PostDriverAlarm(int32_t code);

  // ---- Services of the screens, the homing and the kernel ----
  int32_t ReinitStations();
  void SendLatch(int32_t axis);
  void RestartAxisStations(int32_t axis);
  void RestartAxis(int32_t axis);
  void DisconnectAll();
  void ClearAxisAlarm(int32_t axis);
  void ClearAxisAlarmThenSense(int32_t axis);
  void SetStationWord(int32_t station, int32_t value);
  void ReadAxisDriveParams(int32_t axis);
  void WriteAxisDriveParams(int32_t axis);
  void ReadStationIds();
  // Loads the station's list of drive parameters for its drive family (placeholders after the
  // list; values untouched). The station's start-up-complete flag.
  int32_t SelectDriveParamNames(int32_t station);
  // The bytes that entry k of the station's list carries in a read or write (2 or 4; 0 for a
  // placeholder or a station out of range).
  int32_t DriveParamBytes(int32_t station, int32_t k) const;
  // One family's list into a table (the rotary list's first 17 entries are the linear one's).
  static void SetParamNamesSGDH(DriveParamTable& t);
  static void SetParamNamesSGDVRotary(DriveParamTable& t);
  static void SetParamNamesSGDVLinear(DriveParamTable& t);
  static void SetParamNamesSJDE(DriveParamTable& t);
  // The drive-parameter rows of the commissioning screens (row k: entry k of the station's
  // list). Row is the screens' row widget; rows is an array of pointers to them.
  template <class Row>
  void FillParamRows(Row* const* rows, int32_t station);
  template <class Row>
  void LoadStationParams(Row* const* rows, int32_t station);

  // The real-time cycle that each driver cycle runs after its exchange: a hook that the CNC
  // object installs when it starts the network, as it installs its kernel tick hook (which
  // skips the cycle while the network runs). Called with the scheduler lock held and a null
  // record; without a hook the driver only exchanges.
  void SetRealTimeHook(krn::EventHook hook, void* context) {
    realTimeContext.store(context, std::memory_order_relaxed);
    realTimeHook.store(hook, std::memory_order_release);
  }

  // ---- Driver state: public, as the driver's steps are plain functions on the module ----
  std::atomic<krn::EventHook> realTimeHook{nullptr};
  std::atomic<void*> realTimeContext{nullptr};
  HANDLE threadHandle = 0;
  std::atomic<bool> threadStop{false};  // the driver thread ends at its next resume
  MLINK_FrameBuilder frameBuilder;
  int32_t execTime = 0;
  int32_t execTimeMax = 0;
  int32_t periodMax = 0;
  int32_t period = 0;
  int32_t faultCode = 0;
  uint8_t connectVersion = 0;
  uint8_t connectMode = 0;
  uint8_t connectPeriod = 0;
  uint16_t cycleValue = 0;
  uint16_t stationBytes = 0;
  uint16_t frameBytes = 0;
  int32_t stationCount = 0;
  int32_t axisStationCount = 0;
  std::atomic<int64_t> irqStamp{0};  // stamped by the interrupt routine
  MLINK_BoardHandle board = {};
  krn::InterruptHandler savedIrqHandler = nullptr;
  int32_t irqInstalled = 0;
  int32_t transferWords = 8;
  int32_t latency = 0;
  int32_t latencyMax = 0;
  int32_t wideFrames = 0;
  int64_t previousStart = 0;

  MLinkStationConfig config[MLINK_MAX_STATIONS];
  MLinkStationSequence seq[MLINK_MAX_STATIONS];
  MLinkStationFrame frame[MLINK_MAX_STATIONS];
  uint8_t optionalTolerance = 1;
  int32_t faultedStation = -1;
  int32_t latchAxis = 0;
  std::atomic<int32_t> alarmPosted{0};  // set by PostDriverAlarm on the "Bios" thread

  MLINK_NetStatus status;
  MLINK_StationData taken;
  MLINK_StationData working;
  std::unique_ptr<DriveParamTable[]> paramTables;
  std::unique_ptr<DriveParamTransfer[]> paramTransfers;
  uint8_t driveAlarmCode[MLINK_DRIVE_ALARMS] = {};
  int32_t driveAlarmNumber[MLINK_DRIVE_ALARMS] = {};

 private:
  void ConfigureProtocol(int32_t cycleMs);
  void ConfigureAxisStations();
  void ConfigureFollowerStations();
};

// The drive family a model text names ("SJDE", then "SGDH", then "SGDV").
enum MLinkDriveFamilyId : int32_t {
  MLINK_FAMILY_NONE = 0,
  MLINK_FAMILY_SGDV = 1,
  MLINK_FAMILY_SGDH = 2,
  MLINK_FAMILY_SJDE = 3,
};
int32_t MLinkDriveFamily(const char* modelText);

// The one driver, set by its constructor; the interrupt routine reaches the module through it.
extern MLINK_Module* g_MLinkDriver;

// Starts the network with the cycle time in whole ms: board, interrupt and the connection of
// every station, logged in c:\Temp\MLink.log. 0 or a negative error number.
int32_t MLinkStart(int32_t cycleMs);

// After a failed connection: the stations that never acknowledged it, named with their axes
// ("no answer from station 3 (Z)", "... stations 2 (Y), 3 (Z)"); empty when every station
// answered.
std::string MLinkSilentStations(const MLINK_Module& m);

template <class Row>
void MLINK_Module::FillParamRows(Row* const* rows, int32_t station) {
  if (station < 0 || station >= MLINK_MAX_STATIONS) return;
  const DriveParamTable& t = paramTables[station];
  for (int32_t k = 0; k < t.count && k < MLINK_DRIVE_PARAMS; ++k) {
    wchar_t name[MLINK_PARAM_NAME] = {};
    for (int32_t c = 0; c < MLINK_PARAM_NAME - 1 && t.name[k][c]; ++c)
      name[c] = static_cast<unsigned char>(t.name[k][c]);
    rows[k]->SetNumber(t.number[k]);
    rows[k]->SetName(name);
    rows[k]->SetValue(static_cast<long>(t.value[k]));
    rows[k]->Invalidate();
    rows[k]->Draw();
  }
}

// The values the operator entered become the station's write list.
template <class Row>
void MLINK_Module::LoadStationParams(Row* const* rows, int32_t station) {
  if (station < 0 || station >= MLINK_MAX_STATIONS) return;
  const DriveParamTable& t = paramTables[station];
  DriveParamTransfer& out = paramTransfers[station];
  out.count = t.count < MLINK_DRIVE_PARAMS ? t.count : MLINK_DRIVE_PARAMS;
  for (int32_t k = 0; k < out.count; ++k) {
    out.number[k] = rows[k]->GetNumber();
    out.size[k] = t.size[k];
    out.value[k] = static_cast<int32_t>(rows[k]->GetValue());
  }
}
