// Screens opened through the registry: each takes the input focus, Esc closes it and the focus
// goes back to the main menu, for every registered kind and for the menu's own keys.
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/menu/MenuFixture.h"

#include <string>
#include <vector>

#include "ui/frame/ScreenRegistry.h"
#include "ui/program/ToolDataEdit.h"

namespace {

class ScreenRegistry : public MenuFixture {
 protected:
  // True when the input focus is `screen` or an object inside it.
  static bool FocusIn(PegThing* screen) {
    for (PegThing* t = Pm()->GetInputFocus(); t; t = t->Parent())
      if (t == screen) return true;
    return false;
  }
  // What the main menu hands the kinds that need an object of its own.
  ScreenArgs ArgsFor(const ScreenKind& kind) {
    ScreenArgs a;
    a.opener = menu;
    if (std::string(kind.id) == "net.restore") a.service = &menu->GetRestoreOptions();
    if (std::string(kind.id) == "program.tool_data") a.service = &toolEdit;
    // A new drawing: an existing one is read first, and a missing one is told in a box.
    if (std::string(kind.id) == "cad.editor") {
      a.values[0] = 8;
      a.path = "C:\\ISO\\TORCAM\\REGISTRY.CAD";
    }
    return a;
  }
  ToolRecord tools[TOOL_RECORDS] = {};
  uint8_t toolChanged = 0;
  uint8_t toolsChanged[TOOL_RECORDS] = {};
  ToolDataEdit toolEdit{tools, 0, &toolChanged, toolsChanged};
};

TEST_F(ScreenRegistry, EveryKindIsRegisteredOnceWithItsTitleAndFile) {
  ASSERT_FALSE(screens::All().empty());
  for (const ScreenKind& k : screens::All()) {
    EXPECT_EQ(screens::Find(k.id), &k) << k.id;
    EXPECT_NE(k.make, nullptr) << k.id;
    EXPECT_FALSE(LS(k.title).empty()) << k.id;
    EXPECT_NE(std::string(k.file), "") << k.id;
    EXPECT_EQ(k.modal, k.count == nullptr) << k.id << ": a kept screen counts its instances";
  }
}

TEST_F(ScreenRegistry, EveryScreenTakesTheFocusAndEscGivesItBackToTheMenu) {
  g_MainFrame.SetAccessLevel(3);
  // Not here: the opener itself, the automatic and manual screens, which close through their
  // worker threads on the machine's clock, and the simulation (also hosted by "MACRO COMPOSED"),
  // which first runs its options dialog and prepares on the graphic channel (their own test
  // programs drive those).
  std::vector<const ScreenKind*> kinds;
  for (const ScreenKind& k : screens::All()) {
    const std::string id = k.id;
    if (id != "menu.main" && id != "auto.run" && id != "manual.screen" &&
        id != "program.simulation" && id != "program.macro_composed")
      kinds.push_back(&k);
  }
  for (const ScreenKind* kp : kinds) {
    const ScreenKind& k = *kp;
    const std::string id = k.id;
    SCOPED_TRACE(k.id);
    ASSERT_TRUE(FocusIn(menu));
    if (k.modal) {
      // The modal run ends on the Esc queued before it. The offset adjustment's Esc interrupts
      // its trim, which then tells its outcome in a box: the watcher closes that box.
      QueueKey(27);
      if (id == "commissioning.offset_adjust") {
        idle = 0;
        watcher.Queue();
      }
      screens::Run(k.id, ArgsFor(k), menu);
      Run();
      EXPECT_EQ(FrontWindow(), Root());
    } else {
      const int32_t before = screens::LiveCount(k.id);
      PegThing* screen = screens::Open(k.id, ArgsFor(k));
      ASSERT_NE(screen, nullptr);
      Run();
      EXPECT_EQ(screens::LiveCount(k.id), before + 1);
      EXPECT_TRUE(FocusIn(screen));
      EXPECT_EQ(g_MainFrame.GetCurrentScreen(), screen);
      // The configuration wizard and the CAD editor ask whether to save before they go: no, once
      // the question is up (the wizard's Esc reaches it through the focused page control, a few
      // queue steps after the key).
      int looks = 0;
      Probe answerNo{[&] {
        if (dynamic_cast<ConfirmDialog*>(FrontWindow()))
          QueueKey(27);
        else if (++looks < 20)
          answerNo.Queue();
      }};
      PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, int16_t(k.closeKey), 0));
      if (id.rfind("params.config_", 0) == 0 || id == "cad.editor") answerNo.Queue();
      Run();
      EXPECT_EQ(screens::LiveCount(k.id), before);
    }
    EXPECT_TRUE(FocusIn(menu));
    EXPECT_EQ(g_MainFrame.GetCurrentScreen(), menu);
    EXPECT_EQ(g_MainFrame.GetScreenCount(), 1);
  }
}

// The opener of a modal screen closes while the screen runs (as the macro selection's CAD
// panel may): the run's end hands the focus to no dead screen (it once did, a use after free),
// and the screen the frame brought back on the opener's close keeps it. A live opener gets it.
TEST_F(ScreenRegistry, AModalRunGivesTheFocusBackOnlyToAnOpenerThatStillLives) {
  for (bool closeOpener : {false, true}) {
    SCOPED_TRACE(closeOpener ? "opener closed meanwhile" : "opener open");
    auto* opener = new TestScreen(642);
    ShowAsCurrent(opener);
    ASSERT_TRUE(FocusIn(opener));
    bool modalUp = false;
    Probe during{[&] {
      auto* front = dynamic_cast<PegWindow*>(FrontWindow());
      modalUp = front && front->IsModal();
      if (closeOpener) PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, opener));
      QueueKey(27);
    }};
    during.Queue();
    ScreenArgs args;
    args.opener = opener;
    EXPECT_EQ(screens::Run("program.macro_selection", args, opener), gui::ID_CANCEL);
    Run();
    EXPECT_TRUE(modalUp);
    if (closeOpener) {
      EXPECT_TRUE(FocusIn(menu));
      EXPECT_EQ(g_MainFrame.GetCurrentScreen(), menu);
    } else {
      EXPECT_TRUE(FocusIn(opener));
      EXPECT_EQ(g_MainFrame.GetCurrentScreen(), opener);
      PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, opener));
      Run();
    }
    EXPECT_EQ(g_MainFrame.GetScreenCount(), 1);
  }
}

// The menu's own keys: the screen takes the keys, Esc closes it, the menu stays where it was
// and the same keys open the screen again.
TEST_F(ScreenRegistry, MenuKeysOpenScreensThatTakeTheFocusAndGiveItBack) {
  g_MainFrame.SetAccessLevel(3);
  SetGen(217, 1);
  struct Case {
    const char* id;
    std::vector<int> keys;
    int32_t menuAfter;
  } cases[] = {
      {"net.production", {Soft(6)}, 0},
      {"program.tool_table", {Soft(4), Soft(3)}, 4},
      {"program.origin_table", {Soft(4), Soft(4)}, 4},
      {"ui.variables", {Soft(4), Soft(6)}, 4},
      {"program.ftp_client", {Soft(5), Soft(3)}, 5},
      {"ui.alarm_history", {Soft(5), Soft(5)}, 5},
      {"service.keyboard", {Soft(8), Soft(2), Soft(3)}, 82},
      {"service.system", {Soft(8), Soft(2), Soft(7)}, 82},
      {"service.encoder", {Soft(8), Soft(2), Soft(1), Soft(1)}, 821},
      {"service.jog", {Soft(8), Soft(2), Soft(1), Soft(5)}, 821},
      {"service.plc", {Soft(8), Soft(2), Soft(2), Soft(1)}, 822},
      {"ui.temporary_variables", {Soft(8), Soft(2), Soft(2), Soft(3)}, 822},
      {"commissioning.oscilloscope", {Soft(8), Soft(2), Soft(2), Soft(8)}, 822},
      {"service.can", {Soft(8), Soft(2), Soft(6), Soft(1)}, 826},
      {"params.list", {Soft(8), Soft(3), Soft(1), Soft(1)}, 831},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    for (int round = 0; round < 2; ++round) {
      Press(c.keys);
      ASSERT_EQ(screens::LiveCount(c.id), 1) << "round " << round;
      PegThing* screen = g_MainFrame.GetCurrentScreen();
      ASSERT_NE(screen, menu);
      EXPECT_TRUE(FocusIn(screen));
      Key(27);
      EXPECT_EQ(screens::LiveCount(c.id), 0);
      EXPECT_TRUE(FocusIn(menu));
      EXPECT_EQ(menu->GetMenuId(), c.menuAfter);
      Press({659});
    }
  }
}

}  // namespace
