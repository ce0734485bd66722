// The production data screen from the main menu (tests/ui/ScreenFixture.h rig): the checks
// before a production start, the start with its locked fields and captions, the keys that need a
// logged operator, and the times shown in minutes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/production/PRODUCTION_Module.h"
#include "net/production/ProductionDataScreen.h"
#include "platform/gui/PegPresentationManager.h"
#include "tests/net/NetScreensProbe.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/menu/MenuFixture.h"
#include "tests/ui/program/DialogScript.h"
#include "ui/widgets/EditField.h"

namespace {

using PDS = ProductionDataScreen;

class ProductionScreen : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    CreateDirectoryA("C:\\PROD", nullptr);
    CreateDirectoryA("C:\\PROD\\ARCHIVE", nullptr);
    module = dynamic_cast<PRODUCTION_Module*>(&g_CNC.Production());
    ASSERT_NE(module, nullptr);
    module->Init("C:\\PROD", "C:\\PROD\\ARCHIVE");
    SetGen(217, 1);
    screen = PressTo<PDS>({Soft(6)});
    ASSERT_NE(screen, nullptr);
  }
  void Fill(const wchar_t* order, const wchar_t* row, const wchar_t* phase, const wchar_t* amount,
            const wchar_t* op = L"ANN") {
    const wchar_t* texts[PDS::kInputs] = {L"", order, row, phase, L"AREA", L"BOLT", amount, op};
    for (int r = 1; r < PDS::kInputs; ++r) NetScreensProbe::GetInput(screen, r)->DataSet(texts[r]);
  }
  // A soft key of the screen, its questions answered in turn.
  void SoftKey(int n, std::initializer_list<bool> answers = {}) {
    dialogs.answers.assign(answers.begin(), answers.end());
    QueueKey(649 + n);
    dialogs.Arm();
    Run();
  }
  std::string Events() { return Bytes("C:\\PROD\\PROD_ACT.CSV"); }
  static bool Editable(EditField* f) { return f->Style() & gui::EF_EDIT; }

  PRODUCTION_Module* module = nullptr;
  PDS* screen = nullptr;
  Dialogs dialogs;
};

TEST_F(ProductionScreen, StartIsCheckedBeforeAnyEvent) {
  // A number that is no count is refused with the field named (regression: "12ab" was 12).
  const std::wstring amount = L"Value not valid! " + LS(659) + L": a whole number from 1 to 2147483647";
  const std::wstring row = L"Value not valid! " + LS(675) + L": a whole number from 1 to 2147483647";
  struct Case {
    const wchar_t *order, *row, *phase, *amount;
    bool asked;           // the confirmation came up
    std::wstring box;     // the warning's text
    const char* stored;   // ODP_CODE afterwards
  } cases[] = {
      {L"A12", L"3", L"PH", L"", false, LS(408), ""},             // amount empty: nothing asked
      {L"A12", L"3", L"PH", L"0", true, amount, "A12"},           // amount 0: refused after the question
      {L"A13", L"3", L"PH", L"12ab", true, amount, "A13"},
      {L"B7", L"-1", L"PH", L"5", true, row, "B7"},               // OdP row -1
      {L"C1", L"3", L"PHASE67890X", L"5", true, LS(395), "C1"},  // phase of 11 characters
      {L"..\\X", L"3", L"PH", L"5", true, LS(395), "C1"},         // an order that would leave the archive
      {L"D;2", L"3", L"PH", L"5", true, LS(395), "C1"},           // one that would split a row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.order, c.order + wcslen(c.order)));
    dialogs.boxes.clear();
    dialogs.questions.clear();
    Fill(c.order, c.row, c.phase, c.amount);
    SoftKey(1, {true});
    EXPECT_EQ(dialogs.questions.size(), c.asked ? 1u : 0u);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].find(c.box), 0u);
    EXPECT_EQ(module->IsProdStarted(), 0);
    EXPECT_STREQ(module->GetBuffer4()->ODP_CODE, c.stored);
    EXPECT_TRUE(Events().empty());
  }
  // Ten characters of phase are accepted.
  dialogs.boxes.clear();
  Fill(L"A12", L"3", L"PHASE67890", L"5");
  SoftKey(1, {true});
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_EQ(module->IsProdStarted(), 1);
  EXPECT_STREQ(module->GetBuffer4()->PHASE, "PHASE67890");
}

// The screen is closed while a key's warning or question is up: the key's work after it stops
// (it went on with the fields and the captions of the closed screen).
TEST_F(ProductionScreen, AKeyStopsWhenTheScreenIsClosedDuringItsBoxOrQuestion) {
  struct Case {
    const char* name;
    const wchar_t* amount;
    bool started;  // a production runs first
    int key;
    int closeAt;  // the dialog that is up when the screen goes
  } cases[] = {
      {"start with a field empty: the warning", L"", false, 1, 0},
      {"start refused after the question: the warning", L"0", false, 1, 1},
      {"start: the question", L"5", false, 1, 0},
      {"piece: the question", L"5", true, 2, 0},
      {"production abort: the question", L"5", true, 3, 0},
      {"piece abort: the question", L"5", true, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(L"A12", L"3", L"PH", c.amount);
    if (c.started) {
      SoftKey(1, {true});
      ASSERT_EQ(module->IsProdStarted(), 1);
      if (c.key == 4) SoftKey(2, {true});
    }
    PegPresentationManager::Watch open(screen);
    dialogs.closing = screen;
    dialogs.closeAt = c.closeAt;
    SoftKey(c.key, {true, true});
    dialogs.closing = nullptr;
    EXPECT_EQ(open.Get(), nullptr);
    // The next test case on a fresh screen and module.
    if (module->IsProdStarted()) {
      module->LogEvent(PROD_ABORT, nullptr);
    }
    screen = PressTo<PDS>({Soft(6)});
    ASSERT_NE(screen, nullptr);
  }
}

TEST_F(ProductionScreen, StartLocksTheFieldsAndOperatorKeysGuardTheOthers) {
  Fill(L"A12", L"3", L"PH", L"100");
  SoftKey(1, {true});
  ASSERT_EQ(module->IsProdStarted(), 1);
  EXPECT_EQ(module->IsOperatorLogged(), 1);  // the first start logs the operator in
  EXPECT_STREQ(module->GetBuffer4()->OPERATOR_NAME, "ANN");
  for (int r = 0; r < PDS::kInputs; ++r) {
    EXPECT_FALSE(Editable(NetScreensProbe::GetInput(screen, r))) << r;
    EXPECT_EQ(NetScreensProbe::GetInput(screen, r)->GetColor(0), PegColorLightGray) << r;
  }
  EXPECT_EQ(KeyShown(0), LS(665));
  EXPECT_EQ(KeyShown(1), LS(666));
  EXPECT_EQ(KeyShown(4), LS(671));

  SoftKey(2, {true});
  EXPECT_EQ(module->IsPieceStarted(), 1);
  EXPECT_EQ(KeyShown(1), LS(667));

  // Logged out, the piece, abort and end keys ask nothing and send nothing.
  SoftKey(5, {true});
  ASSERT_EQ(module->IsOperatorLogged(), 0);
  EXPECT_TRUE(Editable(NetScreensProbe::GetInput(screen, PDS::kOperator)));
  const std::string rows = Events();
  EXPECT_NE(rows.find("LOGOUT_OPER"), std::string::npos);
  dialogs.questions.clear();
  for (int k : {1, 2, 3, 4}) SoftKey(k, {true});
  EXPECT_TRUE(dialogs.questions.empty());
  EXPECT_EQ(Events(), rows);
  EXPECT_EQ(module->IsProdStarted(), 1);

  // Login again, then the end: the fields open again.
  NetScreensProbe::GetInput(screen, PDS::kOperator)->DataSet(L"BEA");
  SoftKey(5, {true});
  EXPECT_STREQ(module->GetBuffer4()->OPERATOR_NAME, "BEA");
  SoftKey(1, {true});
  EXPECT_EQ(module->IsProdStarted(), 0);
  EXPECT_TRUE(Editable(NetScreensProbe::GetInput(screen, PDS::kOrder)));
  EXPECT_FALSE(Editable(NetScreensProbe::GetInput(screen, PDS::kOperator)));
  EXPECT_EQ(Bytes("C:\\PROD\\ARCHIVE\\PROD0001_A12_3.CSV"), Events());

  // Without a production the operator key does nothing at all.
  dialogs.questions.clear();
  SoftKey(5, {true});
  EXPECT_TRUE(dialogs.questions.empty());
}

TEST_F(ProductionScreen, TimesShowMinutesAfterARefresh) {
  {
    auto lock = module->LockRecords();
    module->GetBuffer196()->TIME_WORK = 90;
    module->GetBuffer196()->TIME_REJECT = 45;
    module->GetBuffer196()->PIECE_EXECUTED = 12;
  }
  Run();
  EXPECT_EQ(Text(NetScreensProbe::GetDisplay(screen, PDS::kWork)), L"0.00");  // no timer: unchanged while open
  PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CURRENT, screen));
  Run();
  EXPECT_EQ(Text(NetScreensProbe::GetDisplay(screen, PDS::kWork)), L"1.50");
  EXPECT_EQ(Text(NetScreensProbe::GetDisplay(screen, PDS::kDiscard)), L"0.75");
  EXPECT_EQ(Text(NetScreensProbe::GetDisplay(screen, PDS::kPieces)), L"12");
  Key(27);
  EXPECT_EQ(PDS::GetInstanceCount(), 0);
}

}  // namespace
