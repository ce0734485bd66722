/*
 * Runs the engine on fixed shapes and prints each result ring with its signed area and points, for
 * reading by eye. Nothing is asserted: a test fails only when an exception escapes it or the
 * process dies. The later shapes run with and without hole linking, so that the two outputs can be
 * compared.
 */
#include <gtest/gtest.h>
#include <cstdio>

#include "EngineTestHelpers.h"

static void Dump(const std::vector<TestRing>& rings) {
  for (auto& r : rings) {
    printf("ring %zu area %g:", r.size(), SignedArea(r));
    for (auto& p : r) printf(" (%g,%g)", p.x, p.y);
    printf("\n");
  }
}

TEST(Smoke, Squares) {
  auto a = Rectangle(0, 0, 10, 10);
  auto b = Rectangle(5, 5, 15, 15);
  // The squares overlap by 5 x 5: an intersection has area 25, a union 175, a difference 75 and an
  // exclusive or 150, printed negative for clockwise outlines.
  for (int op = 1; op <= 5; op++) {
    printf("op %d\n", op);
    Dump(RunOperation({a}, {b}, (BOOL_OP)op));
  }
  printf("nested sub\n");
  Dump(RunOperation({a}, {Rectangle(2, 2, 8, 8)}, OP_A_SUB_B));
  printf("nested or\n");
  Dump(RunOperation({a}, {Rectangle(2, 2, 8, 8)}, OP_OR));
  printf("disjoint and\n");
  Dump(RunOperation({a}, {Rectangle(20, 20, 30, 30)}, OP_AND));
}

TEST(Smoke, Correction) {
  for (double f : {-1.0, 1.0, -6.0}) {
    Bool_Engine engine;
    ApplyPocketSettings(engine);
    AddRing(engine, Rectangle(0, 0, 10, 10), GROUP_A);
    // Replaces the 500 from ApplyPocketSettings, so it must follow that call and precede
    // Do_Operation. On a side of 10, -1 leaves 8 x 8 = 64, 1 gives about 143 with rounded corners,
    // and -6 leaves nothing.
    engine.SetCorrectionFactor(f);
    engine.Do_Operation(OP_CORRECTION);
    printf("correction %g\n", f);
    Dump(ReadResult(engine));
  }
}

TEST(Smoke, Pinched) {
  // Ring a passes through (6,6) twice, and both rings have the vertex (3,7).
  TestRing a = {{6,6},{3,7},{2,5},{4,5},{6,6},{8,6},{8,3},{9,4},{10,4},{10,5},{10,6},{10,9}};
  TestRing b = {{10,0},{10,8},{9,8},{9,2},{8,2},{8,5},{7,5},{6,5},{6,7},{5,7},{5,4},{4,4},{4,6},{3,6},{3,7},{2,7},{2,6},{1,6},{1,0}};
  printf("linked\n");
  Dump(RunOperation({a}, {b}, OP_OR, true));
  printf("not linked\n");
  Dump(RunOperation({a}, {b}, OP_OR, false));
}

TEST(Smoke, Linked2) {
  TestRing a = {{9,0},{9,7},{8,7},{8,1},{7,1},{7,8},{6,8},{5,8},{5,6},{4,6},{4,0}};
  TestRing b = {{6,7},{6,3},{10,2},{7,4},{9,4}};
  printf("linked\n");
  Dump(RunOperation({a}, {b}, OP_OR, true));
  printf("not linked\n");
  Dump(RunOperation({a}, {b}, OP_OR, false));
}

TEST(Smoke, Linked3) {
  TestRing a = {{11,0},{11,1},{10,1},{10,4},{9,4},{8,4},{8,1},{7,1},{7,4},{6,4},{6,3},{5,3},{5,4},{4,4},{4,3},{3,3},{3,0}};
  TestRing b = {{3,9},{2,10},{-1,7},{1,3},{6,4},{6,6}};
  printf("linked\n");
  Dump(RunOperation({a}, {b}, OP_OR, true));
  printf("not linked\n");
  Dump(RunOperation({a}, {b}, OP_OR, false));
}

TEST(Smoke, Linked4) {
  TestRing a = {{10.611,7.079},{12.639,8.504},{12.153,10.561},{9.752,8.774},{12.102,11.226},{8.781,8.763},{8.94,9.56},{9.647,12.084},{9.016,10.365},{8.188,12.082},{7.765,9.871},{6.975,10.578},{7.196,8.747},{5.542,11.19},{4.746,8.493},{4.345,8.438},{3.41,6.387},{6.307,6.459},{6.711,6.567},{2.751,4.779},{4.597,5.45},{6.303,4.346},{6.004,1.738},{7.488,4.903},{8.051,5.664},{8.26,3.736},{9.479,1.998},{10.172,1.933},{8.619,5.835},{10.749,2.702},{9.233,5.472},{12.267,4.084},{12.094,4.65},{12.31,5.336},{12.651,5.301},{13.37,5.363},{13.857,6.031},{12.465,6.549}};
  TestRing b = {{9.466,4.447},{8.868,4.601},{11.835,6.771},{12.258,8.139},{10.842,7.649},{10.589,8.319},{8.889,7.201},{9.065,8.044},{9.281,9.683},{8.28,9.626},{8.21,9.472},{6.583,5.245},{5.756,4.69},{5.729,3.472},{5.413,2.561},{7.122,3.15},{6.087,1.354},{6.2,0.506},{5.396,-1.065},{7.26,0.434},{8.684,0.035},{8.768,0.741},{11.222,2.771},{10.928,2.906},{13.567,2.616},{9.639,3.805}};
  // An engine error in the linked run is printed and the unlinked run still follows; an error
  // there fails the test.
  try {
  printf("linked\n");
  Dump(RunOperation({a}, {b}, OP_OR, true));
  } catch (Bool_Engine_Error& e) { printf("ERR %s\n", e.GetErrorMessage()); }
  printf("not linked\n");
  Dump(RunOperation({a}, {b}, OP_OR, false));
}
