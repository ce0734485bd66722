// The preset and move-to-point dialogs of the manual screen, run modally with the keys queued
// before the run as the keyboard would send them.
#include <string>
#include <vector>

#include "core/CNC.h"
#include "iso/IsoModule.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/dialogs/BoxWatch.h"
#include "tests/ui/dialogs/DialogProbe.h"
#include "tests/ui/frame/ScreenMachineFake.h"
#include "tests/ui/frame/MainWindowProbe.h"
#include "ui/dialogs/MoveToPointDialog.h"
#include "ui/dialogs/PresetDialog.h"
#include "ui/frame/MainWindow.h"
#include "ui/widgets/EditField.h"

using namespace gui;

namespace {

// Checks what the preset and move-to-point dialogs show, which keys close them and what the preset
// writes back to the caller's variables. A modal case queues its keys first, then a BoxWatch where
// a refusal can come, and only then calls Execute, which works through the queue until the dialog
// closes. Cases about looks build the dialog without running it, or add it to the presentation
// manager and send keys one at a time.
class ManualDialogsTest : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    root = new MainWindow(0, 0);  // its soft keys, not shown
    g_MainFrame.SetMainWindow(root);
  }
  void TearDown() override {
    // The frame lets go of the window before it is deleted, so that it does not keep a pointer to
    // freed memory. The base fixture, set up first, is torn down last.
    g_MainFrame.SetMainWindow(nullptr);
    delete root;
    ScreenFixture::TearDown();
  }
  static void Queue(const std::vector<int>& keys) {
    for (int k : keys) QueueKey(k);
  }
  // Empties a field holding an opening text of up to 12 characters, then types the text.
  static std::vector<int> Retype(const char* text) {
    // The opening texts here fit: 100 shows as "100.00000", 9 characters, and the 3 backspaces
    // left over find an empty field. Retype("10") gives 14 keys, and Retype("") only empties the
    // field.
    std::vector<int> keys(12, KEY_BACKSPACE);
    for (; *text; ++text) keys.push_back(*text);
    return keys;
  }
  // The first list is taken by value and extended, so calls can be nested: Then(Then(Retype("10"),
  // {KEY_ENTER}), ...) fills the upper field, moves on and goes on with the lower one.
  static std::vector<int> Then(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  MainWindow* root = nullptr;
};

TEST_F(ManualDialogsTest, PresetFormsShowTheirValuesAndTitles) {
  double value = 12.5, speed = 300;
  auto* preset = new PresetDialog(200, 175, &value, &speed, L" G91");
  EXPECT_EQ(Text(DialogProbe::UpperField(preset)), L"12.50000");
  EXPECT_EQ(Text(DialogProbe::LowerField(preset)), L"300.00000");
  EXPECT_EQ(Text(preset->Title()), LS(1076) + L" G91");
  EXPECT_EQ(DialogProbe::UpperField(preset)->mReal, PegRect(388, 247, 571, 276));
  EXPECT_EQ(DialogProbe::LowerField(preset)->mReal, PegRect(388, 282, 571, 311));
  delete preset;

  double radius = 12.5, offset = -0.25;
  // This form shows six decimals where the one above shows five, and puts the number 7 behind its
  // caption in the title.
  auto* corrector = new PresetDialog(200, 175, &radius, &offset, 7, LS(965).c_str(), LS(545).c_str(),
                                     LS(543).c_str());
  EXPECT_EQ(Text(DialogProbe::UpperField(corrector)), L"12.500000");
  EXPECT_EQ(Text(DialogProbe::LowerField(corrector)), L"-0.250000");
  EXPECT_EQ(Text(corrector->Title()), LS(965) + L" 7");
  delete corrector;
}

// Both numbers are written or neither: with 7 typed above and "1e" below, the value stays 5
// although 7 alone would pass. A case that lists no refusal expects the box text to be empty, so
// an unexpected message fails it too.
TEST_F(ManualDialogsTest, PresetWritesBackOnlyOnConfirmation) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    SIGNED result;
    double value, speed;
    std::wstring refusal = {};          // the message of a refused confirmation
    std::vector<int> afterRefusal = {};  // the keys once it is closed
  } cases[] = {
      {"both typed", Then(Then(Retype("10"), {KEY_ENTER}), Then(Retype("250.5"), {KEY_F9})), ID_OK, 10, 250.5},
      // An emptied field is refused, named (it was taken as 0: a move to 0, or at rapid speed).
      {"value emptied", Then(Retype(""), {KEY_F9}), ID_CANCEL, 5, 100,
       L"Value not valid! " + LS(451) + L": a number from -99999999 to 99999999", {KEY_ESC}},
      {"speed emptied", Then(Then(Retype("7"), {KEY_ENTER}), Then(Retype(" "), {KEY_F9})), ID_CANCEL, 5, 100,
       L"Value not valid! " + LS(3177) + L": a number from 0 to 999999", {KEY_ESC}},
      {"value emptied, then typed", Then(Retype(""), {KEY_F9}), ID_OK, 8, 100,
       L"Value not valid! " + LS(451) + L": a number from -99999999 to 99999999", Then(Retype("8"), {KEY_F9})},
      // Refused confirmations say why (regression: without a message) and leave the dialog open
      // on the field to correct.
      {"not a number", Then(Retype("4abc"), {KEY_F9}), ID_CANCEL, 5, 100,
       L"Value not valid! " + LS(451) + L": a number from -99999999 to 99999999", {KEY_ESC}},
      {"not a number, corrected", Then(Retype("4abc"), {KEY_F9}), ID_OK, 4, 100,
       L"Value not valid! " + LS(451) + L": a number from -99999999 to 99999999", Then(Retype("4"), {KEY_F9})},
      {"a speed not a number", Then(Then(Retype("7"), {KEY_ENTER}), Then(Retype("1e"), {KEY_F9})), ID_CANCEL, 5,
       100, L"Value not valid! " + LS(3177) + L": a number from 0 to 999999", {KEY_ESC}},
      {"a negative speed", Then(Then(Retype("7"), {KEY_ENTER}), Then(Retype("-5"), {KEY_F9})), ID_CANCEL, 5, 100,
       L"Value not valid! " + LS(3177) + L": a number from 0 to 999999", {KEY_ESC}},
      {"blanks around numbers", Then(Then(Retype(" -7 "), {KEY_ENTER}), Then(Retype("2.5e2"), {KEY_F9})), ID_OK,
       -7, 250},
      {"escape in the first field", Then(Retype("77"), {KEY_ESC}), ID_CANCEL, 5, 100},
      {"escape in the second field", Then(Then(Retype("77"), {KEY_ENTER}), Then(Retype("1"), {KEY_ESC})),
       ID_CANCEL, 5, 100},
      {"enter does not confirm", {KEY_ENTER, KEY_ENTER, KEY_ESC}, ID_CANCEL, 5, 100},
  };
  for (const Case& c : cases) {
    // The starting values differ from what the confirmed cases type, so an untouched variable can
    // be told from a written one. Where only the value is retyped, the speed comes back as 100
    // from its opening text.
    double value = 5, speed = 100;
    auto* dialog = new PresetDialog(200, 175, &value, &speed, L" G90");
    // The keys get texts first; otherwise the blank check after the run could pass on keys that
    // never had one.
    for (int k = 0; k < 8; ++k) root->SetSoftKeyText(165 + k, k);
    BoxWatch box;
    // These keys are sent only once the box is gone, so they reach the dialog and not the box.
    box.after = c.afterRefusal;
    Queue(c.keys);
    // The watch goes behind the keys because it has no patience set: a look taken before the
    // confirm key opened the box would find nothing and not be repeated.
    box.Queue();
    EXPECT_EQ(dialog->Execute(), c.result) << c.what;
    EXPECT_EQ(box.text, c.refusal) << c.what;
    EXPECT_DOUBLE_EQ(value, c.value) << c.what;
    EXPECT_DOUBLE_EQ(speed, c.speed) << c.what;
    for (int k = 0; k < 8; ++k)  // blank while it was open
      EXPECT_STREQ(MainWindowProbe::SoftKey(root, k)->DataGet(), PegTextThing::LookupString(651)) << c.what << k;
  }
}

// The dialog is added without Execute, which would return only after it closed; this way the focus
// and colours can be read between two keys.
TEST_F(ManualDialogsTest, PresetShowsTheFieldWithTheFocusInDarkCyan) {
  double value = 0, speed = 0;
  auto* dialog = new PresetDialog(200, 175, &value, &speed, L" G90");
  Pm()->Add(dialog);
  Run();
  ASSERT_EQ(Pm()->GetInputFocus(), DialogProbe::UpperField(dialog));
  EXPECT_EQ(DialogProbe::UpperField(dialog)->GetColor(0), PegColorDarkCyan);
  Key(KEY_ENTER);
  EXPECT_EQ(Pm()->GetInputFocus(), DialogProbe::LowerField(dialog));
  EXPECT_EQ(DialogProbe::UpperField(dialog)->GetColor(0), PegColorWhite);
  EXPECT_EQ(DialogProbe::LowerField(dialog)->GetColor(0), PegColorDarkCyan);
  Key(KEY_ESC);
}

TEST_F(ManualDialogsTest, MoveToPointLabelsFollowTheMode) {
  IsoChannel& iso = g_CNC.Iso().Channel(1);
  // The expected letters are read from the channel, not fixed. The check for X below keeps an
  // unset axis table from merely agreeing with itself.
  const std::wstring first(1, wchar_t(iso.GetAxisLetter(0))), second(1, wchar_t(iso.GetAxisLetter(1)));
  ASSERT_EQ(first, L"X");
  // Modes 1 and 2 show a third row, labelled R and A. The third label given for modes 0 and 3 is
  // not compared, as their row is not shown. Mode 3 names its first two rows A1 and A2 in place of
  // the axis letters.
  struct Case {
    int mode;
    std::wstring label1, label2, label3;
    bool thirdRow;
  } cases[] = {
      {0, first, second, L"R", false},
      {1, first, second, L"R", true},
      {2, first, second, L"A", true},
      {3, L"A1", L"A2", L"A", false},
  };
  for (const Case& c : cases) {
    auto* dialog = new MoveToPointDialog(200, 175, 12.5, -3, 45, nullptr, c.mode, 1, ControllerScreenMachine());
    EXPECT_EQ(Text(dialog->Title()), LS(958)) << c.mode;
    EXPECT_EQ(Text(DialogProbe::QuestionPrompt(dialog)), LS(298)) << c.mode;
    EXPECT_EQ(Text(DialogProbe::LabelPrompt(dialog, 0)), c.label1) << c.mode;
    EXPECT_EQ(Text(DialogProbe::LabelPrompt(dialog, 1)), c.label2) << c.mode;
    EXPECT_EQ(Text(DialogProbe::ValuePrompt(dialog, 0)), L"12.500000") << c.mode;
    EXPECT_EQ(Text(DialogProbe::ValuePrompt(dialog, 1)), L"-3.000000") << c.mode;
    // A row counts as shown when its prompts are children of the dialog. The pointers are used in
    // all four modes, so the prompts have to exist even where they are not added.
    EXPECT_EQ(DialogProbe::LabelPrompt(dialog, 2)->Parent() == dialog, c.thirdRow) << c.mode;
    EXPECT_EQ(DialogProbe::ValuePrompt(dialog, 2)->Parent() == dialog, c.thirdRow) << c.mode;
    if (c.thirdRow) {
      EXPECT_EQ(Text(DialogProbe::LabelPrompt(dialog, 2)), c.label3) << c.mode;
      EXPECT_EQ(Text(DialogProbe::ValuePrompt(dialog, 2)), L"45.000000") << c.mode;
    }
    EXPECT_EQ(DialogProbe::ValuePrompt(dialog, 0)->mReal, PegRect(340, 215, 499, 244));
    delete dialog;
  }
}

// In the last case a '1', Enter or F1 that confirmed would end the run with ID_OK before the Esc
// is reached, and the expected ID_CANCEL would not come.
TEST_F(ManualDialogsTest, MoveToPointAnswersOnlyToConfirmAndEscape) {
  struct Case {
    std::vector<int> keys;
    SIGNED result;
  } cases[] = {
      {{KEY_F9}, ID_OK},
      {{KEY_ESC}, ID_CANCEL},
      {{'1', KEY_ENTER, KEY_F1, KEY_ESC}, ID_CANCEL},  // other keys are swallowed
  };
  // Declared outside the loop, so it outlives each dialog that is given it.
  ScreenMachineFake machine;
  for (const Case& c : cases) {
    auto* dialog = new MoveToPointDialog(200, 175, 1, 2, 0, nullptr, 0, 1, machine);
    Queue(c.keys);
    // Execute is the last use of the dialog pointer; only dialogs that were never run are deleted
    // by the tests.
    EXPECT_EQ(dialog->Execute(), c.result);
  }
}

}  // namespace
