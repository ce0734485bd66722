// Mirror and rotation of programmed coordinates, and the letter tests.
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/IsoFixture.h"

namespace {

class MirrorRotation : public Iso1Fixture {
 protected:
  static constexpr int X = 0, Y = 1, Z = 2;
};

TEST_F(MirrorRotation, MirrorReflectsAndTurnsTheSense) {
  const struct {
    int reverseX, reverseY;
    double x, y;
    int sense;
  } cases[] = {{1, 0, -10.0, 3.0, -1}, {0, 1, 10.0, -3.0, -1}, {1, 1, -10.0, -3.0, 1},
               {0, 0, 10.0, 3.0, 1}};
  for (const auto& c : cases) {
    ch->SetMirror(X, Y, 0.0, 0.0, c.reverseX, c.reverseY);
    double x = 10.0, y = 3.0;
    int sense = 1;
    ch->ApplyMirror(X, &x, Y, &y, -1, nullptr, -1, nullptr, -1, nullptr, &sense);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(sense, c.sense);
  }
  // About a position: X 7 mirrored about 5 is 3.
  ch->SetMirror(X, Y, 5.0, 0.0, 1, 0);
  double x = 7.0;
  ch->ApplyMirror(Z, nullptr, X, &x, -1, nullptr, -1, nullptr, -1, nullptr, nullptr);
  EXPECT_EQ(x, 3.0);
  // Off: nothing changes.
  ch->SetMirrorOff();
  x = 7.0;
  int sense = 1;
  ch->ApplyMirror(X, &x, -1, nullptr, -1, nullptr, -1, nullptr, -1, nullptr, &sense);
  EXPECT_EQ(x, 7.0);
  EXPECT_EQ(sense, 1);
}

// The first pair that names a mirror axis is the one read and written.
TEST_F(MirrorRotation, FirstMatchingPairOnly) {
  ch->SetMirror(X, Y, 1.0, 0.0, 1, 0);
  double a = 4.0, b = 4.0;
  ch->ApplyMirror(X, &a, X, &b, -1, nullptr, -1, nullptr, -1, nullptr, nullptr);
  EXPECT_EQ(a, -2.0);
  EXPECT_EQ(b, 4.0);
}

TEST_F(MirrorRotation, RotationTurnsAboutTheCentre) {
  ch->SetRotation(X, Y, 0.0, 0.0, 90.0, 0.0, 0.0);
  double x = 10.0, y = 0.0;
  ch->ApplyRotation(X, &x, Y, &y, -1, nullptr, -1, nullptr, -1, nullptr);
  EXPECT_NEAR(x, 0.0, 1e-5);
  EXPECT_NEAR(y, 10.0, 1e-9);
  // A point that lands on the centre only takes the offsets.
  ch->SetRotation(X, Y, 1.0, 2.0, 45.0, 1.0, 2.0);
  x = 0.0;
  y = 0.0;
  ch->ApplyRotation(X, &x, Y, &y, -1, nullptr, -1, nullptr, -1, nullptr);
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(y, 2.0);
  // Only axis A named: B counts as 0.0 for the turn and is not written.
  ch->SetRotation(X, Y, 0.0, 0.0, 90.0, 0.0, 0.0);
  x = 10.0;
  ch->ApplyRotation(Z, nullptr, X, &x, -1, nullptr, -1, nullptr, -1, nullptr);
  EXPECT_NEAR(x, 0.0, 1e-5);
  ch->SetRotationOff();
  x = 10.0;
  ch->ApplyRotation(X, &x, -1, nullptr, -1, nullptr, -1, nullptr, -1, nullptr);
  EXPECT_EQ(x, 10.0);
}

TEST_F(MirrorRotation, ResetSwitchesBothOff) {
  ch->SetMirror(X, Y, 0.0, 0.0, 1, 0);
  ch->SetRotation(X, Y, 0.0, 0.0, 90.0, 0.0, 0.0);
  ch->ResetState(-1, 0, 1, 0);
  double x = 10.0, y = 0.0;
  ch->ApplyMirror(X, &x, Y, &y, -1, nullptr, -1, nullptr, -1, nullptr, nullptr);
  ch->ApplyRotation(X, &x, Y, &y, -1, nullptr, -1, nullptr, -1, nullptr);
  EXPECT_EQ(x, 10.0);
  EXPECT_EQ(y, 0.0);
}

TEST_F(MirrorRotation, LetterTests) {
  EXPECT_EQ(IsoChannel::IsCentreLetter('R'), 0);
  for (char c : {'I', 'J', 'K', 'Q'}) EXPECT_EQ(IsoChannel::IsCentreLetter(c), 1) << c;
  EXPECT_EQ(ch->IsAxisLetter('X'), 1);
  EXPECT_EQ(ch->IsAxisLetter('W'), 1);
  EXPECT_EQ(ch->IsAxisLetter('V'), 0);
  EXPECT_EQ(ch->IsAxisLetter(0), 0);
}

}  // namespace
