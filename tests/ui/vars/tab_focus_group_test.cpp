// The TAB group box: TAB and Shift+TAB among its fields, radio buttons and check boxes (labels
// skipped), stopping at its first and last control or wrapping, and the box disabled as a whole.
// The fixture reads the language tables from CNC_TEST_DATA_DIR.
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/params/TabFocusGroup.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"
#include "tests/TestPaths.h"

namespace {

class TabGroup : public WidgetFixture {
 protected:
  // A window with two boxes: A (field 1, label, radio 2, check box 3) and B (field 4).
  void Build(bool wrap) {
    window = new RecordingWindow(PegRect(0, 0, 799, 599));
    a = new TabFocusGroup(PegRect(10, 10, 300, 300), L"A", wrap);
    field = new EditField(PegRect(20, 30, 200, 50), L"1", 1, window);
    label = new PegPrompt(PegRect(20, 60, 200, 80), L"label", 9, gui::FF_THIN);
    radio = new RadioButtonItem(PegRect(20, 90, 200, 110), L"radio", 2, window);
    check = new CheckBoxItem(PegRect(20, 120, 200, 140), L"check", window, 3, gui::AF_ENABLED);
    for (PegThing* c : {static_cast<PegThing*>(field), static_cast<PegThing*>(label),
                        static_cast<PegThing*>(radio), static_cast<PegThing*>(check)})
      a->AddToEnd(c, false);
    a->SetFirstControl(field);
    a->SetLastControl(check);
    b = new TabFocusGroup(PegRect(310, 10, 600, 300), L"B", false);
    other = new EditField(PegRect(320, 30, 500, 50), L"4", 4, window);
    b->AddToEnd(other, false);
    b->SetFirstControl(other);
    b->SetLastControl(other);
    b->SetFocusControl(4);
    window->AddToEnd(a, false);
    window->AddToEnd(b, false);
    Pm()->Add(window);
    gui::RunPending();
  }
  static void Tab(bool shift = false) {
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, gui::KEY_TAB, shift ? gui::KEY_SHIFT_FLAG : 0));
    gui::RunPending();
  }
  static PegThing* Focus() { return Pm()->GetInputFocus(); }
  RecordingWindow* window = nullptr;
  TabFocusGroup *a = nullptr, *b = nullptr;
  EditField *field = nullptr, *other = nullptr;
  PegPrompt* label = nullptr;
  RadioButtonItem* radio = nullptr;
  CheckBoxItem* check = nullptr;
};

TEST_F(TabGroup, TabStopsAtTheLastControlAndTheWindowTakesTheFocusOut) {
  Build(false);
  Pm()->SetFocus(field);
  a->SetFocusControl(1);
  Tab();
  EXPECT_EQ(Focus(), radio);  // the label is skipped
  EXPECT_EQ(a->GetFocusControl(), radio);
  Tab();
  EXPECT_EQ(Focus(), check);
  Tab();
  EXPECT_EQ(Focus(), other);  // left to the window: the next box
  Tab(true);
  EXPECT_EQ(Focus(), check);  // box B at its first control: the window again
  Tab(true);
  EXPECT_EQ(Focus(), radio);
  Tab(true);
  EXPECT_EQ(Focus(), field);
  EXPECT_EQ(a->GetFocusControl(), field);
}

TEST_F(TabGroup, WrapKeepsTheFocusInsideTheBox) {
  Build(true);
  Pm()->SetFocus(check);
  a->SetFocusControl(3);
  Tab();
  EXPECT_EQ(Focus(), field);
  Tab(true);
  EXPECT_EQ(Focus(), check);
}

TEST_F(TabGroup, WithoutACurrentControlTheWindowMovesTheFocus) {
  Build(false);
  Pm()->SetFocus(a);  // none of the box's controls, and none set as current
  Tab();
  EXPECT_EQ(Focus(), field);  // the window's own order
  a->SetFocusControl(77);
  EXPECT_EQ(a->GetFocusControl(), nullptr);
}

TEST_F(TabGroup, DisabledBoxIgnoresTabAndItsControlsTakeNoFocus) {
  Build(false);
  a->Disable();
  EXPECT_FALSE(a->IsEnabled());
  EXPECT_FALSE(field->Style() & gui::EF_EDIT);
  EXPECT_FALSE(radio->Style() & gui::AF_ENABLED);
  EXPECT_FALSE(check->Style() & gui::AF_ENABLED);
  EXPECT_FALSE(a->Style() & gui::AF_ENABLED);
  Pm()->SetFocus(other);
  Tab();
  EXPECT_EQ(Focus(), other);  // nothing else in the window takes it
  a->Enable();
  EXPECT_TRUE(field->Style() & gui::EF_EDIT);
  EXPECT_TRUE(radio->Style() & gui::AF_ENABLED);
  EXPECT_TRUE(check->Style() & gui::AF_ENABLED);
  EXPECT_TRUE(a->StatusIs(gui::PS_TAB_STOP));
  Tab();
  EXPECT_EQ(Focus(), field);
}

}  // namespace
