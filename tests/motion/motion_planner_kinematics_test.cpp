// Kinematics switched through the motion planner while a second thread runs its tick, as the
// ISO channel's thread and the real-time cycle do it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>

#include "motion/planner/MotionPlanner.h"
#include "motion/kinematics/HeadTableKinematics.h"
#include "tests/core/CncFixture.h"

namespace {

const char* kTable =
    "#START_HEADER\n"
    "#TYPE = 1\n"
    "#NR_TRASF = 0\n"
    "#TIPO_TAVOLA = 1\n"
    "#INDICE_TRASCINATO_TAVOLA = 3\n"
    "#BRACCIO_TRASCINATO_TAVOLA = 40\n"
    "#END_HEADER\n";

class PlannerKinematics : public CncFixture {
 protected:
  void SetUp() override {
    CncFixture::SetUp();
    _mkdir("C:\\PAR");
    FILE* f = krn::fopen("C:\\PAR\\TBKIN1-1.TXT", "w");
    std::fputs(kTable, f);
    std::fclose(f);
    ASSERT_EQ(table.ReadFile("C:\\PAR\\TBKIN1-1.TXT"), 1);
    for (int32_t i = 0; i < 8; ++i) planner.LoadAxisPosition(i, i < 5 ? start[i] : 0.0, 0.0);
    ASSERT_EQ(planner.Start(0.001, &in, 5, 0, 0, 0, &head, &table, nullptr), 1);
    ticker = std::thread([this] {
      while (!stop) {
        planner.Step(&in, &out);
        for (int a = 0; a < 5; ++a) jump = std::max(jump.load(), std::fabs(out.Position[a] - start[a]));
        std::this_thread::yield();
      }
    });
  }

  void TearDown() override {
    stop = true;
    if (ticker.joinable()) ticker.join();
    CncFixture::TearDown();
  }

  HeadTableKinematics head, table;
  MotionPlanner planner;
  PlannerTickInput in;
  PlannerTickOutput out;
  const double start[5] = {12.0, -4.0, 30.0, 30.0, -20.0};
  std::atomic<bool> stop{false};
  std::atomic<double> jump{0.0};  // largest distance of an output from its start
  std::thread ticker;
};

TEST_F(PlannerKinematics, TableIsActivatedAndDeactivatedWithoutMovingTheAxes) {
  EXPECT_EQ(planner.GetKinematicsState(1), 0);
  EXPECT_EQ(planner.ActivateKinematics(1), 1);
  EXPECT_EQ(planner.GetKinematicsState(1), 2);
  EXPECT_EQ(planner.Description().Tables[0].Type, 1);
  EXPECT_EQ(planner.DeactivateKinematics(1), 1);
  EXPECT_EQ(planner.GetKinematicsState(1), 0);
  EXPECT_LT(jump, 1e-9);
}

TEST_F(PlannerKinematics, RefusalsAndTheSecondActivationError) {
  EXPECT_EQ(planner.ActivateKinematics(0), 0);  // the head object holds no usable head
  EXPECT_EQ(planner.ActivateKinematics(7), 1);  // no such table: nothing to do
  table.Prepare();
  EXPECT_EQ(planner.GetKinematicsState(1), 1);
  EXPECT_EQ(planner.DeactivateKinematics(1), 0);  // the object itself is only prepared
  table.Off();
  ASSERT_EQ(planner.ActivateKinematics(1), 1);
  EXPECT_EQ(planner.ActivateKinematics(1), 0);
  EXPECT_EQ(planner.Poll().State, 4);
  EXPECT_EQ(planner.Poll().ErrorKind, 5);
  EXPECT_EQ(planner.Service(), 0);
}

TEST_F(PlannerKinematics, EmergencyEndsTheWait) {
  stop = true;
  ticker.join();  // no tick answers the activation
  in.Blocked = 1;
  EXPECT_EQ(planner.ActivateKinematics(1), 0);
}

}  // namespace
