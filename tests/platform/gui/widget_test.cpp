/*
 * Tests the controls from the outside, by the pixels they leave on the screen and the signals they
 * send. A typical test builds a control, puts it in a window that covers the screen, adds that
 * window to the presentation manager and runs the pending messages so that it gets drawn. It then
 * counts pixels of a colour or takes their bounds, or presses keys and looks at what a
 * RecordingWindow above the control received. Colours are chosen so that each part of a control
 * can be told apart. Rectangles are in screen coordinates, for children too, and include their
 * right and bottom edges.
 */
#include "GuiTestFixture.h"

using namespace gui;

using WidgetTest = GuiTest;

namespace {

// A window holding one child, shown on the presentation manager.
PegWindow* ShowInWindow(PegThing* child, UCHAR background = PegColorLightGray) {
  // Covers the whole 800 x 600 screen, so every pixel a test counts comes from this window or its
  // child.
  auto* w = new PegWindow(PegRect(0, 0, 799, 599), FF_NONE);
  w->SetColor(0, background);
  w->Add(child);
  PegThing::Presentation()->Add(w);
  // Drawing goes through the message loop; pixels read before this call may not show the new
  // window yet.
  RunPending();
  return w;
}

}  // namespace

TEST_F(WidgetTest, PromptTextLandsInsideItsRectangleInItsColourForEachJustification) {
  struct Case { uint16_t justify; } cases[] = {{TJ_LEFT}, {TJ_CENTER}, {TJ_RIGHT}};
  for (const Case& c : cases) {
    Pm()->Reset();
    // 200 x 30 pixels, as both edges count.
    PegRect rect(100, 100, 299, 129);
    auto* p = new PegPrompt(rect, L"RUN", 23, uint16_t(FF_NONE | c.justify));
    p->SetColor(0, 195);
    p->SetColor(2, PegColorRed);
    ShowInWindow(p);
    // Searches the whole screen and not only the prompt, so that letters drawn outside the
    // rectangle widen the bounds and fail the check that follows.
    PegRect text = BoundsOf(PegRect(0, 0, 799, 599), PegColorRed);
    ASSERT_FALSE(text.IsEmpty()) << c.justify;
    EXPECT_TRUE(rect.Contains(text)) << c.justify;
    // The two colours must add up to all 6000 pixels: no frame, no blended edge pixels and no gap
    // in the background.
    EXPECT_EQ(CountColor(rect, 195) + CountColor(rect, PegColorRed), rect.Width() * rect.Height());
    int width = Scr()->TextWidth(L"RUN", p->GetFont());
    if (c.justify == TJ_LEFT) {
      EXPECT_LE(text.wLeft, rect.wLeft + 4);
    } else if (c.justify == TJ_RIGHT) {
      EXPECT_GE(text.wRight, rect.wRight - 4);
    } else {
      // Compares the centres. The tolerance grows with the text's width, since the ink of the
      // first and last letters need not fill their cells evenly.
      EXPECT_NEAR((text.wLeft + text.wRight) / 2, (rect.wLeft + rect.wRight) / 2, width / 4 + 2);
    }
    EXPECT_NEAR((text.wTop + text.wBottom) / 2, (rect.wTop + rect.wBottom) / 2, 4);
  }
}

TEST_F(WidgetTest, PromptWithoutCopyStyleShowsTheCallersTextInPlace) {
  // A writable array, since the test changes the text after both prompts were built from it.
  static wchar_t text[8] = L"AAA";
  auto* p = new PegPrompt(PegRect(10, 10, 100, 40), text, 1, FF_NONE);
  auto* q = new PegPrompt(PegRect(10, 50, 100, 80), text, 2, uint16_t(FF_NONE | TT_COPY));
  text[0] = L'B';
  // Compares addresses and not characters: the prompt must hand back the caller's own buffer,
  // which now reads "BAA". The prompt with TT_COPY still has the text from its construction.
  EXPECT_EQ(p->DataGet(), text);
  EXPECT_STREQ(q->DataGet(), L"AAA");
  // Neither prompt was given to a parent, so the test deletes both.
  delete p;
  delete q;
}

TEST_F(WidgetTest, TransparentPromptDrawsNoBackground) {
  auto* row = new PegPrompt(PegRect(50, 50, 249, 81), nullptr, 0, FF_NONE);
  row->SetColor(0, 51);
  // Lies within the row and has the same height; its colours are left at their defaults, so a
  // background of its own would hide the row's colour 51.
  auto* cell = new PegPrompt(PegRect(60, 50, 159, 81), L"X", 0, uint16_t(0xA080));
  row->Add(cell);
  ShowInWindow(row);
  EXPECT_EQ(CountColor(PegRect(60, 50, 159, 81), PegColorWhite), 0);
  // The cell covers 100 x 32 = 3200 pixels; the margin below that leaves room for the letter.
  EXPECT_GT(CountColor(PegRect(60, 50, 159, 81), 51), 3000);
}

TEST_F(WidgetTest, DecoratedWindowShowsItsTitle) {
  auto* w = new PegDecoratedWindow(PegRect(200, 90, 599, 509));
  w->Add(new PegTitle(L"Change language"));
  w->SetColor(0, PegColorLightGray);
  Pm()->Add(w);
  RunPending();
  PegRect bar = w->Title()->mReal;
  // Three pixels below the window's top edge at 90; the client area starts only below the bar.
  EXPECT_EQ(bar.wTop, 93);
  EXPECT_LT(bar.wBottom, w->mClient.wTop);
  EXPECT_GT(CountColor(bar, PegColorWhite), 50);  // the title's letters
  EXPECT_GT(CountColor(bar, PegColorDarkBlue), bar.Width() * bar.Height() / 2);
  PegRect letters = BoundsOf(bar, PegColorWhite);
  // The ink may be a little narrower than the measured text, which also counts the space around
  // the outer letters.
  EXPECT_NEAR(letters.Width(), Scr()->TextWidth(L"Change language", &Font19), 3);
}

TEST_F(WidgetTest, MultiLineSoftKeyCaptionDrawsTwoLines) {
  PegRect key(0, 540, 99, 599);
  // The last argument is the character that splits the caption into lines.
  auto* b = new PegTextButton(key, L"Start|Cycle", 14, 0x8080, L'|');
  b->SetColor(0, PegColorLightGray);
  b->SetColor(2, PegColorBlack);
  // Has to come before the window is shown, because showing it gives the focus to a child that
  // accepts it.
  b->RemoveStatus(PS_TAB_STOP);  // soft keys take no keyboard focus
  ShowInWindow(b, PegColorLightGray);
  EXPECT_FALSE(b->HasFocus());
  std::vector<int> inkRows;
  // Collects the rows that hold black pixels, two pixels in from each edge to keep the button's
  // border out of the count.
  for (int y = key.wTop + 2; y <= key.wBottom - 2; ++y)
    if (CountColor(PegRect(key.wLeft + 2, y, key.wRight - 2, y), PegColorBlack) > 0) inkRows.push_back(y);
  ASSERT_FALSE(inkRows.empty());
  int gaps = 0;
  // A step of more than one between neighbouring entries is a blank band: rows 550, 551, 560 hold
  // one gap, between 551 and 560.
  for (size_t i = 1; i < inkRows.size(); ++i) gaps += inkRows[i] - inkRows[i - 1] > 1;
  EXPECT_EQ(gaps, 1);  // two bands of ink: two lines
  EXPECT_GE(inkRows.back() - inkRows.front(), Font19.Height());
  // Only the upper half of the key, rows 542 to 569, so that the second line does not affect the
  // measured width.
  PegRect first = BoundsOf(PegRect(2, key.wTop + 2, 97, key.wTop + 29), PegColorBlack);
  EXPECT_NEAR(first.Width(), Scr()->TextWidth(L"Start", &Font19), 3);
}

namespace {

// A list of ten rows `rowWidth` wide with its scroll bar, three rows shown, holding the focus
// in a window that records the signals.
PegVertList* ShowListOfTen(RecordingWindow* w, int rowWidth) {
  // Three rows of 33 pixels need 99 of the list's 102; the rest is left for its frame.
  auto* list = new PegVertList(PegRect(100, 100, 400, 201), 3, FF_THIN);
  list->SetScrollMode(1);
  for (int i = 0; i < 10; ++i) {
    // Only the size of this rectangle matters, as the list places its rows itself.
    auto* row = new PegPrompt(PegRect(0, 0, rowWidth, 32), L"row", uint16_t(i), uint16_t(0xA082));
    row->SetColor(0, PegColorWhite);
    // Colour 1 is the one a selected row is drawn in; the tests find the selection by it.
    row->SetColor(1, PegColorDarkCyan);
    list->Add(row);
  }
  w->Add(list);
  PegThing::Presentation()->Add(w);
  // Gives the list the focus, so that the keys of the tests reach it. The selection of row 0 is
  // reported to the window as well and counts as a signal.
  PegThing::Presentation()->MoveFocusTree(list);
  RunPending();
  return list;
}

}  // namespace

TEST_F(WidgetTest, ListScrollsToTheSelectionAndReportsIt) {
  auto* w = new RecordingWindow(PegRect(0, 0, 799, 599));
  PegVertList* list = ShowListOfTen(w, 280);
  EXPECT_EQ(list->GetSelectedIndex(), 0);
  for (int i = 0; i < 5; ++i) Key(KEY_DOWN);
  EXPECT_EQ(list->GetSelectedIndex(), 5);
  EXPECT_EQ(list->TopIndex(), 3);  // three rows fit: row 5 is the last shown
  EXPECT_TRUE(list->mClient.Contains(list->GetSelected()->mReal.wLeft, list->GetSelected()->mReal.wTop));
  EXPECT_GT(CountColor(list->GetSelected()->mReal & list->mClient, PegColorDarkCyan), 1000);
  int signals = 0;
  int32_t last = -1;
  // The signal carries the list's id, 3, in its type and the selected index in lData.
  for (const PegMessage& m : w->received)
    if (m.wType == SignalType(3, SIGNAL_LIST_SELECT)) ++signals, last = m.lData;
  EXPECT_EQ(signals, 6);  // the first selection and five moves
  EXPECT_EQ(last, 5);
  Key(KEY_PAGE_UP);
  // A page is the three visible rows: 5 - 3 = 2.
  EXPECT_EQ(list->GetSelectedIndex(), 2);
}

// Rows as wide as the list: one redrawn alone (a new selection, a modal box closing over it)
// stays left of the scroll bar, which keeps its arrows and thumb.
TEST_F(WidgetTest, ListRowsNeverDrawOverTheScrollBar) {
  // A right edge of 400 makes rows of 401 pixels in a list of 301, so they would run across the
  // scroll bar if nothing held them back.
  PegVertList* list = ShowListOfTen(new RecordingWindow(PegRect(0, 0, 799, 599)), 400);
  // The rightmost WIDTH columns of the client area; the + 1 is there because the right edge is
  // included.
  const PegRect bar(list->mClient.wRight - PegVScroll::WIDTH + 1, list->mClient.wTop,
                    list->mClient.wRight, list->mClient.wBottom);
  // Taken before any key is pressed, as the reference for the loop. Requiring more than 100 keeps
  // the later comparison from passing on a bar that was never drawn.
  const int barGrey = CountColor(bar, PegColorLightGray);
  ASSERT_GT(barGrey, 100);
  // Moves the selection 0, 1, 2, 1. All of these fit in the three visible rows, so the list does
  // not scroll, the thumb stays put and the grey count must not change at all.
  for (int key : {KEY_DOWN, KEY_DOWN, KEY_UP}) {
    Key(key);
    // Draws one row without the list, so that no redraw of the bar afterwards can cover up a row
    // that reached into it. An unselected row is white and shows up as lost grey.
    list->GetItem(0)->Draw();
    EXPECT_EQ(CountColor(bar, PegColorDarkCyan), 0);
    EXPECT_EQ(CountColor(bar, PegColorLightGray), barGrey);
  }
  EXPECT_GT(CountColor(list->GetSelected()->mReal & list->mClient, PegColorDarkCyan), 1000);
}

TEST_F(WidgetTest, RadioButtonsOfAParentExcludeEachOtherWithSignals) {
  auto* w = new RecordingWindow(PegRect(0, 0, 799, 599));
  auto* group = new PegGroup(PegRect(10, 10, 300, 200), L"Level");
  auto* a = new PegRadioButton(PegRect(20, 40, 200, 69), L"User", 4);
  auto* b = new PegRadioButton(PegRect(20, 80, 200, 109), L"Admin", 5);
  for (auto* r : {a, b}) r->SetSignals(SignalMask(SIGNAL_RADIO_ON) | SignalMask(SIGNAL_RADIO_OFF));
  group->Add(a);
  group->Add(b);
  w->Add(group);
  Pm()->Add(w);
  // Gives the group a selected button first; otherwise selecting the other would have nothing to
  // switch off.
  a->SetSelected(true);
  Pm()->SetFocus(b);
  Key(KEY_ENTER);
  EXPECT_TRUE(b->IsSelected());
  EXPECT_FALSE(a->IsSelected());
  EXPECT_EQ(w->Count(SignalType(4, SIGNAL_RADIO_OFF)), 1);  // through the group to the window
  EXPECT_EQ(w->Count(SignalType(5, SIGNAL_RADIO_ON)), 1);
}

// A radio button laid out wider than its group (as dialogs place them) stops at the group's
// frame: the frame's right edge stays drawn beside the selected button, also after a redraw of it.
TEST_F(WidgetTest, AControlWiderThanItsGroupLeavesTheFrameDrawn) {
  auto* w = new RecordingWindow(PegRect(0, 0, 799, 599));
  auto* group = new PegGroup(PegRect(10, 10, 300, 200), L"Origin");
  auto* wide = new PegRadioButton(PegRect(30, 60, 340, 84), L"No", 4);
  group->Add(wide);
  w->Add(group);
  Pm()->Add(w);
  wide->SetSelected(true);
  Pm()->SetFocus(wide);
  // A redraw of the button alone, after which the group does not get to draw its frame again.
  wide->Draw();
  // The frame's right edge is two columns, x = 299 dark and x = 300 white, checked over the
  // button's 25 rows. The button itself reaches to x = 340.
  EXPECT_EQ(CountColor(PegRect(299, 60, 299, 84), PegColorDarkGray) +
                CountColor(PegRect(300, 60, 300, 84), PegColorWhite),
            2 * 25);  // the frame's dark and white lines
}

TEST_F(WidgetTest, CheckBoxTogglesWithSpaceAndSignalsBothWays) {
  auto* w = new RecordingWindow(PegRect(0, 0, 799, 599));
  auto* box = new PegCheckBox(PegRect(20, 20, 220, 49), L"Bidirectional", 7);
  w->Add(box);
  Pm()->Add(w);
  Pm()->SetFocus(box);
  Key(KEY_SPACE);
  EXPECT_TRUE(box->IsSelected());
  Key(KEY_SPACE);
  EXPECT_FALSE(box->IsSelected());
  EXPECT_EQ(w->Count(SignalType(7, SIGNAL_CHECK_ON)), 1);
  EXPECT_EQ(w->Count(SignalType(7, SIGNAL_CHECK_OFF)), 1);
  // The cast is needed because ~ and & work on int, which the style parameter is narrower than.
  box->Style(uint16_t(box->Style() & ~AF_ENABLED));
  Key(KEY_SPACE);
  EXPECT_FALSE(box->IsSelected());  // a disabled box does not act
}

TEST_F(WidgetTest, StringEditsAndReportsEditDoneAndFocus) {
  auto* w = new RecordingWindow(PegRect(0, 0, 799, 599));
  auto* s = new PegString(PegRect(24, 85, 377, 114), nullptr, 2);
  s->SetSignalsOn(SignalMask(SIGNAL_FOCUS) | SignalMask(SIGNAL_FOCUS_LOST));
  w->Add(s);
  Pm()->Add(w);
  RunPending();
  EXPECT_TRUE(s->HasFocus());
  // Step by step: "123", cursor left before the 3, backspace removes the 2 to leave "13", 9 gives
  // "193", then End and 4 give "1934".
  for (int k : {int('1'), int('2'), int('3'), KEY_LEFT, KEY_BACKSPACE, int('9'), KEY_END, int('4')}) Key(k);
  EXPECT_STREQ(s->DataGet(), L"1934");
  Key(KEY_ENTER);
  EXPECT_EQ(w->Count(SignalType(2, SIGNAL_EDIT_DONE)), 1);
  Key('5');
  Key(KEY_ESC);
  EXPECT_STREQ(s->DataGet(), L"1934");  // Esc restores the text of the last edit done
  Key(KEY_F1);
  // Exactly one also shows that no earlier key, Enter and Esc included, was passed on by the
  // field.
  EXPECT_EQ(w->Count(MSG_KEY), 1);  // keys the field does not use go to its parent
  s->Style(uint16_t(s->Style() & ~EF_EDIT));
  EXPECT_FALSE(s->AcceptsFocus());
}

// A text wider than its field: shown from its first character while the field is not being
// edited (a value showed its leading digit cut off), scrolled to keep the cursor in view while
// it is.
TEST_F(WidgetTest, AStringWiderThanItsFieldShowsItsStartUnlessItIsBeingEdited) {
  auto* w = new RecordingWindow(PegRect(0, 0, 799, 599));
  auto* other = new PegString(PegRect(10, 10, 109, 34), L"", 1);
  auto* wide = new PegString(PegRect(10, 50, 109, 74), L"1048576.000000", 2);
  auto* start = new PegString(PegRect(10, 90, 109, 114), L"1", 3);
  // The field added last comes first in tab order, so `other` gets the focus and `wide` starts out
  // not being edited.
  w->Add(start);
  w->Add(wide);
  w->Add(other);
  Pm()->Add(w);
  RunPending();
  ASSERT_TRUE(other->HasFocus());
  // Without this the text would fit and the test would prove nothing.
  ASSERT_GT(Scr()->TextWidth(wide->DataGet(), wide->GetFont()), wide->mReal.Width());
  // The columns of the first glyph, as the field holding only that glyph shows them.
  const int glyph = wide->mClient.wLeft - wide->mReal.wLeft + 2 + Scr()->TextWidth(L"1", wide->GetFont());
  // Compares the left columns of `wide` with those of `start`, 40 pixels further down. Both texts
  // begin with "1", and `start` never has the focus here, so it shows how an unscrolled field
  // looks.
  auto startShown = [&] {
    for (int y = 0; y < 25; ++y)
      for (int x = 0; x < glyph; ++x)
        if (Scr()->GetPixel(10 + x, 50 + y) != Scr()->GetPixel(10 + x, 90 + y)) return false;
    return true;
  };
  EXPECT_TRUE(startShown());
  Key(KEY_DOWN);
  ASSERT_TRUE(wide->HasFocus());
  EXPECT_FALSE(startShown());  // the cursor at the end is in view
  Key(KEY_UP);
  ASSERT_TRUE(other->HasFocus());
  EXPECT_TRUE(startShown());
}

TEST_F(WidgetTest, TabMovesTheFocusBetweenFieldsAndShiftTabBack) {
  auto* w = new RecordingWindow(PegRect(0, 0, 799, 599));
  auto* first = new PegString(PegRect(10, 10, 200, 39), nullptr, 2);
  auto* label = new PegPrompt(PegRect(10, 50, 200, 79), L"label", 9);
  auto* second = new PegString(PegRect(10, 90, 200, 119), nullptr, 3);
  for (auto* s : {first, second}) s->SetSignalsOn(SignalMask(SIGNAL_FOCUS) | SignalMask(SIGNAL_FOCUS_LOST));
  w->Add(second);  // a child added later comes first in tab order
  w->Add(label);
  w->Add(first);
  Pm()->Add(w);
  EXPECT_TRUE(first->HasFocus());
  // The label lies between the two fields in the order but takes no focus, so Tab passes over it.
  Key(KEY_TAB);
  EXPECT_TRUE(second->HasFocus());
  EXPECT_EQ(w->Count(SignalType(2, SIGNAL_FOCUS_LOST)), 1);
  EXPECT_EQ(w->Count(SignalType(3, SIGNAL_FOCUS)), 1);
  Key(KEY_TAB, KEY_SHIFT_FLAG);
  EXPECT_TRUE(first->HasFocus());
  Key(KEY_DOWN);
  EXPECT_TRUE(second->HasFocus());  // cursor down: the nearest field below
}

TEST_F(WidgetTest, TextBoxWrapsScrollsAndShowsItsBar) {
  std::wstring text;
  for (int i = 0; i < 120; ++i) text += L"word" + std::to_wstring(i) + L" ";
  auto* box = new PegTextBox(PegRect(106, 223, 693, 345), 3, 0x2502, nullptr, 1000);
  box->SetScrollMode(2);
  box->SetColor(0, 195);
  box->DataSet(text.c_str());
  ShowInWindow(box);
  // There has to be more text than fits, or neither the scrolling nor the bar could be tested.
  EXPECT_GT(box->LineCount(), box->VisibleLines());
  // At the top there is nothing to scroll up to, which the return value tells; LineDown then moves
  // the first shown line from 0 to 1.
  EXPECT_FALSE(box->LineUp());
  EXPECT_TRUE(box->LineDown());
  EXPECT_EQ(box->TopLine(), 1);
  PegRect bar(box->mClient.wRight - 15, box->mClient.wTop, box->mClient.wRight, box->mClient.wBottom);
  EXPECT_GT(CountColor(bar, PegColorLightGray), 100);
}

TEST_F(WidgetTest, RemovedChildLeavesAndItsAreaIsRedrawn) {
  auto* p = new PegPrompt(PegRect(72, 5, 712, 34), L"A001 - CAN1", 16, FF_THIN);
  p->SetColor(0, PegColorRed);
  PegWindow* w = ShowInWindow(p, 195);
  EXPECT_GT(CountColor(p->mReal, PegColorRed), 1000);
  w->Remove(p);
  // The uncovered area is redrawn by the loop, not necessarily within Remove itself.
  RunPending();
  EXPECT_EQ(CountColor(p->mReal, PegColorRed), 0);
  EXPECT_FALSE(p->IsVisible());
  // Remove hands the prompt back to the caller; it keeps its rectangle, which the count above
  // still uses.
  delete p;
}

TEST_F(WidgetTest, WindowInFrontHidesTheDrawingOfTheOneBehind) {
  auto* back = new PegWindow(PegRect(0, 0, 799, 599), FF_NONE);
  auto* front = new PegWindow(PegRect(100, 175, 699, 374), FF_THIN);
  front->SetColor(0, 195);
  Pm()->Add(back);
  // Added later, so it lies in front of `back`.
  Pm()->Add(front);
  RunPending();
  back->BeginDraw();
  back->Rectangle(back->mReal, PegColor(PegColorBlue, PegColorBlue, CF_FILL), 0);  // a worker's drawing
  back->EndDraw();
  // One pixel in from each side, leaving out the thin frame. The pixel checked next lies outside
  // the front window and shows that the drawing did take place.
  EXPECT_EQ(CountColor(PegRect(101, 176, 698, 373), PegColorBlue), 0);
  EXPECT_EQ(Scr()->GetPixel(50, 50), PegColorBlue);
}

TEST_F(WidgetTest, ProgressBarFillsItsShare) {
  auto* bar = new PegProgressBar(PegRect(200, 232, 599, 261), 0x1102, 0, 100, 10);
  bar->SetColor(0, PegColorRed);
  bar->SetColor(1, 82);
  ShowInWindow(bar);
  bar->Update(50);
  int green = CountColor(bar->mReal, 82), red = CountColor(bar->mReal, PegColorRed);
  // Only the two bar colours enter the share, so a frame or a label in other colours does not
  // shift it.
  EXPECT_NEAR(double(green) / (green + red), 0.5, 0.05);
}

TEST_F(WidgetTest, PictureControlTakesThePictureSizeAndShowsTheChosenOne) {
  std::vector<UCHAR> a(60 * 40, 12), b(60 * 40, 9);
  PegBitmap pa = MakeBitmap(60, 40, a.data()), pb = MakeBitmap(60, 40, b.data());
  auto* pic = new PegPicture(PegRect(289, 135, 320, 166), 2, 5);
  pic->SetPicture(0, &pa);
  pic->SetPicture(1, &pb);
  // The corner stays and the size follows the 60 x 40 picture: 289 + 60 - 1 = 348 and 135 + 40 - 1
  // = 174.
  EXPECT_EQ(pic->mReal, PegRect(289, 135, 348, 174));
  ShowInWindow(pic);
  EXPECT_EQ(CountColor(pic->mReal, 12), 60 * 40);
  // Draws the new picture at once; the loop is not run before the next count.
  pic->Select(1);
  EXPECT_EQ(CountColor(pic->mReal, 9), 60 * 40);
  EXPECT_EQ(pic->Type(), TYPE_PICTURE);
}

TEST_F(WidgetTest, TableShowsHeadersCellsAndMovesItsSelection) {
  auto* w = new RecordingWindow(PegRect(0, 0, 799, 599));
  auto* t = new PegTable(PegRect(0, 45, 799, 489), 2, 10, 4);
  int widths[] = {60, 20, 530, 165};
  for (int c = 0; c < 4; ++c) t->SetColumnWidth(c, widths[c]);
  t->SetHeader(2, L"Description");
  t->SetRowCount(15);
  t->SetCellText(3, 2, L"PID Axes");
  w->Add(t);
  Pm()->Add(w);
  Pm()->MoveFocusTree(t);
  Key(KEY_DOWN);
  Key(KEY_DOWN);
  EXPECT_EQ(t->GetSelectedRow(), 2);
  EXPECT_STREQ(t->GetCellText(3, 2), L"PID Axes");
  // One signal for the first selection, row 0, and one for each of the two moves.
  EXPECT_EQ(w->Count(SignalType(2, SIGNAL_LIST_SELECT)), 3);
  EXPECT_GT(CountColor(PegRect(0, 45, 799, 489), PegColorDarkCyan), 500);
}

TEST_F(WidgetTest, PictureButtonShowsItsPictureAndReportsAClick) {
  std::vector<UCHAR> icon(32 * 32, 44);
  PegBitmap b = MakeBitmap(32, 32, icon.data());
  auto* w = new RecordingWindow(PegRect(0, 0, 799, 599));
  auto* button = new PegBitmapButton(PegRect(0, 85, 39, 124), &b, 84);
  button->SetSignalsOn(SignalMask(SIGNAL_FOCUS));
  w->Add(button);
  Pm()->Add(w);
  RunPending();
  // The button takes the focus just by being shown.
  EXPECT_EQ(w->Count(SignalType(84, SIGNAL_FOCUS)), 1);
  // The icon has 1024 pixels; the lower bound of 900 allows for some being drawn over.
  EXPECT_GE(CountColor(button->mReal, 44), 30 * 30);
  Key(KEY_ENTER);
  // Arrives although only the focus signal was switched on above.
  EXPECT_EQ(w->Count(SignalType(84, SIGNAL_CLICKED)), 1);
}

// An animation window fills itself under a frame that leaves part of it uncovered (smaller or
// with transparent pixels); a frame that covers it all is drawn alone, with the same pixels.
TEST_F(WidgetTest, AnAnimationWindowFillsWhatItsFrameLeavesUncovered) {
  std::vector<UCHAR> whole(40 * 20, PegColorRed), small(20 * 20, PegColorBlue), holes(40 * 20, PegColorCyan);
  // The first 40 entries are the top row, as pixels are stored row by row.
  for (int x = 0; x < 40; ++x) holes[size_t(x)] = PegColorNone;  // the top row is transparent
  PegBitmap pw = MakeBitmap(40, 20, whole.data()), ps = MakeBitmap(20, 20, small.data());
  PegBitmap ph = MakeBitmap(40, 20, holes.data(), BMF_HAS_TRANS);
  // Has to be the value written into the top row, or those pixels would be drawn as a colour.
  ph.dTransColor = PegColorNone;
  auto* anim = new PegAnimationWindow(PegRect(100, 100, 139, 119), FF_NONE, 3);
  anim->SetColor(0, PegColorYellow);
  anim->SetFrame(0, &pw);
  anim->SetFrame(1, &ps);
  anim->SetFrame(2, &ph);
  ShowInWindow(anim);
  const PegRect r = anim->mReal;
  // Each line adds up to the window's 800 pixels. Frame 1 covers 400 and leaves 400 to the fill;
  // frame 2 leaves its top row of 40. Frame 0 comes before frame 2 so that red would show in that
  // row if the window were not filled again.
  struct Case {
    int frame, red, blue, cyan, yellow;
  } cases[] = {{1, 0, 400, 0, 400}, {0, 800, 0, 0, 0}, {2, 0, 0, 760, 40}, {0, 800, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    anim->ShowFrame(c.frame);
    EXPECT_EQ(CountColor(r, PegColorRed), c.red);
    EXPECT_EQ(CountColor(r, PegColorBlue), c.blue);
    EXPECT_EQ(CountColor(r, PegColorCyan), c.cyan);
    EXPECT_EQ(CountColor(r, PegColorYellow), c.yellow);
  }
}
