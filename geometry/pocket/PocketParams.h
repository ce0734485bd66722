// Every value of one pocketing run of the cycle G164: depths, tool, feeds, allowances, options,
// and the working values the pocket path generator writes while it runs.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/pocket/PocketContour.h"

struct PocketParams {
  uint8_t levelsInnerFirst = 1;   // new inner offset levels go in front (innermost cut first)
  double roundFactor = 1.0;       // copied into PocketRoundFactor before anything is offset
  double sideAllowance = 0.0;     // stock left on the walls
  double stepOver = 1.5;          // distance between two successive inward offsets
  double safetyZ = 5.0;
  double firstZ = 0.0;            // height of the first pass
  double zStep = 1.0;             // depth of one pass
  double lastZ = -3.0;            // height of the last pass
  double approachZ = 2.0;         // height from which a level is entered
  double toolDiameter = 3.0;
  double plungeFeed = 0.0;        // feed of the Z moves
  double planeFeed = 0.0;         // feed in the plane
  double approachDistance = 0.0;
  int32_t firstPlaneAxis = 0;     // channel axis indexes of the active plane and of the tool axis
  int32_t secondPlaneAxis = 0;
  int32_t toolAxis = 0;
  int32_t logNumberMode = 0;      // number format of the path log (1 fixed, else "%g")
  uint8_t flag = 1;
  double linkAngle = 10.0;        // degrees, compared with the direction of the link moves
  double attackAngle = 14.0;      // degrees, descent on the attack radius
  double workingDirection = -1.0; // sign of the Z progress
  int32_t option4 = 1;            // sub-code digits 4, 5 and 6 of the call (1 or 2)
  uint8_t wallsOnly = 0;          // finishing of the walls alone
  double attackRadius = 15.0;     // radius of the entry arc
  int32_t option5 = 1;
  double startX = 0.0;            // start point of the work
  double startY = 0.0;
  int32_t option6 = 1;
  double wallZ = 0.0;             // written by the generator in a walls-only run
  uint8_t wallFlags[2] = {1, 0};
  const PocketPoint* lastPoint = nullptr;                // last point reached (generator)
  std::vector<PocketProfileSet>* profiles = nullptr;  // one set per profile of the program
  int32_t passKind = 0;           // 1 roughing, 2 finishing

  // Passes from first Z to last Z: a roughing run adds one for a remainder, a finishing run
  // makes one.
  int32_t PassCount() const;
};
