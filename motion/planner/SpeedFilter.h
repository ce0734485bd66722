// Symmetric FIR smoothing with a quadratic-spline bell kernel: the path-speed filter of the
// pipeline and its per-axis position filter. It delays its input by half its length.
#pragma once

#include <cstdint>
#include <vector>

class SpeedFilter {
 public:
  // length L (even): a kernel and a history of L + 1 values.
  void Build(int32_t length);
  void Fill(double value);
  double Apply(double x);
  int32_t Length() const { return m_Length; }
  double Weight(int32_t i) const { return m_Kernel[i]; }
  int64_t FixedWeight(int32_t i) const { return m_FixedKernel[i]; }

 private:
  int32_t m_Length = 0;
  std::vector<double> m_Kernel;
  std::vector<int64_t> m_FixedKernel;  // weights scaled by 2^31
  std::vector<double> m_History;  // twice the kernel length
  int32_t m_Pos = 0;
};
