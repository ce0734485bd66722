// The override limits dialog: the buttons of the scales in force, what the confirm key and Esc
// write, the layout, and TAB inside each group box and from one box to the other.
#include "io/plc/PLC_Module.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/frame/ScreenMachineFake.h"
#include "tests/ui/frame/MainWindowProbe.h"
#include "ui/OverrideLimitsScreen.h"
#include "ui/params/TabFocusGroup.h"
#include "ui/widgets/ChoiceItems.h"

class OverrideLimitsScreenProbe {
 public:
  static RadioButtonItem* Button(const OverrideLimitsScreen* d, int group, int index) {
    return d->GetButton(group, index);
  }
  static TabFocusGroup* Group(const OverrideLimitsScreen* d, int group) { return d->GetGroup(group); }
};

namespace {

class OverrideLimits : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    ASSERT_NE(StartGui(), nullptr);
  }
  void TearDown() override {
    g_CNC.Plc().SetFlagBit(41, 3, 0);
    ScreenFixture::TearDown();
  }
  // The selected button of each group as a scale, -1 when none.
  static int Selected(OverrideLimitsScreen* d, int group) {
    int found = -1;
    for (int i = 0; i < 4; ++i)
      if (OverrideLimitsScreenProbe::Button(d, group, i)->IsSelected())
        found = found < 0 ? OverrideLimitsScreen::kScales[i] : -2;
    return found;
  }
  // Runs the dialog: `inside` looks at it while it is open and queues the keys that end it.
  static SIGNED RunDialog(OverrideLimitsScreen* d, std::function<void()> inside) {
    Probe look(std::move(inside));
    look.Queue();
    return d->Execute();
  }
  static PegThing* Focus() { return Pm()->GetInputFocus(); }
};

TEST_F(OverrideLimits, OpensOnTheScalesInForceAndWritesThemOnConfirm) {
  const struct {
    double feed, speed;
    int32_t flagF332;
    double gen222;
    int shownFeed, shownSpeed;
  } cases[] = {
      {200, 120, 0, 0, 200, 120},
      {130, 150, 0, 0, 100, 150},
      {100, 99.9, 0, 0, 100, 100},
      {150, 200, 1, 80, 100, 200},   // F332 with GEN 222 = 80: 80 is none of the four
      {100, 100, 1, 120, 120, 100},  // ... and 120 is
      {120, 100, 1, 0, 120, 100},    // GEN 222 at 0: the stored scale
  };
  for (const auto& c : cases) {
    g_CNC.SetOverride(1, c.feed);
    g_CNC.SetOverride(2, c.speed);
    g_CNC.Plc().SetFlagBit(41, 3, c.flagF332);
    g_CNC.SetParam(PAR_GENERAL, 0, 222, c.gen222);
    auto* d = new OverrideLimitsScreen(150, 140, ControllerScreenMachine());
    int feed = 0, speed = 0;
    SIGNED r = RunDialog(d, [&] {
      feed = Selected(d, 0);
      speed = Selected(d, 1);
      g_CNC.SetOverride(1, 50);  // what the confirm key writes comes from the buttons
      g_CNC.SetOverride(2, 50);
      QueueKey(gui::KEY_F9);
    });
    g_CNC.Plc().SetFlagBit(41, 3, 0);
    EXPECT_EQ(r, gui::ID_OK);
    EXPECT_EQ(feed, c.shownFeed) << c.feed;
    EXPECT_EQ(speed, c.shownSpeed) << c.speed;
    EXPECT_EQ(g_CNC.GetOverride(1), c.shownFeed) << c.feed;
    EXPECT_EQ(g_CNC.GetOverride(2), c.shownSpeed) << c.speed;
  }
}

// On a machine view of its own the dialog reads the scales only through it and writes back the
// chosen ones only to it: the controller's overrides stay as they were.
TEST_F(OverrideLimits, ReadsAndWritesTheScalesThroughItsOwnMachineView) {
  g_CNC.SetOverride(1, 100);
  g_CNC.SetOverride(2, 100);
  ScreenMachineFake fake;
  fake.overrides[1] = 150;
  fake.overrides[2] = 200;
  auto* d = new OverrideLimitsScreen(150, 140, fake);
  int feed = 0, speed = 0;
  SIGNED r = RunDialog(d, [&] {
    feed = Selected(d, 0);
    speed = Selected(d, 1);
    fake.overrides[1] = fake.overrides[2] = 50;
    QueueKey(gui::KEY_F9);
  });
  EXPECT_EQ(r, gui::ID_OK);
  EXPECT_EQ(feed, 150);
  EXPECT_EQ(speed, 200);
  EXPECT_EQ(fake.overrides[1], 150);
  EXPECT_EQ(fake.overrides[2], 200);
  EXPECT_EQ(g_CNC.GetOverride(1), 100);
  EXPECT_EQ(g_CNC.GetOverride(2), 100);
}

TEST_F(OverrideLimits, EscOnAButtonWritesNothing) {
  g_CNC.SetOverride(1, 200);
  g_CNC.SetOverride(2, 120);
  auto* d = new OverrideLimitsScreen(150, 140, ControllerScreenMachine());
  SIGNED r = RunDialog(d, [] {
    QueueKey(gui::KEY_SPACE);  // feed 100 %
    QueueKey(gui::KEY_ESC);
  });
  EXPECT_EQ(r, gui::ID_CANCEL);
  EXPECT_EQ(g_CNC.GetOverride(1), 200.0);
  EXPECT_EQ(g_CNC.GetOverride(2), 120.0);
}

TEST_F(OverrideLimits, LayoutTitleAndBlankSoftKeys) {
  auto* d = new OverrideLimitsScreen(150, 140, ControllerScreenMachine());
  std::vector<std::wstring> keys;
  RunDialog(d, [&] {
    for (int k = 0; k < 8; ++k) keys.push_back(Text(MainWindowProbe::SoftKey(Root(), k)));
    QueueKey(gui::KEY_ESC);
  });
  for (const std::wstring& k : keys) EXPECT_EQ(k, LS(651));

  d = new OverrideLimitsScreen(150, 140, ControllerScreenMachine());
  EXPECT_EQ(d->mReal, PegRect(150, 140, 649, 459));
  EXPECT_STREQ(d->Title()->DataGet(), L"FEED - SPEED MAX");
  EXPECT_EQ(OverrideLimitsScreenProbe::Group(d, 0)->mReal, PegRect(210, 200, 372, 411));
  EXPECT_EQ(OverrideLimitsScreenProbe::Group(d, 1)->mReal, PegRect(425, 200, 587, 411));
  EXPECT_STREQ(OverrideLimitsScreenProbe::Group(d, 0)->DataGet(), L"FEED");
  EXPECT_STREQ(OverrideLimitsScreenProbe::Group(d, 1)->DataGet(), L"SPEED");
  const uint16_t ids[2][4] = {{11, 10, 9, 8}, {6, 5, 4, 3}};
  const wchar_t* texts[4] = {L"100%", L"120%", L"150%", L"200%"};
  for (int g = 0; g < 2; ++g) {
    for (int i = 0; i < 4; ++i) {
      RadioButtonItem* b = OverrideLimitsScreenProbe::Button(d, g, i);
      EXPECT_EQ(b->Id(), ids[g][i]);
      EXPECT_STREQ(b->DataGet(), texts[i]);
      EXPECT_EQ(b->Parent(), OverrideLimitsScreenProbe::Group(d, g));
      int left = g == 0 ? 235 : 452, right = g == 0 ? 349 : 566, top = 245 + 40 * i;
      EXPECT_EQ(b->mReal, PegRect(left, top, right, top + 24));
    }
  }
  delete d;
}

TEST_F(OverrideLimits, TabStaysInAGroupUntilItsLastButtonThenLeavesIt) {
  g_CNC.SetOverride(1, 200);
  g_CNC.SetOverride(2, 100);
  auto* d = new OverrideLimitsScreen(150, 140, ControllerScreenMachine());
  const int shiftTab = -gui::KEY_TAB;
  // Keys of one step, then the focused button as 10 * group + scale index (-1 anything else).
  const std::vector<std::vector<int>> steps = {
      {gui::KEY_TAB},                  // from feed 100 % to feed 120 %
      {gui::KEY_TAB},                  // feed 150 %
      {gui::KEY_TAB},                  // feed 200 %
      {gui::KEY_TAB},                  // out of the feed group: speed 100 %
      {shiftTab},                      // back out of the speed group: feed 200 %
      {shiftTab},                      // feed 150 %
      {gui::KEY_ENTER},                // selects feed 150 % and moves on: feed 200 %
      {gui::KEY_TAB, gui::KEY_TAB},    // speed 100 %, speed 120 %
      {gui::KEY_SPACE, gui::KEY_F9},   // selects speed 120 % and confirms
  };
  std::vector<int> seen;
  size_t step = 0;
  bool settled = false;
  Probe* probe = nullptr;
  auto next = [&] {
    // Once more behind the queue first: a radio button's Enter queues its TAB after the probe.
    if (!settled) {
      settled = true;
      probe->Queue();
      return;
    }
    settled = false;
    int at = -1;
    for (int g = 0; g < 2; ++g)
      for (int i = 0; i < 4; ++i)
        if (Focus() == OverrideLimitsScreenProbe::Button(d, g, i)) at = 10 * g + i;
    seen.push_back(at);
    if (step == steps.size()) return;
    for (int k : steps[step])
      PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, int16_t(k < 0 ? -k : k),
                                                k < 0 ? gui::KEY_SHIFT_FLAG : 0));
    ++step;
    if (step < steps.size()) probe->Queue();
  };
  Probe chain(next);
  probe = &chain;
  SIGNED r = RunDialog(d, [&] { chain.Queue(); });
  EXPECT_EQ(r, gui::ID_OK);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 10, 3, 2, 3, 11}));
  EXPECT_EQ(g_CNC.GetOverride(1), 150.0);
  EXPECT_EQ(g_CNC.GetOverride(2), 120.0);
}

}  // namespace
