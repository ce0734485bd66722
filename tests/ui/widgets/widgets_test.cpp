// The common widgets: the edit field, the radio button and check box items and the text
// readout, driven by key messages as the keyboard sends them. The fixture reads the language
// tables from CNC_TEST_DATA_DIR.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/TextReadout.h"
#include "tests/TestPaths.h"

using namespace gui;

namespace {

// ThreeFields fills these pointers and may be called again after a reset; tests that build a
// window of their own leave them null.
class WidgetsTest : public WidgetFixture {
 protected:
  // Fields A (top), B (far below, next in tab order) and C (just below A, last in tab order).
  void ThreeFields(int32_t enterMode) {
    window = new RecordingWindow(PegRect(0, 0, 799, 599));
    a = new EditField(PegRect(100, 100, 299, 129), nullptr, 1, enterMode, window);
    b = new EditField(PegRect(100, 400, 299, 429), nullptr, 2, window);
    c = new EditField(PegRect(100, 200, 299, 229), nullptr, 3, window);
    // The tab order comes from this order of adding, while on the screen c (top 200) lies between
    // a (100) and b (400). A move by tab order and a move by position therefore end on different
    // fields.
    for (PegThing* f : {static_cast<PegThing*>(a), static_cast<PegThing*>(b), static_cast<PegThing*>(c)})
      window->AddToEnd(f);
    Pm()->Add(window);
    Pm()->SetFocus(a);
    RunPending();
    // The focus is set and the queue worked off before the record is cleared, so the tests count
    // from zero and see nothing of the set-up.
    window->received.clear();
  }
  RecordingWindow* window = nullptr;
  EditField *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(WidgetsTest, EnterModesOfTheEditField) {
  // With the cursor in a, mode 0 goes to b, the next in tab order, and modes 1 and 2 go to c, the
  // field just below; these three report one finished edit. Mode 3 stays in a and reports none.
  struct Case {
    int32_t mode;
    int focus;  // 0 a, 1 b, 2 c
    int editDone;
  } cases[] = {{0, 1, 1}, {1, 2, 1}, {2, 2, 1}, {3, 0, 0}};
  for (const Case& k : cases) {
    Pm()->Reset();
    ThreeFields(k.mode);
    Type(L"12");
    Key(KEY_ENTER);
    EditField* fields[] = {a, b, c};
    EXPECT_EQ(Pm()->GetInputFocus(), fields[k.focus]) << k.mode;
    EXPECT_EQ(window->Count(SignalType(1, SIGNAL_EDIT_DONE)), k.editDone) << k.mode;
    EXPECT_EQ(window->Count(MSG_CHILD_ESC), 0) << k.mode;
    EXPECT_STREQ(a->DataGet(), L"12");
  }
}

TEST_F(WidgetsTest, EscKeepsTheTypedTextAndTellsTheOwner) {
  ThreeFields(0);
  Type(L"7.5");
  Key(KEY_ESC);
  EXPECT_STREQ(a->DataGet(), L"7.5");
  EXPECT_EQ(window->Count(MSG_CHILD_ESC), 1);
  EXPECT_EQ(Pm()->GetInputFocus(), a);
}

TEST_F(WidgetsTest, FocusSignalsAndSwallowedCursorKeys) {
  ThreeFields(0);
  Key(KEY_TAB);
  EXPECT_EQ(window->Count(SignalType(1, SIGNAL_FOCUS_LOST)), 1);
  EXPECT_EQ(window->Count(SignalType(2, SIGNAL_FOCUS)), 1);
  Key(KEY_UP);  // passed on: the nearest field above
  EXPECT_EQ(Pm()->GetInputFocus(), c);

  auto* still = new EditField(PegRect(400, 100, 599, 129), nullptr, 4, EditField::UpDown::Swallow, window);
  window->AddToEnd(still);
  Pm()->SetFocus(still);
  Key(KEY_DOWN);
  EXPECT_EQ(Pm()->GetInputFocus(), still);
}

TEST_F(WidgetsTest, DisableAndEnableSwitchColourFocusAndFocusLostSignal) {
  ThreeFields(0);
  b->DisableEdit();
  EXPECT_EQ(b->GetColor(0), PegColorLightGray);
  EXPECT_FALSE(b->AcceptsFocus());
  EXPECT_FALSE(b->GetSignals() & SignalMask(SIGNAL_FOCUS_LOST));
  EXPECT_TRUE(b->GetSignals() & SignalMask(SIGNAL_FOCUS));
  Key(KEY_TAB);  // b cannot be reached
  EXPECT_EQ(Pm()->GetInputFocus(), c);
  b->DataSet(L"42");  // the program still sets its text
  EXPECT_STREQ(b->DataGet(), L"42");
  b->EnableEdit();
  EXPECT_EQ(b->GetColor(0), PegColorWhite);
  EXPECT_TRUE(b->AcceptsFocus());
  EXPECT_TRUE(b->GetSignals() & SignalMask(SIGNAL_FOCUS_LOST));
  // c has not been disabled, so EnableEdit must leave its grey alone; b, which had been disabled,
  // turned white.
  c->SetBackColor(PegColorLightGray);
  c->EnableEdit();  // already editable: the screen's colour stays
  EXPECT_EQ(c->GetColor(0), PegColorLightGray);
  EXPECT_EQ(a->Type(), TYPE_STRING);
  EXPECT_EQ(a->Style(), 0x8108);
}

TEST_F(WidgetsTest, RadioButtonEnterSelectsThenMovesOnInModeZeroOnly) {
  for (int32_t mode : {0, 3}) {
    Pm()->Reset();
    auto* w = new RecordingWindow(PegRect(0, 0, 799, 599));
    auto* first = new RadioButtonItem(PegRect(100, 100, 299, 129), L"Metric", 11, mode, w);
    auto* second = new RadioButtonItem(PegRect(100, 140, 299, 169), L"Inch", 12, mode, w);
    auto* field = new EditField(PegRect(100, 200, 299, 229), nullptr, 13, w);
    w->AddToEnd(first);
    w->AddToEnd(second);
    w->AddToEnd(field);
    Pm()->Add(w);
    // One button is on beforehand, so Enter on the other has to turn second on and first off, with
    // one signal for each change.
    first->SetSelected(true);
    Pm()->SetFocus(second);
    RunPending();
    w->received.clear();
    Key(KEY_ENTER);
    EXPECT_TRUE(second->IsSelected()) << mode;
    EXPECT_FALSE(first->IsSelected()) << mode;
    EXPECT_EQ(w->Count(SignalType(12, SIGNAL_RADIO_ON)), 1) << mode;
    EXPECT_EQ(w->Count(SignalType(11, SIGNAL_RADIO_OFF)), 1) << mode;
    // Mode 0 passes the focus on to the field after the buttons, mode 3 keeps it on second. The
    // cast gives both arms of the conditional a common pointer type, without which it would not
    // compile.
    EXPECT_EQ(Pm()->GetInputFocus(), mode == 0 ? static_cast<PegThing*>(field) : second) << mode;
    EXPECT_EQ(second->GetColor(3), PegColorWhite);
  }
}

TEST_F(WidgetsTest, EscOnChoiceWidgetsReachesTheOwnerAndChangesNothing) {
  auto* w = new RecordingWindow(PegRect(0, 0, 799, 599));
  auto* radio = new RadioButtonItem(PegRect(100, 100, 299, 129), L"A", 11, w);
  auto* box = new CheckBoxItem(PegRect(100, 200, 299, 229), L"B", w, 12, AF_ENABLED);
  w->AddToEnd(radio);
  w->AddToEnd(box);
  Pm()->Add(w);
  box->SetSelected(true);
  Pm()->SetFocus(box);
  RunPending();
  Key(KEY_ESC);
  EXPECT_TRUE(box->IsSelected());
  // The disabled button gets its keys through Message directly, so the result does not depend on
  // whether it can take the focus.
  radio->Disable();
  Pm()->SetFocus(radio);
  radio->Message(PegMessage(MSG_KEY, radio, KEY_ESC));  // a disabled button still tells
  RunPending();
  EXPECT_EQ(w->Count(MSG_CHILD_ESC), 2);
  EXPECT_FALSE(radio->IsSelected());
  radio->Message(PegMessage(MSG_KEY, radio, KEY_ENTER));  // but is not selected
  RunPending();
  EXPECT_FALSE(radio->IsSelected());
  // Masking first makes this a test that the four bits of the mask are set, whatever the others
  // hold.
  EXPECT_EQ(box->GetSignals() & 0x0306, 0x0306);
  EXPECT_EQ(radio->GetSignals() & 0x0C06, 0x0C06);
  radio->Enable();
  EXPECT_TRUE(radio->Style() & AF_ENABLED);
}

TEST_F(WidgetsTest, TextReadoutPlacesItsTextAndARefreshLeavesWhatAFullDrawLeaves) {
  PegRect rect(100, 100, 499, 159);
  auto* readout = new TextReadout(rect, nullptr, 5, &Font74);
  int h = PegThing::Screen()->TextHeight(L"A", &Font74);
  // The rectangle runs from 100 to 159, so 59 - h is the spare height; with h = 21 the text would
  // start at 100 + 19 + 1 = 120. The division drops a half pixel.
  EXPECT_EQ(readout->GetTextPosition().y, 100 + (59 - h) / 2 + 1);
  EXPECT_EQ(readout->GetTextPosition().x, 100);
  auto* w = new PegWindow(PegRect(0, 0, 799, 599), FF_NONE);
  w->SetColor(0, PegColorLightGray);
  w->Add(readout);
  Pm()->Add(w);
  RunPending();
  // Copies the readout's pixels with a margin of two around them, 404 by 64 in all, so paint that
  // strays just outside the rectangle shows up too.
  auto pixels = [&rect] {
    std::vector<UCHAR> p;
    for (int y = rect.wTop - 2; y <= rect.wBottom + 2; ++y)
      for (int x = rect.wLeft - 2; x <= rect.wRight + 2; ++x) p.push_back(PegThing::Screen()->GetPixel(x, y));
    return p;
  };
  auto count = [](const std::vector<UCHAR>& p, UCHAR color) { return std::count(p.begin(), p.end(), color); };
  EXPECT_EQ(count(pixels(), PegColorBlack), rect.Width() * rect.Height());  // no text yet
  readout->SetTextColor(0, PegColorBlack);
  readout->SetTextColor(2, 51);
  // Regression: a value that got shorter kept the tail of the longer one ("10.0006" after 10.000).
  const wchar_t* texts[] = {L"10.0006", L"10.000", L"   10.0006", L"    10.000", L"-123.456", L"1", L"",
                            L"999.999", L"-0.001"};
  // The order matters, since each text replaces the one before: a shorter one, one moved by
  // blanks, or the empty one after "1" has to wipe what it no longer covers.
  for (const wchar_t* text : texts) {
    SCOPED_TRACE(std::wstring(L"shown: ") + text);
    readout->SetText(text);
    readout->Redraw();
    const std::vector<UCHAR> refreshed = pixels();
    EXPECT_EQ(count(refreshed, 51) > 0, *text != 0);
    // Redraw had the previous text to replace; the snapshot taken before this full draw must match
    // what Draw leaves, pixel for pixel.
    readout->Draw();
    EXPECT_TRUE(pixels() == refreshed) << "the refresh left other pixels than a full draw";
  }
}

}  // namespace
