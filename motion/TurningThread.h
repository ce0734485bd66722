// The turning thread: two axes follow the spindle. After the start the law waits for the spindle's
// zero mark, then cuts (the first axis along the thread, the infeed axis across it, both in
// proportion to the spindle's travel since the mark), then runs out. One state machine serves the
// channel's tick and the direct controller's cycle; where the two differ, TurningThreadMode says
// how and why.
#pragma once

#include <cstdint>

// How the axis engine that runs the thread moves its axes.
class TurningThreadAxes {
 public:
  // The coordinate that the axis can reach this tick on its way to target (the channel limits
  // the step by the axis's speed and acceleration; the direct controller goes straight there).
  virtual double Step(int32_t axis, double target) = 0;
  // Writes the axis's coordinate; a value that is not finite leaves the axis where it stands.
  // Returns the coordinate the axis has now.
  virtual double Put(int32_t axis, double x) = 0;

 protected:
  ~TurningThreadAxes() = default;
};

struct TurningThreadMode {
  // Whole turns added in phase 1 so that the thread master has the sign of the spindle's sense:
  // by floor and ceil (channel) or by trunc (direct). Either way the master's position within
  // the turn and so every axis position are the same; the only trace is the tick on which the
  // mark is seen when a sample falls exactly on it: floor sees it on that tick (the axes stand
  // at their start), trunc one tick later.
  bool FloorTurns = true;
  // Where the run-out ends. Channel: when the first axis reaches its final position, and a
  // thread without a run-out of either axis ends in phase 3. Direct: when the infeed axis
  // reaches its target (or has no run-out); both axes are then put on their final positions.
  bool EndsOnInfeedTarget = false;
};

struct TurningThread {
  int32_t Phase = 0;  // 0 off, 1 started, 2 waiting for the mark, 3 cutting, 4 run-out
  int32_t MasterAxis = 0;
  double TurnLength = 0.0;  // master travel of one spindle turn
  int32_t Direction = 1;    // +1 or -1: the sense in which the spindle turns
  int32_t FirstAxis = 0, InfeedAxis = 0;
  double InfeedOffset = 0.0;  // channel only: kept from one thread to the next
  double FirstStart = 0.0, FirstFinal = 0.0;
  double InfeedStart = 0.0, InfeedTarget = 0.0;
  double FirstNum = 1.0, FirstDen = 1.0, InfeedNum = 0.0, InfeedDen = 1.0;
  double PhaseValue = 0.0;  // position within the turn; from the mark on, the master at the mark
  double TurnOffset = 0.0;
  double FirstEnd = 0.0;  // end of thread on the first axis
  double FirstRunNum = 0.0, FirstRunDen = 1.0, InfeedRunNum = 0.0, InfeedRunDen = 1.0;
  double RunOutStart = 0.0;  // the master where the run-out starts

  // True when the law has a result: a turn length above 0, a direction of +1 or -1, no
  // denominator of 0, every value finite. ratios: first-axis numerator and denominator, infeed
  // numerator and denominator; runOut the same for the run-out.
  static bool Defines(double turn, int32_t direction, double firstFinal, double firstEnd,
                      double infeedTarget, const double ratios[4], const double runOut[4]);
  // Fills a law that Defines accepted and sets phase 1, last; firstStart and infeedStart are the
  // axes' commanded positions.
  void Arm(int32_t master, int32_t first, int32_t infeed, double turn, int32_t direction,
           double firstStart, double firstFinal, double firstEnd, double infeedStart,
           double infeedTarget, const double ratios[4], const double runOut[4]);
  bool Drives(int32_t axis) const { return Phase != 0 && (FirstAxis == axis || InfeedAxis == axis); }

  // One tick; master is the spindle's position plus the master offsets, without the turn offset.
  void Tick(double master, const TurningThreadMode& mode, TurningThreadAxes& axes);

 private:
  void WaitForMark(double u);
  void Cut(double u, const TurningThreadMode& mode, TurningThreadAxes& axes);
  void RunOut(double u, const TurningThreadMode& mode, TurningThreadAxes& axes);
};
