// Radius compensation: the code in force, the profile, the contour and G8 corners.
#pragma once

#include <atomic>
#include <cstdint>

#include "iso/ProfileElementList.h"

// Corner (fillet or chamfer) that G8 inserts after a move.
struct CornerElement {
  double end1 = 0.0, end2 = 0.0;
  double centre1 = 0.0, centre2 = 0.0;
  int32_t direction = 0;  // 0 chamfer, 1 clockwise fillet, -1 counter-clockwise fillet
};

struct ChannelRadiusComp {
  std::atomic<int32_t> m_RadiusCompCode{40};
  ProfileElementList m_Profile;
  ProfileElementList m_CompensatedContour;
  ContourElement m_ContourElement;
  ContourElement m_SecondContourElement;
  CornerElement m_Corner;
  int32_t m_ProfileCollection = 0;
  // Graphic channel: start of the profile drawn in its first pass, and where that pass ended.
  double m_ProfileStartPosition[3] = {};
  double m_ProfileStartCode = 0.0;
  double m_FirstPassEnd[3] = {};
};
