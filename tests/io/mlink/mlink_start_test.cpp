// The driver module's thread, the start of the network with its log, and the driver thread
// clocking the real-time cycle once per board interrupt.
#include <atomic>
#include <chrono>
#include <string>

#include "tests/io/mlink/MLinkRig.h"
#include "tests/core/RecordingDisplay.h"
#include "tests/core/CncProbe.h"
#include "tests/io/plc/PlcProbe.h"
#include "motion/AXES_Module.h"

namespace {

const char* const kLog = "C:\\Temp\\MLink.log";

class MLinkStartUp : public MLinkRig {
 protected:
  // The network started with the machine cycle and the axes, the cycle enabled after the start.
  void StartCyclingNetwork() {
    EnableMachineCycle();
    StartAxes();
    CncProbe::CycleEnable() = 0;
    ASSERT_EQ(mlink().Init_Module(), 0);
    ASSERT_EQ(StartNetwork(), 0);
    CncProbe::CycleEnable() = 1;
  }
  // Axes in channel mode, 1000 drive counts per mm both ways, the start-up's order.
  void StartAxes() {
    cnc().SetDefaultParams(PAR_AXIS);
    for (int32_t a = 0; a < 3; ++a) {
      cnc().SetParam(PAR_AXIS, a, 1, 1.0);
      cnc().SetParam(PAR_AXIS, a, 25, 1.0);
      cnc().SetParam(PAR_AXIS, a, 26, 1000.0);
      cnc().SetParam(PAR_AXIS, a, 84, 1000.0);
      cnc().SetParam(PAR_AXIS, a, 58, 4800.0);
      cnc().Plc().SetAnalogDrive(a, 0);
      cnc().Plc().SetAxisDirection(a, 1);
    }
    for (int32_t u = 0; u < 4; ++u) cnc().Plc().SetTemporary(PLC_U_FORCED_SELECTOR + u, 100);
    cnc().SetRapidRampStep();
    ASSERT_EQ(cnc().Axes().Init_Module(1, 1.0), 1);
    for (int32_t a = 0; a < 8; ++a) cnc().ApplyAxisParams(a);
    cnc().Axes().SetRoutingLock();
  }

  // The kernel's start of the network, on a starting thread while the board interrupts.
  int32_t StartNetwork() {
    int32_t result = -999;
    WhileNetworkRuns([&] { result = cnc().StartMLink(); });
    return result;
  }
};

TEST_F(MLinkStartUp, InitWithoutNetworkMakesNoThread) {
  FieldBusSetup::Configure(0);
  EXPECT_EQ(mlink().Init_Module(), -1);
  EXPECT_EQ(mlink().threadHandle, 0u);
  FieldBusSetup::Configure(4);  // bit 2 alone is no network
  EXPECT_EQ(mlink().Init_Module(), -1);
  EXPECT_EQ(mlink().threadHandle, 0u);
}

TEST_F(MLinkStartUp, InitMakesTheDriverThreadSuspendedAtPriority115) {
  Network(kMl2, {1});
  ASSERT_EQ(mlink().Init_Module(), 0);
  ASSERT_NE(mlink().threadHandle, 0u);
  EXPECT_EQ(GetThreadPriority(mlink().threadHandle), 115);
  EXPECT_TRUE(DriverParked());
  EXPECT_EQ(drive(0).ExchangeCount(), 0u);
  EXPECT_EQ(mlink().execTime, 0);
}

TEST_F(MLinkStartUp, StartConnectsEveryStationAndLogsEachStep) {
  Network(kMl2, {1, 2, 3});
  ASSERT_EQ(mlink().Init_Module(), 0);
  EXPECT_EQ(StartNetwork(), 0);
  EXPECT_EQ(ReadLog(kLog),
            "CHECK INIT MLINK OK\nCHECK HARDWARE OK\nCHECK INIT IRQ OK\nCONNECT ALL AXIS OK\n"
            "MES: = 0\n");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(seq(i).started, 1) << i;
    EXPECT_TRUE(drive(i).IsSensorOn()) << i;
  }
  EXPECT_EQ(CncProbe::MLinkFlags(), kMl2);
  EXPECT_EQ(cnc().IsEmergency(), 0);
  EXPECT_EQ(CncProbe::MLinkStarted(), 1);
}

TEST_F(MLinkStartUp, FirstProtocolStartsAsWell) {
  Network(kMl1, {1, 2});
  ASSERT_EQ(mlink().Init_Module(), 0);
  EXPECT_EQ(StartNetwork(), 0);
  EXPECT_EQ(mlink().transferWords, 8);
  EXPECT_EQ(board.CyclePeriodUs(), 1000);
  EXPECT_TRUE(drive(1).IsSensorOn());
}

TEST_F(MLinkStartUp, RamMismatchFailsTheStartAndTheKernelSetsTheEmergency) {
  Network(kMl2, {1});
  ASSERT_EQ(mlink().Init_Module(), 0);
  board.SetStuckWord(700, 0x1234);
  EXPECT_EQ(MLinkStart(1), -11);
  EXPECT_EQ(ReadLog(kLog), "CHECK INIT MLINK OK\nMES: = -11\n");
  EXPECT_EQ(cnc().StartMLink(), 1);
  EXPECT_EQ(CncProbe::MLinkState(), -11);
  EXPECT_EQ(CncProbe::MLinkFlags(), 0u);
  EXPECT_EQ(cnc().IsEmergency(), 1);
}

TEST_F(MLinkStartUp, TooManyStationsForTheCycleFailsTheStart) {
  Network(kMl2, {1, 2, 3, 4, 5, 6});
  ASSERT_EQ(mlink().stationCount, 6);
  EXPECT_EQ(MLinkStart(1), -12);
  EXPECT_EQ(ReadLog(kLog), "CHECK INIT MLINK OK\nMES: = -12\n");
}

TEST_F(MLinkStartUp, TakenInterruptVectorIsLoggedAndRestoredAtStop) {
  Network(kMl2, {1});
  ASSERT_EQ(mlink().Init_Module(), 0);
  krn::InterruptHandler previous = [] {};
  krn::SetInterruptVector(krn::IrqVector(10), previous);
  EXPECT_EQ(StartNetwork(), 0);
  krn::InterruptHandler now = nullptr;
  krn::GetInterruptVector(krn::IrqVector(10), &now);
  EXPECT_EQ(now, &MLinkIsr);
  EXPECT_FALSE(krn::IsIrqMasked(10));
  mlink().Stop();
  krn::GetInterruptVector(krn::IrqVector(10), &now);
  EXPECT_EQ(now, previous);
}

// A failed connection fails the start rather than run with drives that never came up.
TEST_F(MLinkStartUp, StationThatNeverAnswersFailsTheConnection) {
  Network(kMl2, {1, 2});
  drive(1).SetSilent(true);
  ASSERT_EQ(mlink().Init_Module(), 0);
  EXPECT_EQ(StartNetwork(), 1);
  EXPECT_EQ(CncProbe::MLinkState(), -1);
  std::string log = ReadLog(kLog);
  EXPECT_NE(log.find("CHECK INIT IRQ OK\nERROR CONNECT ALL AXIS\nMES: = -1\n"), std::string::npos);
  EXPECT_EQ(CncProbe::MLinkFlags(), 0u);
}

// The fault: a drive that did not answer was reported as "MLINK (-1) Error init channel" only,
// nothing in the start-up log, and the power start then passed. The station and its axis are
// named in the start-up log, on the band, and by every power start, which refuses.
TEST_F(MLinkStartUp, AStationThatNeverAnswersIsNamedAndPowerOnRefuses) {
  struct Case {
    std::vector<int> silent;  // station indexes
    const char* named;
  };
  const Case cases[] = {{{1}, "no answer from station 2 (Y)"}, {{0, 2}, "no answer from stations 1 (X), 3 (Z)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    cnc().SetAxisLetters();
    CreateDirectoryA("C:\\SYS", nullptr);  // where the start-up log lives
    Network(kMl2, {1, 2, 3});
    for (int i : c.silent) drive(i).SetSilent(true);
    ASSERT_EQ(mlink().Init_Module(), 0);
    EXPECT_EQ(StartNetwork(), 1);
    EXPECT_EQ(MLinkSilentStations(mlink()), c.named);
    EXPECT_NE(ReadLog("C:\\SYS\\CNC_STARTUP.LOG").find(std::string("MLINK start failed (-1): ") + c.named),
              std::string::npos);
    std::vector<std::string>& shown = RecordingDisplay::Installed().m_Shown;
    shown.clear();
    EXPECT_EQ(mlink().PostDriverAlarm(-1), 1);
    EXPECT_EQ(shown, std::vector<std::string>{std::string("A53 ") + c.named});
    shown.clear();
    EXPECT_EQ(cnc().RestartMLink(), 1);  // the power start refuses, naming them again
    EXPECT_EQ(shown, std::vector<std::string>{std::string("A53 ") + c.named});
    TearDown();
    SetUp();
  }
}

TEST_F(MLinkStartUp, EachInterruptRunsOneRealTimeCycleOnTheDriverThread) {
  Network(kMl2, {1, 2, 3});
  ASSERT_NO_FATAL_FAILURE(StartCyclingNetwork());
  NetworkCycle();  // the first cycle after the start only takes the feedback
  int32_t cycles = cnc().Axes().GetCycleCount();
  uint32_t exchanges = drive(0).ExchangeCount();
  for (int k = 0; k < 10; ++k) NetworkCycle();
  EXPECT_EQ(cnc().Axes().GetCycleCount(), cycles + 10);
  EXPECT_EQ(drive(0).ExchangeCount(), exchanges + 10);
  // The kernel tick alone only counts the time.
  uint32_t ticks = cnc().GetTickCount();
  krn::AdvanceTicks(5);
  EXPECT_EQ(cnc().GetTickCount(), ticks + 5);
  EXPECT_EQ(cnc().Axes().GetCycleCount(), cycles + 10);
  EXPECT_GT(mlink().status.latencyMax, -1);
  EXPECT_GT(mlink().status.periodMax, 0);
}

// Guards the fault where a cycle the chip missed (the host held the buffers past the chip's
// limit, as a loaded host can) still interrupted: the driver read the slots it had already taken
// and stopped the machine on a station that "did not answer".
TEST_F(MLinkStartUp, ACycleMissedWhileTheHostHoldsTheBuffersDoesNotInterrupt) {
  Network(kMl2, {1, 2, 3});
  ASSERT_NO_FATAL_FAILURE(StartCyclingNetwork());
  for (int k = 0; k < 3; ++k) NetworkCycle();
  int32_t cycles = cnc().Axes().GetCycleCount();
  board.SetHostHoldLimit(std::chrono::milliseconds(0));
  MLinkBoardBeginTransfer(&mlink().board);
  board.RunCycle();
  MLinkBoardEndTransfer(&mlink().board);
  ASSERT_TRUE(DriverParked());
  EXPECT_EQ(board.MissedCycles(), 1u);
  EXPECT_EQ(cnc().Axes().GetCycleCount(), cycles);
  EXPECT_EQ(mlink().faultCode, 0);
  NetworkCycle();
  EXPECT_EQ(cnc().Axes().GetCycleCount(), cycles + 1);
  EXPECT_EQ(mlink().faultCode, 0);
  EXPECT_EQ(mlink().faultedStation, -1);
}

// The driver knows the real-time cycle only as the hook installed at the start: whatever is
// installed runs once per exchange; with no hook the driver exchanges alone.
TEST_F(MLinkStartUp, DriverRunsTheRealTimeCycleThroughItsHook) {
  Network(kMl2, {1, 2, 3});
  EnableMachineCycle();
  StartAxes();
  ASSERT_EQ(mlink().Init_Module(), 0);
  ASSERT_EQ(StartNetwork(), 0);
  EXPECT_EQ(mlink().realTimeHook.load(), &CNC::MLinkCycleHook);
  NetworkCycle();
  static std::atomic<int> calls{0};
  calls = 0;
  int context = 0;
  mlink().SetRealTimeHook(
      [](void* record, void* c) {
        EXPECT_EQ(record, nullptr);
        EXPECT_NE(c, nullptr);
        ++calls;
        return 1;
      },
      &context);
  int32_t cycles = cnc().Axes().GetCycleCount();
  uint32_t exchanges = drive(0).ExchangeCount();
  for (int k = 0; k < 3; ++k) NetworkCycle();
  EXPECT_EQ(calls, 3);
  mlink().SetRealTimeHook(nullptr, nullptr);
  for (int k = 0; k < 2; ++k) NetworkCycle();
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(cnc().Axes().GetCycleCount(), cycles);
  EXPECT_EQ(drive(0).ExchangeCount(), exchanges + 5);
}

TEST_F(MLinkStartUp, DrivesFollowTheSetPointsOfTheAxes) {
  Network(kMl2, {1, 2, 3});
  drive(1).SetPosition(250000);  // a drive that stands elsewhere keeps its position
  ASSERT_NO_FATAL_FAILURE(StartCyclingNetwork());
  for (int i = 0; i < 3; ++i) mlink().SetStationWord(i, 1);
  for (int k = 0; k < 400 && !(drive(0).IsServoOn() && drive(2).IsServoOn()); ++k) NetworkCycle();
  for (int k = 0; k < 150; ++k) NetworkCycle();
  ASSERT_TRUE(drive(0).IsServoOn());
  EXPECT_NEAR(cnc().Axes().GetAxisActualPosition(1), 250.0, 0.01);
  ASSERT_EQ(cnc().Axes().MoveAxis(0, 6000.0, 0.0, 0.0, 10.0, -1, 0), 1);
  ASSERT_EQ(cnc().Axes().MoveAxis(2, 6000.0, 0.0, 0.0, -5.0, -1, 0), 1);
  for (int k = 0; k < 3000 && (cnc().Axes().IsAxisMoving(0) || cnc().Axes().IsAxisMoving(2)); ++k)
    NetworkCycle();
  for (int k = 0; k < 300; ++k) NetworkCycle();
  EXPECT_NEAR(static_cast<double>(drive(0).Position()), 10000.0, 2.0);
  EXPECT_NEAR(static_cast<double>(drive(2).Position()), -5000.0, 2.0);
  EXPECT_NEAR(static_cast<double>(drive(1).Position()), 250000.0, 2.0);
  EXPECT_NEAR(cnc().Axes().GetAxisActualPosition(0), 10.0, 0.005);
  EXPECT_NEAR(cnc().Axes().GetAxisActualPosition(2), -5.0, 0.005);
}

// The kernel's own start-up with the network word and station words in the parameter files.
TEST_F(MLinkStartUp, StartUpWithNetworkClocksTheCycleFromTheDriverThread) {
  ASSERT_EQ(cnc().CNC_StartUp(), STARTUP_PARAM_FILE);
  cnc().SetParam(PAR_GENERAL, 0, 33, 1.0);
  cnc().SetParam(PAR_GENERAL, 0, 21, 1.0);
  for (int32_t a = 0; a < 3; ++a) cnc().SetParam(PAR_AXIS, a, 89, a + 1.0);
  for (int32_t code : {1, 2, 3, 4, 5, 6, 10, 7, 8}) ASSERT_EQ(cnc().SaveParamFile(code), 1);
  cnc().Stop();
  g_CNC.~CNC();
  new (&g_CNC) CNC();
  for (int n = 1; n <= 3; ++n) {
    drives.push_back(std::make_unique<hw::SimServoDrive>(hw::DriveFamily::SGDV, 0x40 + n));
    board.Attach(drives.back().get());
  }
  ASSERT_EQ(cnc().CNC_StartUp(), 0u);
  ASSERT_EQ(CncProbe::MLinkFlags() & 3, 1u);
  ASSERT_NE(mlink().threadHandle, 0u);
  EXPECT_EQ(GetThreadPriority(mlink().threadHandle), 115);
  EXPECT_EQ(StartNetwork(), 0);
  EXPECT_EQ(mlink().stationCount, 3);
  CncProbe::CycleEnable() = 1;
  NetworkCycle();
  int32_t cycles = cnc().Axes().GetCycleCount();
  uint32_t ticks = cnc().GetTickCount();
  krn::AdvanceTicks(4);
  EXPECT_EQ(cnc().Axes().GetCycleCount(), cycles);
  EXPECT_EQ(cnc().GetTickCount(), ticks + 4);
  for (int k = 0; k < 4; ++k) NetworkCycle();
  EXPECT_EQ(cnc().Axes().GetCycleCount(), cycles + 4);
}

// Without a network neither start touches the driver, the emergency or a flag.
TEST_F(MLinkStartUp, StartsWithoutNetworkChangeNothing) {
  for (uint32_t flags : {0u, 4u, 64u}) {
    CncProbe::MLinkFlags() = flags;
    CncProbe::MLinkState() = 7;
    CncProbe::MLinkStarted() = 0;
    CncProbe::MLinkRestarted() = 0;
    EXPECT_EQ(cnc().StartMLink(), 0) << flags;
    EXPECT_EQ(cnc().RestartMLink(), 0) << flags;
    EXPECT_EQ(CncProbe::MLinkFlags(), flags);
    EXPECT_EQ(CncProbe::MLinkState(), 7);
    EXPECT_EQ(CncProbe::MLinkStarted(), 0);
    EXPECT_EQ(CncProbe::MLinkRestarted(), 0);
    EXPECT_EQ(cnc().IsEmergency(), 0);
  }
}

// A restart re-connects every station; one that no longer answers fails it, and only a
// successful one makes the next cycle take the drives' feedback anew.
TEST_F(MLinkStartUp, RestartSetsTheStartedFlagOnlyWhenEveryStationComesBack) {
  const struct {
    bool silent;
    int32_t result, state, started;
  } cases[] = {{false, 0, 0, 1}, {true, 1, -1, 0}};
  for (const auto& c : cases) {
    Network(kMl2, {1, 2});
    ASSERT_EQ(mlink().Init_Module(), 0);
    ASSERT_EQ(StartNetwork(), 0);
    CncProbe::MLinkStarted() = 0;
    cnc().SetMLinkRestarted(0);
    drive(1).SetSilent(c.silent);
    int32_t result = -999;
    WhileNetworkRuns([&] { result = cnc().RestartMLink(); });
    EXPECT_EQ(result, c.result) << c.silent;
    EXPECT_EQ(CncProbe::MLinkState(), c.state) << c.silent;
    EXPECT_EQ(CncProbe::MLinkStarted(), c.started) << c.silent;
    EXPECT_EQ(CncProbe::MLinkRestarted(), 1) << c.silent;
    EXPECT_EQ(CncProbe::MLinkFlags(), kMl2);  // a failed restart leaves the network configured
    EXPECT_EQ(cnc().IsEmergency(), 0);
    TearDown();
    SetUp();
  }
}

}  // namespace
