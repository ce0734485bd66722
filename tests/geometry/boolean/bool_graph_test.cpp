// The graph elements, the line geometry and the graph operations, on hand-built graphs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineTestHelpers.h"
#include "geometry/boolean/BoolExact.h"
#include "geometry/boolean/BoolGraph.h"
#include "geometry/boolean/BoolGraphList.h"
#include "geometry/boolean/BoolLine.h"
#include "geometry/boolean/BoolLink.h"
#include "geometry/boolean/BoolSweep.h"
#include "geometry/boolean/Bool_Engine.h"
#include "geometry/boolean/LinkFlagRecord.h"
#include "geometry/boolean/Node.h"

namespace {

std::vector<BoolLink*> Links(BoolGraph* graph) {
  std::vector<BoolLink*> links;
  for (BoolLink* link : *graph->GetLinkList()) links.push_back(link);
  return links;
}

class GraphTest : public ::testing::Test {
 protected:
  GraphTest() { ApplyPocketSettings(engine); }

  // A closed chain through the points (grid units), one link per edge with the tags 1, 2, ...
  BoolGraph* Chain(const std::vector<std::pair<int64_t, int64_t>>& points) {
    auto* graph = new BoolGraph(&engine);
    std::vector<Node*> nodes;
    for (auto [x, y] : points) nodes.push_back(new Node(x, y));
    for (size_t i = 0; i < nodes.size(); i++)
      graph->AddLink(nodes[i], nodes[(i + 1) % nodes.size()], static_cast<int32_t>(i + 1));
    graphs.emplace_back(graph);
    return graph;
  }

  std::vector<std::pair<int64_t, int64_t>> BeginPoints(BoolGraph* graph) {
    std::vector<std::pair<int64_t, int64_t>> points;
    for (BoolLink* link : *graph->GetLinkList())
      points.push_back({link->GetBeginNode()->GetX(), link->GetBeginNode()->GetY()});
    return points;
  }

  Bool_Engine engine;
  std::vector<std::unique_ptr<BoolGraph>> graphs;
};

}  // namespace

TEST_F(GraphTest, PointsAreClassifiedAgainstALineWithAMargin) {
  BoolGraph* graph = Chain({{0, 0}, {10, 0}, {5, 8}});
  BoolLine line(graph->GetFirstLink(), &engine);
  struct Case {
    int64_t x, y;
    PointStatus onLine, inLine;
  };
  for (Case c : {Case{5, 3, POINT_LEFT, POINT_LEFT}, Case{5, -3, POINT_RIGHT, POINT_RIGHT},
                 Case{5, 1, POINT_ON_LINE, POINT_IN_SEGMENT}, Case{20, 0, POINT_ON_LINE, POINT_ON_LINE},
                 Case{11, 0, POINT_ON_LINE, POINT_IN_SEGMENT}}) {
    Node node(c.x, c.y);
    double distance = 0.0;
    EXPECT_EQ(line.PointOnLine(&node, distance, 1.0), c.onLine) << c.x << "," << c.y;
    EXPECT_EQ(line.PointInLine(&node, distance, 1.0), c.inLine) << c.x << "," << c.y;
  }
  Node above(5, 3);
  double distance = 0.0;
  line.PointOnLine(&above, distance, 1.0);
  EXPECT_DOUBLE_EQ(distance, -3.0);
}

TEST_F(GraphTest, LineYAtXAndIntersection) {
  BoolGraph* graph = Chain({{0, 0}, {10, 5}, {4, -5}, {4, 5}});
  std::vector<BoolLink*> links = Links(graph);
  BoolLine sloped(links[0], &engine);
  sloped.CalculateLineParameters();
  EXPECT_EQ(sloped.Calculate_Y(3), 2);  // 1.5 + 0.5, cut
  EXPECT_EQ(sloped.Calculate_Y_from_X(3), 1);
  BoolGraph* cross = Chain({{0, 0}, {10, 0}, {4, -5}, {4, 5}});
  std::vector<BoolLink*> c = Links(cross);
  BoolLine horizontal(c[0], &engine);
  BoolLine vertical(c[2], &engine);
  horizontal.CalculateLineParameters();
  vertical.CalculateLineParameters();
  LPoint point;
  ASSERT_TRUE(horizontal.Intersection(&point, &vertical));
  EXPECT_EQ(point.GetX(), 4);
  EXPECT_EQ(point.GetY(), 0);
}

TEST_F(GraphTest, CrossingsSplitALinkIntoPiecesAlongIt) {
  BoolGraph* graph = Chain({{0, 0}, {10, 0}, {10, 10}});
  BoolLink* link = graph->GetFirstLink();
  BoolLine line(link, &engine);
  Node* at7 = line.AddCrossing(7, 0);
  line.AddCrossing(3, 0);
  line.AddCrossing(5, 0);
  line.AddCrossing(at7);               // the same node again: kept once
  line.AddCrossing(link->GetEndNode());  // the link's own node: not recorded
  EXPECT_EQ(line.GetCrossList()->count(), 3);
  DL_Iter<BoolLink*> it(graph->GetLinkList());
  ASSERT_TRUE(line.ProcessCrossings(&it));
  it.Detach();
  EXPECT_EQ(link->GetEndNode()->GetX(), 3);
  ASSERT_EQ(graph->GetNumberOfLinks(), 6);
  std::vector<int64_t> begins;
  for (BoolLink* piece : *graph->GetLinkList()) {
    if (piece->GetBeginNode()->GetY() != 0 || piece->GetEndNode()->GetY() != 0 || piece == link)
      continue;
    EXPECT_TRUE(piece->BeenHere());
    begins.push_back(piece->GetBeginNode()->GetX());
  }
  // New pieces stand at the head of the list, the last one made first.
  EXPECT_EQ(begins, (std::vector<int64_t>{3, 5, 7}));
}

TEST_F(GraphTest, OperationFlagsFollowFromTheSideFlags) {
  BoolGraph* graph = Chain({{0, 0}, {10, 0}, {10, 10}});
  BoolLink* link = graph->GetFirstLink();
  link->SetLeftA(true);
  link->SetRightA(true);
  link->SetLineTypes(&engine);
  // Inside A on both sides: a boundary of no result that contains A.
  EXPECT_FALSE(link->IsMarked(OP_OR));
  EXPECT_FALSE(link->IsMarked(OP_A_SUB_B));
  EXPECT_FALSE(link->IsMarked(OP_EXOR));
  link->SetRightA(false);
  link->SetLeftB(true);
  link->SetLineTypes(&engine);
  EXPECT_TRUE(link->IsMarkedLeft(OP_AND));
  EXPECT_TRUE(link->IsMarkedLeft(OP_OR));
  EXPECT_FALSE(link->IsMarked(OP_EXOR));
  EXPECT_FALSE(link->IsMarked(BOOL_NON));
}

// What a preparation for one operation keeps must be what the operation marks: every side-flag
// combination under every operation.
TEST_F(GraphTest, BoundsAgreesWithTheOperationFlagsOfEverySideFlagCombination) {
  BoolGraph* graph = Chain({{0, 0}, {10, 0}, {10, 10}});
  BoolLink* link = graph->GetFirstLink();
  for (int bits = 0; bits < 16; bits++) {
    bool leftA = bits & 1, leftB = bits & 2, rightA = bits & 4, rightB = bits & 8;
    link->SetLeftA(leftA);
    link->SetLeftB(leftB);
    link->SetRightA(rightA);
    link->SetRightB(rightB);
    link->SetLineTypes(&engine);
    for (BOOL_OP op : {OP_OR, OP_AND, OP_EXOR, OP_A_SUB_B, OP_B_SUB_A})
      EXPECT_EQ(BoolLink::Bounds(op, leftA, leftB, rightA, rightB), link->IsMarked(op))
          << "side flags " << bits << " operation " << op;
  }
}

// A graph prepared for the operation that follows leaves out the links of other results; the
// operation must make the same graphs of it, link for link, as of a graph prepared for all.
// A self-crossing star (group A) and a square over two of its points (group B).
TEST_F(GraphTest, APreparationForOneOperationLeavesTheSameResults) {
  const int64_t u = 10000000;
  const std::vector<std::pair<int64_t, int64_t>> star = {
      {0, 10 * u}, {6 * u, -8 * u}, {-9 * u, 3 * u}, {9 * u, 3 * u}, {-6 * u, -8 * u}};
  const std::vector<std::pair<int64_t, int64_t>> square = {
      {-3 * u, -12 * u}, {-3 * u, 5 * u}, {12 * u, 5 * u}, {12 * u, -12 * u}};
  struct Link {
    int64_t x, y;
    int32_t tag;
    bool operator==(const Link&) const = default;
  };
  for (BOOL_OP op : {OP_OR, OP_AND, OP_EXOR, OP_A_SUB_B, OP_B_SUB_A}) {
    std::vector<std::vector<Link>> results[2];
    int prepared[2] = {0, 0};
    for (int only = 0; only < 2; only++) {
      BoolGraphList list(&engine);
      BoolGraph* a = Chain(star);
      BoolGraph* b = Chain(square);
      b->SetGroup(GROUP_B);
      list.insend(a);
      list.insend(b);
      for (auto& graph : graphs) graph.release();  // the list owns them now
      graphs.clear();
      BoolGraph total(&engine);
      list.Prepare(&total);
      total.Prepare(1, only == 1 ? op : BOOL_NON);
      prepared[only] = total.GetNumberOfLinks();
      BoolGraphList result(&engine);
      total.Boolean(op, &result);
      for (BoolGraph* graph : result) {
        results[only].emplace_back();
        for (BoolLink* link : *graph->GetLinkList())
          results[only].back().push_back(
              {link->GetBeginNode()->GetX(), link->GetBeginNode()->GetY(), link->GetTag()});
      }
    }
    EXPECT_FALSE(results[0].empty()) << op;
    EXPECT_TRUE(results[0] == results[1]) << op;
    EXPECT_LE(prepared[1], prepared[0]) << op;
    if (op == OP_AND) {
      EXPECT_LT(prepared[1], prepared[0]);
    }
  }
}

TEST_F(GraphTest, TheLinkFlagRecordFillsOnlyWhileSwitchedOnWithOne) {
  BoolGraph* graph = Chain({{0, 0}, {10, 0}, {10, 10}});
  BoolLink* link = graph->GetFirstLink();
  link->SetRightB(true);
  LinkFlagRecord& record = engine.GetLinkFlagRecord();
  for (uint8_t mode : {0, 2, 1}) {
    record.rightA = record.rightB = record.leftA = 0;
    record.leftB = 1;
    record.recording = mode;
    link->SetLineTypes(&engine);
    EXPECT_EQ(record.rightB, mode == 1 ? 1 : 0);
    EXPECT_EQ(record.leftB, 1);  // never cleared by the engine
    EXPECT_EQ(record.rightA, 0);
  }
}

// A node within the snap distance above or below a link at its X becomes a node of that link,
// one farther away does not: on a gentle link and on one far steeper than its Y is looked up
// quickly for.
TEST_F(GraphTest, ANodeNearALinkIsSnappedOntoItAtAnySlope) {
  const int64_t margin = engine.GetInternalMarge();
  ASSERT_GE(margin, 2);
  struct Case {
    const char* name;
    int64_t x1, y1;  // the link from (0, 0); the node beside its middle
    int64_t off;
    int cut;
  };
  const Case cases[] = {
      {"gentle, within", 20000000, 10000000, margin / 2, 1},
      {"gentle, below within", 20000000, 10000000, -margin / 2, 1},
      {"gentle, beyond", 20000000, 10000000, 3 * margin + 10, 0},
      {"steep, within", 10, 40000000, margin / 2, 1},
      {"steep, beyond", 10, 40000000, -(3 * margin + 10), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoolGraph* graph = Chain({{0, 0}, {c.x1, c.y1}, {c.x1 / 2, c.y1 / 2 + c.off}});
    EXPECT_EQ(BoolSweep::SnapNodes(&engine, graph->GetLinkList(), [] {}), c.cut);
    EXPECT_EQ(graph->GetNumberOfLinks(), 3 + c.cut);
  }
}

TEST_F(GraphTest, LinkDirectionHelpers) {
  BoolGraph* graph = Chain({{0, 5}, {10, 5}, {10, 10}, {10, 20}});
  std::vector<BoolLink*> links = Links(graph);
  BoolLink* horizontal = links[0];
  EXPECT_EQ(horizontal->GetLowNode(), horizontal->GetEndNode());
  EXPECT_EQ(horizontal->GetHighNode(), horizontal->GetEndNode());
  Node* begin = horizontal->GetBeginNode();
  horizontal->SetLeftA(true);
  horizontal->Redirect(begin);
  EXPECT_TRUE(horizontal->GetLeftA());
  horizontal->Redirect(horizontal->GetEndNode());
  EXPECT_TRUE(horizontal->GetRightA());
  horizontal->Redirect(horizontal->GetEndNode());
  EXPECT_EQ(horizontal->GetBeginNode(), begin);
  EXPECT_TRUE(horizontal->GetLeftA());
  // A vertical link takes the area under it from its left flags.
  BoolLink* vertical = links[2];
  vertical->SetLeftA(true);
  EXPECT_FALSE(vertical->IsHole(OP_OR));
}

TEST_F(GraphTest, NodeMergeMovesTheLinksAndReportsTheirCount) {
  BoolGraph* graph = Chain({{0, 0}, {10, 0}, {10, 10}});
  BoolGraph* other = Chain({{0, 0}, {-10, 0}, {-10, -10}});
  Node* keep = graph->GetFirstLink()->GetBeginNode();
  EXPECT_EQ(keep->Merge(keep), 0);
  Node* absorbed = other->GetFirstLink()->GetBeginNode();
  new BoolLink(absorbed, new Node(5, 5));  // a third link at the absorbed node
  BoolLink* third = absorbed->GetLinkList()->headitem();
  other->AddLink(third);
  EXPECT_EQ(keep->Merge(absorbed), 3);
  EXPECT_EQ(keep->GetNumberOfLinks(), 5);
  EXPECT_EQ(third->GetBeginNode(), keep);
}

TEST_F(GraphTest, NodeSimplifyDropsMiddleNodesInLine) {
  Node first(0, 0), middle(5, 0), last(10, 0);
  EXPECT_TRUE(last.Simplify(&first, &middle, 1, &engine));
  Node bent(5, 3);
  EXPECT_FALSE(last.Simplify(&first, &bent, 1, &engine));
  Node close(0, 1);
  EXPECT_TRUE(last.Simplify(&first, &close, 1, &engine));
}

TEST_F(GraphTest, RotatingBackAndForthRestoresEveryNode) {
  BoolGraph* graph = Chain({{3, 7}, {-20, 4}, {9, -11}, {15, 2}});
  auto before = BeginPoints(graph);
  graph->Rotate(false);
  EXPECT_NE(BeginPoints(graph), before);
  graph->Rotate(true);
  auto after = BeginPoints(graph);
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before);
}

TEST_F(GraphTest, MakeClockWiseReversesOnlyACounterClockwiseChain) {
  BoolGraph* clockwise = Chain({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  EXPECT_FALSE(clockwise->MakeClockWise());
  BoolGraph* counter = Chain({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  EXPECT_TRUE(counter->MakeClockWise());
  for (BoolLink* link : *counter->GetLinkList()) {
    if (link->GetBeginNode()->GetY() == 10 && link->GetEndNode()->GetY() == 10) {
      EXPECT_LT(link->GetBeginNode()->GetX(), link->GetEndNode()->GetX());
    }
  }
}

TEST_F(GraphTest, SimplifyMergesCollinearRunsKeepingTheirTags) {
  BoolGraph* graph =
      Chain({{0, 0}, {0, 5}, {0, 10}, {5, 10}, {10, 10}, {10, 5}, {10, 0}, {5, 0}});
  EXPECT_TRUE(graph->Simplify(1));
  ASSERT_EQ(graph->GetNumberOfLinks(), 4);
  for (BoolLink* link : *graph->GetLinkList()) {
    int64_t dx = std::abs(link->GetEndNode()->GetX() - link->GetBeginNode()->GetX());
    int64_t dy = std::abs(link->GetEndNode()->GetY() - link->GetBeginNode()->GetY());
    EXPECT_EQ(dx + dy, 10);
    EXPECT_GT(link->GetTag(), 0);
  }
  EXPECT_FALSE(graph->Simplify(1));
}

TEST_F(GraphTest, SimplifyDeletesALinkShorterThanTheMargin) {
  BoolGraph* graph = Chain({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {1, 1}});
  EXPECT_TRUE(graph->Simplify(1));
  EXPECT_EQ(graph->GetNumberOfLinks(), 4);
}

TEST_F(GraphTest, SmoothenDropsANodeOnAnEdgeAndLeavesATriangle) {
  BoolGraph* triangle = Chain({{0, 0}, {0, 10}, {10, 0}});
  EXPECT_FALSE(triangle->Smoothen(0));
  BoolGraph* square = Chain({{0, 0}, {0, 100}, {50, 100}, {100, 100}, {100, 0}});
  EXPECT_TRUE(square->Smoothen(0));
  EXPECT_EQ(square->GetNumberOfLinks(), 4);
}

TEST_F(GraphTest, ArcChordCountsFollowTheDeviation) {
  struct Case {
    int64_t radius;
    double deviation;
    int links;
  };
  for (Case c : {Case{1000, 1.0, 18}, Case{1000, 1000.0, 1}, Case{1000, 2500.0, 1}}) {
    BoolGraph graph(&engine);
    Node centre(0, 0);
    auto* begin = new Node(c.radius, 0);
    auto* end = new Node(0, -c.radius);
    graph.CreateArc(&centre, begin, end, static_cast<double>(c.radius), true, c.deviation, 7);
    EXPECT_EQ(graph.GetNumberOfLinks(), c.links) << c.deviation;
    for (BoolLink* link : *graph.GetLinkList()) EXPECT_EQ(link->GetTag(), 7);
  }
}

TEST_F(GraphTest, GraphListMergeUnitesOverlappingSquares) {
  BoolGraphList list(&engine);
  // Grid units: 10^7 per unit, far above the snap distance.
  const int64_t u = 10000000;
  list.insend(Chain({{0, 0}, {0, 10 * u}, {10 * u, 10 * u}, {10 * u, 0}}));
  list.insend(Chain({{5 * u, 5 * u}, {5 * u, 15 * u}, {15 * u, 15 * u}, {15 * u, 5 * u}}));
  for (auto& graph : graphs) graph.release();  // the list owns them now
  list.Merge();
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(list.headitem()->GetNumberOfLinks(), 8);
}

TEST_F(GraphTest, BooleanOnAnEmptyListChangesNothing) {
  BoolGraphList list(&engine);
  list.Boolean(OP_OR, 1);
  EXPECT_TRUE(list.empty());
}

// The sweep's crossing places come from 128-bit products turned into doubles: a non-negative
// value must round as the high word times 2^64 plus the low word's own conversion does (the order
// the sweep takes its crossings in), a negative one as its magnitude does, and both lie within a
// unit in the last place of the exact value. Low words with the top bit set, ties at the rounding
// step (to the even double below and above), and negative values, small ones too: their two's
// complement words once cancelled (-1 and -5 gave 0, a crossing at negative X taken too late).
TEST(ExactTest, WideProductsBecomeDoublesWithinAUnitOfTheirValue) {
  auto wide = [](int64_t high, uint64_t low) {
    return static_cast<__int128>(
        (static_cast<unsigned __int128>(static_cast<uint64_t>(high)) << 64) | low);
  };
  auto wordByWord = [](__int128 v) {
    return static_cast<double>(static_cast<int64_t>(v >> 64)) * 18446744073709551616.0 +
           static_cast<double>(static_cast<uint64_t>(v));
  };
  const __int128 cases[] = {
      0,
      1,
      wide(0, 0x8000000000000000ull),
      wide(0, 0xffffffffffffffffull),
      wide(0, 0x8000000000000400ull),
      wide(0, 0x8000000000000c00ull),
      wide(0, 0x8000000000000401ull),
      wide(0, 0x00000000ffffffffull),
      wide(0, 0x0020000000000001ull),
      wide(1, 0x8000000000000000ull),
      wide(int64_t{1} << 40, 0x9e3779b97f4a7c15ull),
      wide(int64_t{1} << 62, 0xfffffffffffff800ull),
  };
  for (__int128 v : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int64_t>(v >> 64)) + " " +
                 std::to_string(static_cast<uint64_t>(v)));
    const double d = boolexact::ToDouble(v);
    EXPECT_EQ(d, wordByWord(v));
    EXPECT_EQ(boolexact::ToDouble(-v), -d);
    const double exact = static_cast<double>(v);
    EXPECT_LE(std::fabs(d - exact), std::nextafter(exact, INFINITY) - exact);
  }
  for (int64_t small : {int64_t{-1}, int64_t{-5}, int64_t{-1000}, -(int64_t{1} << 53)})
    EXPECT_EQ(boolexact::ToDouble(small), static_cast<double>(small));
}

namespace {

// The arena serves only where the address sanitizer does not watch every element.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kArenaServesInThisBuild = false;
#else
constexpr bool kArenaServesInThisBuild = true;
#endif

}  // namespace

// An element dropped where its own arena does not serve (another arena serves, or none) goes back
// where it came from: a heap element to the heap, an arena's element to that arena, which hands
// it out again; the other arena never does.
TEST(BoolArenaTest, DroppedElementsGoBackWhereTheyCameFrom) {
  BoolArena first, second;
  Node* fromHeap = new Node(1, 2);
  Node* fromFirst = nullptr;
  {
    BoolArena::Scope scope(&first);
    fromFirst = new Node(3, 4);
  }
  delete fromFirst;  // no arena serves
  {
    BoolArena::Scope scope(&second);
    delete fromHeap;
    Node* again = new Node(5, 6);
    EXPECT_NE(again, fromFirst);
    delete again;
  }
  {
    BoolArena::Scope scope(&first);
    Node* reused = new Node(7, 8);
    if (kArenaServesInThisBuild) {
      EXPECT_EQ(reused, fromFirst);
    }
    BoolArena::Scope inner(&second);
    delete reused;  // another arena serves
  }
  BoolArena::Scope scope(&first);
  Node* reusedAgain = new Node(9, 10);
  if (kArenaServesInThisBuild) {
    EXPECT_EQ(reusedAgain, fromFirst);
  }
  EXPECT_EQ(reusedAgain->GetX(), 9);
  delete reusedAgain;
}

// The room an arena plans ahead (large blocks, then one of small pages with spare room) serves
// elements like any other: each keeps its place, and one dropped there is handed out again.
TEST(BoolArenaTest, PlannedRoomServesLikeAnyOther) {
  BoolArena arena;
  BoolArena::Scope scope(&arena);
  // Past the first small blocks: one large block, then part of the small pages.
  const size_t count = (size_t{7} << 20) / sizeof(Node);
  BoolArena::Expect(count * sizeof(Node));
  std::vector<Node*> nodes;
  for (size_t i = 0; i < count + count / 4; i++)
    nodes.push_back(new Node(static_cast<int64_t>(i), -static_cast<int64_t>(i)));
  for (size_t i : {size_t{0}, count / 2, count - 1, count, nodes.size() - 1}) {
    EXPECT_EQ(nodes[i]->GetX(), static_cast<int64_t>(i));
    EXPECT_EQ(nodes[i]->GetY(), -static_cast<int64_t>(i));
  }
  Node* last = nodes.back();
  nodes.pop_back();
  delete last;
  Node* again = new Node(1, 1);
  if (kArenaServesInThisBuild) {
    EXPECT_EQ(again, last);
  }
  nodes.push_back(again);
  for (Node* node : nodes) delete node;
}
