// What the service folder's PLC screens (the PLC test screen, the PLC files, the debugger and its
// listing) read and command on the machine, and nothing else: each channel's PLC programs, their
// run and debug state by channel kind, and the graphic channel's compiler that finds a listing
// line's operands. The screens take it at construction (the registry hands it from the frame's
// ScreenViews); the controller's forwards are EngineScreenMachine's, a test's
// ScreenMachineFake's.
#pragma once

#include <cstdint>
#include <string>

#include "ui/frame/SharedViews.h"

struct AxisRecord;
struct BlockWord;
struct ExecutionPosition;

class ServicePlcMachine
    : public PlcBitsView,
      public PlcProgramsView,
      public ProgramTextView {
 public:
  virtual ~ServicePlcMachine() = default;

  // ---- The PLC image: the words (U); the PLC cycle beside the tick ----
  virtual int32_t GetTemporary(int32_t index) = 0;
  virtual int32_t IsPlcSynchronous() = 0;

  // ---- A channel's PLC: its run and its times ----
  virtual bool IsPlcEnabled(int32_t channel) = 0;
  virtual int32_t GetPlcPeriod(int32_t channel) = 0;
  virtual int32_t GetPlcToggleBit(int32_t channel) = 0;
  virtual int32_t GetPlcExecTime(int32_t channel) = 0;
  virtual int32_t GetPlcExecTimeMax(int32_t channel) = 0;
  virtual int32_t GetPlcLatency(int32_t channel) = 0;
  virtual int32_t GetPlcLatencyMax(int32_t channel) = 0;
  virtual void ResetPlcTimeMax(int32_t channel) = 0;

  // ---- A channel's programs by slot (-1 the PLC program for the macro questions) ----
  virtual bool IsMacroLoaded(int32_t channel, int32_t n) = 0;
  virtual int32_t GetSourceLineCount(int32_t channel, int32_t slot) = 0;
  virtual int32_t IsProgramExecuting(int32_t channel, int32_t slot) = 0;
  virtual void GetExecutionPosition(int32_t channel, ExecutionPosition* out) = 0;

  // ---- The debugger: breakpoints and steps of a program ----
  virtual void AddBreakpoint(int32_t channel, int32_t p, int32_t line) = 0;
  virtual void RemoveBreakpoint(int32_t channel, int32_t p, int32_t line) = 0;
  virtual void ClearBreakpoints(int32_t channel, int32_t p) = 0;
  virtual void ClearAllBreakpoints(int32_t channel) = 0;
  virtual int32_t IsBreakpoint(int32_t channel, int32_t p, int32_t line) = 0;
  virtual int32_t GetBreakpointCount(int32_t channel, int32_t p) = 0;
  virtual void DebugStep(int32_t channel, int32_t p) = 0;
  virtual void DebugRun(int32_t channel, int32_t p) = 0;
  virtual void DebugStop(int32_t channel, int32_t p) = 0;
  virtual int32_t GetDebugState(int32_t channel, int32_t p) = 0;

  // ---- The watches: operands and letters of a channel ----
  virtual int32_t ReadOperand(int32_t channel, uint8_t letter, uint8_t flags, double value,
                              double* out, int32_t code) = 0;
  virtual uint8_t GetAxisLetter(int32_t channel, int32_t axis) = 0;
  virtual uint8_t GetCentreLetter(int32_t channel, int32_t axis) = 0;

  // ---- A channel as a compiler of single lines: opened afresh, a slot emptied, one line
  // compiled and its words read back ----
  virtual void Close(int32_t channel) = 0;
  virtual int32_t Init(int32_t channel, int32_t kind, int32_t isoNumber, int32_t pathFlag) = 0;
  virtual void ClearStatements(int32_t channel, int32_t slot) = 0;
  virtual void ClearBlocks(int32_t channel, int32_t slot) = 0;
  virtual int32_t CompileLine(int32_t channel, int32_t slot, const char* text, int32_t line,
                              int32_t block, int32_t& compensation) = 0;
  virtual int32_t ReadBlockWords(int32_t channel, int32_t slot, int32_t block, int32_t first,
                                 BlockWord* words, int32_t modal, const AxisRecord* records,
                                 int32_t mode) = 0;
};
