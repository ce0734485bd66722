// The built-in PLC runtime: the machine's I/O image (hardware and cycle inputs, physical and
// logical outputs, flags, FMD bits, temporaries), its edge images, forcing, inversion and enable
// masks, timers, M-function records, per-axis records and the event ring.
//
// Contexts: the real-time cycle reads and writes the image without a lock; every other thread
// reads it freely and writes it only through the setters, which take the I/O lock and then the
// real-time lock so that no cycle runs between their read and write.
#pragma once

#include <atomic>
#include <cstdint>

#include "io/plc/PlcAxesAccess.h"
#include "io/plc/PlcChannelAccess.h"
#include "io/plc/PlcLayout.h"
#include "io/plc/PlcParams.h"
#include "platform/kernel/kernel.h"

// Bits of the status bytes of timers and M-function records.
constexpr uint8_t PLC_RUNNING = 1;   // timer running / M-function active
constexpr uint8_t PLC_STARTED = 2;   // became running/active in this cycle
constexpr uint8_t PLC_ENDED = 4;     // expired / became inactive in this cycle

// Bits of the status byte of a per-axis record.
constexpr uint8_t PLC_AXIS_MOVING = 0x01;
constexpr uint8_t PLC_AXIS_STARTED = 0x02;
constexpr uint8_t PLC_AXIS_STOPPED = 0x04;
constexpr uint8_t PLC_AXIS_IN_QUEUE = 0x08;
constexpr uint8_t PLC_AXIS_QUEUE_STARTED = 0x10;
constexpr uint8_t PLC_AXIS_QUEUE_ENDED = 0x20;
constexpr uint8_t PLC_AXIS_FREE = 0x40;
constexpr uint8_t PLC_AXIS_MOVE_REQUEST = 0x80;

// Fault codes the runtime writes into U3.
constexpr int32_t PLC_ALARM_SPINDLE_INPUT = 259;
constexpr int32_t PLC_ALARM_INPUT_5_3 = 515;
constexpr int32_t PLC_ALARM_INPUT_5_2 = 1027;
constexpr int32_t PLC_ALARM_SPINDLE_INPUT_3_3 = 2051;
constexpr int32_t PLC_ALARM_LUBRICATION = 8195;
constexpr int32_t PLC_ALARM_OVERSPEED = 16387;
constexpr int32_t PLC_ALARM_STANDSTILL = 32771;

// Axis standstill watch of one axis.
struct PlcStandstillWatch {
  uint32_t timeMs = 0;
  double position = 0.0;
  int32_t counter = 0;
};

struct PlcTimer {
  double remainingMs = 0.0;
  uint8_t status = 0;
};

struct PlcMFunction {
  uint32_t value = 0;
  uint32_t request = 0;
  uint8_t status = 0;
};

// What the PLC side sees of an axis and asks of it.
struct PlcAxisRecord {
  double position = 0.0;
  double followingError = 0.0;
  uint32_t positioningMode = 0;
  int32_t minimumSetPoint = 0;
  double slowDownDistance = 0.0;
  double stopWindow = 0.0;
  uint32_t setPointEnable = 0;  // the analogue drive takes setPoint while non-zero
  int32_t setPoint = 0;
  uint8_t status = 0;
  double moveRequest[4] = {};   // target, speed, acceleration, deceleration
  uint8_t stopRequest = 0;
};

// Panel key held and its timers; touched by the cycle only.
struct PlcKeyState {
  int32_t held = 0;  // key number last accepted, 0 = none
  double repeatMs = 0.0;
  double clickMs = 0.0;
};

// State of the built-in machine logic beyond the image; touched by the cycle only.
struct PlcLogicState {
  double idleMs = 0.0;                  // GEN 110 = 1: time without jog or axis outputs
  uint32_t speedAgreementMs = 0;        // last time the spindle ran at its commanded speed
  uint32_t loadAgreementMs = 0;         // last time the spindle load was within the tool's limit
  uint32_t coupledMs[PLC_AXES] = {};    // last time each axis was coupled
  double lubricationMs[2] = {};         // running time of lubrication cycles 1 and 2
  int32_t lubricationTravel[PLC_AXES] = {};  // travel counts at the last lubrication
};

// What one run of the built-in logic reads once at its start, and the lamp words it forms.
struct PlcLogicContext {
  int32_t layout = 0;          // panel layout, GEN 49
  int32_t spindle = -1;        // s: machine axis of ISO 1's spindle, -1 when none
  int32_t spindleSelect = -1;  // s2: machine axis of the selected spindle, else s
  int32_t spindleOptions = 0;  // GEN 60 of ISO 1
  int32_t gen110 = 0;
  int32_t maxSpeed1 = 0;       // AXIS 14 of s
  int32_t maxSpeed2 = 0;       // AXIS 15 of s
  int32_t gen130 = 0;
  int32_t gen135 = 0;
  int32_t gen165 = 0;
  int32_t gen92 = 0;
  int32_t gen93 = 0;
  int32_t lampWord = 0;        // L: bit 3 O 2.6, bit 4 O 2.7 as the lamp rule set them
  int32_t lampValue = 0;       // S: the lamp outputs before the emergency masking
};

// The sizes every loop of the runtime runs to, stored by the initialisation.
struct PlcImageSizes {
  int32_t hardwareInputs = 0;
  int32_t physicalOutputs = 0;
  int32_t inputs = 0;
  int32_t logicalOutputs = 0;
  int32_t flags = 0;
  int32_t fmd = 0;
  int32_t timers = 0;
  int32_t mFunctions = 0;
  int32_t temporaries = 0;
};

class PLC_Module {
 public:
  PLC_Module();
  virtual ~PLC_Module();
  PLC_Module(const PLC_Module&) = delete;
  PLC_Module& operator=(const PLC_Module&) = delete;

  int32_t Init_Module();
  void Stop();
  void Cycle();

  // ---- Inputs -----------------------------------------------------------------------------------
  int32_t GetInputBit(int32_t byte, int32_t bit);
  int32_t GetInputByte(int32_t byte);
  int32_t GetHardwareInputBit(int32_t byte, int32_t bit);
  void ForceInputBit(int32_t enable, int32_t byte, int32_t bit, int32_t value);
  int32_t IsInputForced(int32_t byte, int32_t bit);

  // ---- Outputs ----------------------------------------------------------------------------------
  void SetOutputBit(int32_t byte, int32_t bit, int32_t value);
  void SetOutputByte(int32_t byte, int32_t value);
  int32_t GetOutputBit(int32_t byte, int32_t bit);
  void SetPhysicalOutputBit(int32_t byte, int32_t bit, int32_t value);
  int32_t GetPhysicalOutputBit(int32_t byte, int32_t bit);
  void ForceOutputBit(int32_t enable, int32_t byte, int32_t bit, int32_t value);
  int32_t GetOutputForce(int32_t byte, int32_t bit);

  // ---- Flags, FMD bits and temporaries ----------------------------------------------------------
  void SetFlagBit(int32_t byte, int32_t bit, int32_t value);
  int32_t GetFlagBit(int32_t byte, int32_t bit);
  int32_t GetFlagByte(int32_t byte);
  void SetFmdBit(int32_t byte, int32_t bit, int32_t value);
  int32_t GetFmdBit(int32_t byte, int32_t bit);
  void SetTemporary(int32_t index, int32_t value);
  int32_t GetTemporary(int32_t index);

  // ---- Timers and M-function records ------------------------------------------------------------
  void StartTimer(int32_t index, int32_t ms);
  void ResetTimer(int32_t index);
  int32_t GetTimerValue(int32_t index);
  int32_t GetTimerStatus(int32_t index);
  void SetMFunction(int32_t index, int32_t value);
  void SetMFunctionStatus(int32_t index, int32_t value);
  void PresetMFunction(int32_t index, int32_t value);
  void ResetMFunction(int32_t index);
  uint32_t GetMFunctionValue(int32_t index);
  int32_t GetMFunctionStatus(int32_t index);

  // ---- Settings from the parameters -------------------------------------------------------------
  void SetInputFilterSamples(int32_t n);
  void SetInputInversion(int32_t byte, int32_t mask);
  void SetOutputEnableMask(int32_t byte, int32_t mask);
  // The cycle's logic reads the options: set between two cycles.
  void SetLogicOption50(int32_t value) {
    krn::SchedulerGuard rt;
    m_LogicOption50 = static_cast<uint32_t>(value);
  }
  void SetLogicOption51(int32_t value) {
    krn::SchedulerGuard rt;
    m_LogicOption51 = static_cast<uint32_t>(value);
  }
  uint32_t GetLogicOption50() const { return m_LogicOption50; }
  uint32_t GetLogicOption51() const { return m_LogicOption51; }

  // ---- Values the PLC program publishes for the operator's top band (read by the GUI thread) ---
  // Temperature of the cabinet in degrees C.
  int32_t GetTemperature() const { return m_Temperature.load(std::memory_order_relaxed); }
  void SetTemperature(int32_t celsius) { m_Temperature.store(celsius, std::memory_order_relaxed); }
  // The two analogue load words the PLC program publishes (k 0 or 1), shown as the manual
  // screen's load bars.
  int32_t GetLoadWord(int32_t k) const { return m_LoadWords[k & 1].load(std::memory_order_relaxed); }
  void SetLoadWord(int32_t k, int32_t value) { m_LoadWords[k & 1].store(value, std::memory_order_relaxed); }
  // Index of the selected axis in the axis letter table.
  int32_t GetSelectedAxis() const { return m_SelectedAxis.load(std::memory_order_relaxed); }
  void SetSelectedAxis(int32_t axis) { m_SelectedAxis.store(axis, std::memory_order_relaxed); }

  // ---- Stop on an input edge (the homing's switch search) -------------------------------------
  // Armed, the cycle that first sees input `byte.bit` at `level` stops the axis and keeps its
  // measured position: the stop comes with the cycle that saw the switch, not when a waiting
  // thread gets round to looking. Arm before the move starts, with the input not yet at the
  // level; 0 idle, 1 armed, 2 stopped.
  void ArmInputStop(int32_t byte, int32_t bit, int32_t level, int32_t axis);
  void DisarmInputStop() { m_InputStopState.store(0, std::memory_order_release); }
  int32_t GetInputStopState() const { return m_InputStopState.load(std::memory_order_acquire); }
  // The axis's measured position in the cycle that stopped it (valid once the state is 2).
  double GetInputStopPosition() const { return m_InputStopPosition; }

  // ---- Event ring: the cycle pushes, the "Bios" thread pops -------------------------------------
  int32_t PopEvent();
  void PushEvent(int32_t code);
  void ResetEvents();

  // Physical output byte n with the output forcing merged in.
  void MergeOutputForcing(int32_t byte);

  // ---- Per-axis records: requests posted here, executed by the PLC channel's thread ----------
  void PostAxisMove(int32_t axis, double speed, double acceleration, double deceleration,
                    double target);
  void RequestAxisStop(int32_t axis);
  void ExecuteAxisCommands();

  // ---- Built-in machine logic -------------------------------------------------------------------
  void RunBuiltinLogic();
  void SetPositiveLimitWord(int32_t axis, uint32_t value);
  void SetNegativeLimitWord(int32_t axis, uint32_t value);
  uint32_t GetPositiveLimitWord(int32_t axis) const;
  uint32_t GetNegativeLimitWord(int32_t axis) const;

  // The neighbours the runtime asks about axes and channels; null restores the machine's own.
  void SetAxesAccess(PlcAxesAccess* access);
  void SetChannelAccess(PlcChannelAccess* access);

  // ---- Whole bytes of the image (a byte outside it reads 0 and is not written) ----------------
  int32_t GetHardwareInputByte(int32_t byte) const { return ByteOf(m_HardwareInput, byte); }
  int32_t GetOutputByte(int32_t byte) const { return ByteOf(m_LogicalOutput, byte); }
  int32_t GetPhysicalOutputByte(int32_t byte) const { return ByteOf(m_PhysicalOutput, byte); }
  int32_t GetFmdByte(int32_t byte) const { return ByteOf(m_Fmd, byte); }
  // Real-time context only, without a lock: the raw inputs the kernel's cycle gathers, and the
  // panel bytes the remote units put straight into the input image.
  void SetHardwareInputByte(int32_t byte, int32_t value) { PutByte(m_HardwareInput, byte, value); }
  void SetInputByte(int32_t byte, int32_t value) { PutByte(m_Input, byte, value); }
  // Real-time context only, without a lock: a locked setter would wait for a thread that holds
  // the I/O lock while it waits for the cycle.
  void PutFlagBit(int32_t byte, int32_t bit, int32_t value);
  // The setters' two locks (I/O, then real-time) for a step of several writes.
  void LockImage();
  void UnlockImage();

  // ---- Panel and drive words of the kernel's real-time cycle (axis 0-7, not range-tested) -------
  int32_t GetRapidRampStep() const { return m_RapidRampStep; }
  void SetRapidRampStep(int32_t step) { m_RapidRampStep = step; }
  int32_t GetRapidRampValue() const { return m_RapidRampValue; }
  void SetRapidRampValue(int32_t value) { m_RapidRampValue = value; }
  void SetSelectorWord(int32_t value) { m_SelectorWord = value; }
  void SetPanelWord(int32_t value) { m_PanelWord = value; }
  int32_t GetModeWord() const { return m_ModeWord; }
  void SetModeWord(int32_t mode) { m_ModeWord = mode; }
  // Potentiometer 1 or 2 (0, 1) as forced by the PLC programs, -1 when not forced.
  int32_t GetForcedAnalog(int32_t i) const { return m_ForcedAnalog[i]; }
  int32_t GetRemoteEncoder(int32_t axis) const { return m_RemoteEncoder[axis]; }
  void SetRemoteEncoder(int32_t axis, int32_t count) { m_RemoteEncoder[axis] = count; }
  void SetRemoteEncoderCount(int32_t axis, int32_t count) { m_RemoteEncoderCount[axis] = count; }
  int32_t GetAxisWord1(int32_t axis) const { return m_AxisWord1[axis]; }
  int32_t GetAxisWord2(int32_t axis) const { return m_AxisWord2[axis]; }
  int32_t GetAxisTenths(int32_t axis) const { return m_AxisTenths[axis]; }
  int32_t GetOverride1Scale() const { return m_Override1Scale; }
  int32_t GetSetPointValue(int32_t axis) const { return m_SetPointValue[axis]; }
  // What an analogue axis outputs while flag 1.4 is set: the analogue output test's word.
  int32_t GetAlternativeSetPoint(int32_t axis) const { return m_Temporary[PLC_U_ANALOG_TEST + axis]; }
  // CNC on, machine on, spindle on (0-2).
  void SetMachineTimeWord(int32_t i, int32_t value) { m_MachineTimeWords[i] = value; }
  // Drive words of an axis, set by the start-up: analogue drive (GEN 22 + axis), sign and gain of
  // AXIS 20.
  int32_t GetAnalogDrive(int32_t axis) const { return m_AnalogDrive[axis]; }
  void SetAnalogDrive(int32_t axis, int32_t value) { m_AnalogDrive[axis] = value; }
  int32_t GetAxisDirection(int32_t axis) const { return m_AxisDirection[axis]; }
  void SetAxisDirection(int32_t axis, int32_t value) { m_AxisDirection[axis] = value; }
  int32_t GetAxisGain(int32_t axis) const { return m_AxisGain[axis]; }
  void SetAxisGain(int32_t axis, int32_t value) { m_AxisGain[axis] = value; }
  // Cycle time in ms (GEN 21), taken at initialisation.
  double GetCycleTime() const { return m_CycleTime; }
  // Constant surface speed of the ISO channels: machine axis of the diameter and speed limit.
  void SetConstantSurfaceSpeed(int32_t axis, int32_t limit) {
    m_CssAxis = axis;
    m_CssLimit = limit;
  }

  // ---- PLC axis command records (axis 0-7, not range-tested) ------------------------------------
  const PlcAxisRecord& GetAxisRecord(int32_t axis) const { return m_AxisRecord[axis]; }
  // The open-loop output of an analogue axis and the flag that selects it.
  void SetAxisSetPoint(int32_t axis, int32_t value) { m_AxisRecord[axis].setPoint = value; }
  void SetAxisSetPointEnable(int32_t axis, uint32_t enable) {
    m_AxisRecord[axis].setPointEnable = enable;
  }
  // Positioning of an axis that the PLC manages (AXIS 67-70); a mode other than 0 enables its
  // set-point, starting from 0.
  void SetAxisPositioning(int32_t axis, uint32_t mode, int32_t minimumSetPoint,
                          double slowDownDistance, double stopWindow);

 private:
  // One bit of an image, for the setters (under the image locks) and the getters.
  void WriteImageBit(uint8_t* image, int32_t bytes, int32_t byte, int32_t bit, int32_t value);
  int32_t ReadImageBit(const uint8_t* image, int32_t bytes, int32_t byte, int32_t bit);
  // Tests reach the state that no accessor offers through this one friend.
  friend struct PlcProbe;

  // A whole byte as one cycle left it: other threads read it between two cycles.
  template <int32_t N>
  static int32_t ByteOf(const uint8_t (&image)[N], int32_t byte) {
    krn::SchedulerGuard rt;
    return byte >= 0 && byte < N ? image[byte] : 0;
  }
  template <int32_t N>
  static void PutByte(uint8_t (&image)[N], int32_t byte, int32_t value) {
    if (byte >= 0 && byte < N) image[byte] = static_cast<uint8_t>(value);
  }

  // ---- Members, in image order ------------------------------------------------------------------
  PlcStandstillWatch m_Standstill[PLC_AXES];
  uint8_t m_HardwareInput[PLC_INPUT_BYTES] = {};
  uint8_t m_HardwareInputPrevious[PLC_INPUT_BYTES] = {};
  uint8_t m_HardwareInputRising[PLC_INPUT_BYTES] = {};
  uint8_t m_HardwareInputFalling[PLC_INPUT_BYTES] = {};
  uint8_t m_InputForceOff[PLC_INPUT_BYTES] = {};
  uint8_t m_InputForceOn[PLC_INPUT_BYTES] = {};
  uint8_t m_Input[PLC_INPUT_BYTES] = {};
  uint8_t m_InputPrevious[PLC_INPUT_BYTES] = {};
  uint8_t m_InputRising[PLC_INPUT_BYTES] = {};
  uint8_t m_InputFalling[PLC_INPUT_BYTES] = {};
  uint8_t m_PhysicalOutput[PLC_OUTPUT_BYTES] = {};
  uint8_t m_PhysicalOutputPrevious[PLC_OUTPUT_BYTES] = {};
  uint8_t m_PhysicalOutputRising[PLC_OUTPUT_BYTES] = {};
  uint8_t m_PhysicalOutputFalling[PLC_OUTPUT_BYTES] = {};
  uint8_t m_OutputForceOff[PLC_OUTPUT_BYTES] = {};
  uint8_t m_OutputForceOn[PLC_OUTPUT_BYTES] = {};
  uint8_t m_LogicalOutput[PLC_OUTPUT_BYTES] = {};
  uint8_t m_LogicalOutputPrevious[PLC_OUTPUT_BYTES] = {};
  uint8_t m_LogicalOutputRising[PLC_OUTPUT_BYTES] = {};
  uint8_t m_LogicalOutputFalling[PLC_OUTPUT_BYTES] = {};
  PlcTimer m_Timer[PLC_TIMERS];
  PlcTimer m_TimerPrevious[PLC_TIMERS];
  PlcMFunction m_MFunction[PLC_MFUNCTIONS];
  PlcMFunction m_MFunctionPrevious[PLC_MFUNCTIONS];
  uint8_t m_Flag[PLC_FLAG_BYTES] = {};
  std::atomic<int32_t> m_Temperature{0};
  std::atomic<int32_t> m_LoadWords[2] = {};
  std::atomic<int32_t> m_SelectedAxis{0};
  // The input stop: written while idle by the arming thread, read by the cycle once armed.
  std::atomic<int32_t> m_InputStopState{0};
  int32_t m_InputStopInput = 0;  // numbered from 1
  int32_t m_InputStopLevel = 0;
  int32_t m_InputStopAxis = -1;
  double m_InputStopPosition = 0.0;
  uint8_t m_FlagSnapshotA[PLC_FLAG_BYTES] = {};
  uint8_t m_FlagSnapshotB[PLC_FLAG_BYTES] = {};
  uint8_t m_FlagRising[PLC_FLAG_BYTES] = {};
  uint8_t m_FlagFalling[PLC_FLAG_BYTES] = {};
  uint8_t m_Fmd[PLC_FMD_BYTES] = {};
  int32_t m_Temporary[PLC_TEMPORARIES] = {};
  PlcAxisRecord m_AxisRecord[PLC_AXES];
  PlcAxisRecord m_AxisRecordPrevious[PLC_AXES];
  // Replace the potentiometer words U0 and U1 while 0 or more.
  int32_t m_ForcedAnalog[2] = {-1, -1};
  uint32_t m_FirstCycle = 0;
  double m_CycleTime = 0.0;
  double m_ElapsedTime = 0.0;
  // Constant surface speed of the ISO channels: machine axis of the diameter and speed limit.
  int32_t m_CssAxis = 0;
  int32_t m_CssLimit = 0;
  PlcImageSizes m_Sizes;
  // Per-axis words filled by the start-up for the remote analogue outputs.
  int32_t m_AnalogDrive[PLC_AXES] = {};    // general parameter 22 + axis (1: analogue set-point)
  int32_t m_AxisDirection[PLC_AXES] = {};  // sign of axis parameter 20
  int32_t m_AxisGain[PLC_AXES] = {};       // magnitude of axis parameter 20, low 8 bits
  uint32_t m_LogicOption50 = 1;
  uint32_t m_LogicOption51 = 1;
  uint32_t m_FilterSamples = 0;
  uint8_t m_InputInversion[PLC_INPUT_BYTES] = {};
  uint8_t m_OutputEnable[PLC_OUTPUT_BYTES] = {};
  uint8_t m_FilterSample[PLC_INPUT_BYTES][PLC_FILTER_SAMPLES] = {};
  uint8_t m_FilterIndex[PLC_INPUT_BYTES] = {};
  int32_t m_KeyTable[PLC_KEYS][4] = {};
  int32_t m_Events[PLC_EVENTS] = {};
  int32_t m_EventRead = 0;   // written by the popping thread only
  int32_t m_EventWrite = 0;  // written by the cycle only
  CRITICAL_SECTION m_IoLock;

  // Panel and drive words that the kernel's real-time cycle keeps beside the temporaries.
  int32_t m_RapidRampStep = 1000;
  int32_t m_RapidRampValue = 1000;              // 0-1000
  int32_t m_SelectorWord = 0;
  int32_t m_PanelWord = 0;
  int32_t m_ModeWord = 0;                       // manual mode of the PLC programs (9 handwheel)
  int32_t m_RemoteEncoder[PLC_AXES] = {};       // counter of the remote encoder of the axis
  int32_t m_RemoteEncoderCount[PLC_AXES] = {};  // the same, extended by its wraps
  int32_t m_AxisWord1[PLC_AXES] = {};           // handed to the axes object each cycle
  int32_t m_AxisWord2[PLC_AXES] = {};
  int32_t m_AxisTenths[PLC_AXES] = {};          // handed over × 0.1
  int32_t m_Override1Scale = 0;                 // percent applied to selector 1 on F6.2 + F6.3
  int32_t m_SetPointValue[PLC_AXES] = {};       // PLC set-point of an analogue axis
  int32_t m_MachineTimeWords[3] = {};           // CNC on, machine on, spindle on (s)

  // State of the cycle's own units.
  uint32_t m_TimersRunOut = 0;  // timers whose running bit this cycle's count cleared
  PlcKeyState m_KeyState;
  PlcLogicState m_Logic;
  // Limit-switch state of each axis as the built-in logic found it.
  uint32_t m_PositiveLimit[PLC_AXES] = {};
  uint32_t m_NegativeLimit[PLC_AXES] = {};
  PlcAxesAccess* m_Axes;
  PlcChannelAccess* m_Channel;
  // The applied parameters as of the CNC's version m_ParamsVersion (the cycle reads only these).
  PlcParams m_Par;
  uint32_t m_ParamsVersion = ~0u;

  uint8_t ConditionInput(int32_t byte);
  void ClearImage();
  void ClearRecords();

  // ---- Steps of the cycle -------------------------------------------------------------------------
  void TakeAppliedParams();
  void ConditionInputs();
  uint8_t FilterInput(int32_t byte, uint8_t value);
  bool ProbeBypassesFilter(int32_t byte) const;
  void TakeMFunctionRequests();
  void CountTimers();
  void FormImageEdges();
  void FormRecordEdges();
  void WatchStandstill();
  void WatchAxisStandstill(int32_t axis, int32_t selector, int32_t timeoutMs);
  void KeepPreviousImages();
  void ApplyOutputForcing();
  void RaiseAlarm(int32_t code);

  // ---- Panel keys ---------------------------------------------------------------------------------
  void FillKeyTable(int32_t layout);
  void EvaluatePanelKeys();
  int32_t TakeLayout3Keys(int32_t key);
  void MirrorLayout56Keys();
  int32_t KeyFromPanelInputs(int32_t layout) const;
  void HandleKey(int32_t key, int32_t layout);
  void DispatchKey(int32_t key, int32_t column, int32_t layout);

  // ---- Per-axis records ---------------------------------------------------------------------------
  void RefreshAxisRecords();
  void RefreshAxisRecord(int32_t axis);
  bool IsAxisFree(int32_t axis);

  // ---- Built-in logic: frame ----------------------------------------------------------------------
  void ReadLogicContext(PlcLogicContext& ctx);
  void TakeCycleInputs(const PlcLogicContext& ctx);
  void RemapPanelInputs();
  void MirrorAxisStates();
  void UpdateStatusFlags();
  void UpdateAnalogueFlag();
  void DecodeSelectors(const PlcLogicContext& ctx);
  void DecodeSelectorSwitches(int32_t gen93);
  void DecodeOverrideSelector();
  void FeedHardwareLimits();
  void CopyLogicalOutputs();
  void DriveSpindleDirection(const PlcLogicContext& ctx);

  // ---- Built-in logic: standard outputs, lamps and emergency -------------------------------------
  void DriveStandardOutputs(PlcLogicContext& ctx);
  void DriveSpindleCoolantOutputs(const PlcLogicContext& ctx);
  void DriveLampWord(PlcLogicContext& ctx);
  void WatchSpindleInputs(const PlcLogicContext& ctx);
  void WatchGearInputs(const PlcLogicContext& ctx);
  void RunIdleTimer(const PlcLogicContext& ctx);
  void FormLampValue(PlcLogicContext& ctx);
  void DriveCycleLamps(const PlcLogicContext& ctx);
  void RunEmergencyChain(const PlcLogicContext& ctx);
  bool CheckDriveReady(int32_t gen91);
  void CheckSafetyInputs(const PlcLogicContext& ctx, int32_t gen91);
  void RaiseEmergency(int32_t code);
  void MaskEmergency(const PlcLogicContext& ctx);

  // ---- Built-in logic: spindle ------------------------------------------------------------------
  void TakeSpindleStartValues(const PlcLogicContext& ctx);
  void CommandSpindleSpeed(const PlcLogicContext& ctx);
  int32_t SelectSpindleGear(const PlcLogicContext& ctx);
  void ApplyConstantCuttingSpeed(int32_t maxSpeed);
  void OverrideSpindleSpeed(const PlcLogicContext& ctx);
  void LimitSpindleSpeed();
  int32_t RampSpindle(const PlcLogicContext& ctx, int32_t maxSpeed);
  int32_t SpindleRampStep(int32_t maxSpeed) const;
  void WriteSpindleSetPoint(const PlcLogicContext& ctx, int32_t value, int32_t maxSpeed);
  void RunSpindleSpeedRatio(const PlcLogicContext& ctx);
  void ResetSpindleAlarms();
  void SuperviseSpindle(const PlcLogicContext& ctx);
  void WatchSpindleSpeed(const PlcLogicContext& ctx, uint32_t now);
  void WatchSpindleLoad(uint32_t now);
  void WatchOverspeed(const PlcLogicContext& ctx, uint32_t now);
  bool IsAxisOverspeed(const PlcLogicContext& ctx, int32_t axis, int32_t limit1, int32_t limit2,
                       uint32_t now);
  void UpdateSpindleStandstillFlag();
  bool IsRampAtTarget() const;

  // ---- Built-in logic: probe, counting units, lubrication, blink clock, encoder ------------------
  void CaptureTouchProbe();
  void WatchInputStop();
  void RunCountingUnits();
  void RunCountingUnit(int32_t unit);
  void RunLubrication1(const PlcLogicContext& ctx);
  bool IsLubricationTravelDue();
  void RunLubrication2();
  void RunBlinkClock();
  void ReadAbsoluteEncoder();

  // ---- Built-in logic: analogue positioning and oscillating axis ----------------------------------
  void PositionAnalogueAxes();
  bool PositionAnalogueAxis(int32_t axis);
  int32_t AnalogueDirection(int32_t axis);
  int32_t AnalogueSetPoint(int32_t axis, double error, int32_t* direction);
  int32_t ApplyOutputMode(int32_t axis, int32_t value, int32_t direction) const;
  void DriveAnalogueDirectionOutputs(int32_t axis, int32_t direction);
  void RunOscillatingAxis();
  void StartOscillation(int32_t axis, bool servo);
  void CancelOscillation(int32_t axis, bool servo);
  void ChooseOscillationTarget(int32_t axis, bool servo, bool feedback);
  void DriveOscillation(int32_t axis, bool servo);
  void StopOscillationAtEnd(int32_t axis, bool servo, bool feedback, bool atA);
  void WatchOscillationEndSwitches(int32_t axis, bool servo);
  void StopOscillationOnEmergency(int32_t axis, bool servo);
  bool IsAxisAtLimit(int32_t axis);

  // ---- Cycle-side access to the image: no lock, addresses fixed by the code -----------------------
  bool InBit(int32_t byte, int32_t bit) const { return (m_Input[byte] >> bit) & 1; }
  bool InRisingBit(int32_t byte, int32_t bit) const { return (m_InputRising[byte] >> bit) & 1; }
  bool OutBit(int32_t byte, int32_t bit) const { return (m_LogicalOutput[byte] >> bit) & 1; }
  bool PhysicalBit(int32_t byte, int32_t bit) const {
    return (m_PhysicalOutput[byte] >> bit) & 1;
  }
  bool FlagBit(int32_t byte, int32_t bit) const { return (m_Flag[byte] >> bit) & 1; }
  bool FmdBit(int32_t byte, int32_t bit) const { return (m_Fmd[byte] >> bit) & 1; }
  void PutOut(int32_t byte, int32_t bit, bool on) { PutBit(m_LogicalOutput, byte, bit, on); }
  void PutPhysical(int32_t byte, int32_t bit, bool on) { PutBit(m_PhysicalOutput, byte, bit, on); }
  void PutFlag(int32_t byte, int32_t bit, bool on) { PutBit(m_Flag, byte, bit, on); }
  void PutFmd(int32_t byte, int32_t bit, bool on) { PutBit(m_Fmd, byte, bit, on); }
  static void PutBit(uint8_t* image, int32_t byte, int32_t bit, bool on) {
    image[byte] = static_cast<uint8_t>(on ? (image[byte] | (1u << bit))
                                          : (image[byte] & ~(1u << bit)));
  }
  bool TimerExpired(int32_t t) const { return (m_Timer[t].status & PLC_ENDED) != 0; }
  bool TimerRunning(int32_t t) const { return (m_Timer[t].status & PLC_RUNNING) != 0; }
  int32_t& U(int32_t n) { return m_Temporary[n]; }
};
