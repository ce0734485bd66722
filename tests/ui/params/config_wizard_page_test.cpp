// The wizard page base: which keys store the page first and reach the frame, and a page without
// a frame staying deaf.
#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "tests/ui/ScreenFixture.h"
#include "tests/ui/dialogs/DialogProbe.h"
#include "ui/dialogs/ConfigWizardMessages.h"
#include "ui/frame/MainWindow.h"
#include "ui/params/ConfigWizardPage.h"
#include "platform/gui/PegPrompt.h"
#include "ui/params/TabFocusGroup.h"
#include "ui/params/WizardText.h"
#include "ui/widgets/EditField.h"
#include "tests/ui/params/WizardKeyRecorder.h"
#include "tests/TestPaths.h"

namespace {

class CountingPage : public ConfigWizardPage {
 public:
  explicit CountingPage(PegThing* frame) {
    Resize(PegRect(kLeft, kTop, kLeft + kWidth - 1, kTop + kHeight - 1));
    if (frame) SetFrame(frame);
    LoadValues();
  }
  void LoadValues() override { ++loads; }
  void StoreValues() override {
    ++stores;
    SetValid(acceptNext);
  }
  int loads = 0, stores = 0;
  bool acceptNext = true;
};

class WizardPageBase : public ScreenFixture {
 protected:
  // The wizard's help window, with two help texts, in `holder`.
  static ConfigWizardMessages* OpenHelp(PegThing* holder) {
    WriteBytes("C:\\SYS\\MSG_CONFIG_WIZ_UK.TXT", "\xFF\xFE" + Utf16(L"IDS_001=First help\nIDS_002=Second\n"));
    auto* help = new ConfigWizardMessages(0, 35, holder);
    holder->Add(help);
    g_ConfigWizardMessages = help;
    return help;
  }
};

TEST_F(WizardPageBase, KeysStoreThePageFirstWhereTheyLeaveItAndReachTheFrameThroughTheQueue) {
  auto* frame = new KeyRecorder;
  Pm()->Add(frame);
  auto* page = new CountingPage(frame);
  frame->Add(page);
  EXPECT_EQ(page->loads, 1);
  struct Case {
    int key;
    bool stored, forwarded;
  };
  const Case cases[] = {
      {650, true, true},  {653, true, true},   {656, true, true},   {657, false, true},  {658, true, true},
      {659, false, true}, {660, false, true},  {27, false, true},   {604, false, true},  {605, false, true},
      {13, false, false}, {'5', false, false}, {606, false, false}, {649, false, false}, {661, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    frame->keys.clear();
    page->stores = 0;
    EXPECT_EQ(page->Message(PegMessage(gui::MSG_KEY, page, int16_t(c.key))), 0);
    // Stored at once, but the frame sees the key only when the queue reaches it.
    EXPECT_EQ(page->stores, c.stored ? 1 : 0);
    EXPECT_TRUE(frame->keys.empty());
    Run();
    EXPECT_EQ(frame->keys, c.forwarded ? std::vector<int>{c.key} : std::vector<int>{});
  }
  // A rejected value leaves the flag false; the page key is forwarded anyway.
  page->acceptNext = false;
  frame->keys.clear();
  page->Message(PegMessage(gui::MSG_KEY, page, int16_t(656)));
  Run();
  EXPECT_FALSE(page->IsValuesValid());
  EXPECT_EQ(frame->keys, std::vector<int>{656});
}

TEST_F(WizardPageBase, APageWithoutFrameIgnoresEveryMessage) {
  auto* holder = new KeyRecorder;
  Pm()->Add(holder);
  auto* page = new CountingPage(nullptr);
  holder->Add(page);
  for (uint16_t type : {gui::MSG_KEY, gui::MSG_CURRENT, gui::MSG_CLOSE, gui::SignalType(3, 1)})
    EXPECT_EQ(page->Message(PegMessage(type, page, int16_t(650))), 0);
  Run();
  EXPECT_EQ(page->stores, 0);
  EXPECT_TRUE(holder->keys.empty());
  // The close was ignored too: the page is still there.
  EXPECT_EQ(page->Parent(), holder);
}

TEST_F(WizardPageBase, HelpGoesToTheWizardsHelpWindowOnlyWhileOneExists) {
  ConfigWizardPage::ShowHelp(L"IDS_000");  // no window: nothing happens
  ConfigWizardPage::ClearHelp();
  auto* holder = new KeyRecorder;
  Pm()->Add(holder);
  ConfigWizardMessages* help = OpenHelp(holder);
  ConfigWizardPage::ShowHelp(L"IDS_001");
  EXPECT_EQ(Text(DialogProbe::GetTextBox(help)), L"First help");
  ConfigWizardPage::ShowHelp(L"IDS_164");
  EXPECT_EQ(Text(DialogProbe::GetTextBox(help)), L"");
  ConfigWizardPage::ClearHelp();
  EXPECT_EQ(Text(DialogProbe::GetTextBox(help)), L"...");
  g_ConfigWizardMessages = nullptr;
}

// Two boxes of controls, some with help: the base handles their focus signals.
class HelpPage : public ConfigWizardPage {
 public:
  explicit HelpPage(PegThing* frame) {
    Place(kLeft, kTop);
    for (int b = 0; b < 2; ++b) {
      boxes[b] = NewBox(PegRect(10 + 300 * b, 80, 290 + 300 * b, 200), 3212);
      AddToEnd(boxes[b], false);
      AddField(boxes[b], PegRect(20 + 300 * b, 100, 120 + 300 * b, 123), uint16_t(3 + 2 * b));
      AddCheck(boxes[b], PegRect(20 + 300 * b, 130, 220 + 300 * b, 153), 3246, uint16_t(4 + 2 * b));
    }
    static constexpr HelpKey kHelp[] = {{3, L"IDS_001"}, {4, nullptr}, {6, L"IDS_002"}};
    AddHelp(kHelp);
    SetFrame(frame);
  }
  void LoadValues() override {}
  void StoreValues() override {}
  using ConfigWizardPage::BoxOf;
  using ConfigWizardPage::Control;
  using ConfigWizardPage::Field;
  TabFocusGroup* boxes[2] = {};
};

TEST_F(WizardPageBase, AControlWithHelpBecomesItsOwnBoxsFocusControlAndShowsItsHelp) {
  auto* frame = new KeyRecorder;
  Pm()->Add(frame);
  ConfigWizardMessages* help = OpenHelp(frame);
  auto* page = new HelpPage(frame);
  frame->Add(page);
  for (uint16_t id : {3, 4}) EXPECT_EQ(page->BoxOf(id), page->boxes[0]) << id;
  for (uint16_t id : {5, 6}) EXPECT_EQ(page->BoxOf(id), page->boxes[1]) << id;
  EXPECT_EQ(page->BoxOf(99), nullptr);
  auto signal = [&](uint16_t id, int kind) { return page->Message(PegMessage(gui::SignalType(id, kind), page, int16_t(id))); };
  struct Case {
    uint16_t id;
    int box;                 // whose focus control it becomes; -1 none
    const wchar_t* shown;    // the help window's text after it; null: as before
  };
  const Case cases[] = {{6, 1, L"Second"}, {3, 0, L"First help"}, {4, 0, L"..."}, {5, -1, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::wstring before = Text(DialogProbe::GetTextBox(help));
    PegThing* focus[2] = {page->boxes[0]->GetFocusControl(), page->boxes[1]->GetFocusControl()};
    EXPECT_EQ(signal(c.id, gui::SIGNAL_FOCUS), 0);
    for (int b = 0; b < 2; ++b)
      EXPECT_EQ(page->boxes[b]->GetFocusControl(), b == c.box ? page->Control(c.id) : focus[b]) << b;
    EXPECT_EQ(Text(DialogProbe::GetTextBox(help)), c.shown ? std::wstring(c.shown) : before);
  }
  // A value field with help is dark cyan while it has the focus and white again after.
  signal(3, gui::SIGNAL_FOCUS);
  EXPECT_EQ(page->Field(3)->GetColor(0), PegColorDarkCyan);
  signal(3, gui::SIGNAL_FOCUS_LOST);
  EXPECT_EQ(page->Field(3)->GetColor(0), PegColorWhite);
  g_ConfigWizardMessages = nullptr;
}

// Two value rows in a box: each label shows its field's caption, and a store's refusal turns the
// label of the refused field red.
constexpr NumberField kFirst = wizardtext::DecimalField(3227, 100.0);
constexpr NumberField kSecond = wizardtext::WholeField(3226, 0, 9);

class RowPage : public ConfigWizardPage {
 public:
  RowPage() {
    Place(40, 75);
    TabFocusGroup* box = NewBox(PegRect(50, 85, 600, 200), 3212);
    AddToEnd(box, false);
    constexpr RowColumns kColumns{20, 300, 310, 400, 25, kEnterAsDown};
    first = AddRow(box, kColumns, 30, kFirst, 5, 3);
    second = AddRow(box, kColumns, 55, kSecond, 6, 4);
  }
  void LoadValues() override {}
  void StoreValues() override {
    wizardtext::Refusals refused;
    wizardtext::Number(kFirst, wizardtext::FieldText(first), refused);
    wizardtext::Number(kSecond, wizardtext::FieldText(second), refused);
    MarkRefused(refused);
  }
  using ConfigWizardPage::Control;
  EditField* first;
  EditField* second;
};

TEST_F(WizardPageBase, AValueRowShowsItsFieldsCaptionAndTurnsRedWhenItsTextIsRefused) {
  RowPage page;
  auto label = [&](uint16_t id) { return dynamic_cast<PegPrompt*>(page.Control(id)); };
  ASSERT_NE(label(5), nullptr);
  ASSERT_NE(label(6), nullptr);
  EXPECT_EQ(std::wstring(label(5)->DataGet()), PegTextThing::LookupString(3227));
  EXPECT_EQ(std::wstring(label(6)->DataGet()), PegTextThing::LookupString(3226));
  // Label and field share the row, at the columns from the page's corner.
  EXPECT_EQ(label(6)->mReal, PegRect(60, 130, 340, 154));
  EXPECT_EQ(page.second->mReal, PegRect(350, 130, 440, 154));
  EXPECT_EQ(page.second->GetEnterMode(), 1);  // Enter moves on as cursor-down
  struct Case {
    const wchar_t *first, *second;
    bool firstRed, secondRed;
  };
  const Case cases[] = {{L"1.5", L"3", false, false}, {L"abc", L"3", true, false},
                        {L"1", L"12", false, true},   {L"200", L"2.5", true, true}, {L"7", L"0", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.first, c.first + std::wcslen(c.first)));
    page.first->DataSet(c.first);
    page.second->DataSet(c.second);
    page.StoreValues();
    EXPECT_EQ(label(5)->GetColor(0), c.firstRed ? 9 : PegColorLightGray);
    EXPECT_EQ(label(6)->GetColor(0), c.secondRed ? 9 : PegColorLightGray);
  }
}

}  // namespace

namespace {

// The shipped help files: a text for every key the pages use, in both languages.
TEST_F(WizardPageBase, ShippedHelpFilesHoldEveryKey) {
  auto* holder = new KeyRecorder;
  Pm()->Add(holder);
  const int32_t saved = CurrentLanguage;
  for (const char* name : {"MSG_CONFIG_WIZ_UK.TXT", "MSG_CONFIG_WIZ_IT.TXT"}) {
    SCOPED_TRACE(name);
    std::FILE* f = std::fopen((std::string(CNC_TEST_DATA_DIR) + "/C/SYS/" + name).c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string bytes;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
    WriteBytes((std::string("C:\\SYS\\") + name).c_str(), bytes);
    CurrentLanguage = std::string(name).find("_IT") != std::string::npos ? 1 : 0;
    auto* help = new ConfigWizardMessages(0, 35, holder);
    holder->Add(help);
    EXPECT_EQ(help->GetEntryCount(), 165u);
    for (int k = 0; k <= 164; ++k) {
      wchar_t key[8];
      std::swprintf(key, 8, L"IDS_%03d", k);
      help->ShowHelp(key);
      const std::wstring text = Text(DialogProbe::GetTextBox(help));
      EXPECT_GT(text.size(), 10u) << k;
      EXPECT_EQ(text.find(L'\r'), std::wstring::npos) << k;
    }
    holder->Remove(help);
    delete help;
  }
  CurrentLanguage = saved;
}

}  // namespace
