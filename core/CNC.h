// The global CNC object: owns every machine module for the whole run, the parameter store, the
// real-time cycle and its statistics, the "Bios" part, the thread registry and the shared state
// of the kernel. One instance, g_CNC. Its thread registry, start-up log and time base are the
// ControllerServices that the families' narrow objects hand out.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"

#include "core/CncTypes.h"
#include "core/ControllerServices.h"
#include "core/MachineTime.h"
#include "core/RGB_LED_BAR.h"
#include "core/ToolRecord.h"
#include "core/params/ParamSource.h"
#include "io/can/RemoteRecords.h"
#include "io/mlink/MLINK_Records.h"

// The modules are only named here: a file includes the module headers it uses.
class AXES_Module;
class CAN_Module;
class GENM_Module;
class IsoModule;
class MATH_Module;
class MLINK_Module;
class PLC_Module;
class Maintenance;
class NetworkLogShare;
class ProductionLog;
class WarmUpCheck;
struct CncModules;
struct TextFileFindings;

// Bits of the start-up result.
enum StartUpBits : uint32_t {
  STARTUP_PARAM_FILE = 1,
  STARTUP_BIOS = 2,
  STARTUP_ISO = 4,
  STARTUP_CANBUS = 8,
  STARTUP_AXE = 16,
  STARTUP_PLC = 32,
  STARTUP_GENM = 64,
  STARTUP_MATH = 128,
  STARTUP_MLINK = 256,
};

constexpr int CNC_THREAD_SLOTS = 20;
constexpr int CNC_THREAD_NAME = 40;
constexpr int TRACE_SAMPLES = 10000;
constexpr int ANALYZER_SAMPLES = 10000;

// Axis reference (homing) record shared by the homing sequences, the real-time capture and the
// "AxeReference" thread.
struct AxisReferenceRecord {
  int32_t stopRequest = 0;
  int32_t state = 0;  // 0 none, 1 searching, 2 no mark, 3 anomaly, 4 done, 5 captured, 6 starting
  int32_t axis = 0;
  int32_t movingAxis = 0;
  double markerPosition = 0.0;
  double searchSpeed = 0.0;
  double moveValue = 0.0;
  double tolerance = 0.0;
  int32_t finalMoveMode = 0;
  int32_t capturedLatch = 0;
  int32_t capturedCount = 0;
  double countsSinceMark = 0.0;
  double capturedPositionCounts = 0.0;
  int32_t warningAxis = 0;
};

class CNC : public ControllerServices, public ParamSource {
 public:
  CNC();
  virtual ~CNC();
  CNC(const CNC&) = delete;
  CNC& operator=(const CNC&) = delete;

  // ---- Start-up and shut-down -----------------------------------------------------------------
  uint32_t CNC_StartUp();
  // The shut-down: the stop request, then every thread of the machine ended while the real-time
  // cycle runs, then the cycle and the drivers (docs/ARCHITECTURE.md, Threads).
  void Stop();
  // The runs of the ISO channels abandoned and every axis told to stop (first step of Stop).
  void StopMotion();
  // The stop's wait for a thread it told to stop, at most kStopWaitMs of the kernel clock: an
  // ended thread leaves the registry and its handle is closed; one still running is named on
  // the console and left as it is (false).
  static constexpr DWORD kStopWaitMs = 2000;
  bool EndStoppedThread(HANDLE thread, const char* name);
  void StartMachineCycle();
  void StopMachineCycle();
  // Steps of the start-up, in their order.
  uint32_t LoadAllParamFiles();
  void CorrectGeneralParams();
  void FillPlcAxisWords();
  bool IsParamResetRequested();
  void ResetParamsAtPowerOn();
  void CorrectAxisParams();
  void ApplyAllParamFiles();
  void ConfigureMLink();
  void SetAxisLetters();
  // Each channel's spindle (GEN 59 for ISO 1, 1-7, 0 none; GEN 530 for ISO 2, 0-7, -1 none)
  // names one of the channel's axes that is neither an axis of its plane nor its tool axis: else
  // one start-up log line and the band name it.
  void CheckSpindleAxes();
  uint32_t InitModules();
  void SetRapidRampStep();
  // The program's stop (the kernel's, platform/kernel/kernel.h): every stop-aware wait ends, the
  // start-up goes no further, and Stop asks for it first. Not from a signal handler.
  static void RequestStop();
  static bool IsStopRequested();

  // ---- Files found at start-up (missing, unreadable, damaged, not saved) ------------------------
  struct MissingFile {
    int32_t code;
    int32_t index;  // the axis, or the tool record
    char path[64];
  };
  void ClearStartUpFindings();
  void NoteUnreadFile(const char* path, int32_t code, int32_t index);
  // True when the file was found damaged (and counted).
  bool ReportFileFindings(const char* path, const TextFileFindings& found, int32_t fullLines,
                          const char* form = "\"NNN = value\"");
  void ReportMissingParams(const char* path, const char* numbers);
  int32_t WriteMissingParamFiles();
  void ReportSaveFailure(const char* path);
  // The passwords' settings file: a damaged one is reported, a missing one noted (and written
  // with the factory passwords with the other missing files).
  void CheckPasswordFile();
  // The features' checks of their stored files (core/StartUpReport.h), after the parameters.
  void RunStoredFileChecks();
  // One start-up log line "<path> damaged: <what>"; count: the file counts as a damaged one.
  void ReportDamagedFile(const char* path, const char* what, bool count = true);
  // A missing file with a save's side files beside it: one line naming them (they are kept),
  // counted as a damaged file; nothing for a file that is only missing.
  void ReportMissingFile(const char* path, const char* usedInstead);
  void PrintStartUpFindings() const;
  const std::vector<MissingFile>& GetMissingFiles() const { return m_MissingFiles; }
  int32_t GetDamagedFileCount() const { return m_DamagedFiles; }
  int32_t GetFailedSaveCount() const { return m_FailedSaves; }
  // Values out of their valid range after a load become their default or limit, each logged.
  void CheckParamRanges(int32_t file);

  // ---- Start-up log ---------------------------------------------------------------------------
  void CreateStartUpLog();
  void WriteStartUpLog(int32_t level, const char* text) override;
  // A line a network peer caused: written within the peers' share of the log.
  void WriteNetworkLog(int32_t level, const char* text) override;
  // The counts of the peers' lines not written, told now (the stop).
  void WriteNetworkLogCounts();
  int32_t FileExists(const char* path);
  // Non-zero once the log received a line of level 3 or 4.
  int32_t HasStartupErrors() const { return m_LogErrorFlag.load(); }
  // Drive C: refused the start-up log as read-only (a read-only mount or no write permission).
  bool IsDriveCReadOnly() const { return m_DriveCReadOnly; }

  // ---- Thread registry ------------------------------------------------------------------------
  void RegisterThread(uint32_t handle, const char* name) override;
  void UnregisterThread(uint32_t handle) override;
  uint32_t GetRegisteredThreadId(int32_t slot) const;
  const char* GetRegisteredThreadName(int32_t slot) const;
  int32_t GetThreadStackUse(uint32_t handle, uintptr_t* base, uint32_t* size, uint32_t* used);

  // ---- Real-time cycle and time base ------------------------------------------------------------
  void RealTimeCycle();
  void OnRealTimeTick(const krn::TickEvent& event);
  int32_t GetEncoderBits(int32_t axis);
  int32_t GetEncoderRange(int32_t axis);
  int32_t EncoderWrapDirection(int32_t axis, int32_t previous, int32_t current, int32_t range);
  int32_t CountEncoderWrap(int32_t axis, int32_t previous, int32_t current);
  int32_t IsMLinkAxis(int32_t axis) const;
  int32_t GetTimeMs() const override;
  void WaitMs(int32_t ms);
  // Waits for one more axes cycle; ends early once *stop is set (a thread being closed) or on
  // the program's stop.
  void WaitAxesCycle(const std::atomic<int32_t>* stop = nullptr);
  int32_t GetCycleExecTime();
  int32_t GetCycleExecTimeMax();
  void ResetCycleExecTimeMax();
  int32_t GetTickLatency();
  int32_t GetTickLatencyMax();
  int32_t GetTickLatencyMin();
  void ResetTickLatencyMax();
  void ResetTickLatencyMin();
  int32_t GetTickEventAverage();
  double GetTickPeriod() const { return m_TickPeriod; }
  uint32_t GetTickCount() const { return m_TickCount.load(std::memory_order_relaxed); }
  // Steps of one cycle, in the order RealTimeCycle runs them.
  void StartRemoteExchange();
  void UpdateRemoteSilence();
  void TakeRemoteEncoderWords();
  void TakeDriveFeedback();
  void TakeStationFeedback();
  void TakeStationLatches();
  void UnwrapEncoders();
  void FillAxesInput();
  // The PLC's and the channels' decisions of the coming axes' cycle into its input record (with
  // the PLC's output words and zone switches); the real-time cycle calls it after the PLC's turn,
  // and so does every bench that plays the cycle.
  void FillAxesInputStates(AxesInputRecord& in);
  // What the axes' cycle asked of the PLC runtime (the stop requests of axes on a travel limit),
  // handed on right after the cycle, by the real-time cycle and every bench that plays it.
  void ApplyAxesOutput(const AxesOutputRecord& out);
  void UpdateTravel();
  void SendStationCommands();
  // The statistics of one tick from its two counter readings, under the statistics lock.
  void UpdateTickStatistics(const krn::TickEvent& event, int64_t t0, int64_t t1);

  // ---- Bios part ------------------------------------------------------------------------------
  int32_t InitBios();
  void CloseBios();
  static int RealTimeTickHook(void* record, void* context);
  // The real-time cycle on the field-bus driver's thread (installed by StartMLink).
  static int MLinkCycleHook(void* record, void* context);
  static int KeyboardScanHook(void* record, void* context);
  static int KeyboardShiftHook(void* record, void* context);
  static int UsbDeviceHook(void* record, void* context);
  uint32_t BiosThread();
  void DispatchBiosEvent(int32_t code);
  int32_t IsUsbKeyInserted();
  int32_t IsUsbKeyRemoved() const { return m_UsbRemoved; }

  // ---- Machine supervision and channel events (their own module) ---------------------------
  void SuperviseMachine();
  int32_t ExecChannelEvent(int32_t channel, int32_t code);
  // Messages of the kernel and the channels through the main frame.
  void ShowMessage(int32_t number, const char* text);
  void ShowMessageText(const wchar_t* text);
  void ClearMessages();
  void ShowChannelMessages();
  void ShowEmergencyAlarm();
  void SetEmergencyText(const char* text);
  void SetPendingMessage(const char* text);
  // Counts the texts set as pending (not the empty ones): a sequence tells whether it showed one.
  uint32_t GetPendingMessageSerial() const { return m_PendingSerial.load(); }
  // Event codes posted to a channel's event list.
  void PostEvent10011(int32_t channel);
  void PostEvent10012(int32_t channel);
  void PostInternalEmergency();
  void PostCycleStart(int32_t channel);
  void PostCycleStop(int32_t channel);
  void PostCycleHold(int32_t channel);
  // Steps of one supervision turn, in their order.
  void SuperviseSpindleRequest();
  void SuperviseClampButtons(int32_t g93);
  void SuperviseGuardInput();
  void SuperviseDroMode(int32_t g93);
  bool SuperviseCanBuses();
  bool SuperviseCanBits(uint16_t bus1Bits, uint16_t bus2Bits);
  bool SuperviseMLink();
  void SuperviseWarnings();
  void SuperviseEmergency();
  // The alarm the supervision shows for the emergency (0: the emergency text) and its axis
  // letter (0: none).
  int32_t FindEmergencyAlarm(char* letter);
  // One console line when the emergency comes or goes (and once more when its cause becomes
  // known after the line was printed).
  void ReportEmergencyChange();
  // Waits while a panel button is held; false when an emergency or an abort ended the wait.
  bool WaitButtonReleased(int32_t byte, int32_t bit);

  // ---- Operator panel image and overrides ------------------------------------------------------
  double GetOverrideFromSelector(int32_t selector);
  double GetOverride(int32_t i);
  // The effective override percent of the selector that the axis's setting 18 names.
  double GetAxisOverride(int32_t axis);
  // The same for selector 2, the spindle's.
  double GetSpindleOverride();
  // Motor revolutions of an amount of axis units through the encoder and the gear:
  // value / setting 20 x setting 25 / setting 24; 0 when setting 20 or 24 is 0.
  double ToMotorTurns(int32_t axis, double value);
  // The drive network's scale of an axis: setting 30 as motor revolutions, truncated.
  int32_t GetAxisParamRatio(int32_t axis);
  // Setting 23 (position to counts) truncated.
  int32_t GetAxisParam23(int32_t axis);
  void SetOverride(int32_t i, double percent);
  void IncreaseSoftPot1();
  void DecreaseSoftPot1();
  void IncreaseSoftPot2();
  void DecreaseSoftPot2();
  // The remote encoder an axis reads (channel mode may route it to another); -1 for none.
  int32_t RemoteEncoderSource(int32_t axis);
  // The range of that counter as the unit that delivers it counts.
  int32_t RemoteEncoderRange(int32_t axis);
  // Steps of the real-time cycle that map the remote units' records.
  void MapRemoteEncoderWords();
  void ExtendRemoteEncoders();
  void BuildOutputStatus();
  void MapHardwareInputs();
  void MapPotentiometers();
  void MapPanelWords();
  void MapJoysticks();
  void MapHandwheel();
  void CopyPhysicalOutputs();
  void SelectAnalogSetPoints();
  void WriteAnalogOutputs();

  // ---- Real-time sub-cycle, traces and I/O analyser ----------------------------------------------
  void RealTimeSubCycle();
  void StartTrace(int32_t axis);
  void StartTrace2(int32_t axis1, int32_t axis2);
  void StartTrace3(int32_t axis1, int32_t axis2, int32_t axis3);
  void StopTrace();
  void StartIoAnalyzer(const IoAnalyzerSettings& settings);
  void StopIoAnalyzer();
  void ReadIoAnalyzerChannels(uint16_t* word);
  void ArmTrace(int32_t axis1, int32_t axis2, int32_t axis3);
  void SampleTrace();
  void SampleIoAnalyzer();
  void EstimateSpeeds();
  // Marker capture of the axis being referenced (step of the real-time cycle).
  void CaptureReferenceMarker();

  // ---- Machine time -----------------------------------------------------------------------------
  int32_t GetTimeSeconds();
  int32_t InitMachineTime();
  int32_t IsWarmUpDue();
  int32_t IsWarmUpRunning();

  // ---- Kernel utilities ---------------------------------------------------------------------------
  FILE* OpenUnicodeFile(const char* path, const char* mode);
  wchar_t* ReadUnicodeLine(wchar_t* buffer, int32_t max, FILE* file);
  void WriteUnicodeString(const wchar_t* text, FILE* file);
  static int32_t RemoveBlanks(char* s);
  static char* StrCpy(char* dst, const char* src);
  static char* StrCat(char* dst, const char* src);
  static int32_t StrLen(const char* s);
  signed char GetAxisByLetter(char letter) const;
  char GetAxisLetter(int32_t axis) const;
  int32_t GetAxisKeyCode(int32_t axis) const;
  void SetEmergency(int32_t on);
  int32_t IsEmergency();
  void LockRealTime();
  void UnlockRealTime();
  int32_t IsIsoEditorOpen();
  int32_t GetCanConfigState();
  uint32_t GetMLinkFlags() const { return m_MLinkFlags & 31; }
  // The whole configuration word (GEN 33); bit 6 selects the long frames.
  uint32_t GetMLinkConfig() const { return m_MLinkFlags; }
  // A field-bus network is configured (bit 0 or 1).
  bool IsMLinkConfigured() const { return (m_MLinkFlags & 3) != 0; }
  // Station word of an axis (0-7): AXIS 89, 0 when the axis is not on the network.
  uint32_t GetStationWord(int32_t axis) const { return m_StationWord[axis]; }
  char* GetNetModeText(uint32_t value, char* out);
  int32_t IsPlcSynchronous() const { return m_SyncPlcMode; }

  // ---- Kernel state read by the modules and the screens -----------------------------------------
  // The words other threads write are reached only through these functions.
  int32_t IsCycleEnabled() const { return m_CycleEnable == 1; }
  int32_t IsBiosStopRequested() const { return m_BiosStopRequest; }
  int32_t IsMessageShown() const { return m_MessageShown; }
  void SetMessageShown(int32_t shown) { m_MessageShown = shown; }
  // Power start: the next drive-network error is reported afresh after a restart.
  void SetMLinkRestarted(int32_t restarted) { m_MLinkRestarted = restarted; }
  void ClearMLinkAlarmLatch() { m_MLinkAlarmLatch = 0; }
  // The parameters were reset at power-on; an emergency or a power start ends the warning.
  void ClearParamsReset() { m_ParamsReset = 0; }
  // Messages the remote units should send (per bus) and those that came, counted by the CAN
  // module; the cycle compares them for the silence words.
  void SetRemoteExpected(int32_t bus, int32_t count) { m_RemoteExpected[bus] = count; }
  void AddRemoteExpected(int32_t bus, int32_t count) { m_RemoteExpected[bus] += count; }
  void AddRemoteReceived(int32_t bus, int32_t count) { m_RemoteReceived[bus] += count; }
  void ResetRemoteCounts(int32_t bus) { m_RemoteReceived[bus] = m_RemoteExpected[bus] = 0; }
  // Unwrapped drive counter of an axis as the last cycle handed it to the axes.
  double GetAxisPositionCounts(int32_t axis) const { return m_AxesInput.positionCounts[axis]; }
  // Set-point of an axis (0-7) in this cycle, analogue units -32767..32767.
  int32_t GetSetPoint(int32_t axis) const { return m_AxesOutput.setPoints[axis]; }
  // Measured speed of an axis (0-7) in revolutions per minute, truncated.
  int32_t GetAxisRpm(int32_t axis) const;
  // Trace recorder and I/O analyser buffers; a sample index outside 0-9999 gives null.
  int32_t GetTraceWriteIndex() const { return m_Trace.index; }
  const TraceSample* GetTraceSample(int32_t i) const { return TraceSampleAt(0, i); }
  const TraceSample* GetTraceSample2(int32_t i) const { return TraceSampleAt(1, i); }
  const TraceSample* GetTraceSample3(int32_t i) const { return TraceSampleAt(2, i); }
  const uint16_t* GetIoAnalyzerSample(int32_t i) const {
    return i >= 0 && i < ANALYZER_SAMPLES ? &m_AnalyzerSamples[i] : nullptr;
  }
  // The analyser's state (0 idle, 1 free-running, 2 waiting, 3 recording, 4 done) and the slot
  // it writes next; the real-time cycle writes both, readers take them under the scheduler lock.
  int32_t GetIoAnalyzerState() const { return m_Analyzer.state; }
  int32_t GetIoAnalyzerWriteIndex() const { return m_Analyzer.index; }

  // ---- MECHATROLINK start and restart -----------------------------------------------------------
  int32_t StartMLink();
  int32_t RestartMLink();
  // After a start of the network that failed: every power start is refused, and this says why
  // on the band (the stations that never answered, with their axes, or the start's error); 1
  // then. 0 while the network runs or none is configured.
  int32_t RefuseWithoutNetwork();
  // The stations a failed start found silent, named with their axes ("no answer from station 3
  // (Z)"); empty while none was.
  const char* GetMLinkSilentStations() const { return m_MLinkSilent; }

  // ---- Parameter store ----------------------------------------------------------------------------
  double GetParam(int32_t file, int32_t index, int32_t number) override;
  void SetParam(int32_t file, int32_t index, int32_t number, double value);
  double GetAppliedParam(int32_t file, int32_t index, int32_t number) override;
  // Counts the writes of the applied copies (general and axis), so that the real-time side may
  // keep the values it reads and take them again only after a change.
  uint32_t GetAppliedParamsVersion() const {
    return m_AppliedParamsVersion.load(std::memory_order_acquire);
  }
  double GetParamByNumber(int32_t n) override;
  void SetParamByNumber(int32_t n, double value);
  int32_t LoadParamFile(int32_t file);
  int32_t SaveParamFile(int32_t file);
  int32_t SaveAxisParamFile(int32_t axis);
  int32_t SaveOneParamFile(int32_t file, int32_t index);
  void SetDefaultParams(int32_t file);
  // The default of one CAN, GENERAL or AXIS parameter (0.0 where none is listed).
  static double DefaultParamValue(int32_t file, int32_t index, int32_t number);
  void ApplyParamFile(int32_t file);
  void ApplyAxisParams(int32_t axis);
  // The start-up has applied the files: from now on an apply leaves each axis the scale and the
  // directions it runs with (axp::kTakenAtStartUp); the store holds the values of the next start.
  bool AreAxesStarted() const { return m_AxesStarted.load(); }
  int32_t SaveToolFile(int32_t record);
  int32_t LoadToolFile(int32_t record);
  int32_t ConvertOldParamFile();
  ToolRecord* GetToolRecord(int32_t record);
  Maintenance* GetMaintenance() { return m_Maintenance; }
  // The spindle warm-up the features installed (null: none, never due).
  WarmUpCheck* GetWarmUpCheck() { return m_WarmUp.load(std::memory_order_acquire); }
  void SetWarmUpCheck(WarmUpCheck* check) { m_WarmUp.store(check, std::memory_order_release); }

  // ---- Axis reference ---------------------------------------------------------------------------
  AxisReferenceRecord& Reference() { return m_Reference; }

  // ---- Module access ---------------------------------------------------------------------------
  IsoModule& Iso() { return m_IsoModule; }
  CAN_Module& Can() { return m_CanModule; }
  AXES_Module& Axes() { return m_AxesModule; }
  PLC_Module& Plc() { return m_PlcModule; }
  GENM_Module& Genm() { return m_GenmModule; }
  MATH_Module& Math() { return m_MathModule; }
  MLINK_Module& MLink() { return m_MLinkModule; }
  MLINK_NetStatus& MLinkStatus() { return m_MLinkNetStatus; }
  MLINK_StationData& MLinkStations() { return m_MLinkStationData; }
  MachineTime& Time() { return m_MachineTime; }
  // The production records the features installed; without them, a log that refuses every event.
  ProductionLog& Production();
  void SetProductionLog(ProductionLog* log) { m_Production.store(log, std::memory_order_release); }
  RGB_LED_BAR& LedBar() { return m_LedBar; }
  RemoteInputRecord& RemoteInput() { return m_RemoteInput; }
  RemoteOutputRecord& RemoteOutput() { return m_RemoteOutput; }

 private:
  // Tests reach the state that no accessor offers through this one friend.
  friend struct CncProbe;

  // The start-up log's file steps, under m_LogLock.
  bool StartNextLogFile();
  void AppendLogLine(int32_t level, const std::string& text);

  const TraceSample* TraceSampleAt(int32_t k, int32_t i) const {
    return i >= 0 && i < TRACE_SAMPLES ? &m_TraceSamples[k][i] : nullptr;
  }

  // The modules, built by the constructor in this order (CNC.cpp) and reached through these
  // references. They live in one place for the process, as members did: a reference taken
  // before g_CNC is rebuilt in place still reaches the rebuilt module.
  struct ModulesInPlace {
    void operator()(CncModules* modules) const;
  };
  std::unique_ptr<CncModules, ModulesInPlace> m_Modules;
  IsoModule& m_IsoModule;
  CAN_Module& m_CanModule;
  AXES_Module& m_AxesModule;
  PLC_Module& m_PlcModule;
  GENM_Module& m_GenmModule;
  MATH_Module& m_MathModule;
  MLINK_Module& m_MLinkModule;
  Maintenance* m_Maintenance = nullptr;
  std::atomic<WarmUpCheck*> m_WarmUp{nullptr};
  ToolRecord m_Tools[TOOL_RECORDS];
  RemoteInputRecord m_RemoteInput;
  RemoteOutputRecord m_RemoteOutput;
  AxesInputRecord m_AxesInput;
  AxesOutputRecord m_AxesOutput;
  std::atomic<int32_t> m_UsbInserted;  // written by the storage hook
  std::atomic<int32_t> m_UsbRemoved;
  int32_t m_FirstCycle;
  int32_t m_RemoteReceived[2];
  int32_t m_RemoteExpected[2];
  uint8_t m_LetterToAxis[256];
  uint8_t m_AxisLetter[256];
  char m_EmergencyText[60];
  char m_PendingMessage[60];
  // Texts set as pending and not yet shown, oldest first: a text set before the supervision's
  // next turn showed the one before it still reaches the message list.
  static constexpr int32_t kPendingQueue = 32;
  char m_PendingQueue[kPendingQueue][60];
  int32_t m_PendingQueued = 0;
  bool m_PendingShown = false;  // the pending text has been shown once
  std::atomic<uint32_t> m_PendingSerial{0};
  std::atomic<int32_t> m_CanAlarmLatch;
  std::atomic<int32_t> m_MessageShown;  // set and cleared from any thread
  std::atomic<uint32_t> m_MLinkFlags;  // also decides which thread runs the real-time cycle
  uint32_t m_StationWord[CNC_AXES];
  std::atomic<int32_t> m_MLinkAlarmLatch;
  MLINK_NetStatus m_MLinkNetStatus;
  MLINK_StationData m_MLinkStationData;
  std::atomic<int32_t> m_MLinkState;  // the real-time cycle writes a network error
  int32_t m_DrivePositionOffset[CNC_AXES];
  std::atomic<int32_t> m_MLinkStarted;  // set by a (re)start, cleared by the next cycle
  char m_MLinkSilent[96] = "";          // the stations a failed start found silent
  int32_t m_MLinkStartError = 0;        // the error of a start that failed, kept for good
  std::atomic<int32_t> m_MLinkRestarted;
  MachineTime m_MachineTime;
  std::atomic<ProductionLog*> m_Production{nullptr};
  RGB_LED_BAR m_LedBar;
  int32_t m_LogLineCount;  // under m_LogLock, as the two below
  int32_t m_LogParts = 0;  // the parts this run's log has filled (at most the two names)
  std::unique_ptr<NetworkLogShare> m_LogShare;
  std::atomic<int32_t> m_CycleEnable;
  std::atomic<int32_t> m_EmergencyFlag;
  std::atomic<int32_t> m_LogErrorFlag;
  bool m_DriveCReadOnly = false;
  uint32_t m_ThreadHandles[CNC_THREAD_SLOTS];
  char m_ThreadNames[CNC_THREAD_SLOTS][CNC_THREAD_NAME];
  uint32_t m_BiosThread;
  std::atomic<int32_t> m_BiosStopRequest;
  std::atomic<int32_t> m_SupervisionEnable;
  std::atomic<int32_t> m_ParamsReset;
  std::atomic<bool> m_AxesStarted{false};  // set once by the start-up, read by every apply
  std::atomic<uint32_t> m_AppliedParamsVersion{0};  // bumped inside the scheduler lock
  // Latches of the supervision: keep a warning or a panel function from repeating every turn.
  int32_t m_ToolClampLatch = 0;
  int32_t m_DroLatch = 1;
  int32_t m_LimitWarningLatch = 0;
  int32_t m_ProtectionWarningLatch = 0;
  char m_AxisLetterText[2];
  int32_t m_SoftPot[2];
  // Remote encoders and handwheel of the panel image.
  int32_t m_RemoteEncoderPrevious[CNC_AXES];
  int32_t m_RemoteEncoderWraps[CNC_AXES];
  uint8_t m_HandwheelPrevious;
  int32_t m_HandwheelWraps;
  // Trace recorder, I/O analyser and speed estimation.
  TraceRecorder m_Trace;
  IoAnalyzer m_Analyzer;
  TraceSample m_TraceSamples[3][TRACE_SAMPLES];
  uint16_t m_AnalyzerSamples[ANALYZER_SAMPLES];
  SpeedEstimate m_Speed;
  AxisReferenceRecord m_Reference;
  // Per-axis encoder state and travel odometers.
  EncoderState m_Encoder[CNC_AXES];
  int32_t m_LatchCounter;
  // Locks.
  CRITICAL_SECTION m_StatsLock;
  CRITICAL_SECTION m_ParamLock;
  CRITICAL_SECTION m_EmergencyTextLock;
  CRITICAL_SECTION m_PendingMessageLock;
  // Every writer of the start-up log, from any thread (servers, channels, screens).
  CRITICAL_SECTION m_LogLock;
  int32_t m_SyncPlcMode;
  double m_TickPeriod;
  std::atomic<uint32_t> m_TickCount{0};  // written by the tick, read by every thread that waits
  TickStatistics m_Stats;
  // Parameter tables.
  ParamTables m_Params;
  // What the start-up found in the files.
  std::vector<MissingFile> m_MissingFiles;
  int32_t m_DamagedFiles = 0;
  std::atomic<int32_t> m_FailedSaves{0};
  // The emergency state last told on the console (-1: not yet), and its alarm (-1: none known).
  int32_t m_ConsoleEmergency = -1;
  int32_t m_ConsoleEmergencyAlarm = -1;
  int32_t m_ConsoleCycleStart = 0;  // axes cycle count when the machine cycle started
};

extern CNC g_CNC;

// Program entry of the controller (called from main); returns the process exit code: 0, the
// start-up mask's code, or this one when a thread outlived the stop (no start-up mask gives 1).
constexpr int CNC_STOP_LEFT_THREADS = 1;
int CNC_Main();
// The console lines of a failed start-up, one per set bit.
void ReportStartUpError(uint32_t mask);
// The process exit code of a start-up mask.
int ExitCodeOf(uint32_t mask);
