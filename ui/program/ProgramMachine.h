// What the program screens (file manager, editor, graphics, simulation, tool and origin tables,
// macros) read and command on the machine, and nothing else: the machine's parameters, tools,
// trace and threads, and the channels' program runs (the graphic channel's compile, its path and
// its position, a channel's variables and resume values). The channels' axes, planes and
// corrections are ProgramChannelMachine's. The screens of the folder take it at construction (the
// registry hands it from the frame's ScreenViews); the controller's forwards are
// EngineScreenMachine's, a test's ScreenMachineFake's.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/ToolRecord.h"
#include "iso/IsoTypes.h"
#include "ui/frame/SharedViews.h"

class CompiledProgram;
class PathRecordQueue;
struct PlcBit;
struct TraceSample;

class ProgramMachine
    : public ParamWriteView,
      public TimeBaseView,
      public ThreadRegistryView,
      public ProgramTextView {
 public:
  virtual ~ProgramMachine() = default;

  // ---- The PLC image: a named bit (io/plc/PlcBits.h) is on ----
  virtual bool Flag(const PlcBit& bit) = 0;

  // ---- Parameters: a value (file, index, number) ----
  virtual double GetParam(int32_t file, int32_t index, int32_t number) = 0;

  // ---- Axes by machine axis number ----
  virtual char GetAxisLetter(int32_t axis) = 0;
  virtual double GetFollowingError(int32_t axis) = 0;
  virtual int32_t GetQueuedSegmentCount(int32_t axis) = 0;
  virtual double GetAxisOverride(int32_t axis) = 0;

  // ---- Tool records (0-based) and their file ----
  virtual ToolRecord* GetToolRecord(int32_t record) = 0;
  virtual int32_t SaveToolFile(int32_t record) = 0;

  // ---- The trace of three axes ----
  virtual void StartTrace3(int32_t axis1, int32_t axis2, int32_t axis3) = 0;
  virtual void StopTrace() = 0;
  virtual int32_t GetTraceWriteIndex() = 0;
  virtual const TraceSample* GetTraceSample(int32_t i) = 0;
  virtual const TraceSample* GetTraceSample2(int32_t i) = 0;
  virtual const TraceSample* GetTraceSample3(int32_t i) = 0;

  // ---- A channel's program run, by channel kind: the graphic channel's compile of a program
  // into its path, the position it shows, its fault, and the immediate slot's line ----
  virtual int32_t StartGraphCompile(int32_t channel, const char* path, int32_t isoNumber,
                                    void* window, const std::vector<std::string>* lines,
                                    int32_t estimateFlag) = 0;
  virtual void StopGraphCompile(int32_t channel) = 0;
  virtual int32_t IsProgramActive(int32_t channel) = 0;
  virtual PathRecordQueue& PathRecords(int32_t channel) = 0;
  virtual int32_t GetOperationCount(int32_t channel, CycleOperation op) = 0;
  virtual int32_t GetSimulatedTime(int32_t channel) = 0;
  virtual int32_t GetDisplayPosition(int32_t channel, ExecutionPosition* out) = 0;
  virtual int32_t GetCycleErrorParameter(int32_t channel) = 0;
  virtual std::unique_lock<std::mutex> LockImmediateSlot(int32_t channel) = 0;
  virtual CompiledProgram& Program(int32_t channel, int32_t slot) = 0;
  virtual int32_t CompileLine(int32_t channel, int32_t slot, const char* text, int32_t line,
                              int32_t block, int32_t& compensation) = 0;

  // ---- A channel's tool, macro, variables and the quick restart's resume values ----
  virtual int32_t GetActiveTool(int32_t channel) = 0;
  virtual int32_t GetActiveMacroNumber(int32_t channel) = 0;
  virtual void SetVariable(int32_t channel, int32_t n, double value) = 0;
  virtual void SetResumeDepth(int32_t channel, double depth) = 0;
  virtual void SetResumeHole(int32_t channel, int32_t hole) = 0;
  virtual void SetResumeHoles(int32_t channel, int32_t hole, int32_t row) = 0;
};
