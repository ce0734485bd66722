// One straight move as the channel hands it to the planner or to its own queue: up to five axes
// (channel slots) with their targets, the feed, the ramp, and the block's tag and interpolation
// word. It travels as one record, so that no layer unpacks it by the axis count.
#pragma once

#include <cstdint>
#include <initializer_list>

struct LineMove {
  static constexpr int32_t kMaxAxes = 5;

  int32_t n = 0;
  int32_t axes[kMaxAxes] = {-1, -1, -1, -1, -1};
  double targets[kMaxAxes] = {};
  double feed = 0.0;
  double accel = 0.0;
  int32_t block = 0;
  int32_t interp = 0;

  // Appends an axis and its target; past five axes the move is left as it is.
  void Add(int32_t axis, double target) {
    if (n >= kMaxAxes) return;
    axes[n] = axis;
    targets[n] = target;
    ++n;
  }

  static LineMove Of(std::initializer_list<int32_t> axes, std::initializer_list<double> targets,
                     double feed, double accel, int32_t block, int32_t interp) {
    LineMove m;
    const double* t = targets.begin();
    for (int32_t a : axes) m.Add(a, t != targets.end() ? *t++ : 0.0);
    m.feed = feed;
    m.accel = accel;
    m.block = block;
    m.interp = interp;
    return m;
  }
};
