// The main panel's modal dialogs (Select Macro, Working options, the piece data), driven by keys:
// what each opens with, what confirmation writes, and that Esc writes nothing.
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>
#include <functional>

#include "cad/panel/CadDialogs.h"
#include "core/CNC.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "cad/panel/CadPieceDataDialog.h"
#include "cad/panel/ProfileSettingsDialog.h"
#include "platform/gui/PegGroup.h"
#include "platform/gui/PegPresentationManager.h"
#include "tests/ui/dialogs/BoxWatch.h"
#include "platform/gui/PegPrompt.h"
#include "platform/gui/PegString.h"
#include "tests/cad/CadPanelProbe.h"
#include "tests/cad/EngineMachine.h"
#include "ui/widgets/Notebook.h"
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
    bool refused = false;
  } cases[] = {
      {0, 40, "", false, L"C", L" 12 ", 0, false, "12", 40, 0},
      {1, 41, "7", true, L"41", L"0", 42, false, "", 42, 0},
      {5, 42, "33", true, L"42", L"", 0, true, "", 42, 1},
      {0, 0, "", false, L"", L"9", 41, true, "9", 41, 1},
      // Regression: "12abc" was stored as P12 and "-5" as no number; both are refused now (the
      // dialog stays open, Esc then leaves it), nothing is written.
      {0, 40, "4", false, L"C", L"12abc", 41, true, "4", 40, 0, true},
      {0, 7, "", false, L"", L"-5", 0, false, "", 7, 0, true},
  };
  for (const Case& c : cases) {
    uint8_t direction = c.direction;
    int32_t comp = c.compensation;
    char number[100];
    std::strcpy(number, c.number);
    auto* d = new WorkingOptionsDialog(100, 127, nullptr, &direction, &comp, number, sizeof number);
    BoxWatch box;
    box.after = {gui::KEY_ESC};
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
      EXPECT_EQ(std::wstring(CadPanelProbe::NumberField(dlg)->DataGet() ? CadPanelProbe::NumberField(dlg)->DataGet() : L""), wide);
      CadPanelProbe::NumberField(dlg)->DataSet(c.typed);
      if (c.chooseComp == 40) dlg->CenterMilling()->SetSelected(true);
      if (c.chooseComp == 41) dlg->G41()->SetSelected(true);
      if (c.chooseComp == 42) dlg->G42()->SetSelected(true);
      (c.chooseInverted ? dlg->Inverted() : dlg->Normal())->SetSelected(true);
      QueueKey(658);
      box.Queue();
    });
    EXPECT_EQ(answer, c.refused ? 1003 : 1002);
    EXPECT_EQ(box.text.empty(), !c.refused) << c.number;
    EXPECT_STREQ(number, c.storedNumber) << c.number;
    EXPECT_EQ(comp, c.storedComp) << c.number;
    EXPECT_EQ(direction, c.storedDirection) << c.number;
  }
}

// The answers are the owner's (the CAD panel's members): an owner closed while the dialog runs
// gets nothing written (it was written into freed memory); a living one gets them.
TEST_F(CadDialogs, WorkingOptionsWriteNothingForAnOwnerClosedMeanwhile) {
  struct Owner : PegWindow {
    Owner() : PegWindow(PegRect(0, 35, 799, 529)) {}
    uint8_t direction = 0;
    int32_t comp = 40;
    char number[100] = "";
  };
  for (bool closed : {false, true}) {
    auto* owner = new Owner;
    Pm()->Add(owner);
    PegPresentationManager::Watch alive(owner);
    auto* d = new WorkingOptionsDialog(100, 127, owner, &owner->direction, &owner->comp, owner->number,
                                       sizeof owner->number);
    const SIGNED answer = RunDialog<WorkingOptionsDialog>(d, [&](WorkingOptionsDialog* dlg) {
      CadPanelProbe::NumberField(dlg)->DataSet(L"12");
      dlg->G41()->SetSelected(true);
      dlg->Inverted()->SetSelected(true);
      if (closed) PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, owner));
      QueueKey(658);
    });
    EXPECT_EQ(answer, 1002) << closed;
    EXPECT_EQ(alive.Get() == nullptr, closed);
    if (closed) continue;
    EXPECT_EQ(owner->direction, 1);
    EXPECT_EQ(owner->comp, 41);
    EXPECT_STREQ(owner->number, "12");
    Pm()->Remove(owner);
    delete owner;
  }
}

TEST_F(CadDialogs, WorkingOptionsCancelledWritesNothingAndBlanksTheSoftKeys) {
  uint8_t direction = 1;
  int32_t comp = 41;
  char number[100] = "44";
  auto* d = new WorkingOptionsDialog(100, 127, nullptr, &direction, &comp, number, sizeof number);
  const SIGNED answer = RunDialog<WorkingOptionsDialog>(d, [&](WorkingOptionsDialog* dlg) {
    for (int k = 0; k < 8; ++k) EXPECT_EQ(KeyShown(k), LS(651)) << k;
    CadPanelProbe::NumberField(dlg)->DataSet(L"3");
    dlg->G42()->SetSelected(true);
    dlg->Normal()->SetSelected(true);
    QueueKey(gui::KEY_ESC);
  });
  EXPECT_EQ(answer, 1003);
  EXPECT_EQ(direction, 1);
  EXPECT_EQ(comp, 41);
  EXPECT_STREQ(number, "44");
}

// The piece data dialog driven as the operator drives it: the confirm key through the queue, a
// refusal's warning answered with Esc inside its own modal run, then Esc in a field. (Sending the
// confirm key straight to the dialog left the warning's modal run waiting for a key forever.)
TEST_F(CadDialogs, PieceDataIsStoredOnlyWhenEveryValueIsValid) {
  // Empty fields and a scale of 0 are "not correctly set"; a field that holds no number in its
  // range is named (regression: "-3abc" was stored as -3, "abc" and origin 0 as "not correct").
  const std::wstring notSet = LS(358) + L" ";
  const std::wstring origin = L"Value not valid! " + LS(443) + L": a whole number from 1 to 250";
  const std::wstring xMin = L"Value not valid! " + std::wstring(1, wchar_t(g_CNC.Iso().Channel(1).GetAxisLetter(
                                                                    g_CNC.Iso().Channel(1).GetPlaneAxis1()))) +
                            L" min: a number from -99999999 to 99999999";
  struct Case {
    const wchar_t* scale;
    const wchar_t* origin;
    const wchar_t* xmin;  // empty: refused
    bool accepted;
    std::wstring warning;
  } cases[] = {
      {L"2", L"1", L"50", true, L""},        {L"1.5", L"250", L"-3", true, L""},
      {L"1.5", L"250", L"-3abc", false, xMin}, {L"1", L"0", L"0", false, origin},
      {L"1", L"251", L"0", false, origin},   {L"0", L"5", L"0", false, notSet},
      {L"abc", L"5", L"0", false, L"Value not valid! Scale: a number from -999999 to 999999"},
      {L"1", L"5", L"", false, notSet},      {L"1", L"9", L"60", true, L""},  // X min above X max is taken as typed
  };
  for (const Case& c : cases) {
    cad::CadPiece piece;
    piece.SetXMin(-1);
    piece.SetXMax(40);
    piece.SetScale(1);
    piece.SetOrigin(7);
    auto* d = new CadPieceDataDialog(100, 127, nullptr, &piece, cad_test::Engine().Plane());
    std::wstring warning;
    bool stayedOpen = false;
    // Inside the warning's modal run: note its text and answer it.
    Probe answer([&] {
      if (auto* box = dynamic_cast<MessageBox*>(FrontWindow())) warning = box->GetText();
      QueueKey(gui::KEY_ESC);
    });
    // Once the warning is gone: the dialog is in front with what was typed, nothing is stored;
    // Esc in a field then cancels it.
    Probe after([&] {
      if (FrontWindow() != d) return after.Queue();
      stayedOpen = true;
      EXPECT_EQ(std::wstring(CadPanelProbe::FieldAt(d, CadPieceDataDialog::kOrigin)->DataGet()), c.origin);
      EXPECT_EQ(piece.GetOrigin(), 7);
      for (int k = 0; k < 8; ++k) EXPECT_EQ(KeyShown(k), LS(651)) << k;
      PegThing::MessageQueue()->Push(
          PegMessage(gui::MSG_KEY, CadPanelProbe::FieldAt(d, CadPieceDataDialog::kScale), int16_t(gui::KEY_ESC), 0));
    });
    const SIGNED result = RunDialog<CadPieceDataDialog>(d, [&](CadPieceDataDialog* dlg) {
      EXPECT_EQ(std::wstring(CadPanelProbe::FieldAt(dlg, CadPieceDataDialog::kXMax)->DataGet()), L"40.000000");
      EXPECT_EQ(std::wstring(CadPanelProbe::FieldAt(dlg, CadPieceDataDialog::kXMin)->DataGet()), L"-1.000000");
      EXPECT_EQ(std::wstring(CadPanelProbe::FieldAt(dlg, CadPieceDataDialog::kOrigin)->DataGet()), L"7");
      CadPanelProbe::FieldAt(dlg, CadPieceDataDialog::kScale)->DataSet(c.scale);
      CadPanelProbe::FieldAt(dlg, CadPieceDataDialog::kOrigin)->DataSet(c.origin);
      CadPanelProbe::FieldAt(dlg, CadPieceDataDialog::kXMin)->DataSet(c.xmin);
      QueueKey(658);
      if (!c.accepted) {
        answer.Queue();
        after.Queue();
      }
    });
    EXPECT_EQ(result, c.accepted ? 1002 : 1003) << c.scale << " " << c.origin;
    EXPECT_EQ(warning, c.warning) << c.scale << " " << c.origin;
    EXPECT_EQ(stayedOpen, !c.accepted);
    if (c.accepted) {
      EXPECT_EQ(piece.GetOrigin(), std::wcstol(c.origin, nullptr, 10));
      EXPECT_EQ(piece.GetScale(), std::wcstod(c.scale, nullptr));
      EXPECT_EQ(piece.GetXMin(), std::wcstod(c.xmin, nullptr));
      EXPECT_EQ(piece.GetXMax(), 40.0);  // untouched field stored as shown
    } else {
      EXPECT_EQ(piece.GetXMin(), -1.0);
      EXPECT_EQ(piece.GetScale(), 1.0);
    }
  }
}

TEST_F(CadDialogs, PieceDataEscAfterTypingKeepsThePieceAndEnterWalksTheFields) {
  cad::CadPiece piece;
  piece.SetYTranslate(2.5);
  auto* d = new CadPieceDataDialog(100, 127, nullptr, &piece, cad_test::Engine().Plane());
  Probe check([d] {
    EXPECT_TRUE(CadPanelProbe::FieldAt(d, CadPieceDataDialog::kXMax)->HasFocus());
    EXPECT_EQ(CadPanelProbe::FieldAt(d, CadPieceDataDialog::kXMin)->GetColor(0), PegColorWhite);
    EXPECT_EQ(CadPanelProbe::FieldAt(d, CadPieceDataDialog::kXMax)->GetColor(0), PegColorDarkCyan);
    QueueKey(gui::KEY_ESC);
  });
  const SIGNED result = RunDialog<CadPieceDataDialog>(d, [&](CadPieceDataDialog* dlg) {
    EXPECT_EQ(std::wstring(CadPanelProbe::FieldAt(dlg, CadPieceDataDialog::kYTranslate)->DataGet()), L"2.500000");
    Pm()->MoveFocusTree(CadPanelProbe::FieldAt(dlg, CadPieceDataDialog::kXMin));
    EXPECT_EQ(CadPanelProbe::FieldAt(dlg, CadPieceDataDialog::kXMin)->GetColor(0), PegColorDarkCyan);
    CadPanelProbe::FieldAt(dlg, CadPieceDataDialog::kYTranslate)->DataSet(L"9");
    QueueKey(gui::KEY_ENTER);  // never confirms: the focus goes to X max
    check.Queue();
  });
  EXPECT_EQ(result, 1003);
  EXPECT_EQ(piece.GetYTranslate(), 2.5);
}

TEST_F(CadDialogs, PieceDataCaptionsNameThePlaneAxes) {
  cad::CadPiece piece;
  Open(1);  // ISO 1 in its starting plane, X-Y
  CadPieceDataDialog d(100, 127, nullptr, &piece, cad_test::Engine().Plane());
  EXPECT_EQ(d.Caption(CadPieceDataDialog::kXMin), L"X min");
  EXPECT_EQ(d.Caption(CadPieceDataDialog::kXMax), L"X max");
  EXPECT_EQ(d.Caption(CadPieceDataDialog::kYMax), L"Y max");
  EXPECT_EQ(d.Caption(CadPieceDataDialog::kScale), L"Scale");
  EXPECT_EQ(d.Caption(CadPieceDataDialog::kOrigin), LS(443));
  EXPECT_EQ(d.Caption(CadPieceDataDialog::kYTranslate), L"Y" + LS(444));
  // A lathe's Z-X plane, and an axis without a letter.
  cad::CadPlane lathe;
  lathe.letter[0] = 'Z';
  lathe.letter[1] = 0;
  CadPieceDataDialog z(100, 127, nullptr, &piece, lathe);
  EXPECT_EQ(z.Caption(CadPieceDataDialog::kXMin), L"Z min");
  EXPECT_EQ(z.Caption(CadPieceDataDialog::kYMax), L"? max");
  EXPECT_EQ(z.Caption(CadPieceDataDialog::kXTranslate), L"Z" + LS(444));
}

// The texts of a page: groups and prompts as "[caption]" and "caption", radio buttons as "(text)",
// and each field as "_" with what it holds.
void PageTexts(const PegThing* node, std::vector<std::wstring>& out) {
  for (const PegThing* child : node->Children()) {
    if (auto* group = dynamic_cast<const PegGroup*>(child)) {
      out.push_back(L"[" + std::wstring(group->DataGet() ? group->DataGet() : L"") + L"]");
    } else if (auto* prompt = dynamic_cast<const PegPrompt*>(child)) {
      out.push_back(prompt->DataGet());
    } else if (auto* radio = dynamic_cast<const RadioButtonItem*>(child)) {
      out.push_back(L"(" + std::wstring(radio->DataGet()) + L")");
    } else if (auto* field = dynamic_cast<const PegString*>(child)) {
      out.push_back(L"_" + std::wstring(field->DataGet() ? field->DataGet() : L""));
    }
    PageTexts(child, out);
  }
}

TEST_F(CadDialogs, ProfileSettingsShowsItsThreePagesAndClosesOnlyWithTheConfirmKey) {
  auto L = [](std::initializer_list<int> ids) {
    std::vector<std::wstring> v;
    for (int id : ids) v.push_back(id < 0 ? L"[" + LS(-id) + L"]" : LS(id));
    return v;
  };
  auto withFields = [](std::vector<std::wstring> v) {
    std::vector<std::wstring> out;
    for (const std::wstring& t : v) {
      out.push_back(t);
      if (t[0] != L'[' && t[0] != L'(') out.push_back(L"_");
    }
    return out;
  };
  std::vector<std::wstring> profile = withFields(L({-148, 453, 142, 449, 497, -141, 459, 476, 543, -152}));
  for (int id : {562, 561}) profile.push_back(L"(" + LS(id) + L")");
  profile.push_back(L"[" + LS(150) + L"]");
  for (int id : {1130, 1129, 652}) profile.push_back(L"(" + LS(id) + L")");
  const std::vector<std::vector<std::wstring>> pages = {
      profile,
      withFields(L({-149, 492, 490, 491, 494, 493, 495, 496, -397, -1653})),
      withFields(L({-144, 490})),
  };
  auto* d = new ProfileSettingsDialog(120, 100);
  bool refusedKeys = false;
  Probe afterKeys([&] {
    refusedKeys = FrontWindow() == d;
    QueueKey(658);
  });
  const SIGNED result = RunDialog<ProfileSettingsDialog>(d, [&](ProfileSettingsDialog* dlg) {
    const int keys[8] = {85, 87, 89, 92, 94, 96, 99, 100};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(KeyShown(k), LS(keys[k])) << k;
    Notebook* book = dlg->Pages();
    ASSERT_EQ(book->PageCount(), 3);
    const int tabs[3] = {455, 456, 454};
    for (int n = 0; n < 3; ++n) {
      EXPECT_EQ(book->TabText(n), LS(tabs[n]));
      book->SelectPage(n);
      for (int m = 0; m < 3; ++m) EXPECT_EQ(book->Page(m)->IsVisible(), m == n) << n;
      std::vector<std::wstring> texts;
      PageTexts(book->Page(n), texts);
      EXPECT_EQ(texts, pages[size_t(n)]) << n;
    }
    // Other keys, Esc and Enter among them, leave it open.
    for (int key : {int(gui::KEY_ESC), int(gui::KEY_ENTER), int('a'), 650})
      PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, dlg, int16_t(key), 0));
    afterKeys.Queue();
  });
  EXPECT_TRUE(refusedKeys);
  EXPECT_EQ(result, 1002);
}

}  // namespace
