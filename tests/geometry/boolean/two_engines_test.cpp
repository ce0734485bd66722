// Two engines on two threads at once, each with settings of its own: each gives the result it
// gives alone, and only the engine that records link flags has them recorded.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "EngineTestHelpers.h"
#include "geometry/boolean/Bool_Engine.h"

namespace {

struct EngineOutcome {
  std::vector<TestRing> rings;
  bool recordedAll = false;
  bool recordedAny = false;

  bool operator==(const EngineOutcome& other) const {
    if (rings.size() != other.rings.size() || recordedAll != other.recordedAll ||
        recordedAny != other.recordedAny)
      return false;
    for (size_t i = 0; i < rings.size(); i++) {
      if (rings[i].size() != other.rings[i].size()) return false;
      for (size_t k = 0; k < rings[i].size(); k++)
        if (rings[i][k].x != other.rings[i][k].x || rings[i][k].y != other.rings[i][k].y)
          return false;
    }
    return true;
  }
};

// The pocketing's grid, a union, the link-flag record switched on.
EngineOutcome FineUnion() {
  Bool_Engine engine;
  ApplyPocketSettings(engine);
  LinkFlagRecord& record = engine.GetLinkFlagRecord();
  record.recording = 1;
  AddRing(engine, {{0, 0}, {10.004, 0}, {10.004, 10.004}, {0, 10.004}}, GROUP_A);
  AddRing(engine, {{5.002, 5.002}, {15, 5.002}, {15, 15}, {5.002, 15}}, GROUP_B);
  engine.Do_Operation(OP_OR);
  record.recording = 0;
  EngineOutcome outcome{ReadResult(engine), record.All(),
                  (record.leftA | record.leftB | record.rightA | record.rightB) != 0};
  return outcome;
}

// A grid of 0.1 (the inputs move onto it), an intersection, no recording.
EngineOutcome CoarseIntersection() {
  Bool_Engine engine;
  ApplyPocketSettings(engine);
  engine.SetDGrid(10.0);
  engine.SetWindingRule(false);
  AddRing(engine, {{0.04, 0.04}, {10.04, 0.04}, {10.04, 10.04}, {0.04, 10.04}}, GROUP_A);
  AddRing(engine, {{4.96, 3.03}, {12.07, 6.01}, {4.96, 12.08}}, GROUP_B);
  engine.Do_Operation(OP_AND);
  const LinkFlagRecord& record = engine.GetLinkFlagRecord();
  EngineOutcome outcome{ReadResult(engine), record.All(),
                  (record.leftA | record.leftB | record.rightA | record.rightB) != 0};
  return outcome;
}

}  // namespace

TEST(TwoEngines, RunAtOnceWithTheirOwnSettingsAndRecords) {
  const EngineOutcome fine = FineUnion();
  const EngineOutcome coarse = CoarseIntersection();
  ASSERT_EQ(fine.rings.size(), 1u);
  EXPECT_TRUE(fine.recordedAll);
  ASSERT_EQ(coarse.rings.size(), 1u);
  EXPECT_FALSE(coarse.recordedAny);
  // The coarse grid moved the points: the two settings really differ.
  for (const TestPoint& p : coarse.rings[0]) EXPECT_NEAR(p.x * 10, std::round(p.x * 10), 1e-9);

  std::atomic<int> fineWrong{0};
  std::atomic<int> coarseWrong{0};
  std::atomic<bool> go{false};
  auto repeat = [&go](EngineOutcome (*run)(), const EngineOutcome& expected, std::atomic<int>& wrong) {
    while (!go.load()) std::this_thread::yield();
    for (int i = 0; i < 200; i++)
      if (!(run() == expected)) wrong++;
  };
  std::thread first(repeat, &FineUnion, std::cref(fine), std::ref(fineWrong));
  std::thread second(repeat, &CoarseIntersection, std::cref(coarse), std::ref(coarseWrong));
  go.store(true);
  first.join();
  second.join();
  EXPECT_EQ(fineWrong.load(), 0);
  EXPECT_EQ(coarseWrong.load(), 0);
}
