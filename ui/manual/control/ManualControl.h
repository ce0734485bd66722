// Manual-mode machine control: the jog-mode selector, the jog keys of the panel and their moves,
// the handwheel couplings, the preset moves and the move to a measured point, and the manual
// command that the screen's keys set and the "Cycle Manual" worker carries out. No GUI type here:
// the manual screen (ui/manual/ManualScreen) owns one, runs its worker, and is told of what it
// shows through `ManualControlView`; tests drive it on the manual clock without a window.
//
// Threads: `Turn` and the jog and handwheel services run on the worker; the GUI thread sets the
// command (under `m_Lock`), the jog selector and the handwheel multiplier, and starts or stops
// couplings under `m_HandwheelLock`, which the worker's couplings take too.
//
// Files: ManualControl.cpp (command, turn, preset and point moves), ManualControl_Jog.cpp (jog
// keys, jog modes and jog moves), ManualControl_Handwheel.cpp (handwheel couplings).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "platform/kernel/kernel.h"

class ManualChannel;
class ManualMachine;
struct PlcBit;

// The handwheel's couplings of the axes module, behind a seam that tests replace to watch them.
class HandwheelCouplings {
 public:
  explicit HandwheelCouplings(ManualMachine* machine = nullptr) : m_Machine(machine) {}
  virtual ~HandwheelCouplings() = default;
  virtual int32_t Start(int32_t slot, int32_t slave, int32_t master, double num, double den);
  virtual void Stop(int32_t slot, int32_t axis);

 private:
  ManualMachine* m_Machine;
};

// What the control tells the screen that shows it (called on the worker).
class ManualControlView {
 public:
  // The jog-mode box's step text (" " none).
  virtual void SetStepText(const wchar_t* text) = 0;
  // One refresh of the displays, while a jog holds the worker.
  virtual void Refresh() = 0;

 protected:
  ~ManualControlView() = default;
};

class ManualControl {
 public:
  static constexpr int kRows = 6;

  ManualControl(ManualMachine& machine, ManualChannel& iso, ManualControlView& view);
  ~ManualControl();
  ManualControl(const ManualControl&) = delete;
  ManualControl& operator=(const ManualControl&) = delete;

  // The shown-axis table: row i shows channel axis channelAxis[i] (machine axis machineAxis[i]),
  // with its display setting (0 hidden).
  void SetShownAxes(int32_t count, const int32_t* channelAxis, const int32_t* machineAxis,
                    const int32_t* visible);
  // The channel, the over-travel unlock mode (1: jog in feed per minute, no rapid, selector 10),
  // the machine type of the frame (0, 2 mill; 1, 4 lathe); reads the jog keys' axes and builds
  // the jog redirection and the handwheel's axes of the shown axes.
  void Configure(int32_t channel, int32_t otUnlock, int32_t machineType);
  // While the automatic screen waits for repositioning, the axes of GEN 253 stay still.
  void SetRepositioning(bool on) { m_Repositioning = on ? 1 : 0; }

  // The manual command and the two refresh flags, each under `m_Lock` for one read or write.
  void SetManualCommand(int32_t command);
  int32_t GetManualCommand();
  void SetAxisLabelsDirty(bool dirty);
  bool AreAxisLabelsDirty();
  void SetJogModeDirty(bool dirty);
  bool IsJogModeDirty();

  // The worker's machine side of one turn: false when an M function or a PLC hold stops the
  // manual service (`ComputeJogInhibit` runs first, before the channel's requests).
  void ComputeJogInhibit();
  bool Turn();

  // An M function of the channel waits (the manual service holds, the handwheel stays off).
  void SetMFunctionPending(bool pending) { m_MFunctionPending = pending ? 1 : 0; }
  // The move to a measured point (commands 35, 36): targets of the plane's two axes.
  void SetPointTargets(double first, double second);

  // Handwheel services the screen's keys call (the lock is recursive; keys take it to keep a
  // stop and the next command together).
  std::recursive_mutex& HandwheelLock() { return m_HandwheelLock; }
  void LeaveHandwheel();
  void StartHandwheel(int32_t shownAxis);
  void StopHandwheel(int32_t shownAxis);
  bool IsHandwheelSelectedOnScreen();
  // Row `row` becomes the jog and handwheel axis (the letter key of an axis).
  void SelectShownAxis(int32_t row);
  bool IsChannelMoving();
  bool IsJogKeyPressed();
  bool IsStopKeyPressed();
  int32_t ChannelAxisOfShown(int32_t shownIndex) const;
  int32_t MachineAxisOfShown(int32_t shownIndex) const;

  // Shared by all instances: the jog feed entered with F (0: not set).
  static std::atomic<double> s_ManualFeed;
  // Null puts the axes module's couplings back.
  static void SetCouplings(HandwheelCouplings* couplings);

  // The polling loops' pause: the next kernel tick.
  static void WaitNextTick();

  // Parameter and PLC reads of manual mode.
  static double Gen(gen::Number n);
  static int32_t GenInt(gen::Number n);
  static double AxisParam(int32_t machineAxis, axp::Number n);
  int32_t Input(int32_t byte, int32_t bit);
  int32_t Flag(int32_t byte, int32_t bit);
  int32_t Input(const PlcBit& b);
  int32_t Flag(const PlcBit& b);
  void SetFlag(int32_t byte, int32_t bit, int32_t value);
  void SetFlag(const PlcBit& b, int32_t value);

 private:
  // The manual screen reads and sets the jog state it shows and its keys change; tests look in.
  friend class ManualScreen;
  friend class ManualScreenProbe;
  friend class ManualScreenReadoutsProbe;
  friend class ManualControlProbe;

  // ---- Worker (ManualControl.cpp) -----------------------------------------------------------------
  bool IsHeld();
  void DispatchCommand(int32_t command);
  void RunPresetMoveAbsolute();
  void RunPresetMoveIncremental();
  void RunPresetMove(int32_t index, double target);
  void MovePointFirstAxis();
  void MovePointSecondAxis();
  void MovePoint(int32_t index, int32_t shownAxis, int32_t channelAxis, double target, int32_t next);

  // ---- Jog keys, jog modes and jog moves (ManualControl_Jog.cpp) --------------------------------
  void SelectJogMode();
  int32_t ReadSelector();
  void ApplySelector(int32_t selector);
  void ServiceJogKeys(int32_t command);
  void ServiceKeypad(int32_t command, const int32_t* direction);
  void ServiceJogButtons(int32_t command, int32_t jogChannelAxis);
  int32_t KeyAxis(int32_t slot, int32_t defaultAxis) const;
  void JogAxis(int32_t command, uint32_t keyMask, int32_t channelAxis, int32_t direction,
               int32_t keyId);
  void SuperviseJog(int32_t command, uint32_t keyMask, int32_t machineAxis);
  bool FindShownAxis(int32_t channelAxis, int32_t* shownIndex) const;
  void StartJogMove(int32_t command, int32_t keyId, int32_t direction);
  void StartStepMove();
  void StartFeedJog(int32_t keyId, int32_t direction);
  void StartRapidJog(int32_t keyId, int32_t direction);
  void StartImpulseJog(int32_t keyId, int32_t direction, int32_t mode);
  void EnterRapid();
  void LeaveRapid(int32_t command);
  void StopStepOnStopKey(int32_t machineAxis);
  void StepTargetPlus(double* out, double step);
  void StepTargetMinus(double* out, double step);
  int32_t WaitJogKeyHeld(int32_t keyId, double impulse);
  void InitJogRedirect();
  uint32_t GetJogKeyMask();
  bool IsJogKeyIdPressed(int32_t keyId);
  bool IsRapidKeyPressed();
  int32_t JogMachineAxis() const;

  // ---- Handwheel (ManualControl_Handwheel.cpp) ----------------------------------------------------
  void ServiceHandwheel(int32_t command);
  void ServiceHandwheelOnScreen(int32_t axisParam27, double setting35);
  void ServiceHandwheelFromPlc();
  void EnterHandwheelMode();
  void SoftenAxis(int32_t machineAxis, int32_t paramAxis, double factor);
  void RestoreAxisDynamics(int32_t machineAxis);
  void SelectHandwheelAxisFromFlags();
  void SelectHandwheelFactorFromFlags();
  void InitHandwheelAxes();
  // The PLC's handwheel selection (flag byte 10); true when it changed.
  bool ReadPanelSelector();
  bool HasPlcHandwheelRequest();

  static HandwheelCouplings* s_Couplings;
  HandwheelCouplings& Couplings();

  ManualMachine& m_Machine;
  ManualChannel& m_Iso;  // the channel m_Channel, by kind
  HandwheelCouplings m_AxesCouplings;
  ManualControlView& m_View;
  int32_t m_Channel = 1;
  int32_t m_OtUnlockMode = 0;
  int32_t m_MachineType = 0;
  int32_t m_JogKeyAxis[8] = {};
  std::atomic<uint8_t> m_Repositioning{0};

  // ---- Command and the flags shared with the screen -----------------------------------------------
  // One write or one read of a field under `m_Lock`.
  template <class T>
  void Locked(T& field, T value);
  template <class T>
  T Locked(const T& field);
  CRITICAL_SECTION m_Lock;
  int32_t m_ManualCommand = 0;  // under m_Lock
  bool m_AxisLabelsDirty = true;  // under m_Lock
  bool m_JogModeDirty = true;     // under m_Lock
  std::atomic<int32_t> m_JogInhibit{0};
  std::atomic<uint8_t> m_NoJogAxis{0};
  std::atomic<uint8_t> m_MFunctionPending{0};

  // ---- Preset and point moves (written on the GUI thread before the command) ----------------------
  bool m_PresetPending[2] = {true, true};
  bool m_PointMovePending[2] = {true, true};
  double m_PresetValue = 0.0;
  double m_PresetFeed = 0.0;
  int32_t m_PresetMoveMode = 0;
  double m_PointTargets[2] = {};
  double m_MoveFeed = 0.0;
  double m_MoveRamp1 = 0.0;
  double m_MoveRamp2 = 0.0;
  double m_MoveTarget = 0.0;

  // ---- Shown-axis table (row i is channel axis i) -------------------------------------------------
  int32_t m_AxisCount = 0;
  int32_t m_AxisChannel[kRows] = {};
  int32_t m_AxisMachine[kRows] = {};
  int32_t m_AxisVisible[kRows] = {};

  // ---- Jog ------------------------------------------------------------------------------------------
  int32_t m_JogTarget[kRows] = {};
  std::atomic<int32_t> m_JogSelector{8};
  std::atomic<int32_t> m_JogMode{0};
  std::atomic<double> m_JogStep{0.0};
  std::atomic<int32_t> m_JogKind{0};
  std::atomic<int32_t> m_JogAxis{0};
  std::atomic<int32_t> m_HandwheelAxis{0};
  bool m_ContinuousMove = false;
  bool m_RapidSwitched = false;
  double m_LastFeedShown = -1.0;

  // ---- Handwheel (couplings under m_HandwheelLock) ------------------------------------------------
  std::recursive_mutex m_HandwheelLock;
  std::atomic<int32_t> m_HandwheelMultiplierIndex{0};
  std::atomic<double> m_HandwheelMultiplier{1.0};
  std::atomic<uint8_t> m_HandwheelChanged{1};
  bool m_HandwheelRestart = true;
  bool m_CouplingActive = false;
  std::atomic<int32_t> m_HandwheelAxisSelect{-1};
  std::atomic<int32_t> m_HandwheelMultiplierSelect{-1};
  int32_t m_LastHandwheelFlags[2] = {};
  int32_t m_HandwheelAxisTable[7] = {-1, -1, -1, -1, -1, -1, -1};
};
