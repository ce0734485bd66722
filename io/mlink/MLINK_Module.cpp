// The driver module: construction, the driver thread, the stop, and the configuration of the
// network and its stations from the configuration word and the axes' station words.
#include "io/mlink/MLINK_Module.h"

#include <cstring>

#include "core/CncTypes.h"
#include "io/mlink/MLinkDriver.h"
#include "io/mlink/MLinkHost.h"

MLINK_Module* g_MLinkDriver = nullptr;

namespace {

constexpr int kIrq = 10;
constexpr unsigned kThreadStack = 32767;
constexpr int kThreadPriority = 115;

// Station word bits of an axis.
constexpr uint32_t kStationNumber = 0x1F;
constexpr uint32_t kAuxiliary = 1u << 5;
constexpr uint32_t kVelocityControl = 1u << 6;
constexpr uint32_t kServoEnableFlag = 1u << 7;
constexpr uint32_t kOptional = 1u << 8;
constexpr uint32_t kHasFollower = 1u << 9;
constexpr uint32_t kFollowerReversed = 1u << 10;
constexpr uint32_t kTorqueControl = 1u << 11;

// The station index an axis word owns, -1 when it owns none.
int32_t OwnedStation(uint32_t word) {
  uint32_t number = word & kStationNumber;
  if (word == 0 || number < 1 || number > MLINK_MAX_STATIONS) return -1;
  return static_cast<int32_t>(number) - 1;
}

uint8_t StandardCommand(uint32_t word) {
  if (word & kVelocityControl) return MLINK_VELCTRL;
  if (word & kTorqueControl) return MLINK_TRQCTRL;
  return MLINK_INTERPOLATE;
}

void ClearParamTable(DriveParamTable& table) {
  std::memset(&table, 0, sizeof table);
  for (auto& name : table.name) std::strcpy(name, " ");
}

}  // namespace

MLINK_Module::MLINK_Module()
    : paramTables(new DriveParamTable[MLINK_MAX_STATIONS]),
      paramTransfers(new DriveParamTransfer[MLINK_MAX_STATIONS]()) {
  for (int i = 0; i < MLINK_MAX_STATIONS; ++i) ClearParamTable(paramTables[i]);
  g_MLinkDriver = this;
  MLinkInitDriveAlarmTable(*this);
}

MLINK_Module::~MLINK_Module() {
  if (g_MLinkDriver == this) g_MLinkDriver = nullptr;
}

int32_t MLINK_Module::Init_Module() {
  if (!GetMLinkHost().IsMLinkConfigured()) return -1;
  threadStop = false;
  threadHandle =
      krn::CreateNamedThread("MLink", 0, kThreadStack, MLinkThread, this, /*suspended=*/true);
  if (threadHandle == 0) {
    GetMLinkHost().WriteStartUpLog(3, "No thread PID\n");
    return -1;
  }
  if (!SetThreadPriority(threadHandle, kThreadPriority)) {
    CloseHandle(threadHandle);
    threadHandle = 0;
    GetMLinkHost().WriteStartUpLog(3, "No set Priority thread PID\n");
    return -1;
  }
  krn::KeepOnMachineCore(threadHandle);  // resumed by the board's interrupt on the tick's core
  return 0;
}

// The board's interrupt gets its previous handler back; the line stays unmasked. A handler
// already running ends before interrupts are on again, and the cycle it resumed runs to its
// suspend; then the driver thread is resumed once more to end: nothing of the driver runs
// while the machine is taken down.
void MLINK_Module::Stop() {
  if (irqInstalled) {
    krn::SetInterruptVector(krn::IrqVector(kIrq), savedIrqHandler);
    irqInstalled = 0;
    krn::DisableInterrupts();
    krn::EnableInterrupts();
  }
  if (threadHandle == 0 || !krn::WaitForSuspended(threadHandle, 1000)) return;
  threadStop = true;
  ResumeThread(threadHandle);
  if (GetMLinkHost().EndStoppedThread(threadHandle, "MLink")) threadHandle = 0;
}

void MLINK_Module::ApplyConfig(int32_t cycleMs) {
  ConfigureProtocol(cycleMs);
  ConfigureAxisStations();
  ConfigureFollowerStations();
}

void MLINK_Module::ConfigureProtocol(int32_t cycleMs) {
  uint32_t flags = GetMLinkHost().GetMLinkConfig();
  wideFrames = (flags >> 6) & 1;
  connectPeriod = 2;
  if (flags & 1) {
    connectVersion = 0x10;
    connectMode = 3;
    cycleValue = static_cast<uint16_t>(cycleMs * 1000);
    stationBytes = 130;
    frameBytes = 17;
    wideFrames = 0;
  } else if (flags & 2) {
    connectVersion = 0x21;
    connectMode = 6;
    cycleValue = static_cast<uint16_t>(cycleMs * 2000);
    stationBytes = wideFrames ? 360 : 240;
    frameBytes = wideFrames ? 32 : 17;
  }
}

// Stations are numbered 1..n without gaps: station number s of an axis is index s - 1.
void MLINK_Module::ConfigureAxisStations() {
  for (MLinkStationConfig& c : config) c = MLinkStationConfig{};
  int32_t count = 0;
  for (int32_t a = 0; a < CNC_AXES; ++a) {
    uint32_t word = GetMLinkHost().GetStationWord(a);
    int32_t i = OwnedStation(word);
    if (i < 0) continue;
    MLinkStationConfig& c = config[i];
    c.axis = a;
    c.standardCommand = StandardCommand(word);
    c.auxiliary = (word & kAuxiliary) ? 1 : 0;
    c.servoEnableMode = (word & kServoEnableFlag) ? 1 : 0;
    c.optional = (word & kOptional) ? 1 : 0;
    ++count;
  }
  axisStationCount = count;
}

// Followers take the next numbers after the axes' own stations.
void MLINK_Module::ConfigureFollowerStations() {
  int32_t count = axisStationCount;
  for (int32_t a = 0; a < CNC_AXES && count < MLINK_MAX_STATIONS; ++a) {
    uint32_t word = GetMLinkHost().GetStationWord(a);
    int32_t master = OwnedStation(word);
    if (master < 0 || (word & kHasFollower) == 0) continue;
    MLinkStationConfig& c = config[count++];
    c.axis = a;
    c.master = master;
    c.standardCommand = config[master].standardCommand;
    c.servoEnableMode = (word & kServoEnableFlag) ? 1 : 0;
    c.sense = (word & kFollowerReversed) ? -1 : 1;
  }
  stationCount = count;
}
