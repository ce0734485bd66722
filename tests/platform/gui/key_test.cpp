/*
 * Checks the way of a key from scan code to window: injected scan codes must arrive as translated
 * key and key-release messages, and a key message must reach the focused object before its window.
 */
#include "GuiTestFixture.h"
#include "platform/kernel/kernel.h"

using namespace gui;

using KeyTest = GuiTest;

TEST_F(KeyTest, InjectedScanCodesArriveAsKeyCodesWithTheirKeyUp) {
  // Shift turns the code of a letter from 'a' into 'A', while TAB keeps its code and shows shift
  // in the flag alone.
  struct Case { uint16_t scan; uint32_t mods; int code; bool shift; } cases[] = {
      {0x3B, 0, KEY_F1, false},         {0x1C, 0, KEY_ENTER, false},
      {0x0F, krn::MOD_SHIFT, KEY_TAB, true}, {0x1E, 0, 'a', false},
      {0x58, 0, KEY_F12, false},        {0x01, 0, KEY_ESC, false},
      {0xE048, 0, KEY_UP, false},       {0xE053, 0, KEY_DELETE, false},
      {0xE049, 0, KEY_PAGE_UP, false},  {0x0E, 0, KEY_BACKSPACE, false},
      {0x1D, 0, KEY_CTRL, false},       {0x38, 0, KEY_ALT, false},
      {0x44, 0, 659, false},            {0x1E, krn::MOD_SHIFT, 'A', true},
      {0xE037, 0, KEY_SCREEN_TO_BITMAP, false},
  };
  for (const Case& c : cases) {
    Pm()->Reset();
    auto* w = new RecordingWindow(PegRect(0, 0, 799, 599));
    Pm()->Add(w);
    // Drops whatever adding the window delivered, so that the count of two below covers the key
    // alone.
    w->received.clear();
    krn::InjectKey(c.scan, true, c.mods);
    krn::InjectKey(c.scan, false, c.mods);
    RunPending();
    // Fatal on a mismatch, because the lines below index both messages.
    ASSERT_EQ(w->received.size(), 2u) << std::hex << c.scan;
    EXPECT_EQ(w->received[0].wType, MSG_KEY);
    EXPECT_EQ(w->received[0].iData, c.code) << std::hex << c.scan;
    EXPECT_EQ((w->received[0].lData & KEY_SHIFT_FLAG) != 0, c.shift);
    EXPECT_EQ(w->received[1].wType, MSG_KEY_RELEASE);
    EXPECT_EQ(w->received[1].iData, c.code);
  }
}

TEST_F(KeyTest, LoneShiftMakesNoKeyMessage) {
  auto* w = new RecordingWindow(PegRect(0, 0, 799, 599));
  Pm()->Add(w);
  w->received.clear();
  // Unlike Ctrl and Alt in the table above, which arrive as keys with codes of their own.
  krn::InjectKey(0x2A, true, krn::MOD_SHIFT);
  RunPending();
  EXPECT_TRUE(w->received.empty());
}

TEST_F(KeyTest, KeysGoToTheObjectWithTheFocusAndUnusedOnesUpToItsWindow) {
  auto* w = new RecordingWindow(PegRect(0, 0, 799, 599));
  auto* button = new PegTextButton(PegRect(10, 10, 109, 69), L"Set", 5);
  w->Add(button);
  Pm()->Add(w);
  Pm()->SetFocus(button);
  Key(KEY_ENTER);  // the button's clicked signal to its window
  EXPECT_EQ(w->Count(SignalType(5, SIGNAL_CLICKED)), 1);
  Key(654);
  // A count of 1 also shows that the button kept the earlier ENTER to itself.
  EXPECT_EQ(w->Count(MSG_KEY), 1);
}

TEST_F(KeyTest, ClickedSignalOfTheOkIdEndsTheWindow) {
  auto* w = new PegWindow(PegRect(0, 0, 799, 599));
  auto* button = new PegTextButton(PegRect(10, 10, 109, 69), L"OK", ID_OK);
  w->Add(button);
  Pm()->Add(w);
  Pm()->SetFocus(button);
  // Neither w nor button may be used after this call.
  Key(KEY_ENTER);
  EXPECT_EQ(Pm()->First(), nullptr);  // removed and deleted
}
