/*
 * Starts the kernel, keyboard and text tables before each test, stops the kernel after it, and
 * gives tests key input and pixel checks on the screen.
 */
#include "GuiTestFixture.h"

#include "platform/kernel/kernel.h"
#include "tests/TestPaths.h"

void GuiTest::SetUp() {
  krn::Start(krn::Options{true});
  gui::InstallKeyboard();
  // A static initialiser runs once per process, so later tests reuse the installed tables.
  static bool tables = gui::InstallTextTables(CNC_TEST_DATA_DIR);
  (void)tables;
  PegTextThing::SetLanguage(0);
  Pm()->Reset();
}

void GuiTest::TearDown() {
  Pm()->Reset();
  krn::SetKeySink(nullptr, nullptr);
  krn::Shutdown();
}

void GuiTest::Key(int code, int32_t modifiers) {
  PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, int16_t(code), modifiers));
  gui::RunPending();
}

int GuiTest::CountColor(const PegRect& rect, UCHAR color) {
  int n = 0;
  // Both edges count: PegRect(0, 0, 9, 1) covers 20 pixels.
  for (int y = rect.wTop; y <= rect.wBottom; ++y)
    for (int x = rect.wLeft; x <= rect.wRight; ++x) n += Scr()->GetPixel(x, y) == color;
  return n;
}

PegRect GuiTest::BoundsOf(const PegRect& rect, UCHAR color) {
  PegRect b;
  for (int y = rect.wTop; y <= rect.wBottom; ++y)
    for (int x = rect.wLeft; x <= rect.wRight; ++x)
      if (Scr()->GetPixel(x, y) == color) b = b | PegRect(x, y, x, y);
  return b;
}
