// G272 grinding/turning contour: the profile's preparation, the straight and shifted roughing
// passes, the finishing direction and the checks.
#include <string>

#include "tests/cycles/turning/TurningFixture.h"
#include "tests/TestPaths.h"

namespace {

class ProfileContour : public TurningFixture {
 protected:
  static ContourElement Element(int kind, double z, double x) {
    ContourElement e;
    e.kind = kind;
    e.end[Zc] = z;
    e.end[Xc] = x;
    return e;
  }
  // The profile program's moves as the first pass leaves them; the block then runs as the
  // second pass.
  int Run(IsoChannel& c, const std::vector<ContourElement>& profile, const std::string& line) {
    ProfileElementList& list = c.GetProfileElements();
    list.Clear();
    for (const ContourElement& e : profile) list.Add(e);
    IsoChannelProbe::RadiusComp(c).m_ProfileCollection = 1;
    return On(c, line);
  }
  // A shoulder at X 41.5 from Z 0 to 10, then a taper up to X 50 at Z 20.
  static std::vector<ContourElement> Shoulder() {
    return {Element(0, 0.0, 41.5), Element(1, 10.0, 41.5), Element(1, 20.0, 50.0)};
  }
  // The X levels of the cuts along Z at the roughing feed and where each ends: "X48:Z17.6".
  std::vector<std::string> Cuts(double feed, bool alongZ) const {
    std::vector<std::string> out;
    const PathRecord* before = nullptr;
    for (const PathRecord& p : graphic->PathRecords().GetRecords()) {
      if (before && !(p.flags & kPathOutline) && p.moveValue == feed &&
          before->moveValue == feed) {
        bool runZ = p.end[Xc] == before->end[Xc] && p.end[Zc] != before->end[Zc];
        bool runX = p.end[Zc] == before->end[Zc] && p.end[Xc] != before->end[Xc];
        if (alongZ ? runZ : runX) {
          std::ostringstream s;
          s << "X" << p.end[Xc] << ":Z" << p.end[Zc];
          out.push_back(s.str());
        }
      }
      before = &p;
    }
    return out;
  }
};

// P, Xi, Zi, Xs, Zs, S MAX, X-Sc | T D F S dX | T D F S Xe
std::string ProfileBlock(const std::string& g, double xi, double zi, const std::string& finish = "T0 D0",
                  double step = 2.0, double allowance = 0.0) {
  std::ostringstream s;
  s << g << " P1 X" << xi << " Z" << zi << " X70 Z-10 S0 X0 T1 D1 F100 S500 X" << step << " "
    << finish << " F50 S0 X" << allowance;
  return s.str();
}

// Longitudinal straight passes step from Xi to the contour's start X; each ends where it meets
// the taper, the last on the shoulder's corner.
TEST_F(ProfileContour, LongitudinalPassesEndOnTheContour) {
  ASSERT_EQ(Run(*graphic, Shoulder(), ProfileBlock("G272.11111111", 50, -5)), 0);
  std::vector<std::string> cuts = Cuts(100.0, true);
  std::vector<std::string> levels;
  for (const std::string& c : cuts) levels.push_back(c.substr(0, c.find(':')));
  EXPECT_EQ(levels, (std::vector<std::string>{"X48", "X46", "X44", "X42", "X41.5"}));
  ASSERT_EQ(cuts.size(), 5u);
  EXPECT_EQ(cuts[4], "X41.5:Z10");
  EXPECT_EQ(graphic->GetCycleScratchValue(), 0.0);
  EXPECT_EQ(graphic->GetPathRecord()->flags & 0x7e, kPathCycleEnded);
}

// Type 2 shifts the whole contour by the allowance, stepping it down to the contour itself.
TEST_F(ProfileContour, ShiftedPassesApproachTheContour) {
  const struct {
    double xi;
    std::vector<double> starts;
  } cases[] = {{3.0, {43.5, 42.5, 41.5}}, {2.5, {43.0, 42.0, 41.5}}, {0.0, {41.5}}};
  for (const auto& c : cases) {
    graphic->PathRecords().Clear();
    ASSERT_EQ(Run(*graphic, Shoulder(), ProfileBlock("G272.21111111", c.xi, 0, "T0 D0", 1.0)), 0) << c.xi;
    // Each pass feeds onto its shifted start, then along the shoulder to Z 10.
    std::vector<double> starts;
    for (const std::string& cut : Cuts(100.0, true)) {
      if (cut.find(":Z10") != std::string::npos)
        starts.push_back(std::stod(cut.substr(1, cut.find(':') - 1)));
    }
    EXPECT_EQ(starts, c.starts) << c.xi;
  }
}

// Leading rapids: the last one is the start point; a rapid after a feed move is refused before
// anything moves.
TEST_F(ProfileContour, ProfilePreparation) {
  std::vector<ContourElement> twoRapids = {Element(0, -5.0, 60.0), Element(0, 0.0, 41.5),
                                           Element(1, 10.0, 41.5), Element(1, 20.0, 50.0)};
  ASSERT_EQ(Run(*graphic, twoRapids, ProfileBlock("G272.11111111", 50, -5)), 0);
  const ProfileElementList& kept = graphic->GetProfileElements();
  ASSERT_EQ(kept.Count(), 3);
  ContourElement e;
  ASSERT_TRUE(kept.Get(0, &e));
  EXPECT_EQ(e.end[Zc], 0.0);
  EXPECT_EQ(e.end[Xc], 41.5);

  const struct {
    std::vector<ContourElement> profile;
  } refused[] = {
      {{Element(1, 0.0, 41.5), Element(1, 10.0, 41.5), Element(0, 12.0, 45.0),
        Element(1, 20.0, 50.0)}},
      {{Element(0, 0.0, 41.5)}},
      {{Element(0, 0.0, 41.5), Element(0, 10.0, 41.5)}},
  };
  for (const auto& c : refused) {
    graphic->PathRecords().Clear();
    EXPECT_EQ(Run(*graphic, c.profile, ProfileBlock("G272.11111111", 50, -5)), 3);
    EXPECT_EQ(graphic->GetCycleErrorParameter(), 1);
    EXPECT_TRUE(graphic->PathRecords().GetRecords().empty());
  }
}

// Finishing along Z runs the contour from its start; along X from its end.
TEST_F(ProfileContour, FinishingDirectionFollowsThePassDirection) {
  const struct {
    const char* g;
    double firstZ, lastZ;
  } cases[] = {{"G272.11111111", 0.0, 20.0}, {"G272.11211111", 20.0, 0.0}};
  for (const auto& c : cases) {
    graphic->PathRecords().Clear();
    ASSERT_EQ(Run(*graphic, Shoulder(), ProfileBlock(c.g, 50, -5, "T1 D1")), 0) << c.g;
    // The finishing moves at feed 50: onto the contour's first point, then along it.
    std::vector<const PathRecord*> fin;
    for (const PathRecord& p : graphic->PathRecords().GetRecords())
      if (!(p.flags & kPathOutline) && p.moveValue == 50.0) fin.push_back(&p);
    ASSERT_EQ(fin.size(), 4u) << c.g;
    EXPECT_EQ(fin.front()->end[Zc], c.firstZ) << c.g;
    EXPECT_EQ(fin.back()->end[Zc], c.lastZ) << c.g;
  }
}

// The checks before anything moves, and the late ones that end through the end sequence.
TEST_F(ProfileContour, RefusedBlocks) {
  // tests/cycles/turning/cases, each block on the shoulder's profile with a progress value set.
  cycle_cases::Runner r = CaseRunner();
  r.runBlock = [this](IsoChannel& c, const std::string& line) {
    c.SetCycleScratchValue(3.0);
    return Run(c, Shoulder(), line);
  };
  cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/profile_contour_refused.cases", r);
  // The start-side faults come after the approach: the cycle ended cleanly.
  EXPECT_EQ(graphic->GetCycleScratchValue(), 0.0);
  EXPECT_EQ(graphic->GetPathRecord()->flags & 0x7e, kPathCycleEnded);
  // An allowance larger than a concave arc's radius: no contour, refused before any move.
  std::vector<ContourElement> arc = {Element(0, 0.0, 41.5), Element(1, 10.0, 41.5),
                                     Element(3, 14.0, 45.5)};
  arc[2].centre[Zc] = 10.0;
  arc[2].centre[Xc] = 45.5;
  graphic->PathRecords().Clear();
  EXPECT_EQ(Run(*graphic, arc, ProfileBlock("G272.11111111", 50, -5, "T0 D0", 2.0, 10.0)), 2);
  EXPECT_EQ(graphic->GetCycleErrorParameter(), 1);
  // Outline records only: no move was made.
  for (const PathRecord& p : graphic->PathRecords().GetRecords())
    EXPECT_TRUE(p.flags & kPathOutline);
}

}  // namespace
