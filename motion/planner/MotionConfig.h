// Configuration header of a block pipeline, filled by its owner before Init; the preparation
// keeps a copy.
#pragma once

#include <cstdint>

#include "motion/planner/BlockRecords.h"
#include "motion/planner/HeadTableDescription.h"

struct AxisDynamics {
  int32_t Kind = 1;                // 1 linear, 2 modulo; not read by the block classes
  double RapidAcceleration = 0.0;  // mm/s^2
  double WorkAcceleration = 0.0;   // mm/s^2
  double MaxSpeed = 0.0;           // mm/min
  double Jerk = 0.0;               // mm/s^3 / 1000; 0 derives it from the acceleration
  double SecondSpeed = 0.0;        // mm/min
  // Time over which the axis's set-point smoother spreads a speed step (s); 0 when not known.
  double SmoothingTime = 0.0;
};

struct MotionConfig {
  double TickRate = 1000.0;  // ticks per second
  double Tolerance = 0.0;    // contour tolerance, mm; 0 means 0.025
  double MergeTolerance = 0.0;
  double MergeMaxRotary = 0.0;
  int32_t MergeCount = 0;
  int32_t AxisCount = 3;
  AxisDynamics Axes[kMotionAxes];
  HeadTableDescription AxisConfiguration;
};
