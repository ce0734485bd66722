// Operations on a profile as a whole: the construction points P1 and P2 from its first two
// construction elements, the choice of its start element, and the reversal of its direction.
// Called by the editor window on the GUI thread between StopDrawing and StartDrawing.
#pragma once

#include <cstdint>
#include <string>

#include "cad/model/CadModel.h"
#include "cad/solver/ProfileSolver.h"

namespace cad {

struct CadPoint {
  double x = 0, y = 0;
  std::wstring name;
  bool shown = false;
  bool found = false;
};

struct ConstructionPoints {
  CadPoint p1{0, 0, L"P1", false, false};
  CadPoint p2{0, 0, L"P2", false, false};
  CadPoint p1Backup{0, 0, L"P1", false, false};
  CadPoint p2Backup{0, 0, L"P2", false, false};
  // Two lines meet in one point only: P2 stays hidden.
  bool singlePoint = false;
};

// P1 and P2 from the first two construction (IS-SKIP) elements: Line/Line, Line/Arc, Arc/Arc.
// False when the profile has fewer than two of them (nothing computed).
bool IntersectConstructionElements(const CadProfile& profile, ProfileSolver& solver,
                                   ConstructionPoints& points);
// Leaving the intersection mode with the confirm key: found points stay shown, the others are
// put back from their backups.
void AcceptPoints(ConstructionPoints& points);

// Sets or clears the element at position as the start and brings it to the front of both the
// element and the solved list. Returns the element's new position.
size_t ToggleStartElement(CadProfile& profile, size_t position);
// Reverses every element and the order of both lists; returns the position of the first
// selected element (0 when none).
size_t ReverseProfile(CadProfile& profile);

void ReverseLine(CadElement& e);
void ReverseArc(CadElement& e);
void ReverseChamfer(CadElement& e);
void ReverseTangent(CadElement& e);
void ReverseConnection(CadElement& e);

}  // namespace cad
