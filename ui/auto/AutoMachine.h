// What the automatic (ISO run) screens read and command on the machine, and nothing else. The
// screens of the folder take it at construction (the registry hands it from the frame's
// ScreenViews); the controller's forwards are EngineScreenMachine's, a test's
// ScreenMachineFake's. GUI thread, and the run screen's refresh thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/frame/SharedViews.h"

struct ExecutionPosition;
struct MachineSnapshot;

class AutoMachine
    : public SoftPotView,
      public ThreadRegistryView,
      public ChannelAxesView,
      public ProgramTextView {
 public:
  virtual ~AutoMachine() = default;
  using ChannelAxesView::GetAxisLetter;

  // GetRunProgress: the run was never estimated.
  static constexpr int32_t kTimeUnknown = -1;

  // ---- One refresh of a channel (MachineSnapshot.h), with the machine axes of the rows ----
  virtual void TakeSnapshot(int32_t channel, const int32_t* rowMachineAxes, int32_t rows,
                            MachineSnapshot& out) = 0;

  // ---- Run commands, the override limits ----
  virtual void PostCycleStart(int32_t channel) = 0;
  virtual void PostCycleStop(int32_t channel) = 0;
  virtual void PostCycleHold(int32_t channel) = 0;
  virtual int32_t IsChannelMode() = 0;
  virtual double GetOverride(int32_t i) = 0;
  // Letter of a machine axis.
  virtual char GetAxisLetter(int32_t axis) = 0;

  // ---- A channel by kind: an axis's centre letter ----
  virtual uint8_t GetCentreLetter(int32_t channel, int32_t axis) = 0;

  // ---- A channel: its compiles, the run, the interruption point ----
  virtual int32_t StartProgramCompile(int32_t channel, const char* path, void* window,
                                      int32_t startLine, int32_t endLine, int32_t blockSearch,
                                      int32_t cycleResume, int32_t streamed, int32_t dnc) = 0;
  virtual int32_t StartGraphCompile(int32_t channel, const char* path, int32_t isoNumber,
                                    void* window, const std::vector<std::string>* lines,
                                    int32_t estimateFlag) = 0;
  virtual void StopProgramCompile(int32_t channel) = 0;
  virtual void StopGraphCompile(int32_t channel) = 0;
  virtual int32_t IsProgramCompileRunning(int32_t channel) = 0;
  virtual int32_t IsGraphCompileRunning(int32_t channel) = 0;
  virtual int32_t IsProgramPrecompiled(int32_t channel) = 0;
  // Records of the graphic channel's path queue (the path a simulation can reuse).
  virtual int32_t GetGraphPathRecordCount() = 0;
  virtual int32_t IsProgramActive(int32_t channel) = 0;
  virtual int32_t IsCalledProgramActive(int32_t channel) = 0;
  virtual int32_t GetRapidMode(int32_t channel) = 0;
  virtual void SetRapidMode(int32_t channel, int32_t mode) = 0;
  virtual int32_t SaveInterruptionPoint(int32_t channel) = 0;
  virtual void RequestReturnToInterruption(int32_t channel) = 0;
  // The last run's result, and the warning (result 12) or alarm (result 9) that ended it.
  virtual int32_t GetRunResult(int32_t channel) = 0;
  virtual int32_t GetRunRefusalWarning(int32_t channel) = 0;
  virtual int32_t GetRunEmergencyAlarm(int32_t channel) = 0;

  // ---- A channel: where the run is, the estimate ----
  virtual void GetExecutionPosition(int32_t channel, ExecutionPosition* out) = 0;
  virtual int32_t GetDisplayPosition(int32_t channel, ExecutionPosition* out) = 0;
  virtual int32_t GetSimulatedTime(int32_t channel) = 0;
  virtual int32_t GetRunProgress(int32_t channel, const ExecutionPosition& position,
                                 int32_t line, int32_t runningChannel) = 0;
};
