// What the frame's parts (main window, top band, editor slots, clipboard jobs, return moves,
// PLC reload) read and command on the machine, and nothing else. The frame reaches it through
// its ScreenViews; the controller's forwards are EngineScreenMachine's, a test's
// ScreenMachineFake's.
#pragma once

#include <cstdint>
#include <cstdio>

#include "iso/IsoTypes.h"
#include "ui/frame/SharedViews.h"

class CompiledProgram;
class PathRecordQueue;
class ProgramSource;

class FrameMachine
    : public PlcBitsView,
      public ParamWriteView,
      public TimeBaseView,
      public ThreadRegistryView,
      public UnicodeFilesView,
      public ChannelAxesView,
      public PlcProgramsView {
 public:
  virtual ~FrameMachine() = default;
  using ChannelAxesView::GetAxisLetter;

  // ---- The PLC image: a word (U), the selected axis, the cabinet temperature ----
  virtual int32_t GetTemporary(int32_t index) = 0;
  virtual int32_t GetSelectedAxis() = 0;
  virtual int32_t GetTemperature() = 0;

  // ---- Axes by machine axis number ----
  virtual char GetAxisLetter(int32_t axis) = 0;
  virtual double GetAxisParam(int32_t axis, int32_t id) = 0;

  // ---- The machine's cycle, the USB key and the start-up log ----
  virtual void StartMachineCycle() = 0;
  virtual int32_t IsUsbKeyInserted() = 0;
  virtual void WriteStartUpLog(int32_t level, const char* text) = 0;

  // ---- A channel by kind: an axis's target (the return moves), the channel's PLC is on ----
  virtual double GetTargetPosition(int32_t channel, int32_t axis) = 0;
  virtual bool IsPlcEnabled(int32_t channel) = 0;

  // ---- The graphic channel's drawing memory and its progress window ----
  virtual void* GetProgressWindow(int32_t channel) = 0;
  virtual void GetExecutionPosition(int32_t channel, ExecutionPosition* out) = 0;
  virtual PathRecordQueue& PathRecords(int32_t channel) = 0;
  virtual ProgramSource& Source(int32_t channel, int32_t slot) = 0;
  virtual CompiledProgram& Program(int32_t channel, int32_t slot) = 0;
};
