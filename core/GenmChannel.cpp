// Channel services the machine functions use that the ISO side does not offer as operations:
// the M95 request, the tool and correctors, the tool work timer, the LED bar's progress and the
// return to an interruption point.
#include "core/GenmSupport.h"

namespace genm {

namespace {

// Start time (ms of the time base) of the tool in the spindle, per ISO channel; -1 none.
std::atomic<int32_t> g_ToolTimerStart[3] = {-1, -1, -1};

bool HasToolTimer(int32_t channel) { return channel == CH_ISO1 || channel == CH_ISO2; }

}  // namespace

// Through the channel's own request, which checks and posts under its event lock and wakes it.
bool RequestM95(IsoChannel& ch) { return ch.RequestM95() != 0; }

void SetChannelTool(IsoChannel& ch, int32_t tool) { ch.SetToolAndCorrectors(tool); }

void StartToolTimer(int32_t channel) {
  if (!HasToolTimer(channel)) return;
  int32_t tool = Channel(channel).GetActiveTool();
  if (tool >= 1 && tool <= TOOL_RECORDS) g_ToolTimerStart[channel] = Now();
}

// The minutes since the start go to the tool's work time and its file.
void StopToolTimer(int32_t channel) {
  if (!HasToolTimer(channel)) return;
  int32_t start = g_ToolTimerStart[channel].exchange(-1);
  int32_t tool = Channel(channel).GetActiveTool();
  if (start < 0 || tool < 1 || tool > TOOL_RECORDS) return;
  g_CNC.GetToolRecord(tool - 1)->TWORK += Since(start) / 60000.0;
  g_CNC.SaveToolFile(tool - 1);
}

void ClearToolTimer(int32_t channel) {
  if (HasToolTimer(channel)) g_ToolTimerStart[channel] = -1;
}

int32_t ProgressForLedBar(IsoChannel& ch) {
  if (!ch.IsProgramActive()) return 0;
  ExecutionPosition pos;
  ch.GetExecutionPosition(&pos);
  if (pos.slot != SLOT_MAIN || ch.IsCalledProgramActive()) return -1;
  if (ch.IsLineByLineRun()) {
    if (pos.fileSize <= 0) return 0;
    return static_cast<int32_t>(static_cast<int64_t>(pos.bytesRead) * 100 / pos.fileSize);
  }
  int32_t blocks = ch.Program(SLOT_MAIN).GetBlockCount();
  return blocks <= 0 ? 0 : static_cast<int32_t>(static_cast<int64_t>(pos.block) * 100 / blocks);
}

// The return itself (axes, kinematics, frame, feeds) belongs to the channel's interruption point.
void ReturnToInterruptionPoint(IsoChannel& ch) { ch.ReturnToInterruptionPoint(); }

}  // namespace genm
