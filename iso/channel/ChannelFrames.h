// Frames and kinematics: the frame set, the tilted plane, origin rotations, snapshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/math/FrameSet.h"

// Used by IsoChannel.cpp, IsoChannel_FrameFiles.cpp, _Frame3D.cpp, _GPlanes.cpp and _SetGet.cpp.
struct ChannelFrames {
  FrameSet m_FrameSet;
  // Plane3D: NORM xyz, ROT xyz, ROT1_X, ROT1_Z, ROT2_Y, ROT2_Z, ROT3_X, ROT3_Y, VERTEX xyz.
  double m_Plane3D[15] = {0.0, 0.0, 1.0};
  double m_OriginRotation[250] = {};
  std::string m_RefusedFileTold;  // the damaged rotation or plane file last told, "" once one is taken
  std::vector<FrameData> m_FrameSnapshotData;  // graphic channel; m_FrameSnapshots counts them
  int32_t m_FrameSnapshots = 0;
  int32_t m_PlaneChangeCount = 0;
  int32_t m_ToolCentreSimulation[2] = {};  // graphic channel: G98 head, G99 table
};
