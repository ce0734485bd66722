// The profile solver on the edge cases of each element type; constructions are checked against
// closed forms (distances, perpendicularity, known centres), not against the helpers they use.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cad/solver/ProfileSolver.h"
#include "tests/cad/GivenValues.h"

using namespace cad;
using cad_test::Add;
using cad_test::Give;
using cad_test::Given;

namespace {

constexpr double kTol = 1e-9;

// A working copy of an element's numbers. The solver's methods take these members by reference and
// write their results into them, while the element keeps what was entered and still tells which
// values were given.
struct Values {
  double xi = 0, xf = 0, yi = 0, yf = 0, r = 0, g = 0, xc = 0, yc = 0, xm = 0, ym = 0, a = 0,
         lx = 0, ly = 0;
  explicit Values(const CadElement& e)
      : xi(e.GetXI()), xf(e.GetXF()), yi(e.GetYI()), yf(e.GetYF()), r(e.GetR()), g(e.GetG23()),
        xc(e.GetXC()), yc(e.GetYC()), xm(e.GetXM()), ym(e.GetYM()), a(e.GetA()), lx(e.GetLX()),
        ly(e.GetLY()) {}
};

double Rad(double d) { return d * kCadPi / 180.0; }

// The arc's values as the solver completes them after the element before it, the solve
// expected to succeed.
Values SolvedArc(ProfileSolver& solver, const CadElement& arc, const CadElement* before) {
  // The copy is filled before the call because the solver reads the given values from it as well
  // as writing the missing ones. A failed expectation does not stop the helper, so the caller's
  // own checks still run on whatever is returned.
  Values v(arc);
  EXPECT_EQ(solver.SolveArc(arc, v.xi, v.xf, v.yi, v.yf, v.r, v.g, v.xc, v.yc, v.xm, v.ym, before), 1);
  return v;
}

}  // namespace

TEST(ProfileSolver, LinesFromAngleLengthAndOneMissingCoordinate) {
  struct Case {
    const char* what;
    // Lists just the values entered. The others stay at the element's default, which the unsolved
    // rows expect to find as 0.
    std::initializer_list<Given> given;
    // False where no single line fits: a length of 5 cannot span a rise of 9. At 180 degrees the
    // computed sine is about 1.2e-16 and not exactly 0, so a plain comparison with zero would not
    // catch that row.
    bool solved;
    // With a point and an angle alone the line is drawn long: at 45 degrees it reaches 10000 to
    // each side of the point, while a vertical one gets -10000 and 10000 as its Y values. For XF 3
    // and length 5 the cosine is 0.6, which puts the end at Y 4.
    double xi, yi, xf, yf;
  } cases[] = {
      {"vertical through a point: absolute ends", {{"XI", 10}, {"YI", 5}, {"A", 90}}, true, 10,
       -10000, 10, 10000},
      {"downwards", {{"XI", 10}, {"YI", 5}, {"A", -90}}, true, 10, 10000, 10, -10000},
      {"45 degrees about the start", {{"XI", 10}, {"YI", 5}, {"A", 45}}, true,
       10 + 10000 * std::cos(Rad(225)), 5 + 10000 * std::sin(Rad(225)),
       10 + 10000 * std::cos(Rad(45)), 5 + 10000 * std::sin(Rad(45))},
      {"length from the start", {{"XI", 1}, {"YI", 2}, {"LX", 50}}, true, 1, 2, 51, 2},
      {"length back from the end", {{"XF", 51}, {"YF", 2}, {"LX", 50}}, true, 1, 2, 51, 2},
      {"length along an angle", {{"XI", 1}, {"YI", 2}, {"LX", 10}, {"A", 30}}, true, 1, 2,
       1 + 10 * std::cos(Rad(30)), 2 + 10 * std::sin(Rad(30))},
      {"end Y from the angle", {{"XI", 0}, {"YI", 0}, {"XF", 10}, {"A", 45}}, true, 0, 0, 10,
       std::sin(Rad(45)) * 10 / std::cos(Rad(45))},
      {"end Y from the length", {{"XI", 0}, {"YI", 0}, {"XF", 3}, {"LX", 5}}, true, 0, 0, 3,
       std::sin(std::acos(0.6)) * 5},
      // Where the missing coordinate is not defined the line stays unsolved and unchanged.
      {"horizontal angle leaves end X undefined", {{"XI", 1}, {"YI", 2}, {"YF", 2}, {"A", 180}},
       false, 1, 2, 0, 2},
      {"length shorter than the rise", {{"XI", 0}, {"YI", 0}, {"YF", 9}, {"LX", 5}}, false, 0, 0,
       0, 9},
      {"length shorter than the run", {{"XI", 0}, {"YI", 0}, {"XF", 9}, {"LX", 5}}, false, 0, 0,
       9, 0},
      {"nothing to go by", {{"XI", 1}}, false, 1, 0, 0, 0},
  };
  ProfileSolver solver;
  for (const Case& c : cases) {
    CadProfile p(1, "P");
    CadElement* e = p.NewElement(2, kLine);
    Give(e, c.given);
    Values v(*e);
    // The second argument is the element's position in the profile, counted from 0, not its id.
    EXPECT_EQ(solver.SolveLine(p, 0, v.xi, v.xf, v.yi, v.yf, v.a, v.lx), c.solved) << c.what;
    EXPECT_NEAR(v.xi, c.xi, kTol) << c.what;
    EXPECT_NEAR(v.yi, c.yi, kTol) << c.what;
    EXPECT_NEAR(v.xf, c.xf, kTol) << c.what;
    EXPECT_NEAR(v.yf, c.yf, kTol) << c.what;
    EXPECT_TRUE(std::isfinite(v.xf) && std::isfinite(v.yf)) << c.what;
  }
}

TEST(ProfileSolver, EndPointOnlyLineStartsWhereAnEarlierEndIsKnown) {
  CadProfile p(1, "P");
  Give(p.NewElement(1, kLine), {{"XI", 0}, {"YI", 0}, {"XF", 20}, {"YF", 0}});
  // Neither this chamfer nor the connection after it has an end entered, so the search for a start
  // goes back past both to the first line's end, (20, 0).
  Give(p.NewElement(2, kChamfer), {{"LX", 1}, {"LY", 1}});
  Give(p.NewElement(3, kConnection), {{"R", 2}});
  CadElement* line = p.NewElement(4, kLine);
  Give(line, {{"XF", 20}, {"YF", 30}});
  ProfileSolver solver;
  Values v(*line);
  EXPECT_TRUE(solver.SolveLine(p, 3, v.xi, v.xf, v.yi, v.yf, v.a, v.lx));
  EXPECT_EQ(v.xi, 20);
  EXPECT_EQ(v.yi, 0);

  // Nothing known before it: a line of zero length at its end.
  CadProfile q(1, "Q");
  Give(q.NewElement(1, kChamfer), {{"LX", 1}, {"LY", 1}});
  CadElement* alone = q.NewElement(2, kLine);
  Give(alone, {{"XF", 7}, {"YF", 8}});
  Values w(*alone);
  // False does not mean that nothing was written here: the start is set to the line's own end.
  // This differs from the unsolved rows of the table above, which leave the values as they were.
  EXPECT_FALSE(solver.SolveLine(q, 1, w.xi, w.xf, w.yi, w.yf, w.a, w.lx));
  EXPECT_EQ(w.xi, 7);
  EXPECT_EQ(w.yi, 8);
}

TEST(ProfileSolver, Arcs) {
  // The distance from the chord's middle to the centre: radius 10 and half a chord of 5 give the
  // root of 100 - 25, about 8.66. The centre is at Y +h or -h depending on the direction, G 3 or
  // 2, and on the radius's sign, where a negative one asks for the long arc.
  const double h = std::sqrt(75.0);
  struct Case {
    const char* what;
    std::initializer_list<Given> given;
    // 1 is an arc, 2 a full circle and -1 a refusal. Three points on one line also give 2: a
    // circle of radius 50 about the first point.
    int32_t result;
    // The radius is 0 in the rows where none was entered and the centre was given or taken from
    // the chord, as the solver does not fill it in there. From three points it is written, and an
    // entered -10 keeps its sign.
    double xc, yc, r;
  } cases[] = {
      {"short counter-clockwise", {{"XI", 0}, {"YI", 0}, {"XF", 10}, {"YF", 0}, {"R", 10}, {"G", 3}},
       1, 5, h, 10},
      {"long counter-clockwise", {{"XI", 0}, {"YI", 0}, {"XF", 10}, {"YF", 0}, {"R", -10}, {"G", 3}},
       1, 5, -h, -10},
      {"short clockwise", {{"XI", 0}, {"YI", 0}, {"XF", 10}, {"YF", 0}, {"R", 10}, {"G", 2}}, 1, 5,
       -h, 10},
      {"half circle over the chord", {{"XI", 0}, {"YI", 0}, {"XF", 10}, {"YF", 0}, {"G", 2}}, 1, 5,
       0, 0},
      {"centre 0.01 off is accepted",
       {{"XI", -10}, {"YI", 0}, {"XF", 10.01}, {"YF", 0}, {"XC", 0}, {"YC", 0}, {"G", 3}}, 1, 0, 0,
       0},
      // 20.01 - 20 computes to a hair above 0.01: still the tolerance, on either side.
      {"end 0.01 farther, computed above 0.01, is accepted",
       {{"XI", -20}, {"YI", 0}, {"XF", 20.01}, {"YF", 0}, {"XC", 0}, {"YC", 0}, {"G", 3}}, 1, 0, 0,
       0},
      {"start 0.01 farther is accepted",
       {{"XI", -20.01}, {"YI", 0}, {"XF", 20}, {"YF", 0}, {"XC", 0}, {"YC", 0}, {"G", 3}}, 1, 0, 0,
       0},
      {"centre 0.0101 off is refused",
       {{"XI", -20}, {"YI", 0}, {"XF", 20.0101}, {"YF", 0}, {"XC", 0}, {"YC", 0}, {"G", 3}}, -1, 0,
       0, 0},
      {"centre 0.02 off is refused",
       {{"XI", -10}, {"YI", 0}, {"XF", 10.02}, {"YF", 0}, {"XC", 0}, {"YC", 0}, {"G", 3}}, -1, 0,
       0, 0},
      {"circle by centre and radius", {{"XC", 3}, {"YC", 4}, {"R", 2}}, 2, 3, 4, 2},
      {"three points", {{"XI", 0}, {"YI", 0}, {"XM", 5}, {"YM", 5}, {"XF", 10}, {"YF", 0}}, 1, 5, 0,
       5},
      {"three collinear points", {{"XI", 1}, {"YI", 1}, {"XM", 2}, {"YM", 2}, {"XF", 3}, {"YF", 3}},
       2, 1, 1, 50},
      {"too little given", {{"XI", 1}, {"YI", 1}, {"XF", 2}}, -1, 0, 0, 0},
  };
  ProfileSolver solver;
  for (const Case& c : cases) {
    CadElement e(1, kArc);
    Give(&e, c.given);
    Values v(e);
    // Null means that there is no element before the arc, so the start can come from the arc's own
    // values alone.
    EXPECT_EQ(solver.SolveArc(e, v.xi, v.xf, v.yi, v.yf, v.r, v.g, v.xc, v.yc, v.xm, v.ym, nullptr),
              c.result)
        << c.what;
    EXPECT_NEAR(v.xc, c.xc, 1e-9) << c.what;
    EXPECT_NEAR(v.yc, c.yc, 1e-9) << c.what;
    EXPECT_NEAR(v.r, c.r, 1e-9) << c.what;
    // Whatever way the centre was found, start and end must lie equally far from it. The margin is
    // a hair wider than 0.01 because 20.01 - 20 computes slightly above it and is still accepted.
    if (c.result == 1 && e.GetIsSetXI() && e.GetIsSetXF()) {
      EXPECT_NEAR(std::hypot(v.xi - v.xc, v.yi - v.yc), std::hypot(v.xf - v.xc, v.yf - v.yc),
                  0.0100001)
          << c.what;
    }
  }

  // A first arc given by its end and direction starts where the empty element before it ends.
  {
    const CadElement empty;
    CadElement first(1, kArc);
    // The empty element's end reads as (0, 0). With no radius given the arc is the half circle
    // over the chord, so its centre is the middle, (0, 4).
    Give(&first, {{"XF", 0}, {"YF", 8}, {"G", 2}});
    const Values w = SolvedArc(solver, first, &empty);
    EXPECT_EQ(w.xi, 0);
    EXPECT_EQ(w.yi, 0);
    EXPECT_EQ(w.xc, 0);
    EXPECT_EQ(w.yc, 4);
  }
  // Chained after an element: it starts at the previous end.
  CadElement prev(1, kLine);
  // The second argument marks the coordinate as entered. Together the two give the arc its start
  // at (0, 0), and the centre falls at (5, 0).
  prev.SetXF(0, 1);
  prev.SetYF(0, 1);
  CadElement arc(2, kArc);
  Give(&arc, {{"XF", 10}, {"YF", 0}, {"G", 3}});
  const Values v = SolvedArc(solver, arc, &prev);
  EXPECT_EQ(v.xc, 5);
  EXPECT_EQ(v.yc, 0);
}

TEST(ProfileSolver, Chamfers) {
  struct Case {
    const char* what;
    std::initializer_list<Given> chamfer;
    std::initializer_list<Given> second;
    bool solved;
    // Both lines meet at (10, 0). Legs of 2 and 3 cut them at (8, 0) and (10, 3); a leg of 5 at 45
    // degrees makes the second leg 5 * tan 45 = 5.
    double xi, yi, xf, yf;
  } cases[] = {
      {"two legs", {{"LX", 2}, {"LY", 3}}, {{"XI", 10}, {"YI", 0}, {"XF", 10}, {"YF", 10}}, true, 8,
       0, 10, 3},
      {"leg and angle", {{"LX", 5}, {"A", 45}}, {{"XI", 10}, {"YI", 0}, {"XF", 10}, {"YF", 10}}, true,
       5, 0, 10, 5 * std::tan(Rad(45))},
      {"parallel lines take the substitute", {{"LX", 5}, {"A", 45}},
       {{"XI", 10}, {"YI", 1}, {"XF", 20}, {"YF", 1}}, false, -3, 4, 5, 5 * std::tan(Rad(45))},
  };
  for (const Case& c : cases) {
    CadProfile p(1, "P");
    Give(p.NewElement(1, kLine), {{"XI", 0}, {"YI", 0}, {"XF", 10}, {"YF", 0}});
    CadElement* e = p.NewElement(2, kChamfer);
    Give(e, c.chamfer);
    Give(p.NewElement(3, kLine), c.second);
    ProfileSolver solver;
    // For parallel lines there is no corner, and the solver returns false with the view's
    // translation as the start. Values as odd as -3 and 4 make it plain where that start came
    // from.
    solver.m_ViewTranslateX = -3;
    solver.m_ViewTranslateY = 4;
    Values v(*e);
    EXPECT_EQ(solver.SolveChamfer(p, 1, v.xi, v.xf, v.yi, v.yf, v.a, v.lx, v.ly), c.solved)
        << c.what;
    EXPECT_NEAR(v.xi, c.xi, 1e-9) << c.what;
    EXPECT_NEAR(v.yi, c.yi, 1e-9) << c.what;
    EXPECT_NEAR(v.xf, c.xf, 1e-9) << c.what;
    EXPECT_NEAR(v.yf, c.yf, 1e-9) << c.what;
  }
}

TEST(ProfileSolver, Connections) {
  ProfileSolver solver;
  solver.m_ViewTranslateX = 7;
  solver.m_ViewTranslateY = 9;

  // Between two lines at a right angle: the fillet's closed form.
  {
    CadProfile p(1, "P");
    Give(p.NewElement(1, kLine), {{"XI", 0}, {"YI", 0}, {"XF", 10}, {"YF", 0}});
    CadElement* e = p.NewElement(2, kConnection);
    // The sign of the radius is dropped: the solver hands back 2. The corner is at (10, 0), so the
    // centre lies 2 from each line at (8, 2), touching them at (8, 0) and (10, 2), and the left
    // turn gives direction 3.
    Give(e, {{"R", -2}});
    Give(p.NewElement(3, kLine), {{"XI", 10}, {"YI", 0}, {"XF", 10}, {"YF", 10}});
    Values v(*e);
    EXPECT_EQ(solver.SolveConnection(p, 1, v.xi, v.xf, v.yi, v.yf, v.r, v.g, v.xc, v.yc), 1);
    EXPECT_EQ(v.r, 2);
    EXPECT_NEAR(v.xc, 8, kTol);
    EXPECT_NEAR(v.yc, 2, kTol);
    EXPECT_NEAR(v.xi, 8, kTol);
    EXPECT_NEAR(v.yi, 0, kTol);
    EXPECT_NEAR(v.xf, 10, kTol);
    EXPECT_NEAR(v.yf, 2, kTol);
    EXPECT_EQ(v.g, 3.0);
  }
  // Between a line and an arc: tangent to both, radius R from each.
  {
    CadProfile p(1, "P");
    Give(p.NewElement(1, kLine), {{"XI", -20}, {"YI", 0}, {"XF", 0}, {"YF", 0}});
    CadElement* e = p.NewElement(2, kConnection);
    Give(e, {{"R", 2}});
    Give(p.NewElement(3, kArc),
         {{"XI", 0}, {"YI", 0}, {"XF", 20}, {"YF", 0}, {"XC", 10}, {"YC", 0}, {"G", 2}});
    // The line is read from its solved copy, as the drawing pass left it.
    p.Elements()[0]->CopyTo(&p.Solved()[0], 1);
    Values v(*e);
    // The checks from here on are relations, not fixed coordinates, since more than one circle of
    // radius 2 touches both the line and the arc. Stopping on failure keeps them from running on
    // unsolved values.
    ASSERT_EQ(solver.SolveConnection(p, 1, v.xi, v.xf, v.yi, v.yf, v.r, v.g, v.xc, v.yc), 1);
    EXPECT_NEAR(std::hypot(v.xi - v.xc, v.yi - v.yc), 2, kTol);
    EXPECT_NEAR(std::hypot(v.xf - v.xc, v.yf - v.yc), 2, kTol);
    EXPECT_NEAR(std::fabs(v.yc), 2, kTol);  // tangent to the line y = 0
    EXPECT_NEAR(v.yi, 0, kTol);
    // The arc has radius 10 about (10, 0). A fillet touching it from outside has its centre 10 + 2
    // away, one touching from inside 10 - 2, and both count as tangent.
    const double d = std::hypot(v.xc - 10, v.yc);
    EXPECT_TRUE(std::fabs(d - 12) < kTol || std::fabs(d - 8) < kTol) << d;
    EXPECT_NEAR(std::hypot(v.xf - 10, v.yf), 10, kTol);
  }
  // The side of a line-arc fillet follows the element before it, not the connection itself.
  {
    // Solves the same corner with the solution switched on the line before, on the connection
    // itself, or on neither, and returns centre and ends for comparison.
    auto solve = [&](bool togglePrevious, bool toggleSelf) {
      CadProfile p(1, "P");
      CadElement* line = p.NewElement(1, kLine);
      Give(line, {{"XI", -20}, {"YI", 0}, {"XF", 0}, {"YF", 0}});
      line->SetIsChangeSolution(togglePrevious);
      line->SetSoluzInter(togglePrevious ? 1 : 0);
      CadElement* e = p.NewElement(2, kConnection);
      Give(e, {{"R", 2}});
      e->SetIsChangeSolution(toggleSelf);
      e->SetSoluzInter(toggleSelf ? 1 : 0);
      Give(p.NewElement(3, kArc),
           {{"XI", 0}, {"YI", 0}, {"XF", 20}, {"YF", 0}, {"XC", 10}, {"YC", 0}, {"G", 2}});
      // This comes after the flags are set, so that the solved copy of the line carries them along
      // with its coordinates.
      p.Elements()[0]->CopyTo(&p.Solved()[0], 1);
      Values v(*e);
      EXPECT_EQ(solver.SolveConnection(p, 1, v.xi, v.xf, v.yi, v.yf, v.r, v.g, v.xc, v.yc), 1);
      return std::vector<double>{v.xc, v.yc, v.xi, v.yi, v.xf, v.yf};
    };
    const auto plain = solve(false, false);
    EXPECT_NE(solve(true, false), plain);
    // Exact comparison of doubles is fine here: if the connection's own flags are ignored, both
    // runs do the same arithmetic on the same numbers.
    EXPECT_EQ(solve(false, true), plain);
  }
  // In a profile of two elements: a full circle about the other element's end.
  {
    CadProfile p(1, "P");
    Give(p.NewElement(1, kLine), {{"XI", 0}, {"YI", 0}, {"XF", 4}, {"YF", 6}});
    CadElement* e = p.NewElement(2, kConnection);
    Give(e, {{"R", -3}});
    Values v(*e);
    // With just one neighbour there is nothing to round between. The line's end (4, 6) becomes the
    // centre, and -3 again comes back as 3.
    EXPECT_EQ(solver.SolveConnection(p, 1, v.xi, v.xf, v.yi, v.yf, v.r, v.g, v.xc, v.yc), 2);
    EXPECT_EQ(v.xc, 4);
    EXPECT_EQ(v.yc, 6);
    EXPECT_EQ(v.r, 3);
  }
  // Alone: at the view's translation.
  {
    CadProfile p(1, "P");
    CadElement* e = p.NewElement(1, kConnection);
    Give(e, {{"R", 3}});
    Values v(*e);
    // With no other element there is no end to use as a centre either, so the view's translation
    // set at the top, (7, 9), takes its place.
    EXPECT_EQ(solver.SolveConnection(p, 0, v.xi, v.xf, v.yi, v.yf, v.r, v.g, v.xc, v.yc), 2);
    EXPECT_EQ(v.xc, 7);
    EXPECT_EQ(v.yc, 9);
  }
}

TEST(ProfileSolver, Tangents) {
  ProfileSolver solver;
  struct Case {
    const char* what;
    std::initializer_list<Given> target;
    bool solved;
  } cases[] = {
      {"to a point outside the circle", {{"XF", 10}, {"YF", 0}}, true},
      {"to a point inside the circle", {{"XF", 1}, {"YF", 0}}, false},
  };
  for (const Case& c : cases) {
    CadProfile p(1, "P");
    Give(p.NewElement(1, kArc),
         {{"XI", 5}, {"YI", 0}, {"XF", -5}, {"YF", 0}, {"XC", 0}, {"YC", 0}, {"G", 3}});
    CadElement* e = p.NewElement(2, kTangent);
    // The end alone is given. The start has to be found on the arc before it, whose radius of 5
    // follows from its centre and start.
    Give(e, c.target);
    Values v(*e);
    EXPECT_EQ(solver.SolveTangent(p, 1, v.xi, v.xf, v.yi, v.yf), c.solved) << c.what;
    if (c.solved) {
      // The tangent point lies on the circle and the line from it to the target is
      // perpendicular to the radius.
      EXPECT_NEAR(std::hypot(v.xi, v.yi), 5, kTol) << c.what;
      // The dot product of the radius and the tangent line, which is zero when they are
      // perpendicular.
      EXPECT_NEAR(v.xi * (v.xf - v.xi) + v.yi * (v.yf - v.yi), 0, kTol) << c.what;
      EXPECT_NEAR(v.xf, 10, kTol);
      // For a target 10 away from the centre the tangent point has X = 25 / 10 = 2.5, hence Y of
      // about 4.33. Both signs are valid tangents, so the absolute value is compared.
      EXPECT_NEAR(std::fabs(v.yi), std::sqrt(25 - 2.5 * 2.5), kTol);
    } else {
      // From inside the circle no tangent exists. Along with returning false the solver overwrites
      // the target (1, 0) with a long vertical line from the origin, so the values must not be
      // taken as untouched.
      EXPECT_EQ(v.xi, 0);
      EXPECT_EQ(v.yi, 0);
      EXPECT_EQ(v.xf, 0);
      EXPECT_EQ(v.yf, 1000000.0);
    }
  }
}

TEST(ProfileSolver, NeighboursPassOverTwoSkippedElements) {
  CadProfile p(1, "P");
  for (int id = 1; id <= 6; ++id) p.NewElement(id, kLine);
  const CadElement *prev = nullptr, *next = nullptr;
  ProfileSolver solver;
  struct Case {
    std::vector<int> skipped;
    // Counts from 0, so position 4 is the element with id 5.
    size_t position;
    int prevId, nextId;
  } cases[] = {
      {{}, 0, 6, 2},
      {{3, 4}, 4, 2, 6},
      {{2, 3, 4}, 4, 2, 6},  // the third one back is taken though skipped
      {{1, 6}, 2, 2, 4},
      {{6, 1}, 1, 5, 3},  // wrapping backwards over the end
      {{3, 4}, 1, 1, 5},
  };
  for (const Case& c : cases) {
    // The rows share one profile, so the flags left by the row before must be cleared first.
    for (const auto& e : p.Elements()) e->SetIsSkip(0);
    for (int id : c.skipped) p.FindElement(id)->SetIsSkip(1);
    // The search runs both ways and wraps at the ends of the list. At position 1 with 6 and 1
    // skipped, it goes back over 1, round to 6 and on to 5, while the next one is simply 3.
    solver.FindNeighbours(&prev, p.Elements()[c.position].get(), &next, c.position, p);
    EXPECT_EQ(prev->GetId(), c.prevId) << "at " << c.position;
    EXPECT_EQ(next->GetId(), c.nextId) << "at " << c.position;
  }
}
