// TAB and Shift+TAB on every page of the wizard, walked through the frame as the operator presses
// them: in each box from its first to its last control and no further (round to the first only
// on the axis general data and bit functions pages), never onto a control that cannot take
// input (a disabled box, a read-only field of an enabled box). Cursor down and up walk every
// control of the page, box after box, so that each one is reached by keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/ui/ScreenFixture.h"
#include "tests/ui/menu/MenuFixture.h"
#include "tests/ui/params/WizardPageProbe.h"
#include "ui/params/ParameterEditorScreen.h"
#include "ui/params/TabFocusGroup.h"
#include "ui/params/WizardLubricationPage.h"
#include "ui/widgets/EditField.h"

namespace {

class WizardTabWalk : public MenuFixture {
 protected:
  ParameterEditorScreen* Open() {
    auto* w = new ParameterEditorScreen(0, 35, Root(), &flag, 0, ControllerScreenMachine());
    ShowAsCurrent(w);
    return w;
  }
  static void BoxesOf(PegThing* t, std::vector<TabFocusGroup*>& out) {
    for (PegThing* c : t->Children()) {
      if (auto* g = dynamic_cast<TabFocusGroup*>(c)) out.push_back(g);
      BoxesOf(c, out);
    }
  }
  static std::vector<PegThing*> InputControls(TabFocusGroup* box) {
    std::vector<PegThing*> out;
    for (PegThing* c : box->Children())
      if (TabFocusGroup::IsInputControl(c)) out.push_back(c);
    return out;
  }
  // The focus from `start` on, one TAB (or Shift+TAB, or another key) at a time, `steps` times.
  static std::vector<PegThing*> Walk(PegThing* start, bool backward, size_t steps, int key = gui::KEY_TAB) {
    g_MainFrame.FocusObject(start);
    Run();
    std::vector<PegThing*> seen{Pm()->GetInputFocus()};
    for (size_t i = 0; i < steps; ++i) {
      Key(key, backward && key == gui::KEY_TAB ? gui::KEY_SHIFT_FLAG : 0);
      seen.push_back(Pm()->GetInputFocus());
    }
    return seen;
  }
  static std::vector<int> Ids(const std::vector<PegThing*>& things) {
    std::vector<int> ids;
    for (PegThing* t : things) ids.push_back(t ? t->Id() : -1);
    return ids;
  }
  // Every box of every page; returns the ids each enabled box's forward walk reached.
  void CheckEveryPage(ParameterEditorScreen* w) {
    for (int32_t page = 0; page < w->GetPageCount(); ++page) {
      SCOPED_TRACE(testing::Message() << "page " << page);
      ASSERT_EQ(w->GetCurrentPage(), page);
      const int32_t axisPage = page - ParameterEditorScreen::kFirstAxisPage;
      const bool wraps = page == ParameterEditorScreen::kBitPage ||
                         (axisPage >= 0 && axisPage % 5 == ParameterEditorScreen::kGeneralDataPage);
      std::vector<TabFocusGroup*> boxes;
      BoxesOf(w->PageAt(page), boxes);
      EXPECT_FALSE(boxes.empty());
      for (TabFocusGroup* box : boxes) {
        SCOPED_TRACE(testing::Message() << "box of " << (box->GetFirstControl() ? box->GetFirstControl()->Id() : -1));
        EXPECT_EQ(box->IsWrapping(), wraps);
        const std::vector<PegThing*> controls = InputControls(box);
        if (!box->IsEnabled()) {
          for (PegThing* c : controls) EXPECT_FALSE(c->AcceptsFocus()) << c->Id();
          continue;
        }
        PegThing* first = box->GetFirstControl();
        PegThing* last = box->GetLastControl();
        ASSERT_NE(first, nullptr);
        ASSERT_NE(last, nullptr);
        // The controls that take input, in the box's order.
        std::vector<PegThing*> takes;
        for (PegThing* c : controls)
          if (c->AcceptsFocus()) takes.push_back(c);
        const auto at = [&](PegThing* t) { return std::find(takes.begin(), takes.end(), t) - takes.begin(); };
        const std::ptrdiff_t from = at(first);
        ASSERT_LT(size_t(from), takes.size());
        std::vector<PegThing*> path;
        if (wraps) {
          // Round the box from the first control back to it.
          for (size_t i = 0; i <= takes.size(); ++i) path.push_back(takes[(size_t(from) + i) % takes.size()]);
        } else {
          // From the first control to the last one that takes input, then no further.
          const auto stop = std::find(controls.begin(), controls.end(), last);
          for (auto c = std::find(controls.begin(), controls.end(), first); c <= stop && c != controls.end(); ++c)
            if ((*c)->AcceptsFocus()) path.push_back(*c);
          path.push_back(path.back());
        }
        EXPECT_EQ(Ids(Walk(first, false, path.size() - 1)), Ids(path));
        // Shift+TAB walks the same stops back.
        std::vector<PegThing*> back(path.rbegin(), path.rend());
        if (!wraps) {
          back.erase(back.begin());
          back.push_back(first);
        }
        EXPECT_EQ(Ids(Walk(back.front(), true, back.size() - 1)), Ids(back));
      }
      Press({656});
    }
  }
  uint8_t flag = 1;
};

// Every control of every page that takes input, reached with cursor down from the page's first
// one and back with cursor up, box after box and round the page; Enter in a field that moves on
// as cursor-down goes the same way. (The arrows stayed in the first box: the page swallows the
// TAB that leaves a box.)
TEST_F(WizardTabWalk, CursorDownAndUpReachEveryControlOfEveryPage) {
  g_CNC.SetParam(PAR_GENERAL, 0, 190, 2);
  g_CNC.SetParam(PAR_GENERAL, 0, 191, 0);
  g_CNC.SetParam(PAR_GENERAL, 0, 192, 1);
  g_CNC.SetParam(PAR_GENERAL, 0, 59, 1);  // a spindle: its box takes input
  for (int32_t a = 0; a < 2; ++a) {
    g_CNC.SetParam(PAR_AXIS, a, 13, 10000);
    g_CNC.SetParam(PAR_AXIS, a, 91, 3);
  }
  ParameterEditorScreen* w = Open();
  size_t boxesCrossed = 0;
  for (int32_t page = 0; page < w->GetPageCount(); ++page) {
    SCOPED_TRACE(testing::Message() << "page " << page);
    ASSERT_EQ(w->GetCurrentPage(), page);
    const std::vector<PegThing*> controls = w->PageAt(page)->InputControls();
    ASSERT_FALSE(controls.empty());
    std::vector<PegThing*> round(controls);
    round.push_back(controls.front());
    EXPECT_EQ(Ids(Walk(controls.front(), false, controls.size(), gui::KEY_DOWN)), Ids(round));
    std::vector<PegThing*> back(round.rbegin(), round.rend());
    EXPECT_EQ(Ids(Walk(controls.front(), true, controls.size(), gui::KEY_UP)), Ids(back));
    for (size_t i = 1; i < controls.size(); ++i) boxesCrossed += controls[i]->Parent() != controls[i - 1]->Parent();
    // Each control reached becomes the focus control of its box.
    for (PegThing* c : controls) {
      g_MainFrame.FocusObject(c);
      Run();
      auto* box = dynamic_cast<TabFocusGroup*>(c->Parent());
      ASSERT_NE(box, nullptr) << c->Id();
      EXPECT_EQ(box->GetFocusControl(), c) << c->Id();
    }
    Press({656});
  }
  EXPECT_GT(boxesCrossed, 10u);
  // The lubrication page's handwheel fields move on with Enter as with cursor-down.
  Press({651, 656, 656, 656});
  auto* lubrication = dynamic_cast<WizardLubricationPage*>(w->GeneralPageAt(ParameterEditorScreen::kLubricationPage));
  const std::vector<PegThing*> controls = lubrication->InputControls();
  auto* field = dynamic_cast<EditField*>(controls.front());
  ASSERT_NE(field, nullptr);
  ASSERT_NE(field->GetEnterMode(), EditField::kEnterTab);
  EXPECT_EQ(Ids(Walk(field, false, 1, gui::KEY_ENTER)), Ids({controls[0], controls[1]}));
  w->Message(PegMessage(gui::MSG_CLOSE, w));
  Run();
}

TEST_F(WizardTabWalk, EveryBoxOfEveryPageStopsAtItsEndsAndSkipsWhatTakesNoInput) {
  // Two channel axes: the first a ±10 V axis with an encoder, the second an open-loop stepper
  // (its feedback box disabled); lubrication off (its time fields read-only); no spindle.
  g_CNC.SetParam(PAR_GENERAL, 0, 190, 2);
  g_CNC.SetParam(PAR_GENERAL, 0, 191, 0);
  g_CNC.SetParam(PAR_GENERAL, 0, 192, 1);
  g_CNC.SetParam(PAR_GENERAL, 0, 140, 0);
  for (int32_t a = 0; a < 2; ++a) {
    g_CNC.SetParam(PAR_AXIS, a, 13, 10000);
    g_CNC.SetParam(PAR_AXIS, a, 91, 3);
  }
  g_CNC.SetParam(PAR_AXIS, 1, 89, 32);  // PWM / stepper, open loop
  ParameterEditorScreen* w = Open();
  auto* lubrication = dynamic_cast<WizardLubricationPage*>(w->GeneralPageAt(ParameterEditorScreen::kLubricationPage));
  for (int32_t id : {5, 4, 3}) EXPECT_FALSE(WizardPageProbe::Field(lubrication, id)->AcceptsFocus()) << id;
  CheckEveryPage(w);
  // The lubrication box: only the mode buttons while it is off; the pressure switch and the
  // times (the timeout follows the switch) join once it is on.
  auto lubricationWalk = [&] {
    Press({651, 656, 656, 656});
    EXPECT_EQ(w->GetCurrentPage(), ParameterEditorScreen::kLubricationPage);
    return Ids(Walk(WizardPageProbe::Control(lubrication, 9), false, 7));
  };
  EXPECT_EQ(lubricationWalk(), (std::vector<int>{9, 10, 11, 11, 11, 11, 11, 11}));
  w->Message(PegMessage(gui::MSG_CLOSE, w));
  Run();

  // Lubrication always on: its ON and OFF times take input and join the walk.
  g_CNC.SetParam(PAR_GENERAL, 0, 140, 2);
  w = Open();
  CheckEveryPage(w);
  lubrication = dynamic_cast<WizardLubricationPage*>(w->GeneralPageAt(ParameterEditorScreen::kLubricationPage));
  EXPECT_EQ(lubricationWalk(), (std::vector<int>{9, 10, 11, 12, 5, 4, 4, 4}));
  w->Message(PegMessage(gui::MSG_CLOSE, w));
  Run();
}

}  // namespace
