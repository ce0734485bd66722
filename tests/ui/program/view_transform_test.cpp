// The view transform: rounding of transformed coordinates, rotations of whole rows, scaling,
// and the frame selector that is applied only when asked for.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/ui/frame/ScreenMachineFake.h"
#include "ui/program/graphics/ViewTransform.h"

namespace {

TEST(ViewTransformTest, RoundsHalfAwayFromZeroToFourDecimals) {
  struct Case {
    double in, out;
  } cases[] = {
      {1.23456, 1.2346},   {-1.23456, -1.2346}, {1.23454, 1.2345}, {0.0, 0.0},
      {0.00005, 0.0001},   {-0.00005, -0.0001}, {0.00004, 0.0},    {12345.67891, 12345.6789},
      {1e300, 1e300},      // no ten-thousandths to round, and no integer overflow
  };
  for (const Case& c : cases) {
    double v = c.in;
    ViewTransform::RoundCoordinate(v);
    EXPECT_DOUBLE_EQ(v, c.out) << c.in;
  }
  // NaN compares unequal even to itself, so it can't be a row of the table above and is checked
  // with isnan.
  double nan = std::nan("");
  ViewTransform::RoundCoordinate(nan);
  EXPECT_TRUE(std::isnan(nan));
}

TEST(ViewTransformTest, RotationsTurnWholeRowsAndScalingTakesTheTranslations) {
  // The single-precision pi leaves cos(90 degrees) a little off zero.
  const double c90 = std::cos(90 * ViewTransform::kDegToRad);
  // The twelve expected values are three rows of four, with the translation last in each row, at
  // indexes 3, 7 and 11.
  struct Case {
    const char* name;
    void (*apply)(ViewTransform&);
    double expected[12];
  } cases[] = {
      {"RotateZ(90)", [](ViewTransform& v) { v.RotateZ(90); },
       {c90, -1, 0, 0, 1, c90, 0, 0, 0, 0, 1, 0}},
      {"RotateX(90)", [](ViewTransform& v) { v.RotateX(90); },
       {1, 0, 0, 0, 0, c90, 1, 0, 0, -1, c90, 0}},
      {"RotateY(90)", [](ViewTransform& v) { v.RotateY(90); },
       {c90, 0, 1, 0, 0, 1, 0, 0, -1, 0, c90, 0}},
      {"Translate then RotateZ(90) turns the translation too",
       [](ViewTransform& v) {
         // The order matters: the rotation acts on the translation already there, so (10, 0, 0)
         // becomes (10 * c90, 10, 0).
         v.Translate(10, 0, 0);
         v.RotateZ(90);
       },
       {c90, -1, 0, 10 * c90, 1, c90, 0, 10, 0, 0, 1, 0}},
      {"Scale(2)",
       [](ViewTransform& v) {
         v.Translate(3, -4, 5);
         v.Scale(2);
       },
       {2, 0, 0, 6, 0, 2, 0, -8, 0, 0, 2, 10}},
      {"ScaleY(3) takes row y only",
       [](ViewTransform& v) {
         v.Translate(1, 1, 1);
         v.ScaleY(3);
       },
       {1, 0, 0, 1, 0, 3, 0, 3, 0, 0, 1, 1}},
      {"SetRotation discards the translation",
       [](ViewTransform& v) {
         v.Translate(7, 8, 9);
         v.SetRotation(0, 1, 0, 1, 0, 0, 0, 0, -1);
       },
       {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, -1, 0}},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh identity, so the expected values show the effect of its own
    // calls alone.
    ViewTransform vt(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0);
    c.apply(vt);
    double m[12];
    vt.GetMatrix(m);
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(m[i], c.expected[i], 1e-12) << c.name << " [" << i << "]";
  }
}

TEST(ViewTransformTest, TransformsByTheMatrixAloneUnlessAFrameIsSelected) {
  ScreenMachineFake machine;  // no channel is read: no frame applies
  ViewTransform vt(2, 0, 0, 1, 0, 0, 3, -1, 0, 1, 0, 0.5);
  EXPECT_EQ(vt.GetFrameSelector(), -2);
  double block[12];
  ViewTransform copy(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0);
  // The matrix goes through the block into a transform that began as identity, so the points below
  // also check GetMatrix and SetMatrix.
  copy.SetMatrix(vt.GetMatrix(block));
  struct Case {
    int32_t selector;
    bool applyFrame;
  } cases[] = {{-2, true}, {-3, true}, {-2, false}, {5, false}, {-1, false}};
  for (const Case& c : cases) {
    copy.SetFrameSelector(c.selector, machine);
    double x = 1.00001, y = 2, z = 3;
    // The point is overwritten in place. The rows give 2x + 1, 3z - 1 and y + 0.5, so z needs the
    // y from before the call: 2 + 0.5 = 2.5, where the new y would give 8.5.
    copy.TransformPoint(x, y, z, c.applyFrame);
    EXPECT_DOUBLE_EQ(x, 3.0) << c.selector;  // 2.00002 + 1, rounded
    EXPECT_DOUBLE_EQ(y, 8.0) << c.selector;
    EXPECT_DOUBLE_EQ(z, 2.5) << c.selector;
  }
}

}  // namespace
