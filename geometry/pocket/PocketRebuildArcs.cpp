/*
 * Walks the contour once, gathering straight vertices in a run that is tried again as one arc
 * whenever a chord joins it. While the fit holds, the run grows; when it fails, the last arc that
 * fitted is emitted and the newest chord opens the next run. The contour is replaced only if a run
 * was merged.
 */
#include "geometry/pocket/PocketRebuildArcs.h"

#include <cmath>

#include "geometry/pocket/PocketCircle.h"

namespace {

constexpr double kTwoPi = 2.0 * M_PI;
// PocketCorrectionAber (0.01) x 1.4: chords of the engine's arcs deviate up to 0.01, plus the grid.
constexpr double kFitTolerance = 0.014;
// Just above pi, so a half circle passes despite rounding.
constexpr double kMaxSweep = 3.15;

double AngleOf(const PocketPoint& p, const PocketPoint& centre) {
  return std::atan2(p.y - centre.y, p.x - centre.x);
}

bool ChainFits(const PocketCircle& circle, const PocketVertex& previous,
               const std::vector<PocketVertex>& run) {
  PocketPoint last = previous.end;
  for (const PocketVertex& v : run) {
    if (!circle.ChordFits(last, v.end, kFitTolerance)) return false;
    last = v.end;
  }
  return true;
}

// Every run point lies within the arc's angular range.
bool RunWithinArc(const PocketArc& arc, const std::vector<PocketVertex>& run) {
  // atan2 jumps at 180 degrees, so angles are lifted by a full turn to stay comparable:
  // counter-clockwise from 170 to -170 the end becomes 190, and a point at -175 becomes 185,
  // inside.
  double aS = AngleOf(arc.start, arc.centre);
  double aE = AngleOf(arc.end, arc.centre);
  if (arc.ccw && aE < aS) aE += kTwoPi;
  if (!arc.ccw && aS < aE) aS += kTwoPi;
  for (const PocketVertex& v : run) {
    double a = AngleOf(v.end, arc.centre);
    if (arc.ccw) {
      if (a < aS) a += kTwoPi;
      if (a > aE) return false;
    } else {
      if (a < aE) a += kTwoPi;
      if (a > aS) return false;
    }
  }
  return true;
}

}  // namespace

bool PocketFitArc(const PocketVertex& previous, const std::vector<PocketVertex>& run,
                  PocketArc& arc) {
  size_t n = run.size();
  if (n < 2) return false;
  // Stays apart from the last point even in the shortest run: index 0 of 2, index 2 of 5.
  const PocketVertex& middle = run[(n - 1) / 2];
  const PocketVertex& last = run[n - 1];
  PocketCircle circle = PocketCircleThrough3(previous.end, middle.end, last.end);
  if (!ChainFits(circle, previous, run)) return false;
  PocketArc fitted;
  fitted.start = previous.end;
  fitted.end = last.end;
  fitted.centre = circle.centre;
  fitted.SetDirectionThrough(run[0].end);
  fitted.tag = last.tag;
  if (!(fitted.Sweep() < kMaxSweep)) return false;
  if (!RunWithinArc(fitted, run)) return false;
  // Assigned only after every check, because PocketFlushRun emits the arc of the previous fit when
  // a longer run fails.
  arc = fitted;
  return true;
}

void PocketFlushRun(bool more, PocketContour& result, std::vector<PocketVertex>& run,
                    PocketArc& arc, bool& open, bool& changed) {
  if (more && !result.empty() && PocketFitArc(result.back(), run, arc)) {
    open = true;
    return;
  }
  PocketVertex kept = run.back();
  if (open) {
    if (arc.IsFlat())
      result.emplace_back(arc.end, arc.tag);
    else
      result.emplace_back(arc.ccw ? 1 : -1, arc.end, arc.centre, arc.tag);
    changed = true;
    open = false;
  } else {
    // The newest chord may still begin an arc, so it is held back for the next run.
    if (more) run.pop_back();
    for (size_t i = 0; i < run.size(); i++) {
      if (i == 0 && !result.empty() && PocketPointsEqual(run[0].end, result.back().end)) continue;
      result.push_back(run[i]);
    }
  }
  run.clear();
  if (more) run.push_back(kept);
}

void PocketRebuildArcs(PocketContour& contour) {
  PocketContour result;
  std::vector<PocketVertex> run;
  PocketArc arc;
  bool open = false;
  bool changed = false;
  for (size_t i = 0; i < contour.size(); i++) {
    const PocketVertex& v = contour[i];
    // Vertex 0 goes straight to the result, since a fit needs a previous end point.
    if (v.kind == 0 && i > 0) {
      run.push_back(v);
      if (run.size() > 1) PocketFlushRun(true, result, run, arc, open, changed);
    } else {
      result.push_back(v);
    }
  }
  if (!run.empty()) PocketFlushRun(false, result, run, arc, open, changed);
  if (!changed) return;
  result.insert(result.end(), run.begin(), run.end());
  contour = result;
}
