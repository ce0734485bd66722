// Ring building and depth levels of the pocket engine, checked against an independent offset.
#include <gtest/gtest.h>

// Boost.Geometry includes Boost headers that Debian's Boost marks deprecated, each of which
// prints a note into the build's log.
#define BOOST_ALLOW_DEPRECATED_HEADERS
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <memory>
#include <set>

#include "tests/cycles/milling/PocketFixture.h"

namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint>;
using BMulti = bg::model::multi_polygon<BPolygon>;

namespace {

// Boundary minus islands, shrunk by `distance`, by Boost.Geometry's buffer.
BMulti Buffer(const std::vector<PocketContour>& contours, double distance) {
  BPolygon poly;
  for (size_t i = 0; i < contours.size(); ++i) {
    std::vector<BPoint> ring;
    for (const PocketPoint& q : Flatten(contours[i])) ring.emplace_back(q.x, q.y);
    if (i == 0) {
      poly.outer().assign(ring.begin(), ring.end());
    } else {
      poly.inners().emplace_back();
      poly.inners().back().assign(ring.begin(), ring.end());
    }
  }
  bg::correct(poly);
  BMulti out;
  bg::buffer(poly, out, bg::strategy::buffer::distance_symmetric<double>(-distance),
             bg::strategy::buffer::side_straight(), bg::strategy::buffer::join_round(360),
             bg::strategy::buffer::end_round(360), bg::strategy::buffer::point_circle(360));
  return out;
}

class PocketRings : public GraphicFixture {
 protected:
  // The rings of the whole set as the driver builds them, in machining order.
  std::vector<PocketProfileSet> Rings(const PocketProfileSet& whole, PocketParams& p) {
    auto run = std::make_unique<PocketRunContext>();
    run->params = &p;
    run->current = whole;
    PocketOffsetProfiles(run->current, p.toolDiameter * 0.5 + p.sideAllowance);
    engine->BuildRingsOf(*run);
    return {run->rings.begin(), run->rings.end()};
  }
};

struct Profile {
  Box box;
  double area;
};

// Every profile of every ring, and every piece of the independent offsets at tool radius,
// tool radius + stepover, ... until nothing is left: the same pieces with the same extent.
void ExpectSameAsBuffer(const std::vector<PocketProfileSet>& rings,
                        const std::vector<PocketContour>& contours, double radius, double step) {
  std::vector<Profile> ours;
  for (const PocketProfileSet& ring : rings)
    for (const PocketContour& c : ring) ours.push_back({BoxOf(c), Area(c)});
  std::vector<Profile> theirs;
  for (int k = 0; k < 100; ++k) {
    BMulti m = Buffer(contours, radius + k * step);
    if (m.empty()) break;
    for (const BPolygon& poly : m) {
      bg::model::box<BPoint> env;
      bg::envelope(poly, env);
      Box b{env.min_corner().x(), env.min_corner().y(), env.max_corner().x(),
            env.max_corner().y()};
      // A piece thinner than the grid is no area to machine.
      if (bg::area(poly) > 0.5) theirs.push_back({b, bg::area(poly)});
    }
  }
  ASSERT_EQ(ours.size(), theirs.size());
  std::vector<bool> used(ours.size(), false);
  for (const Profile& t : theirs) {
    bool found = false;
    for (size_t i = 0; i < ours.size() && !found; ++i) {
      const Profile& o = ours[i];
      if (used[i]) continue;
      if (std::fabs(o.box.x0 - t.box.x0) < 0.05 && std::fabs(o.box.y0 - t.box.y0) < 0.05 &&
          std::fabs(o.box.x1 - t.box.x1) < 0.05 && std::fabs(o.box.y1 - t.box.y1) < 0.05 &&
          std::fabs(o.area - t.area) < 0.01 * t.area + 0.5)
        used[i] = found = true;
    }
    EXPECT_TRUE(found) << "piece " << t.box.x0 << "," << t.box.y0 << " " << t.box.x1 << ","
                       << t.box.y1 << " area " << t.area;
  }
}

}  // namespace

TEST_F(PocketRings, RectangleRingsStepInwardAndRunInnermostFirst) {
  PocketParams p = Params(10, 5, 0, -3, 3);
  std::vector<PocketProfileSet> rings = Rings({RectContour(0, 0, 60, 40)}, p);
  ASSERT_EQ(rings.size(), 3u);
  const double expected[3][4] = {{15, 15, 45, 25}, {10, 10, 50, 30}, {5, 5, 55, 35}};
  for (size_t k = 0; k < 3; ++k) {
    ASSERT_EQ(rings[k].size(), 1u);
    Box b = BoxOf(rings[k][0]);
    EXPECT_NEAR(b.x0, expected[k][0], 1e-3);
    EXPECT_NEAR(b.y0, expected[k][1], 1e-3);
    EXPECT_NEAR(b.x1, expected[k][2], 1e-3);
    EXPECT_NEAR(b.y1, expected[k][3], 1e-3);
  }
  // A 40 x 20 pocket leaves one ring, 30 x 10: the next offset has no area.
  std::vector<PocketProfileSet> small = Rings({RectContour(0, 0, 40, 20)}, p);
  ASSERT_EQ(small.size(), 1u);
  EXPECT_NEAR(Area(small[0][0]), 300.0, 1e-2);
  // A pocket narrower than the tool has no ring at all.
  EXPECT_TRUE(Rings({RectContour(0, 0, 40, 9)}, p).empty());
  // Walls only: the first ring alone.
  p.wallsOnly = 1;
  EXPECT_EQ(Rings({RectContour(0, 0, 60, 40)}, p).size(), 1u);
}

// An island whose grown outline reaches both walls splits the area: from then on each piece is
// followed inward by itself, depth first, and the last piece's innermost ring is cut first.
TEST_F(PocketRings, IslandSplitsTheRingsIntoPiecesExploredDepthFirst) {
  PocketParams p = Params(10, 5, 0, -3, 3);
  std::vector<PocketContour> contours = {RectContour(0, 0, 80, 40),
                                         RectContour(35, 10, 45, 30, false)};
  PocketProfileSet whole(contours.begin(), contours.end());
  std::vector<PocketProfileSet> rings = Rings(whole, p);
  ASSERT_EQ(rings.size(), 5u);
  ASSERT_EQ(rings.back().size(), 2u);  // the walls: both pieces in the first ring
  std::vector<double> centres;
  for (size_t k = 0; k + 1 < rings.size(); ++k) {
    ASSERT_EQ(rings[k].size(), 1u);
    Box b = BoxOf(rings[k][0]);
    centres.push_back((b.x0 + b.x1) / 2);
  }
  // The pieces in the order the offset returns them, each followed inward before the next: the
  // list starts with the last piece's innermost ring and ends with the first piece's rings.
  Box first = BoxOf(rings.back()[0]);
  bool firstIsLeft = (first.x0 + first.x1) / 2 < 40;
  EXPECT_EQ(centres[0] < 40, !firstIsLeft);
  EXPECT_EQ(centres[1] < 40, !firstIsLeft);
  EXPECT_EQ(centres[2] < 40, firstIsLeft);
  EXPECT_EQ(centres[3] < 40, firstIsLeft);
  EXPECT_LT(Area(rings[2][0]), Area(rings[3][0]));
  EXPECT_LT(Area(rings[0][0]), Area(rings[1][0]));
  ExpectSameAsBuffer(rings, contours, 5, 5);
}

TEST_F(PocketRings, RingsAgreeWithAnIndependentOffset) {
  const struct {
    std::vector<PocketContour> contours;
    double tool, step;
  } cases[] = {
      {{RectContour(0, 0, 60, 40)}, 10, 5},
      {{RectContour(0, 0, 100, 70)}, 8, 3},
      {{RectContour(0, 0, 100, 60), RectContour(20, 20, 40, 40, false)}, 6, 4},
      {{RectContour(0, 0, 120, 60), RectContour(20, 15, 40, 45, false),
        RectContour(70, 25, 80, 35, false)},
       10, 4},
  };
  for (const auto& c : cases) {
    PocketParams p = Params(c.tool, c.step, 0, -3, 3);
    PocketProfileSet whole(c.contours.begin(), c.contours.end());
    SCOPED_TRACE(c.contours.size());
    ExpectSameAsBuffer(Rings(whole, p), c.contours, c.tool / 2, c.step);
  }
}

TEST_F(PocketRings, LevelsStepDownToTheLowestWithOneExtraForARemainder) {
  const struct {
    double top, lowest, depth;
    std::vector<double> levels;
  } cases[] = {{0, -10, 3, {-3, -6, -9, -10}},
               {0, -10, 2.5, {-2.5, -5, -7.5, -10}},
               {0, -10, 5, {-5, -10}},
               {-2, -3, 5, {-3}}};
  for (const auto& c : cases) {
    g->PathRecords().Clear();
    std::vector<PocketProfileSet> subPaths = {{RectContour(0, 0, 40, 20)}};
    PocketParams p = Params(10, 5, c.top, c.lowest, c.depth);
    p.profiles = &subPaths;
    ASSERT_TRUE(engine->PocketPathGenerator(subPaths[0], p));
    std::vector<double> cut;
    for (const Move& m : Moves())
      if (m.kind == 1 && (cut.empty() || cut.back() != m.z)) cut.push_back(m.z);
    std::vector<double> distinct;
    for (double z : cut)
      if (std::find(distinct.begin(), distinct.end(), z) == distinct.end()) distinct.push_back(z);
    ASSERT_EQ(distinct.size(), c.levels.size()) << c.depth;
    for (size_t k = 0; k < distinct.size(); ++k) EXPECT_NEAR(distinct[k], c.levels[k], 1e-9);
  }
}
