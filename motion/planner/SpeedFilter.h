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
  // While the input stays the same for longer than the window, the window and so the sum do not
  // change: the last sum is given again (the path runs at a constant speed most of the time).
  uint64_t m_LastBits = 0;
  int32_t m_Run = 0;  // consecutive inputs equal to the last one
  double m_Sum = 0.0;
  bool m_HaveSum = false;
};
