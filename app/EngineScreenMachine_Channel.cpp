// The screens' calls on a channel: each to the ISO channel of the kind named (IsoModule), in
// the order of the folders whose views hold them. The machine's own calls are in
// EngineScreenMachine.cpp.
#include "app/EngineScreenMachine.h"

#include <mutex>

#include "core/CNC.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"

// ---- The automatic screens ----

static_assert(AutoMachine::kTimeUnknown == IsoChannel::kTimeUnknown);

uint8_t EngineScreenMachine::GetAxisLetter(int32_t channel, int32_t axis) {
  return m_Cnc.Iso().Channel(channel).GetAxisLetter(axis);
}
uint8_t EngineScreenMachine::GetCentreLetter(int32_t channel, int32_t axis) {
  return m_Cnc.Iso().Channel(channel).GetCentreLetter(axis);
}
int32_t EngineScreenMachine::GetAxisCount(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetAxisCount();
}
int32_t EngineScreenMachine::GetMachineAxisOfLetter(int32_t channel, uint8_t letter) {
  return m_Cnc.Iso().Channel(channel).GetMachineAxisOfLetter(letter);
}
int32_t EngineScreenMachine::StartProgramCompile(int32_t channel, const char* path, void* window,
                                                 int32_t startLine, int32_t endLine,
                                                 int32_t blockSearch, int32_t cycleResume,
                                                 int32_t streamed, int32_t dnc) {
  return m_Cnc.Iso().Channel(channel).StartProgramCompile(path, window, startLine, endLine,
                                                          blockSearch, cycleResume, streamed, dnc);
}
int32_t EngineScreenMachine::StartGraphCompile(int32_t channel, const char* path,
                                               int32_t isoNumber, void* window,
                                               const std::vector<std::string>* lines,
                                               int32_t estimateFlag) {
  return m_Cnc.Iso().Channel(channel).StartGraphCompile(path, isoNumber, window, lines,
                                                        estimateFlag);
}
void EngineScreenMachine::StopProgramCompile(int32_t channel) {
  m_Cnc.Iso().Channel(channel).StopProgramCompile();
}
void EngineScreenMachine::StopGraphCompile(int32_t channel) {
  m_Cnc.Iso().Channel(channel).StopGraphCompile();
}
int32_t EngineScreenMachine::IsProgramCompileRunning(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).IsProgramCompileRunning();
}
int32_t EngineScreenMachine::IsGraphCompileRunning(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).IsGraphCompileRunning();
}
int32_t EngineScreenMachine::IsProgramPrecompiled(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).IsProgramPrecompiled();
}
int32_t EngineScreenMachine::GetGraphPathRecordCount() {
  return IsoChannel::GetGraphPathRecordCount();
}
int32_t EngineScreenMachine::IsProgramActive(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).IsProgramActive();
}
int32_t EngineScreenMachine::IsCalledProgramActive(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).IsCalledProgramActive();
}
int32_t EngineScreenMachine::GetRapidMode(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetRapidMode();
}
void EngineScreenMachine::SetRapidMode(int32_t channel, int32_t mode) {
  m_Cnc.Iso().Channel(channel).SetRapidMode(mode);
}
int32_t EngineScreenMachine::SaveInterruptionPoint(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).SaveInterruptionPoint();
}
void EngineScreenMachine::RequestReturnToInterruption(int32_t channel) {
  m_Cnc.Iso().Channel(channel).RequestReturnToInterruption();
}
int32_t EngineScreenMachine::GetRunResult(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetRunResult();
}
int32_t EngineScreenMachine::GetRunRefusalWarning(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetRunRefusalWarning();
}
int32_t EngineScreenMachine::GetRunEmergencyAlarm(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetRunEmergencyAlarm();
}
void EngineScreenMachine::GetExecutionPosition(int32_t channel, ExecutionPosition* out) {
  m_Cnc.Iso().Channel(channel).GetExecutionPosition(out);
}
int32_t EngineScreenMachine::GetDisplayPosition(int32_t channel, ExecutionPosition* out) {
  return m_Cnc.Iso().Channel(channel).GetDisplayPosition(out);
}
const char* EngineScreenMachine::GetProgramName(int32_t channel, int32_t slot) {
  return m_Cnc.Iso().Channel(channel).GetProgramName(slot);
}
bool EngineScreenMachine::GetSourceLine(int32_t channel, int32_t slot, int32_t line, int32_t flag,
                                        std::string& text) {
  return m_Cnc.Iso().Channel(channel).GetSourceLine(slot, line, flag, text);
}
int32_t EngineScreenMachine::GetSimulatedTime(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetSimulatedTime();
}
int32_t EngineScreenMachine::GetRunProgress(int32_t channel, const ExecutionPosition& position,
                                            int32_t line, int32_t runningChannel) {
  return m_Cnc.Iso().Channel(channel).GetRunProgress(position, line, runningChannel);
}

// ---- The shared dialogs ----

int32_t EngineScreenMachine::PostImmediateLine(int32_t channel, const char* text) {
  return m_Cnc.Iso().Channel(channel).PostImmediateLine(text);
}

// ---- The frame's parts ----

int32_t EngineScreenMachine::LoadPlcPrograms(int32_t channel, int32_t* failedSlot) {
  return m_Cnc.Iso().Channel(channel).LoadPlcPrograms(failedSlot);
}

void EngineScreenMachine::SetPlcEnabled(int32_t channel, bool on) {
  m_Cnc.Iso().Channel(channel).SetPlcEnabled(on);
}

int32_t EngineScreenMachine::CheckSystemProgram(const char* name, const std::string& bytes) {
  return IsoChannel::CheckSystemProgram(name, bytes);
}

bool EngineScreenMachine::IsPlcEnabled(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).IsPlcEnabled();
}

void* EngineScreenMachine::GetProgressWindow(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetProgressWindow();
}

ProgramSource& EngineScreenMachine::Source(int32_t channel, int32_t slot) {
  return m_Cnc.Iso().Channel(channel).Source(slot);
}

// ---- The general screens ----

double EngineScreenMachine::GetVariable(int32_t channel, int32_t n) {
  return m_Cnc.Iso().Channel(channel).GetVariable(n);
}

void EngineScreenMachine::SetVariable(int32_t channel, int32_t n, double value) {
  m_Cnc.Iso().Channel(channel).SetVariable(n, value);
}

// ---- The manual screen and its controls ----

int32_t EngineScreenMachine::GetCycleGNumberForKey(int32_t key) {
  return IsoModule::GetCycleGNumberForKey(key);
}
int32_t EngineScreenMachine::SavePlane3D(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).SavePlane3D();
}
int32_t EngineScreenMachine::AddFrameTransform(int32_t channel, int32_t list, double tx, double ty,
                                               double tz, double rx, double ry, double rz) {
  return m_Cnc.Iso().Channel(channel).AddFrameTransform(list, tx, ty, tz, rx, ry, rz);
}
int32_t EngineScreenMachine::GetAxisIndexOfLetter(int32_t channel, uint8_t letter) {
  return m_Cnc.Iso().Channel(channel).GetAxisIndexOfLetter(letter);
}
int32_t EngineScreenMachine::GetMachineAxis(int32_t channel, int32_t axis) {
  return m_Cnc.Iso().Channel(channel).GetMachineAxis(axis);
}
int32_t EngineScreenMachine::GetPlaneAxis1(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetPlaneAxis1();
}
int32_t EngineScreenMachine::GetPlaneAxis2(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetPlaneAxis2();
}
int32_t EngineScreenMachine::GetThirdAxis(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetThirdAxis();
}
int32_t EngineScreenMachine::GetFourthAxis(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetFourthAxis();
}
int32_t EngineScreenMachine::GetToolAxis(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetToolAxis();
}
int32_t EngineScreenMachine::GetSpindleAxis(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetSpindleAxis();
}
int32_t EngineScreenMachine::GetSpindleSelect(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetSpindleSelect();
}
double EngineScreenMachine::GetTargetPosition(int32_t channel, int32_t axis) {
  return m_Cnc.Iso().Channel(channel).GetTargetPosition(axis);
}
double EngineScreenMachine::GetRadiusCompensation(int32_t channel, int32_t axis) {
  return m_Cnc.Iso().Channel(channel).GetRadiusCompensation(axis);
}
double EngineScreenMachine::MachineToProgramPosition(int32_t channel, int32_t axis, double value) {
  return m_Cnc.Iso().Channel(channel).MachineToProgramPosition(axis, value);
}
int32_t EngineScreenMachine::ManualMoveAxis(int32_t channel, int32_t mode, int32_t axis,
                                            double feed, double accTime, double decTime,
                                            double target) {
  return m_Cnc.Iso().Channel(channel).ManualMoveAxis(mode, axis, feed, accTime, decTime, target);
}
void EngineScreenMachine::TellManualLimitCut(int32_t channel) {
  m_Cnc.Iso().Channel(channel).TellManualLimitCut();
}
int32_t EngineScreenMachine::GetActiveTool(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetActiveTool();
}
int32_t EngineScreenMachine::GetActiveOrigin(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetActiveOrigin();
}
int32_t EngineScreenMachine::GetCorrector(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetCorrector();
}
int32_t EngineScreenMachine::GetLengthCorrector(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetLengthCorrector();
}
void EngineScreenMachine::SetCorrector(int32_t channel, int32_t d) {
  m_Cnc.Iso().Channel(channel).SetCorrector(d);
}
void EngineScreenMachine::SetLengthCorrector(int32_t channel, int32_t h) {
  m_Cnc.Iso().Channel(channel).SetLengthCorrector(h);
}
void EngineScreenMachine::LoadCorrectorTables(int32_t channel) {
  m_Cnc.Iso().Channel(channel).LoadCorrectorTables();
}
void EngineScreenMachine::SelectAndSaveOrigin(int32_t channel, int32_t n) {
  m_Cnc.Iso().Channel(channel).SelectAndSaveOrigin(n);
}
void EngineScreenMachine::SetOriginToValue(int32_t channel, int32_t origin, int32_t axis,
                                           double value) {
  m_Cnc.Iso().Channel(channel).SetOriginToValue(origin, axis, value);
}
int32_t EngineScreenMachine::SaveOriginRotations(int32_t channel, int32_t origin, double angle) {
  return m_Cnc.Iso().Channel(channel).SaveOriginRotations(origin, angle);
}
uint32_t EngineScreenMachine::GetStatusBits(int32_t channel, int32_t* cycle) {
  return m_Cnc.Iso().Channel(channel).GetStatusBits(cycle);
}
int32_t EngineScreenMachine::GetPendingMFunction(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetPendingMFunction();
}
int32_t EngineScreenMachine::GetImmediateLineState(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetImmediateLineState();
}
int32_t EngineScreenMachine::GetImmediateLineEnd(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetImmediateLineEnd();
}
std::string EngineScreenMachine::GetImmediateRefusal(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetImmediateRefusal();
}
void EngineScreenMachine::ClearImmediateLineState(int32_t channel) {
  m_Cnc.Iso().Channel(channel).ClearImmediateLineState();
}
bool EngineScreenMachine::CompileImmediateWords(int32_t channel, int32_t isoNumber,
                                                const char* line, BlockWord* words) {
  IsoChannel& ch = m_Cnc.Iso().Channel(channel);
  auto slot = ch.LockImmediateSlot();
  ch.Close();
  if (ch.Init(channel, isoNumber, 0) != 1) return false;
  ch.ClearSlot(SLOT_IMMEDIATE);
  ch.Source(SLOT_IMMEDIATE).AddLine(line);
  int32_t comp = 0;
  if (ch.CompileLine(SLOT_IMMEDIATE, line, 0, -1, comp) != 0) return false;
  return ch.ReadBlock(SLOT_IMMEDIATE, 0, 0, words) >= 0;
}
uint32_t EngineScreenMachine::ExecuteImmediateWord(int32_t channel, const BlockWord* block) {
  return m_Cnc.Iso().Channel(channel).ExecuteImmediateWord(block);
}
int32_t EngineScreenMachine::IsInterruptionSaved(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).IsInterruptionSaved();
}
void EngineScreenMachine::PrepareAxisReturn(int32_t channel, int32_t machineAxis) {
  m_Cnc.Iso().Channel(channel).PrepareAxisReturn(machineAxis);
}
void EngineScreenMachine::RestoreAxisReturnSettings(int32_t channel, int32_t machineAxis) {
  m_Cnc.Iso().Channel(channel).RestoreAxisReturnSettings(machineAxis);
}
void EngineScreenMachine::ReturnAxisToInterruption(int32_t channel, int32_t machineAxis) {
  m_Cnc.Iso().Channel(channel).ReturnAxisToInterruption(machineAxis);
}

// ---- The parameter screens ----

int32_t EngineScreenMachine::FindProgramFile(char* out, const char* folder, const char* name) {
  return IsoChannel::FindProgramFile(out, folder, name);
}

// ---- The program screens ----

PathRecordQueue& EngineScreenMachine::PathRecords(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).PathRecords();
}

int32_t EngineScreenMachine::GetOperationCount(int32_t channel, CycleOperation op) {
  return m_Cnc.Iso().Channel(channel).GetOperationCount(op);
}

int32_t EngineScreenMachine::GetCycleErrorParameter(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetCycleErrorParameter();
}

std::unique_lock<std::mutex> EngineScreenMachine::LockImmediateSlot(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).LockImmediateSlot();
}

CompiledProgram& EngineScreenMachine::Program(int32_t channel, int32_t slot) {
  return m_Cnc.Iso().Channel(channel).Program(slot);
}

int32_t EngineScreenMachine::CompileLine(int32_t channel, int32_t slot, const char* text,
                                         int32_t line, int32_t block, int32_t& compensation) {
  return m_Cnc.Iso().Channel(channel).CompileLine(slot, text, line, block, compensation);
}

int32_t EngineScreenMachine::GetActiveMacroNumber(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetActiveMacroNumber();
}

void EngineScreenMachine::SetResumeDepth(int32_t channel, double depth) {
  m_Cnc.Iso().Channel(channel).SetResumeDepth(depth);
}

void EngineScreenMachine::SetResumeHole(int32_t channel, int32_t hole) {
  m_Cnc.Iso().Channel(channel).SetResumeHole(hole);
}

void EngineScreenMachine::SetResumeHoles(int32_t channel, int32_t hole, int32_t row) {
  m_Cnc.Iso().Channel(channel).SetResumeHoles(hole, row);
}

int32_t EngineScreenMachine::GetToolAxisDirection(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetToolAxisDirection();
}

double EngineScreenMachine::GetTargetPositionForView(int32_t channel, int32_t axis) {
  return m_Cnc.Iso().Channel(channel).GetTargetPositionForView(axis);
}

double EngineScreenMachine::GetToolLengthOffset(int32_t channel, int32_t axis) {
  return m_Cnc.Iso().Channel(channel).GetToolLengthOffset(axis);
}

double EngineScreenMachine::GetCorrectorLength1(int32_t channel, int32_t n) {
  return m_Cnc.Iso().Channel(channel).GetCorrectorLength1(n);
}

double EngineScreenMachine::GetDisplayFeed(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetDisplayFeed();
}

double EngineScreenMachine::GetPathFeedPerMinute(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetPathFeedPerMinute();
}

double EngineScreenMachine::GetSpindleSpeedWord(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetSpindleSpeedWord();
}

void EngineScreenMachine::TransformPointForDisplay(int32_t channel, double* x, double* y, double* z,
                                                   int32_t record) {
  m_Cnc.Iso().Channel(channel).TransformPointForDisplay(x, y, z, record);
}

void EngineScreenMachine::TransformPointThroughSnapshot(int32_t channel, double* x, double* y,
                                                        double* z, int32_t snapshot) {
  m_Cnc.Iso().Channel(channel).TransformPointThroughSnapshot(x, y, z, snapshot);
}

// ---- The service screens ----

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
int32_t EngineScreenMachine::IsProgramExecuting(int32_t channel, int32_t slot) {
  return m_Cnc.Iso().Channel(channel).IsProgramExecuting(slot);
}
void EngineScreenMachine::AddBreakpoint(int32_t channel, int32_t p, int32_t line) {
  m_Cnc.Iso().Channel(channel).AddBreakpoint(p, line);
}
void EngineScreenMachine::RemoveBreakpoint(int32_t channel, int32_t p, int32_t line) {
  m_Cnc.Iso().Channel(channel).RemoveBreakpoint(p, line);
}
void EngineScreenMachine::ClearBreakpoints(int32_t channel, int32_t p) {
  m_Cnc.Iso().Channel(channel).ClearBreakpoints(p);
}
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
int32_t EngineScreenMachine::ReadOperand(int32_t channel, uint8_t letter, uint8_t flags,
                                         double value, double* out, int32_t code) {
  return m_Cnc.Iso().Channel(channel).ReadOperand(letter, flags, value, out, code);
}
void EngineScreenMachine::Close(int32_t channel) {
  m_Cnc.Iso().Channel(channel).Close();
}
int32_t EngineScreenMachine::Init(int32_t channel, int32_t kind, int32_t isoNumber,
                                  int32_t pathFlag) {
  return m_Cnc.Iso().Channel(channel).Init(kind, isoNumber, pathFlag);
}
void EngineScreenMachine::ClearStatements(int32_t channel, int32_t slot) {
  m_Cnc.Iso().Channel(channel).Program(slot).ClearStatements();
}
void EngineScreenMachine::ClearBlocks(int32_t channel, int32_t slot) {
  m_Cnc.Iso().Channel(channel).Program(slot).ClearBlocks();
}
int32_t EngineScreenMachine::ReadBlockWords(int32_t channel, int32_t slot, int32_t block,
                                            int32_t first, BlockWord* words, int32_t modal,
                                            const AxisRecord* records, int32_t mode) {
  return m_Cnc.Iso().Channel(channel).ReadBlockWords(slot, block, first, words, modal, records,
                                                     mode);
}
