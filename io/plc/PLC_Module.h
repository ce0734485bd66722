// The built-in PLC runtime: the machine's I/O image (hardware and cycle inputs, physical and
// logical outputs, flags, FMD bits, temporaries), its edge images, forcing, inversion and enable
// masks, timers, M-function records, per-axis records and the event ring.
//
// Contexts: the real-time cycle reads and writes the image without a lock; every other thread
// reads it freely and writes it only through the setters, which take the I/O lock and then the
// real-time lock so that no cycle runs between their read and write.
#pragma once

#include <cstdint>

#include "platform/kernel/kernel.h"

// Sizes of the image.
constexpr int32_t PLC_INPUT_BYTES = 24;
constexpr int32_t PLC_OUTPUT_BYTES = 20;
constexpr int32_t PLC_FLAG_BYTES = 50;
constexpr int32_t PLC_FMD_BYTES = 3;
constexpr int32_t PLC_TIMERS = 10;
constexpr int32_t PLC_MFUNCTIONS = 5;
constexpr int32_t PLC_TEMPORARIES = 400;
constexpr int32_t PLC_AXES = 8;
constexpr int32_t PLC_FILTER_SAMPLES = 100;
constexpr int32_t PLC_KEYS = 256;
constexpr int32_t PLC_EVENTS = 16;

// Temporaries with a fixed role (U<n>).
constexpr int32_t PLC_U_POTENTIOMETER1 = 0;
constexpr int32_t PLC_U_POTENTIOMETER2 = 1;
constexpr int32_t PLC_U_HANDWHEEL1 = 2;
constexpr int32_t PLC_U_ALARM = 3;
constexpr int32_t PLC_U_PANEL_KEY = 17;
constexpr int32_t PLC_U_SILENCE_BUS0 = 21;      // then its maximum; U23/U24 for bus 1
constexpr int32_t PLC_U_HANDWHEEL2 = 25;        // handwheels 2-4: U25-U27
constexpr int32_t PLC_U_JOYSTICK1 = 28;
constexpr int32_t PLC_U_JOYSTICK2 = 29;
constexpr int32_t PLC_U_JOYSTICK3 = 100;
constexpr int32_t PLC_U_JOYSTICK4 = 101;
constexpr int32_t PLC_U_ENCODER_COUNT = 120;    // + axis
constexpr int32_t PLC_U_MOTOR_SPEED = 140;      // + axis
constexpr int32_t PLC_U_AXIS_RPM = 150;         // + axis
constexpr int32_t PLC_U_DRIVE_MONITOR = 160;    // + axis
constexpr int32_t PLC_U_AXIS_SPEED = 170;       // + axis
constexpr int32_t PLC_U_FORCED_SELECTOR = 191;  // selectors 1-4: U191-U194
constexpr int32_t PLC_U_TRAVEL = 310;           // + axis
constexpr int32_t PLC_U_TORQUE_REQUEST = 350;   // + axis
constexpr int32_t PLC_U_SPEED_LIMIT = 360;      // + axis

// Bits of the status bytes of timers and M-function records.
constexpr uint8_t PLC_RUNNING = 1;   // timer running / M-function active
constexpr uint8_t PLC_STARTED = 2;   // became running/active in this cycle
constexpr uint8_t PLC_ENDED = 4;     // expired / became inactive in this cycle

// Bits of the status byte of a per-axis record.
constexpr uint8_t PLC_AXIS_FREE = 0x40;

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
  void SetLogicOption50(int32_t value) { m_LogicOption50 = static_cast<uint32_t>(value); }
  void SetLogicOption51(int32_t value) { m_LogicOption51 = static_cast<uint32_t>(value); }
  uint32_t GetLogicOption50() const { return m_LogicOption50; }
  uint32_t GetLogicOption51() const { return m_LogicOption51; }

  // ---- Event ring: the cycle pushes, the "Bios" thread pops -------------------------------------
  int32_t PopEvent();
  void PushEvent(int32_t code);
  void ResetEvents();

  // Physical output byte n with the output forcing merged in.
  void MergeOutputForcing(int32_t byte);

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
  int32_t m_RemoteEncoder[PLC_AXES] = {};       // counter of the remote encoder of the axis
  int32_t m_RemoteEncoderCount[PLC_AXES] = {};  // the same, extended by its wraps
  int32_t m_AxisWord1[PLC_AXES] = {};           // handed to the axes object each cycle
  int32_t m_AxisWord2[PLC_AXES] = {};
  int32_t m_AxisTenths[PLC_AXES] = {};          // handed over × 0.1
  int32_t m_Override1Scale = 0;                 // percent applied to selector 1 on F6.2 + F6.3
  int32_t m_SetPointValue[PLC_AXES] = {};       // PLC set-point of an analogue axis
  int32_t m_AlternativeSetPoint[PLC_AXES] = {};
  int32_t m_MachineTimeWords[3] = {};           // CNC on, machine on, spindle on (s)

 private:
  uint8_t ConditionInput(int32_t byte);
  void ClearImage();
  void ClearRecords();
};
