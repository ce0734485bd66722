// Codes shared by the parts of the boolean engine.
#pragma once

#include <cstdint>

// Input group of a polygon.
enum GroupType : int32_t { GROUP_A = 0, GROUP_B = 1 };

// Operation codes of Bool_Engine::Do_Operation.
enum BOOL_OP : int32_t {
  BOOL_NON = 0,
  OP_OR = 1,
  OP_AND = 2,
  OP_EXOR = 3,
  OP_A_SUB_B = 4,
  OP_B_SUB_A = 5,
  OP_CORRECTION = 6,
  OP_SMOOTHEN = 7,
  OP_MAKERING = 8,
};

// Side of one link against another.
enum LinkStatus : int32_t { LINK_LEFT = 0, LINK_ON = 1, LINK_RIGHT = 2 };

// Position of a point against a line.
enum PointStatus : int32_t {
  POINT_LEFT = 0,
  POINT_RIGHT = 1,
  POINT_ON_LINE = 2,
  POINT_IN_SEGMENT = 3,
};

// Jobs of one sweep over a graph.
enum SCANTYPE : int32_t {
  NODE_ON_LINK = 0,
  LINK_CROSS_LINK = 1,
  SET_LEFT_RIGHT = 2,
  LINKHOLES = 3,
  INSIDE_OUTSIDE = 4,
};

enum DIRECTION : int32_t { DIRECTION_LEFT = 0, DIRECTION_RIGHT = 1 };

enum BEAM_TYPE : int32_t { NORMAL_BEAM = 0, FLAT_BEAM = 1 };
