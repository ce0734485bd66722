// What the frame's parts (main window, top band, editor slots, clipboard jobs, return moves,
// PLC reload) read and command on the machine, and nothing else. The frame reaches it through
// its ScreenViews; the controller's forwards are EngineScreenMachine's, a test's
// ScreenMachineFake's.
#pragma once

#include <cstdint>
#include <cstdio>

#include "iso/IsoTypes.h"

class CompiledProgram;
class PathRecordQueue;
class ProgramSource;
struct PlcBit;

class FrameMachine {
 public:
  virtual ~FrameMachine() = default;

  // ---- The PLC image: named bits (io/plc/PlcBits.h), a word (U), the selected axis, the
  // cabinet temperature ----
  virtual bool Flag(const PlcBit& bit) = 0;
  virtual bool Input(const PlcBit& bit) = 0;
  virtual int32_t GetTemporary(int32_t index) = 0;
  virtual int32_t GetSelectedAxis() = 0;
  virtual int32_t GetTemperature() = 0;

  // ---- Axes by machine axis number ----
  virtual char GetAxisLetter(int32_t axis) = 0;
  virtual double GetAxisParam(int32_t axis, int32_t id) = 0;

  // ---- Parameters: file, index, number ----
  virtual void SetParam(int32_t file, int32_t index, int32_t number, double value) = 0;
  virtual int32_t SaveParamFile(int32_t file) = 0;

  // ---- The machine's cycle, time base and the frame's worker threads ----
  virtual void StartMachineCycle() = 0;
  virtual int32_t GetTimeMs() = 0;
  virtual void WaitMs(int32_t ms) = 0;
  virtual void RegisterThread(uint32_t handle, const char* name) = 0;
  virtual void UnregisterThread(uint32_t handle) = 0;

  // ---- Files, the USB key and the start-up log ----
  virtual FILE* OpenUnicodeFile(const char* path, const char* mode) = 0;
  virtual wchar_t* ReadUnicodeLine(wchar_t* buffer, int32_t max, FILE* file) = 0;
  virtual int32_t IsUsbKeyInserted() = 0;
  virtual void WriteStartUpLog(int32_t level, const char* text) = 0;

  // ---- A channel's axes, by channel kind (the return moves) ----
  virtual int32_t GetAxisCount(int32_t channel) = 0;
  virtual uint8_t GetAxisLetter(int32_t channel, int32_t axis) = 0;
  virtual int32_t GetMachineAxisOfLetter(int32_t channel, uint8_t letter) = 0;
  virtual double GetTargetPosition(int32_t channel, int32_t axis) = 0;

  // ---- A channel's PLC programs: loaded, and the channel's PLC on or off ----
  virtual int32_t LoadPlcPrograms(int32_t channel, int32_t* failedSlot) = 0;
  virtual void SetPlcEnabled(int32_t channel, bool on) = 0;
  virtual bool IsPlcEnabled(int32_t channel) = 0;

  // ---- The graphic channel's drawing memory and its progress window ----
  virtual void* GetProgressWindow(int32_t channel) = 0;
  virtual void GetExecutionPosition(int32_t channel, ExecutionPosition* out) = 0;
  virtual PathRecordQueue& PathRecords(int32_t channel) = 0;
  virtual ProgramSource& Source(int32_t channel, int32_t slot) = 0;
  virtual CompiledProgram& Program(int32_t channel, int32_t slot) = 0;
};
