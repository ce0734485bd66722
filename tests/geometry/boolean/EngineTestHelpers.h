// Drives a Bool_Engine through its polygon interface for the tests.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/boolean/Bool_Engine.h"

struct TestPoint {
  double x;
  double y;
  int32_t tag = 0;
};
using TestRing = std::vector<TestPoint>;

// The pocketing's settings: 0.001 snap, grid 1000 x 10000.
void ApplyPocketSettings(Bool_Engine& engine);
void AddRing(Bool_Engine& engine, const TestRing& ring, GroupType group);
std::vector<TestRing> ReadResult(Bool_Engine& engine);
// One operation on two groups of rings, with the pocketing's settings.
std::vector<TestRing> RunOperation(const std::vector<TestRing>& a, const std::vector<TestRing>& b,
                                   BOOL_OP operation, bool holeLinking = true);
double SignedArea(const TestRing& ring);
double TotalArea(const std::vector<TestRing>& rings);
double Perimeter(const TestRing& ring);
TestRing Rectangle(double x0, double y0, double x1, double y1);
