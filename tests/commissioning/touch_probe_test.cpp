// The touch-probe dialog on the bench: the simulated probe's contact, ready and battery inputs
// on machine input byte 3 (the control's input byte 5), its face on one axis; the jog keys of
// the panel choose the axis and direction; the "Touch Probe" thread runs the probing move while
// a clock moves the machine's time. And the manual screen's soft key that opens it.
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include "commissioning/touchprobe/TouchProbeScreen.h"
#include "core/CNC.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PLC_Module.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"
#include "platform/hw/SimAxes.h"
#include "tests/commissioning/EngineMachine.h"
#include "tests/commissioning/BenchScreenFixture.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/manual/ManualScreenProbe.h"

namespace {

constexpr double kTouch = 0.005;
constexpr uint8_t kXPlus = 0x01, kXMinus = 0x04, kYMinus = 0x40;  // panel byte 3 (input 20)
constexpr uint8_t kYPlus = 0x02, kStop = 0x04;                     // panel byte 2 (input 19)

class TouchProbe : public BenchScreenFixture<BenchAxes::kReady> {
 protected:
  void SetUpBench() override {
    SetGen(175, 1);    // a wired probe
    SetGen(176, 5);    // its contact on input 5.4, ready 5.5, battery 5.6
    SetGen(177, 4);
    SetGen(178, 600);  // search speed
    SetGen(179, 60);   // touch speed
    for (int a = 0; a < 3; ++a) {
      // AXIS 33: the search travel.
      SetAxisValues(a, {{17, 1e6}, {18, 0.01}, {92, 1}, {30, 100}, {33, 50}, {130, 0.5}, {131, 0.3}, {58, 6000}});
      bench.Follow(a);
    }
    // ISO 1 on its axes as the start-up opens it (the channel's jog keys name its own axes).
    IsoTools::Open(1);
  }
  // A dialog a failed check left open is ended while the clock runs: STOP ends a probing move
  // (only the real-time cycle stops a moving axis, so the dialog's thread cannot leave its move
  // without ticks), Esc the dialog. The destructor then finds its thread gone.
  void TearDown() override {
    if (Alive()) {
      bench.SetPanelByte(2, kStop);
      Key(gui::KEY_ESC);
      RunUntil();
      EXPECT_FALSE(Alive()) << "the dialog did not end";
    }
    bench.Remove();
    krn::SetThreadCreateFilter(nullptr);
    ScreenFixture::TearDown();
  }
  void Fit(int axis, double face, int direction) {
    hw::SimProbeSettings s;
    s.contactInput = hw::InputSignal(3, 4);
    s.readyInput = hw::InputSignal(3, 5);
    s.batteryInput = hw::InputSignal(3, 6);
    s.axis = axis;
    s.face = face;
    s.direction = direction;
    bench.FitProbe(s);
    bench.Install();
  }
  TouchProbeScreen* Open() {
    auto* d = new TouchProbeScreen(200, 100, nullptr, 1, EngineCommissioning(), EngineCommissioning(), EngineCommissioning(), EngineCommissioning());
    Pm()->Add(d);
    Run();
    return d;
  }
  static bool Alive() { return TouchProbeScreen::GetInstanceCount() > 0; }
  // Runs the GUI while the clock moves the machine's time until `done` or the dialog has gone.
  // Each tick waits for the dialog's thread to poll it, as the machine's period leaves it time
  // to: a thread the host holds back sees the probe as the machine would, not slides that ran
  // on without it.
  void RunUntil(const std::function<bool()>& done = {}) {
    PacedClock clock({"Touch Probe"});
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (Alive() && !(done && done()) && std::chrono::steady_clock::now() < guard) {
      Run();
      std::this_thread::yield();
    }
    Run();
  }
  // The smoothed command arrives a little after the last move's queue has emptied. The touch
  // itself is known to a tick of the touch speed (60 mm/min: 1 µm) and the input's delay.
  void Settle(int axis, double at) {
    WithClock([&] {
      const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (std::fabs(Position(axis) - at) > kTouch && std::chrono::steady_clock::now() < guard)
        std::this_thread::yield();
    });
  }
  // Holds X+ until the first status line shows `status`, then lets go.
  void HoldXPlusUntil(TouchProbeScreen* d, const std::wstring& status) {
    bench.SetPanelByte(3, kXPlus);
    RunUntil([&] { return Line(d, TouchProbeScreen::kStatus1) == status; });
    bench.SetPanelByte(3, 0);
  }
  // Holds the keys of panel byte `byte` until the dialog shows its choice, then lets go; runs
  // the probing to its end (the touch shown, then confirmed); what the line showed.
  std::wstring Probed(TouchProbeScreen* d, int byte, uint8_t keys, TouchProbeScreen::Line line) {
    bench.SetPanelByte(byte, keys);
    std::wstring shown;
    RunUntil([&] {
      if (shown.empty() && !Line(d, line).empty()) {
        shown = Line(d, line);
        bench.SetPanelByte(byte, 0);
      }
      return Line(d, TouchProbeScreen::kStatus1).rfind(L"Touched: ", 0) == 0;
    });
    if (Alive()) Key(658);
    RunUntil();
    return shown;
  }
  // True once the dialog's thread is back in its tick wait after a poll begun at `tick` or later
  // (bounded on the host's time).
  static bool InItsWait(uint64_t tick) {
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    char name[40];
    for (;;) {
      for (int32_t s = 0; s < CNC_THREAD_SLOTS; ++s) {
        const uint32_t h = g_CNC.GetRegisteredThreadId(s);
        if (h != 0 && krn::GetThreadName(h, name, sizeof name) && std::string(name) == "Touch Probe" &&
            krn::PolledSinceTick(h, tick))
          return true;
      }
      if (std::chrono::steady_clock::now() > guard) return false;
      std::this_thread::yield();
    }
  }
  static double Position(int axis) { return CommissioningBench::MachinePosition(axis); }
  static std::wstring Line(TouchProbeScreen* d, TouchProbeScreen::Line l) { return Text(d->Shown(l)); }

  CommissioningBench bench;
};

// X+ and Y- held together: X+ is tested first. The probe meets the face at 20, which the dialog
// shows until it is confirmed; the axis ends there less the positive probe offset.
TEST_F(TouchProbe, TheFirstKeyInTheOrderIsProbedAndTheAxisEndsAtTheTouchCorrectedByItsOffset) {
  Fit(0, 20.0, 1);
  TouchProbeScreen* d = Open();
  EXPECT_EQ(d->GetKeyboardType(), 0);
  EXPECT_TRUE(d->IsCycleActive());
  bench.SetPanelByte(3, kXPlus | kYMinus);
  bool shown = false;
  RunUntil([&] {
    if (!shown && Line(d, TouchProbeScreen::kStatus1) == L"Touching in progress...") {
      shown = true;
      EXPECT_EQ(Line(d, TouchProbeScreen::kAxis), L"X");
      EXPECT_EQ(Line(d, TouchProbeScreen::kSign), L"+");
      EXPECT_EQ(Line(d, TouchProbeScreen::kStatus2), L"Press STOP to cancel");
      bench.SetPanelByte(3, 0);
    }
    return Line(d, TouchProbeScreen::kStatus1).rfind(L"Touched: X at ", 0) == 0;
  });
  EXPECT_TRUE(shown);
  Settle(0, 19.5);
  EXPECT_NEAR(Position(0), 19.5, kTouch);
  EXPECT_NEAR(Position(1), 0.0, 1e-9);  // Y never moved
  // Where it touched (the face, not where the offset put the axis) stays on show until Esc or
  // confirm.
  ASSERT_TRUE(Alive());
  EXPECT_NEAR(std::wcstod(Line(d, TouchProbeScreen::kStatus1).c_str() + 14, nullptr), 20.0, 2 * kTouch);
  EXPECT_EQ(Line(d, TouchProbeScreen::kStatus2), L"Press ESC or OK to close");
  Key(658);
  RunUntil();
  EXPECT_FALSE(Alive());
}

// A search whose travel (AXIS 33, 50 here) would pass a software limit does not start: both
// lines say which axis, where it would go and the limit; nothing moves.
TEST_F(TouchProbe, ASearchPastASoftwareLimitIsRefusedBeforeItMoves) {
  Fit(0, 20.0, 1);
  g_CNC.Axes().SetAxisParam(0, axs::SW_LIMIT_PLUS, 30.0);
  g_CNC.Axes().SetAxisParam(0, axs::SW_LIMIT_PLUS_ON, 1.0);
  g_CNC.Axes().EnableSoftLimits(1);
  TouchProbeScreen* d = Open();
  HoldXPlusUntil(d, L"ERROR: search past the software limit!");
  ASSERT_TRUE(Alive());
  EXPECT_EQ(Line(d, TouchProbeScreen::kStatus2), L"X would reach 50.000, past its limit 30.000");
  EXPECT_EQ(Position(0), 0.0);
  g_CNC.Axes().EnableSoftLimits(0);
  Key(gui::KEY_ESC);
  RunUntil();
  EXPECT_FALSE(Alive());
}

// X+ and Y- come in the same PLC cycle, wherever that cycle falls within the dialog's poll of
// the keys: X+ is still the one chosen. The keys come and go on every tick of a clock that does
// not wait for the poll; no axis has its threshold, so nothing moves and the choice stays shown.
TEST_F(TouchProbe, KeysThatComeInOneCycleDuringThePollKeepTheirOrder) {
  for (int a = 0; a < 3; ++a) {
    SetAxis(a, 17, 0);
    g_CNC.ApplyAxisParams(a);
  }
  Fit(0, 20.0, 1);
  for (int n = 0; n < 40 && !HasFailure(); ++n) {
    SCOPED_TRACE(n);
    TouchProbeScreen* d = Open();
    std::atomic<bool> stop{false};
    std::thread clock([&] {
      for (uint8_t keys = kXPlus | kYMinus; !stop; keys ^= kXPlus | kYMinus) {
        bench.SetPanelByte(3, keys);
        krn::AdvanceTicks(1);
      }
    });
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Line(d, TouchProbeScreen::kStatus1) != L"ERROR: Touching INTERRUPTED!" &&
           std::chrono::steady_clock::now() < guard)
      Run();
    stop = true;
    clock.join();
    bench.SetPanelByte(3, 0);
    ASSERT_EQ(Line(d, TouchProbeScreen::kStatus1), L"ERROR: Touching INTERRUPTED!");
    EXPECT_EQ(Line(d, TouchProbeScreen::kAxis), L"X");
    EXPECT_EQ(Line(d, TouchProbeScreen::kSign), L"+");
    Key(gui::KEY_ESC);
    RunUntil();
    ASSERT_FALSE(Alive());
  }
}

// Flag F129 + a (flag 16 bit a) reverses machine axis a's probing: the X+ key probes towards -,
// the sign shows "-", and the negative offset corrects the touch.
TEST_F(TouchProbe, TheReverseFlagOfTheAxisProbesTheOtherWay) {
  g_CNC.Plc().SetFlagBit(16, 0, 1);
  Fit(0, -20.0, -1);
  TouchProbeScreen* d = Open();
  EXPECT_EQ(Probed(d, 3, kXPlus, TouchProbeScreen::kSign), L"-");
  Settle(0, -19.7);
  EXPECT_NEAR(Position(0), -19.7, kTouch);
}

// AXIS 94 of the X axis redirects its jog keys to machine axis 2 (3 = axis + 1).
TEST_F(TouchProbe, TheJogRedirectOfTheXAxisProbesTheAxisItNames) {
  SetAxis(0, 94, 3);
  g_CNC.ApplyAxisParams(0);
  Fit(2, 15.0, 1);
  TouchProbeScreen* d = Open();
  EXPECT_EQ(Probed(d, 3, kXPlus, TouchProbeScreen::kAxis), L"Z");
  Settle(2, 14.5);
  EXPECT_NEAR(Position(2), 14.5, kTouch);
  EXPECT_NEAR(Position(0), 0.0, 1e-9);
}

// The X and Y keys probe channel axes 0 and 1 of the dialog's channel, on whichever machine axes
// the channel has them (general parameters 191 on); each probing starts where the last one ended.
TEST_F(TouchProbe, TheJogKeysProbeTheMachineAxesOfTheChannelsOwnAxes) {
  struct Case {
    const char* name;
    int machineAxes[3];  // channel axes 0, 1, 2
    int byte;
    uint8_t key;
    int axis, direction;
  } cases[] = {
      {"X+ on the first machine axis", {0, 1, 2}, 3, kXPlus, 0, 1},
      {"Y+ on the second machine axis", {0, 1, 2}, 2, kYPlus, 1, 1},
      {"Y- on the second machine axis", {0, 1, 2}, 3, kYMinus, 1, -1},
      {"X+ on the third machine axis", {2, 0, 1}, 3, kXPlus, 2, 1},
      {"Y- on the first machine axis", {2, 0, 1}, 3, kYMinus, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int n = 0; n < 3; ++n) SetGen(gen::At(gen::CHANNEL1_AXIS_FIRST, n), c.machineAxes[n]);
    IsoTools::Open(1);
    double before[3];
    for (int a = 0; a < 3; ++a) before[a] = Position(a);
    Fit(c.axis, before[c.axis] + 20.0 * c.direction, c.direction);
    TouchProbeScreen* d = Open();
    EXPECT_EQ(Probed(d, c.byte, c.key, TouchProbeScreen::kAxis),
              std::wstring(1, wchar_t(g_CNC.GetAxisLetter(c.axis))));
    EXPECT_FALSE(Alive());
    const double at = before[c.axis] + c.direction * (c.direction > 0 ? 19.5 : 19.7);
    Settle(c.axis, at);
    EXPECT_NEAR(Position(c.axis), at, kTouch);
    for (int a = 0; a < 3; ++a) {
      if (a == c.axis) continue;
      EXPECT_EQ(Position(a), before[a]) << "machine axis " << a;
    }
  }
}

// Keyboard type 1 (the lathe's): the Y keys choose nothing; its X keys probe channel axis 1 of
// the channel (whichever machine axis that is).
TEST_F(TouchProbe, TheLatheKeyboardIgnoresTheYKeysAndItsXKeysProbeChannelAxisOne) {
  SetGen(49, 1);
  const int32_t m = g_CNC.Iso().Channel(1).GetMachineAxis(1);
  ASSERT_GE(m, 0);
  ASSERT_LT(m, 3);
  Fit(m, -12.0, -1);
  TouchProbeScreen* d = Open();
  EXPECT_EQ(d->GetKeyboardType(), 1);
  bench.SetPanelByte(2, kYPlus);
  int turns = 0;
  RunUntil([&] { return ++turns > 2000; });
  EXPECT_TRUE(Alive());
  EXPECT_EQ(Line(d, TouchProbeScreen::kAxis), L"");
  bench.SetPanelByte(2, 0);
  EXPECT_EQ(Probed(d, 3, kXMinus, TouchProbeScreen::kAxis), std::wstring(1, wchar_t(g_CNC.GetAxisLetter(m))));
  Settle(m, -11.7);
  EXPECT_NEAR(Position(m), -11.7, kTouch);
}

// No following-error threshold: no move, the error stays until an emergency closes the dialog.
TEST_F(TouchProbe, AnAxisWithoutItsThresholdIsNotProbedAndAnEmergencyClosesTheError) {
  SetAxis(0, 17, 0);
  g_CNC.ApplyAxisParams(0);
  Fit(0, 20.0, 1);
  TouchProbeScreen* d = Open();
  HoldXPlusUntil(d, L"ERROR: Touching INTERRUPTED!");
  ASSERT_TRUE(Alive());
  EXPECT_EQ(Line(d, TouchProbeScreen::kStatus2), L"STOP, an emergency, a travel limit or an axis not set up");
  EXPECT_EQ(Position(0), 0.0);
  g_CNC.SetEmergency(1);
  RunUntil();
  EXPECT_FALSE(Alive());
}

// A probe of type 2 that answers but is not ready; the error stays until Esc.
TEST_F(TouchProbe, ARadioProbeThatIsNotReadyIsReportedUntilEsc) {
  SetGen(175, 2);
  g_CNC.Plc().SetFlagBit(22, 7, 1);  // the probe answers the power request
  Fit(0, 20.0, 1);
  bench.probe.SetReady(false);
  TouchProbeScreen* d = Open();
  HoldXPlusUntil(d, L"ERROR: probe NOT READY!");
  ASSERT_TRUE(Alive());
  EXPECT_EQ(Position(0), 0.0);
  Key(gui::KEY_ESC);
  RunUntil();
  EXPECT_FALSE(Alive());
}

// The dialog goes while its thread waits for a choice or shows an error, and no tick comes:
// the thread leaves its wait by itself and the destructor's wait for it ends.
TEST_F(TouchProbe, TheDialogThatGoesEndsItsWaitingThreadWithoutTicks) {
  struct Case {
    const char* name;
    bool error;
  };
  for (const Case& c : {Case{"waiting for a key", false}, Case{"an error on show", true}}) {
    SCOPED_TRACE(c.name);
    SetAxis(0, 17, c.error ? 0 : 1e6);
    g_CNC.ApplyAxisParams(0);
    Fit(0, 20.0, 1);
    TouchProbeScreen* d = Open();
    if (c.error) {
      HoldXPlusUntil(d, L"ERROR: Touching INTERRUPTED!");
    }
    ASSERT_TRUE(Alive());
    const uint64_t tick = krn::TickCount();
    ASSERT_TRUE(InItsWait(tick));
    delete d;
    EXPECT_FALSE(Alive());
    EXPECT_EQ(krn::TickCount(), tick);
  }
}

// Regression: a search that met nothing stood at its end waiting for the touch until STOP. It
// stops at the end of its travel (AXIS 33) and says so; the message stays until Esc. Esc during
// the move does not stop it (nor does the close of the dialog, which waits for it): the Esc
// given meanwhile closes the dialog once the search has ended.
TEST_F(TouchProbe, ASearchThatMeetsNothingStopsAtItsTravelAndSaysSo) {
  SetAxis(0, 33, 5);  // a short search
  Fit(0, 1000.0, 1);
  TouchProbeScreen* d = Open();
  HoldXPlusUntil(d, L"ERROR: probe NOT TOUCHED!");
  ASSERT_TRUE(Alive());
  EXPECT_EQ(Line(d, TouchProbeScreen::kStatus2), L"No contact over the search travel");
  EXPECT_NEAR(Position(0), 5.0, kTouch);
  Key(gui::KEY_ESC);
  RunUntil();
  EXPECT_FALSE(Alive());

  SetAxis(0, 33, 10);
  d = Open();
  bench.SetPanelByte(3, kXPlus);
  RunUntil([&] { return Position(0) >= 6.0; });
  bench.SetPanelByte(3, 0);
  Key(gui::KEY_ESC);
  ASSERT_TRUE(Alive());
  RunUntil();
  EXPECT_FALSE(Alive());
  EXPECT_NEAR(Position(0), 15.0, kTouch);
}

TEST_F(TouchProbe, WithoutItsThreadTheDialogClosesAtOnce) {
  Fit(0, 20.0, 1);
  krn::SetThreadCreateFilter([](void* arg) { return dynamic_cast<TouchProbeScreen*>(static_cast<PegThing*>(arg)) == nullptr; });
  Open();
  Run();
  EXPECT_FALSE(Alive());
}

// The manual screen's probing key: the dialog at (200, 100), the jog axis preselected.
class ManualTouchProbe : public ManualFixture {
 protected:
  // A wired probe, the manual screen open and running with Y chosen as its jog axis; null when
  // the screen did not start.
  ManualScreen* OpenWithYChosen() {
    SetGen(175, 1);
    for (int a = 0; a < 8; ++a) g_CNC.Axes().SetAxisParam(a, axs::FOLLOWING_ALARM, 1.0);
    ManualScreen* s = Open();
    if (!Until([&] { return ManualScreenProbe::Running(s); })) return nullptr;
    Key('Y');
    Tick();
    return s;
  }
  // The probing key and, once its dialog is in front, `inFront` with it (which queues what ends
  // the dialog); then runs until the dialog has gone.
  void ProbingKey(const std::function<void(TouchProbeScreen*)>& inFront) {
    int looks = 0;
    Probe look([&] {
      auto* d = dynamic_cast<TouchProbeScreen*>(FrontWindow());
      if (!d) {
        if (++looks < 1000) look.Queue();  // the dialog comes with the key
        return;
      }
      inFront(d);
    });
    look.Queue();
    Key(656);
    for (int k = 0; k < 1000 && TouchProbeScreen::GetInstanceCount() > 0; ++k) Run();
  }
};

TEST_F(ManualTouchProbe, TheManualScreenOpensTheDialogWithItsJogAxis) {
  ASSERT_NE(OpenWithYChosen(), nullptr);
  int32_t preset = -2;
  PegRect at{};
  ProbingKey([&](TouchProbeScreen* d) {
    preset = d->GetPresetAxis();
    at = d->mReal;
    QueueKey(gui::KEY_ESC);
  });
  EXPECT_EQ(preset, 1);
  EXPECT_EQ(at.wLeft, 200);
  EXPECT_EQ(at.wTop, 100);
  EXPECT_EQ(TouchProbeScreen::GetInstanceCount(), 0);
  Close();
}

// The manual screen is closed while its probing dialog runs: the dialog goes on to its end, and
// the key's work after it (the soft keys, the command) leaves the closed screen alone.
TEST_F(ManualTouchProbe, AManualScreenClosedWhileItsDialogRunsIsLeftAlone) {
  ManualScreen* s = OpenWithYChosen();
  ASSERT_NE(s, nullptr);
  bool shown = false;
  ProbingKey([&](TouchProbeScreen*) {
    shown = true;
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, s));
    QueueKey(gui::KEY_ESC);
  });
  EXPECT_TRUE(shown);
  EXPECT_EQ(TouchProbeScreen::GetInstanceCount(), 0);
  EXPECT_FALSE(ScreenAlive());
  m_Screen = nullptr;
}

}  // namespace
