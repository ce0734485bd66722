// Fits arcs again to the chords that come back from the boolean engine: runs of chords on one
// circle become one arc vertex, nearly straight runs one straight vertex.
#pragma once

#include <vector>

#include "geometry/pocket/PocketArc.h"
#include "geometry/pocket/PocketContour.h"

// Rewrites a contour read back from the engine (all straight, the first vertex repeated last).
void PocketRebuildArcs(PocketContour& contour);

// One arc from the previous vertex's end through every end point of the run; false leaves the
// arc untouched.
bool PocketFitArc(const PocketVertex& previous, const std::vector<PocketVertex>& run,
                  PocketArc& arc);

// Emits what the run allows so far; more is false after the contour's last vertex.
void PocketFlushRun(bool more, PocketContour& result, std::vector<PocketVertex>& run,
                    PocketArc& arc, bool& open, bool& changed);
