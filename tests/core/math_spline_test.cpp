// Smoothing interpolator: configuration, priming, evaluation steps per sample and the settled
// ramp, fed the way a channel motion object feeds it (one sample whenever it asks, one
// evaluation per tick).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include "core/math/SplineInterp.h"

namespace {

struct Sample {
  double pos, vel, acc, jerk;
};

SplineInterp Configured(int32_t steps, double period) {
  SplineInterp rec;
  EXPECT_EQ(SplineInterp_Reset(&rec), 0);
  EXPECT_EQ(SplineInterp_SetSteps(&rec, steps), 0);
  EXPECT_EQ(SplineInterp_SetPeriod(&rec, period), 0);
  return rec;
}

// One tick: the next sample first when the record asks for one.
Sample Tick(SplineInterp* rec, double next, bool* pushed = nullptr) {
  bool asked = SplineInterp_NeedsSample(rec);
  if (asked) {
    EXPECT_EQ(SplineInterp_PushSample(rec, next), 0);
  }
  if (pushed) *pushed = asked;
  Sample s{};
  double r = SplineInterp_Evaluate(rec, &s.pos, &s.vel, &s.acc, &s.jerk);
  EXPECT_EQ(r, s.pos);
  return s;
}

TEST(SplineInterpTest, BadArgumentsAreRefusedAndLeaveTheRecordAlone) {
  SplineInterp rec = Configured(4, 4.0);
  const SplineInterp before = rec;
  EXPECT_EQ(SplineInterp_SetSteps(&rec, 0), -1);
  EXPECT_EQ(SplineInterp_SetSteps(&rec, -3), -1);
  for (double period : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(SplineInterp_SetPeriod(&rec, period), -1) << period;
  }
  EXPECT_EQ(std::memcmp(&rec, &before, sizeof rec), 0);

  EXPECT_EQ(SplineInterp_Reset(nullptr), -1);
  EXPECT_EQ(SplineInterp_SetSteps(nullptr, 4), -1);
  EXPECT_EQ(SplineInterp_SetPeriod(nullptr, 4.0), -1);
  EXPECT_EQ(SplineInterp_PushSample(nullptr, 1.0), -1);
  EXPECT_EQ(SplineInterp_Evaluate(nullptr), 0.0);
}

TEST(SplineInterpTest, UnconfiguredRecordTakesNoSampleAndEvaluatesToZero) {
  SplineInterp rec;
  SplineInterp_Reset(&rec);
  EXPECT_EQ(SplineInterp_NeedsSample(&rec), 1);
  EXPECT_EQ(SplineInterp_PushSample(&rec, 5.0), -1);
  SplineInterp_SetSteps(&rec, 4);
  EXPECT_EQ(SplineInterp_PushSample(&rec, 5.0), -1);  // the period is still missing
  double pos = -1;
  EXPECT_EQ(SplineInterp_Evaluate(&rec, &pos), 0.0);
  EXPECT_EQ(pos, -1);
  SplineInterp_SetPeriod(&rec, 2.0);
  EXPECT_DOUBLE_EQ(rec.dt, 0.5);
  SplineInterp_SetSteps(&rec, 8);  // a configured record recomputes its step at once
  EXPECT_DOUBLE_EQ(rec.dt, 0.25);
}

TEST(SplineInterpTest, ConstantStreamGivesAConstantPosition) {
  SplineInterp rec = Configured(4, 4.0);
  for (int i = 0; i < 40; ++i) {
    Sample s = Tick(&rec, 7.5);
    ASSERT_DOUBLE_EQ(s.pos, 7.5) << i;
    ASSERT_EQ(s.vel, 0.0);
    ASSERT_EQ(s.acc, 0.0);
    ASSERT_EQ(s.jerk, 0.0);
  }
}

TEST(SplineInterpTest, RampSettlesToItsSlopeOnceTheWindowHoldsFourRampSamples) {
  SplineInterp rec = Configured(4, 4.0);  // 4 steps of 1 ms per 4 ms sample
  double next = 0.0;
  int pushes = 0;
  int settledTicks = 0;
  for (int tick = 0; tick < 60; ++tick) {
    bool pushed = false;
    double sample = next;
    Sample s = Tick(&rec, sample, &pushed);
    if (pushed) {
      next += 1.0;
      ++pushes;
    }
    if (pushes < 4) continue;  // window 0,1,2,3 from the fourth sample on
    ++settledTicks;
    const double newest = next - 1.0;
    const double t = (tick % 4);
    ASSERT_NEAR(s.vel, 0.25, 1e-12) << tick;
    ASSERT_NEAR(s.acc, 0.0, 1e-12) << tick;
    // It runs from the knot of the third-newest sample, one to two periods behind.
    ASSERT_NEAR(s.pos, newest - 2.0 + 0.25 * t, 1e-12) << tick;
  }
  EXPECT_GT(settledTicks, 40);
}

TEST(SplineInterpTest, ExactlyStepsEvaluationsPerSample) {
  // A step of 1/3 is inexact: the segment still ends after three evaluations.
  for (int32_t steps : {1, 3, 7}) {
    SplineInterp rec = Configured(steps, 1.0);
    int evaluations = 0;
    for (int sample = 0; sample < 5; ++sample) {
      ASSERT_EQ(SplineInterp_PushSample(&rec, sample), 0);
      evaluations = 0;
      while (!SplineInterp_NeedsSample(&rec)) {
        SplineInterp_Evaluate(&rec);
        ASSERT_LE(++evaluations, steps);
      }
      EXPECT_EQ(evaluations, steps);
    }
  }
}

TEST(SplineInterpTest, WithoutNewSamplesTheCurveHoldsTheLastOne) {
  SplineInterp rec = Configured(2, 1.0);
  for (double sample : {0.0, 1.0, 2.0, 3.0}) {
    SplineInterp_PushSample(&rec, sample);
    SplineInterp_Evaluate(&rec);
    SplineInterp_Evaluate(&rec);
  }
  Sample s{};
  for (int i = 0; i < 20; ++i) {
    s.pos = SplineInterp_Evaluate(&rec, nullptr, &s.vel, &s.acc);
  }
  EXPECT_DOUBLE_EQ(s.pos, 3.0);
  EXPECT_NEAR(s.vel, 0.0, 1e-12);
  EXPECT_NEAR(s.acc, 0.0, 1e-12);
}

TEST(SplineInterpTest, PushWhileTheSegmentRunsIsRefusedWithoutShiftingTheWindow) {
  SplineInterp rec = Configured(4, 4.0);
  ASSERT_EQ(SplineInterp_PushSample(&rec, 1.0), 0);
  ASSERT_EQ(SplineInterp_PushSample(&rec, 9.0), -1);
  EXPECT_EQ(rec.p0, 1.0);
  EXPECT_EQ(rec.p3, 1.0);
  EXPECT_EQ(rec.started, 1);
}

// Regression: a period shortened below the running segment's time left the segment open for
// good, and the cubic ran away with the axis.
TEST(SplineInterpTest, PeriodShortenedUnderARunningSegmentStillEndsIt) {
  SplineInterp rec = Configured(4, 4.0);
  SplineInterp_PushSample(&rec, 0.0);
  for (int i = 0; i < 4; ++i) SplineInterp_Evaluate(&rec);
  SplineInterp_PushSample(&rec, 10.0);
  SplineInterp_Evaluate(&rec);
  SplineInterp_Evaluate(&rec);
  ASSERT_EQ(SplineInterp_SetPeriod(&rec, 1.0), 0);
  SplineInterp_Evaluate(&rec);
  EXPECT_EQ(SplineInterp_NeedsSample(&rec), 1);
  for (int i = 0; i < 200; ++i) {
    double pos = SplineInterp_Evaluate(&rec);
    ASSERT_GE(pos, -1.0) << i;
    ASSERT_LE(pos, 11.0) << i;
  }
}

TEST(SplineInterpTest, ResetForgetsEverything) {
  SplineInterp rec = Configured(4, 4.0);
  SplineInterp_PushSample(&rec, 3.0);
  SplineInterp_Evaluate(&rec);
  ASSERT_EQ(SplineInterp_Reset(&rec), 0);
  EXPECT_EQ(rec.flags, 0u);
  EXPECT_EQ(rec.started, 0);
  EXPECT_EQ(rec.p3, 0.0);
  EXPECT_EQ(SplineInterp_NeedsSample(&rec), 1);
  EXPECT_EQ(SplineInterp_Evaluate(&rec), 0.0);
}


// The segment a sample builds depends on the last four samples and the period only: a record
// that has held one value for long (and skips rebuilding the same segment) goes on exactly as
// one that only just reached it.
TEST(SplineInterpTest, HistoryDoesNotMatterOnceTheWindowHoldsTheSameFourSamples) {
  struct Case {
    const char* name;
    std::vector<double> history;
    double firstPeriod;
  };
  const Case cases[] = {
      {"held for long", std::vector<double>(12, 2.0), 3.0},
      {"ramp into the value", {0.0, 1.0, 5.0, 9.0, 2.0, 2.0, 2.0}, 3.0},
      {"value reached by its last sample only", {2.0, 2.0, 2.0, 9.0, 9.0, 9.0, 2.0}, 3.0},
      {"negative zero held", std::vector<double>(8, -0.0), 3.0},
      {"held over another period", std::vector<double>(8, 2.0), 1.5},
  };
  const std::vector<double> tail = {2.0, 2.0, 2.0, 2.0, 3.0, 5.0, 5.0, 0.0, 0.0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SplineInterp held = Configured(3, c.firstPeriod);
    for (double x : c.history) {
      ASSERT_EQ(SplineInterp_PushSample(&held, x), 0);
      while (!SplineInterp_NeedsSample(&held)) SplineInterp_Evaluate(&held);
    }
    ASSERT_EQ(SplineInterp_SetPeriod(&held, 3.0), 0);
    SplineInterp fresh = Configured(3, 3.0);
    for (size_t k = 0; k < tail.size(); ++k) {
      ASSERT_EQ(SplineInterp_PushSample(&held, tail[k]), 0);
      ASSERT_EQ(SplineInterp_PushSample(&fresh, tail[k]), 0);
      for (int e = 0; e < 3; ++e) {
        Sample h{}, f{};
        SplineInterp_Evaluate(&held, &h.pos, &h.vel, &h.acc, &h.jerk);
        SplineInterp_Evaluate(&fresh, &f.pos, &f.vel, &f.acc, &f.jerk);
        // The windows agree from the fourth sample of the tail on.
        if (k >= 3) {
          ASSERT_EQ(std::memcmp(&h, &f, sizeof h), 0) << "sample " << k << " step " << e;
        }
      }
      ASSERT_TRUE(SplineInterp_NeedsSample(&held));
      ASSERT_TRUE(SplineInterp_NeedsSample(&fresh));
    }
  }
}

// An emergency holds every axis again on each tick: holds repeated at rest, after a new value and
// after a period change leave every word of the record as the same ticks would, bit for bit.
TEST(SplineInterpTest, RepeatedHoldsLeaveTheRecordAsTicksDo) {
  auto same = [](const SplineInterp& a, const SplineInterp& b) {
    const double wa[] = {a.t, a.dt, a.p0, a.p1, a.p2, a.p3, a.s1, a.s2, a.m1, a.m2,
                         a.a, a.b, a.c, a.d, a.builtPeriod, a.period};
    const double wb[] = {b.t, b.dt, b.p0, b.p1, b.p2, b.p3, b.s1, b.s2, b.m1, b.m2,
                         b.a, b.b, b.c, b.d, b.builtPeriod, b.period};
    return std::memcmp(wa, wb, sizeof wa) == 0 && a.needsSample == b.needsSample &&
           a.started == b.started && a.steps == b.steps && a.flags == b.flags;
  };
  for (int32_t steps : {1, 2, 3, 7, 25}) {
    for (int32_t n : {4 * steps + 1, 10 * steps + 3}) {
      SCOPED_TRACE(testing::Message() << "steps " << steps << " evaluations " << n);
      SplineInterp a = Configured(steps, 0.0037 * steps);
      SplineInterp b = a;
      const double values[] = {0.1, 0.1, 0.1, 0.7, 0.7, -2.3, -2.3, -2.3};
      for (size_t k = 0; k < std::size(values); ++k) {
        if (k == 5) {  // a new smoothing period under a held window
          ASSERT_EQ(SplineInterp_SetPeriod(&a, 0.003 * steps), 0);
          ASSERT_EQ(SplineInterp_SetPeriod(&b, 0.003 * steps), 0);
        }
        ASSERT_EQ(SplineInterp_Hold(&a, values[k], n), 0);
        for (int32_t i = 0; i < n; ++i) Tick(&b, values[k]);
        ASSERT_TRUE(same(a, b)) << "hold " << k;
        Tick(&a, values[k]);
        Tick(&b, values[k]);
        ASSERT_TRUE(same(a, b)) << "tick after hold " << k;
      }
    }
  }
}

// Holding a value is the ticks of a channel that pushes it whenever asked and evaluates once
// per tick, from any point of the running segment, whether or not the value is new.
TEST(SplineInterpTest, HoldIsTicksThatPushTheSameSample) {
  for (int32_t steps : {1, 2, 3, 7, 25}) {
    for (int32_t phase = 0; phase <= steps; ++phase) {
      for (double value : {4.0, 6.5}) {
        for (int32_t n : {1, 2, steps, steps + 1, 4 * steps + 1, 9 * steps + 4}) {
          SCOPED_TRACE(testing::Message() << "steps " << steps << " phase " << phase << " value "
                                          << value << " evaluations " << n);
          SplineInterp a = Configured(steps, 0.004 * steps);
          for (int i = 0; i < 4; ++i) Tick(&a, 4.0);
          ASSERT_EQ(SplineInterp_PushSample(&a, 4.0), a.needsSample ? 0 : -1);
          for (int i = 0; i < phase; ++i) SplineInterp_Evaluate(&a);
          SplineInterp b = a;
          ASSERT_EQ(SplineInterp_Hold(&a, value, n), 0);
          for (int i = 0; i < n; ++i) Tick(&b, value);
          ASSERT_EQ(a.needsSample, b.needsSample);
          for (int i = 0; i < 3 * steps; ++i) {
            const Sample sa = Tick(&a, 10.0 + i), sb = Tick(&b, 10.0 + i);
            ASSERT_EQ(std::memcmp(&sa, &sb, sizeof sa), 0) << i;
          }
        }
      }
    }
  }
  SplineInterp unconfigured;
  SplineInterp_Reset(&unconfigured);
  EXPECT_EQ(SplineInterp_Hold(&unconfigured, 1.0, 5), -1);
  EXPECT_EQ(SplineInterp_NeedsSample(&unconfigured), 1);
  EXPECT_EQ(SplineInterp_Hold(nullptr, 1.0, 5), -1);
}

}  // namespace
