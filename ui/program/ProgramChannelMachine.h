// What the program screens (editor, tool data, graphics, simulation) read of a channel's axes,
// planes, corrections and feeds, and of its frames, by channel kind, and nothing else; the rest
// of what they use is ProgramMachine's. The screens that need it take it at construction beside
// their ProgramMachine; the controller's forwards are EngineScreenMachine's, a test's
// ScreenMachineFake's.
#pragma once

#include <cstdint>

#include "ui/frame/SharedViews.h"

class ProgramChannelMachine : public ChannelAxesView, public ChannelPlaneView {
 public:
  virtual ~ProgramChannelMachine() = default;

  // ---- An axis's centre letter, the tool axis's direction ----
  virtual uint8_t GetCentreLetter(int32_t channel, int32_t axis) = 0;
  virtual int32_t GetToolAxisDirection(int32_t channel) = 0;

  // ---- A machine axis's setting (motion/AxisSettings.h) ----
  virtual double GetAxisParam(int32_t axis, int32_t id) = 0;

  // ---- Targets, corrections, origin ----
  virtual double GetTargetPosition(int32_t channel, int32_t axis) = 0;
  virtual double GetTargetPositionForView(int32_t channel, int32_t axis) = 0;
  virtual double GetRadiusCompensation(int32_t channel, int32_t axis) = 0;
  virtual double GetToolLengthOffset(int32_t channel, int32_t axis) = 0;
  virtual int32_t GetCorrector(int32_t channel) = 0;
  virtual int32_t GetLengthCorrector(int32_t channel) = 0;
  virtual double GetCorrectorLength1(int32_t channel, int32_t n) = 0;
  virtual int32_t GetActiveOrigin(int32_t channel) = 0;

  // ---- Feeds and the spindle word ----
  virtual double GetDisplayFeed(int32_t channel) = 0;
  virtual double GetPathFeedPerMinute(int32_t channel) = 0;
  virtual double GetSpindleSpeedWord(int32_t channel) = 0;

  // ---- The frames: a point through the shown frame (record, -1 the active one) or through
  // a snapshot of the frames taken with the path ----
  virtual void TransformPointForDisplay(int32_t channel, double* x, double* y, double* z,
                                        int32_t record) = 0;
  virtual void TransformPointThroughSnapshot(int32_t channel, double* x, double* y, double* z,
                                             int32_t snapshot) = 0;
};
