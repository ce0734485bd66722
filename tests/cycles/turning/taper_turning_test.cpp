// G262 taper turning: the end from its angle, roughing passes on the cone, resume and checks.
#include <cmath>
#include <string>

#include "core/math/MathPi.h"
#include "cycles/turning/TaperTurning.h"
#include "tests/cycles/turning/TurningFixture.h"

namespace {

class Taper : public TurningFixture {
 protected:
  // The X level of each roughing pass and where its cut along Z ends: "X58:Z-18".
  std::vector<std::string> LongitudinalPasses() const {
    std::vector<std::string> out;
    const auto& records = graphic->PathRecords().GetRecords();
    const PathRecord* before = nullptr;
    for (const PathRecord& p : records) {
      if (before && p.moveValue == 100.0 && before->moveValue == 100.0 &&
          p.end[Xc] == before->end[Xc] && p.end[Zc] != before->end[Zc] && before->end[Zc] == 0.0) {
        std::ostringstream s;
        s << "X" << p.end[Xc] << ":Z" << p.end[Zc];
        out.push_back(s.str());
      }
      before = &p;
    }
    return out;
  }
};

// The end Z from the end X and the angle, with the machine's single-precision pi.
TEST_F(Taper, EndFromTheAngleUsesSinglePrecisionPi) {
  double angle = 45.0 * MATH_PI / 180.0;
  double z = 7.0;
  Cycle_G262_EndZFromAngle(40.0, 0.0, 60.0, angle, 1, &z);
  EXPECT_EQ(z, -19.99999912577222);
  Cycle_G262_EndZFromAngle(40.0, 0.0, 60.0, angle, 2, &z);
  EXPECT_EQ(z, 19.99999912577222);
  z = 7.0;
  Cycle_G262_EndZFromAngle(40.0, 0.0, 60.0, angle, 3, &z);
  EXPECT_EQ(z, 7.0);
  double x = 7.0;
  Cycle_G262_EndXFromAngle(40.0, 0.0, -20.0, angle, 4, &x);
  EXPECT_NEAR(x, 20.0, 1e-5);
  // Through the cycle: the outline's end point.
  ASSERT_EQ(On(*graphic, "G262.211111331 X40 Z0 L60 A45 X70 Z5 Z0 S0 X0 T1 D1 F100 S500 X2 T0 D0 "
                         "F0 S0 X0"),
            0);
  const auto& records = graphic->PathRecords().GetRecords();
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(std::next(records.begin())->end[Zc], -19.99999912577222);
  EXPECT_EQ(std::next(records.begin())->end[Xc], 60.0);
}

const char* kTaper = "X40 Z0 X60 Z-20 X70 Z5 Z0 S0 X0 T1 D1 F100 S500 X2 T0 D0 F0 S0 X0";

// Longitudinal roughing from the end diameter to the start diameter, each cut ending on the
// cone; a resume level starts there, and one beyond the last level skips the roughing.
TEST_F(Taper, LongitudinalPassesEndOnTheCone) {
  ASSERT_EQ(On(*graphic, std::string("G262.11111133 ") + kTaper), 0);
  EXPECT_EQ(LongitudinalPasses(),
            (std::vector<std::string>{"X58:Z-18", "X56:Z-16", "X54:Z-14", "X52:Z-12", "X50:Z-10",
                                      "X48:Z-8", "X46:Z-6", "X44:Z-4", "X42:Z-2"}));
  graphic->PathRecords().Clear();
  graphic->SetResumeRequest({1, 50.0});
  ASSERT_EQ(On(*graphic, std::string("G262.11111133 ") + kTaper), 0);
  EXPECT_EQ(LongitudinalPasses(), (std::vector<std::string>{"X48:Z-8", "X46:Z-6", "X44:Z-4",
                                                            "X42:Z-2"}));
  EXPECT_EQ(graphic->GetResumeRequest().flag, 0);
  graphic->PathRecords().Clear();
  graphic->SetResumeRequest({1, 30.0});
  ASSERT_EQ(On(*graphic, std::string("G262.11111133 ") + kTaper), 0);
  EXPECT_TRUE(LongitudinalPasses().empty());
  EXPECT_EQ(graphic->GetResumeRequest().flag, 0);
}


}  // namespace
