// Profiles rebuilt into their finished contours: joins, tangent continuations, intersections
// with the next element, the closing fillet and a stop between profiles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cad/solver/ProfileSolver.h"
#include "tests/cad/GivenValues.h"

using namespace cad;
using cad_test::Add;
using cad_test::Give;
using cad_test::Given;

namespace {

// The tests fill a CadPiece with profile elements given by a few named values, run
// ProfileSolver::BuildEndElements on it and compare the end elements it leaves in each profile
// with coordinates worked out by hand. Given elements and end elements are separate lists, so the
// given ones can be built again after the results are deleted. CountingSolver replaces the
// solver's stop question to end a walk at a known place. The order of two solutions is tested
// directly through OrderSolutions, without building a piece.
constexpr double kEndTol = 1e-9;

struct Point {
  double x, y;
};

// Takes the computed coordinates first and the expected point second. Both checks are non-fatal,
// so a wrong x still lets y be reported, with the same text to tell the joints apart.
void ExpectPoint(double x, double y, Point p, const std::string& what) {
  EXPECT_NEAR(x, p.x, kEndTol) << what;
  EXPECT_NEAR(y, p.y, kEndTol) << what;
}

// Stops once it has been asked a given number of times.
class CountingSolver : public ProfileSolver {
 public:
  explicit CountingSolver(int32_t stopAt) : m_StopAt(stopAt) {}

 protected:
  // The count goes up before the comparison, so the first m_StopAt calls answer false and every
  // later one true. With 4, the fifth call is the first to stop.
  bool Stopped() const override { return ++m_Polls > m_StopAt; }

 private:
  int32_t m_StopAt;
  // Mutable because Stopped() is const in the base class and still has to count its calls.
  mutable int32_t m_Polls = 0;
};

}  // namespace

TEST(EndElements, TangentContinuations) {
  ProfileSolver solver;
  // A chained arc after a line: tangent at the line's end, sweeping A in its direction.
  {
    CadPiece piece;
    CadProfile& p = *piece.NewProfile("P", 0);
    Add(p, 1, kLine, {{"XI", 0}, {"YI", 0}, {"XF", 10}, {"YF", 0}});
    // Only sweep, radius and direction are given. The line arrives heading along +X and G3 turns
    // left, so the centre lies 5 above the joint at (10, 5), and a quarter turn ends at (15, 5).
    Add(p, 2, kArc, {{"A", 90}, {"R", 5}, {"G", 3}});
    solver.BuildEndElements(piece);
    ASSERT_EQ(p.EndElements().size(), 2u);
    const CadElement& arc = *p.EndElements()[1];
    ExpectPoint(arc.GetXI(), arc.GetYI(), {10, 0}, "arc start");
    ExpectPoint(arc.GetXC(), arc.GetYC(), {10, 5}, "arc centre");
    EXPECT_NEAR(arc.GetXF(), 15, 1e-6);
    EXPECT_NEAR(arc.GetYF(), 5, 1e-6);
    EXPECT_EQ(arc.GetG23(), 3.0);
  }
  // A length-only line after an arc: tangent to it at its end, LX long.
  {
    CadPiece piece;
    CadProfile& p = *piece.NewProfile("P", 0);
    // Clockwise from (0, 0) about (5, 0) the arc passes over the top and reaches (10, 0) heading
    // along -Y, which is why the 4 long line after it ends at (10, -4).
    Add(p, 1, kArc, {{"XI", 0}, {"YI", 0}, {"XF", 10}, {"YF", 0}, {"XC", 5}, {"YC", 0}, {"G", 2}});
    Add(p, 2, kLine, {{"LX", 4}});
    solver.BuildEndElements(piece);
    ASSERT_EQ(p.EndElements().size(), 2u);
    const CadElement& line = *p.EndElements()[1];
    ExpectPoint(line.GetXI(), line.GetYI(), {10, 0}, "line start");
    ExpectPoint(line.GetXF(), line.GetYF(), {10, -4}, "line end");
  }
  // A chained arc after an arc: it starts at the arc's end and is tangent to it there.
  {
    CadPiece piece;
    CadProfile& p = *piece.NewProfile("P", 0);
    Add(p, 1, kArc, {{"XI", 0}, {"YI", 0}, {"XF", 10}, {"YF", 0}, {"XC", 5}, {"YC", 0}, {"G", 2}});
    Add(p, 2, kArc, {{"A", 90}, {"R", 3}, {"G", 3}});
    solver.BuildEndElements(piece);
    ASSERT_EQ(p.EndElements().size(), 2u);
    const CadElement& arc = *p.EndElements()[1];
    ExpectPoint(arc.GetXI(), arc.GetYI(), {10, 0}, "second arc start");
    // Both centres on the common normal through the joint (the X axis).
    EXPECT_NEAR(arc.GetYC(), 0, 1e-6);
    // The absolute value accepts a centre on either side of the joint, at x = 7 or x = 13; the
    // side is not pinned down here.
    EXPECT_NEAR(std::fabs(arc.GetXC() - 10), 3, 1e-6);
    EXPECT_NEAR(std::hypot(arc.GetXF() - arc.GetXC(), arc.GetYF() - arc.GetYC()), 3, 1e-6);
  }
}

// Checks where the first element ends once the second is known. The joining limit holds for each
// axis: a gap of 0.01 in both x and y is about 0.0141 in a straight line and still counts as
// joined, while 0.011 in x alone is intersected. The line along y = 0 meets the circle of radius 5
// at -5 and 5, and the one nearer its end at -15 is expected.
TEST(EndElements, EndsMeetTheNextElement) {
  struct Case {
    const char* what;
    // An initializer_list does not own its values; they live as long as this local table, so a
    // case must not be copied out of the test.
    std::initializer_list<Given> first, second;
    Point end;
  } cases[] = {
      {"0.01 apart: joined as given", {{"XI", 0}, {"YI", 0}, {"XF", 10}, {"YF", 0}},
       {{"XI", 10.01}, {"YI", 0.01}, {"XF", 10.01}, {"YF", 10}}, {10, 0}},
      {"0.011 apart: intersected", {{"XI", 0}, {"YI", 0}, {"XF", 10}, {"YF", 0}},
       {{"XI", 10.011}, {"YI", 0}, {"XF", 10.011}, {"YF", 10}}, {10.011, 0}},
      {"parallel: own end kept", {{"XI", 0}, {"YI", 0}, {"XF", 10}, {"YF", 0}},
       {{"XI", 10.5}, {"YI", 1}, {"XF", 20}, {"YF", 1}}, {10, 0}},
      {"line into a circle", {{"XI", -20}, {"YI", 0}, {"XF", -15}, {"YF", 0}},
       {{"XC", 0}, {"YC", 0}, {"R", 5}}, {-5, 0}},
      {"second solution asked, none there: own end kept",
       {{"XI", 0}, {"YI", 0}, {"XF", 10}, {"YF", 0}, {"XC", 5}, {"YC", 0}, {"G", 2}, {"SOL", 1}},
       {{"XC", 100}, {"YC", 0}, {"R", 5}}, {10, 0}},
  };
  for (const Case& c : cases) {
    CadPiece piece;
    CadProfile& p = *piece.NewProfile("P", 0);
    // The element types are read from the case's name: "solution" makes both elements arcs,
    // "circle" only the second. Rewording a name can therefore change what is built.
    const bool firstArc = std::string(c.what).find("solution") != std::string::npos;
    const bool secondArc = std::string(c.what).find("circle") != std::string::npos ||
                           std::string(c.what).find("solution") != std::string::npos;
    Add(p, 1, firstArc ? kArc : kLine, c.first);
    Add(p, 2, secondArc ? kArc : kLine, c.second);
    ProfileSolver solver;
    solver.BuildEndElements(piece);
    // Only the first element is compared, so the second may be solved or left out; the assertion
    // protects the index below.
    ASSERT_GE(p.EndElements().size(), 1u) << c.what;
    ExpectPoint(p.EndElements()[0]->GetXF(), p.EndElements()[0]->GetYF(), c.end, c.what);
  }
}

TEST(EndElements, OrderOfTwoSolutions) {
  struct Case {
    Point p0, p1;
    bool swapped;
  } cases[] = {
      {{20, 0}, {11, 0}, true},       // the second is nearer the end (10, 0)
      {{11, 0}, {20, 0}, false},
      {{10, 5}, {10, -5.01}, false},  // within 0.01: the order stays
      {{10, 5.02}, {10, -5}, true},
  };
  // The end point is the only value given, as the solutions are ranked by their distance from it.
  CadElement w(1, kArc);
  w.SetXF(10, 1);
  w.SetYF(0, 1);
  for (const Case& c : cases) {
    // OrderSolutions exchanges the points in place, so it works on copies and the case keeps its
    // own for the comparison. For (10, 5.02) and (10, -5) the distances are 5.02 and 5, more than
    // 0.01 apart, so the second comes first.
    Point a = c.p0, b = c.p1;
    ProfileSolver::OrderSolutions(w, a.x, a.y, b.x, b.y);
    EXPECT_EQ(a.x == c.p1.x && a.y == c.p1.y, c.swapped) << c.p0.x << "," << c.p0.y;
  }
}

TEST(EndElements, ClosingFilletTrimsTheFirstElement) {
  CadPiece piece;
  CadProfile& p = *piece.NewProfile("P", 0);
  Add(p, 1, kLine, {{"XI", 0}, {"YI", 0}, {"XF", 10}, {"YF", 0}});
  Add(p, 2, kLine, {{"XI", 10}, {"YI", 0}, {"XF", 10}, {"YF", 10}});
  Add(p, 3, kLine, {{"XI", 10}, {"YI", 10}, {"XF", 0}, {"YF", 10}});
  Add(p, 4, kLine, {{"XI", 0}, {"YI", 10}, {"XF", 0}, {"YF", 0}});
  // The connection has no element after it, so it rounds the corner at (0, 0) between the fourth
  // line and the first. A circle of radius 2 touching x = 0 and y = 0 has its centre at (2, 2) and
  // touches them at (0, 2) and (2, 0).
  Add(p, 5, kConnection, {{"R", 2}});
  ProfileSolver solver;
  solver.BuildEndElements(piece);
  ASSERT_EQ(p.EndElements().size(), 5u);
  const CadElement& fillet = *p.EndElements()[4];
  ExpectPoint(fillet.GetXC(), fillet.GetYC(), {2, 2}, "centre");
  ExpectPoint(fillet.GetXI(), fillet.GetYI(), {0, 2}, "fillet start");
  ExpectPoint(fillet.GetXF(), fillet.GetYF(), {2, 0}, "fillet end");
  ExpectPoint(p.EndElements()[3]->GetXF(), p.EndElements()[3]->GetYF(), {0, 2}, "trimmed last line");
  // The first line was given from (0, 0), so its start has to be moved again once the last element
  // is known.
  ExpectPoint(p.EndElements()[0]->GetXI(), p.EndElements()[0]->GetYI(), {2, 0}, "trimmed first line");
  // The contour is continuous.
  for (size_t i = 1; i < p.EndElements().size(); ++i) {
    // Covers the joints inside the list only. The closing joint is covered by the fillet's end and
    // the first line's start, both expected at (2, 0).
    ExpectPoint(p.EndElements()[i]->GetXI(), p.EndElements()[i]->GetYI(),
                {p.EndElements()[i - 1]->GetXF(), p.EndElements()[i - 1]->GetYF()},
                "joint " + std::to_string(i));
  }
}

TEST(EndElements, UnsolvedElementsAreLeftOutAndAStopEndsTheWalk) {
  CadPiece piece;
  CadProfile& first = *piece.NewProfile("A", 0);
  Add(first, 1, kLine, {{"XI", 0}, {"YI", 0}, {"XF", 10}, {"YF", 0}});
  // A single start coordinate leaves the arc undefined. It is dropped without ending the walk, so
  // the third element is still built.
  Add(first, 2, kArc, {{"XI", 1}});  // cannot be solved
  Add(first, 3, kLine, {{"XI", 10}, {"YI", 0}, {"XF", 10}, {"YF", 10}});
  CadProfile& second = *piece.NewProfile("B", 4);
  Add(second, 5, kLine, {{"XI", 0}, {"YI", 0}, {"XF", 1}, {"YF", 0}});

  // Polls: before profile A, before each of its three elements; the next one (before B) stops.
  CountingSolver solver(4);
  solver.BuildEndElements(piece);
  ASSERT_EQ(first.EndElements().size(), 2u);
  EXPECT_EQ(first.EndElements()[0]->GetId(), 1);
  EXPECT_EQ(first.EndElements()[1]->GetId(), 3);
  EXPECT_TRUE(second.EndElements().empty());

  // Removes the results of the stopped run, so the sizes below count the second run alone. The
  // given elements remain and the same piece can be built again.
  first.DeleteAllEndElements();
  ProfileSolver whole;
  whole.BuildEndElements(piece);
  EXPECT_EQ(first.EndElements().size(), 2u);
  EXPECT_EQ(second.EndElements().size(), 1u);
}
