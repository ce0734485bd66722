// The manual screen's own calls: each to the ISO channel of the kind named, the 3D plane's to
// the channel whose frame it turns.
#include <mutex>

#include "core/CNC.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "app/EngineScreenMachine.h"

// Gives the manual screen its access to the ISO channels. Nearly every method picks a channel with
// m_Cnc.Iso().Channel(channel), hands on its other arguments in the same order and returns the
// answer unchanged; the channel number is not checked here. GetCycleGNumberForKey needs no
// channel, as it asks IsoModule itself. CompileImmediateWords does more: under the immediate
// slot's lock it restarts the channel, compiles one line and reads back its words, in the
// BlockWord form that ExecuteImmediateWord takes.
int32_t EngineScreenMachine::GetCycleGNumberForKey(int32_t key) {
  return IsoModule::GetCycleGNumberForKey(key);
}
int32_t EngineScreenMachine::SavePlane3D(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).SavePlane3D();
}
// The six doubles go on in this order, the t values before the r values. They share one type, so
// the compiler does not notice a swapped pair.
int32_t EngineScreenMachine::AddFrameTransform(int32_t channel, int32_t list, double tx, double ty,
                                               double tz, double rx, double ry, double rz) {
  return m_Cnc.Iso().Channel(channel).AddFrameTransform(list, tx, ty, tz, rx, ry, rz);
}
int32_t EngineScreenMachine::GetAxisIndexOfLetter(int32_t channel, uint8_t letter) {
  return m_Cnc.Iso().Channel(channel).GetAxisIndexOfLetter(letter);
}
// Keep the two kinds of axis number apart: GetTargetPosition takes `axis`, the axis return calls
// at the end take `machineAxis`, and both are plain int32_t.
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
// The mode goes before the axis, and the four doubles after them keep their order down to the
// target; a mix-up would still compile.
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
// There are two ways out: the bits are the return value, and `cycle` is handed to the channel as
// it is, without a null check here.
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
// Success looks different at each step: Init must return exactly 1, CompileLine exactly 0, and
// ReadBlock anything from 0 up, so a ReadBlock result of 0 gives true and -1 gives false. Nothing
// is rolled back on false: Close has run by then, and the channel stays as the failed step left
// it. No size goes with `words`, so the caller must bring enough room for a block.
bool EngineScreenMachine::CompileImmediateWords(int32_t channel, int32_t isoNumber,
                                                const char* line, BlockWord* words) {
  IsoChannel& ch = m_Cnc.Iso().Channel(channel);
  // The guard lives until the method returns, on every path, so no other holder of this lock can
  // get in between clearing the slot and reading its block. A std::mutex is not recursive: a
  // thread that already holds this lock must not call in here.
  auto slot = ch.LockImmediateSlot();
  ch.Close();
  // The channel number is passed as Init's kind too, with a path flag of 0.
  if (ch.Init(channel, isoNumber, 0) != 1) return false;
  // Emptying the slot first leaves the new line as its only one, which fits the line index 0 given
  // to CompileLine below.
  ch.ClearSlot(SLOT_IMMEDIATE);
  ch.Source(SLOT_IMMEDIATE).AddLine(line);
  // CompileLine takes this by reference, so it needs a variable; the value is not used afterwards.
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
