// The measuring tools on the running machine, as the shipped files set it up, driven through their
// screens' keys after the homing: the automatic screw mapping of X against the linear scale (its
// table is the scale's pitch error), and one through an axis that reads no scale; the touch probe
// meeting the workpiece face on Z, and a search that meets nothing; the circle test kept inside
// the software limits; the oscilloscope drawing a
// move of X while it records, and after the stop. The tests run in this order.
#include <gtest/gtest.h>

#include <typeinfo>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>

#include "commissioning/axistest/ManualTestScreen.h"
#include "commissioning/circletest/CircleTestWindow.h"
#include "commissioning/circletest/TestCircleDialog.h"
#include "commissioning/mapping/AutoMappingScreen.h"
#include "commissioning/mapping/ScrewMappingTableScreen.h"
#include "commissioning/oscilloscope/OscilloscopeScreen.h"
#include "commissioning/touchprobe/TouchProbeScreen.h"
#include "tests/app/E2eOperator.h"
#include "ui/manual/ManualScreen.h"
#include "ui/menu/ServiceScreen.h"
#include "ui/widgets/EditField.h"

// The manual screen's own state that the probe's key waits for (the screen names this class its
// friend for the tests).
class ManualScreenProbe {
 public:
  static bool ModalChildOpen(ManualScreen* s) { return s->m_ModalChildOpen != 0; }
};

namespace {

using namespace e2e;

constexpr int kX = 0, kY = 1, kZ = 2;

// Until the condition holds, for at most `cycles` of the machine's real-time cycles: a loaded host
// runs them later, and the bound moves with them (a guard of the host's time for a machine whose
// cycle stopped).
bool WithinCycles(const std::function<bool()>& condition, int cycles) {
  const int32_t start = g_CNC.Axes().GetCycleCount();
  RunningMachine::WaitFor([&] { return condition() || g_CNC.Axes().GetCycleCount() - start >= cycles; }, 300.0);
  return condition();
}

class E2eMeasuring : public MachineUpTest {};

// F1 "Reset|Axes|(Home)" of the main menu, confirmed: the tools measure in machine coordinates,
// where the simulated scale and face lie.
TEST_F(E2eMeasuring, TheMachineIsHomed) {
  ASSERT_TRUE(RunningMachine::WaitFor([] { return RunningMachine::CurrentScreenIs<ServiceScreen>(); }, 10.0));
  ASSERT_TRUE(HomeFromMainMenu());
}

// ---- Screw mapping -----------------------------------------------------------------------------

// The pitch-error table of X, "Automatic|Mapping" from it: ten steps of 2.5 mm (a quarter of the
// screw's turn) away from the home end, then ten of 48 mm over the whole travel, the scale read through axis 4 (its encoder input). The table taken over on OK
// is the scale's pitch error (a lead error and a wave of one screw turn) within the scale's 1 µm.
// Through axis 3, whose count is the spindle drive's, the scale counts nothing: the run stops at
// its first step and says so, and the table stays as it was.
TEST_F(E2eMeasuring, TheScrewMappingTableIsTheScalesPitchError) {
  ASSERT_TRUE(RunningMachine::AxesHomed());
  ScrewMappingTableScreen* table = OpenScreen<ScrewMappingTableScreen>("commissioning.screw_mapping");
  ASSERT_NE(table, nullptr);
  auto mapping = [](const wchar_t* scaleAxis, const wchar_t* step = L"-2.5", const wchar_t* length = L"25") {
    RunningMachine::SoftKey(7);
    if (!WaitFront<AutoMappingScreen>()) return false;
    AutoMappingScreen* screen = Front<AutoMappingScreen>();
    if (!screen) return false;
    RunningMachine::OnGuiThread([&] {
      AutoMappingScreen* w = screen;
      w->GetField(AutoMappingScreen::kStep)->DataSet(step);
      w->GetField(AutoMappingScreen::kLength)->DataSet(length);
      w->GetField(AutoMappingScreen::kSpeed)->DataSet(L"3000");
      w->GetField(AutoMappingScreen::kDwell)->DataSet(L"0.2");
      w->GetField(AutoMappingScreen::kScaleAxis)->DataSet(scaleAxis);
    });
    RunningMachine::SoftKey(1);
    // It runs (or has said why it stopped) until its pass has ended; a box may be in front of it.
    if (!RunningMachine::WaitFor([&] { return screen->IsRunning() || Front<MessageBox>() != nullptr; }, 10.0))
      return false;
    return RunningMachine::WaitFor([&] { return !screen->IsRunning(); }, 180.0);
  };
  const double start = RunningMachine::Position(kX);
  ASSERT_TRUE(mapping(L"4"));
  Scan(kScanF9);  // OK: the table takes the pass over
  ASSERT_TRUE(RunningMachine::WaitFor([] { return Front<AutoMappingScreen>() == nullptr; }, 10.0));
  std::vector<PitchErrorPoint> points;
  RunningMachine::OnGuiThread([&] { points = table->Points(); });
  ASSERT_EQ(points.size(), 11u);
  const hw::SimLinearScale& scale = Machine().Sim().Scale(kX);
  for (size_t k = 0; k < points.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(points[k].position, start - 2.5 * k, 1e-6);
    // The error the scale plants there, taken from the pass's start; 1 µm counts and the drive's
    // tenth of a micrometre.
    const double planted = scale.ErrorAt(points[k].position) - scale.ErrorAt(start);
    EXPECT_NEAR(points[k].error, planted, 0.0012) << points[k].error << " instead of " << planted;
  }
  double largest = 0.0;
  for (const PitchErrorPoint& p : points) largest = std::max(largest, std::fabs(p.error));
  EXPECT_GT(largest, 0.002);  // the wave is there to be seen

  // The whole travel, from 490 down to 10 in steps of 48 mm: the scale's 16-bit count wraps
  // seven times on the way (every 65.536 mm), and every point is still the planted error.
  const double before = RunningMachine::Position(kX);
  ASSERT_EQ(g_CNC.Axes().MoveAxis(kX, 3000.0, 200.0, 200.0, 490.0, -1, 0), 1);
  ASSERT_TRUE(Stands(kX));
  const double top = RunningMachine::Position(kX);
  ASSERT_TRUE(mapping(L"4", L"-48", L"480"));
  Scan(kScanF9);
  ASSERT_TRUE(RunningMachine::WaitFor([] { return Front<AutoMappingScreen>() == nullptr; }, 10.0));
  RunningMachine::OnGuiThread([&] { points = table->Points(); });
  ASSERT_EQ(points.size(), 11u);
  for (size_t k = 0; k < points.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(points[k].position, top - 48.0 * k, 1e-6);
    const double planted = scale.ErrorAt(points[k].position) - scale.ErrorAt(top);
    EXPECT_NEAR(points[k].error, planted, 0.0012) << points[k].error << " instead of " << planted;
  }
  ASSERT_EQ(g_CNC.Axes().MoveAxis(kX, 6000.0, 200.0, 200.0, before, -1, 0), 1);  // back for the rest
  ASSERT_TRUE(Stands(kX));

  ASSERT_TRUE(mapping(L"3"));
  const std::wstring box = AnswerBox();
  EXPECT_NE(box.find(L"The linear scale counted nothing: axis 3 reads no scale. No point was kept."), std::wstring::npos)
      << std::string(box.begin(), box.end());
  Scan(kScanF9);
  ASSERT_TRUE(RunningMachine::WaitFor([] { return Front<AutoMappingScreen>() == nullptr; }, 10.0));
  RunningMachine::OnGuiThread([&] { EXPECT_EQ(table->Points().size(), 11u); });
  Scan(kScanEsc);  // the table closes
  EXPECT_TRUE(RunningMachine::WaitFor([] { return ScrewMappingTableScreen::GetInstanceCount() == 0; }, 10.0));
}

// ---- Touch probe -------------------------------------------------------------------------------

// The manual screen's "Touching" key (GEN 175 = 1), a panel jog key for the axis and direction
// (PLC inputs 18-20 are the panel bytes 1-3, indices 0-2), released once the dialog shows its
// choice; true once the dialog has closed by itself or shows an error.
// The step that failed, empty when the probe ran.
std::string Probe(int panelByte, uint8_t key, double seconds) {
  // The manual screen takes the key once it is in front again and its axes stand: after a probe
  // dialog it finishes that dialog's turn first (on a loaded host, well after the dialog has
  // gone).
  const bool ready = RunningMachine::WaitFor([] {
    bool inFront = false;
    RunningMachine::OnGuiThread([&] {
      auto* m = ManualScreen::GetInstanceCount() ? dynamic_cast<ManualScreen*>(g_MainFrame.GetCurrentScreen()) : nullptr;
      inFront = m != nullptr && !ManualScreenProbe::ModalChildOpen(m);
    });
    // The manual screen takes no key while an axis of its channel moves.
    bool standing = true;
    for (int a : {kX, kY, kZ}) standing = standing && !g_CNC.Axes().IsAxisMoving(a);
    return inFront && standing;
  }, 20.0);
  if (!ready) return "the manual screen is not in front";
  RunningMachine::SoftKey(7);
  if (!WaitFront<TouchProbeScreen>()) {
    std::string front;
    RunningMachine::OnGuiThread([&] {
      PegThing* f = PegThing::Presentation()->First();
      front = f ? typeid(*f).name() : "nothing";
      if (auto* box = dynamic_cast<MessageBox*>(f)) front += " " + Narrow(box->GetText());
    });
    return "the probe dialog did not open; in front: " + front;
  }
  hw::Machine().SetPanelInput(panelByte, key);
  const bool chosen = RunningMachine::WaitFor([] {
    std::wstring sign;
    RunningMachine::OnGuiThread([&] {
      if (auto* d = dynamic_cast<TouchProbeScreen*>(PegThing::Presentation()->First())) sign = Shown(d->Shown(TouchProbeScreen::kSign));
    });
    return !sign.empty();
  }, 10.0);
  hw::Machine().SetPanelInput(panelByte, 0);
  if (!chosen) return "the jog key chose no direction";
  // Done: the dialog shows where it touched, or an error (or it has closed).
  std::wstring last;
  const bool done = RunningMachine::WaitFor([&] {
    bool open = false;
    RunningMachine::OnGuiThread([&] {
      auto* d = dynamic_cast<TouchProbeScreen*>(PegThing::Presentation()->First());
      open = d != nullptr;
      if (d) last = Shown(d->Shown(TouchProbeScreen::kStatus1));
    });
    return !open || last.rfind(L"ERROR", 0) == 0 || last.rfind(L"Touched: ", 0) == 0;
  }, seconds);
  return done ? "" : "the search did not end: " + Narrow(last);
}

std::wstring ProbeLine(TouchProbeScreen::Line l) {
  std::wstring line;
  RunningMachine::OnGuiThread([&] {
    if (auto* d = dynamic_cast<TouchProbeScreen*>(PegThing::Presentation()->First())) line = Shown(d->Shown(l));
  });
  return line;
}

// Z- towards the simulated workpiece face at Z -150: with the shipped search travel the search
// would pass Z's software limit and is refused; with 20 mm the probe touches the face, which the
// dialog shows until confirmed, and Z ends off the touch by the probe's offset (AXIS 131). Y+
// with a search travel of 5 mm and nothing to meet: the search stops at its end and says so.
TEST_F(E2eMeasuring, TheProbeTouchesTheFaceAndASearchThatMeetsNothingSaysSo) {
  ASSERT_TRUE(RunningMachine::AxesHomed());
  if (ManualScreen::GetInstanceCount() == 0) {
    RunningMachine::OnGuiThread([] { g_MainFrame.SetMainMenuSoftKeys(); });
    RunningMachine::SoftKey(2);
  }
  ASSERT_TRUE(RunningMachine::WaitFor([] { return RunningMachine::CurrentScreenIs<ManualScreen>(); }, 10.0));
  // Z near the face first, as the builder jogs it there.
  ASSERT_EQ(g_CNC.Axes().MoveAxis(kZ, 3000.0, 200.0, 200.0, -140.0, -1, 0), 1);
  ASSERT_TRUE(RunningMachine::WaitFor([] { return std::fabs(RunningMachine::Position(kZ) + 140.0) < 0.01; }, 30.0));
  ASSERT_TRUE(Stands(kZ));
  // The shipped search travel (AXIS 33, 10000 mm) would take Z past its software limit: the
  // search is refused before it moves, and says so.
  ASSERT_EQ(Probe(2, 0x20, 60.0), "") << "Z-";  // input 20.5
  EXPECT_EQ(ProbeLine(TouchProbeScreen::kStatus1), L"ERROR: search past the software limit!");
  EXPECT_EQ(ProbeLine(TouchProbeScreen::kStatus2), L"Z would reach -10140.000, past its limit -300.000");
  EXPECT_NEAR(RunningMachine::Position(kZ), -140.0, 0.01);
  Scan(kScanEsc);
  ASSERT_TRUE(RunningMachine::WaitFor([] { return Front<TouchProbeScreen>() == nullptr; }, 10.0));
  // A search of 20 mm stays inside: it touches the face.
  const double zTravel = g_CNC.GetParam(PAR_AXIS, kZ, 33);
  g_CNC.SetParam(PAR_AXIS, kZ, 33, 20.0);
  const std::string touchedZ = Probe(2, 0x20, 60.0);
  g_CNC.SetParam(PAR_AXIS, kZ, 33, zTravel);
  ASSERT_EQ(touchedZ, "") << "Z-";
  EXPECT_TRUE(Stands(kZ));
  const double face = -150.0, offset = g_CNC.GetParam(PAR_AXIS, kZ, 131);
  EXPECT_NEAR(RunningMachine::Position(kZ), face + offset, 0.01);
  EXPECT_NEAR(Machine().SimPosition(kZ), face + offset, 0.01);
  // The touch is latched in the cycle the contact closes, whatever the load: within the slow
  // feed's travel of two cycles of the face (the contact is seen a cycle ahead of the drive's
  // feedback, which the latch takes as the axes last read it). A filtered contact came two to
  // four cycles late. Where it touched stays on show until confirmed.
  const double cycle = g_CNC.GetParam(PAR_GENERAL, 0, gen::PROBE_SLOW_FEED) / 60000.0 * g_CNC.GetTickPeriod();
  EXPECT_NEAR(RunningMachine::Iso1().GetVariable(400), face, 2.0 * cycle + 1e-3);
  const std::wstring touched = ProbeLine(TouchProbeScreen::kStatus1);
  ASSERT_EQ(touched.rfind(L"Touched: Z at ", 0), 0u) << Narrow(touched);
  EXPECT_NEAR(std::wcstod(touched.c_str() + 14, nullptr), face, 2.0 * cycle + 1e-3);
  Scan(kScanF9);
  EXPECT_TRUE(RunningMachine::WaitFor([] { return Front<TouchProbeScreen>() == nullptr; }, 10.0));

  const double y = RunningMachine::Position(kY), travel = g_CNC.GetParam(PAR_AXIS, kY, 33);
  g_CNC.SetParam(PAR_AXIS, kY, 33, 5.0);
  const std::string ended = Probe(1, 0x02, 60.0);  // input 19.1: Y+
  g_CNC.SetParam(PAR_AXIS, kY, 33, travel);
  ASSERT_EQ(ended, "");
  EXPECT_EQ(ProbeLine(TouchProbeScreen::kStatus1), L"ERROR: probe NOT TOUCHED!");
  EXPECT_EQ(ProbeLine(TouchProbeScreen::kStatus2), L"No contact over the search travel");
  EXPECT_NEAR(RunningMachine::Position(kY), y + 5.0, 0.01);
  Scan(kScanEsc);
  EXPECT_TRUE(RunningMachine::WaitFor([] { return Front<TouchProbeScreen>() == nullptr; }, 10.0));
}

// ---- Circle test -------------------------------------------------------------------------------

// The circle test of X and Y (the manual axis test's F7) around X 490 Y 390: a diameter of 40
// would take X to 510, past its software limit of 500; the start is refused with the axis and
// the limit and nothing moves. A diameter of 10 there runs: the axes go round and back to the
// centre, and "Test|Circle|View" shows the result.
TEST_F(E2eMeasuring, TheCircleTestKeepsToTheSoftwareLimits) {
  ASSERT_TRUE(RunningMachine::AxesHomed());
  ASSERT_EQ(g_CNC.Axes().MoveAxis(kX, 3000.0, 200.0, 200.0, 490.0, -1, 0), 1);
  ASSERT_TRUE(Stands(kX));
  ASSERT_EQ(g_CNC.Axes().MoveAxis(kY, 3000.0, 200.0, 200.0, 390.0, -1, 0), 1);
  ASSERT_TRUE(Stands(kY));
  ASSERT_NEAR(RunningMachine::Position(kX), 490.0, 0.01);
  ASSERT_NE(OpenScreen<ManualTestScreen>("commissioning.manual_test"), nullptr);
  RunningMachine::SoftKey(7);
  ASSERT_TRUE(WaitFront<TestCircleDialog>());
  auto set = [](TestCircleDialog::Field f, const wchar_t* text) {
    RunningMachine::OnGuiThread([&] {
      if (auto* d = dynamic_cast<TestCircleDialog*>(PegThing::Presentation()->First())) d->GetField(f)->DataSet(text);
    });
  };
  auto running = [] {
    bool on = false;
    RunningMachine::OnGuiThread([&] {
      if (auto* d = dynamic_cast<TestCircleDialog*>(PegThing::Presentation()->First())) on = d->IsCircleRunning();
    });
    return on;
  };
  set(TestCircleDialog::kAxis1, L"0");
  set(TestCircleDialog::kAxis2, L"1");
  set(TestCircleDialog::kDiameter, L"40");
  set(TestCircleDialog::kCircleSpeed, L"1200");
  set(TestCircleDialog::kCircleAcceleration, L"500");
  RunningMachine::SoftKey(1);
  // The box, or the run it should have refused: whichever comes first ends the wait.
  ASSERT_TRUE(RunningMachine::WaitFor([&] { return InFront<MessageBox>() || running(); }, 20.0));
  ASSERT_FALSE(running()) << "a circle past the software limit started";
  const std::wstring refused = AnswerBox();
  ASSERT_NE(refused.find(L"Axis X would travel to 510.000, past its software limit + 500.000: nothing was moved."),
            std::wstring::npos)
      << Narrow(refused);
  ASSERT_TRUE(WaitFront<TestCircleDialog>());
  EXPECT_NEAR(RunningMachine::Position(kX), 490.0, 0.01);

  // A circle of 10 at 1200 mm/min: its entry, the circle and its exit, 47 mm, take 2.4 s, 590
  // cycles of 4 ms; it ends within ten times that of the machine's cycles, however loaded.
  set(TestCircleDialog::kDiameter, L"10");
  RunningMachine::SoftKey(1);
  ASSERT_TRUE(WithinCycles([&] { return RunningMachine::Position(kY) > 391.0; }, 5900)) << "it moves";
  ASSERT_TRUE(WithinCycles([&] { return !running(); }, 5900)) << "the circle did not end";
  EXPECT_TRUE(Stands(kX));
  EXPECT_NEAR(RunningMachine::Position(kX), 490.0, 0.01);
  EXPECT_NEAR(RunningMachine::Position(kY), 390.0, 0.01);
  RunningMachine::SoftKey(3);
  ASSERT_TRUE(WaitFront<CircleTestWindow>());
  // Its keys wait for the picture's drawing.
  ASSERT_TRUE(RunningMachine::WaitFor([] {
    bool drawing = true;
    RunningMachine::OnGuiThread([&] {
      if (auto* w = dynamic_cast<CircleTestWindow*>(PegThing::Presentation()->First())) drawing = w->IsDrawing();
    });
    return !drawing;
  }, 60.0));
  Scan(kScanEsc);
  ASSERT_TRUE(RunningMachine::WaitFor([] { return Front<CircleTestWindow>() == nullptr; }, 30.0));
  Scan(kScanF9);  // the dialog closes
  ASSERT_TRUE(RunningMachine::WaitFor([] { return Front<TestCircleDialog>() == nullptr; }, 10.0));
  Scan(kScanF9);  // and the screen
  EXPECT_TRUE(RunningMachine::WaitFor([] { return ManualTestScreen::GetInstanceCount() == 0; }, 10.0));
}

// ---- Oscilloscope ------------------------------------------------------------------------------

// The speeds drawn off the zero line (the view's origin row): the columns where the ideal speed's
// palette 9 or the real speed's 51 lies more than 5 pixels from it, and the farthest such pixel.
struct Drawn {
  std::set<int> columns;
  int depth = 0;
};
Drawn SpeedsDrawn(const OscilloscopeScreen* scope) {
  Drawn d;
  RunningMachine::OnGuiThread([&] {
    const int zero = scope->View().GetScreenOriginY();
    for (int y = 60; y < 500; ++y)
      for (int x = 0; x < 800; ++x) {
        const int c = gui::Screen()->GetPixel(x, y);
        if ((c != 9 && c != 51) || std::abs(y - zero) <= 5) continue;
        d.columns.insert(x);
        d.depth = std::max(d.depth, std::abs(y - zero));
      }
  });
  return d;
}

// The oscilloscope of X: a move of 30 mm at 1200 mm/min while it records is drawn as it goes (in
// the recorder's whole time across the plot, some twenty columns); after the stop the recording
// holds the move, and the recorded stretch fills the plot: the move several times wider, its
// speed between half and all of the plot's 200 pixels of height.
TEST_F(E2eMeasuring, TheOscilloscopeDrawsAMoveWhileItRecordsAndAfterTheStop) {
  uint8_t open = 1;
  ScreenArgs args;
  args.openFlag = &open;
  args.values[0] = kX;
  args.values[1] = OscilloscopeScreen::kScope;
  OscilloscopeScreen* scope = OpenScreen<OscilloscopeScreen>("commissioning.oscilloscope", args);
  ASSERT_NE(scope, nullptr);
  RunningMachine::SoftKey(1);
  ASSERT_TRUE(RunningMachine::WaitFor([&] { return scope->IsAcquiring(); }, 10.0));
  const double from = RunningMachine::Position(kX);
  ASSERT_EQ(g_CNC.Axes().MoveAxis(kX, 1200.0, 200.0, 200.0, from - 30.0, -1, 0), 1);
  ASSERT_TRUE(RunningMachine::WaitFor([&] { return RunningMachine::Position(kX) < from - 25.0; }, 30.0));
  Drawn live;
  RunningMachine::WaitFor([&] {
    live = SpeedsDrawn(scope);
    return live.columns.size() >= 15;
  }, 10.0);
  EXPECT_GE(live.columns.size(), 15u) << "the move drawn while it records";
  EXPECT_TRUE(Stands(kX));
  RunningMachine::SoftKey(1);
  ASSERT_TRUE(RunningMachine::WaitFor([&] { return !scope->IsRunning() && !scope->IsDrawing(); }, 30.0));
  size_t records = 0;
  double first = 0.0, last = 0.0;
  RunningMachine::OnGuiThread([&] {
    const auto& r = scope->Records();
    records = r.size();
    if (!r.empty()) first = r.front().idealPos, last = r.back().idealPos;
  });
  EXPECT_EQ(records, size_t(OscilloscopeScreen::kRecords));
  // The ideal positions are the interpolator's own: the recording ends on the move's end exactly.
  // It holds the last kRecords ticks, so it begins where the axis stood when the move started, or,
  // when the stop came later than kRecords ticks after the start (a slow host), inside the move.
  EXPECT_NEAR(last, from - 30.0, 1e-6);
  EXPECT_LE(first, from + 1e-3);  // from is the measured position, within a count of the ideal
  EXPECT_GT(first, from - 30.0);
  const Drawn after = SpeedsDrawn(scope);
  EXPECT_GE(after.columns.size(), 2 * std::max<size_t>(live.columns.size(), 15)) << "the recorded stretch across the plot";
  EXPECT_GT(after.depth, 100);
  EXPECT_LE(after.depth, 205);
  Scan(kScanEsc);
  EXPECT_TRUE(RunningMachine::WaitFor([] { return OscilloscopeScreen::GetInstanceCount() == 0; }, 10.0));
}

// ---- Emergency --------------------------------------------------------------------------------

// X and Y moved far below where the drives started counting (their counts below 0), then the
// emergency chain opened and closed, the reset and the power start: the axes keep their homing
// (GEN 81 = 1) and read exactly where they stand, and the next move runs.
TEST_F(E2eMeasuring, TheHomingAndThePositionsSurviveAnEmergency) {
  ASSERT_TRUE(RunningMachine::AxesHomed());
  for (int a : {kX, kY}) ASSERT_EQ(g_CNC.Axes().MoveAxis(a, 6000.0, 200.0, 200.0, 100.0, -1, 0), 1);
  ASSERT_TRUE(Stands(kX));
  ASSERT_TRUE(Stands(kY));
  const double x = RunningMachine::Position(kX), y = RunningMachine::Position(kY);
  const double simX = Machine().SimPosition(kX), simY = Machine().SimPosition(kY);
  ASSERT_NEAR(x, 100.0, 0.01);
  ASSERT_NEAR(y, 100.0, 0.01);
  Machine().Sim().SetEmergencyChain(false);
  ASSERT_TRUE(RunningMachine::WaitFor([] { return RunningMachine::Emergency(); }, 10.0));
  ASSERT_NO_FATAL_FAILURE(CloseChainResetAndPowerStart());
  ASSERT_TRUE(RunningMachine::WaitCycles(200));
  EXPECT_TRUE(RunningMachine::AxesHomed());
  // Where the drives stand now, as they counted it: a hair's drift while the servo was off.
  EXPECT_NEAR(RunningMachine::Position(kX), x + (Machine().SimPosition(kX) - simX), 1e-3);
  EXPECT_NEAR(RunningMachine::Position(kY), y + (Machine().SimPosition(kY) - simY), 1e-3);
  ASSERT_EQ(g_CNC.Axes().MoveAxis(kX, 6000.0, 200.0, 200.0, 150.0, -1, 0), 1);
  ASSERT_TRUE(Stands(kX));
  EXPECT_NEAR(RunningMachine::Position(kX), 150.0, 0.01);
  EXPECT_NEAR(Machine().SimPosition(kX) - simX, 50.0, 0.01);
}

}  // namespace
