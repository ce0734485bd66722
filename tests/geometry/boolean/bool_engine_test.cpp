#include "geometry/boolean/Bool_Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "EngineTestHelpers.h"
#include "geometry/boolean/BoolGraph.h"
#include "geometry/boolean/BoolGraphList.h"
#include "geometry/boolean/BoolLink.h"
#include "geometry/boolean/Node.h"
#include "platform/kernel/files.h"

namespace {

class PocketEngine : public ::testing::Test {
 protected:
  PocketEngine() { ApplyPocketSettings(engine); }
  Bool_Engine engine;
};

std::string ThrownMessage(Bool_Engine& engine, int32_t operation) {
  try {
    engine.Do_Operation(operation);
  } catch (const Bool_Engine_Error& error) {
    return error.GetErrorMessage() + std::string("|") + error.GetHeaderMessage();
  }
  return "";
}

bool SameRing(const TestRing& ring, const TestRing& expected) {
  if (ring.size() != expected.size()) return false;
  for (size_t shift = 0; shift < ring.size(); shift++) {
    bool same = true;
    for (size_t i = 0; i < ring.size() && same; i++) {
      const TestPoint& p = ring[(i + shift) % ring.size()];
      same = std::fabs(p.x - expected[i].x) < 1e-9 && std::fabs(p.y - expected[i].y) < 1e-9;
    }
    if (same) return true;
  }
  return false;
}

}  // namespace

// 260.566 x 1000 is 260565.99999999997 in binary: cut toward zero it became 260.565.
TEST_F(PocketEngine, CoordinatesRoundTripAtTheNearestGridPoint) {
  struct Case {
    double in;
    double out;
  };
  for (Case c : {Case{260.566, 260.566}, Case{-260.566, -260.566}, Case{0.0015, 0.002},
                 Case{-0.0015, -0.002}, Case{0.0014, 0.001}, Case{12.3456, 12.346},
                 Case{0.29, 0.29}, Case{-0.0004, 0.0}}) {
    Bool_Engine e;
    ApplyPocketSettings(e);
    AddRing(e, {{c.in, c.in}, {c.in + 1, c.in}, {c.in, c.in + 1}}, GROUP_A);
    ASSERT_TRUE(e.StartPolygonGet());
    ASSERT_TRUE(e.PolygonHasMorePoints());
    EXPECT_DOUBLE_EQ(e.GetPolygonXPoint(), c.out) << c.in;
    EXPECT_DOUBLE_EQ(e.GetPolygonYPoint(), c.out) << c.in;
  }
  EXPECT_EQ(engine.GetInternalMarge(), 10000);
}

// The edge y = 3x - 2 leaves the unit square at x = 2/3: read back as 0.667, not 0.666.
TEST_F(PocketEngine, CrossingPointsReadBackAtTheNearestGridPoint) {
  AddRing(engine, Rectangle(0, 0, 1, 1), GROUP_A);
  AddRing(engine, {{0, -2}, {1, 1}, {1, -2}}, GROUP_B);
  engine.Do_Operation(OP_AND);
  std::vector<TestRing> result = ReadResult(engine);
  ASSERT_EQ(result.size(), 1u);
  std::vector<double> xs;
  for (const TestPoint& p : result[0]) xs.push_back(p.x);
  std::sort(xs.begin(), xs.end());
  ASSERT_EQ(xs.size(), 3u);
  EXPECT_DOUBLE_EQ(xs[0], 0.667);
  EXPECT_DOUBLE_EQ(xs[1], 1.0);
}

TEST_F(PocketEngine, InputPolygonStoresEachTagOnTheLinkEndingAtItsPoint) {
  ASSERT_TRUE(engine.StartPolygonAdd(GROUP_B));
  engine.AddPoint(0, 0, 11);
  engine.AddPoint(10, 0, 12);
  engine.AddPoint(10, 10, 13);
  engine.AddPoint(0, 10, 14);
  ASSERT_TRUE(engine.EndPolygonAdd());
  BoolGraph* graph = engine.GetGraphList()->headitem();
  std::vector<int32_t> tags;
  for (BoolLink* link : *graph->GetLinkList()) {
    tags.push_back(link->GetTag());
    EXPECT_EQ(link->Group(), GROUP_B);
  }
  EXPECT_EQ(tags, (std::vector<int32_t>{12, 13, 14, 0}));
}

TEST_F(PocketEngine, ReadBackGivesTheTagOfTheLinkLeavingEachVertex) {
  // Point tags 1..4: the links leaving (0,0), (10,0), (10,10), (0,10) carry 2, 3, 4 and 0.
  AddRing(engine, {{0, 0, 1}, {10, 0, 2}, {10, 10, 3}, {0, 10, 4}}, GROUP_A);
  std::vector<TestRing> rings = ReadResult(engine);
  ASSERT_EQ(rings.size(), 1u);
  ASSERT_EQ(rings[0].size(), 4u);
  struct Case {
    double x, y;
    int32_t tag;
  };
  for (Case c : {Case{0, 0, 2}, Case{10, 0, 3}, Case{10, 10, 4}, Case{0, 10, 0}}) {
    auto it = std::find_if(rings[0].begin(), rings[0].end(),
                           [&](const TestPoint& p) { return p.x == c.x && p.y == c.y; });
    ASSERT_NE(it, rings[0].end());
    EXPECT_EQ(it->tag, c.tag) << c.x << "," << c.y;
  }
}

TEST_F(PocketEngine, BooleanOperationsOnSquares) {
  TestRing outer = Rectangle(0, 0, 10, 10);
  EXPECT_TRUE(RunOperation({outer}, {Rectangle(20, 20, 30, 30)}, OP_AND).empty());
  std::vector<TestRing> nestedOr = RunOperation({outer}, {Rectangle(2, 2, 8, 8)}, OP_OR);
  ASSERT_EQ(nestedOr.size(), 1u);
  EXPECT_TRUE(SameRing(nestedOr[0], {{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
  std::vector<TestRing> crossing = RunOperation({outer}, {Rectangle(5, 5, 15, 15)}, OP_EXOR);
  EXPECT_NEAR(-TotalArea(crossing), 150.0, 1e-9);
}

// The hole comes back joined to its outline: one chain over both squares, with the two hole
// links lying on top of each other.
TEST_F(PocketEngine, DifferenceOfNestedSquaresIsOneChainWithCoincidingHoleLinks) {
  std::vector<TestRing> rings = RunOperation({Rectangle(0, 0, 10, 10)}, {Rectangle(2, 2, 8, 8)},
                                             OP_A_SUB_B);
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_NEAR(-TotalArea(rings), 64.0, 1e-9);
  const TestRing& ring = rings[0];
  int bridges = 0;
  for (size_t i = 0; i < ring.size(); i++) {
    const TestPoint& a = ring[i];
    const TestPoint& b = ring[(i + 1) % ring.size()];
    for (size_t j = 0; j < ring.size(); j++) {
      const TestPoint& c = ring[j];
      const TestPoint& d = ring[(j + 1) % ring.size()];
      if (a.x == d.x && a.y == d.y && b.x == c.x && b.y == c.y) bridges++;
    }
  }
  EXPECT_EQ(bridges, 2);
}

TEST_F(PocketEngine, WindingRuleDecidesWhetherANestedSquareOfTheSameGroupCounts) {
  for (bool winding : {false, true}) {
    Bool_Engine e;
    ApplyPocketSettings(e);
    e.SetWindingRule(winding);
    AddRing(e, Rectangle(0, 0, 10, 10), GROUP_A);
    AddRing(e, Rectangle(2, 2, 8, 8), GROUP_A);
    AddRing(e, Rectangle(-1, -1, 11, 11), GROUP_B);
    e.Do_Operation(OP_AND);
    EXPECT_NEAR(-TotalArea(ReadResult(e)), winding ? 100.0 : 64.0, 1e-9) << winding;
  }
}

TEST_F(PocketEngine, CorrectionShrinksAndGrowsASquare) {
  struct Case {
    double factor;
    double area;
  };
  // Growing rounds the outer corners with chords; shrinking keeps them sharp.
  for (Case c : {Case{-1.0, 64.0}, Case{-6.0, 0.0}, Case{1.0, 143.0}}) {
    Bool_Engine e;
    ApplyPocketSettings(e);
    AddRing(e, Rectangle(0, 0, 10, 10), GROUP_A);
    e.SetCorrectionFactor(c.factor);
    e.Do_Operation(OP_CORRECTION);
    std::vector<TestRing> rings = ReadResult(e);
    EXPECT_NEAR(-TotalArea(rings), c.area, 0.2) << c.factor;
    if (c.factor == -1.0) {
      ASSERT_EQ(rings.size(), 1u);
      EXPECT_TRUE(SameRing(rings[0], {{1, 1}, {1, 9}, {9, 9}, {9, 1}}));
    }
    if (c.area == 0.0) {
      EXPECT_TRUE(rings.empty());
    }
  }
}

TEST_F(PocketEngine, CorrectionOfTwoPolygonsKeepsTheirOrder) {
  AddRing(engine, Rectangle(0, 0, 10, 10), GROUP_A);
  AddRing(engine, Rectangle(20, 0, 40, 10), GROUP_A);
  engine.SetCorrectionFactor(-1.0);
  engine.Do_Operation(OP_CORRECTION);
  std::vector<TestRing> rings = ReadResult(engine);
  ASSERT_EQ(rings.size(), 2u);
  // The list holds the polygons in the reverse order of their adding.
  EXPECT_NEAR(-SignedArea(rings[0]), 18.0 * 8.0, 1e-9);
  EXPECT_NEAR(-SignedArea(rings[1]), 64.0, 1e-9);
}

TEST_F(PocketEngine, WrongOperationCodesThrow) {
  for (int32_t code : {0, 9}) {
    EXPECT_EQ(ThrownMessage(engine, code), " Fatal Error|Fatal Error") << code;
  }
}

TEST_F(PocketEngine, CoordinateBeyondTheGridThrowsAndLeavesThePolygonOpen) {
  ASSERT_TRUE(engine.StartPolygonAdd(GROUP_A));
  engine.AddPoint(0, 0, 0);
  EXPECT_THROW(engine.AddPoint(1e13, 0, 0), Bool_Engine_Error);
  EXPECT_THROW(engine.AddPoint(0, -1e13, 0), Bool_Engine_Error);
  EXPECT_FALSE(engine.StartPolygonAdd(GROUP_A));
  EXPECT_TRUE(engine.AddPoint(10, 0, 0));
  EXPECT_TRUE(engine.AddPoint(10, 10, 0));
  EXPECT_TRUE(engine.EndPolygonAdd());
  EXPECT_EQ(engine.GetGraphList()->headitem()->GetNumberOfLinks(), 3);
}

TEST_F(PocketEngine, CallsOutOfOrderReturnFalse) {
  EXPECT_FALSE(engine.AddPoint(0, 0, 0));
  EXPECT_FALSE(engine.EndPolygonAdd());
  EXPECT_FALSE(engine.StartPolygonGet());
  EXPECT_TRUE(engine.StartPolygonAdd(GROUP_A));
  EXPECT_FALSE(engine.StartPolygonAdd(GROUP_B));
  EXPECT_TRUE(engine.GetGraphList()->count() == 1);
}

TEST_F(PocketEngine, PolygonsOfFewerThanThreePointsAreRefused) {
  for (int points = 0; points < 3; points++) {
    ASSERT_TRUE(engine.StartPolygonAdd(GROUP_A));
    for (int i = 0; i < points; i++) engine.AddPoint(i, i * i, 0);
    EXPECT_FALSE(engine.EndPolygonAdd());
    EXPECT_TRUE(engine.GetGraphList()->empty());
  }
}

// An engine whose progress report fails in the middle of a boolean operation.
class FailingEngine : public Bool_Engine {
 public:
  explicit FailingEngine(const char* failAt) : m_failAt(failAt) {}
  void ReportState(const char* text) override {
    if (std::string(text) == m_failAt) throw Bool_Engine_Error("broken graph", "graph", 9, 0);
  }

 private:
  std::string m_failAt;
};

// Regression: the run loop of the graph list swallowed an error of its only run, so a failed
// operation looked like an empty result.
TEST(BoolEngineErrors, AFailedBooleanOperationReachesTheCaller) {
  for (const char* failAt : {"Set operation Flags", "Linking Holes"}) {
    FailingEngine engine(failAt);
    ApplyPocketSettings(engine);
    AddRing(engine, Rectangle(0, 0, 10, 10), GROUP_A);
    AddRing(engine, Rectangle(2, 2, 8, 8), GROUP_B);
    EXPECT_EQ(ThrownMessage(engine, OP_A_SUB_B), "broken graph|graph") << failAt;
  }
}

TEST(BoolEngineErrors, ErrorTextsAreCopiedAndDefaulted) {
  Bool_Engine_Error error(nullptr, nullptr, 9, 1);
  EXPECT_STREQ(error.GetErrorMessage(), "non specified");
  EXPECT_STREQ(error.GetHeaderMessage(), "non specified");
  Bool_Engine_Error copy(Bool_Engine_Error(std::string(300, 'x').c_str(), "h", 0, 1));
  EXPECT_EQ(std::string(copy.GetErrorMessage()).size(), 199u);
  EXPECT_EQ(copy.GetErrorDegree(), 0);
}

TEST(BoolEngineLog, TheLogHoldsItsHeaderTheSettingsAndTheRefusals) {
  // A root of its own, so that test programs running at the same time never share it.
  std::string pattern = (std::filesystem::temp_directory_path() / "bool-engine-log-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  std::filesystem::path root = pattern;
  std::filesystem::create_directories(root / "C" / "temp");
  krn::SetRoot(root.string());
  {
    Bool_Engine engine;
    engine.SetLog(true);
    engine.SetMarge(0.001);
    engine.SetGrid(10000);
    // The refusal's own text goes to the log; the error thrown is the engine's generic one.
    EXPECT_EQ(ThrownMessage(engine, 9), " Fatal Error|Fatal Error");
  }
  std::ifstream file(root / "C" / "temp" / "boolengine.log");
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ(text.str().rfind("Logfile created on:\t\t\t", 0), 0u) << text.str();
  EXPECT_NE(text.str().find("Bool_Engine::m_MARGE = 0.001000\r\n"), std::string::npos);
  EXPECT_NE(text.str().find("Bool_Engine::m_GRID = 10000\r\n"), std::string::npos);
  EXPECT_NE(text.str().find("FATAL ERROR:  Command Error\r\nFATAL ERROR:  Wrong operation\r\n"),
            std::string::npos);
  std::filesystem::remove_all(root);
}

// Three links on one slanted edge (two triangles of group A meeting there, a copy of one of
// them in group B) make one bundle; in the second case the two sides of a narrow triangle of
// group B cross the whole bundle. Results against their areas, both inside the outline of A.
TEST_F(PocketEngine, ABundleOfThreeCoincidingLinksCrossedByOthers) {
  const TestRing above = {{0, 0}, {10, 2}, {5, 10}};  // 45
  const TestRing below = {{0, 0}, {10, 2}, {5, -10}};  // 55
  const TestRing narrow = {{4, -3}, {6, -3}, {5, 6}};  // 9; 6.2208 of it below the edge
  struct Case {
    std::vector<TestRing> b;
    double areaOfB;  // inside A: the intersection; A less B is the rest of A's 100
  };
  for (const Case& c : {Case{{above}, 45.0}, Case{{above, narrow}, 51.2208}}) {
    SCOPED_TRACE(c.b.size());
    const std::vector<TestRing> a = {above, below};
    EXPECT_NEAR(-TotalArea(RunOperation(a, c.b, OP_AND)), c.areaOfB, 0.01);
    EXPECT_NEAR(-TotalArea(RunOperation(a, c.b, OP_OR)), 100.0, 0.01);
    EXPECT_NEAR(-TotalArea(RunOperation(a, c.b, OP_A_SUB_B)), 100.0 - c.areaOfB, 0.01);
    EXPECT_TRUE(RunOperation(a, c.b, OP_B_SUB_A).empty());
  }
}
