// Symmetric FIR smoothing with a quadratic-spline bell kernel: the path-speed filter of the
// pipeline and its per-axis position filter. It delays its input by half its length.
#pragma once

#include <cstdint>
#include <vector>

class SpeedFilter {
 public:
  // Above this many runs of equal values in the window, the sum is taken value by value.
  static constexpr int32_t kRunSumLimit = 32;

  // length L (even): a kernel and a history of L + 1 values.
  void Build(int32_t length);
  void Fill(double value);
  double Apply(double x);
  int32_t Length() const { return m_Length; }
  double Weight(int32_t i) const { return m_Kernel[i]; }
  int64_t FixedWeight(int32_t i) const { return m_FixedKernel[i]; }

 private:
  struct Run {
    double Value = 0.0;
    int32_t Count = 0;
  };
  void AddToRuns(double x);
  double RunSum() const;
  double FoldedSum(const double* window) const;

  int32_t m_Length = 0;
  std::vector<double> m_Kernel;
  std::vector<int64_t> m_FixedKernel;  // weights scaled by 2^31
  std::vector<double> m_Prefix;        // m_Prefix[j]: the sum of the weights before position j
  std::vector<double> m_History;       // twice the kernel length
  int32_t m_Pos = 0;
  // The window as runs of equal values, oldest first, in a ring as long as the kernel. A path
  // speed holds its value for many ticks, so the window holds few runs most of the time.
  std::vector<Run> m_Runs;
  int32_t m_FirstRun = 0, m_RunCount = 0;
};
