// The service screens' calls on a channel (the general data's run time, the PLC screens' programs,
// debugger and line compiler), forwarded to the ISO channel of that kind.
#include "app/EngineScreenMachine.h"

#include "core/CNC.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"

// Gives the service screens their access to a channel's timing, breakpoints, debugger and line
// compiler. Each call finds the channel by number and passes the rest on, with no state or checks
// of its own. ClearStatements and ClearBlocks go one step further, through the channel to the
// compiled program of a slot. Close and Init are the same channel calls that CompileImmediateWords
// makes under the immediate slot's lock.
int32_t EngineScreenMachine::GetElapsedTime(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetElapsedTime();
}
int32_t EngineScreenMachine::GetPlcPeriod(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetPlcPeriod();
}
int32_t EngineScreenMachine::GetPlcToggleBit(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetPlcToggleBit();
}
int32_t EngineScreenMachine::GetPlcExecTime(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetPlcExecTime();
}
int32_t EngineScreenMachine::GetPlcExecTimeMax(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetPlcExecTimeMax();
}
int32_t EngineScreenMachine::GetPlcLatency(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetPlcLatency();
}
int32_t EngineScreenMachine::GetPlcLatencyMax(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetPlcLatencyMax();
}
void EngineScreenMachine::ResetPlcTimeMax(int32_t channel) {
  m_Cnc.Iso().Channel(channel).ResetPlcTimeMax();
}
bool EngineScreenMachine::IsMacroLoaded(int32_t channel, int32_t n) {
  return m_Cnc.Iso().Channel(channel).IsMacroLoaded(n);
}
int32_t EngineScreenMachine::GetSourceLineCount(int32_t channel, int32_t slot) {
  return m_Cnc.Iso().Channel(channel).GetSourceLineCount(slot);
}
// The result is an int32_t and not a bool as in IsMacroLoaded; the channel's number is passed on
// unchanged.
int32_t EngineScreenMachine::IsProgramExecuting(int32_t channel, int32_t slot) {
  return m_Cnc.Iso().Channel(channel).IsProgramExecuting(slot);
}
// A breakpoint is named by `p` and `line` together, in that order; RemoveBreakpoint and
// IsBreakpoint need the same pair. Both are int32_t, so a swap would compile.
void EngineScreenMachine::AddBreakpoint(int32_t channel, int32_t p, int32_t line) {
  m_Cnc.Iso().Channel(channel).AddBreakpoint(p, line);
}
void EngineScreenMachine::RemoveBreakpoint(int32_t channel, int32_t p, int32_t line) {
  m_Cnc.Iso().Channel(channel).RemoveBreakpoint(p, line);
}
void EngineScreenMachine::ClearBreakpoints(int32_t channel, int32_t p) {
  m_Cnc.Iso().Channel(channel).ClearBreakpoints(p);
}
// This takes no `p`, unlike ClearBreakpoints, which passes one on.
void EngineScreenMachine::ClearAllBreakpoints(int32_t channel) {
  m_Cnc.Iso().Channel(channel).ClearAllBreakpoints();
}
int32_t EngineScreenMachine::IsBreakpoint(int32_t channel, int32_t p, int32_t line) {
  return m_Cnc.Iso().Channel(channel).IsBreakpoint(p, line);
}
int32_t EngineScreenMachine::GetBreakpointCount(int32_t channel, int32_t p) {
  return m_Cnc.Iso().Channel(channel).GetBreakpointCount(p);
}
void EngineScreenMachine::DebugStep(int32_t channel, int32_t p) {
  m_Cnc.Iso().Channel(channel).DebugStep(p);
}
void EngineScreenMachine::DebugRun(int32_t channel, int32_t p) {
  m_Cnc.Iso().Channel(channel).DebugRun(p);
}
void EngineScreenMachine::DebugStop(int32_t channel, int32_t p) {
  m_Cnc.Iso().Channel(channel).DebugStop(p);
}
int32_t EngineScreenMachine::GetDebugState(int32_t channel, int32_t p) {
  return m_Cnc.Iso().Channel(channel).GetDebugState(p);
}
// The return value and `out` are two separate results. `code` is an input although it comes after
// `out`.
int32_t EngineScreenMachine::ReadOperand(int32_t channel, uint8_t letter, uint8_t flags,
                                         double value, double* out, int32_t code) {
  return m_Cnc.Iso().Channel(channel).ReadOperand(letter, flags, value, out, code);
}
void EngineScreenMachine::Close(int32_t channel) {
  m_Cnc.Iso().Channel(channel).Close();
}
// `channel` chooses the object and `kind` is what that object is told, so they are two arguments
// even though CompileImmediateWords uses one number for both. That method accepts only a result of
// 1 as success.
int32_t EngineScreenMachine::Init(int32_t channel, int32_t kind, int32_t isoNumber,
                                  int32_t pathFlag) {
  return m_Cnc.Iso().Channel(channel).Init(kind, isoNumber, pathFlag);
}
// Statements and blocks have a call each; a caller that wants both cleared makes both calls.
void EngineScreenMachine::ClearStatements(int32_t channel, int32_t slot) {
  m_Cnc.Iso().Channel(channel).Program(slot).ClearStatements();
}
void EngineScreenMachine::ClearBlocks(int32_t channel, int32_t slot) {
  m_Cnc.Iso().Channel(channel).Program(slot).ClearBlocks();
}
// `words` is the output and `records` is only read. No array size is passed, so the caller must
// provide room for all the words the channel may write.
int32_t EngineScreenMachine::ReadBlockWords(int32_t channel, int32_t slot, int32_t block,
                                            int32_t first, BlockWord* words, int32_t modal,
                                            const AxisRecord* records, int32_t mode) {
  return m_Cnc.Iso().Channel(channel).ReadBlockWords(slot, block, first, words, modal, records,
                                                     mode);
}
