// Offline harness of the block classes: one thread, no tick thread. Moves are handed to a
// BlockPreparation (mode 0) in batches of up to 500 whenever it is idle, and its BlockPipeline
// is stepped once per call, as a channel's motion planner does it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "motion/planner/BlockPipeline.h"
#include "motion/planner/BlockPreparation.h"

namespace motion_test {

inline MotionConfig DefaultConfig(int32_t axisCount = 3) {
  MotionConfig c;
  c.TickRate = 1000.0;
  c.Tolerance = 0.01;
  c.MergeTolerance = 0.01;
  c.MergeMaxRotary = 0.01;
  c.MergeCount = 0;
  c.AxisCount = axisCount;
  for (AxisDynamics& a : c.Axes) {
    a.Kind = 1;
    a.RapidAcceleration = 2500.0;
    a.WorkAcceleration = 2500.0;
    a.MaxSpeed = 9000.0;
    a.Jerk = 30.0;
    a.SecondSpeed = 4500.0;
  }
  return c;
}

inline MoveEntry Line(double x, double y, double z, double feed, uint32_t ref = 0) {
  MoveEntry e;
  e.Target[0] = x, e.Target[1] = y, e.Target[2] = z;
  e.AxisMask = 7;
  e.Feed = feed;
  e.SourceRef = ref;
  return e;
}

inline MoveEntry Rapid(double x, double y, double z, double feed, uint32_t ref = 0) {
  MoveEntry e = Line(x, y, z, feed, ref);
  e.RapidFlag = 1;
  return e;
}

// Arc in the plane of axes 0 and 1; ccw true for an increasing angle.
inline MoveEntry Arc(double x, double y, double cx, double cy, bool ccw, double feed,
                     uint32_t ref = 0) {
  MoveEntry e;
  e.Target[0] = x, e.Target[1] = y;
  e.AxisMask = 3;
  e.Motion = ccw ? 1 : 2;
  e.ArcAxis1 = 0, e.ArcAxis2 = 1;
  e.Centre1 = cx, e.Centre2 = cy;
  e.Feed = feed;
  e.SourceRef = ref;
  return e;
}

class MotionHarness {
 public:
  explicit MotionHarness(const MotionConfig& config, const double* start = nullptr,
                         const PreparationStart* limits = nullptr) {
    pipe.Config = config;
    pipe.Init(0);
    prep.SetRing(&pipe.GetRing());
    prep.Config = config;
    prep.InitDynamics(0);
    PreparationStart s = limits ? *limits : PreparationStart{};
    if (start) std::copy(start, start + kMotionAxes, s.Start);
    pipe.Reset(s.Start);
    prep.Reset(s);
  }

  void Add(const MoveEntry& e) {
    MoveEntry m = e;
    m.MoveId = static_cast<uint32_t>(moves.size() + 1);
    moves.push_back(m);
  }

  // Hands over what the preparation can take now, then runs one tick.
  void Tick() {
    Feed();
    pipe.Step(cmd, out);
    ++ticks;
  }

  // Feeds without stepping: the preparation's side of a tick.
  void Feed() {
    const PreparationStatus& s = prep.Status();
    if (s.State != 0) {
      prep.HandOverCount = 0;
      prep.Process();
      if (prep.Status().State != 0) return;
    }
    if (next < moves.size()) {
      int32_t n = static_cast<int32_t>(std::min<size_t>(moves.size() - next, 500));
      std::copy(moves.begin() + next, moves.begin() + next + n, prep.Entries());
      next += n;
      prep.HandOverCount = n;
      prep.Process();
    } else if (endInput && !endHanded) {
      endHanded = true;
      prep.HandOverCount = -1;
      prep.Process();
    }
  }

  // Hands over every move and the end of input without running a tick (the ring must hold
  // them all); returns the preparation's state.
  int32_t FeedAll() {
    for (int i = 0; i < 100 && !endHanded; ++i) Feed();
    return prep.Status().State;
  }

  // One line per queued block: sequence, source, length, feed and end speed (mm/min), reason.
  std::string Dump(int32_t count) const {
    std::string text;
    char line[160];
    for (const PreparedBlock& b : Blocks(count)) {
      std::snprintf(line, sizeof line, "%u ref %u len %.4f feed %.1f end %.3f reason %d\n",
                    b.Sequence, b.SourceRef, b.Length, b.Feed * 60000.0, b.EndSpeed * 60000.0,
                    b.LimitReason);
      text += line;
    }
    return text;
  }

  // Runs until the pipeline has finished; false when maxTicks pass first.
  bool Run(long maxTicks, const std::function<void()>& each = {}) {
    for (long i = 0; i < maxTicks; ++i) {
      Tick();
      if (each) each();
      if (pipe.GetState() == BlockPipeline::kFinished) return true;
    }
    return false;
  }

  // Blocks written since the reset (valid while fewer than the ring's capacity were queued).
  std::vector<PreparedBlock> Blocks(int32_t count) const {
    std::vector<PreparedBlock> v;
    for (int32_t i = 0; i < count; ++i) v.push_back(pipe.GetRing().BlockAt(i));
    return v;
  }

  BlockPipeline pipe;
  BlockPreparation prep;
  PipelineTickCommand cmd;
  PipelineTickOutput out;
  std::vector<MoveEntry> moves;
  size_t next = 0;
  bool endInput = true;  // hand over the end of input once every move is handed over
  bool endHanded = false;
  long ticks = 0;
};

}  // namespace motion_test

namespace motion_test {

// The graphic channel's use of the block classes: a preparation in estimation mode whose
// pipeline only holds the ring.
class EstimationHarness {
 public:
  explicit EstimationHarness(const MotionConfig& config, const double* start = nullptr) {
    pipe.Config = config;
    pipe.Init(1);
    prep.SetRing(&pipe.GetRing());
    prep.Config = config;
    prep.InitDynamics(1);
    PreparationStart s;
    if (start) std::copy(start, start + kMotionAxes, s.Start);
    pipe.Reset(s.Start);
    prep.Reset(s);
  }

  // Hands every move over in batches of up to 500, then the end of input; collects reports.
  void RunProgram(const std::vector<MoveEntry>& moves) {
    size_t next = 0;
    while (next < moves.size()) {
      Poll();
      int32_t n = static_cast<int32_t>(std::min<size_t>(moves.size() - next, 500));
      std::copy(moves.begin() + next, moves.begin() + next + n, prep.Entries());
      next += n;
      prep.HandOverCount = n;
      prep.Process();
      TakeReports();
    }
    Poll();
    prep.HandOverCount = -1;
    prep.Process();
    TakeReports();
  }

  void Poll() {
    for (int i = 0; i < 10 && prep.Status().State == 1; ++i) {
      prep.HandOverCount = 0;
      prep.Process();
      TakeReports();
    }
  }

  void TakeReports() {
    std::vector<ExecutionReport> r(BlockEstimator::kReports);
    int32_t n = prep.PopReports(r.data());
    reports.insert(reports.end(), r.begin(), r.begin() + n);
  }

  BlockPipeline pipe;
  BlockPreparation prep;
  std::vector<ExecutionReport> reports;
};

}  // namespace motion_test
