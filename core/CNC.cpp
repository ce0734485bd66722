// The CNC object: construction, start-up, shut-down and the machine-cycle switch.
#include "core/CNC.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "core/GENM_Module.h"
#include "core/MATH_Module.h"
#include "core/OperatorDisplay.h"
#include "core/Maintenance.h"
#include "core/ProductionLog.h"
#include "io/can/CAN_Module.h"
#include "io/can/CanHost.h"
#include "io/mlink/MLINK_Module.h"
#include "io/mlink/MLinkHost.h"
#include "io/plc/PLC_Module.h"
#include "iso/IsoModule.h"
#include "motion/AXES_Module.h"
#include "motion/AxesHost.h"
#include "motion/AxisHoming.h"
#include "core/ParamValue.h"
#include "core/ReplacementFile.h"
#include "core/StartUpFindings.h"
#include "core/StartUpLogShare.h"
#include "core/WarmUpCheck.h"
#include "core/params/AxisParams.h"
#include "core/params/CanParams.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PlcAxesFlags.h"
#include "io/plc/PlcBits.h"
#include "iso/IsoHomingChannels.h"
#include "platform/kernel/files.h"

namespace {

// "MLINK (-1) Error init channel": the alarm of a connection that failed.
constexpr int32_t kAlarmMLinkInit = 53;

// The production log of a machine without production records: nothing kept, every event refused.
class NoProductionLog final : public ProductionLog {
 public:
  int32_t Init(const char*, const char*) override { return 1; }
  int32_t LogEvent(int32_t, const char*) override { return 0; }
  int32_t LogEvent(int32_t, int32_t) override { return 0; }
  int32_t GetAbsTime() override { return g_CNC.GetTimeSeconds(); }
  int32_t IsProdStarted() const override { return 0; }
};

// Defined before g_CNC, so that it outlives every thread that logs through the CNC object.
NoProductionLog g_NoProductionLog;

// The start-up findings of the readers the CNC object owns go to its own findings and log.
class CncStartUpFindings final : public StartUpFindings {
 public:
  void NoteUnreadFile(const char* path, int32_t code, int32_t index) override {
    g_CNC.NoteUnreadFile(path, code, index);
  }
  bool ReportFileFindings(const char* path, const TextFileFindings& found, int32_t fullLines) override {
    return g_CNC.ReportFileFindings(path, found, fullLines);
  }
  void ReportMissingParams(const char* path, const char* numbers) override {
    g_CNC.ReportMissingParams(path, numbers);
  }
  void WriteStartUpLog(int32_t level, const char* text) override { g_CNC.WriteStartUpLog(level, text); }
};

CncStartUpFindings g_StartUpFindings;

// The axes' questions to the controller and their faults' reports.
class CncAxesHost final : public AxesHost {
 public:
  bool IsCycleEnabled() override { return g_CNC.IsCycleEnabled() != 0; }
  char GetAxisLetter(int32_t axis) override { return g_CNC.GetAxisLetter(axis); }
  void WriteStartUpLog(int32_t level, const char* text) override { g_CNC.WriteStartUpLog(level, text); }
  void SetPendingMessage(const char* text) override { g_CNC.SetPendingMessage(text); }
};

CncAxesHost g_AxesHost;

// The field-bus driver's view of the controller: its network settings and records, the PLC bits
// of the servo enable and the torque temporaries, the emergency, the time base and the log.
class CncMLinkHost final : public MLinkHost {
 public:
  uint32_t GetMLinkConfig() override { return g_CNC.GetMLinkConfig(); }
  uint32_t GetStationWord(int32_t axis) override { return g_CNC.GetStationWord(axis); }
  MLINK_NetStatus& MLinkStatus() override { return g_CNC.MLinkStatus(); }
  MLINK_StationData& MLinkStations() override { return g_CNC.MLinkStations(); }
  char GetAxisLetter(int32_t axis) override { return g_CNC.GetAxisLetter(axis); }
  bool IsEmergency() override { return g_CNC.IsEmergency() != 0; }
  int32_t GetPlcOutputBit(int32_t byte, int32_t bit) override { return g_CNC.Plc().GetOutputBit(byte, bit); }
  int32_t GetPlcOutputForce(int32_t byte, int32_t bit) override {
    return g_CNC.Plc().GetOutputForce(byte, bit);
  }
  int32_t GetPlcFlagBit(int32_t byte, int32_t bit) override { return g_CNC.Plc().GetFlagBit(byte, bit); }
  void SetPlcTemporary(int32_t index, int32_t value) override { g_CNC.Plc().SetTemporary(index, value); }
  int32_t GetTimeMs() override { return g_CNC.GetTimeMs(); }
  void WaitMs(int32_t ms) override { g_CNC.WaitMs(ms); }
  void WriteStartUpLog(int32_t level, const char* text) override { g_CNC.WriteStartUpLog(level, text); }
  bool EndStoppedThread(uint32_t thread, const char* name) override { return g_CNC.EndStoppedThread(thread, name); }
};

CncMLinkHost g_MLinkHost;

// The CAN and serial units' view of the controller: its module, the remote units' counts, the
// CAN parameters, the PLC image, the LED bar, the waits and the log.
class CncCanHost final : public CanHost {
 public:
  CAN_Module& Can() override { return g_CNC.Can(); }
  void WaitMs(int32_t ms) override { g_CNC.WaitMs(ms); }
  void WriteStartUpLog(int32_t level, const char* text) override { g_CNC.WriteStartUpLog(level, text); }
  void SetRemoteExpected(int32_t bus, int32_t count) override { g_CNC.SetRemoteExpected(bus, count); }
  void AddRemoteExpected(int32_t bus, int32_t count) override { g_CNC.AddRemoteExpected(bus, count); }
  void AddRemoteReceived(int32_t bus, int32_t count) override { g_CNC.AddRemoteReceived(bus, count); }
  void ResetRemoteCounts(int32_t bus) override { g_CNC.ResetRemoteCounts(bus); }
  void SetCanParam(int32_t number, double value) override { g_CNC.SetParam(PAR_CAN, 0, number, value); }
  int32_t GetPlcTemporary(int32_t index) override { return g_CNC.Plc().GetTemporary(index); }
  void SetPlcTemporary(int32_t index, int32_t value) override { g_CNC.Plc().SetTemporary(index, value); }
  void SetPlcInputByte(int32_t byte, int32_t value) override { g_CNC.Plc().SetInputByte(byte, value); }
  int32_t GetPlcFlagBit(int32_t byte, int32_t bit) override { return g_CNC.Plc().GetFlagBit(byte, bit); }
  int32_t GetPlcAnalogDrive(int32_t axis) override { return g_CNC.Plc().GetAnalogDrive(axis); }
  int32_t GetPlcAxisGain(int32_t axis) override { return g_CNC.Plc().GetAxisGain(axis); }
  int32_t IsLedFrameDue() override { return g_CNC.LedBar().IsFrameDue(); }
  uint8_t NextLedByte() override { return g_CNC.LedBar().GetNextByte(); }
};

CncCanHost g_CanHost;

}  // namespace

CNC g_CNC;

namespace {

const char* const kWorkingDirectories[] = {
    "C:\\SYS",          "C:\\SYS\\IMGBIN",        "C:\\PAR",           "C:\\PARBAK",
    "C:\\PAR\\DRIVE",   "C:\\PARBAK\\DRIVE",      "C:\\PAR\\TBKIN",    "C:\\PARBAK\\TBKIN",
    "C:\\PAR\\FONT",    "C:\\PAR\\FONT\\ARIAL",   "C:\\PARBAK\\FONT",  "C:\\PARBAK\\FONT\\ARIAL",
    "C:\\PLC",          "C:\\PLCBAK",             "C:\\PLC\\IMGBIN",   "C:\\PLCBAK\\IMGBIN",
    "C:\\ISO",          "C:\\ISO\\TORCALL",       "C:\\ISO\\TORCAD",   "C:\\ISO\\TORCAM",
    "C:\\ISO\\TORMACRO", "C:\\TEMP",              "C:\\PROD",          "C:\\PROD\\ARCHIVE",
};

// Load order of the parameter files, also the order of defaults, saves and applies.
const int32_t kParamOrder[] = {PAR_CAN,    PAR_GENERAL, PAR_AXIS,  PAR_INPUT, PAR_OUTPUT,
                               PAR_ORIGIN, PAR_ORIGIN_OFFSET, PAR_TOOLS, PAR_USER,
                               PAR_MAINTENANCE};

const char* ParamNotFoundText(int32_t code) {
  switch (code) {
    case PAR_CAN: return "CNC_StartUp: CANBUS Param File not Found";
    case PAR_GENERAL: return "CNC_StartUp: GENERAL Param File not Found";
    case PAR_AXIS: return "CNC_StartUp: AXIS Param File not Found";
    case PAR_INPUT: return "CNC_StartUp: INPUT Param File not Found";
    case PAR_OUTPUT: return "CNC_StartUp: OUTPUT Param File not Found";
    case PAR_ORIGIN: return "CNC_StartUp: ORIGIN Param File not Found";
    case PAR_ORIGIN_OFFSET: return "CNC_StartUp: ORIGIN OFFSET Param File not Found";
    case PAR_TOOLS: return "CNC_StartUp: TOOLS TABLE Param File not Found";
    case PAR_USER: return "CNC_StartUp: USER Param File not Found";
    default: return "CNC_StartUp: MAINTENANCE Param File not Found";
  }
}

// A corrupt value must never make a conversion undefined: truncated and saturated to 32 bits.
int32_t Int(double value) { return TruncToInt32(value); }

// While the start-up runs, a save that replaces a file keeps its previous version.
struct StartUpSaves {
  StartUpSaves() { ReplacementFile::SetKeepBackups(true); }
  ~StartUpSaves() { ReplacementFile::SetKeepBackups(false); }
};

}  // namespace

void CNC::RequestStop() { krn::RequestStop(); }

ProductionLog& CNC::Production() {
  ProductionLog* log = m_Production.load(std::memory_order_acquire);
  return log != nullptr ? *log : g_NoProductionLog;
}

bool CNC::IsStopRequested() { return krn::IsStopRequested(); }

// The machine's modules, in the order they are built.
struct CncModules {
  IsoModule iso;
  CAN_Module can;
  AXES_Module axes;
  PLC_Module plc;
  GENM_Module genm;
  MATH_Module math;
  MLINK_Module mlink;
};

namespace {
// The one CNC object's modules (g_CNC is only ever rebuilt in place, never doubled).
alignas(CncModules) unsigned char s_ModuleStorage[sizeof(CncModules)];
}  // namespace

void CNC::ModulesInPlace::operator()(CncModules* modules) const { modules->~CncModules(); }

CNC::CNC()
    : m_Modules(new (s_ModuleStorage) CncModules),
      m_IsoModule(m_Modules->iso),
      m_CanModule(m_Modules->can),
      m_AxesModule(m_Modules->axes),
      m_PlcModule(m_Modules->plc),
      m_GenmModule(m_Modules->genm),
      m_MathModule(m_Modules->math),
      m_MLinkModule(m_Modules->mlink) {
  krn::ResetStopRequest();
  // The parameter readers and the saves of every module reach the store and the log through these.
  InstallParamSource(this);
  ReplacementFile::SetFailureReport([](const char* path) { g_CNC.ReportSaveFailure(path); });
  // The ISO side decides a move's owner channel, guard feed and M16 macro before the axes see it.
  m_AxesModule.SetMovePreparer(&IsoModule::PrepareAxesMove);
  // Homing reaches the channels' variables and macros through the ISO side's access.
  SetHomingChannels(&IsoHomingChannels());
  // The axes' moves and questions outside the real-time step read the PLC's flags at the call.
  SetAxesPlcFlags(&PlcAxesFlags());
  // The axes ask whether the cycle runs and for axis letters, and report their files, through it.
  SetAxesHost(&g_AxesHost);
  // The field-bus driver's questions and reports.
  SetMLinkHost(&g_MLinkHost);
  // The CAN and serial units' questions and reports.
  SetCanHost(&g_CanHost);
  m_Maintenance = new (std::nothrow) Maintenance(g_StartUpFindings);
  m_LogErrorFlag = 0;
  m_LogLineCount = 0;
  m_LogShare = std::make_unique<NetworkLogShare>();
  m_FirstCycle = 1;
  m_RemoteReceived[0] = m_RemoteReceived[1] = 0;
  m_RemoteExpected[0] = m_RemoteExpected[1] = 0;
  std::memset(m_ThreadHandles, 0, sizeof m_ThreadHandles);
  std::memset(m_ThreadNames, 0, sizeof m_ThreadNames);
  m_TickPeriod = 0.0;
  m_TickCount.store(0);
  m_Stats = TickStatistics{};
  m_BiosThread = 0;
  m_BiosStopRequest = 0;
  m_SupervisionEnable = 0;
  m_CycleEnable = 0;
  m_UsbInserted = m_UsbRemoved = 0;
  m_EmergencyFlag = 0;
  m_ParamsReset = 0;
  m_SoftPot[0] = m_SoftPot[1] = 100;
  m_Trace = TraceRecorder{};
  m_Analyzer = IoAnalyzer{};
  m_Speed = SpeedEstimate{};
  for (auto& e : m_Encoder) e = EncoderState{};
  std::memset(m_RemoteEncoderPrevious, 0, sizeof m_RemoteEncoderPrevious);
  std::memset(m_RemoteEncoderWraps, 0, sizeof m_RemoteEncoderWraps);
  m_HandwheelPrevious = 0;
  m_HandwheelWraps = 0;
  m_LatchCounter = 0;
  m_AxesInput = AxesInputRecord{};
  for (int i = 0; i < 6; ++i) {
    m_AxesInput.overrideSelector[i] = 0.0;
    m_AxesInput.overrideMax[i] = 100.0;
  }
  m_AxesInput.rapidRamp = 100.0;
  m_AxesOutput = AxesOutputRecord{};
  std::memset(m_LetterToAxis, 0, sizeof m_LetterToAxis);
  std::memset(m_AxisLetter, 'X', sizeof m_AxisLetter);
  std::memset(m_EmergencyText, 0, sizeof m_EmergencyText);
  std::strcpy(m_EmergencyText, "   ** INTERNAL EMERGENCY **    ");
  std::memset(m_PendingMessage, 0, sizeof m_PendingMessage);
  m_AxisLetterText[0] = m_AxisLetterText[1] = 0;
  m_CanAlarmLatch = 0;
  m_MessageShown = 0;
  m_MLinkFlags = 0;
  std::memset(m_StationWord, 0, sizeof m_StationWord);
  m_MLinkAlarmLatch = 0;
  m_MLinkState = 0;
  m_MLinkStarted = 0;
  m_MLinkRestarted = 0;
  std::memset(m_DrivePositionOffset, 0, sizeof m_DrivePositionOffset);
  m_MLinkNetStatus = MLINK_NetStatus{};
  m_MLinkStationData = MLINK_StationData{};
  m_SyncPlcMode = 0;
  std::memset(&m_Params, 0, sizeof m_Params);
  std::memset(m_Tools, 0, sizeof m_Tools);
  m_Reference = AxisReferenceRecord{};
  InitializeCriticalSection(&m_StatsLock);
  InitializeCriticalSection(&m_ParamLock);
  InitializeCriticalSection(&m_EmergencyTextLock);
  InitializeCriticalSection(&m_PendingMessageLock);
  InitializeCriticalSection(&m_LogLock);
}

CNC::~CNC() {
  RemoveParamSource(this);
  ReplacementFile::SetFailureReport(nullptr);
  DeleteCriticalSection(&m_StatsLock);
  DeleteCriticalSection(&m_ParamLock);
  DeleteCriticalSection(&m_EmergencyTextLock);
  DeleteCriticalSection(&m_PendingMessageLock);
  DeleteCriticalSection(&m_LogLock);
  delete m_Maintenance;
  m_Maintenance = nullptr;
}

// ---- Start-up --------------------------------------------------------------------------------

uint32_t CNC::CNC_StartUp() {
  uint32_t r = 0;
  StartUpSaves keepBackups;
  ClearStartUpFindings();
  CreateStartUpLog();
  for (const char* dir : kWorkingDirectories) _mkdir(dir);
  if (Production().Init("C:\\PROD", "C:\\PROD\\ARCHIVE") == 0)
    WriteStartUpLog(3, "CNC_StartUp: PRODUCTION Init");
  SetParam(PAR_CAN, 0, canp::CARD_TYPE, 0.0);
  SetParam(PAR_CAN, 0, canp::PANEL_SERIAL_PORT, 0.0);
  r |= LoadAllParamFiles();
  CheckPasswordFile();
  RunStoredFileChecks();
  CorrectGeneralParams();
  if (!InitBios()) {
    WriteStartUpLog(3, "CNC_StartUp: BIOS Init_Module");
    return r | STARTUP_BIOS;
  }
  FillPlcAxisWords();
  if (Config_Remote_Data(Int(GetParam(PAR_CAN, 0, canp::CARD_TYPE)),
                         Int(GetParam(PAR_CAN, 0, canp::PANEL_SERIAL_PORT)), m_TickPeriod) != 0)
    WriteStartUpLog(3, "CNC_StartUp: Config_Remote_Data");
  ResetParamsAtPowerOn();
  CorrectAxisParams();
  ApplyAllParamFiles();
  ConfigureMLink();
  SetAxisLetters();
  CheckSpindleAxes();
  return r | InitModules();
}

uint32_t CNC::LoadAllParamFiles() {
  uint32_t r = 0;
  for (int32_t code : kParamOrder) {
    if (LoadParamFile(code) == 0) {
      r |= STARTUP_PARAM_FILE;
      WriteStartUpLog(3, ParamNotFoundText(code));
    }
    CheckParamRanges(code);
  }
  return r;
}

void CNC::CorrectGeneralParams() {
  if (gen::Get(gen::CYCLE_TIME_MS) < 1.0) SetParam(PAR_GENERAL, 0, gen::CYCLE_TIME_MS, 1.0);
  m_TickPeriod = gen::Get(gen::CYCLE_TIME_MS);
  m_SyncPlcMode = gen::Int(gen::SYNC_PLC);
  krn::SetTimerPeriod(Int(m_TickPeriod));
  double slice = gen::Get(gen::SCHEDULE_TIME_MS);
  if (slice < 5.0) slice = 5.0;
  if (slice > 100.0) slice = 100.0;
  SetParam(PAR_GENERAL, 0, gen::SCHEDULE_TIME_MS, slice);
  krn::SetTimeSlice(Int(slice));
  for (gen::Number n : {gen::AXIS_OVERRIDE_MAX, gen::SPINDLE_OVERRIDE_MAX}) {
    double v = GetParam(PAR_GENERAL, 0, n);
    if (v != 100.0 && v != 120.0 && v != 150.0 && v != 200.0) SetParam(PAR_GENERAL, 0, n, 100.0);
  }
  bool outside = false;
  for (int32_t k = 0; k < 8; ++k) {
    double v = GetParam(PAR_GENERAL, 0, gen::At(gen::JOG_KEY_FIRST, k));
    if (v < 0.0 || v > 8.0) outside = true;
  }
  if (outside)
    for (int32_t k = 0; k < 8; ++k) SetParam(PAR_GENERAL, 0, gen::At(gen::JOG_KEY_FIRST, k), 0.0);
}

void CNC::FillPlcAxisWords() {
  for (int32_t i = 0; i < CNC_AXES; ++i) {
    int32_t gain = axp::Int(i, axp::PID_GAIN);
    m_PlcModule.SetAnalogDrive(i, Int(GetParam(PAR_GENERAL, 0, gen::At(gen::AXIS_TYPE_FIRST, i))));
    m_PlcModule.SetAxisDirection(i, gain < 0 ? -1 : 1);
    m_PlcModule.SetAxisGain(
        i, static_cast<int32_t>(gain < 0 ? -static_cast<int64_t>(gain) : gain) & 0xFF);
  }
}

bool CNC::IsParamResetRequested() {
  if (plcbit::Input(m_PlcModule, plcbit::kAbortInput) || m_PlcModule.GetInputBit(20, 1))
    return true;
  return GetParam(PAR_GENERAL, 0, gen::CNC_KEYBOARD) == 3.0 && m_PlcModule.GetTemporary(17) == 44;
}

void CNC::ResetParamsAtPowerOn() {
  if (IsParamResetRequested()) {
    for (int32_t code : kParamOrder) SetDefaultParams(code);
    m_ParamsReset = 1;
    for (int32_t code : kParamOrder) SaveParamFile(code);  // a failure is logged by the save
    WriteStartUpLog(3, "CNC_StartUp: Parameters RESET");
  }
  for (int32_t b : {18, 19, 20}) {
    m_PlcModule.SetHardwareInputByte(b, 0);
    m_PlcModule.SetInputByte(b, 0);
  }
}

void CNC::CorrectAxisParams() {
  for (int32_t a = 0; a < CNC_AXES; ++a) {
    if (GetParam(PAR_AXIS, a, axp::MOTOR_MAX_RPM) <= 0.0)
      SetParam(PAR_AXIS, a, axp::MOTOR_MAX_RPM, 0.0);
    if (GetParam(PAR_AXIS, a, axp::MOTOR_PPR) == 0.0)
      SetParam(PAR_AXIS, a, axp::MOTOR_PPR, GetParam(PAR_AXIS, a, axp::ENCODER_PPR));
    for (axp::Number n : {axp::MOTOR_PULLEY, axp::SCREW_PULLEY_MOTOR, axp::ENCODER_PULLEY,
                          axp::SCREW_PULLEY_ENCODER})
      if (GetParam(PAR_AXIS, a, n) <= 0.0) SetParam(PAR_AXIS, a, n, 1.0);
    if (GetParam(PAR_AXIS, a, axp::DRIVE_ADDRESS) != 0.0)
      SetParam(PAR_AXIS, a, axp::ANALOG_OFFSET, 0.0);
  }
}

void CNC::ApplyAllParamFiles() {
  for (int32_t code : kParamOrder) ApplyParamFile(code);
}

void CNC::ConfigureMLink() {
  m_MLinkFlags = static_cast<uint32_t>(gen::Int(gen::MLINK_CONFIG));
  bool anyStation = false;
  for (int32_t a = 0; a < CNC_AXES; ++a) {
    uint32_t word = static_cast<uint32_t>(axp::Int(a, axp::DRIVE_ADDRESS));
    if (word & axp::kStationOtherFeedback) word |= axp::kStationLoopSetPoint;
    m_StationWord[a] = word;
    if (word & axp::kStationNumber) anyStation = true;
  }
  if (!anyStation && !(m_MLinkFlags & 4)) m_MLinkFlags = 0;
}

void CNC::SetAxisLetters() {
  static const char kLetters[CNC_AXES] = {'X', 'Y', 'Z', 'C', 'A', 'B', 'U', 'W'};
  for (int32_t a = 0; a < CNC_AXES; ++a) {
    m_LetterToAxis[static_cast<uint8_t>(kLetters[a])] = static_cast<uint8_t>(a);
    m_AxisLetter[a] = static_cast<uint8_t>(kLetters[a]);
  }
  for (int32_t a = 0; a < CNC_AXES; ++a) {
    double code = GetParam(PAR_AXIS, a, axp::AXIS_NAME);
    if (code < 65.0 || code > 90.0) continue;
    uint8_t letter = static_cast<uint8_t>(Int(code));
    m_LetterToAxis[letter] = static_cast<uint8_t>(a);
    m_AxisLetter[a] = letter;
  }
}

uint32_t CNC::InitModules() {
  if (m_CanModule.Init_Module() == 0) WriteStartUpLog(3, "CNC_StartUp: CAN Init_Module");
  // The modules the start-up cannot go on without, in their order: the first that fails ends it.
  const struct {
    const char* name;
    uint32_t failure;
    bool (*init)(CNC&);
  } kModules[] = {
      {"AXES", STARTUP_AXE,
       [](CNC& c) {
         return c.m_AxesModule.Init_Module(gen::Int(gen::MOTION_MODE),
                                           gen::Get(gen::CYCLE_TIME_MS)) != 0;
       }},
      {"PLC", STARTUP_PLC, [](CNC& c) { return c.m_PlcModule.Init_Module() != 0; }},
      {"ISO", STARTUP_ISO, [](CNC& c) { return c.m_IsoModule.Init_Module() != 0; }},
      {"GENM", STARTUP_GENM, [](CNC& c) { return c.m_GenmModule.Init_Module() != 0; }},
      {"MATH", STARTUP_MATH, [](CNC& c) { return c.m_MathModule.Init_Module() != 0; }},
  };
  for (const auto& m : kModules) {
    if (m.init(*this)) continue;
    char text[48];
    std::snprintf(text, sizeof text, "CNC_StartUp: %s Init_Module", m.name);
    WriteStartUpLog(3, text);
    return m.failure;
  }
  if (m_LedBar.Init(gen::Int(gen::LED_BAR_TYPE), gen::Int(gen::LED_BAR_PERIOD_MS)) == 0)
    WriteStartUpLog(3, "CNC_StartUp: RGB LED BAR Init");
  SetRapidRampStep();
  ApplyAllParamFiles();
  m_AxesStarted = true;
  m_AxesModule.SetRoutingLock();
  SetOverride(1, gen::Get(gen::AXIS_OVERRIDE_MAX));
  SetOverride(2, gen::Get(gen::SPINDLE_OVERRIDE_MAX));
  if (gen::Int(gen::MASK_GENERIC_INPUTS) & 32) m_PlcModule.ForceOutputBit(1, 0, 7, 0);
  if ((m_MLinkFlags & 3) && m_MLinkModule.Init_Module() == -1) {
    WriteStartUpLog(3, "CNC_StartUp: MLINK Init_Module");
    return STARTUP_MLINK;
  }
  return 0;
}

void CNC::SetRapidRampStep() {
  int32_t step = 1000;
  if (!m_AxesModule.IsChannelMode()) {
    int32_t n = Int(gen::Get(gen::RAPID_RAMP_MS) / gen::Get(gen::CYCLE_TIME_MS));
    if (n < 1) n = 1;
    step = 1000 / n;
    if (step < 1) step = 1;
  }
  m_PlcModule.SetRapidRampStep(step);
  m_PlcModule.SetRapidRampValue(1000);
}

// ---- Shut-down and the machine cycle ----------------------------------------------------------

// One ordered stop. The stop request ends every stop-aware wait; the runs are abandoned and
// the axes stopped as a cycle stop stops them; the homing and channel threads end while the
// real-time cycle still runs (a wait on a move must see the move end). Only then are the cycle
// and the drivers stopped, and the "Bios" part last.
void CNC::Stop() {
  RequestStop();
  m_SupervisionEnable = 0;
  StopMotion();
  StopHomingThreads();
  if (WarmUpCheck* warmUp = GetWarmUpCheck()) warmUp->EndWithStop();
  m_MathModule.Stop();
  m_GenmModule.Stop();
  m_IsoModule.Stop();
  m_CycleEnable = 0;
  m_PlcModule.Stop();
  m_AxesModule.Stop();
  m_CanModule.Stop();
  // Also when a failed network start cleared the flags: its driver thread ends here.
  m_MLinkModule.Stop();
  CloseBios();
  WriteNetworkLogCounts();
}

// Nothing waits here: the waits on the moves end on the stop request.
void CNC::StopMotion() {
  m_IsoModule.AbortIsoChannels();
  for (int32_t a = 0; a < CNC_AXES; ++a) m_AxesModule.StopAxisNoWait(a);
}

// The controller is ready once its machine cycle runs; the supervision then tells the
// emergency state on the console.
void CNC::StartMachineCycle() {
  StartMLink();
  ResetTickLatencyMax();
  m_ConsoleEmergency = -1;
  m_ConsoleCycleStart = m_AxesModule.GetCycleCount();
  m_CycleEnable = 1;
  krn::Console("\nCNC ready ...");
  m_SupervisionEnable = 1;
  m_GenmModule.StopAllSpindles();
}

void CNC::StopMachineCycle() {
  m_CycleEnable = 0;
  m_SupervisionEnable = 0;
}

int32_t CNC::StartMLink() {
  if (!(m_MLinkFlags & 3)) return 0;
  m_MLinkModule.SetRealTimeHook(&CNC::MLinkCycleHook, this);
  m_MLinkState = MLinkStart(Int(m_TickPeriod));
  if (m_MLinkState != 0) {
    // A station that does not answer is named in the log, and every power start refuses with
    // its name: the machine never runs with a drive that did not come up.
    const std::string silent = MLinkSilentStations(m_MLinkModule);
    std::snprintf(m_MLinkSilent, sizeof m_MLinkSilent, "%s", silent.c_str());
    if (!silent.empty()) {
      char text[160];
      std::snprintf(text, sizeof text, "CNC_StartUp: MLINK start failed (%ld): %s", static_cast<long>(m_MLinkState.load()),
                    silent.c_str());
      WriteStartUpLog(3, text);
    }
    m_MLinkStartError = m_MLinkState;
    m_MLinkFlags = 0;
    SetEmergency(1);
    return 1;
  }
  m_MLinkStarted = 1;
  return 0;
}

int32_t CNC::RefuseWithoutNetwork() {
  if (m_MLinkStartError == 0) return 0;
  if (m_MLinkSilent[0])
    GetOperatorDisplay().ShowAlarm(kAlarmMLinkInit, m_MLinkSilent);
  else
    m_MLinkModule.PostDriverAlarm(m_MLinkStartError);
  return 1;
}

int32_t CNC::RestartMLink() {
  if (!(m_MLinkFlags & 3)) return RefuseWithoutNetwork();
  m_MLinkState = m_MLinkModule.ReinitStations();
  m_MLinkRestarted = 1;
  if (m_MLinkState != 0) return 1;
  WaitMs(100);
  m_MLinkStarted = 1;
  return 0;
}
