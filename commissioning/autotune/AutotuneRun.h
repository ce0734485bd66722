// The automatic tuning of one axis's gains: the "AUTOTUNING" thread enables the drive, clears the
// gains of every axis, runs the enabled phases (each a search over recorded moves out to the
// tuning length and back), restores every axis setting it touched and leaves the tuned values in
// the settings record's results; nothing reaches the parameter files here.
//
// Threads: StartAutotuning, IsRunning, Abort, GetPlotStart and the destructor run on the GUI
// thread, everything else on the run's thread. The run reports only through AutotuneReport (the
// tuning screen turns each report into a queued message of its own). No GUI type here.
//
// Uses: CommissioningControl (services, time base, stop, emergency, power events),
// CommissioningAxes (settings, moves, parameters), CommissioningChannel (the spindle's reset),
// CommissioningPlc (the machine-on and power outputs, the forced drive outputs),
// CommissioningTrace (the recorder, also for the analysis).
//
// Files: AutotuneRun.cpp (start, thread, main sequence, waits, outputs, restore),
// AutotuneRun_Phases.cpp (the eight phases and their shared moves).
#pragma once

#include <atomic>
#include <cstdint>

#include "commissioning/autotune/AutotuneAnalysis.h"
#include "commissioning/autotune/AutotuneSettings.h"
#include "platform/kernel/kernel.h"

class CommissioningChannel;
class CommissioningPlc;

// Where a run's progress goes. Called on the run's thread.
class AutotuneReport {
 public:
  virtual ~AutotuneReport() = default;
  // -2 the thread started; 1..8 a phase and the value it reports (0 at its start); 0 success;
  // -1 failure with the error code and the sample number of the failing analysis.
  virtual void PostAutotuneStatus(int16_t status, int32_t data1, int32_t data2) = 0;
};

class AutotuneRun {
 public:
  static constexpr int16_t kStatusBusy = -2;
  static constexpr int16_t kStatusFailed = -1;
  static constexpr int16_t kStatusDone = 0;
  // Failure codes sent with -1.
  static constexpr int32_t kAbort = -100;         // abort, emergency, a phase that gave up
  static constexpr int32_t kOvershoot = -101;     // KD in range on an unstable recording
  static constexpr int32_t kMaxSpeedError = -102;  // the command never reached the tuning speed
  static constexpr int32_t kLimitError = -103;    // steady following error of the wrong sign
  static constexpr int32_t kStackSize = 32768;
  static constexpr int32_t kBackupIds = 11;

  AutotuneRun(AutotuneSettings* settings, AutotuneReport* owner, CommissioningControl& control,
              CommissioningAxes& axes, CommissioningChannel& channel, CommissioningPlc& plc,
              CommissioningTrace& trace);
  // Asks a running sequence to end and waits for its thread.
  virtual ~AutotuneRun();
  AutotuneRun(const AutotuneRun&) = delete;
  AutotuneRun& operator=(const AutotuneRun&) = delete;

  // False while a run is active, for an axis outside 0-7 (nothing changed), or when the thread
  // cannot be created (every axis back as it was, the drive enable left to the machine logic).
  bool StartAutotuning();
  bool IsRunning() const { return m_RunActive.load() != 0; }
  void Abort() { m_AbortRequested = 1; }
  int32_t GetPlotStart() const { return m_PlotStart.load(); }

  // The result line of a run's end: "AUTOTUNING: END SUCCESSFULLY", or its failure by code.
  static const wchar_t* ResultText(bool success, int32_t code);

  static unsigned AutotuneThreadEntry(void* run);
  int32_t RunSequence();

  // Output n of the settings screen (numbered from 1) as byte and bit of the output image;
  // bit -1 for a multiple of 8.
  static void DecodeOutput(int32_t n, int32_t* byte, int32_t* bit);
  int32_t GetEnableByte() const { return m_EnableByte; }
  int32_t GetEnableBit() const { return m_EnableBit; }
  int32_t GetBrakeByte() const { return m_BrakeByte; }
  int32_t GetBrakeBit() const { return m_BrakeBit; }
  // The settings of an axis as the last start found them, in the order of kBackup.
  const double* GetBackup(int32_t axis) const { return m_Backup[axis & 7].values; }
  static const int32_t kBackup[kBackupIds];

 private:
  struct AxisSettingsBackup {
    double values[kBackupIds];
  };
  enum BackupSlot : int32_t {
    B_KV, B_KD, B_KI, B_KIL, B_FFV, B_FFA, B_FFJ, B_ALARM, B_SCALE, B_OFFSET, B_BACKLASH,
  };

  // ---- Sequence helpers (AutotuneRun.cpp) ----
  void Post(int16_t status, int32_t data1, int32_t data2);
  void ResetFlags();
  void BackUpAxes();
  void RestoreAxis(int32_t axis, bool keepAlarm);
  bool WaitForMachine();
  bool RunPhases(bool& result);
  void RunPhase(int32_t phase, bool& result);
  void EndSequence(bool result);
  void ClearAxisGains();
  void PrepareSpindle();
  void ReleaseSpindle();
  void ForceOutput(int32_t byte, int32_t bit, int32_t value);
  void ReleaseOutput(int32_t byte, int32_t bit);
  void EnableOutput(int32_t on) { ForceOutput(m_EnableByte, m_EnableBit, on); }
  void EnableDriveOutputs();
  void ReleaseDriveOutputs();
  void AbortPhase(bool& result);
  bool WaitStandstill();
  void ZeroAxis(int32_t force);
  bool Stopped();  // emergency, abort or the program's stop
  double Get(int32_t id);
  void Set(int32_t id, double value);
  double& Backup(int32_t slot) { return m_Backup[m_Settings->axis].values[slot]; }

  // ---- Phases and their shared moves (AutotuneRun_Phases.cpp) ----
  bool PhaseAxisInPhase();
  bool PhaseOffsetAdjustment();
  bool PhaseKv();
  bool PhaseFfv();
  bool PhaseFfa();
  bool PhaseFfj();
  bool PhaseKd();
  bool PhaseDriveLoop();
  bool RecordMove(int32_t& first, int32_t& turn, int32_t& end);
  // Waits for the end of a commanded move, `watch` seeing each poll; false on emergency or abort.
  template <class Watch>
  bool WaitMove(Watch watch);
  // Samples recorded since the recorder was armed at `armedTick`, counted across its wraps.
  int32_t RecordedSamples(uint32_t armedTick);
  void PrepareGains(int32_t selector);
  void PreparePhase(int32_t phase);
  bool RecordChecked(int32_t& first, int32_t& turn, int32_t& end);
  void RestoreIfDisabled(int32_t phase, int32_t id, int32_t slot, int32_t result);
  void Report(int32_t phase, double value, double scale = 100.0);
  bool Fail();
  bool DriveLoopRun() const { return m_Settings->phaseEnable[7] != 0; }
  // The analysis on the last recording, its inputs and outputs carried over from the settings.
  bool LoadRecording(int32_t first, int32_t end);
  bool AnalyseFollowingError(bool& flag, int32_t mode);
  double RiseTimeRatio(int32_t first, int32_t turn, bool& ok, bool& reached);
  bool CheckStability(int32_t start);
  void ComputeFollowingAlarm();
  void PrepareAnalysis();
  void TakeAnalysis();

  CommissioningControl& m_Control;
  CommissioningAxes& m_Axes;
  CommissioningChannel& m_Channel;
  CommissioningPlc& m_Plc;
  CommissioningTrace& m_Trace;
  AutotuneSettings* m_Settings;
  AutotuneReport* m_Owner;
  std::atomic<int32_t> m_PlotStart{0};
  int32_t m_ErrorCode = 0;
  int32_t m_ErrorValue = 0;
  AutotuneAnalysis m_Analysis;
  AxisSettingsBackup m_Backup[8] = {};
  int32_t m_EnableByte = 0, m_EnableBit = 0;
  int32_t m_BrakeByte = -1, m_BrakeBit = -1;
  std::atomic<uint8_t> m_RunActive{0};
  uint8_t m_GainsCleared = 0;
  uint8_t m_SpindlePrepared = 0;
  std::atomic<uint8_t> m_AbortRequested{0};
  uint8_t m_AxisZeroed = 0;
  uint8_t m_FfjAllowed = 0;
  uint8_t m_KdAllowed = 0;
  uint8_t m_OutputsEnabled = 0;
  uint8_t m_FfvSettled = 0;
  bool m_Ran[9] = {};      // phases run in this run
  int32_t m_Phase = 0;     // the phase running, or the last one that ran
  bool m_OwnsThread = false;  // the shared handle is this run's thread
  bool m_PowerFound = false;  // machine on and power when the run started

  static HANDLE s_threadHandle;
};
