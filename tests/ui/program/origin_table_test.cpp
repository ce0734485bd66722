// The origin table and its "Set Origin" dialog on the headless GUI, driven by key messages: the
// rows, editing through the dialog, copying and clearing, the TAB-ORG files, the G28 positions
// and the saves of the parameter store.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/CNC.h"
#include "core/TextLines.h"
#include "core/params/AxisParams.h"
#include "tests/rig/SaveFaults.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/dialogs/BoxWatch.h"
#include "tests/ui/frame/ScreenMachineFake.h"
#include "tests/ui/program/SetOriginScreenProbe.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/program/OriginTableScreen.h"
#include "ui/program/SetOriginScreen.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/TableRows.h"

using namespace gui;

namespace {

// Keys that clear a field of up to 30 characters and type a text.
std::vector<int> Retype(const std::string& text) {
  std::vector<int> keys(40, KEY_BACKSPACE);
  for (char c : text) keys.push_back(c);
  return keys;
}

// The text ids of the message boxes shown (a box shows its text and a blank extra text).
std::vector<int32_t> Texts(const std::vector<std::wstring>& boxes) {
  std::vector<int32_t> ids;
  for (const std::wstring& b : boxes) {
    int32_t id = -1;
    for (int32_t t : {293, 389, 482, 505})
      if (b.rfind(PegTextThing::LookupString(t), 0) == 0) id = t;
    ids.push_back(id);
  }
  return ids;
}

class OriginTable : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    ASSERT_NE(StartGui(), nullptr);
  }

  OriginTableScreen* Open() {
    auto* s = new OriginTableScreen(0, 35, Root(), ControllerScreenMachine());
    ShowAsCurrent(s);
    return s;
  }

  // Presses a key of the screen and answers the modal windows it opens: text entries and
  // questions from the scripts, the "Set Origin" dialog through `onSetOrigin`, message boxes
  // with Esc (their texts kept).
  void Press(int key) {
    QueueKey(key);
    idle = 0;
    probe.Queue();
    Run();
  }

  std::deque<std::string> typed;
  std::deque<bool> answers;
  std::vector<std::wstring> boxes, questions;
  std::function<std::vector<int>(SetOriginScreen*)> onSetOrigin;

 private:
  // The window answered stays in front until the close its keys queue has been handled: a
  // look or two. Later the same address may hold a new window (the box of a failed save opened
  // by the answer to the question, before this look came round): it gets its answer.
  void Look() {
    PegThing* front = FrontWindow();
    if (front == answered && ++answeredLooks <= 2) {
      probe.Queue();
      return;
    }
    answered = nullptr;
    answeredLooks = 0;
    std::vector<int> keys;
    if (auto* box = dynamic_cast<MessageBox*>(front)) {
      boxes.push_back(box->GetText());
      keys = {KEY_ESC};
    } else if (auto* q = dynamic_cast<ConfirmDialog*>(front)) {
      questions.push_back(q->GetText());
      const bool yes = !answers.empty() && answers.front();
      if (!answers.empty()) answers.pop_front();
      keys = {yes ? KEY_F9 : KEY_ESC};
    } else if (dynamic_cast<TextEntryDialog*>(front)) {
      if (typed.empty()) {
        keys = {KEY_ESC};
      } else {
        keys = Retype(typed.front());
        keys.push_back(KEY_F9);
        typed.pop_front();
      }
    } else if (auto* d = dynamic_cast<SetOriginScreen*>(front)) {
      keys = onSetOrigin ? onSetOrigin(d) : std::vector<int>{KEY_F9};
    } else if (++idle > 3) {
      return;
    }
    if (!keys.empty()) answered = front;
    for (int k : keys) QueueKey(k);
    probe.Queue();
  }
  PegThing* answered = nullptr;
  int answeredLooks = 0;
  int idle = 0;
  Probe probe{[this] { Look(); }};
};

TEST_F(OriginTable, ShowsTheWorkingCopyOfTheStoreInTwoHundredFiftyRows) {
  g_CNC.SetParam(PAR_ORIGIN, 4, 2, -125.5);
  g_CNC.SetParam(PAR_ORIGIN_OFFSET, 4, 2, 0.25);
  OriginTableScreen* s = Open();
  ASSERT_EQ(s->GetList()->Count(), 250);
  EXPECT_EQ(s->GetList()->GetSelectedIndex(), 0);
  EXPECT_EQ(std::wstring(s->GetRow(0)->GetCellText(0)), L"01");
  EXPECT_EQ(std::wstring(s->GetRow(249)->GetCellText(0)), L"250");
  for (int a = 0; a < 8; ++a)
    EXPECT_EQ(std::wstring(s->GetRow(4)->GetCellText(1 + a)), std::wstring(1, wchar_t(g_CNC.GetAxisLetter(a))));
  EXPECT_EQ(std::wstring(s->GetRow(4)->GetCellText(9 + 2)), L"-125.500000");
  EXPECT_EQ(s->GetOffset(4, 2), 0.25);
  EXPECT_EQ(OriginTableScreen::GetInstanceCount(), 1);
  Press(KEY_ESC);
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(OriginTableScreen::GetInstanceCount(), 0);
}

// The dialog on its own: what the confirm key and Esc hand back.
TEST_F(OriginTable, SetOriginHandsBackWhatWasTyped) {
  struct Case {
    const char* name;
    uint8_t readOnly;
    std::vector<int> keys;
    int32_t result;
    double origin0, origin1, offset0;
    bool refused = false;
  };
  const std::vector<int> confirm = {KEY_F9};
  auto then = [](std::vector<int> a, std::vector<int> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      {"unchanged, rounded to six decimals", 0, confirm, ID_OK, 1.234568, -2.0, 0.5},
      {"an emptied field keeps its value", 0, then(Retype(""), confirm), ID_OK, 1.23456789, -2.0, 0.5},
      // Regression: letters were stored as 0 and "12.5mm" as 12.5; both are refused now with the
      // field named, the dialog stays open on the field, and Esc then leaves it.
      {"letters refused", 0, then(Retype("abc"), confirm), ID_CANCEL, 1.23456789, -2.0, 0.5, true},
      {"a number followed by letters refused", 0, then(Retype("12.5mm"), confirm), ID_CANCEL, 1.23456789, -2.0,
       0.5, true},
      {"Enter moves to the offset", 0, then({KEY_ENTER}, then(Retype("3"), confirm)), ID_OK, 1.234568, -2.0, 3.0},
      {"read-only offsets are passed over", 1, then({KEY_ENTER}, then(Retype("3"), confirm)), ID_OK, 1.234568, 3.0, 0.5},
      {"Esc changes nothing", 0, then(Retype("9"), {KEY_ESC}), ID_CANCEL, 1.23456789, -2.0, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double origins[8] = {1.23456789, -2.0, 0, 0, 0, 0, 0, 7};
    double offsets[8] = {0.5};
    ScreenMachineFake fake;  // the dialog reads no channel: the letters are the view's
    auto* d = new SetOriginScreen(187, 125, origins, offsets, c.readOnly, fake);
    BoxWatch box;
    box.after = {KEY_ESC};
    for (int k : c.keys) QueueKey(k);
    box.Queue();
    EXPECT_EQ(d->Execute(), c.result);
    if (c.refused) {
      const std::wstring letter(1, wchar_t(fake.GetAxisLetter(0)));
      EXPECT_EQ(box.text, L"Value not valid! " + LS(686) + L" " + letter + L": a number from -99999999 to 99999999 (" +
                              LS(3850) + L")");
    } else {
      EXPECT_EQ(box.text, L"");
    }
    EXPECT_DOUBLE_EQ(origins[0], c.origin0);
    EXPECT_DOUBLE_EQ(origins[1], c.origin1);
    EXPECT_DOUBLE_EQ(offsets[0], c.offset0);
    EXPECT_EQ(origins[7], 7.0);
  }
}

TEST_F(OriginTable, SetOriginShowsLettersValuesAndTheFocus) {
  double origins[8] = {1.23456789}, offsets[8] = {-0.5};
  ScreenMachineFake fake;  // the dialog reads no channel: the letters are the view's
  auto* d = new SetOriginScreen(187, 125, origins, offsets, 0, fake);
  Pm()->Add(d);
  Run();
  EXPECT_EQ(d->mReal, PegRect(187, 125, 611, 524));
  EXPECT_EQ(Text(d->Title()), LS(1110));
  EXPECT_EQ(Text(SetOriginScreenProbe::LetterText(d, 0)), L"X");
  EXPECT_EQ(Text(SetOriginScreenProbe::LetterText(d, 2)), L"Z");
  EXPECT_EQ(Text(SetOriginScreenProbe::OriginField(d, 0)), L"1.234568");
  EXPECT_EQ(Text(SetOriginScreenProbe::OffsetField(d, 0)), L"-0.500000");
  ASSERT_EQ(Pm()->GetInputFocus(), SetOriginScreenProbe::OriginField(d, 0));
  EXPECT_EQ(SetOriginScreenProbe::OriginField(d, 0)->GetColor(0), PegColorDarkCyan);
  EditField* order[] = {SetOriginScreenProbe::OffsetField(d, 0), SetOriginScreenProbe::OriginField(d, 1), SetOriginScreenProbe::OffsetField(d, 1), SetOriginScreenProbe::OriginField(d, 2)};
  EditField* before = SetOriginScreenProbe::OriginField(d, 0);
  for (EditField* next : order) {
    Key(KEY_ENTER);
    ASSERT_EQ(Pm()->GetInputFocus(), next);
    EXPECT_EQ(next->GetColor(0), PegColorDarkCyan);
    EXPECT_EQ(before->GetColor(0), PegColorWhite);
    before = next;
  }
  Key(KEY_ESC);
  EXPECT_NE(Pm()->First(), d);
}

TEST_F(OriginTable, EnterEditsTheSelectedOriginAndTheConfirmKeySavesBothFiles) {
  g_CNC.SetParam(PAR_ORIGIN, 1, 0, 4.0);
  g_CNC.SetParam(PAR_ORIGIN_OFFSET, 1, 7, 1.0);
  OriginTableScreen* s = Open();
  Key(KEY_DOWN);
  ASSERT_EQ(s->GetList()->GetSelectedIndex(), 1);
  std::vector<double> shown;
  PegRect where;
  std::wstring title;
  onSetOrigin = [&](SetOriginScreen* d) {
    where = d->mReal;
    title = d->Title() && d->Title()->DataGet() ? d->Title()->DataGet() : L"";
    shown = {std::wcstod(SetOriginScreenProbe::OriginField(d, 0)->DataGet(), nullptr), std::wcstod(SetOriginScreenProbe::OffsetField(d, 7)->DataGet(), nullptr)};
    std::vector<int> keys = Retype("7.25");
    keys.push_back(KEY_F9);
    return keys;
  };
  Press(KEY_ENTER);
  EXPECT_EQ(where.wLeft, 187);
  EXPECT_EQ(where.wTop, 125);
  EXPECT_EQ(shown, (std::vector<double>{4.0, 1.0}));
  EXPECT_EQ(title, LS(1110) + L" 02");  // the dialog says which origin it changes
  EXPECT_EQ(s->GetOrigin(1, 0), 7.25);
  EXPECT_EQ(std::wstring(s->GetRow(1)->GetCellText(9)), L"7.250000");
  EXPECT_EQ(g_CNC.GetParam(PAR_ORIGIN, 1, 0), 4.0) << "the store waits for the save";
  EXPECT_TRUE(s->IsModified());

  Press(KEY_F9);
  EXPECT_EQ(OriginTableScreen::GetInstanceCount(), 0);
  EXPECT_EQ(g_CNC.GetParam(PAR_ORIGIN, 1, 0), 7.25);
  const std::string origins = Bytes("C:\\PAR\\ORGPAR.TXT");
  EXPECT_NE(origins.find("\n008 = " + ExactValueText(7.25) + "\r\n"), std::string::npos);
  EXPECT_NE(Bytes("C:\\PAR\\ORGOFSPAR.TXT").find("\n015 = 1\r\n"), std::string::npos);
}

TEST_F(OriginTable, AFailedSaveIsShownAndTheScreenStaysWithItsCopy) {
  OriginTableScreen* s = Open();
  onSetOrigin = [](SetOriginScreen*) {
    std::vector<int> keys = Retype("3");
    keys.push_back(KEY_F9);
    return keys;
  };
  Press(KEY_ENTER);
  // A folder where the offsets file goes: the store cannot write it.
  DeleteFileA("C:\\PAR\\ORGOFSPAR.TXT");
  ASSERT_TRUE(CreateDirectoryA("C:\\PAR\\ORGOFSPAR.TXT", nullptr));
  Press(KEY_F9);
  ASSERT_EQ(OriginTableScreen::GetInstanceCount(), 1);
  EXPECT_EQ(Texts(boxes), std::vector<int32_t>{482});
  EXPECT_EQ(s->GetOrigin(0, 0), 3.0);
  answers = {true};
  Press(KEY_ESC);
  EXPECT_EQ(OriginTableScreen::GetInstanceCount(), 1) << "Esc with yes saves, fails again and stays";
  RemoveDirectoryA("C:\\PAR\\ORGOFSPAR.TXT");
  Press(KEY_F9);
  EXPECT_EQ(OriginTableScreen::GetInstanceCount(), 0);
  EXPECT_EQ(g_CNC.GetParam(PAR_ORIGIN, 0, 0), 3.0);
}

TEST_F(OriginTable, CopyTakesATargetOtherThanTheSourceWithinTheTable) {
  // No origin of the table (and letters, which were taken as none) is refused with the message.
  struct Case {
    const char* typed;
    int target;  // -1: nothing copied
    bool refused = false;
  } cases[] = {{"3", -1}, {"251", -1, true}, {"0", -1}, {"-1", -1, true}, {"abc", -1, true}, {"", -1, true}, {"5", 4},
               {"250", 249}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    g_CNC.SetParam(PAR_ORIGIN, 2, 1, 12.5);
    g_CNC.SetParam(PAR_ORIGIN_OFFSET, 2, 1, -1.5);
    OriginTableScreen* s = Open();
    Key(KEY_DOWN);
    Key(KEY_DOWN);
    typed = {c.typed};
    Press(654);
    for (int o = 0; o < 250; ++o) {
      if (o == 2) continue;
      const bool copied = o == c.target;
      ASSERT_EQ(s->GetOrigin(o, 1), copied ? 12.5 : 0.0) << o;
      ASSERT_EQ(s->GetOffset(o, 1), copied ? -1.5 : 0.0) << o;
    }
    if (c.target >= 0) {
      EXPECT_EQ(std::wstring(s->GetRow(c.target)->GetCellText(10)), L"12.500000");
    }
    EXPECT_EQ(s->IsModified(), c.target >= 0);
    EXPECT_EQ(boxes, c.refused ? std::vector<std::wstring>{L"Value not valid! " + LS(972) + L": a whole number from 0 to 250"}
                               : std::vector<std::wstring>{});
    boxes.clear();
    answers = {false};
    Press(KEY_ESC);
    ASSERT_EQ(OriginTableScreen::GetInstanceCount(), 0);
  }
}

TEST_F(OriginTable, ClearingAndLeavingWithoutSavingLeavesTheStore) {
  g_CNC.SetParam(PAR_ORIGIN, 10, 3, 5.0);
  OriginTableScreen* s = Open();
  answers = {true};
  Press(650);
  EXPECT_EQ(s->GetOrigin(10, 3), 0.0);
  EXPECT_EQ(std::wstring(s->GetRow(10)->GetCellText(12)), L"0.000000");
  answers = {false};
  Press(KEY_ESC);
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[1], LS(480));
  EXPECT_EQ(OriginTableScreen::GetInstanceCount(), 0);
  EXPECT_EQ(g_CNC.GetParam(PAR_ORIGIN, 10, 3), 5.0);
}

TEST_F(OriginTable, WritesTableFilesOfTwoThousandLines) {
  g_CNC.SetParam(PAR_ORIGIN, 2, 2, -125.5);
  OriginTableScreen* s = Open();
  typed = {"7"};
  Press(651);
  const std::string bytes = Bytes("C:\\ISO\\TABORG\\TAB-ORG07.TXT");
  size_t lines = 0;
  for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, 2000u);
  EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);
  EXPECT_EQ(bytes.rfind("O01-X = 0.000000\r\n", 0), 0u);
  EXPECT_NE(bytes.find("\r\nO03-Z = -125.500000\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("\r\nO250-W = 0.000000\r\n"), std::string::npos);
  EXPECT_EQ(bytes.size() - bytes.rfind("O250-W"), std::string("O250-W = 0.000000\r\n").size());
  EXPECT_TRUE(questions.empty());

  // Over an existing table: asked first; "no" leaves it.
  WriteBytes("C:\\ISO\\TABORG\\TAB-ORG07.TXT", "old\r\n");
  typed = {"7"};
  answers = {false};
  Press(651);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], LS(384));
  EXPECT_EQ(Bytes("C:\\ISO\\TABORG\\TAB-ORG07.TXT"), "old\r\n");
  EXPECT_FALSE(s->IsModified());
}

// A table written over an old one while the save fails, stops at each step or is killed
// (tests/rig/SaveFaults.h): the old table or the new one stays, whole.
TEST_F(OriginTable, TableFileSaveBrokenOffLeavesTheOldTableOrTheNewOne) {
  g_CNC.SetParam(PAR_ORIGIN, 2, 2, -125.5);
  Open();
  WriteBytes("C:\\ISO\\TABORG\\TAB-ORG07.TXT", "O01-X = 1.000000\r\n");
  SaveFaults rounds("C:\\ISO\\TABORG\\TAB-ORG07.TXT", [this] {
    typed = {"7"};
    answers = {true};
    Press(651);
  });
  const SaveRoundsResult r = rounds.Run(200, 20);
  EXPECT_EQ(r.rounds, 220);
  EXPECT_EQ(r.damaged, 0);
  EXPECT_EQ(r.missing, 0);
}

TEST_F(OriginTable, TableNumbersOutsideOneToNinetyNineAreRefused) {
  struct Case {
    const char* typed;
    const char* file;  // the file written, null: refused
  } cases[] = {{"0", nullptr},           {"100", nullptr},          {"abc", nullptr},
               {" 5", "TAB-ORG05.TXT"},  {"12a", nullptr},          {"1.5", nullptr}};  // "12a" was table 12
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    boxes.clear();
    typed = {c.typed};
    Press(651);
    if (c.file) {
      EXPECT_TRUE(boxes.empty());
      EXPECT_FALSE(Bytes((std::string("C:\\ISO\\TABORG\\") + c.file).c_str()).empty());
    } else {
      EXPECT_EQ(Texts(boxes), std::vector<int32_t>{293});
    }
  }
}

TEST_F(OriginTable, ReadsTableFilesByLinePosition) {
  std::string file;
  for (int k = 0; k < 2000; ++k) {
    char line[64];
    // Other origin numbers and letters than their places: only the position counts.
    std::snprintf(line, sizeof line, "O%02d-%c = %d.5\r\n", 250 - k / 8, 'A' + k % 8, k);
    file += line;
  }
  WriteBytes("C:\\ISO\\TABORG\\TAB-ORG05.TXT", file);
  OriginTableScreen* s = Open();
  typed = {"5"};
  Press(652);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(s->GetOrigin(0, 0), 0.5);
  EXPECT_EQ(s->GetOrigin(3, 5), 29.5);
  EXPECT_EQ(s->GetOrigin(249, 7), 1999.5);
  EXPECT_EQ(std::wstring(s->GetRow(249)->GetCellText(16)), L"1999.500000");
  Press(KEY_ESC);
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(OriginTableScreen::GetInstanceCount(), 0);
  EXPECT_EQ(g_CNC.GetParam(PAR_ORIGIN, 249, 7), 0.0);
}

TEST_F(OriginTable, AFileThatEndsEarlyOrHoldsNoOriginChangesNothing) {
  std::string file;
  for (int k = 0; k < 1000; ++k) file += "O01-X = 9.000000\r\n";
  WriteBytes("C:\\ISO\\TABORG\\TAB-ORG03.TXT", file);
  g_CNC.SetParam(PAR_ORIGIN, 0, 0, 2.0);
  OriginTableScreen* s = Open();
  // Guards the fault where a value that is not finite (or a kilometre away) became an origin.
  std::string whole;
  for (int k = 0; k < 2000; ++k) whole += k == 1500 ? "O188-E = inf\r\n" : "O01-X = 9.000000\r\n";
  WriteBytes("C:\\ISO\\TABORG\\TAB-ORG05.TXT", whole);
  whole.replace(whole.find("inf"), 3, "2e6");
  WriteBytes("C:\\ISO\\TABORG\\TAB-ORG06.TXT", whole);
  typed = {"3", "4", "5", "6"};
  Press(652);
  Press(652);  // no such file
  Press(652);
  Press(652);
  EXPECT_EQ(Texts(boxes), (std::vector<int32_t>{389, 389, 389, 389}));
  EXPECT_EQ(s->GetOrigin(0, 0), 2.0);
  EXPECT_EQ(s->GetOrigin(124, 7), 0.0);
  Press(KEY_F9);
  EXPECT_EQ(g_CNC.GetParam(PAR_ORIGIN, 0, 0), 2.0);
}

TEST_F(OriginTable, G28EditsTheAxesReferencePointWithReadOnlyOffsets) {
  for (int a = 0; a < 8; ++a) g_CNC.SetParam(PAR_AXIS, a, axp::G28_POSITION, 10.0 + a);
  OriginTableScreen* s = Open();
  std::wstring title;
  bool offsetsLocked = false;
  onSetOrigin = [&](SetOriginScreen* d) {
    title = Text(d->Title());
    offsetsLocked = true;
    for (int a = 0; a < 8; ++a) offsetsLocked = offsetsLocked && !(SetOriginScreenProbe::OffsetField(d, a)->Style() & EF_EDIT);
    std::vector<int> keys = Retype("-5");
    keys.push_back(KEY_F9);
    return keys;
  };
  Press(656);
  EXPECT_EQ(title, LS(1063));
  EXPECT_TRUE(offsetsLocked);
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 0, axp::G28_POSITION), -5.0);
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 7, axp::G28_POSITION), 17.0);
  for (int a = 0; a < 8; ++a) {
    char path[32];
    std::snprintf(path, sizeof path, "C:\\PAR\\%dAXEPAR.TXT", a);
    EXPECT_NE(Bytes(path).find("\n076 = " + std::to_string(a == 0 ? -5 : 10 + a) + "\r\n"), std::string::npos) << a;
  }
  EXPECT_FALSE(s->IsModified());
}

}  // namespace
