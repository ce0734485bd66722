// The bit functions page over a seeded store: the boxes it ticks from general parameter 88 and
// the word it stores back, its read-only boxes, help keys and Esc.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/ui/ScreenFixture.h"
#include "tests/ui/dialogs/DialogProbe.h"
#include "tests/ui/params/WizardKeyRecorder.h"
#include "tests/ui/params/WizardPageProbe.h"
#include "ui/dialogs/ConfigWizardMessages.h"
#include "ui/params/ParameterSet.h"
#include "ui/params/TabFocusGroup.h"
#include "ui/params/WizardBitFunctionsPage.h"
#include "ui/widgets/ChoiceItems.h"

namespace {

class BitFunctionsPage : public ScreenFixture {};

TEST_F(BitFunctionsPage, LoadTicksTheSetBitsAndStoreKeepsWhatThePageDoesNotShow) {
  struct Case {
    double stored;
    std::vector<int32_t> ticked;  // bits ticked after the load
    std::vector<int32_t> tick;    // bits the operator ticks before the store
    double expected;
  };
  const Case cases[] = {
      {2048, {11}, {}, 2048},
      {5.9, {0, 2}, {}, 5},
      {16384, {14}, {}, 16384},                      // read-only box, shown ticked and kept
      {0, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 16383},
      {131072 + 32768 + 1, {0}, {3}, 131072 + 32768 + 9},  // bit 15 and bit 17 as stored
      {-1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    g_CNC.SetParam(PAR_GENERAL, 0, 88, c.stored);
    ParameterSet set;
    WizardBitFunctionsPage page(0, 75, nullptr, &set);
    for (int32_t b = 0; b < 16; ++b) {
      bool want = false;
      for (int32_t t : c.ticked) want = want || t == b;
      EXPECT_EQ(WizardPageProbe::GetBox(&page, b)->IsSelected(), want) << b;
    }
    for (int32_t b : c.tick) WizardPageProbe::GetBox(&page, b)->SetSelected(true);
    page.StoreValues();
    EXPECT_TRUE(page.IsValuesValid());
    EXPECT_EQ(set.GetGeneralTable()->Find("GEN_BIT_FUNCTION", 88)->GetValue(), c.expected);
    // The copy only: the store changes at the wizard's save.
    EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 88), c.stored);
  }
}

TEST_F(BitFunctionsPage, EncodingsRunWithoutThePage) {
  g_CNC.SetParam(PAR_GENERAL, 0, 88, 2048 + 65536);
  ParameterSet set;
  ASSERT_EQ(bitfunctions::Load(set), 2048 + 65536);
  std::array<bool, bitfunctions::kEditableBits> ticked{};
  ticked[1] = true;
  ASSERT_TRUE(bitfunctions::Store(set, ticked));
  EXPECT_EQ(set.GetGeneralTable()->Find("GEN_BIT_FUNCTION", 88)->GetValue(), 65536 + 2);
}

TEST_F(BitFunctionsPage, BoxesTakeFocusWithTheirHelpAndEscGoesToTheFrame) {
  WriteBytes("C:\\SYS\\MSG_CONFIG_WIZ_UK.TXT",
             "\xFF\xFE" + Utf16(L"IDS_082=Bit zero help\nIDS_093=Lower case help\nIDS_097=Bit fifteen\n"));
  auto* frame = new KeyRecorder;
  Pm()->Add(frame);
  auto* help = new ConfigWizardMessages(0, 35, frame);
  frame->Add(help);
  g_ConfigWizardMessages = help;
  ParameterSet set;
  auto* page = new WizardBitFunctionsPage(0, 75, frame, &set);
  frame->Add(page);

  EXPECT_EQ(WizardPageProbe::BoxOf(page, 18)->GetFocusControl(), WizardPageProbe::GetBox(page, 0));
  for (int32_t b = 0; b < 16; ++b) EXPECT_EQ((WizardPageProbe::GetBox(page, b)->Style() & gui::AF_ENABLED) != 0, b < 14) << b;
  struct Case {
    int32_t bit;
    const wchar_t* text;
  };
  for (const Case& c : {Case{11, L"Lower case help"}, Case{15, L"Bit fifteen"}, Case{0, L"Bit zero help"}}) {
    page->Message(PegMessage(gui::SignalType(18 - c.bit, gui::SIGNAL_FOCUS), page, int16_t(18 - c.bit)));
    EXPECT_EQ(WizardPageProbe::BoxOf(page, 18)->GetFocusControl(), WizardPageProbe::GetBox(page, c.bit));
    EXPECT_EQ(Text(DialogProbe::GetTextBox(help)), c.text);
  }
  page->Message(PegMessage(MSG_CHILD_ESC, page));
  Run();
  EXPECT_EQ(frame->keys, std::vector<int>{27});
  g_ConfigWizardMessages = nullptr;
}

}  // namespace
