// Frame sets and the frames file.
#include <cmath>

#include "core/math/FrameSet.h"
#include "tests/iso/IsoFixture.h"

namespace {

// Checks how a FrameSet collects transforms in its lists, maps points forward and back through
// them, and stores a list in a text file. AddTransform or ReadFile fills a list, but points pass
// unchanged until Enable has been called on a set that is not empty. Reset starts a set afresh.
class Frames : public IsoFixture {};

void ExpectPoint(const FramePoint& p, double x, double y, double z) {
  EXPECT_NEAR(p.x, x, 1e-6);
  EXPECT_NEAR(p.y, y, 1e-6);
  EXPECT_NEAR(p.z, z, 1e-6);
}

TEST_F(Frames, EmptyOrDisabledSetIsTheIdentity) {
  FrameSet f;
  EXPECT_EQ(f.Enable(), 0);
  EXPECT_EQ(f.Data().enabled, 0);
  ASSERT_EQ(f.AddTransform(2, 1, 2, 3, 0, 0, 90), 1);
  // Enable ran while the set was still empty and is not repeated after the add, so the point comes
  // back as it went in.
  FramePoint p = f.TransformPoint(1, 2, 3);
  EXPECT_EQ(p.x, 1.0);
  EXPECT_EQ(p.z, 3.0);
  for (int k = 1; k < FRAME_TRANSFORMS; ++k) ASSERT_EQ(f.AddTransform(0, k, 0, 0, 0, 0, 0), 1);
  // The loop brought the list to one short of FRAME_TRANSFORMS; this add makes it 20 and the next
  // one is refused.
  EXPECT_EQ(f.AddTransform(0, 99, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(f.AddTransform(0, 99, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(f.Data().count[0], 20);
  EXPECT_EQ(f.AddTransform(3, 0, 0, 0, 0, 0, 0), 0);
}

TEST_F(Frames, RotationAboutZAndTranslation) {
  FrameSet f;
  f.AddTransform(2, 0, 0, 0, 0, 0, 90);
  ASSERT_EQ(f.Enable(), 1);
  ExpectPoint(f.TransformPoint(1, 0, 0), 0, 1, 0);
  f.Reset();
  f.AddTransform(2, 10, 0, 0, 0, 0, 90);
  f.Enable();
  // The rotation comes first and the shift second: (1,0,0) turns to (0,1,0), then moves to
  // (10,1,0). With 1 as the last argument below, the shift is left out.
  ExpectPoint(f.TransformPoint(1, 0, 0), 10, 1, 0);
  ExpectPoint(f.TransformPointOrVector(1, 0, 0, 1), 0, 1, 0);
  ExpectPoint(f.TransformToolVector(), 0, 0, 1);
  // Despite its name this also takes the shift off.
  ExpectPoint(f.InverseRotate(10, 1, 0), 1, 0, 0);
}

// A transform with several angles is a true rotation, and the inverse undoes the chain.
TEST_F(Frames, SeveralAnglesGiveARotationThatInverts) {
  FrameSet f;
  f.AddTransform(2, 5, -3, 2, 30, 45, 60);
  f.AddTransform(2, 1, 2, 3, 10, 0, 0);
  f.Enable();
  FramePoint v = f.TransformPointOrVector(3, 4, 12, 1);
  // The vector (3,4,12) has length 13, as 9 + 16 + 144 = 169, and a true rotation must keep it.
  EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 13.0, 1e-9);
  FramePoint p = f.TransformPoint(3, 4, 12);
  ExpectPoint(f.InverseRotate(p.x, p.y, p.z), 3, 4, 12);
  ExpectPoint(FrameSet::Apply(f.Data(), 3, 4, 12, 0), p.x, p.y, p.z);
}

TEST_F(Frames, FileRoundTripToSixDecimals) {
  _mkdir("C:\\TEMP");
  FrameSet f;
  f.AddTransform(0, 1.25, -2.5, 3.123456, 0, 90, -45.5);
  f.AddTransform(0, 0, 0, 0, 12.000001, 0, 0);
  ASSERT_EQ(f.WriteFile(0, "C:\\TEMP\\APP-ROT3D-001-1.TXT"), 1);
  FrameSet g;
  // A chain written from list 0 may be read into another list.
  ASSERT_EQ(g.ReadFile(2, "C:\\TEMP\\APP-ROT3D-001-1.TXT"), 1);
  ASSERT_EQ(g.Data().count[2], 2);
  const FrameTransform& t = g.Data().lists[2][0];
  EXPECT_EQ(t.TRS_Z, 3.123456);
  EXPECT_EQ(t.ROT_Z, -45.5);
  EXPECT_EQ(g.Data().lists[2][1].ROT_X, 12.000001);
  EXPECT_EQ(g.ReadFile(1, "C:\\TEMP\\NONE.TXT"), 0);
}

TEST_F(Frames, FileReaderStates) {
  _mkdir("C:\\TEMP");
  // A block missing from the declared number, a number above 20 or a key without its value fails.
  // Text before the header, blanks around keys, remarks after a value and lines beyond the
  // declared blocks are accepted.
  const struct {
    const char* text;
    int result, count;
  } cases[] = {
      {"#START_HEADER\n#NR_TRASF = 2\n#END_HEADER\n#START_TRASF\n#TRS_X = 1\n#END_TRASF\n", 0, 0},
      {"junk\n#START_HEADER\n#NR_TRASF = 0\n#END_HEADER\nanything\n", 1, 0},
      {"#START_HEADER\n#NR_TRASF = 21\n#END_HEADER\n", 0, 0},
      {"#START_HEADER\n#NR_TRASF\n#END_HEADER\n", 0, 0},
      {"#START_HEADER\n #NR_TRASF\t= 1 (one)\n#END_HEADER\n#START_TRASF\n  #ROT_Z =  90 (deg)\n"
       "#END_TRASF\n#START_TRASF\n",
       1, 1},
      {"#START_HEADER\n#NR_TRASF = 1\n#END_HEADER\n#START_TRASF\n#ROT_Y\n#END_TRASF\n", 0, 0},
  };
  for (const auto& c : cases) {
    WriteFile("C:\\TEMP\\F.TXT", c.text);
    FrameSet f;
    // This entry shows that ReadFile empties the list even when it fails: the count must then be
    // 0, not 1.
    f.AddTransform(1, 1, 1, 1, 1, 1, 1);
    EXPECT_EQ(f.ReadFile(1, "C:\\TEMP\\F.TXT"), c.result) << c.text;
    EXPECT_EQ(f.Data().count[1], c.count) << c.text;
  }
  WriteFile("C:\\TEMP\\F.TXT", cases[4].text);
  FrameSet f;
  ASSERT_EQ(f.ReadFile(2, "C:\\TEMP\\F.TXT"), 1);
  EXPECT_EQ(f.Data().lists[2][0].ROT_Z, 90.0);
}

}  // namespace
