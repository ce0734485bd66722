// The find dialog and the date and time dialog, run modally with the keys queued before the run
// as the keyboard would send them. The fixture reads the language tables from CNC_TEST_DATA_DIR.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/CNC.h"
#include "tests/ui/dialogs/BoxWatch.h"
#include "tests/ui/dialogs/DialogProbe.h"
#include "tests/ui/dialogs/KeyedDialogFixture.h"
#include "tests/ui/frame/MainWindowProbe.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/DateTimeDialog.h"
#include "ui/dialogs/FindDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/widgets/EditField.h"
#include "tests/TestPaths.h"

using namespace gui;

namespace {

std::wstring LS(int id) { return PegTextThing::LookupString(id); }

class UtilityDialogs : public KeyedDialogFixture {
 protected:
  // Keys that empty the field with the focus and type the text; null leaves the field as it is.
  static std::vector<int> Retype(const char* text) {
    std::vector<int> keys;
    if (!text) return keys;
    keys.assign(24, KEY_BACKSPACE);
    for (; *text; ++text) keys.push_back(*text);
    return keys;
  }
  // The three fields from the top, each retyped (null: kept), Enter between them, then confirm.
  static std::vector<int> Fields(const char* top, const char* middle, const char* bottom) {
    std::vector<int> keys;
    for (const char* t : {top, middle, bottom}) {
      std::vector<int> k = Retype(t);
      keys.insert(keys.end(), k.begin(), k.end());
      keys.push_back(KEY_ENTER);
    }
    keys.back() = KEY_F9;
    return keys;
  }
  static std::wstring Shown(const PegTextThing* t) {
    return t->DataGet() ? std::wstring(t->DataGet()) : std::wstring();
  }
  static SYSTEMTIME Now() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return t;
  }
  static void SetNow(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    SYSTEMTIME t{year, month, 0, day, hour, minute, second, 0};
    ASSERT_TRUE(SetLocalTime(&t));
  }
  // The date (mode 0) or time (mode 1) dialog on 15 June 2030, 12:34:56.
  static DateTimeDialog* OpenDateTime(int mode) {
    SetNow(2030, 6, 15, 12, 34, 56);
    return new DateTimeDialog(200, 175, mode, nullptr);
  }
  // The dialog run on the three fields' keys; the box they open is noted in `box` and answered,
  // and when `refused` Esc then leaves the dialog.
  static SIGNED RunOnFields(DateTimeDialog* dialog, const char* top, const char* middle, const char* bottom,
                            bool refused, BoxWatch& box) {
    if (refused) box.after = {KEY_ESC};
    Queue(Fields(top, middle, bottom));
    box.Queue();
    return dialog->Execute();
  }
};

TEST_F(UtilityDialogs, FindReturnsTheTextAndTheLine) {
  const struct {
    const char* what;
    const char* before;
    std::vector<int> keys;
    int32_t keepCase;
    SIGNED result;
    const char* text;
    int32_t line;
    std::vector<int> afterRefusal = {};
  } cases[] = {
      {"unchanged", "FOR", {KEY_F9}, 0, ID_OK, "FOR", 77},
      {"line only", "FOR", Then(Retype(""), {KEY_ENTER, '1', '2', '0', KEY_F9}), 0, ID_OK, "", 120},
      {"capitals", "", Then(Retype("abc"), {KEY_F9}), 0, ID_OK, "ABC", 77},
      {"case kept", "", Then(Retype("abc"), {KEY_F9}), 0x800, ID_OK, "abc", 77},
      {"one blank", "OLD", Then(Retype(" "), {KEY_F9}), 0, ID_OK, "OLD", 77},
      {"12.9", "OLD", {KEY_ENTER, '1', '2', '.', '9', KEY_F9}, 0, ID_OK, "OLD", 12},
      // Regression: letters were read as line 0, a number past the integers as their end. Now
      // the refusal is shown and the dialog stays open on the Line field.
      {"x5", "OLD", {KEY_ENTER, 'x', '5', KEY_F9}, 0, ID_CANCEL, "OLD", 77, {KEY_ESC}},
      {"x5 corrected", "OLD", {KEY_ENTER, 'x', '5', KEY_F9}, 0, ID_OK, "OLD", 5, {KEY_BACKSPACE, '5', KEY_F9}},
      {"-12.9", "OLD", {KEY_ENTER, ' ', '-', '1', '2', '.', '9', KEY_F9}, 0, ID_CANCEL, "OLD", 77, {KEY_ESC}},
      {"huge", "OLD", {KEY_ENTER, '9', '9', '9', '9', '9', '9', '9', '9', '9', '9', '9', KEY_F9}, 0, ID_CANCEL, "OLD",
       77, {KEY_ESC}},
      {"Esc in String", "OLD", Then(Retype("new"), {KEY_ESC}), 0, ID_CANCEL, "OLD", 77},
      {"Esc in Line", "OLD", {KEY_ENTER, '5', KEY_ESC}, 0, ID_CANCEL, "OLD", 77},
  };
  for (const auto& c : cases) {
    g_CNC.SetParam(PAR_GENERAL, 0, 88, c.keepCase);
    char text[301] = {};
    std::strcpy(text, c.before);
    int32_t line = 77;
    auto* dialog = new FindDialog(200, 175, nullptr, text, &line, 1104);
    BoxWatch box;
    box.after = c.afterRefusal;
    Queue(c.keys);
    box.Queue();
    EXPECT_EQ(dialog->Execute(), c.result) << c.what;
    EXPECT_STREQ(text, c.text) << c.what;
    EXPECT_EQ(line, c.line) << c.what;
    EXPECT_EQ(box.text.empty(), c.afterRefusal.empty()) << c.what;
    if (!c.afterRefusal.empty()) {
      EXPECT_EQ(box.text, L"Value not valid! Line: a number from 0 to 2147483647 (" + LS(3850) + L")") << c.what;
    }
  }
}

TEST_F(UtilityDialogs, FindLayoutAndTheFocusColours) {
  char text[301] = "FOR";
  int32_t line = 0;
  auto* dialog = new FindDialog(200, 175, nullptr, text, &line, 1104);
  EXPECT_STREQ(dialog->Title()->DataGet(), PegTextThing::LookupString(1104));
  EXPECT_EQ(dialog->mReal, PegRect(200, 175, 599, 374));
  EXPECT_EQ(DialogProbe::GetStringField(dialog)->mReal, PegRect(345, 238, 544, 267));
  EXPECT_EQ(DialogProbe::GetLineField(dialog)->mReal, PegRect(345, 295, 544, 324));
  EXPECT_STREQ(DialogProbe::GetStringField(dialog)->DataGet(), L"FOR");
  EXPECT_EQ(Shown(DialogProbe::GetLineField(dialog)), L"");
  Pm()->Add(dialog);
  RunPending();
  ASSERT_EQ(Pm()->GetInputFocus(), DialogProbe::GetStringField(dialog));
  EXPECT_EQ(DialogProbe::GetStringField(dialog)->GetColor(0), PegColorDarkCyan);
  for (int k = 0; k < 8; ++k) EXPECT_STREQ(MainWindowProbe::SoftKey(root, k)->DataGet(), PegTextThing::LookupString(651));
  Key(KEY_ENTER);
  EXPECT_EQ(Pm()->GetInputFocus(), DialogProbe::GetLineField(dialog));
  EXPECT_EQ(DialogProbe::GetStringField(dialog)->GetColor(0), PegColorWhite);
  EXPECT_EQ(DialogProbe::GetLineField(dialog)->GetColor(0), PegColorDarkCyan);
  Key(KEY_ESC);
}

// Regression: a number outside a field's range was left out without a word, a longer one taken
// by its low 16 bits (65537 as 1). Such a field is refused now with its name and range, the
// dialog stays open on it (Esc then leaves the clock as it was).
TEST_F(UtilityDialogs, DateFieldsTakeOnlyWhatLiesInRange) {
  const std::wstring day = L"Value not valid! " + LS(3105) + L": a whole number from 1 to 31 (" + LS(3850) + L")";
  const std::wstring month = L"Value not valid! " + LS(3106) + L": a whole number from 1 to 12 (" + LS(3850) + L")";
  const std::wstring year = L"Value not valid! " + LS(3107) + L": a whole number from 2007 to 2100 (" + LS(3850) + L")";
  const struct {
    const char *day, *month, *year;
    SIGNED result;
    WORD y, m, d;
    std::wstring box = {};
  } cases[] = {
      {"20", "7", "2031", ID_OK, 2031, 7, 20},
      {nullptr, nullptr, nullptr, ID_OK, 2030, 6, 15},
      {"31", "12", "2006", ID_CANCEL, 2030, 6, 15, year},
      {"1", "13", "2101", ID_CANCEL, 2030, 6, 15, month},
      {"3", "1", "2007", ID_OK, 2007, 1, 3},
      {"3", "1", "2100", ID_OK, 2100, 1, 3},
      {"65537", "2", "2010", ID_CANCEL, 2030, 6, 15, day},
      {"-1", "", "2031", ID_CANCEL, 2030, 6, 15, day},
      {"1", "", "", ID_OK, 2030, 6, 1},  // empty fields keep their parts
      {"7x", "1", "2031", ID_CANCEL, 2030, 6, 15, day},
      {"29", "2", "2032", ID_OK, 2032, 2, 29},
      // Regression: day 31 was taken in any month.
      {"31", "4", nullptr, ID_CANCEL, 2030, 6, 15, LS(374) + L" "},
      {"29", "2", "2031", ID_CANCEL, 2030, 6, 15, LS(374) + L" "},
  };
  for (const auto& c : cases) {
    auto* dialog = OpenDateTime(0);
    EXPECT_STREQ(DialogProbe::GetTopField(dialog)->DataGet(), L"15");
    EXPECT_STREQ(DialogProbe::GetBottomField(dialog)->DataGet(), L"2030");
    BoxWatch box;
    const bool refused = c.box.find(L"Value not valid!") == 0;
    EXPECT_EQ(RunOnFields(dialog, c.day, c.month, c.year, refused, box), c.result) << c.day;
    SYSTEMTIME t = Now();
    EXPECT_EQ(t.wYear, c.y) << c.day;
    EXPECT_EQ(t.wMonth, c.m) << c.day;
    EXPECT_EQ(t.wDay, c.d) << c.day;
    EXPECT_EQ(t.wHour, 12);
    EXPECT_EQ(t.wMinute, 34);
    EXPECT_EQ(box.text, c.box) << c.day;
    if (!c.box.empty()) {
      EXPECT_EQ(box.title, PegTextThing::LookupString(1123));
    }
  }
}

TEST_F(UtilityDialogs, TimeFieldsTakeOnlyWhatLiesInRange) {
  const struct {
    const char *hour, *minute, *second;
    SIGNED result;
    WORD h, m, s;
    std::wstring box = {};
  } cases[] = {
      {"8", "5", "7", ID_OK, 8, 5, 7},
      {"", "", "", ID_OK, 0, 0, 0},  // an empty field reads 0, which is in range
      {"24", "60", "60", ID_CANCEL, 12, 34, 56, L"Value not valid! " + LS(3158) + L": a whole number from 0 to 23 (" + LS(3851) + L")"},
      {"1", "65596", "1", ID_CANCEL, 12, 34, 56, L"Value not valid! " + LS(3120) + L": a whole number from 0 to 59 (" + LS(3851) + L")"},
      {"23", "59", "59", ID_OK, 23, 59, 59},
  };
  for (const auto& c : cases) {
    auto* dialog = OpenDateTime(1);
    EXPECT_STREQ(dialog->Title()->DataGet(), PegTextThing::LookupString(3586));
    EXPECT_STREQ(DialogProbe::GetTopLabel(dialog)->DataGet(), PegTextThing::LookupString(3158));
    EXPECT_STREQ(DialogProbe::GetTopField(dialog)->DataGet(), L"12");
    BoxWatch box;
    EXPECT_EQ(RunOnFields(dialog, c.hour, c.minute, c.second, !c.box.empty(), box), c.result) << c.hour;
    EXPECT_EQ(box.text, c.box) << c.hour;
    SYSTEMTIME t = Now();
    EXPECT_EQ(t.wHour, c.h) << c.hour;
    EXPECT_EQ(t.wMinute, c.m) << c.hour;
    EXPECT_EQ(t.wSecond, c.s) << c.hour;
    EXPECT_EQ(t.wDay, 15);
  }
}

// Regression: confirming the date set the time of day back to when the dialog opened, and the
// time dialog the date likewise.
TEST_F(UtilityDialogs, ConfirmationChangesOnlyTheEditedHalfOfTheClock) {
  auto* date = OpenDateTime(0);
  krn::AdvanceTimeUs(3ull * 3600 * 1'000'000);  // three hours with the dialog open
  Queue(Fields("16", nullptr, nullptr));
  EXPECT_EQ(date->Execute(), ID_OK);
  SYSTEMTIME t = Now();
  EXPECT_EQ(t.wDay, 16);
  EXPECT_EQ(t.wHour, 15);
  EXPECT_EQ(t.wMinute, 34);

  SetNow(2030, 6, 15, 23, 59, 50);
  auto* time = new DateTimeDialog(200, 175, 1, nullptr);
  krn::AdvanceTimeUs(20'000'000);  // past midnight
  Queue(Fields("8", nullptr, nullptr));
  EXPECT_EQ(time->Execute(), ID_OK);
  t = Now();
  EXPECT_EQ(t.wDay, 16);
  EXPECT_EQ(t.wHour, 8);
  EXPECT_EQ(t.wMinute, 59);
  EXPECT_EQ(t.wSecond, 50);
}

TEST_F(UtilityDialogs, DateEscAndOtherModesLeaveTheClock) {
  auto* dialog = OpenDateTime(0);
  EXPECT_STREQ(dialog->Title()->DataGet(), PegTextThing::LookupString(3581));
  Queue({KEY_BACKSPACE, KEY_BACKSPACE, '1', KEY_ENTER, KEY_ESC});
  EXPECT_EQ(dialog->Execute(), ID_CANCEL);
  EXPECT_EQ(Now().wDay, 15);

  auto* none = new DateTimeDialog(200, 175, 2, nullptr);
  EXPECT_EQ(Shown(DialogProbe::GetTopField(none)), L"");
  EXPECT_EQ(Shown(DialogProbe::GetTopLabel(none)), L"");
  Queue({KEY_F9});
  EXPECT_EQ(none->Execute(), ID_OK);
  EXPECT_EQ(Now().wDay, 15);
  EXPECT_EQ(Now().wMinute, 34);
}

}  // namespace
