#include "motion/TurningThread.h"

#include <cmath>

#include "core/math/Numbers.h"

namespace {

// True when x has reached or passed the mark in the direction from the start to the mark; a mark
// on the start has no direction and is never passed.
bool Passed(double start, double mark, double x) {
  if (mark > start) return x >= mark;
  if (mark < start) return x <= mark;
  return false;
}

// Whole turns that give a master of the spindle's sense the sign of that sense.
double TurnOffset(double u0, double P, int32_t direction, bool floorTurns) {
  if (direction == 1 && u0 < 0.0)
    return (std::fabs(floorTurns ? std::floor(u0 / P) : std::trunc(u0 / P)) + 1.0) * P;
  if (direction == -1 && u0 > 0.0)
    return -(std::fabs(floorTurns ? std::ceil(u0 / P) : std::trunc(u0 / P)) + 1.0) * P;
  return 0.0;
}

}  // namespace

bool TurningThread::Defines(double turn, int32_t direction, double firstFinal, double firstEnd,
                           double infeedTarget, const double ratios[4], const double runOut[4]) {
  if (!(turn > 0.0) || (direction != 1 && direction != -1)) return false;
  if (ratios[1] == 0.0 || ratios[3] == 0.0 || runOut[1] == 0.0 || runOut[3] == 0.0) return false;
  return AllFinite({turn, firstFinal, firstEnd, infeedTarget, ratios[0], ratios[1], ratios[2],
                    ratios[3], runOut[0], runOut[1], runOut[2], runOut[3]});
}

void TurningThread::Arm(int32_t master, int32_t first, int32_t infeed, double turn,
                        int32_t direction, double firstStart, double firstFinal, double firstEnd,
                        double infeedStart, double infeedTarget, const double ratios[4],
                        const double runOut[4]) {
  Phase = 0;
  MasterAxis = master;
  TurnLength = turn;
  Direction = direction;
  FirstAxis = first;
  InfeedAxis = infeed;
  FirstStart = firstStart;
  FirstFinal = firstFinal;
  InfeedStart = infeedStart;
  InfeedTarget = infeedTarget;
  FirstNum = ratios[0];
  FirstDen = ratios[1];
  InfeedNum = ratios[2];
  InfeedDen = ratios[3];
  PhaseValue = TurnOffset = RunOutStart = 0.0;
  FirstEnd = firstEnd;
  FirstRunNum = runOut[0];
  FirstRunDen = runOut[1];
  InfeedRunNum = runOut[2];
  InfeedRunDen = runOut[3];
  Phase = 1;
}

void TurningThread::Tick(double master, const TurningThreadMode& mode, TurningThreadAxes& axes) {
  if (Phase == 0) return;
  if (Phase == 1) {
    TurnOffset = ::TurnOffset(master, TurnLength, Direction, mode.FloorTurns);
    PhaseValue = SignedRemainder(master + TurnOffset, TurnLength);
    Phase = 2;
    return;
  }
  const double u = master + TurnOffset;
  if (Phase == 2) WaitForMark(u);  // the mark starts the cut on the same tick
  if (Phase == 3) {
    Cut(u, mode, axes);
    return;
  }
  if (Phase == 4) RunOut(u, mode, axes);
}

// The spindle has passed its zero mark when its position within the turn wraps from the last
// quarter of the turn to the first (in the spindle's sense).
void TurningThread::WaitForMark(double u) {
  const double P = TurnLength;
  const double p = SignedRemainder(u, P);
  const bool mark = Direction == 1 ? (PhaseValue > 0.75 * P && p < 0.25 * P)
                                   : (PhaseValue < -0.75 * P && p > -0.25 * P);
  if (!mark) {
    PhaseValue = p;
    return;
  }
  PhaseValue = u - p;  // the master at the mark: the thread starts here
  Phase = 3;
}

void TurningThread::Cut(double u, const TurningThreadMode& mode, TurningThreadAxes& axes) {
  const double w = u - PhaseValue;
  const double x = axes.Step(FirstAxis, w * FirstNum / FirstDen + FirstStart);
  const double z = axes.Step(InfeedAxis, w * InfeedNum / InfeedDen + InfeedStart + InfeedOffset);
  axes.Put(FirstAxis, x);
  const double infeed = axes.Put(InfeedAxis, z);
  if (!Passed(FirstStart, FirstEnd, x)) return;
  InfeedStart = infeed;
  RunOutStart = u;
  const bool firstRunsOut = FirstEnd != FirstFinal && FirstRunNum != 0.0;
  if (!firstRunsOut) {
    axes.Put(FirstAxis, FirstFinal);
    FirstStart = FirstFinal;
    PhaseValue = RunOutStart;
  }
  Phase = (mode.EndsOnInfeedTarget || (firstRunsOut && InfeedRunNum != 0.0)) ? 4 : 0;
}

void TurningThread::RunOut(double u, const TurningThreadMode& mode, TurningThreadAxes& axes) {
  const double x = (u - PhaseValue) * FirstRunNum / FirstRunDen + FirstStart;
  const double z = (u - RunOutStart) * InfeedRunNum / InfeedRunDen + InfeedStart;
  if (mode.EndsOnInfeedTarget) {
    const bool reached = InfeedTarget >= InfeedStart ? z >= InfeedTarget : z <= InfeedTarget;
    if (reached || InfeedRunNum == 0.0) {
      axes.Put(FirstAxis, FirstFinal);
      axes.Put(InfeedAxis, InfeedTarget);
      Phase = 0;
      return;
    }
    axes.Put(FirstAxis, x);
    axes.Put(InfeedAxis, z);
    return;
  }
  axes.Put(InfeedAxis, z);
  if (Passed(FirstStart, FirstFinal, x)) {
    axes.Put(FirstAxis, FirstFinal);
    Phase = 0;
  } else {
    axes.Put(FirstAxis, x);
  }
}
