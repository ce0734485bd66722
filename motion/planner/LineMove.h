// One straight move as the channel hands it to the planner or to its own queue: up to five axes
// (channel slots) with their targets, the feed, the ramp, and the block's tag and interpolation
// word. It travels as one record, so that no layer unpacks it by the axis count.
#pragma once

#include <cstdint>
#include <initializer_list>

// Where a queued straight move met an enabled software limit: the move's axis (its index in
// the move), the side (+1, -1) and the limit; index -1 when none was met.
struct LimitCut {
  int32_t index = -1;
  int32_t direction = 0;
  double limit = 0.0;
};

struct LineMove {
  static constexpr int32_t kMaxAxes = 5;

  int32_t n = 0;
  int32_t axes[kMaxAxes] = {-1, -1, -1, -1, -1};
  double targets[kMaxAxes] = {};
  double feed = 0.0;
  double accel = 0.0;
  int32_t block = 0;
  int32_t interp = 0;
  // Filled when a target met a software limit (the move cut there or refused); may be null.
  LimitCut* cut = nullptr;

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
