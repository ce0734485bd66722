// The MECHATROLINK test screen against the simulated board and drives: the station rows, the
// network type and master settings, the picture of the network, and the two connection keys.
#include <atomic>
#include <string>
#include <thread>

#include "io/mlink/MLinkCommands.h"
#include "tests/io/mlink/MLinkRig.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/menu/MenuFixture.h"
#include "ui/service/MlinkTestScreen.h"

namespace {

class MlinkScreen : public MenuFixture, public MLinkBench {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    SetUpBench();
  }
  void TearDown() override {
    MenuFixture::TearDown();
    TearDownBench();
  }
  // A network of the configuration word with three axis stations (axes 0, 1, 2).
  void ThreeStations(uint32_t flags) {
    SetGen(33, flags);
    Network(flags, {1, 2, 3});
  }
  MlinkTestScreen* OpenScreen() {
    return PressToAtLevel3<MlinkTestScreen>({Soft(8), Soft(2), Soft(6), Soft(2)});
  }
  static void Tick(MlinkTestScreen* s) { s->Message(PegMessage(gui::MSG_TIMER, s, MlinkTestScreen::kTimer)); }
  // The status record as the real-time cycle leaves it, with counts of the test's own.
  static void Status(int32_t stations, int32_t fault) {
    MLINK_NetStatus& st = g_CNC.MLinkStatus();
    st.stationCount = stations;
    st.faultWord = fault;
    for (int r = 0; r < stations; ++r) {
      st.station[r].axis = r;
      st.station[r].wdtErrors = 10 + r;
      st.station[r].timeouts = 20 + r;
    }
    st.execTime = 310;
    st.latency = 7;
  }
};

TEST_F(MlinkScreen, ThreeStationsFillThreeRows) {
  ThreeStations(kMl2);
  Status(3, 0);
  MlinkTestScreen* s = OpenScreen();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(TitleShown(), LS(3424));
  EXPECT_EQ(KeyShown(0), LS(3014));
  EXPECT_EQ(KeyShown(1), LS(3017));
  EXPECT_EQ(KeyShown(2), LS(3020));
  Tick(s);
  const wchar_t* letters[3] = {L"X", L"Y", L"Z"};
  for (int r = 0; r < 8; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(Text(s->AxisCell(r)), r < 3 ? letters[r] : L"");
    EXPECT_EQ(Text(s->WatchdogCell(r)), r < 3 ? std::to_wstring(10 + r) : L"");
    EXPECT_EQ(Text(s->TimeoutCell(r)), r < 3 ? std::to_wstring(20 + r) : L"");
  }
  EXPECT_EQ(Text(s->TimingField(MlinkTestScreen::CYCLE)), L"310");
  EXPECT_EQ(Text(s->TimingField(MlinkTestScreen::IRQ_DELAY)), L"7");
  EXPECT_EQ(Text(s->TypeField()), L"Mechatrolink 2");
  const wchar_t* master[6] = {L"0x21", L"0x06", L"0x02", L"2000", L"240", L"17"};
  for (int j = 0; j < 6; ++j) EXPECT_EQ(Text(s->MasterValue(j)), master[j]) << j;
  Press({Soft(4), 658});  // blank keys and the confirm key do nothing
  EXPECT_EQ(MlinkTestScreen::GetInstanceCount(), 1);
  Press({27});
  EXPECT_EQ(MlinkTestScreen::GetInstanceCount(), 0);
}

TEST_F(MlinkScreen, BothNetworkBitsShowTheFirstType) {
  ThreeStations(kMl1 | kMl2);
  MlinkTestScreen* s = OpenScreen();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Text(s->TypeField()), L"Mechatrolink 1");
  EXPECT_EQ(Text(s->MasterValue(0)), L"0x10");
}

TEST_F(MlinkScreen, ThePictureShowsTrafficOrTheBrokenLink) {
  ThreeStations(kMl2);
  Status(3, 0);
  MlinkTestScreen* s = OpenScreen();
  ASSERT_NE(s, nullptr);
  // Picture 2 for 24 refreshes, then 3 to 7 for 25 each, then 2 again.
  std::wstring seen;
  for (int k = 0; k < 24 + 5 * 25 + 1; ++k) {
    Tick(s);
    seen += wchar_t(L'0' + s->Picture()->Index());
  }
  std::wstring expected = std::wstring(24, L'2');
  for (wchar_t p : {L'3', L'4', L'5', L'6', L'7'}) expected += std::wstring(25, p);
  expected += L'2';
  EXPECT_EQ(seen, expected);
  // A fault: 0 for 24 refreshes, then 1; without the fault the traffic starts again at 2.
  g_CNC.MLinkStatus().faultWord = 1;
  seen.clear();
  for (int k = 0; k < 26; ++k) {
    Tick(s);
    seen += wchar_t(L'0' + s->Picture()->Index());
  }
  EXPECT_EQ(seen, std::wstring(24, L'0') + L"11");
  g_CNC.MLinkStatus().faultWord = 0;
  Tick(s);
  EXPECT_EQ(s->Picture()->Index(), 2);
}

TEST_F(MlinkScreen, StartConnectRestartsTheStationsAndStopDisconnectsThem) {
  ThreeStations(kMl2);
  MLinkBench::Open();
  EnableMachineCycle();
  Connect();
  for (int i = 0; i < 3; ++i) {
    frame(i).wdtErrors = 5;
    frame(i).timeouts = 6;
  }
  Cycles(3);
  MlinkTestScreen* s = OpenScreen();
  ASSERT_NE(s, nullptr);
  Tick(s);
  ASSERT_EQ(Text(s->WatchdogCell(2)), L"5");
  ASSERT_EQ(Text(s->TimeoutCell(0)), L"6");
  // The GUI thread waits in the restart while the network runs.
  std::atomic<bool> pressed{false};
  std::thread network([&] {
    while (!pressed) {
      Cycle();
      std::this_thread::yield();
    }
  });
  Press({Soft(1)});
  pressed = true;
  network.join();
  Cycles(3);
  Tick(s);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(Text(s->WatchdogCell(r)), L"0") << r;
    EXPECT_EQ(Text(s->TimeoutCell(r)), L"0") << r;
    EXPECT_TRUE(drive(r).IsConnected()) << r;
  }
  EXPECT_TRUE(seen.empty());

  Press({Soft(2)});
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(frame(i).hasCurrent, 1) << i;
    EXPECT_EQ(frame(i).current[0], MLINK_DISCONNECT) << i;
  }
}

// Regression: the key took the drives' positions as the axes' also when the stations had not
// answered the new connection in time.
TEST_F(MlinkScreen, StartConnectThatTimesOutTakesNoPositions) {
  ThreeStations(kMl2);
  MLinkBench::Open();
  EnableMachineCycle();
  Connect();
  MlinkTestScreen* s = OpenScreen();
  ASSERT_NE(s, nullptr);
  CncProbe::MLinkStarted() = 0;
  // Time passes, the network does not run: no station leaves the start of its sequence.
  std::atomic<bool> pressed{false};
  std::thread clock([&] {
    while (!pressed) {
      krn::AdvanceTicks(1);
      std::this_thread::yield();
    }
  });
  Press({Soft(1)});
  pressed = true;
  clock.join();
  EXPECT_EQ(CncProbe::MLinkStarted(), 0);
  EXPECT_EQ(CncProbe::MLinkState(), -1);
}

}  // namespace
