// A chain of coordinate transformations (translation, then rotations about X, Y and Z) that
// carries programmed points into machine coordinates while a 3D frame is active.
#pragma once

#include <string>
#include <vector>

#include <cstdint>

constexpr int32_t FRAME_LISTS = 3;
constexpr int32_t FRAME_TRANSFORMS = 20;
constexpr int32_t FRAME_APPLIED_LIST = 2;

struct FrameTransform {
  double TRS_X = 0.0, TRS_Y = 0.0, TRS_Z = 0.0;
  double ROT_X = 0.0, ROT_Y = 0.0, ROT_Z = 0.0;  // degrees
};

// The frame data as one block, so that the graphic channel can keep snapshots of it.
struct FrameData {
  int32_t enabled = 0;
  int32_t count[FRAME_LISTS] = {};
  FrameTransform lists[FRAME_LISTS][FRAME_TRANSFORMS];
};

struct FramePoint {
  double x = 0.0, y = 0.0, z = 0.0;
};

class FrameSet {
 public:
  FrameSet();
  virtual ~FrameSet();

  int32_t Enable();
  void Disable();
  void Reset();
  void ClearList(int32_t list);
  int32_t AddTransform(int32_t list, double trsX, double trsY, double trsZ, double rotX,
                       double rotY, double rotZ);

  FramePoint TransformPoint(double x, double y, double z) const;
  FramePoint TransformPointOrVector(double x, double y, double z, int32_t vector) const;
  FramePoint TransformToolVector() const;
  static FramePoint Apply(const FrameData& data, double x, double y, double z, int32_t vector);
  FramePoint InverseRotate(double x, double y, double z) const;

  // A chain whose values are not numbers within a frame's bounds is not taken (each refusal told
  // in `found` when given).
  int32_t ReadFile(int32_t list, const char* path, std::vector<std::string>* found = nullptr);
  int32_t WriteFile(int32_t list, const char* path) const;
  static int32_t WriteFile(const FrameData& data, int32_t list, const char* path);

  const FrameData& Data() const { return m_Data; }

 private:
  FrameData m_Data;
};
