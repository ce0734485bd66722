// The program screens' own forwards: a channel's program run, axes, planes, corrections, feeds
// and frames, by channel kind.
#include "core/CNC.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "ui/frame/EngineScreenMachine.h"

// The pattern kept down this file: channel picks the object and is dropped from the argument list,
// the other arguments go on in the same order, and a result is returned unchanged. The channel is
// looked up afresh on each call, so no reference to it is kept here in between.
int32_t EngineScreenMachine::StartGraphCompile(int32_t channel, const char* path, int32_t isoNumber,
                                               void* window, const std::vector<std::string>* lines,
                                               int32_t estimateFlag) {
  // path, window and lines go on as the bare pointers they came as, null included; nothing is
  // copied here.
  return m_Cnc.Iso().Channel(channel).StartGraphCompile(path, isoNumber, window, lines,
                                                        estimateFlag);
}

void EngineScreenMachine::StopGraphCompile(int32_t channel) {
  m_Cnc.Iso().Channel(channel).StopGraphCompile();
}

int32_t EngineScreenMachine::IsProgramActive(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).IsProgramActive();
}

// Hands out the queue itself and takes no lock here, so whatever the caller does to it is done to
// the object the channel returned.
PathRecordQueue& EngineScreenMachine::PathRecords(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).PathRecords();
}

int32_t EngineScreenMachine::GetOperationCount(int32_t channel, CycleOperation op) {
  return m_Cnc.Iso().Channel(channel).GetOperationCount(op);
}

int32_t EngineScreenMachine::GetSimulatedTime(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetSimulatedTime();
}

int32_t EngineScreenMachine::GetDisplayPosition(int32_t channel, ExecutionPosition* out) {
  return m_Cnc.Iso().Channel(channel).GetDisplayPosition(out);
}

// The text is not copied, so the pointer lasts just as long as the channel keeps those characters
// in place; copy the name to hold it longer.
const char* EngineScreenMachine::GetProgramName(int32_t channel, int32_t slot) {
  return m_Cnc.Iso().Channel(channel).GetProgramName(slot);
}

bool EngineScreenMachine::GetSourceLine(int32_t channel, int32_t slot, int32_t line, int32_t flag,
                                        std::string& text) {
  return m_Cnc.Iso().Channel(channel).GetSourceLine(slot, line, flag, text);
}

int32_t EngineScreenMachine::GetCycleErrorParameter(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetCycleErrorParameter();
}

// The unique_lock passes through to the caller instead of ending here, so a mutex it holds stays
// locked after this function returns, until the caller's lock object is destroyed or unlocked.
std::unique_lock<std::mutex> EngineScreenMachine::LockImmediateSlot(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).LockImmediateSlot();
}

// Takes no lock itself; where the slot's lock is needed, LockImmediateSlot is a separate call
// whose result must outlive the use of this reference.
CompiledProgram& EngineScreenMachine::Program(int32_t channel, int32_t slot) {
  return m_Cnc.Iso().Channel(channel).Program(slot);
}

int32_t EngineScreenMachine::CompileLine(int32_t channel, int32_t slot, const char* text,
                                         int32_t line, int32_t block, int32_t& compensation) {
  // compensation is passed on by reference, so a value the channel sets reaches the caller's
  // variable.
  return m_Cnc.Iso().Channel(channel).CompileLine(slot, text, line, block, compensation);
}

int32_t EngineScreenMachine::GetActiveTool(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetActiveTool();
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

// The hole comes before the row: SetResumeHoles(channel, 3, 2) passes hole 3 and row 2.
void EngineScreenMachine::SetResumeHoles(int32_t channel, int32_t hole, int32_t row) {
  m_Cnc.Iso().Channel(channel).SetResumeHoles(hole, row);
}

int32_t EngineScreenMachine::GetAxisCount(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetAxisCount();
}

int32_t EngineScreenMachine::GetMachineAxis(int32_t channel, int32_t axis) {
  return m_Cnc.Iso().Channel(channel).GetMachineAxis(axis);
}

// Goes by letter where GetMachineAxis goes by axis number. An axis number passed here by mistake
// still compiles and is taken as a character code; 'X' arrives as 88.
int32_t EngineScreenMachine::GetMachineAxisOfLetter(int32_t channel, uint8_t letter) {
  return m_Cnc.Iso().Channel(channel).GetMachineAxisOfLetter(letter);
}

uint8_t EngineScreenMachine::GetAxisLetter(int32_t channel, int32_t axis) {
  return m_Cnc.Iso().Channel(channel).GetAxisLetter(axis);
}

uint8_t EngineScreenMachine::GetCentreLetter(int32_t channel, int32_t axis) {
  return m_Cnc.Iso().Channel(channel).GetCentreLetter(axis);
}

int32_t EngineScreenMachine::GetPlaneAxis1(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetPlaneAxis1();
}

int32_t EngineScreenMachine::GetPlaneAxis2(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetPlaneAxis2();
}

int32_t EngineScreenMachine::GetToolAxis(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetToolAxis();
}

int32_t EngineScreenMachine::GetThirdAxis(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetThirdAxis();
}

int32_t EngineScreenMachine::GetFourthAxis(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetFourthAxis();
}

int32_t EngineScreenMachine::GetToolAxisDirection(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetToolAxisDirection();
}

double EngineScreenMachine::GetTargetPosition(int32_t channel, int32_t axis) {
  return m_Cnc.Iso().Channel(channel).GetTargetPosition(axis);
}

// A separate question to the channel: nothing is derived from GetTargetPosition here, so do not
// count on the two being equal.
double EngineScreenMachine::GetTargetPositionForView(int32_t channel, int32_t axis) {
  return m_Cnc.Iso().Channel(channel).GetTargetPositionForView(axis);
}

double EngineScreenMachine::GetRadiusCompensation(int32_t channel, int32_t axis) {
  return m_Cnc.Iso().Channel(channel).GetRadiusCompensation(axis);
}

double EngineScreenMachine::GetToolLengthOffset(int32_t channel, int32_t axis) {
  return m_Cnc.Iso().Channel(channel).GetToolLengthOffset(axis);
}

int32_t EngineScreenMachine::GetCorrector(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetCorrector();
}

int32_t EngineScreenMachine::GetLengthCorrector(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetLengthCorrector();
}

// n reaches the channel without an offset, so its numbering is the channel's own.
double EngineScreenMachine::GetCorrectorLength1(int32_t channel, int32_t n) {
  return m_Cnc.Iso().Channel(channel).GetCorrectorLength1(n);
}

int32_t EngineScreenMachine::GetActiveOrigin(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetActiveOrigin();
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

// The pointers lead to the caller's own x, y and z, which the channel can overwrite in place; keep
// a copy if the untransformed point is needed again.
void EngineScreenMachine::TransformPointForDisplay(int32_t channel, double* x, double* y, double* z,
                                                   int32_t record) {
  m_Cnc.Iso().Channel(channel).TransformPointForDisplay(x, y, z, record);
}

// snapshot stands where TransformPointForDisplay takes record and has the same type, so the
// compiler cannot tell when one is given for the other.
void EngineScreenMachine::TransformPointThroughSnapshot(int32_t channel, double* x, double* y,
                                                        double* z, int32_t snapshot) {
  m_Cnc.Iso().Channel(channel).TransformPointThroughSnapshot(x, y, z, snapshot);
}
