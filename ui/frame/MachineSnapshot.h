// What a screen shows of the machine in one refresh, read in one go: the axes, the modal codes,
// the run state, the overrides and the tool data of one channel. The real-time cycle's values
// are read inside the scheduler lock, so a refresh never shows a position of one tick beside a
// following error of the next; the drawing thread then formats from this copy only. A screen
// takes it through its folder's view (TakeSnapshot), inside the kit's drawing lock, which
// tool-table changes take.
#pragma once

#include <cstdint>

#include "core/ToolRecord.h"
#include "iso/IsoTypes.h"

struct AxisReading {
  int32_t machineAxis = -1;
  double target = 0.0;            // the channel's target, programme coordinates
  double deviation = 0.0;         // distance to go
  double followingError = 0.0;
  double radiusCompensation = 0.0;
  double compensatedPlane = 0.0;  // the direct controller's radius offset on a plane axis
  double override = 0.0;          // feed override of the axis, percent
  uint8_t letter = 0;
  bool outOfPosition = false;
  bool atNegativeLimit = false;
  bool atPositiveLimit = false;
  bool spindle = false;           // the channel's spindle: turns at a speed, has no target to reach
};

struct MachineSnapshot {
  static constexpr int kAxes = 8;
  static constexpr int kPlcWords = 400;

  int32_t channel = -1;
  AxisReading axes[kAxes];

  // Modal codes.
  uint32_t statusBits = 0;
  int32_t activeCycle = 0;
  int32_t toolAxisSign = 1;
  int32_t planeAxis1 = -1, planeAxis2 = -1, thirdAxis = -1, fourthAxis = -1, planeExtraAxis = -1;
  double mFunctions[6] = {};  // #200..#205

  // Run state.
  bool cycleStarted = false;
  bool continuous = false;
  bool programActive = false;
  bool waitingSpindle = false;
  bool commandLineQueued = false;
  bool calledProgram = false;
  int32_t rapidMode = 0;
  ExecutionPosition position;
  int32_t sourceLines = 0;    // lines of the position's slot
  int32_t currentLine = -1;   // the source line the axes run
  int32_t elapsedSeconds = 0;
  int32_t loopRemaining = 0;
  int32_t pieceCount = 0;
  double cycleScratch = 0.0;
  uint32_t timeMs = 0;

  // Feeds and overrides.
  double displayFeed = 0.0;
  double pathFeed = 0.0;
  double spindleSpeedWord = 0.0;
  double spindleOverride = 0.0;
  double channelOverride = 0.0;     // feed override of the channel's first axis
  int32_t overrideSelector = 0;     // axis setting of the first axis's override selector
  int32_t altOverrideSelector = 0;  // and of its second one
  double altOverride = 0.0;         // the override the second selector gives

  // Tool data.
  int32_t tool = 0, origin = 0, corrector = 0, lengthCorrector = 0;
  double correctorRadius = 0.0;  // the channel's radius of D
  double correctorLength = 0.0;  // and its first length of H
  ToolRecord radiusTool{};       // record D (zero when D is none)
  ToolRecord lengthTool{};       // record H (zero when H is none)

  // PLC image.
  int32_t plcWords[kPlcWords] = {};
  int32_t flagByte3 = 0;
  int32_t loadWords[2] = {};
  bool startKey = false;  // the operator's START: its key, or the PLC program's flag

  int32_t PlcWord(int32_t k) const { return k >= 0 && k < kPlcWords ? plcWords[k] : 0; }
};
