// The tool head and rotary table of a machine as the motion planner reads them from its two
// kinematics objects; the block ring derives its axis configuration from it.
#pragma once

#include <cstdint>

struct HeadRecord {
  int32_t Type = 0;           // 0..4
  double Angle = 0.0;
  int32_t Configuration = 11;  // row of the head table, 0..47
  int32_t LinearAxes[3] = {-1, -1, -1};
  int32_t DrivenIndex = -1;
  uint8_t DrivenCoherent = 1;
  double DrivenArm0 = 0.0, DrivenArm1 = 0.0;
  double DrivenDistX0 = 0.0, DrivenDistX1 = 0.0;
  double DrivenDistY0 = 0.0, DrivenDistY1 = 0.0;  // stored negated
  int32_t DriverIndex = -1;
  uint8_t DriverCoherent = 1;
  double DriverArm0 = 0.0, DriverArm1 = 0.0;
  double DriverDistX0 = 0.0, DriverDistX1 = 0.0;  // stored negated
  double DriverDistY0 = 0.0, DriverDistY1 = 0.0;
  int32_t QuillIndex = -1;
};

struct TableRecord {
  int32_t Type = 0;  // 0..5
  int32_t LinearAxes[3] = {-1, -1, -1};
  double ToolVector[3] = {};
  int32_t Further3[3] = {-1, -1, -1};
  int32_t Further4[4] = {-1, -1, -1, -1};
  int32_t DrivenIndex = -1;
  uint8_t DrivenFlag = 1;  // 1 when the coherence key is not 1
  double DrivenArm = 0.0, DrivenDist = 0.0;
  int32_t DriverIndex = -1;
  uint8_t DriverFlag = 1;
  double DriverArm = 0.0, DriverDist = 0.0;
};

struct HeadTableDescription {
  static constexpr int kHeads = 8;
  static constexpr int kTables = 4;
  int32_t ToolAxis = 2;
  double ToolOffset = 0.0;
  HeadRecord Heads[kHeads];
  TableRecord Tables[kTables];
};
