// What the manual screen and its controls read and command of an ISO channel, by its kind (1, 2;
// 3 the graphic channel), and nothing else: its axes, targets and manual moves, its tool, origin
// and correctors, the lines it runs at once, the interruption point. The screens of the folder
// take it at construction beside ManualMachine; the controller's forwards are
// EngineScreenMachine's, a test's ScreenMachineFake's. GUI thread, and the screen's worker.
#pragma once

#include <cstdint>
#include <string>

#include "ui/frame/SharedViews.h"

struct BlockWord;

class ManualChannel : public ChannelAxesView, public ChannelPlaneView {
 public:
  virtual ~ManualChannel() = default;

  // ---- Axes: a letter's channel axis, the spindle axis ----
  virtual int32_t GetAxisIndexOfLetter(int32_t channel, uint8_t letter) = 0;
  virtual int32_t GetSpindleAxis(int32_t channel) = 0;
  virtual int32_t GetSpindleSelect(int32_t channel) = 0;

  // ---- Targets and manual moves (a channel axis) ----
  virtual double GetTargetPosition(int32_t channel, int32_t axis) = 0;
  virtual double GetRadiusCompensation(int32_t channel, int32_t axis) = 0;
  // A machine position of the axis in the coordinates a manual move's target is given in (the
  // active origin, its offset and the tool length taken off), the inverse of what ManualMoveAxis
  // does to its target.
  virtual double MachineToProgramPosition(int32_t channel, int32_t axis, double value) = 0;
  virtual int32_t ManualMoveAxis(int32_t channel, int32_t mode, int32_t axis, double feed,
                                 double accTime, double decTime, double target) = 0;
  virtual void TellManualLimitCut(int32_t channel) = 0;

  // ---- Tool, origin and correctors ----
  virtual int32_t GetActiveTool(int32_t channel) = 0;
  virtual int32_t GetActiveOrigin(int32_t channel) = 0;
  virtual int32_t GetCorrector(int32_t channel) = 0;
  virtual int32_t GetLengthCorrector(int32_t channel) = 0;
  virtual void SetCorrector(int32_t channel, int32_t d) = 0;
  virtual void SetLengthCorrector(int32_t channel, int32_t h) = 0;
  virtual void LoadCorrectorTables(int32_t channel) = 0;
  virtual void SelectAndSaveOrigin(int32_t channel, int32_t n) = 0;
  virtual void SetOriginToValue(int32_t channel, int32_t origin, int32_t axis, double value) = 0;
  virtual int32_t SaveOriginRotations(int32_t channel, int32_t origin, double angle) = 0;

  // ---- The modal state and the lines run at once (the M function asked for, the MDI line) ----
  virtual uint32_t GetStatusBits(int32_t channel, int32_t* cycle) = 0;
  virtual int32_t GetPendingMFunction(int32_t channel) = 0;
  // Queues a line to run at once: its number, 0 when not taken.
  virtual int32_t PostImmediateLine(int32_t channel, const char* text) = 0;
  virtual int32_t GetImmediateLineState(int32_t channel) = 0;
  virtual int32_t GetImmediateLineEnd(int32_t channel) = 0;
  virtual std::string GetImmediateRefusal(int32_t channel) = 0;
  virtual void ClearImmediateLineState(int32_t channel) = 0;
  // The line compiled alone on channel `channel` (the graphic channel, opened again as a copy of
  // ISO `isoNumber`), under its immediate slot's lock; its first block's words into `words`
  // (BLOCK_WORDS of them). True when compiled and read.
  virtual bool CompileImmediateWords(int32_t channel, int32_t isoNumber, const char* line,
                                     BlockWord* words) = 0;
  virtual uint32_t ExecuteImmediateWord(int32_t channel, const BlockWord* block) = 0;

  // ---- The interruption point (a machine axis) ----
  virtual int32_t IsInterruptionSaved(int32_t channel) = 0;
  virtual void PrepareAxisReturn(int32_t channel, int32_t machineAxis) = 0;
  virtual void RestoreAxisReturnSettings(int32_t channel, int32_t machineAxis) = 0;
  virtual void ReturnAxisToInterruption(int32_t channel, int32_t machineAxis) = 0;
};
