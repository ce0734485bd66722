// The main panel's machining macros driven by keys: a cycle key opens the macro window, whose
// call becomes a top-level macro at the root or an under-macro of a top-level macro; the Select
// Macro flow ties the new contour macro to the profiles it was added for; Enter edits a macro's
// call; the operations that no key reaches.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cad/panel/CadDialogs.h"
#include "cad/panel/CadMainPanel.h"
#include "core/params/GeneralParams.h"
#include "macros/MacroFormCatalogue.h"
#include "platform/gui/PegButton.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/PegVertList.h"
#include "tests/cad/CadEditorFixture.h"
#include "tests/cad/GivenValues.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/program/MacroSelectionProbe.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/program/MacroSelectionScreen.h"
#include "ui/program/ProgramMacroScreen.h"
#include "ui/widgets/ChoiceItems.h"

using namespace cad;

namespace {

class CadPanelMacros : public CadMainPanelFixture {
 protected:
  static int32_t MacroWindows() { return screens::LiveCount("program.macro_window"); }
  // The editor is gone with no macro window, nothing is left in front and the menu has the focus.
  void ExpectEditorGoneBackAtMenu() {
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(MacroWindows(), 0);
    EXPECT_EQ(FrontWindow(), Root());
    EXPECT_EQ(g_MainFrame.GetCurrentScreen(), menu);
    PegThing* focus = Pm()->GetInputFocus();
    EXPECT_TRUE(focus == menu || menu->IsAncestorOf(focus));
  }
  // "Add Macro" (key 651) and, while the window it opens is in front, the editor closed behind
  // it and `finish` given the window to queue what ends it: whether `isIt` took the window for
  // the one the key opens.
  bool CloseBehindTheMacroWindow(CadEditorWindow* w, const std::function<bool(PegThing*)>& isIt,
                                 const std::function<void(PegThing*)>& finish) {
    bool shown = false;
    Probe during([&] {
      PegThing* front = FrontWindow();
      shown = isIt(front);
      PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, w));
      finish(front);
    });
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, 651, 0));
    during.Queue();
    Run();
    return shown;
  }
  // The macro window's confirm key: the call composed and handed to the panel.
  void ConfirmMacroWindow() {
    ASSERT_EQ(MacroWindows(), 1);
    Keys({658});
    EXPECT_EQ(MacroWindows(), 0);
  }
  // A key that runs the Select Macro dialog, answered (658 confirm, 27 cancel) once it is up.
  bool SelectMacroAnswered(int answer) {
    bool shown = false;
    Probe look([&] {
      if (!dynamic_cast<SelectMacroDialog*>(FrontWindow())) return;
      shown = true;
      QueueKey(answer);
    });
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, 651, 0));
    look.Queue();
    Run();
    if (Editor()) Editor()->WaitDrawing();
    return shown;
  }
  std::wstring Label(int32_t g) {
    std::wstring label;
    Panel()->MacroLabel(("G" + std::to_string(g)).c_str(), &label);
    return label;
  }
  // A profile with one line, given through the model with the drawing stopped.
  void GiveLine(int32_t profileId) {
    Quiet([&] {
      CadPiece& piece = Editor()->Piece();
      cad_test::Add(*piece.FindProfile(profileId), piece.GetCounterId(), kLine,
                    {{"XI", 0}, {"YI", 0}, {"XF", 10}, {"YF", 0}});
      piece.IncCounterId();
    });
  }
};

}  // namespace

TEST_F(CadPanelMacros, LabelsAreTheShortNamesCutToSixteenOrMacro) {
  ASSERT_NE(OpenNew(), nullptr);
  std::wstring label;
  EXPECT_EQ(Panel()->MacroLabel("G999 X1", &label), 427);
  EXPECT_EQ(label, LS(427));
  for (int32_t g : {163, 164, 170, 181, 187, 260}) {
    SCOPED_TRACE(g);
    const int32_t id = Panel()->MacroLabel(("G" + std::to_string(g) + ".1 X1").c_str(), &label);
    EXPECT_EQ(id, g_MacroFormCatalogue.GetShortNameTextId(g));
    const std::wstring full = LS(id);
    EXPECT_EQ(label, full.size() > 16 ? full.substr(0, 12) + L"..." : full);
  }
}

TEST_F(CadPanelMacros, CycleKeysAddAtTheRootAndUnderTopLevelMacrosOnly) {
  CadEditorWindow* w = OpenNew();
  ASSERT_NE(w, nullptr);
  CadPiece& piece = w->Piece();
  Keys({650});                  // a profile first: the new macro goes before it
  Keys({10004});                // G181 at the root
  EXPECT_TRUE(Panel()->IsMacroWindowOpen());
  Keys({10004, 650});           // ignored while the window is open
  EXPECT_EQ(MacroWindows(), 1);
  EXPECT_EQ(piece.Profiles().size(), 1u);
  ConfirmMacroWindow();
  EXPECT_FALSE(Panel()->IsMacroWindowOpen());
  ASSERT_EQ(piece.Macros().size(), 1u);
  const CadMacro& macro = *piece.Macros()[0];
  EXPECT_EQ(macro.GetIsoText().rfind("G181", 0), 0u);
  EXPECT_EQ(TopLevel(), (std::vector<std::wstring>{Label(181) + L":1", LS(428) + L":0"}));
  EXPECT_EQ(piece.Nodes().front()->GetIdNode(), 1);
  EXPECT_EQ(piece.GetCounterId(), 2);
  EXPECT_TRUE(macro.RefProfiles().empty());  // not added for profiles
  EXPECT_STREQ(Panel()->GetMacroText(), "");

  Keys({607, 10004});  // on the macro: an under-macro
  EXPECT_TRUE(Panel()->IsUnderMacroMode());
  ConfirmMacroWindow();
  ASSERT_EQ(macro.UnderMacros().size(), 1u);
  const CadMacro& under = *macro.UnderMacros()[0];
  EXPECT_EQ(under.GetIdFather(), macro.GetId());
  EXPECT_EQ(under.GetIsoText().rfind("G181", 0), 0u);
  ASSERT_EQ(Tree().Root()->children[0]->children.size(), 1u);
  EXPECT_EQ(Tree().Root()->children[0]->children[0]->text, Label(181) + L":2");

  // On the under-macro: the window opens, but nothing goes below an under-macro.
  Tree().SelectItem(Tree().Root()->children[0]->children[0].get());
  Run();
  Keys({10004});
  ConfirmMacroWindow();
  EXPECT_EQ(macro.UnderMacros().size(), 1u);
  EXPECT_TRUE(under.UnderMacros().empty());
  EXPECT_EQ(piece.GetCounterId(), 3);
  // On a profile a cycle key opens nothing.
  Keys({603, 10004});
  EXPECT_EQ(MacroWindows(), 0);
  // A key without a cycle (GEN keys set to none of the machine's kinds) opens nothing.
  SetGen(gen::APPLICATION, 7);
  Keys({602, 10004});
  EXPECT_EQ(MacroWindows(), 0);
}

// Two contour macros added below the root one after the other: each tied only to the profiles of
// its own flow; a macro added afterwards at the root is tied to none.
TEST_F(CadPanelMacros, SelectMacroTiesTheNewMacroToItsOwnProfiles) {
  CadEditorWindow* w = OpenNew();
  ASSERT_NE(w, nullptr);
  CadPiece& piece = w->Piece();
  Keys({650, 650});
  // An empty profile as cursor and nothing selected: no dialog.
  Keys({607});
  EXPECT_FALSE(SelectMacroAnswered(27));
  GiveLine(1);
  // Profile 0 selected; the dialog confirmed untouched gives G163, the macro goes to the root.
  Keys({652});
  EXPECT_TRUE(SelectMacroAnswered(658));
  EXPECT_EQ(Tree().GetCursor(), Tree().Root());
  EXPECT_EQ(std::string(Panel()->Form().name), "G163");
  ConfirmMacroWindow();
  ASSERT_EQ(piece.Macros().size(), 1u);
  CadMacro* first = piece.Macros()[0].get();
  EXPECT_EQ(first->GetIsoText().rfind("G163", 0), 0u);
  ASSERT_EQ(first->RefProfiles().size(), 1u);
  EXPECT_EQ(first->RefProfiles()[0]->GetRefIdProfile(), 0);
  EXPECT_EQ(first->GetSelected(), 1);
  EXPECT_EQ(Tree().Root()->children[0]->icon, CadPiece::kIconMacroSelected);
  // Its item shows the profile it machines at once, not only once the tree is rebuilt.
  auto links = [&](size_t item) {
    std::vector<std::wstring> texts;
    for (const auto& child : Tree().Root()->children[item]->children) texts.push_back(child->text);
    return texts;
  };
  const std::wstring firstLink = L"0:" + std::to_wstring(first->RefProfiles()[0]->GetRefId());
  EXPECT_EQ(links(0), std::vector<std::wstring>{firstLink});

  // Nothing selected now, the cursor on profile 1 (it has an element): tied to it alone.
  PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, 652, 16));
  Run();
  w->WaitDrawing();
  EXPECT_EQ(piece.CountSelectedProfiles(), 0);
  Keys({603});
  EXPECT_EQ(Tree().GetCursor()->id, 1);
  EXPECT_TRUE(SelectMacroAnswered(658));
  ConfirmMacroWindow();
  ASSERT_EQ(piece.Macros().size(), 2u);
  CadMacro* second = piece.Macros()[0].get();
  ASSERT_EQ(second->RefProfiles().size(), 1u);
  EXPECT_EQ(second->RefProfiles()[0]->GetRefIdProfile(), 1);
  EXPECT_EQ(first->RefProfiles().size(), 1u);
  EXPECT_EQ(links(0), std::vector<std::wstring>{L"1:" + std::to_wstring(second->RefProfiles()[0]->GetRefId())});
  EXPECT_EQ(links(1), std::vector<std::wstring>{firstLink});

  // Cancelled: nothing added, the next macro at the root is tied to none.
  Keys({603});
  EXPECT_TRUE(SelectMacroAnswered(27));
  EXPECT_EQ(piece.Macros().size(), 2u);
  EXPECT_EQ(MacroWindows(), 0);
  Keys({602, 10004});
  ConfirmMacroWindow();
  ASSERT_EQ(piece.Macros().size(), 3u);
  EXPECT_TRUE(piece.Macros()[0]->RefProfiles().empty());
  EXPECT_EQ(piece.Macros()[0]->GetSelected(), 0);
}

// The editor closes while the panel's macro choice runs (the frame's close, a PLC screen
// change): at the root the macro selection screen, on a profile the Select Macro dialog. The
// run's end touches no dead panel (it once moved the focus to its tree and posted to it, a use
// after free); the menu takes the focus back and no macro window opens.
TEST_F(CadPanelMacros, AMacroChoiceOutlivesTheEditorsClose) {
  struct Case {
    const char* name;
    std::vector<int> before;  // keys that put the cursor where the key opens the choice
  } cases[] = {
      {"macro selection at the root", {}},
      {"Select Macro on a profile", {650, 650, 607}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CadEditorWindow* w = OpenNew();
    ASSERT_NE(w, nullptr);
    Keys(c.before);
    if (!c.before.empty()) {
      GiveLine(0);
      GiveLine(1);
    }
    EXPECT_TRUE(CloseBehindTheMacroWindow(
        w,
        [](PegThing* front) {
          return dynamic_cast<MacroSelectionScreen*>(front) || dynamic_cast<SelectMacroDialog*>(front);
        },
        [](PegThing* front) {
          // The frame hands the focus back as the editor goes: the window is cancelled by message.
          PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CANCEL, front, gui::ID_CANCEL));
        }));
    ExpectEditorGoneBackAtMenu();
  }
}

// The editor closes while a macro window of the panel is up, and the window is then finished:
// the cycle key's macro window (not modal) with its confirm key, the macro selection with Enter
// on a macro (it fills the panel's form). Each once wrote into the dead panel (the call line, the
// form) and the macro window moved the focus to it and posted to it, a use after free; now
// nothing is written and the menu takes the focus back.
TEST_F(CadPanelMacros, AMacroWindowFinishedAfterTheEditorsCloseWritesNothingIntoThePanel) {
  for (const bool modal : {false, true}) {
    SCOPED_TRACE(modal ? "macro selection" : "macro window");
    CadEditorWindow* w = OpenNew();
    ASSERT_NE(w, nullptr);
    bool shown = false;
    if (!modal) {
      Keys({10004});
      auto* window = dynamic_cast<ProgramMacroScreen*>(g_MainFrame.GetCurrentScreen());
      ASSERT_NE(window, nullptr);
      shown = true;
      PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, w));
      Run();
      PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, window, 658, 0));
      Run();
    } else {
      shown = CloseBehindTheMacroWindow(
          w, [](PegThing* front) { return dynamic_cast<MacroSelectionScreen*>(front) != nullptr; },
          [](PegThing* front) {
            front->Message(PegMessage(gui::SignalType(6, gui::SIGNAL_CLICKED), front));  // a family's macros
            PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, front, int16_t(gui::KEY_ENTER), 0));
            PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CANCEL, front, gui::ID_CANCEL));
          });
    }
    EXPECT_TRUE(shown);
    ExpectEditorGoneBackAtMenu();
  }
}

// "Add Macro" at the root, then the keyboard's own keys as the window hands them to the kernel
// (scan codes, press and release): Esc leaves the selection screen; the top family holds the
// first focus, so Enter opens its list at once; Tab past the other family into the list, Down,
// Enter picks that macro for the macro window. A window still up after the keys is ended by a
// message, so that the test fails rather than waits.
TEST_F(CadPanelMacros, TheSelectionScreenTakesTheKeyboardsKeys) {
  constexpr uint16_t kTab = 0x0F, kEnter = 0x1C, kEsc = 0x01, kDown = 0xE050, kF2 = 0x3C;
  auto type = [](std::initializer_list<uint16_t> scans) {
    for (uint16_t s : scans) {
      krn::InjectKey(s, true, 0);
      krn::InjectKey(s, false, 0);
    }
  };
  auto selection = [] { return dynamic_cast<MacroSelectionScreen*>(FrontWindow()); };
  // Looks behind the answer that the screen posts itself for its last key; whatever still
  // stands in front of the root window then is cancelled, one window a look.
  bool stuck = false;
  int looks = 0;
  Probe end([&] {
    if (++looks == 1) return end.Queue();
    PegThing* front = FrontWindow();
    if (front == Root() || looks > 8) {
      looks = 0;
      return;
    }
    stuck = true;
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CANCEL, front, gui::ID_CANCEL));
    end.Queue();
  });
  CadEditorWindow* w = OpenNew();
  ASSERT_NE(w, nullptr);

  bool shown = false;
  Probe leave([&] {
    shown = selection() != nullptr;
    if (!shown) return;
    type({kEsc});
    end.Queue();
  });
  type({kF2});
  leave.Queue();
  Run();
  w->WaitDrawing();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(stuck) << "Esc did not leave the selection screen";
  EXPECT_EQ(MacroWindows(), 0);

  stuck = false;
  int32_t chosen = 0;
  bool topFamilyFirst = false, inList = false;
  Probe pick([&] {
    MacroSelectionScreen* s = selection();
    PegVertList* list = s ? MacroSelectionScreenProbe::MacroList(s) : nullptr;
    PegThing* row = list ? list->GetSelected() : nullptr;
    if (row && list->IndexOf(row) == 1) chosen = row->Id();
    PegThing* focus = Pm()->GetInputFocus();
    inList = list && (focus == list || list->IsAncestorOf(focus));
    type({kEnter});
    end.Queue();
  });
  Probe walk([&] {
    MacroSelectionScreen* s = selection();
    if (!s) return;
    topFamilyFirst = Pm()->GetInputFocus() == MacroSelectionScreenProbe::FamilyButton(*s, 6);
    type({kEnter, kTab, kTab, kDown});
    pick.Queue();
  });
  type({kF2});
  walk.Queue();
  Run();
  w->WaitDrawing();
  EXPECT_TRUE(topFamilyFirst) << "the first focus is not on the top family";
  EXPECT_TRUE(inList) << "Tab did not reach the macro list";
  EXPECT_FALSE(stuck) << "Enter did not confirm the macro";
  ASSERT_GT(chosen, 0) << "Down did not move to the list's second macro";
  EXPECT_EQ(std::string(Panel()->Form().name), "G" + std::to_string(chosen));
  ConfirmMacroWindow();
  ASSERT_EQ(w->Piece().Macros().size(), 1u);
  EXPECT_EQ(w->Piece().Macros()[0]->GetIsoText().rfind("G" + std::to_string(chosen), 0), 0u);
}

// Enter on a macro edits its call in the macro window: confirmed, the call is the window's;
// left with Esc, the macro keeps its call.
TEST_F(CadPanelMacros, EnterOnAMacroEditsItsCall) {
  CadEditorWindow* w = OpenNew();
  ASSERT_NE(w, nullptr);
  Keys({10004});
  ConfirmMacroWindow();
  CadMacro* macro = w->Piece().Macros()[0].get();
  const std::string composed = macro->GetIsoText();
  Quiet([&] { macro->SetIsoText("G181 X5"); });
  Keys({607, 13});
  ASSERT_EQ(MacroWindows(), 1);
  EXPECT_TRUE(Panel()->IsMacroEditMode());
  EXPECT_STREQ(Panel()->GetMacroText(), "G181 X5");
  Keys({27});
  EXPECT_EQ(MacroWindows(), 0);
  EXPECT_EQ(macro->GetIsoText(), "G181 X5");
  EXPECT_FALSE(Panel()->IsMacroEditMode());
  Keys({13});
  ConfirmMacroWindow();
  EXPECT_NE(macro->GetIsoText(), "G181 X5");
  EXPECT_EQ(macro->GetIsoText().rfind("G181", 0), 0u);
  EXPECT_NE(macro->GetIsoText().find("X5"), std::string::npos);
  EXPECT_EQ(w->Piece().Macros().size(), 1u);
  EXPECT_TRUE(macro->UnderMacros().empty());
}

// The operations no key reaches: an island below a top-level profile, the selection screen for
// an under-macro of a pattern, a macro's profiles drawn marked.
TEST_F(CadPanelMacros, IslandPatternAndMarkedProfiles) {
  CadEditorWindow* w = OpenNew();
  ASSERT_NE(w, nullptr);
  CadPiece& piece = w->Piece();
  EXPECT_EQ(Panel()->AddIsland(), nullptr);  // the root
  Keys({650, 607});
  CadProfile* island = Panel()->AddIsland();
  ASSERT_NE(island, nullptr);
  EXPECT_EQ(island->GetIdFather(), 0);
  ASSERT_EQ(piece.FindProfile(0)->Islands().size(), 1u);
  ASSERT_EQ(Tree().Root()->children[0]->children.size(), 1u);
  EXPECT_EQ(Tree().Root()->children[0]->children[0]->text, LS(426) + L":1");
  EXPECT_EQ(Tree().Root()->children[0]->children[0]->icon, CadPiece::kIconIsland);

  // A G170 at the root, tied to the profile: marked, its profile is drawn thick.
  Keys({602, 10001});
  ConfirmMacroWindow();
  CadMacro* pattern = piece.Macros()[0].get();
  EXPECT_EQ(pattern->GetIsoText().rfind("G170", 0), 0u);
  Quiet([&] {
    piece.SetTreeCursor(Tree().Root()->children[0].get());
    piece.AddRefProfiles(pattern, 0, pattern->GetId());
  });
  Keys({607});
  Panel()->MarkMacroProfiles();
  EXPECT_EQ(w->DrawState().selectedMacroId, pattern->GetId());
  // The selection screen for an under-macro of the pattern; left with Esc, nothing changes.
  bool shown = false;
  Probe look([&] {
    shown = dynamic_cast<PegDecoratedWindow*>(FrontWindow()) != nullptr;
    if (shown) QueueKey(27);
  });
  look.Queue();
  Panel()->EditPatternMacro();
  Run();
  w->WaitDrawing();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(Panel()->IsUnderMacroMode());
  EXPECT_TRUE(pattern->UnderMacros().empty());
}
