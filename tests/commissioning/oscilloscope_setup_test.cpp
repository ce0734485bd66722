// The oscilloscope's two set-up dialogs as the screen opens them (soft key 2 on the oscilloscope
// pages, soft key 3 on the analyser's): what they show, how leniently they read what is typed,
// the interpolator row that only the Technician level may change, and Esc.
#include <cmath>
#include <functional>
#include <string>

#include "commissioning/oscilloscope/IoAnalyzerSetupDialog.h"
#include "commissioning/oscilloscope/OscilloscopeScreen.h"
#include "commissioning/oscilloscope/OscilloscopeSetupDialog.h"
#include "tests/commissioning/TuningRig.h"
#include "tests/ui/dialogs/BoxWatch.h"
#include "tests/ui/ScreenFixture.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"

namespace {

class SetupDialogs : public TuningRig {
 protected:
  void SetUp() override {
    TuningRig::SetUp();
    g_OscilloscopeSettings.SetDefaults();
  }
  void TearDown() override {
    if (screen) {
      AwaitPasses();
      Key(27);
    }
    g_OscilloscopeSettings.SetDefaults();
    g_MainFrame.SetAccessLevel(0);
    TuningRig::TearDown();
  }
  void OpenScreen(int mode) {
    ScreenArgs args;
    args.parent = Root();
    args.openFlag = &openFlag;
    args.values[1] = mode;
    screen = dynamic_cast<OscilloscopeScreen*>(screens::Open("commissioning.oscilloscope", args));
    ASSERT_NE(screen, nullptr);
    Run();
    AwaitPasses();
  }
  void AwaitPasses() {
    while (screen->IsDrawing()) std::this_thread::yield();
    Run();
  }
  // Presses `key` on the screen; while the dialog it opens is in front, `look` sees it, then
  // `close` (658 or Esc) ends it.
  template <class Dialog>
  void WithDialog(int key, const std::function<void(Dialog&)>& look, int close) {
    bool looked = false;
    int turns = 0;
    Probe* self = nullptr;
    Probe probe([&] {
      // A second turn: what the dialog queued for itself on its showing has run.
      if (turns++ == 0) return self->Queue();
      auto* d = dynamic_cast<Dialog*>(FrontWindow());
      ASSERT_NE(d, nullptr);
      looked = true;
      look(*d);
    });
    self = &probe;
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, int16_t(key)));
    probe.Queue();
    Probe closer([&] { QueueKey(close); });
    closer.Queue();
    Run();
    AwaitPasses();
    EXPECT_TRUE(looked);
  }
  // The oscilloscope's dialog on its own, for the tables.
  void RunScopeDialog(const std::function<void(OscilloscopeSetupDialog&)>& fill, int close) {
    auto* d = new OscilloscopeSetupDialog(40, 35, &g_OscilloscopeSettings);
    Pm()->Add(d);
    Probe probe([&] { fill(*d); });
    probe.Queue();
    QueueKey(close);
    d->Execute();
  }

  uint8_t openFlag = 0;
  OscilloscopeScreen* screen = nullptr;
};

TEST_F(SetupDialogs, TheFirstOpeningShowsTheDefaults) {
  OpenScreen(OscilloscopeScreen::kScope);
  const wchar_t* scales[10] = {L"1.000", L"1.000", L"1.000", L"1.000", L"1.000",
                               L"1000.000", L"0.100", L"0.100", L"10.000", L"1.000"};
  WithDialog<OscilloscopeSetupDialog>(651, [&](OscilloscopeSetupDialog& d) {
    EXPECT_EQ(Text(d.Title()), LS(3580));
    for (int k = 0; k < 10; ++k) {
      EXPECT_EQ(d.Trace(k)->IsSelected(), k < 3) << k;
      EXPECT_EQ(Text(d.Scale(k)), scales[k]) << k;
      EXPECT_EQ(Text(d.Trace(k)), LS(std::vector<int>{3111, 3115, 3116, 3109, 3113, 3108, 3110, 3114, 3118, 3112}[k]));
    }
    for (int k = 0; k < 8; ++k) EXPECT_EQ(KeyShown(k), L"") << k;
    // The legend, drawn once the dialog is: ideal speed's line in palette 9 at (590, 155).
    EXPECT_EQ(gui::Screen()->GetPixel(650, 155), 9);
    EXPECT_EQ(gui::Screen()->GetPixel(650, 155 + 40 * 7), 82);
  }, 27);
  EXPECT_EQ(KeyShown(1), LS(3432));  // the screen's own keys back
}

// A scale is a number (an emptied field 0). Regression: a scale was read by its leading digits
// ("2,5" as 2, "abc" as 0); a text that is no number is refused with the trace named, the
// dialog stays open on it and nothing is stored.
TEST_F(SetupDialogs, ScalesTakeOnlyNumbers) {
  struct Case {
    const wchar_t* text;
    double scale;  // stored; 7 when refused
    bool refused;
  } cases[] = {{L"1e3", 1000.0, false}, {L"", 0.0, false}, {L"  -0.25 ", -0.25, false},
               {L"2,5", 7.0, true},     {L"abc", 7.0, true}, {L"-0.25x", 7.0, true}};
  for (const Case& c : cases) {
    const std::string typed(c.text, c.text + wcslen(c.text));
    g_OscilloscopeSettings.scale[TRACE_ERROR] = 7.0;
    auto* d = new OscilloscopeSetupDialog(40, 35, &g_OscilloscopeSettings);
    Pm()->Add(d);
    Probe probe([&] { d->Scale(TRACE_ERROR)->DataSet(c.text); });
    probe.Queue();
    QueueKey(658);
    BoxWatch box;
    box.after = {27};  // Esc in the refused field leaves the dialog
    box.Queue();
    d->Execute();
    Run();
    EXPECT_EQ(g_OscilloscopeSettings.scale[TRACE_ERROR].load(), c.scale) << typed;
    EXPECT_EQ(box.answered, c.refused) << typed;
    if (c.refused) {
      EXPECT_EQ(box.text, L"Value not valid! " + LS(3108) + L": a number from -99999999 to 99999999 (" + LS(3851) + L")") << typed;
    }
  }
  g_OscilloscopeSettings.scale[TRACE_ERROR] = 1000.0;
  RunScopeDialog([&](OscilloscopeSetupDialog& d) { EXPECT_EQ(Text(d.Scale(TRACE_ERROR)), L"1000.000"); }, 27);
}

// Esc, on the dialog or from a field, ends it without touching the record; the letter keys of
// the screen show in the check boxes at the next opening.
TEST_F(SetupDialogs, EscLeavesTheSettingsUntouched) {
  for (int close : {27, int(MSG_CHILD_ESC)}) {
    auto* d = new OscilloscopeSetupDialog(40, 35, &g_OscilloscopeSettings);
    Pm()->Add(d);
    Probe probe([&] {
      d->Trace(TRACE_IDEAL_SPEED)->SetSelected(false);
      d->Scale(TRACE_REAL_SPEED)->DataSet(L"7");
    });
    probe.Queue();
    if (close == 27)
      QueueKey(27);
    else
      PegThing::MessageQueue()->Push(PegMessage(MSG_CHILD_ESC, d));
    d->Execute();
    EXPECT_EQ(g_OscilloscopeSettings.enabled[TRACE_IDEAL_SPEED].load(), 1) << close;
    EXPECT_EQ(g_OscilloscopeSettings.scale[TRACE_REAL_SPEED].load(), 1.0) << close;
  }
  OpenScreen(OscilloscopeScreen::kScope);
  Key('E');
  AwaitPasses();
  WithDialog<OscilloscopeSetupDialog>(651, [](OscilloscopeSetupDialog& d) {
    EXPECT_TRUE(d.Trace(TRACE_ERROR)->IsSelected());
  }, 658);
}

// The interpolator's row is the Technician's: at every other level its box and field are locked
// and confirming stores what they show.
TEST_F(SetupDialogs, TheInterpolatorRowIsTheTechniciansOnly) {
  for (int level : {0, 1, 2, 3}) {
    g_MainFrame.SetAccessLevel(level);
    RunScopeDialog([&](OscilloscopeSetupDialog& d) {
      const bool open = level == 2;
      EXPECT_EQ((d.Trace(TRACE_INTERPOLATOR)->Style() & gui::AF_ENABLED) != 0, open) << level;
      EXPECT_EQ((d.Scale(TRACE_INTERPOLATOR)->Style() & gui::EF_EDIT) != 0, open) << level;
      EXPECT_NE(d.Trace(TRACE_TORQUE)->Style() & gui::AF_ENABLED, 0) << level;
      EXPECT_EQ(Text(d.Scale(TRACE_INTERPOLATOR)), L"1.000");
    }, 658);
    EXPECT_EQ(g_OscilloscopeSettings.scale[TRACE_INTERPOLATOR].load(), 1.0);
    EXPECT_EQ(g_OscilloscopeSettings.enabled[TRACE_INTERPOLATOR].load(), 0);
  }
}

// The analyser's signals: exact area letters, the numbers of the other fields, and the record
// turned into the recorder's settings when the dialog has closed.
TEST_F(SetupDialogs, TheAnalyserSignalsAreTakenAsTyped) {
  OpenScreen(OscilloscopeScreen::kAnalyzer);
  WithDialog<IoAnalyzerSetupDialog>(652, [&](IoAnalyzerSetupDialog& d) {
    EXPECT_EQ(Text(d.Title()), LS(3571));
    EXPECT_EQ(Text(d.PrePostField()), L"0");  // a new record
    EXPECT_TRUE(d.StartReading()->IsSelected());
    d.IdField(1)->DataSet(L"i");
    d.NumberField(1)->DataSet(L"3");
    d.IdField(2)->DataSet(L"I ");
    d.NumberField(2)->DataSet(L"4");
    d.IdField(3)->DataSet(L"O");
    d.NumberField(3)->DataSet(L" 12 ");
    d.IdField(4)->DataSet(L"F");
    d.NumberField(4)->DataSet(L"401");  // past the flags: stored as typed
    d.IdField(5)->DataSet(L"I");        // without a number: bit 0
    d.IdField(0)->DataSet(L"F");
    d.NumberField(0)->DataSet(L"5");
    d.StatusField()->DataSet(L"");
    d.PrePostField()->DataSet(L"12.9");
    d.StopReading()->SetSelected(true);
  }, 658);
  const IoAnalyzerSetup& s = screen->AnalyzerSetup();
  EXPECT_EQ(s.channels[0].letter, L' ');
  EXPECT_EQ(s.channels[0].number, -1);
  EXPECT_EQ(s.channels[1].letter, L' ');
  EXPECT_EQ(s.channels[2].letter, L'O');
  EXPECT_EQ(s.channels[2].number, 12);
  EXPECT_EQ(s.channels[3].number, 401);
  EXPECT_EQ(s.channels[4].letter, L'I');
  EXPECT_EQ(s.channels[4].number, 0);
  EXPECT_EQ(s.trigger.letter, L'F');
  EXPECT_EQ(s.trigger.number, 5);
  EXPECT_EQ(s.trigger.triggerLevel, 0);  // falling edge
  EXPECT_EQ(s.trigger.startReading, 0);
  EXPECT_EQ(s.prePostMs, 12);
  const IoAnalyzerSettings& r = screen->AnalyzerSettings();
  EXPECT_EQ(r.triggerEdge, 0);
  EXPECT_EQ(r.triggerStartsReading, 0);
  EXPECT_EQ(r.delayMs, 12.0);
  EXPECT_EQ(r.channelType[0], 'F');
  EXPECT_EQ(r.channelBit[0], 5);
  EXPECT_EQ(r.channelBit[1], 0);  // off
  EXPECT_EQ(r.channelType[3], 'O');
  EXPECT_EQ(r.channelBit[3], 12);
  // Reopened, the dialog shows what was confirmed; rows that are off are empty.
  WithDialog<IoAnalyzerSetupDialog>(652, [](IoAnalyzerSetupDialog& d) {
    EXPECT_EQ(Text(d.IdField(1)), L"");
    EXPECT_EQ(Text(d.NumberField(1)), L"");
    EXPECT_EQ(Text(d.IdField(3)), L"O");
    EXPECT_EQ(Text(d.NumberField(3)), L"12");
    EXPECT_EQ(Text(d.StatusField()), L"0");
    EXPECT_EQ(Text(d.PrePostField()), L"12");
    EXPECT_TRUE(d.StopReading()->IsSelected());
    d.IdField(3)->DataSet(L"F");  // Esc drops this
  }, 27);
  EXPECT_EQ(screen->AnalyzerSetup().channels[2].letter, L'O');
}

// Regression: a signal's bit, the trigger's level and the delay were read by their leading
// digits ("12abc" as bit 12). A text that is no number in its field's range is refused with the
// field named; the dialog stays on it and the record is left as it was.
TEST_F(SetupDialogs, AnAnalyserFieldThatIsNoNumberIsRefused) {
  struct Case {
    int row;  // -1 the delay, -2 the trigger's level
    const wchar_t *typed, *box;
  } cases[] = {{3, L"12abc", L"O: a whole number from 0 to 9999 (empty is 0)"},
               {3, L"10000", L"O: a whole number from 0 to 9999 (empty is 0)"},
               {-2, L"1.5", L"Status: a whole number from -2147483648 to 2147483647 (empty is 0)"},
               {-1, L"5ms", L"ms: a number from -2147483648 to 2147483647 (empty is 0)"}};
  for (const Case& c : cases) {
    const std::string typed(c.typed, c.typed + wcslen(c.typed));
    IoAnalyzerSetup setup;
    setup.prePostMs = 7;
    auto* d = new IoAnalyzerSetupDialog(145, 100, &setup);
    Pm()->Add(d);
    Probe probe([&] {
      d->IdField(0)->DataSet(L"F");
      d->NumberField(0)->DataSet(L"5");
      d->IdField(3)->DataSet(L"O");
      d->NumberField(3)->DataSet(L"4");
      if (c.row >= 0) d->NumberField(c.row)->DataSet(c.typed);
      if (c.row == -2) d->StatusField()->DataSet(c.typed);
      if (c.row == -1) d->PrePostField()->DataSet(c.typed);
    });
    probe.Queue();
    QueueKey(658);
    BoxWatch box;
    box.after = {27};
    box.Queue();
    d->Execute();
    Run();
    EXPECT_EQ(box.text, L"Value not valid! " + std::wstring(c.box)) << typed;
    EXPECT_EQ(setup.prePostMs, 7) << typed;
    EXPECT_EQ(setup.channels[2].letter, IoAnalyzerSetup{}.channels[2].letter) << typed;
    EXPECT_EQ(setup.trigger.number, IoAnalyzerSetup{}.trigger.number) << typed;
  }
}

// The analyser closes while its setup dialog is up (the frame's close, a PLC screen change),
// and the dialog is then confirmed: the record goes nowhere (it was written into the dead
// screen, a use after free) and the dialog ends.
TEST_F(SetupDialogs, AnAnalyserSetupConfirmedAfterTheScreensCloseWritesNothingIntoIt) {
  OpenScreen(OscilloscopeScreen::kAnalyzer);
  bool shown = false;
  int turns = 0;
  Probe* self = nullptr;
  Probe probe([&] {
    if (turns++ == 0) return self->Queue();  // what the dialog queued on its showing runs first
    auto* d = dynamic_cast<IoAnalyzerSetupDialog*>(FrontWindow());
    ASSERT_NE(d, nullptr);
    shown = true;
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, screen));
    d->PrePostField()->DataSet(L"12");
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, d, int16_t(658), 0));
  });
  self = &probe;
  PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, int16_t(652)));
  probe.Queue();
  Run();
  screen = nullptr;
  EXPECT_TRUE(shown);
  EXPECT_EQ(FrontWindow(), Root());
}

// A new record confirmed unchanged has no trigger: the analyser records free-running until
// soft key 1 stops it, and the read-out is the 10000 newest masks in time order.
TEST_F(SetupDialogs, ANewRecordConfirmedUnchangedRecordsFreeRunning) {
  OpenScreen(OscilloscopeScreen::kAnalyzer);
  WithDialog<IoAnalyzerSetupDialog>(652, [](IoAnalyzerSetupDialog&) {}, 658);
  const IoAnalyzerSetup& s = screen->AnalyzerSetup();
  for (const IoAnalyzerChannel& c : s.channels) EXPECT_EQ(c.letter, L' ');
  EXPECT_EQ(s.trigger.triggerLevel, -1);
  EXPECT_EQ(s.trigger.startReading, 1);
  EXPECT_EQ(s.prePostMs, 0);
  EXPECT_EQ(screen->AnalyzerSettings().channelBit[0], 0);
  Key(650);
  ASSERT_GE(Pump([&] { return screen->GetShownAnalyzerState() == 1; }, 200, {"Oscilloscope"}), 0);  // "SCROLL"
  ASSERT_GE(Pump([] { return false; }, 12000, {"Oscilloscope"}), -1);
  Key(650);
  ASSERT_GE(Pump([&] { return !screen->IsRunning(); }, 1000, {"Oscilloscope"}), 0);
  AwaitPasses();
  EXPECT_EQ(screen->AnalyzerSamples().size(), 10000u);
}

}  // namespace
