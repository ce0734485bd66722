// Axis reference: the marker capture of the real-time cycle and the "AxeReference" thread.
#include <atomic>
#include <thread>

#include "core/AxeReference.h"
#include "motion/AxisSettings.h"
#include "tests/core/CncProbe.h"
#include "tests/core/realtime_rig.h"
#include "tests/rig/FieldBusSetup.h"
#include "tests/io/plc/PlcProbe.h"

namespace {

class Reference : public RealTimeRig {
 protected:
  AxisReferenceRecord& ref() { return cnc().Reference(); }

  // A search on axis 0 with its marker armed on the remote unit.
  void Search(int32_t axis = 0) {
    ref().axis = axis;
    ref().movingAxis = axis;
    ref().state = 1;
    cnc().RemoteOutput().commandBits = static_cast<uint8_t>(1u << axis);
  }
};

// ---- Capture ------------------------------------------------------------------------------------

TEST_F(Reference, CycleCapturesTheMarkLatchedByTheRemoteUnit) {
  Search();
  unit().encoder[0] = 65000;
  Cycles(2);
  EXPECT_EQ(ref().state, 1);  // no latch yet
  unit().requestedValue = 65100;
  unit().encoder[0] = 100;  // the counter passed its top after the mark
  unit().statusBits = 1;
  Cycle();
  EXPECT_EQ(ref().state, 5);
  EXPECT_EQ(ref().capturedLatch, 65100);
  EXPECT_EQ(ref().capturedCount, 100);
  EXPECT_EQ(ref().countsSinceMark, 100 - 65100 + 65536.0);
  EXPECT_EQ(ref().capturedPositionCounts, 100.0);
  EXPECT_EQ(PlcProbe::HardwareInput()[23], 1);
}

struct CaptureCase {
  const char* what;
  int32_t mode;  // axes: 1 channel, 0 direct
  double encoderSetting;
  int32_t p75;
  uint8_t status;
  bool captured;
  int32_t count;
};

// Axis 1 reads its marker from encoder 3 when its encoder setting routes it there.
TEST_F(Reference, CaptureFollowsTheEncoderThatGivesTheMark) {
  const CaptureCase cases[] = {
      {"own encoder", 1, 0.0, 0, 1 << 1, true, 11},
      {"own encoder, other latched", 1, 0.0, 0, 1 << 3, false, 0},
      {"routed, channel mode", 1, -4.0, 0, 1 << 3, true, 11},
      {"routed, direct mode", 0, -4.0, 0, 1 << 3, true, 33},
      {"routed, own latched", 1, -4.0, 0, 1 << 1, false, 0},
      {"routing ignored", 1, -4.0, 128, 1 << 1, true, 11},
      {"routed out of the machine", 1, -10.0, 0, 0xFF, false, 0},
  };
  for (const CaptureCase& c : cases) {
    axes().Init_Module(c.mode, 1.0);
    axes().SetAxisParam(1, axs::FEEDBACK_AXIS, c.encoderSetting);
    SetAppliedAxis(1, 75, c.p75);
    Search(1);
    CncProbe::Encoder()[1].raw = 11;
    CncProbe::Encoder()[1].positionCounts = 1011.0;
    CncProbe::Encoder()[3].raw = 33;
    CncProbe::Encoder()[3].positionCounts = 3033.0;
    CncProbe::LatchCounter() = 5;
    cnc().RemoteInput().statusBits = c.status;
    cnc().CaptureReferenceMarker();
    EXPECT_EQ(ref().state, c.captured ? 5 : 1) << c.what;
    if (!c.captured) continue;
    EXPECT_EQ(ref().capturedCount, c.count) << c.what;
    EXPECT_EQ(ref().capturedPositionCounts, c.count == 11 ? 1011.0 : 3033.0);
    EXPECT_EQ(ref().countsSinceMark, c.count - 5.0);
  }
}

TEST_F(Reference, NoCaptureUnlessSearching) {
  for (int32_t state : {0, 2, 3, 4, 5, 6}) {
    ref().state = state;
    ref().capturedLatch = -1;
    cnc().RemoteInput().statusBits = 0xFF;
    cnc().CaptureReferenceMarker();
    EXPECT_EQ(ref().state, state);
    EXPECT_EQ(ref().capturedLatch, -1);
  }
}

// A drive on the field bus latches the mark itself; the cycle takes it while the latch of the
// axis being referenced is requested.
TEST_F(Reference, StationLatchOfTheAxisBeingReferenced) {
  FieldBusSetup::Configure(1, {{2, 4}});
  MLINK_NetStatus& status = driverStatus();
  status.stationCount = 1;
  status.station[0].axis = 2;
  status.station[0].feedbackPosition = 9000;
  status.station[0].latchedPosition = (1 << 30) + 8500;
  status.station[0].latchStatus = 1;
  Search(2);
  Cycle();
  EXPECT_EQ(ref().state, 5);
  EXPECT_EQ(ref().capturedLatch, 8500);
  EXPECT_EQ(ref().capturedCount, 9000);
  EXPECT_EQ(ref().countsSinceMark, 500.0);

  Search(2);
  SetAppliedAxis(2, 75, 128);  // the drive's marker is not used: the latch is the counter
  Cycle();
  EXPECT_EQ(CncProbe::LatchCounter(), 9000);

  Search(2);
  cnc().RemoteOutput().commandBits = 0;  // no latch requested: the unit's latch word stands
  unit().requestedValue = 77;
  unit().statusBits = 0;
  Cycle();
  EXPECT_EQ(CncProbe::LatchCounter(), 77);
  EXPECT_EQ(ref().state, 1);
}

// ---- The thread ---------------------------------------------------------------------------------

struct TurnCase {
  const char* what;
  int32_t state;
  double searchSpeed;
  int32_t p75;
  double tolerance;
  double position;  // of the axis; the marker lies at 10.0
  int32_t finalMode;
  int32_t stateAfter;
  double presetPosition;  // what the axis reads after the turn
};

TEST_F(Reference, ThreadTurnAfterTheCaptureOrTheEndOfTheSearch) {
  // The cases without a return move first: without the real-time cycle a started move is
  // never seen to end.
  const TurnCase cases[] = {
      {"search ended without a mark", 1, 5.0, 0, 5.0, 10.6, 0, 2, 10.6},
      {"still searching without speed", 1, 0.0, 0, 5.0, 10.6, 0, 1, 10.6},
      {"no search move", 5, 0.0, 0, 5.0, 10.6, 0, 4, 10.6},
      {"no preset wanted", 5, 5.0, 32, 5.0, 10.6, 0, 4, 10.6},
      {"correction beyond a tenth of the tolerance", 5, 5.0, 0, 5.0, 10.6, 0, 3, 0.6},
      {"correction within, return move", 5, 5.0, 0, 5.0, 10.4, 0, 4, 0.4},
      {"correction within, no return move", 5, 5.0, 0, 5.0, 10.4, 1, 4, 0.4},
      {"negative tolerance", 5, 5.0, 0, -5.0, 9.6, 3, 4, -0.4},
  };
  for (const TurnCase& c : cases) {
    axes().PresetAxisPosition(0, 0.0);
    axes().SetAxisActualPosition(0, c.position);
    axes().PresetAxisPosition(0, c.position);
    Search(0);
    ref().state = c.state;
    ref().searchSpeed = c.searchSpeed;
    ref().tolerance = c.tolerance;
    ref().finalMoveMode = c.finalMode;
    ref().capturedPositionCounts = 12000.0;
    ref().countsSinceMark = 2000.0;
    // Without the real-time cycle a return move never ends: once it has started, the stop
    // request ends the turn's wait for it.
    std::atomic<bool> done{false};
    std::thread turn([&] {
      AxeReferenceTurn(cnc(), c.p75);
      done = true;
    });
    while (!done) {
      if (axes().IsAxisMoving(0))
        std::atomic_ref<int32_t>(ref().stopRequest).store(1, std::memory_order_release);
      std::this_thread::yield();
    }
    turn.join();
    ref().stopRequest = 0;
    EXPECT_EQ(ref().state, c.stateAfter) << c.what;
    EXPECT_NEAR(axes().GetAxisPosition(0), c.presetPosition, 1e-9) << c.what;
    EXPECT_EQ(cnc().RemoteOutput().commandBits, c.stateAfter == 1 ? 1 : 0) << c.what;
    if (c.state == 5) {
      EXPECT_DOUBLE_EQ(ref().markerPosition, 10.0) << c.what;
    }
  }
}

TEST_F(Reference, BodyEndsOnTheStopRequestAndDropsTheLatchRequest) {
  Search(0);
  ref().stopRequest = 1;
  EXPECT_EQ(AxeReferenceBody(cnc()), 0);
  EXPECT_EQ(cnc().RemoteOutput().commandBits, 0);
  EXPECT_EQ(ref().state, 1);
}

// A drive that latched the mark is restarted: 500 ms of the time base, the restart, 100 ms.
TEST_F(Reference, StationIsRestartedAfterTheSearchOnTheTimeBase) {
  HookTick();
  cnc().StopMachineCycle();
  FieldBusSetup::Configure(1, {{0, 1}});
  Search(0);
  ref().searchSpeed = 5.0;
  ref().state = 1;  // the search move has ended: nothing moves the axis here
  std::atomic<bool> done{false};
  int32_t began = cnc().GetTimeMs();
  std::thread body([&] {
    AxeReferenceTurn(cnc(), 0);
    done = true;
  });
  krn::AdvanceTicks(599);
  EXPECT_FALSE(done);
  int ticks = 0;
  while (!done && ticks < 100000) {
    krn::AdvanceTicks(1);
    ++ticks;
  }
  body.join();
  EXPECT_GE(cnc().GetTimeMs() - began, 600);
  EXPECT_EQ(ref().state, 2);
}

}  // namespace
