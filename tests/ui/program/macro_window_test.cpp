// The program macro window and its call line: the line composed from the form's type, option
// states and fields and read back into them; the window's messages, its closing towards each
// kind of caller, the user macro's defaults and the update of a running macro's variables.
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>

#include "platform/gui/PegButton.h"
#include "platform/gui/PegPrompt.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/program/DialogScript.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/program/ProgramMacroScreen.h"
#include "ui/widgets/EditField.h"

class ProgramMacroScreenProbe {
 public:
  static EditField* Field(ProgramMacroScreen* w, int32_t i) { return w->m_Fields[i]; }
  static PegBitmapButton* Icon(ProgramMacroScreen* w, int32_t k) { return w->m_Icons[k]; }
  static PegPrompt* TitlePrompt(ProgramMacroScreen* w) { return w->m_TitlePrompt; }
};

namespace {

using PMS = ProgramMacroScreen;

// A form of `pages` types with the given field letters on each and `dials` option buttons
// (digit indexes 1..n, three states) on the first.
std::unique_ptr<MacroForm> MakeForm(const char* name, int pages, const std::vector<const char*>& letters,
                                    int dials = 0) {
  auto f = NewMacroForm();
  std::snprintf(f->name, sizeof f->name, "%s", name);
  f->pageCount = pages;
  for (int t = 0; t < pages; ++t) {
    std::swprintf(f->titles[t], kMacroTitleSize, L"TYPE %d", t + 1);
    f->editCount[t] = int32_t(letters.size());
    f->captionCount[t] = int32_t(letters.size());
    for (size_t i = 0; i < letters.size(); ++i) {
      std::snprintf(f->letters[t][i], kMacroLetterSize, "%s", letters[i]);
      f->edits[t][i] = MacroFormEdit{400, int32_t(100 + 30 * i), 100, 25, 0, int32_t(20 + i), {}};
      std::swprintf(f->edits[t][i].description, kMacroHelpSize, L"help %zu", i);
      f->captions[t][i] = MacroFormCaption{{}, 350, int32_t(100 + 30 * i), 40, 25};
    }
  }
  f->dialCount[0] = dials;
  for (int k = 0; k < dials; ++k) {
    MacroFormDial& d = f->dials[0][k];
    d.stateCount = 3;
    d.x = 600;
    d.y = 100 + 40 * k;
    d.w = 40;
    d.h = 32;
    d.id = k + 1;
    d.resultVar = 40 + k;
  }
  return f;
}

class MacroWindow : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    ASSERT_NE(StartGui(), nullptr);
  }
  // The window shown for `kind` with `line` as the caller's line and a registered owner.
  PMS* Open(int32_t kind, const MacroForm* form, const char* line, bool registeredOwner = true) {
    std::snprintf(m_Line, sizeof m_Line, "%s", line);
    m_Owner = new TestScreen(642);
    Root()->Add(m_Owner);
    if (!registeredOwner) g_MainFrame.UnregisterScreen(m_Owner, 0);
    m_Owner->received.clear();
    auto* w = new PMS(0, 35, kind, m_Line, m_Owner, 0, form, ControllerScreenMachine());
    Root()->Add(w);
    Run();
    return w;
  }
  static std::string Field(PMS* w, int i) {
    std::string out;
    for (const PEGCHAR* t = ProgramMacroScreenProbe::Field(w, i)->DataGet(); t && *t; ++t) out += char(*t);
    return out;
  }
  char m_Line[301] = {};
  TestScreen* m_Owner = nullptr;
};

struct LineCase {
  const char* form;  // "A" G181 with X Y Z and two buttons, "C" G371 of two types, "D" G500 with X Y
  const char* line;
  int type;
  int states[2];
  const char* fields[3];
  const char* composed;
};

TEST_F(MacroWindow, CallLinesReadIntoTheFormAndComposeBack) {
  auto a = MakeForm("G181", 1, {"X", "Y", "Z"}, 2);
  auto b = MakeForm("G500", 1, {"X"});
  auto c = MakeForm("G371", 2, {"X", "Y"});
  auto d = MakeForm("G500", 1, {"X", "Y"});
  const LineCase cases[] = {
      {"A", "G181.112 X1 Y2 Z3", 0, {0, 1}, {"1", "2", "3"}, "G181.112 X1 Y2 Z3\n"},
      {"A", "G181 X1", 0, {0, 0}, {"1", "", ""}, "G181.111 X1 Y0 Z0\n"},
      {"A", "G181.1 X[P12] Y2.5 Z-3", 0, {0, 0}, {"[P12]", "2.5", "-3"}, "G181.111 X[P12] Y2.5 Z-3\n"},
      {"A", "G181.149 X1", 0, {0, 0}, {"1", "", ""}, "G181.111 X1 Y0 Z0\n"},  // digits out of range
      {"B", "G500.1 X10", 0, {0, 0}, {"10", "", ""}, "G500.1 X10\n"},
      {"C", "G371.2 X5 Y6", 1, {0, 0}, {"5", "6", ""}, "G371.2 X5 Y6\n"},
      {"C", "G371.3 X5 Y6", 0, {0, 0}, {"5", "6", ""}, "G371.1 X5 Y6\n"},
      {"D", "G500.1 Y5 X3", 0, {0, 0}, {"5", "3", ""}, "G500.1 X5 Y3\n"},  // by position
      {"D", "X1 Y2", 0, {0, 0}, {"2", "", ""}, "G500.1 X2 Y0\n"},  // no G: word 1 fills field 0
  };
  for (const LineCase& k : cases) {
    SCOPED_TRACE(k.line);
    const MacroForm* form = *k.form == 'A' ? a.get() : *k.form == 'B' ? b.get() : *k.form == 'C' ? c.get() : d.get();
    PMS w(0, 35, PMS::kEditor, nullptr, nullptr, 0, form, ControllerScreenMachine());
    w.ReadLine(k.line);
    EXPECT_EQ(w.GetCurrentType(), k.type);
    EXPECT_EQ(w.GetIconState(0, 0), k.states[0]);
    EXPECT_EQ(w.GetIconState(0, 1), k.states[1]);
    for (int i = 0; i < form->editCount[k.type]; ++i) EXPECT_EQ(Field(&w, i), k.fields[i]) << i;
    ASSERT_TRUE(w.ComposeLine());
    EXPECT_EQ(w.GetResultLine(), k.composed);
  }
}

TEST_F(MacroWindow, ALineThatDoesNotCompileKeepsTheFields) {
  auto a = MakeForm("G181", 1, {"X", "Y", "Z"}, 2);
  PMS w(0, 35, PMS::kEditor, nullptr, nullptr, 0, a.get(), ControllerScreenMachine());
  w.ReadLine("G181.1 X1 Y2 Z3");
  w.ReadLine("G181.13 X[[");
  EXPECT_EQ(w.GetIconState(0, 0), 2);
  EXPECT_EQ(Field(&w, 0), "1");
}

TEST_F(MacroWindow, TooLongALineStaysInTheWindow) {
  auto a = MakeForm("G181", 1, {"X", "Y", "Z"}, 2);
  PMS* w = Open(PMS::kEditor, a.get(), "G181.111 X1 Y2 Z3");
  // A number of 290 characters (the field's "1" goes with the first key).
  QueueKey('0');
  QueueKey('.');
  for (int i = 0; i < 287; ++i) QueueKey('0');
  QueueKey('1');
  Run();
  Dialogs dialogs;
  dialogs.Arm();
  Key(gui::KEY_F9);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_NE(dialogs.boxes[0].find(LS(379)), std::wstring::npos);
  EXPECT_EQ(PMS::GetInstanceCount(), 1);
  EXPECT_TRUE(w->GetResultLine().empty());
  EXPECT_STREQ(m_Line, "G181.111 X1 Y2 Z3");
  EXPECT_EQ(m_Owner->Count(PMS::kMsgDone), 0);
}

struct CloseCase {
  int32_t kind;
  bool registered;
  int key;
  uint16_t posted;  // 0: nothing
  const char* line;
};

// The caller's buffer receives the line in capitals (not after Esc, but for the CAD editor, which
// always takes it); the owner hears 0x4009 or 0x400B by the kind of caller.
// Regression: a field's text went into the call line as typed ("X12abc"), and "Update|Cycle|
// Data" wrote letters as 0. A field that holds neither a number nor a variable reference is
// refused, named by its letter; the window stays, nothing is handed back or written.
// The refusal names a field by its letter and caption, the letter once: "Xi", not "X Xi".
TEST_F(MacroWindow, ARefusalNamesTheLetterOnce) {
  struct Case {
    const wchar_t* caption;
    std::wstring named;
  } cases[] = {{L"Xi", L"Xi"}, {L"Depth", L"X Depth"}, {L"", L"X"}};
  for (const Case& c : cases) {
    auto a = MakeForm("G500", 1, {"X"});
    std::swprintf(a->captions[0][0].text, sizeof a->captions[0][0].text / sizeof(wchar_t), L"%ls", c.caption);
    PMS* w = Open(PMS::kEditor, a.get(), "G500.1 X1");
    ProgramMacroScreenProbe::Field(w, 0)->DataSet(L"abc");
    Dialogs dialogs;
    dialogs.Arm();
    Key(gui::KEY_F9);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0], L"Value not valid! " + c.named + L": a number from -99999999 to 99999999 (" + LS(3851) + L")");
    Key(gui::KEY_ESC);
  }
}

TEST_F(MacroWindow, AFieldThatHoldsNoNumberIsRefusedByItsLetter) {
  auto a = MakeForm("G500", 1, {"X", "Y"});
  PMS* w = Open(PMS::kEditor, a.get(), "G500.1 X1 Y2");
  for (const char* typed : {"12abc", "[P1", "nan"}) {
    SCOPED_TRACE(typed);
    std::wstring wide(typed, typed + std::strlen(typed));
    ProgramMacroScreenProbe::Field(w, 1)->DataSet(wide.c_str());
    Dialogs dialogs;
    dialogs.Arm();
    Key(gui::KEY_F9);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0], L"Value not valid! Y: a number from -99999999 to 99999999 (" + LS(3851) + L")");
    EXPECT_EQ(PMS::GetInstanceCount(), 1);
    EXPECT_TRUE(w->GetResultLine().empty());
    EXPECT_STREQ(m_Line, "G500.1 X1 Y2");
    EXPECT_EQ(ProgramMacroScreenProbe::Field(w, 1), Pm()->GetInputFocus());
  }
  IsoChannel& iso1 = g_CNC.Iso().Channel(1);
  iso1.SetProgramActive(1);
  IsoChannelProbe::Position(iso1).m_MacroActive = 500;
  SetGen(88, 0x1000);
  iso1.SetVariable(21, -1.0);
  Dialogs dialogs;
  dialogs.answers = {true};
  dialogs.Arm();
  Key(gui::KEY_F1 + 6);
  EXPECT_EQ(iso1.GetVariable(21), -1.0);
  ASSERT_FALSE(dialogs.boxes.empty());
  EXPECT_EQ(dialogs.boxes.back(), L"Value not valid! Y: a number from -99999999 to 99999999 (" + LS(3851) + L")");
  iso1.SetProgramActive(0);
  IsoChannelProbe::Position(iso1).m_MacroActive = 0;
  Key(gui::KEY_ESC);
}

TEST_F(MacroWindow, ClosingAnswersEachKindOfCaller) {
  auto a = MakeForm("G181", 1, {"X", "Y", "Z"}, 2);
  const CloseCase cases[] = {
      {PMS::kManual, true, gui::KEY_F9, PMS::kMsgDone, "G181.111 X1 Y2 Z3\n"},
      {PMS::kManual, true, gui::KEY_ESC, PMS::kMsgLeft, "G181.1 X1 Y2 Z3"},
      {PMS::kEditor, true, gui::KEY_ESC, PMS::kMsgDone, "G181.1 X1 Y2 Z3"},
      {PMS::kCad, false, gui::KEY_ESC, PMS::kMsgDone, ""},
      {PMS::kComposed, false, gui::KEY_F9, PMS::kMsgDone, "G181.111 X1 Y2 Z3\n"},
      {PMS::kComposed, false, gui::KEY_ESC, PMS::kMsgLeft, "G181.1 X1 Y2 Z3"},
      {PMS::kManual, false, gui::KEY_F9, 0, "G181.1 X1 Y2 Z3"},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " key " << c.key);
    PMS* w = Open(c.kind, a.get(), "G181.1 X1 Y2 Z3", c.registered);
    Key(c.key);
    Run();
    EXPECT_EQ(m_Owner->Count(PMS::kMsgDone), c.posted == PMS::kMsgDone ? 1 : 0);
    EXPECT_EQ(m_Owner->Count(PMS::kMsgLeft), c.posted == PMS::kMsgLeft ? 1 : 0);
    EXPECT_STREQ(m_Line, c.line);
    if (c.kind == PMS::kComposed) delete w;
    EXPECT_EQ(PMS::GetInstanceCount(), 0);
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, m_Owner));
    Run();
  }
}

TEST_F(MacroWindow, TheTypeChangeKeepsTheTextsAndComesBackToTheFirst) {
  auto c = MakeForm("G371", 2, {"X", "Y"});
  PMS* w = Open(PMS::kEditor, c.get(), "G371.1 X5 Y6");
  EXPECT_EQ(Text(ProgramMacroScreenProbe::TitlePrompt(w)), L"TYPE 1");
  Key(gui::KEY_F1);
  EXPECT_EQ(w->GetCurrentType(), 1);
  EXPECT_EQ(Field(w, 0), "5");
  EXPECT_EQ(Text(ProgramMacroScreenProbe::TitlePrompt(w)), L"TYPE 2");
  Key(gui::KEY_F1);
  EXPECT_EQ(w->GetCurrentType(), 0);
  auto one = MakeForm("G181", 1, {"X"});
  Key(gui::KEY_ESC);
  PMS* single = Open(PMS::kEditor, one.get(), "G181.1 X5");
  Key(gui::KEY_F1);
  EXPECT_EQ(single->GetCurrentType(), 0);
  Key(gui::KEY_ESC);
}

// Soft key 2 turns the option button that holds the focus; the field's circle goes meanwhile.
TEST_F(MacroWindow, TheOptionKeyTurnsTheFocusedButton) {
  auto a = MakeForm("G181", 1, {"X", "Y", "Z"}, 2);
  PMS* w = Open(PMS::kEditor, a.get(), "G181.1 X1 Y2 Z3");
  Key(gui::KEY_F1 + 1);  // a field holds the focus: nothing
  EXPECT_EQ(w->GetIconState(0, 0), 0);
  g_MainFrame.FocusObject(ProgramMacroScreenProbe::Icon(w, 0));
  Run();
  EXPECT_FALSE(w->IsCircleOn());
  Key(gui::KEY_F1 + 1);
  Key(gui::KEY_F1 + 1);
  Key(gui::KEY_F1 + 1);
  EXPECT_EQ(w->GetIconState(0, 0), 0);  // three states: round again
  Key(gui::KEY_F1 + 1);
  ASSERT_TRUE(w->ComposeLine());
  EXPECT_EQ(w->GetResultLine(), "G181.121 X1 Y2 Z3\n");
  Key(gui::KEY_ESC);
}

TEST_F(MacroWindow, AUserMacroWithoutALineShowsTheUserParameters) {
  auto b = MakeForm("G1099", 1, {"X", "Y"});
  b->edits[0][0].presetParam = 1500;
  b->edits[0][1].presetParam = 1400;  // not a USER parameter of the forms
  g_CNC.SetParam(PAR_USER, 0, 1500, 12.5);
  PMS* w = Open(PMS::kEditor, b.get(), "");
  EXPECT_EQ(Field(w, 0), "12.500000");
  EXPECT_EQ(Field(w, 1), "");
  Key(gui::KEY_ESC);
  w = Open(PMS::kEditor, b.get(), "G1099.1 X3 Y4");
  EXPECT_EQ(Field(w, 0), "3");
  Key(gui::KEY_ESC);
}

TEST_F(MacroWindow, UpdateCycleDataOnlyForTheRunningUserMacro) {
  auto d = MakeForm("G500", 1, {"X", "Y"}, 1);
  Open(PMS::kEditor, d.get(), "G500.12 X7 Y[P12]");
  IsoChannel& iso1 = g_CNC.Iso().Channel(1);
  Dialogs dialogs;
  dialogs.Arm();
  Key(gui::KEY_F1 + 6);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_NE(dialogs.boxes[0].find(LS(445)), std::wstring::npos);

  iso1.SetProgramActive(1);
  IsoChannelProbe::Position(iso1).m_MacroActive = 500;
  SetGen(88, 0x1000);
  iso1.SetVariable(20, -1.0);
  dialogs.answers = {false};
  dialogs.Arm();
  Key(gui::KEY_F1 + 6);
  EXPECT_EQ(iso1.GetVariable(20), -1.0);  // "no": nothing written
  dialogs.answers = {true};
  dialogs.Arm();
  Key(gui::KEY_F1 + 6);
  EXPECT_EQ(iso1.GetVariable(20), 7.0);
  EXPECT_EQ(iso1.GetVariable(21), 0.0);  // a variable reference writes 0
  EXPECT_EQ(iso1.GetVariable(40), 2.0);  // the button's state + 1
  EXPECT_NE(dialogs.boxes.back().find(LS(565)), std::wstring::npos);
  iso1.SetProgramActive(0);
  IsoChannelProbe::Position(iso1).m_MacroActive = 0;
  Key(gui::KEY_ESC);
}

// Headless: the help picture where the form puts it, and the circle at the focused field's tag.
TEST_F(MacroWindow, TheHelpPictureShowsTheFocusedFieldsTag) {
  auto a = MakeForm("G181", 1, {"X", "Y", "Z"}, 2);
  std::vector<UCHAR> pixels(40 * 30, PegColorRed);
  PegBitmap picture;
  picture.uFlags = BMF_RAW;
  picture.wWidth = 40;
  picture.wHeight = 30;
  picture.pStart = pixels.data();
  a->pictures[0][0] = MacroFormPicture{20, 400, &picture};
  a->tags[0][0][1] = MacroFormTag{100, 100, 18};
  PMS* w = Open(PMS::kEditor, a.get(), "G181.1 X1 Y2 Z3");
  g_MainFrame.FocusObject(ProgramMacroScreenProbe::Field(w, 1));
  Run();
  EXPECT_EQ(w->GetCurrentField(), 1);
  EXPECT_EQ(CountColor(PegRect(20, 400, 59, 429), PegColorRed), 40 * 30);
  EXPECT_GT(CountColor(PegRect(105 - 20, 190 - 20, 105 + 20, 190 + 20), 82), 40);
  Key(gui::KEY_ESC);
}

TEST_F(MacroWindow, TheRegistryOpensOneWindowForTheOpener) {
  auto a = MakeForm("G181", 1, {"X", "Y", "Z"}, 2);
  auto* owner = new TestScreen(642);
  Root()->Add(owner);
  MacroScreenArgs m;
  m.line = m_Line;
  m.form = a.get();
  ScreenArgs args;
  args.opener = owner;
  args.service = &m;
  PegThing* w = screens::Open("program.macro_window", args);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(screens::LiveCount("program.macro_window"), 1);
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), w);
  Key(gui::KEY_F9);
  EXPECT_EQ(screens::LiveCount("program.macro_window"), 0);
  EXPECT_EQ(owner->Count(PMS::kMsgDone), 1);
  EXPECT_STREQ(m_Line, "G181.111 X0 Y0 Z0\n");
}

}  // namespace
