// The text entry and two-field input dialogs, run modally with the keys queued before the run
// as the keyboard would send them. The fixture reads the language tables from
// CNC_TEST_DATA_DIR.
#include <cstring>
#include <string>
#include <vector>

#include "core/CNC.h"
#include "tests/ui/dialogs/BoxWatch.h"
#include "tests/ui/dialogs/DialogProbe.h"
#include "tests/ui/dialogs/KeyedDialogFixture.h"
#include "tests/ui/frame/MainWindowProbe.h"
#include "platform/gui/PegPresentationManager.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/dialogs/TwoFieldInputDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/NumberEntry.h"
#include "tests/TestPaths.h"

using namespace gui;

namespace {

class EntryDialogsTest : public KeyedDialogFixture {
 protected:
  static std::vector<int> Text(const char* text) {
    std::vector<int> keys;
    for (; *text; ++text) keys.push_back(*text);
    return keys;
  }
};

TEST_F(EntryDialogsTest, TextEntryStoresWhatTheBufferHoldsOnlyOnConfirmation) {
  struct Case {
    const char* what;
    const char* initial;
    std::vector<int> keys;
    int32_t keepCase;
    SIGNED result;
    const char* stored;
  } cases[] = {
      {"15 typed into 11", "", Then(Text("0123456789ABCDE"), {KEY_F9}), 0, ID_OK, "0123456789"},
      {"upper case", "", Then(Text("abc1"), {KEY_F9}), 0, ID_OK, "ABC1"},
      {"lower case kept", "", Then(Text("abc1"), {KEY_F9}), 0x800, ID_OK, "abc1"},
      {"empty entry", "OLD", {KEY_BACKSPACE, KEY_BACKSPACE, KEY_BACKSPACE, KEY_F9}, 0, ID_OK, "OLD"},
      {"one blank", "OLD", {KEY_BACKSPACE, KEY_BACKSPACE, KEY_BACKSPACE, ' ', KEY_F9}, 0, ID_OK, "OLD"},
      {"escape", "OLD", Then(Text("xyz"), {KEY_ESC}), 0, ID_CANCEL, "OLD"},
      {"enter does not confirm", "OLD", Then(Text("1"), {KEY_ENTER, KEY_ESC}), 0, ID_CANCEL, "OLD"},
      {"initial text replaced by the first key", "G1", Then(Text("2"), {KEY_F9}), 0, ID_OK, "2"},
      {"initial text edited after a cursor key", "G1", {KEY_END, '2', KEY_F9}, 0, ID_OK, "G12"},
  };
  for (const Case& c : cases) {
    g_CNC.SetParam(PAR_GENERAL, 0, 88, c.keepCase);
    char buffer[11] = {};
    std::strcpy(buffer, c.initial);
    auto* dialog = new TextEntryDialog(200, 175, buffer, nullptr, nullptr, 1066, 11);
    for (int k = 0; k < 8; ++k) root->SetSoftKeyText(165 + k, k);
    Queue(c.keys);
    EXPECT_EQ(dialog->Execute(), c.result) << c.what;
    EXPECT_STREQ(buffer, c.stored) << c.what;
    for (int k = 0; k < 8; ++k)  // blank until the caller restores its own
      EXPECT_STREQ(MainWindowProbe::SoftKey(root, k)->DataGet(), PegTextThing::LookupString(651)) << c.what << k;
  }
}

// Regression: with the maximum length -1 the dialog wrote up to 301 bytes whatever the caller's
// buffer held.
TEST_F(EntryDialogsTest, TextEntryNeverWritesBeyondTheCallersBuffer) {
  struct {
    char buffer[8];
    char after[8];
  } memory;
  std::memset(&memory, 'Z', sizeof memory);
  memory.buffer[0] = '\0';
  auto* dialog = new TextEntryDialog(200, 175, memory.buffer, sizeof memory.buffer, nullptr, nullptr, 1066);
  Queue(Then(Text("ABCDEFGHIJKLMNOPQRST"), {KEY_F9}));
  EXPECT_EQ(dialog->Execute(), ID_OK);
  EXPECT_STREQ(memory.buffer, "ABCDEFG");
  EXPECT_EQ(std::string(memory.after, 8), "ZZZZZZZZ");

  char large[301] = {};
  auto* full = new TextEntryDialog(200, 175, large, nullptr, nullptr, 1066);
  Queue(Then(std::vector<int>(310, 'w'), {KEY_F9}));
  EXPECT_EQ(full->Execute(), ID_OK);
  EXPECT_EQ(std::strlen(large), 300u);
}

// The buffer is the owner's (a screen's member): an owner closed while the dialog runs gets
// nothing written into it (it was written into freed memory); a living owner gets the text.
TEST_F(EntryDialogsTest, TextEntryWritesNothingForAnOwnerClosedMeanwhile) {
  struct Owner : PegWindow {
    Owner() : PegWindow(PegRect(0, 35, 799, 529)) {}
    char buffer[11] = {};
  };
  for (bool closed : {false, true}) {
    auto* owner = new Owner;
    PegThing::Presentation()->Add(owner);
    PegPresentationManager::Watch alive(owner);
    auto* dialog = new TextEntryDialog(200, 175, owner->buffer, nullptr, owner, 1066, 11);
    Queue(Text("abc"));
    if (closed) PegThing::MessageQueue()->Push(PegMessage(MSG_CLOSE, owner));
    Queue({KEY_F9});
    EXPECT_EQ(dialog->Execute(), ID_OK) << closed;
    EXPECT_EQ(alive.Get() == nullptr, closed);
    if (closed) continue;
    EXPECT_STREQ(owner->buffer, "ABC");
    PegThing::Presentation()->Remove(owner);
    delete owner;
  }
}

TEST_F(EntryDialogsTest, TextEntryTitles) {
  char buffer[11] = {};
  auto* blank = new TextEntryDialog(200, 175, buffer, nullptr, nullptr, L"", 11);
  EXPECT_STREQ(blank->Title()->DataGet(), L" ");
  auto* none = new TextEntryDialog(200, 175, buffer, nullptr, nullptr, static_cast<const PEGCHAR*>(nullptr), 11);
  EXPECT_EQ(none->Title()->DataGet(), nullptr);
  auto* byId = new TextEntryDialog(200, 175, buffer, nullptr, nullptr, 1066, 11);
  EXPECT_STREQ(byId->Title()->DataGet(), PegTextThing::LookupString(1066));
  EXPECT_EQ(byId->mReal, PegRect(200, 175, 599, 374));
  EXPECT_EQ(DialogProbe::Field(byId)->mReal, PegRect(224, 260, 577, 289));
  delete blank;
  delete none;
  delete byId;
}

// Regression: an emptied numeric entry confirmed the caller's preset text ("0" became an origin
// value, a tool length), and a refusal came only after the dialog had closed, the typed text
// lost. A numeric entry refuses on the confirm key what its rule refuses, an emptied or blank
// field and a text longer than the entry keeps included, and stays open on the text as typed;
// a field whose empty text has a meaning takes it and keeps the caller's text.
TEST_F(EntryDialogsTest, NumericTextEntryRefusesInTheDialogAndKeepsTheTypedText) {
  const NumberField value{.caption = 1075, .min = -1000, .max = 1000};
  const NumberField keeps{.caption = 1075, .min = -1000, .max = 1000, .emptyMeans = kEmptyKeeps};
  const std::wstring range = L"Value not valid! " + std::wstring(PegTextThing::LookupString(1075)) +
                             L": a number from -1000 to 1000";
  const std::vector<int> clear(6, KEY_BACKSPACE);
  struct Case {
    const char* what;
    const NumberField* rule;
    std::vector<int> keys;
    std::wstring refusal, kept;  // the box, and the field's text left beside it
    SIGNED result;
    const char* stored;
  } cases[] = {
      {"emptied", &value, Then(clear, {KEY_F9}), range, L"", ID_CANCEL, "0"},
      {"one blank", &value, Then(clear, {' ', KEY_F9}), range, L" ", ID_CANCEL, "0"},
      {"three blanks", &value, Then(clear, {' ', ' ', ' ', KEY_F9}), range, L"   ", ID_CANCEL, "0"},
      {"past the range", &value, Then(Text("1000.5"), {KEY_F9}), range, L"1000.5", ID_CANCEL, "0"},
      {"longer than the entry keeps", &value, Then(Text("000000012"), {KEY_F9}),
       L"Value not valid! " + std::wstring(PegTextThing::LookupString(1075)) + L": at most 6 characters; " +
           std::wstring(PegTextThing::LookupString(1075)) + L": a number from -1000 to 1000",
       L"000000012", ID_CANCEL, "0"},
      {"a number", &value, Then(Text("-12.5"), {KEY_F9}), L"", L"", ID_OK, "-12.5"},
      {"emptied, empty keeps the value", &keeps, Then(clear, {KEY_F9}), L"", L"", ID_OK, "0"},
  };
  for (const Case& c : cases) {
    char buffer[301] = "0";
    auto* dialog = new TextEntryDialog(200, 175, buffer, nullptr, nullptr, 1075, 7);
    dialog->SetNumber(*c.rule);
    std::wstring kept = L"(none)";
    BoxWatch box;
    box.then = [&] {
      if (auto* d = dynamic_cast<TextEntryDialog*>(Pm()->First()))
        kept = DialogProbe::Field(d)->DataGet() ? DialogProbe::Field(d)->DataGet() : L"";
    };
    box.after = {KEY_ESC};
    Queue(c.keys);
    box.Queue();
    EXPECT_EQ(dialog->Execute(), c.result) << c.what;
    EXPECT_EQ(box.text, c.refusal) << c.what;
    if (!c.refusal.empty()) {
      EXPECT_EQ(kept, c.kept) << c.what;
    }
    EXPECT_STREQ(buffer, c.stored) << c.what;
  }
}

// Regression: a field was read as its leading digits ("7x" as 7, "x7" as 0). A field that holds
// no tool number (0-250, empty 0) is refused now: the dialog stays open on it, nothing written.
TEST_F(EntryDialogsTest, TwoFieldsReadWholeNumbersOfTheTable) {
  struct Case {
    std::vector<int> keys;
    SIGNED result;
    int32_t t, n;
    std::wstring refusal = {};
    std::vector<int> afterRefusal = {};
  } cases[] = {
      {Then(Text("12"), {KEY_F9}), ID_OK, 12, 0},
      {Then(Then(Text(" 250 "), {KEY_ENTER}), Then(Text(" 30"), {KEY_F9})), ID_OK, 250, 30},
      {Then(Then(Text("7x"), {KEY_ENTER}), Then(Text("x7"), {KEY_F9})), ID_CANCEL, 99, 98,
       L"Value not valid! T: a whole number from 0 to 250 (" + std::wstring(PegTextThing::LookupString(3853)) + L")", {KEY_ESC}},
      {Then(Then(Text("7"), {KEY_ENTER}), Then(Text("x7"), {KEY_F9})), ID_OK, 7, 5,
       L"Value not valid! N: a whole number from 0 to 250 (" + std::wstring(PegTextThing::LookupString(3853)) + L")", {KEY_BACKSPACE, '5', KEY_F9}},
      {Then(Then(Text("-5"), {KEY_ENTER}), Then(Text("30"), {KEY_F9})), ID_CANCEL, 99, 98,
       L"Value not valid! T: a whole number from 0 to 250 (" + std::wstring(PegTextThing::LookupString(3853)) + L")", {KEY_ESC}},
      {Then(Text("251"), {KEY_F9}), ID_CANCEL, 99, 98,
       L"Value not valid! T: a whole number from 0 to 250 (" + std::wstring(PegTextThing::LookupString(3853)) + L")", {KEY_ESC}},
      {Then(Text("44"), {KEY_ESC}), ID_CANCEL, 99, 98},
  };
  for (const Case& c : cases) {
    int32_t t = 99, n = 98;
    auto* dialog = new TwoFieldInputDialog(200, 175, nullptr, &t, &n, 1105);
    BoxWatch box;
    box.after = c.afterRefusal;
    Queue(c.keys);
    box.Queue();
    EXPECT_EQ(dialog->Execute(), c.result);
    EXPECT_EQ(t, c.t);
    EXPECT_EQ(n, c.n);
    EXPECT_EQ(box.text, c.refusal);
  }
}

TEST_F(EntryDialogsTest, TwoFieldsShowTheFocusInDarkCyan) {
  int32_t t = 0, n = 0;
  auto* dialog = new TwoFieldInputDialog(200, 175, nullptr, &t, &n, 1105);
  Pm()->Add(dialog);
  RunPending();
  ASSERT_EQ(Pm()->GetInputFocus(), DialogProbe::FieldT(dialog));
  Key(KEY_ENTER);
  EXPECT_EQ(Pm()->GetInputFocus(), DialogProbe::FieldN(dialog));
  EXPECT_EQ(DialogProbe::FieldT(dialog)->GetColor(0), PegColorWhite);
  EXPECT_EQ(DialogProbe::FieldN(dialog)->GetColor(0), PegColorDarkCyan);
  Key(KEY_ESC);
  EXPECT_TRUE(Pm()->Children().empty() || Pm()->First() != dialog);
}

}  // namespace
