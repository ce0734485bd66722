// The main panel's two questions: Select Macro and Working options, run modally and driven by
// keys: what each opens with, what confirmation writes, and that Esc writes nothing.
#include <cstring>
#include <functional>

#include "cad/panel/CadDialogs.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/menu/MenuFixture.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"

namespace {

class CadDialogs : public MenuFixture {
 protected:
  template <class D>
  SIGNED RunDialog(D* d, const std::function<void(D*)>& inside) {
    Probe probe([&] { inside(d); });
    probe.Queue();
    Pm()->Add(d);
    return d->Execute();
  }
};

TEST_F(CadDialogs, SelectMacroGivesTheChosenContourMacroAndEscKeepsTheResult) {
  struct Case {
    int choose;  // 0 untouched, 163, 164
    bool confirm;
    SIGNED answer;
    int32_t result;
  } cases[] = {
      {0, true, 1002, 163},
      {164, true, 1002, 164},
      {163, true, 1002, 163},
      {164, false, 1003, -7},
  };
  for (const Case& c : cases) {
    int32_t result = -7;
    auto* d = new SelectMacroDialog(200, 190, &result);
    const SIGNED answer = RunDialog<SelectMacroDialog>(d, [&](SelectMacroDialog* dlg) {
      EXPECT_TRUE(dlg->G163()->IsSelected());
      EXPECT_FALSE(dlg->G164()->IsSelected());
      if (c.choose == 164) dlg->G164()->SetSelected(true);
      if (c.choose == 163) dlg->G163()->SetSelected(true);
      if (c.confirm)
        QueueKey(658);
      else
        QueueKey(gui::KEY_ESC);  // in the focused radio button
    });
    EXPECT_EQ(answer, c.answer) << c.choose;
    EXPECT_EQ(result, c.result) << c.choose;
  }
}

TEST_F(CadDialogs, WorkingOptionsOpenFromTheLocationsAndConfirmWritesThem) {
  struct Case {
    uint8_t direction;
    int32_t compensation;
    const char* number;
    // What the dialog opens with.
    bool inverted;
    const wchar_t* shown;  // selected compensation button
    // What is typed and chosen, and what confirmation stores.
    const wchar_t* typed;
    int chooseComp;  // 0 none, else 40/41/42
    bool chooseInverted;
    const char* storedNumber;
    int32_t storedComp;
    uint8_t storedDirection;
  } cases[] = {
      {0, 40, "", false, L"C", L"12abc", 0, false, "12", 40, 0},
      {1, 41, "7", true, L"41", L"0", 42, false, "", 42, 0},
      {5, 42, "33", true, L"42", L"", 0, true, "", 42, 1},
      {0, 7, "", false, L"", L"-5", 0, false, "", 7, 0},
      {0, 0, "", false, L"", L"9", 41, true, "9", 41, 1},
  };
  for (const Case& c : cases) {
    uint8_t direction = c.direction;
    int32_t comp = c.compensation;
    char number[100];
    std::strcpy(number, c.number);
    auto* d = new WorkingOptionsDialog(100, 127, nullptr, &direction, &comp, number, sizeof number);
    const SIGNED answer = RunDialog<WorkingOptionsDialog>(d, [&](WorkingOptionsDialog* dlg) {
      EXPECT_EQ(dlg->Inverted()->IsSelected(), c.inverted) << c.number;
      EXPECT_NE(dlg->Normal()->IsSelected(), c.inverted);
      std::wstring shown;
      if (dlg->CenterMilling()->IsSelected()) shown += L"C";
      if (dlg->G41()->IsSelected()) shown += L"41";
      if (dlg->G42()->IsSelected()) shown += L"42";
      EXPECT_EQ(shown, c.shown) << c.compensation;
      std::wstring wide;
      for (const char* p = c.number; *p; ++p) wide += wchar_t(*p);
      EXPECT_EQ(std::wstring(dlg->NumberField()->DataGet() ? dlg->NumberField()->DataGet() : L""), wide);
      dlg->NumberField()->DataSet(c.typed);
      if (c.chooseComp == 40) dlg->CenterMilling()->SetSelected(true);
      if (c.chooseComp == 41) dlg->G41()->SetSelected(true);
      if (c.chooseComp == 42) dlg->G42()->SetSelected(true);
      (c.chooseInverted ? dlg->Inverted() : dlg->Normal())->SetSelected(true);
      QueueKey(658);
    });
    EXPECT_EQ(answer, 1002);
    EXPECT_STREQ(number, c.storedNumber) << c.number;
    EXPECT_EQ(comp, c.storedComp) << c.number;
    EXPECT_EQ(direction, c.storedDirection) << c.number;
  }
}

TEST_F(CadDialogs, WorkingOptionsCancelledWritesNothingAndBlanksTheSoftKeys) {
  uint8_t direction = 1;
  int32_t comp = 41;
  char number[100] = "44";
  auto* d = new WorkingOptionsDialog(100, 127, nullptr, &direction, &comp, number, sizeof number);
  const SIGNED answer = RunDialog<WorkingOptionsDialog>(d, [&](WorkingOptionsDialog* dlg) {
    for (int k = 0; k < 8; ++k) EXPECT_EQ(KeyShown(k), LS(651)) << k;
    dlg->NumberField()->DataSet(L"3");
    dlg->G42()->SetSelected(true);
    dlg->Normal()->SetSelected(true);
    QueueKey(gui::KEY_ESC);
  });
  EXPECT_EQ(answer, 1003);
  EXPECT_EQ(direction, 1);
  EXPECT_EQ(comp, 41);
  EXPECT_STREQ(number, "44");
}

}  // namespace
