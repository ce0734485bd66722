/*
 * Feeds rings into a Bool_Engine, runs one operation and copies the result out as plain point
 * lists, which the area and length functions measure. RunOperation builds a fresh engine for each
 * call, so no polygon or setting carries over. Engine errors pass through to the caller.
 */
#include "EngineTestHelpers.h"

#include <cmath>

void ApplyPocketSettings(Bool_Engine& engine) {
  engine.SetMarge(0.001);
  engine.SetGrid(10000);
  engine.SetDGrid(1000.0);
  engine.SetCorrectionFactor(500.0);
  engine.SetCorrectionAber(0.01);
  engine.SetSmoothAber(10.0);
  engine.SetMaxlinemerge(1000.0);
  engine.SetRoundfactor(1.0);
}

void AddRing(Bool_Engine& engine, const TestRing& ring, GroupType group) {
  engine.StartPolygonAdd(group);
  for (const TestPoint& p : ring) engine.AddPoint(p.x, p.y, p.tag);
  engine.EndPolygonAdd();
}

// PolygonHasMorePoints has to come before the getters of each point, the first included, and
// EndPolygonGet closes a ring before the next StartPolygonGet.
std::vector<TestRing> ReadResult(Bool_Engine& engine) {
  std::vector<TestRing> rings;
  while (engine.StartPolygonGet()) {
    TestRing ring;
    while (engine.PolygonHasMorePoints())
      ring.push_back({engine.GetPolygonXPoint(), engine.GetPolygonYPoint(),
                      engine.GetPolygonPointTag()});
    rings.push_back(ring);
    engine.EndPolygonGet();
  }
  return rings;
}

std::vector<TestRing> RunOperation(const std::vector<TestRing>& a, const std::vector<TestRing>& b,
                                   BOOL_OP operation, bool holeLinking) {
  Bool_Engine engine;
  ApplyPocketSettings(engine);
  engine.SetHoleLinking(holeLinking);
  for (const TestRing& ring : a) AddRing(engine, ring, GROUP_A);
  for (const TestRing& ring : b) AddRing(engine, ring, GROUP_B);
  engine.Do_Operation(operation);
  return ReadResult(engine);
}

// Shoelace sum, positive for counter-clockwise: Rectangle(0, 0, 10, 10) gives (100 + 100) / 2 =
// 100. The engine's outlines come back clockwise, thus negative.
double SignedArea(const TestRing& ring) {
  double area = 0.0;
  for (size_t i = 0; i < ring.size(); i++) {
    const TestPoint& p = ring[i];
    const TestPoint& q = ring[(i + 1) % ring.size()];
    area += p.x * q.y - q.x * p.y;
  }
  return area / 2.0;
}

double TotalArea(const std::vector<TestRing>& rings) {
  double area = 0.0;
  for (const TestRing& ring : rings) area += SignedArea(ring);
  return area;
}

double Perimeter(const TestRing& ring) {
  double length = 0.0;
  for (size_t i = 0; i < ring.size(); i++) {
    const TestPoint& p = ring[i];
    const TestPoint& q = ring[(i + 1) % ring.size()];
    length += std::hypot(q.x - p.x, q.y - p.y);
  }
  return length;
}

// Counter-clockwise when x0 < x1 and y0 < y1.
TestRing Rectangle(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}
