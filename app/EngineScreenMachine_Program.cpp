// The program screens' own forwards: a channel's program run, axes, planes, corrections, feeds
// and frames, by channel kind.
#include "core/CNC.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "app/EngineScreenMachine.h"

// Gives the program screens their access to a channel's run, compiler, corrections and feeds. Each
// call looks up the channel by number and passes the rest through, keeping nothing here.
// PathRecords and Program return references, so a screen works on the channel's side directly and
// not on a copy. LockImmediateSlot hands out the lock that CompileImmediateWords also takes.
PathRecordQueue& EngineScreenMachine::PathRecords(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).PathRecords();
}

int32_t EngineScreenMachine::GetOperationCount(int32_t channel, CycleOperation op) {
  return m_Cnc.Iso().Channel(channel).GetOperationCount(op);
}

int32_t EngineScreenMachine::GetCycleErrorParameter(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetCycleErrorParameter();
}

// The lock moves to the caller and lasts as long as the caller's variable. If the result is not
// stored, the lock is released at the end of that same statement.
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

// The hole goes before the row; SetResumeHole passes a hole alone.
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

// The point goes by pointer, so the channel can change it in place; keep a copy if the old
// coordinates are still needed.
void EngineScreenMachine::TransformPointForDisplay(int32_t channel, double* x, double* y, double* z,
                                                   int32_t record) {
  m_Cnc.Iso().Channel(channel).TransformPointForDisplay(x, y, z, record);
}

// The last number here is a snapshot, in TransformPointForDisplay a record; the two share a type
// but are not interchangeable.
void EngineScreenMachine::TransformPointThroughSnapshot(int32_t channel, double* x, double* y,
                                                        double* z, int32_t snapshot) {
  m_Cnc.Iso().Channel(channel).TransformPointThroughSnapshot(x, y, z, snapshot);
}
