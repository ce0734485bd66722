// The tool data editor on the headless GUI, driven by key messages, for the milling and the
// turning machine kinds: its rows, what a field shows and stores, stepping through the tools, the
// commands (speed and feed, discharge, copy, reset, type picture), the change check, and the
// opening from the tool table and from the manual screen.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/CNC.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/frame/MainWindowProbe.h"
#include "tests/ui/program/DialogScript.h"
#include "tests/ui/program/ToolScreensProbe.h"
#include "ui/params/TabFocusGroup.h"
#include "ui/program/ToolDataEdit.h"
#include "ui/program/ToolDataScreen.h"
#include "ui/program/ToolDialogs.h"
#include "ui/program/ToolTableScreen.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"

using namespace gui;

namespace {

enum : uint16_t { kDesc = 12, kNpos = 47, kRadius = 44, kLen1 = 46, kLen2 = 39, kWidth = 42, kVc = 40,
                  kFz = 37, kK = 36, kOR = 43, kOlen1 = 45, kOlen2 = 38, kOWidth = 41, kS = 32, kFmin = 30,
                  kFrev = 28, kFormQ = 80, kTwinFam = 63, kLTol = 78 };

class ToolData : public ScreenFixture {
 public:
  void SetUp() override {
    ScreenFixture::SetUp();
    ASSERT_NE(StartGui(), nullptr);
    for (int k = 0; k < TOOL_RECORDS; ++k) {
      ToolRecord& t = tools[k];
      std::memset(static_cast<void*>(&t), 0, sizeof t);
      std::snprintf(t.DESC, sizeof t.DESC, "TOOL %d", k + 1);
      t.NPOS = k + 1;
      t.LEN1 = 100.0 + k;
      t.LEN2 = 50.0;
      t.OLEN2 = 0.25;
    }
  }
  void TearDown() override {
    SetGen(gen::CNC_KEYBOARD, 0);
    ScreenFixture::TearDown();
  }
  ToolDataScreen* Open(int index, double kind = 0) {
    SetGen(gen::CNC_KEYBOARD, kind);
    auto* d = new ToolDataScreen(0, 35, Root(), tools, index, &modified, nullptr, touched, ControllerScreenMachine(), ControllerScreenMachine());
    Pm()->Add(d);
    Run();
    editor = d;
    return d;
  }
  std::wstring Shown(uint16_t id) { return Text(ToolScreensProbe::Field(editor, id)); }
  // Puts a text into a field as the operator would: focus, clear, type.
  void Type(uint16_t id, const char* text) {
    EditField* f = ToolScreensProbe::Field(editor, id);
    ASSERT_NE(f, nullptr) << id;
    Pm()->SetFocus(f);
    Run();
    for (int i = 0; i < 320; ++i) QueueKey(KEY_BACKSPACE);
    for (const char* c = text; *c; ++c) QueueKey(*c);
    Run();
  }
  // The machine axis of ISO 1's third (or fourth) axis made a diameter axis.
  static void DiameterAxis(bool fourth) {
    IsoChannel& ch = g_CNC.Iso().Channel(1);
    ch.Init(1, 1, 0);  // the axis roles of the fixture's settings
    const int32_t axis = fourth ? ch.GetFourthAxis() : ch.GetThirdAxis();
    ASSERT_GE(axis, 0);
    const int32_t machine = ch.GetMachineAxisOfLetter(ch.GetAxisLetter(axis));
    ASSERT_GE(machine, 0);
    SetAxis(machine, axp::DIAMETER, 1);
  }
  ToolRecord tools[TOOL_RECORDS];
  uint8_t modified = 0;
  uint8_t touched[TOOL_RECORDS] = {};
  ToolDataScreen* editor = nullptr;
};

// The six groups carry their own titles, in the order they are built.
TEST_F(ToolData, TheGroupsCarryTheirTitles) {
  ToolDataScreen* d = Open(0);
  std::vector<std::wstring> titles;
  for (PegThing* c : d->Children())
    if (auto* g = dynamic_cast<TabFocusGroup*>(c)) titles.push_back(g->DataGet());
  std::sort(titles.begin(), titles.end());
  std::vector<std::wstring> expected = {L"General Data Tool", L"Status tool", L"Tool type", L"Twin tool",
                                        L"Check Usage/Integrity", L"Spindle overload"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(titles, expected);
  Keys({KEY_ESC});
}

TEST_F(ToolData, MachineKindsShapeTheWindow) {
  struct Case {
    double kind;
    bool lengthZ;
    const char* lengthSuffix;
    bool typeGroup;
    int key8;
  } cases[] = {{0, false, "", false, 651}, {1, true, " (X)", true, 724}, {4, true, " (X)", true, 724}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ToolDataScreen* d = Open(4, c.kind);
    EXPECT_EQ(d->mReal, PegRect(0, 35, 799, 529));
    EXPECT_EQ(ToolScreensProbe::Field(d, kLen2) != nullptr, c.lengthZ);
    EXPECT_EQ(ToolScreensProbe::Field(d, kOlen2) != nullptr, c.lengthZ);
    EXPECT_EQ(ToolScreensProbe::LengthZCaption(d) != nullptr, c.lengthZ);
    EXPECT_EQ(Text(ToolScreensProbe::LengthCaption(d)), LS(537) + std::wstring(c.lengthSuffix, c.lengthSuffix + std::strlen(c.lengthSuffix)));
    EXPECT_EQ(ToolScreensProbe::ToolTypeGroup(d)->IsEnabled(), c.typeGroup);
    EXPECT_EQ(Text(MainWindowProbe::SoftKey(Root(), 7)), LS(c.key8));
    EXPECT_EQ(Text(ToolScreensProbe::ToolNumber(d)), L"5");
    EXPECT_EQ(Shown(kDesc), L"TOOL 5");
    EXPECT_EQ(Shown(kLen1), L"104.000000");
    if (c.lengthZ) {
      EXPECT_EQ(Shown(kLen2), L"50.000000");
    }
    // The type picture only on turning machines (closed with Esc when it comes).
    bool picture = false;
    Probe look([&] {
      if (dynamic_cast<ToolTypeInfoDialog*>(Pm()->First())) {
        picture = true;
        QueueKey(KEY_ESC);
      }
    });
    QueueKey(657);
    look.Queue();
    Run();
    EXPECT_EQ(picture, c.typeGroup);
    // Milling: the hidden row's values survive any number of stores.
    Keys({650, 651, KEY_F9});
    EXPECT_EQ(tools[4].LEN2, 50.0);
    EXPECT_EQ(tools[4].OLEN2, 0.25);
  }
}

TEST_F(ToolData, FieldsStoreWhatTheConversionsGive) {
  struct Case {
    uint16_t id;
    const char* typed;
    std::function<bool(const ToolRecord&)> stored;
  } cases[] = {
      {kK, " 12 ", [](const ToolRecord& t) { return t.K == 12; }},
      {kNpos, "1.9", [](const ToolRecord& t) { return t.NPOS == 1; }},
      {kRadius, "-2.5", [](const ToolRecord& t) { return t.R == -2.5; }},
      {kOlen1, "-0.125", [](const ToolRecord& t) { return t.OLEN1 == -0.125; }},
      {kDesc, "", [](const ToolRecord& t) { return t.DESC[0] == 0; }},
      {kTwinFam, "7", [](const ToolRecord& t) { return t.TWINFAM == 7; }},
      {kLTol, "0.125", [](const ToolRecord& t) { return t.CT_LTOL == 0.125; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.typed);
    tools[2].R = 3.0;
    Open(2, 1);
    Type(c.id, c.typed);
    Keys({KEY_F9});
    EXPECT_TRUE(c.stored(tools[2]));
  }
}

// Regression: letters in a field were stored as 0 ("12abc" in K as 12, "abc" in the radius as
// 0), an emptied Offset Length as 0 and a cutting speed of -5 as typed. A field that is empty or
// holds no number in its range is refused now, named in the message; the tool keeps every value
// and the editor stays open on that field, also for the page keys.
TEST_F(ToolData, AFieldThatHoldsNoNumberIsRefusedAndNothingOfTheToolIsStored) {
  struct Case {
    uint16_t id;
    const char* typed;
    std::wstring named;
  } cases[] = {
      {kK, "12abc", LS(548) + L": a number from 0 to 9999"},
      {kRadius, "abc", LS(545) + L": a number from -99999 to 99999"},
      {kOR, "1e9", LS(543) + L" " + LS(545) + L": a number from -99999 to 99999"},
      {kNpos, "nan", L"N: a number from 0 to 2147483647"},
      {kNpos, "-1", L"N: a number from 0 to 2147483647"},
      {kFormQ, "100", L"Q: a number from 0 to 99"},
      {kOlen1, "", LS(543) + L" " + LS(537) + L": a number from -99999 to 99999"},
      {kRadius, "  ", LS(545) + L": a number from -99999 to 99999"},
      {kVc, "-5", LS(547) + L": a number from 0 to 999999"},
      {kFz, "-0.1", LS(524) + L": a number from 0 to 99999"},
      {kK, "", LS(548) + L": a number from 0 to 9999"},
      {kLTol, "-1", LS(568) + L": a number from 0 to 99999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    tools[2].R = 3.0;
    tools[2].K = 4;
    const ToolRecord before = tools[2];
    ToolDataScreen* d = Open(2, 1);
    Type(kDesc, "NEW");
    Type(c.id, c.typed);
    dialogs.boxes.clear();
    for (int key : {650, int(KEY_F9)}) {
      Keys({key});
      ASSERT_EQ(dialogs.boxes.size(), 1u) << key;
      EXPECT_EQ(dialogs.boxes[0], L"Value not valid! " + c.named);
      dialogs.boxes.clear();
      EXPECT_TRUE(SameToolRecord(tools[2], before));
      EXPECT_EQ(d->GetToolIndex(), 2);
      EXPECT_EQ(Pm()->GetInputFocus(), ToolScreensProbe::Field(editor, c.id));
    }
    EXPECT_EQ(modified, 0);
    Keys({KEY_ESC});
  }
}

// Regression: Up and Down did nothing on a status box, so the focus stayed in the group. They
// walk the boxes and go on out of the group, as a field's Up and Down.
TEST_F(ToolData, UpAndDownWalkThroughTheStatusBoxesAndOutOfTheGroup) {
  ToolDataScreen* d = Open(0);
  Pm()->SetFocus(ToolScreensProbe::StatusBox(d, 0));
  Run();
  Keys({KEY_DOWN});
  EXPECT_EQ(Pm()->GetInputFocus(), ToolScreensProbe::StatusBox(d, 1));
  for (int k = 1; k < 6; ++k) Keys({KEY_DOWN});
  EXPECT_EQ(Pm()->GetInputFocus(), ToolScreensProbe::StatusBox(d, 6));
  auto outside = [&] {
    PegThing* f = Pm()->GetInputFocus();
    for (int k = 0; k < 8; ++k)
      if (f == ToolScreensProbe::StatusBox(d, k)) return false;
    return f && f != d && TabFocusGroup::IsInputControl(f);
  };
  Keys({KEY_DOWN});  // the eighth box takes no focus: out of the group, below it
  EXPECT_TRUE(outside());
  EXPECT_GT(Pm()->GetInputFocus()->mReal.wTop, ToolScreensProbe::StatusBox(d, 6)->mReal.wBottom);
  Pm()->SetFocus(ToolScreensProbe::StatusBox(d, 1));
  Run();
  Keys({KEY_UP});
  EXPECT_EQ(Pm()->GetInputFocus(), ToolScreensProbe::StatusBox(d, 0));
  Keys({KEY_UP});  // nothing above the first box (the group is at the top): it stays, as a field would
  EXPECT_EQ(Pm()->GetInputFocus(), ToolScreensProbe::StatusBox(d, 0));
  Keys({KEY_ESC});
}

TEST_F(ToolData, DiameterAxesShowTheOffsetDoubled) {
  DiameterAxis(false);
  tools[0].OLEN1 = 0.05;
  ToolDataScreen* d = Open(0, 1);
  EXPECT_EQ(Shown(kOlen1), L"0.100000");
  Type(kOlen1, "0.2");
  Keys({KEY_F9});
  EXPECT_DOUBLE_EQ(tools[0].OLEN1, 0.1);
  (void)d;

  // Discharge adds the offset as stored: length 10, shown offset -0.4 (stored -0.2).
  tools[1].LEN1 = 10.0;
  tools[1].OLEN1 = -0.2;
  Open(1, 1);
  EXPECT_EQ(Shown(kOlen1), L"-0.400000");
  Keys({653});
  EXPECT_EQ(Shown(kLen1), L"9.800000");
  EXPECT_EQ(Shown(kOlen1), L"0");
}

TEST_F(ToolData, NextAndPreviousStopAtTheEnds) {
  struct Case {
    int index, key, shown;  // shown: the tool number afterwards
  } cases[] = {{249, 650, 250}, {0, 651, 1}, {-1, 0, 1}, {250, 0, 1}, {10, KEY_PAGE_DOWN, 12}, {10, KEY_PAGE_UP, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    std::memset(touched, 0, sizeof touched);
    ToolDataScreen* d = Open(c.index);
    if (c.key) Keys({c.key});
    EXPECT_EQ(d->GetToolIndex() + 1, c.shown);
    EXPECT_EQ(Text(ToolScreensProbe::ToolNumber(d)), std::to_wstring(c.shown));
    EXPECT_EQ(touched[c.shown - 1], 1);
    Keys({KEY_F9});
  }
}

TEST_F(ToolData, FieldColoursFollowTheFocus) {
  ToolDataScreen* d = Open(0);
  for (uint16_t id : {kS, kFmin, kFrev}) EXPECT_EQ(ToolScreensProbe::Field(d, id)->GetColor(0), PegColorYellow);
  for (uint16_t id : {kS, kRadius, kFrev, kFmin, kLen1}) {
    Pm()->SetFocus(ToolScreensProbe::Field(d, id));
    Run();
    EXPECT_EQ(ToolScreensProbe::Field(d, id)->GetColor(0), PegColorDarkCyan);
  }
  for (uint16_t id : {kS, kFmin, kFrev}) EXPECT_EQ(ToolScreensProbe::Field(d, id)->GetColor(0), 87);
  for (uint16_t id : {kRadius}) EXPECT_EQ(ToolScreensProbe::Field(d, id)->GetColor(0), PegColorWhite);
}

TEST_F(ToolData, SpeedAndFeedFollowFromTheFieldsOnScreen) {
  struct Case {
    const char *vc, *r, *fz, *k;
    const wchar_t *s, *fmin, *frev;
    bool refused = false;  // an empty radius, a negative speed: nothing is computed
  } cases[] = {{"100", "5", "0.1", "4", L"3183.10", L"1273.24", L"0.40"},
               {"100", "0", "0.1", "4", L"0.00", L"0.00", L"0.00"},
               {"100", "", "0.1", "4", L"0.00", L"0.00", L"0.00", true},
               {"-100", "5", "0.1", "4", L"0.00", L"0.00", L"0.00", true},
               {"100", "5", "0.1", "2.5", L"3183.10", L"795.77", L"0.25"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vc + std::string(" ") + c.r + " " + c.k);
    Open(0);
    Type(kVc, c.vc);
    Type(kRadius, c.r);
    Type(kFz, c.fz);
    Type(kK, c.k);
    dialogs.boxes.clear();
    Keys({652});
    EXPECT_EQ(dialogs.boxes.size(), c.refused ? 1u : 0u);
    EXPECT_EQ(Shown(kS), c.s);
    EXPECT_EQ(Shown(kFmin), c.fmin);
    EXPECT_EQ(Shown(kFrev), c.frev);
    Keys({KEY_ESC});
  }
}

TEST_F(ToolData, DischargeAddsTheOffsetsTheMachineKindHas) {
  tools[0].R = 10.0;
  tools[0].OR = -0.2;
  tools[0].WIDTH = 3.0;
  tools[0].OWIDTH = 0.5;
  struct Case {
    double kind;
    const wchar_t* width;
  } cases[] = {{0, L"3.000000"}, {1, L"3.500000"}};
  for (const Case& c : cases) {
    Open(0, c.kind);
    Keys({653});
    EXPECT_EQ(Shown(kRadius), L"9.800000");
    EXPECT_EQ(Shown(kOR), L"0");
    EXPECT_EQ(Shown(kWidth), c.width);
    Keys({KEY_ESC});
    EXPECT_EQ(tools[0].R, 10.0) << "Esc stores nothing";
  }
}

TEST_F(ToolData, CopyKeepsTheDestinationsPositionAndRemembersIt) {
  tools[3].STATUS = 5;
  Open(3);
  Type(kRadius, "4.5");
  dialogs.typed = {"12"};
  Keys({654});
  EXPECT_EQ(tools[11].R, 4.5);
  EXPECT_EQ(tools[11].STATUS, 5);
  EXPECT_EQ(std::string(tools[11].DESC), "TOOL 4");
  EXPECT_EQ(tools[11].NPOS, 12);
  EXPECT_EQ(touched[11], 1);
  // No tool of the table (an emptied entry neither): refused with the message and the dialog
  // open on the typed text (left with Esc), nothing copied; each new copy proposes tool 12.
  dialogs.boxes.clear();
  for (const char* typed : {"0", "251", "abc", ""}) {
    dialogs.typed = {typed};
    Keys({654});
  }
  EXPECT_EQ(dialogs.boxes, std::vector<std::wstring>(4, L"Value not valid! " + LS(973) + L": a whole number from 1 to 250"));
  EXPECT_EQ(dialogs.proposed,
            (std::vector<std::wstring>{L"0", L"12", L"0", L"12", L"251", L"12", L"abc", L"12", L""}));
  for (int k = 0; k < TOOL_RECORDS; ++k)
    if (k != 3 && k != 11) {
      ASSERT_EQ(touched[k], 0) << k;
    }
  Keys({KEY_F9});
  EXPECT_EQ(modified, 1);
}

TEST_F(ToolData, ResetKeepsThePositionAndClearsTheRest) {
  ToolRecord& t = tools[6];
  t.STATUS = 0x24;
  t.TWINFAM = 3;
  t.CT_LTOL = 0.5;
  t.R = 2.0;
  Open(6);
  dialogs.answers = {false};
  Keys({656});
  EXPECT_EQ(t.R, 2.0);
  dialogs.answers = {true};
  Keys({656});
  EXPECT_EQ(t.NPOS, 7);
  EXPECT_EQ(t.STATUS, 0);
  EXPECT_EQ(t.TWINFAM, 0);
  EXPECT_EQ(t.CT_LTOL, 0.0);
  EXPECT_EQ(t.DESC[0], 0);
  EXPECT_EQ(Shown(kRadius), L"0.000000");
  EXPECT_FALSE(ToolScreensProbe::StatusBox(editor, 2)->IsSelected());
}

// Every field the editor writes counts as a change: a status bit, a family, a check value.
TEST_F(ToolData, ConfirmingSetsTheModifiedByteForAnyChangedField) {
  struct Case {
    const char* name;
    std::function<void(ToolData&)> edit;
    uint8_t modified;
  } cases[] = {
      {"nothing", [](ToolData&) {}, 0},
      {"status box", [](ToolData& f) { ToolScreensProbe::StatusBox(f.editor, 3)->SetSelected(true); }, 1},
      {"family", [](ToolData& f) { f.Type(kTwinFam, "4"); }, 1},
      {"check value", [](ToolData& f) { f.Type(kLTol, "0.01"); }, 1},
      {"radius", [](ToolData& f) { f.Type(kRadius, "1"); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    modified = 0;
    std::memset(touched, 0, sizeof touched);
    Open(8);
    c.edit(*this);
    Keys({KEY_F9});
    EXPECT_EQ(modified, c.modified);
    EXPECT_EQ(touched[8], 1);
  }
}

TEST_F(ToolData, EscAfterTypingLeavesThatRecord) {
  const ToolRecord before = tools[20];
  Open(19);
  Type(kRadius, "7");
  Keys({650});  // tool 20 stored with its radius
  Type(kRadius, "9");
  Keys({KEY_ESC});
  EXPECT_EQ(tools[19].R, 7.0);
  EXPECT_EQ(std::memcmp(&tools[20], &before, sizeof before), 0);
}

// From the tool table: confirming the editor without a change still writes that tool's file.
TEST_F(ToolData, TheToolTableSavesTheToolTheEditorShowed) {
  for (int k = 0; k < TOOL_RECORDS; ++k) g_CNC.GetToolRecord(k)->NPOS = k + 1;
  DeleteFileA("C:\\PAR\\003TLPAR.TXT");
  DeleteFileA("C:\\PAR\\004TLPAR.TXT");
  auto* s = new ToolTableScreen(0, 35, Root(), ControllerScreenMachine());
  ShowAsCurrent(s);
  Key(KEY_DOWN);
  Key(KEY_DOWN);
  PegRect where;
  Probe look([&] {
    if (auto* d = dynamic_cast<ToolDataScreen*>(Pm()->First())) {
      where = d->mReal;
      QueueKey(KEY_F9);
    }
  });
  QueueKey(KEY_ENTER);
  look.Queue();
  Run();
  EXPECT_EQ(where.wLeft, 0);
  EXPECT_EQ(where.wTop, 35);
  Keys({KEY_F9});
  EXPECT_EQ(ToolTableScreen::GetInstanceCount(), 0);
  EXPECT_FALSE(Bytes("C:\\PAR\\003TLPAR.TXT").empty());
  EXPECT_TRUE(Bytes("C:\\PAR\\004TLPAR.TXT").empty());
}

}  // namespace
