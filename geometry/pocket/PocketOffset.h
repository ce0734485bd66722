// Offset, union and union test of pocket profile sets through the boolean engine. Each operation
// builds a fresh engine, feeds each set in as one polygon (arcs as chords, later contours bridged
// to the first), runs one engine operation and reads the result back with arcs rebuilt. Engine
// errors reach the caller; the set is then left as it was.
#pragma once

#include <cstdint>

#include "geometry/boolean/BoolTypes.h"
#include "geometry/pocket/PocketContour.h"

class Bool_Engine;

// Corner-rounding factor handed to the engine's correction; the pocket path generator sets it
// from its parameter block before every pocket.
extern double PocketRoundFactor;
// Largest distance between an arc and its chords, in contour units.
constexpr double PocketCorrectionAber = 0.01;

// Replaces the set by its offset; a positive distance moves the contours inward.
void PocketOffsetProfiles(PocketProfileSet& set, double distance);
// Replaces the set by the union of both sets.
void PocketUnionProfiles(PocketProfileSet& set, const PocketProfileSet& other);
// Replaces the set by what of it lies outside the other set.
void PocketSubtractProfiles(PocketProfileSet& set, const PocketProfileSet& other);
// Area enclosed by a contour, arcs exact: positive counter-clockwise, negative clockwise.
double PocketSignedArea(const PocketContour& contour);
// Whether the union of the two sets had links with group A and with group B on both of their
// sides; neither set changes.
bool PocketUnionFlagsTest(const PocketProfileSet& set, const PocketProfileSet& other);

void PocketEngineSettings(Bool_Engine* engine);
void PocketAddToEngine(const PocketProfileSet& set, Bool_Engine* engine, GroupType group);
void PocketAddVertex(Bool_Engine* engine, const PocketVertex& vertex,
                     const PocketVertex* previous);
void PocketReadFromEngine(PocketProfileSet& set, Bool_Engine* engine);
