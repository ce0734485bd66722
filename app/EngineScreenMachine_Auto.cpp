// The automatic screens' own calls: each to the ISO channel of the kind named.
#include "core/CNC.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "app/EngineScreenMachine.h"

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
