// The ISO program editor, driven by key messages on the headless screen: loading and saving,
// the editing keys, the clipboard, search, the character grid and its colours, the cursor
// blink on the kit's timer, and the ways out (save, cancel, overwrite, failures).
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/params/GeneralParams.h"
#include "app/MachiningCycles.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/kernel/files.h"
#include "tests/rig/SaveFaults.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/program/SimulationFixture.h"
#include "ui/dialogs/FindDialog.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/frame/MainMenuAccess.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/program/IsoEditorScreen.h"
#include "tests/ui/program/MacroSelectionProbe.h"
#include "ui/program/MacroSelectionScreen.h"
#include "ui/program/PercentSteps.h"
#include "ui/program/ProgramMacroScreen.h"
#include "ui/program/SimulationScreen.h"
#include "ui/service/SelectListDialog.h"
#include "macros/MacroFormCatalogue.h"

class IsoEditorProbe {
 public:
  static bool Save(IsoEditorScreen* e) { return e->SaveFile(); }
};

namespace {

// Takes the main menu's place for the answers the editor posts it (0x4025) and the value it
// stores there (the quick macro answer).
struct MenuStandIn : PegThing, MainMenuAccess {
  MenuStandIn() : PegThing(PegRect(0, 0, 1, 1)) { g_MainFrame.SetMainMenu(nullptr, this, this); }
  ~MenuStandIn() override { g_MainFrame.SetMainMenu(nullptr, nullptr, nullptr); }
  SIGNED Message(const PegMessage& m) override {
    if (m.wType == 0x4025) answers.push_back(m.lData);
    return 0;
  }
  void ResetMenu() override {}
  void SetValue(int32_t v) override { values.push_back(v); }
  std::vector<int32_t> answers, values;
};

// The manual screen in its memo mode: it records `recorded` lines into the frame's program-line
// list and, when Esc closes it, tells its opener (0x4030) and clears the opener's flag.
struct MemoStandIn : PegWindow {
  MemoStandIn(PegThing* opener, uint8_t* flag)
      : PegWindow(PegRect(0, 35, 799, 529), gui::FF_NONE), opener(opener), flag(flag) {}
  SIGNED Message(const PegMessage& m) override {
    if (m.wType != gui::MSG_KEY || m.iData != gui::KEY_ESC) return PegWindow::Message(m);
    g_MainFrame.ClearProgramLines();
    for (const std::string& line : recorded) g_MainFrame.AppendProgramLine(line.c_str(), this);
    if (flag) *flag = 0;
    MessageQueue()->Push(PegMessage(IsoEditorScreen::kMsgMemoLines, opener));
    MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, this));
    return 0;
  }
  static void Install() {
    ScreenKind k;
    k.id = "manual.screen";
    k.make = [](const ScreenArgs& a) -> PegThing* {
      memoMode.push_back(a.values[0]);
      return new MemoStandIn(a.opener, a.openFlag);
    };
    screens::Register(k);
  }
  PegThing* opener;
  uint8_t* flag;
  static inline std::vector<std::string> recorded;
  static inline std::vector<int32_t> memoMode;
};

class IsoEditor : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    StartGui();
  }
  void TearDown() override {
    IsoEditorScreen::FailAllocationsAfter(-1);
    krn::SetFreeSpaceOverride('C', -1);
    probes.clear();
    ScreenFixture::TearDown();
  }
  static IsoEditorScreen* Editor() { return dynamic_cast<IsoEditorScreen*>(g_MainFrame.GetEditorSlot(1)); }
  IsoEditorScreen* Open(const wchar_t* path, int32_t mode = 5) {
    g_MainFrame.SetEditFileName(path);
    g_MainFrame.OpenEditor(mode);
    Run();
    return Editor();
  }
  // No editor or macro window is left, and the main menu is in front with the focus.
  void ExpectBackAtMenu(PegThing* menu) {
    EXPECT_EQ(IsoEditorScreen::GetInstanceCount(), 0);
    EXPECT_EQ(ProgramMacroScreen::GetInstanceCount(), 0);
    EXPECT_EQ(FrontWindow(), Root());
    EXPECT_EQ(g_MainFrame.GetCurrentScreen(), menu);
    PegThing* focus = Pm()->GetInputFocus();
    EXPECT_TRUE(focus == menu || menu->IsAncestorOf(focus));
  }
  // The key (with its modifiers) and, while the window it opens is in front, the editor closed
  // behind it and `finish` given the window to queue what ends it: the window, as Describe names it.
  std::wstring CloseBehindTheWindowOf(IsoEditorScreen* e, int key, int32_t modifiers,
                                      const std::function<void(PegThing*)>& finish) {
    std::wstring shown;
    Probe during([&] {
      PegThing* front = FrontWindow();
      shown = Describe(front);
      PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, e));
      finish(front);
    });
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, int16_t(key), modifiers));
    during.Queue();
    Run();
    return shown;
  }
  IsoEditorScreen* OpenWith(const char* path, const std::string& bytes) {
    WriteBytes(path, bytes);
    std::wstring wide(path, path + std::strlen(path));
    return Open(wide.c_str());
  }
  static void Type(const std::string& text) {
    for (char c : text) Key(static_cast<unsigned char>(c));
  }
  static std::string GetLineOf(const std::string& text, int index) {
    size_t at = 0;
    for (int k = 0; k < index; ++k) at = text.find('\n', at) + 1;
    return text.substr(at, text.find('\n', at) + 1 - at);
  }
  static std::vector<std::string> Lines(const IsoEditorScreen* e) {
    std::vector<std::string> out;
    for (int32_t k = 0; k < e->GetLineCount(); ++k) out.emplace_back(e->GetLine(k));
    return out;
  }
  static void SetKeepCase(bool keep) {
    g_CNC.SetParam(PAR_GENERAL, 0, gen::ISO_OPTIONS, keep ? gen::kIsoKeepCase : 0);
  }

  // What a modal window showed: a message box or a question its text, an entry dialog "entry",
  // the find dialog "find".
  static std::wstring Describe(PegThing* w) {
    if (auto* box = dynamic_cast<MessageBox*>(w)) return box->GetText();
    if (auto* question = dynamic_cast<ConfirmDialog*>(w)) return question->GetText();
    if (dynamic_cast<TextEntryDialog*>(w)) return L"entry";
    if (dynamic_cast<FindDialog*>(w)) return L"find";
    if (dynamic_cast<SelectListDialog*>(w)) return L"list";
    if (dynamic_cast<MacroSelectionScreen*>(w)) return L"selection";
    return L"?";
  }
  // Opens the editor the main frame's way (`mode`) on a file it refuses: what the box in front
  // showed; `key` answers it.
  static std::wstring RefusedOpen(int mode, int key) {
    Probe answer([key] { QueueKey(key); });
    std::wstring shown;
    Probe look([&] { shown = Describe(FrontWindow()); });
    look.Queue();
    answer.Queue();
    g_MainFrame.OpenEditor(mode);
    Run();
    return shown;
  }
  // Presses `key`; each modal window it leads to, in turn, is recorded and gets the next list of
  // keys. A probe waits in the queue until its window is in front.
  std::vector<std::wstring> Answering(int key, std::vector<std::vector<int>> answers, int32_t modifiers = 0) {
    auto seen = std::make_shared<std::vector<std::wstring>>();
    auto answered = std::make_shared<PegThing*>(nullptr);  // a closed window may still be in front
    probes.clear();
    probes.resize(answers.size());
    for (size_t i = answers.size(); i-- > 0;) {
      Probe* next = i + 1 < answers.size() ? probes[i + 1].get() : nullptr;
      auto keys = answers[i];
      auto waits = std::make_shared<int>(0);
      Probe** self = new Probe*(nullptr);
      probes[i] = std::make_unique<Probe>([=] {
        PegThing* front = FrontWindow();
        if ((front == Root() || !front || front == *answered) && ++*waits < 200) {
          (*self)->Queue();
          return;
        }
        seen->push_back(Describe(front));
        *answered = front;
        for (int k : keys) QueueKey(k);
        if (next) next->Queue();
      });
      *self = probes[i].get();
      selves.emplace_back(self);
    }
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, int16_t(key), modifiers));
    if (!probes.empty()) probes.front()->Queue();
    Run();
    return *seen;
  }
  static std::vector<int> Keys(const std::string& text) { return std::vector<int>(text.begin(), text.end()); }
  static std::vector<int> Then(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  static std::wstring Box(int textId) { return LS(textId) + L" "; }

  // The screen as the frame's bitmap capture writes it (an 8-bit Windows bitmap, rows bottom
  // up): its palette indexes by pixel.
  struct Shot {
    int width = 0, height = 0;
    std::vector<UCHAR> pixels;  // top row first
    UCHAR At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  };
  Shot Capture() {
    EXPECT_TRUE(g_MainFrame.SaveScreenBitmap("C:\\TEMP\\EDITOR.BMP"));
    const std::string b = Bytes("C:\\TEMP\\EDITOR.BMP");
    auto u32 = [&](size_t at) {
      return uint32_t(UCHAR(b[at])) | uint32_t(UCHAR(b[at + 1])) << 8 | uint32_t(UCHAR(b[at + 2])) << 16 |
             uint32_t(UCHAR(b[at + 3])) << 24;
    };
    Shot shot;
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || UCHAR(b[28]) != 8) {
      ADD_FAILURE() << "not an 8-bit bitmap";
      return shot;
    }
    shot.width = int(u32(18));
    shot.height = int(u32(22));
    const size_t offset = u32(10), stride = (size_t(shot.width) + 3) / 4 * 4;
    shot.pixels.resize(size_t(shot.width) * size_t(shot.height));
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x)
        shot.pixels[size_t(y) * size_t(shot.width) + size_t(x)] =
            UCHAR(b[offset + size_t(shot.height - 1 - y) * stride + size_t(x)]);
    return shot;
  }
  // The pixels of one cell of the text area, as palette indexes.
  static std::vector<UCHAR> Cell(const Shot& shot, const IsoEditorScreen* e, int c, int r) {
    PegPoint p = e->CellOrigin(c, r);
    std::vector<UCHAR> out;
    for (int y = p.y; y < p.y + e->GetCellHeight(); ++y)
      for (int x = p.x; x < p.x + e->GetCellWidth(); ++x) out.push_back(shot.At(x, y));
    return out;
  }
  static int Count(const std::vector<UCHAR>& cell, UCHAR color) {
    int n = 0;
    for (UCHAR u : cell) n += u == color;
    return n;
  }

  // F6 with `during` queued behind it (they arrive while the check runs), then everything up to
  // the check's end: the graphic channel's compile and run are waited for, each message box is
  // recorded and closed.
  std::vector<std::wstring> CheckSyntax(IsoEditorScreen* e, const std::vector<int>& during = {}) {
    std::vector<std::wstring> boxes;
    PegThing* last = nullptr;
    int looks = 0;
    IsoChannel& graphic = g_CNC.Iso().Channel(CH_GRAPHIC);
    std::unique_ptr<Probe> probe;
    probe = std::make_unique<Probe>([&] {
      PegThing* front = FrontWindow();
      if (dynamic_cast<MessageBox*>(front) && front != last) {
        last = front;
        boxes.push_back(Describe(front));
        QueueKey(gui::KEY_ESC);
      }
      if (!e->IsChecking() || ++looks > 1000) return;
      graphic.WaitCompileThread();
      for (int k = 0; k < 100000 && graphic.IsProgramActive(); ++k) std::this_thread::sleep_for(std::chrono::microseconds(50));
      probe->Queue();
    });
    QueueKey(gui::KEY_F1 + 5);
    for (int k : during) QueueKey(k);
    probe->Queue();
    Run();
    EXPECT_FALSE(e->IsChecking());
    return boxes;
  }

  std::vector<std::unique_ptr<Probe>> probes;
  std::vector<std::unique_ptr<Probe*>> selves;
};

// A lower-case file without a final line end, one of its lines as long as a stored line can
// be: shown in capitals unless the machine keeps lower case, saved with CR LF after every line
// and every character kept.
TEST_F(IsoEditor, LoadsAndSavesEveryCharacterWithAFinalLineEnd) {
  std::string longLine;
  for (int k = 0; k < IsoEditorScreen::kMaxChars; ++k) longLine += static_cast<char>('a' + k % 26);
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    SetKeepCase(keep);
    IsoEditorScreen* e = OpenWith("C:\\ISO\\low.iso", "g01 x10\r\n" + longLine + "\nm30");
    ASSERT_NE(e, nullptr);
    auto shown = [&](std::string s) {
      if (!keep)
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return s;
    };
    EXPECT_EQ(Lines(e), (std::vector<std::string>{shown("g01 x10\n"), shown(longLine) + "\n", shown("m30\n")}));
    EXPECT_EQ(e->GetByteCount(), 8 + 300 + 4);
    Key(gui::KEY_END);
    Type("1");
    Key(gui::KEY_BACKSPACE);  // modified, the same text
    EXPECT_TRUE(e->IsModified());
    EXPECT_TRUE(Answering(gui::KEY_F9, {}).empty());
    EXPECT_EQ(IsoEditorScreen::GetInstanceCount(), 0);
    EXPECT_EQ(Bytes("C:\\ISO\\low.iso"), shown("g01 x10\r\n") + shown(longLine) + "\r\n" + shown("m30\r\n"));
  }
}

// A line longer than a stored line is never cut into lines, nor a line with a zero byte taken
// up to it (either would change the program): opening such a file is refused with the line's
// number and the file stays as it was; a program pasted with Shift+F2 is refused the same way and
// the text is not touched. The line may be the last one, without a line end.
TEST_F(IsoEditor, ALineTheEditorCannotHoldWholeIsRefusedNeverSplit) {
  const std::string tooLong = "F" + std::string(IsoEditorScreen::kMaxChars - 4, '0') + "1000";
  const std::string zero = "G1 X1" + std::string(1, '\0') + "Y2";
  struct Case {
    std::string bytes;
    int line;
    int32_t why;
  };
  for (const Case& c : {Case{"G1 X1\n" + tooLong + "\nM30\n", 2, IsoEditorScreen::kTextLineTooLong},
                        Case{"G1 X1\nG1 X2\n" + tooLong, 3, IsoEditorScreen::kTextLineTooLong},
                        Case{tooLong + tooLong + "\n", 1, IsoEditorScreen::kTextLineTooLong},
                        Case{"G1 X1\n" + zero + "\nM30\n", 2, IsoEditorScreen::kTextZeroByte},
                        Case{"G1 X1\n" + zero, 2, IsoEditorScreen::kTextZeroByte}}) {
    SCOPED_TRACE(c.line);
    WriteBytes("C:\\ISO\\ONE.ISO", c.bytes);
    g_MainFrame.SetEditFileName(L"C:\\ISO\\ONE.ISO");
    EXPECT_EQ(RefusedOpen(5, gui::KEY_ESC), Box(c.why) + std::to_wstring(c.line));
    EXPECT_EQ(IsoEditorScreen::GetInstanceCount(), 0);
    EXPECT_EQ(Bytes("C:\\ISO\\ONE.ISO"), c.bytes);

    IsoEditorScreen* e = OpenWith("C:\\ISO\\TWO.ISO", "N1\nN2\n");
    ASSERT_NE(e, nullptr);
    WriteBytes("C:\\ISO\\TORMACRO\\LONG.ISO", c.bytes);
    EXPECT_EQ(Answering(gui::KEY_F1 + 1, {Then(Keys("LONG.ISO"), {gui::KEY_F9}), {gui::KEY_ESC}}, 0x10),
              (std::vector<std::wstring>{L"entry", Box(c.why) + std::to_wstring(c.line)}));
    ASSERT_EQ(Editor(), e);
    EXPECT_EQ(Lines(e), (std::vector<std::string>{"N1\n", "N2\n"}));
    EXPECT_FALSE(e->IsModified());
    EXPECT_EQ(g_MainFrame.GetProgramLineCount(), 0);
    Answering(gui::KEY_ESC, {});
    EXPECT_EQ(IsoEditorScreen::GetInstanceCount(), 0);
  }
}

TEST_F(IsoEditor, TypedLetterAfterANumberStartsANewWord) {
  struct Case {
    bool keep;
    std::string typed;
    std::string line;
  };
  for (const Case& c : {Case{false, "X10Y20", "X10 Y20\n"}, Case{false, "x10y20", "X10 Y20\n"},
                        Case{false, "[P1]X", "[P1] X\n"}, Case{true, "x10y20", "x10y20\n"},
                        Case{true, "X10Y20", "X10 Y20\n"},
                        // After the comment sign and inside a quoted text the text stays as typed.
                        Case{false, "G0X1(40X40)Y2", "G0 X1(40X40)Y2\n"},
                        Case{false, "DSP\"HOLES 8X\"", "DSP\"HOLES 8X\"\n"}}) {
    SCOPED_TRACE(c.typed);
    SetKeepCase(c.keep);
    IsoEditorScreen* e = OpenWith("C:\\ISO\\T.ISO", "");
    ASSERT_NE(e, nullptr);
    Type(c.typed);
    EXPECT_EQ(Lines(e), std::vector<std::string>{c.line});
    EXPECT_EQ(e->GetByteCount(), static_cast<int32_t>(c.line.size()) - 1);
    Answering(gui::KEY_ESC, {{gui::KEY_ESC}});  // leave without saving
    EXPECT_EQ(IsoEditorScreen::GetInstanceCount(), 0);
  }
}

// Ctrl with a letter types nothing (Ctrl+A typed an "A"); the letter alone types it.
TEST_F(IsoEditor, CtrlWithALetterTypesNothing) {
  IsoEditorScreen* e = OpenWith("C:\\ISO\\T.ISO", "");
  ASSERT_NE(e, nullptr);
  for (uint32_t mods : {krn::MOD_CTRL, uint32_t(0)}) {
    krn::InjectKey(0x1E, true, mods);  // A
    krn::InjectKey(0x1E, false, mods);
    Run();
  }
  EXPECT_EQ(Lines(e), std::vector<std::string>{"A\n"});
  Answering(gui::KEY_ESC, {{gui::KEY_ESC}});
}

TEST_F(IsoEditor, EnterNeverSplitsALineAndAtItsStartOpensOneAbove) {
  IsoEditorScreen* e = OpenWith("C:\\ISO\\T.ISO", "G01 X10\nM30\n");
  ASSERT_NE(e, nullptr);
  // Opened through the frame, it holds the keys without being handed them.
  PegThing* focus = Pm()->GetInputFocus();
  EXPECT_TRUE(focus == e || e->IsAncestorOf(focus));
  for (int k = 0; k < 3; ++k) Key(gui::KEY_RIGHT);
  Key(gui::KEY_ENTER);
  EXPECT_EQ(Lines(e), (std::vector<std::string>{"G01 X10\n", "M30\n"}));
  for (int k = 0; k < 3; ++k) Key(gui::KEY_LEFT);
  Key(gui::KEY_ENTER);
  EXPECT_EQ(Lines(e), (std::vector<std::string>{"\n", "G01 X10\n", "M30\n"}));
  EXPECT_EQ(e->GetCursorLine(), 1);
  EXPECT_FALSE(e->IsModified());
  // Only empty lines added: Esc leaves without the save question.
  EXPECT_TRUE(Answering(gui::KEY_ESC, {}).empty());
  EXPECT_EQ(IsoEditorScreen::GetInstanceCount(), 0);
}

TEST_F(IsoEditor, DeleteKeysNeverLeaveTheTextEmpty) {
  IsoEditorScreen* e = OpenWith("C:\\ISO\\T.ISO", "G01 X10\n");
  ASSERT_NE(e, nullptr);
  Key(gui::KEY_F1 + 4);
  EXPECT_EQ(Lines(e), std::vector<std::string>{"\n"});
  EXPECT_EQ(e->GetByteCount(), 1);
  EXPECT_TRUE(e->IsModified());
  Key(gui::KEY_DELETE);
  Key(gui::KEY_BACKSPACE);
  EXPECT_EQ(Lines(e), std::vector<std::string>{"\n"});
  Type("AB");
  Key(gui::KEY_DELETE);  // on the line end: the character before it goes
  EXPECT_EQ(Lines(e), std::vector<std::string>{"A\n"});
}

TEST_F(IsoEditor, CopiedBlockPastesTwice) {
  IsoEditorScreen* e = OpenWith("C:\\ISO\\T.ISO", "A1\nB2\nC3\n");
  ASSERT_NE(e, nullptr);
  Key(gui::KEY_F1);
  Key(gui::KEY_DOWN);
  Key(gui::KEY_F1);
  Key(gui::KEY_F1 + 1);  // copy
  EXPECT_EQ(g_MainFrame.GetProgramLineCount(), 2);
  EXPECT_FALSE(e->IsModified());
  Key(gui::KEY_DOWN);
  Key(gui::KEY_F1 + 1);
  Key(gui::KEY_F1 + 1);
  EXPECT_EQ(Lines(e), (std::vector<std::string>{"A1\n", "B2\n", "A1\n", "B2\n", "A1\n", "B2\n", "C3\n"}));
  EXPECT_EQ(e->GetByteCount(), 21);
  EXPECT_EQ(e->GetCursorLine(), 2);
  EXPECT_EQ(g_MainFrame.GetProgramLineCount(), 2);
  EXPECT_TRUE(e->IsModified());
}

TEST_F(IsoEditor, PasteWithAnEmptyListSaysSo) {
  ASSERT_NE(OpenWith("C:\\ISO\\T.ISO", "A1\n"), nullptr);
  g_MainFrame.ClearProgramLines();
  EXPECT_EQ(Answering(gui::KEY_F1 + 1, {{gui::KEY_ESC}}), std::vector<std::wstring>{Box(304)});
  EXPECT_EQ(Lines(Editor()), std::vector<std::string>{"A1\n"});
}

// The search looks downwards only; a line number outside the text moves nothing.
TEST_F(IsoEditor, SearchDoesNotWrapAndGoToOutsideTheTextDoesNothing) {
  IsoEditorScreen* e = OpenWith("C:\\ISO\\T.ISO", "G1\nX5\nG2\nM30\n");
  ASSERT_NE(e, nullptr);
  const int kF3 = gui::KEY_F1 + 2;
  const std::vector<int> clear(4, gui::KEY_BACKSPACE);
  struct Step {
    std::vector<int> keys;
    int32_t line;
  };
  for (const Step& s : {Step{Then(Keys("X5"), {gui::KEY_F9}), 1}, Step{Then(Then(clear, Keys("G1")), {gui::KEY_F9}), 1},
                        Step{Then(Then(clear, Keys("G2")), {gui::KEY_F9}), 2},
                        Step{Then(Then(clear, {gui::KEY_ENTER}), Then(Keys("0"), {gui::KEY_F9})), 2},
                        Step{Then(Then(clear, {gui::KEY_ENTER}), Then(Keys("5"), {gui::KEY_F9})), 2},
                        Step{Then(Then(clear, {gui::KEY_ENTER}), Then(Keys("1"), {gui::KEY_F9})), 0},
                        Step{Then(Then(clear, {gui::KEY_ENTER}), Then(Keys("4"), {gui::KEY_F9})), 3}}) {
    EXPECT_EQ(Answering(kF3, {s.keys}), std::vector<std::wstring>{L"find"});
    EXPECT_EQ(e->GetCursorLine(), s.line);
  }
}

// 58 × 17 cells of 13 × 25 pixels; every line end drawn as ";"; G violet, X red, a comment
// green, words black; a marked line black on green.
TEST_F(IsoEditor, GridShowsLineEndsAndSyntaxColours) {
  IsoEditorScreen* e = OpenWith("C:\\ISO\\T.ISO", "G01 X10 (X1)\nGOTO\nX;\nM30\n" + std::string(57, '1') + "\n");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetColumns(), 58);
  EXPECT_EQ(e->GetRows(), 17);
  EXPECT_EQ(e->GetCellWidth(), 13);
  EXPECT_EQ(e->GetCellHeight(), 25);
  Key(gui::KEY_DOWN);
  Key(gui::KEY_DOWN);
  Key(gui::KEY_DOWN);  // the cursor on M30, away from the cells looked at
  Key(gui::KEY_F1);    // M30 marked
  const Shot shot = Capture();
  ASSERT_EQ(shot.width, 800);
  ASSERT_EQ(shot.height, 600);
  auto Cell = [&](const IsoEditorScreen* editor, int c, int r) { return IsoEditor::Cell(shot, editor, c, r); };
  const std::vector<UCHAR> semicolon = Cell(e, 1, 2);  // a typed ";"
  EXPECT_GT(Count(semicolon, PegColorBlack), 0);
  for (auto [c, r] : {std::pair{12, 0}, {4, 1}, {2, 2}, {57, 4}}) EXPECT_EQ(Cell(e, c, r), semicolon) << c << "," << r;
  struct Case {
    int c, r;
    UCHAR color;
  };
  for (const Case& k : {Case{0, 0, IsoEditorScreen::kAddressInk}, Case{4, 0, IsoEditorScreen::kAxisInk},
                        Case{8, 0, IsoEditorScreen::kCommentInk}, Case{9, 0, IsoEditorScreen::kCommentInk},
                        Case{11, 0, IsoEditorScreen::kCommentInk}, Case{1, 0, PegColorBlack},
                        Case{0, 1, PegColorBlack}, Case{1, 3, PegColorBlack}}) {
    std::vector<UCHAR> cell = Cell(e, k.c, k.r);
    EXPECT_GT(Count(cell, k.color), 0) << k.c << "," << k.r;
    for (UCHAR other : {IsoEditorScreen::kAddressInk, IsoEditorScreen::kAxisInk, IsoEditorScreen::kCommentInk}) {
      if (other == k.color || (k.r == 3 && other == IsoEditorScreen::kMarkPaper)) continue;
      EXPECT_EQ(Count(cell, other), 0) << k.c << "," << k.r << " colour " << int(other);
    }
  }
  // The marked line: black on green, no white.
  std::vector<UCHAR> marked = Cell(e, 2, 3);
  EXPECT_GT(Count(marked, IsoEditorScreen::kMarkPaper), 0);
  EXPECT_EQ(Count(marked, PegColorWhite), 0);
  // Rows past the grid stay white.
  PegPoint below = e->CellOrigin(0, 17);
  int black = 0;
  for (int y = below.y; y <= e->mReal.wTop + 484; ++y)
    for (int x = below.x; x <= below.x + 750; ++x) black += shot.At(x, y) == PegColorBlack;
  EXPECT_EQ(black, 0);
}

// The cursor cell alternates between inverse and its own colours every quarter second of the
// kit's timer.
TEST_F(IsoEditor, CursorBlinksEachQuarterSecond) {
  IsoEditorScreen* e = OpenWith("C:\\ISO\\T.ISO", "M30\n");
  ASSERT_NE(e, nullptr);
  auto inverse = [&] {
    const std::vector<UCHAR> cell = Cell(Capture(), e, 0, 0);
    return Count(cell, PegColorBlack) > Count(cell, PegColorWhite);
  };
  EXPECT_TRUE(inverse());
  const int64_t quarter = int64_t(gui::TICKS_PER_SECOND / 4) * gui::TIMER_PERIOD_MS * 1000;
  std::vector<bool> phases;
  for (int k = 0; k < 5; ++k) {
    krn::AdvanceTimeUs(quarter);
    Run();
    phases.push_back(inverse());
  }
  EXPECT_EQ(phases, (std::vector<bool>{true, false, true, false, true}));
}

TEST_F(IsoEditor, NewFileOverAnExistingOneIsRefused) {
  WriteBytes("C:\\ISO\\P1.ISO", "G1\n");
  g_MainFrame.SetEditFileName(L"C:\\ISO\\P1");
  g_MainFrame.SetEditSuffix(L".ISO");
  EXPECT_EQ(RefusedOpen(3, gui::KEY_F9), Box(982));
  EXPECT_EQ(IsoEditorScreen::GetInstanceCount(), 0);
  EXPECT_EQ(Bytes("C:\\ISO\\P1.ISO"), "G1\n");
}

// A failed write leaves the old file whole and the editor open with its text.
TEST_F(IsoEditor, FailedSaveKeepsTheFileAndTheText) {
  IsoEditorScreen* e = OpenWith("C:\\ISO\\T.ISO", "G1\r\n");
  ASSERT_NE(e, nullptr);
  Type("X");
  krn::SetFreeSpaceOverride('C', 0);
  EXPECT_EQ(Answering(gui::KEY_F9, {{gui::KEY_F9}}), std::vector<std::wstring>{Box(574)});
  krn::SetFreeSpaceOverride('C', -1);
  ASSERT_EQ(Editor(), e);
  EXPECT_TRUE(e->IsModified());
  EXPECT_EQ(Lines(e), std::vector<std::string>{"XG1\n"});
  EXPECT_EQ(Bytes("C:\\ISO\\T.ISO"), "G1\r\n");
  Answering(gui::KEY_F9, {});
  EXPECT_EQ(IsoEditorScreen::GetInstanceCount(), 0);
  EXPECT_EQ(Bytes("C:\\ISO\\T.ISO"), "XG1\r\n");
}

// Guards the fault where the save moved the old program aside before the new one was in place:
// a kill between the two left no C:\ISO\PART.ISO (only PART.BAK and PART.TMP beside it), and
// the channels and the editor opened nothing. Every round opens the program, types a letter
// and saves with F9; the save is failed or stopped at each step, or its process killed.
TEST_F(IsoEditor, SaveBrokenOffAtAnyMomentLeavesTheOldProgramOrTheNewOne) {
  std::string old = "G1 X10\r\n";
  for (int k = 0; k < 30; ++k) old += std::string(100, 'Y') + "\r\n";
  old += "M30\r\n";
  IsoEditorScreen* e = OpenWith("C:\\ISO\\PART.ISO", old);
  ASSERT_NE(e, nullptr);
  Type("X");
  // A failed save's box is answered.
  SaveFaults rounds("C:\\ISO\\PART.ISO", [&] {
    dialogs.Arm();
    IsoEditorProbe::Save(e);
    Run();
  });
  const SaveRoundsResult r = rounds.Run(200, 20);
  EXPECT_EQ(r.rounds, 220);
  EXPECT_EQ(r.damaged, 0);
  EXPECT_EQ(r.missing, 0);
  EXPECT_EQ(Editor(), e);
}

// Guards the fault where saving C:\ISO\CONTOUR.ISO deleted the user's own CONTOUR.BAK and
// CONTOUR.TMP.
TEST_F(IsoEditor, SaveLeavesTheFilesBesideTheProgramAlone) {
  WriteBytes("C:\\ISO\\CONTOUR.BAK", "MY BACKUP\r\n");
  WriteBytes("C:\\ISO\\CONTOUR.TMP", "MY NOTES\r\n");
  ASSERT_NE(OpenWith("C:\\ISO\\CONTOUR.ISO", "G1\r\n"), nullptr);
  Type("X");
  ScreenFixture::Keys({gui::KEY_F9});
  EXPECT_EQ(IsoEditorScreen::GetInstanceCount(), 0);
  EXPECT_EQ(Bytes("C:\\ISO\\CONTOUR.ISO"), "XG1\r\n");
  EXPECT_EQ(Bytes("C:\\ISO\\CONTOUR.BAK"), "MY BACKUP\r\n");
  EXPECT_EQ(Bytes("C:\\ISO\\CONTOUR.TMP"), "MY NOTES\r\n");
}

TEST_F(IsoEditor, CancelledNameKeepsAnUntitledText) {
  IsoEditorScreen* e = Open(L"C:\\ISO\\UNTITLED.TXT", 7);
  ASSERT_NE(e, nullptr);
  Type("G1");
  EXPECT_EQ(Answering(gui::KEY_F9, {{gui::KEY_ESC}}), std::vector<std::wstring>{L"entry"});
  ASSERT_EQ(Editor(), e);
  EXPECT_EQ(Lines(e), std::vector<std::string>{"G1\n"});
  EXPECT_TRUE(e->IsModified());
  const std::vector<int> clear(12, gui::KEY_BACKSPACE);
  EXPECT_EQ(Answering(gui::KEY_F9, {Then(Then(clear, Keys("NEW.ISO")), {gui::KEY_F9})}),
            std::vector<std::wstring>{L"entry"});
  EXPECT_EQ(IsoEditorScreen::GetInstanceCount(), 0);
  EXPECT_EQ(Bytes("C:\\ISO\\NEW.ISO"), "G1\r\n");
}

// A device name of the PC ("CON", "lpt1.iso") is no file: the save under it fails with the
// save's box (it was taken as a file), the editor keeps its text, and another name saves it.
TEST_F(IsoEditor, ADeviceNameIsRefusedByTheSaveAndTheTextKept) {
  IsoEditorScreen* e = Open(L"C:\\ISO\\UNTITLED.TXT", 7);
  ASSERT_NE(e, nullptr);
  Type("G1");
  const std::vector<int> clear(12, gui::KEY_BACKSPACE);
  const std::vector<std::wstring> seen =
      Answering(gui::KEY_F9, {Then(Then(clear, Keys("con")), {gui::KEY_F9}), {gui::KEY_ESC}});
  EXPECT_EQ(seen, (std::vector<std::wstring>{L"entry", Box(574)}));
  ASSERT_EQ(Editor(), e);
  EXPECT_TRUE(e->IsModified());
  EXPECT_EQ(Lines(e), std::vector<std::string>{"G1\n"});
  // Saved again, it fails again: never taken for a save.
  EXPECT_EQ(Answering(gui::KEY_F9, {{gui::KEY_ESC}}), std::vector<std::wstring>{Box(574)});
  ASSERT_EQ(Editor(), e);
  EXPECT_TRUE(e->IsModified());
  EXPECT_EQ(GetFileAttributesA("C:\\ISO\\CON"), INVALID_FILE_ATTRIBUTES);
}

// "No" to the overwrite question keeps the text for another name; "yes" replaces the file.
TEST_F(IsoEditor, OverwriteQuestionAnsweredNoKeepsTheEditorOpen) {
  WriteBytes("C:\\ISO\\OTHER.ISO", "OLD\r\n");
  IsoEditorScreen* e = OpenWith("C:\\ISO\\A.ISO", "G1\r\n");
  ASSERT_NE(e, nullptr);
  Type("X");
  const std::vector<int> name = Then(Then(std::vector<int>(5, gui::KEY_BACKSPACE), Keys("OTHER.ISO")), {gui::KEY_F9});
  EXPECT_EQ(Answering(gui::KEY_ESC, {name, {gui::KEY_ESC}}), (std::vector<std::wstring>{L"entry", LS(384)}));
  ASSERT_EQ(Editor(), e);
  EXPECT_TRUE(e->IsModified());
  EXPECT_EQ(Bytes("C:\\ISO\\OTHER.ISO"), "OLD\r\n");
  EXPECT_EQ(Answering(gui::KEY_ESC, {{gui::KEY_F9}, {gui::KEY_F9}}), (std::vector<std::wstring>{L"entry", LS(384)}));
  EXPECT_EQ(IsoEditorScreen::GetInstanceCount(), 0);
  EXPECT_EQ(Bytes("C:\\ISO\\OTHER.ISO"), "XG1\r\n");
  EXPECT_EQ(Bytes("C:\\ISO\\A.ISO"), "G1\r\n");
}

// The name comes back from the dialog in capitals: still the edited file, saved without the
// overwrite question.
TEST_F(IsoEditor, SameFileInOtherLettersIsNotAnotherFile) {
  IsoEditorScreen* e = OpenWith("C:\\ISO\\low.iso", "G1\r\n");
  ASSERT_NE(e, nullptr);
  Type("X");
  EXPECT_EQ(Answering(gui::KEY_ESC, {{gui::KEY_F9}}), std::vector<std::wstring>{L"entry"});
  EXPECT_EQ(IsoEditorScreen::GetInstanceCount(), 0);
  EXPECT_EQ(Bytes("C:\\ISO\\low.iso"), "XG1\r\n");
}

TEST_F(IsoEditor, OutOfMemoryRefusesTheOneEdit) {
  IsoEditorScreen* e = OpenWith("C:\\ISO\\T.ISO", "G1\n");
  ASSERT_NE(e, nullptr);
  IsoEditorScreen::FailAllocationsAfter(0);
  EXPECT_EQ(Answering('X', {{gui::KEY_F9}}), std::vector<std::wstring>{Box(294)});
  EXPECT_EQ(Answering(gui::KEY_ENTER, {{gui::KEY_F9}}), std::vector<std::wstring>{Box(294)});
  IsoEditorScreen::FailAllocationsAfter(-1);
  ASSERT_EQ(Editor(), e);
  EXPECT_EQ(Lines(e), std::vector<std::string>{"G1\n"});
  EXPECT_FALSE(e->IsModified());
  Type("X");
  EXPECT_EQ(Lines(e), std::vector<std::string>{"XG1\n"});
}

// Restart-line choice: only the moving keys act; a sub-program call asks for the line inside
// it, and cancelling that question keeps the choice open.
TEST_F(IsoEditor, RestartChoiceOnASubProgramCallAsksForItsLine) {
  MenuStandIn menu;  // the menu's part is the menu tests'
  WriteBytes("C:\\ISO\\R.ISO", "G0 X0\nM98 P12\nM30\n");
  g_MainFrame.SetLastOpenFile(L"C:\\ISO\\R.ISO");
  g_MainFrame.SetRestartSubLine(3);
  IsoEditorScreen* e = Open(L"", 11);
  ASSERT_NE(e, nullptr);
  Type("X1");
  Key(gui::KEY_F1 + 4);
  Key(gui::KEY_ENTER);
  EXPECT_EQ(Lines(e), (std::vector<std::string>{"G0 X0\n", "M98 P12\n", "M30\n"}));
  Key(gui::KEY_DOWN);
  EXPECT_EQ(Answering(gui::KEY_F9, {{gui::KEY_ESC}}), std::vector<std::wstring>{L"entry"});
  ASSERT_EQ(Editor(), e);
  EXPECT_EQ(g_MainFrame.GetRestartSubLine(), 0);
  EXPECT_EQ(Answering(gui::KEY_F9, {Then({gui::KEY_BACKSPACE}, Then(Keys("7"), {gui::KEY_F9}))}),
            std::vector<std::wstring>{L"entry"});
  EXPECT_EQ(IsoEditorScreen::GetInstanceCount(), 0);
  EXPECT_EQ(g_MainFrame.GetRestartSubLine(), 7);
  Run();
  EXPECT_EQ(menu.answers, std::vector<int32_t>{1});
}

// Restart-line choice: F9 hands the main menu the cursor's line, Esc -1. In the menu's second
// pass only a sub-program call closes the choice: any other line keeps it open.
TEST_F(IsoEditor, RestartChoicePostsTheLineToTheMainMenu) {
  MenuStandIn menu;
  WriteBytes("C:\\ISO\\R.ISO", "G0 X0\nG0 X1\nM30\n");
  g_MainFrame.SetLastOpenFile(L"C:\\ISO\\R.ISO");
  struct Case {
    uint8_t secondPass;
    std::vector<int> keys;
    bool stays;
    std::vector<int32_t> answers;
  } cases[] = {
      {0, {gui::KEY_DOWN, gui::KEY_F9}, false, {1}},
      {0, {gui::KEY_DOWN, gui::KEY_DOWN, gui::KEY_F9}, false, {2}},
      {0, {gui::KEY_DOWN, gui::KEY_ESC}, false, {-1}},
      {1, {gui::KEY_DOWN, gui::KEY_F9}, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "second pass " << int(c.secondPass) << ", key " << c.keys.back());
    menu.answers.clear();
    g_MainFrame.SetEditorLocked(c.secondPass);
    IsoEditorScreen* e = Open(L"", 11);
    g_MainFrame.SetEditorLocked(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetSecondPass(), c.secondPass);
    for (int k : c.keys) Key(k);
    Run();
    EXPECT_EQ(Editor() != nullptr, c.stays);
    EXPECT_EQ(menu.answers, c.answers);
    if (Editor()) {
      Key(gui::KEY_ESC);
      Run();
      EXPECT_EQ(menu.answers, std::vector<int32_t>{-1});
    }
    ASSERT_EQ(IsoEditorScreen::GetInstanceCount(), 0);
  }
}

// F8 opens the simulation screen on the editor's text, once; while it is open the editor's
// lines stay (F9 and Esc do nothing), and its end frees the editor again.
TEST_F(IsoEditor, SimulationFromTheEditorHoldsItsText) {
  IsoFixture::Open(CH_GRAPHIC, 1);  // the graphic channel prepares the simulation
  IsoEditorScreen* e = OpenWith("C:\\ISO\\SIM.ISO", "G1 X1 F100\nM30\n");
  ASSERT_NE(e, nullptr);
  auto simulation = [e] { return dynamic_cast<SimulationScreen*>(e->GetSimulationScreen()); };
  QueueKey(gui::KEY_F1 + 7);
  SimulationPreparation run;
  run.Drive(simulation);
  EXPECT_EQ(run.optionsShown, 1);
  EXPECT_EQ(run.box, L"");
  ASSERT_EQ(SimulationScreen::GetInstanceCount(), 1);
  ASSERT_NE(simulation(), nullptr);
  SimulationPreparation::Drawn(simulation());
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), simulation());

  Key(gui::KEY_F1 + 7);  // shown again, not a second one
  SimulationPreparation::Drawn(simulation());
  EXPECT_EQ(SimulationScreen::GetInstanceCount(), 1);
  for (int k : {gui::KEY_F9, gui::KEY_ESC}) {
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, e, int16_t(k), 0));
    Run();
    EXPECT_EQ(Editor(), e) << k;
  }
  // The close releases the graphic channel's path on its own thread.
  const int32_t released = g_MainFrame.GetDrawReleaseCount();
  PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, simulation()));
  Run();
  EXPECT_EQ(SimulationScreen::GetInstanceCount(), 0);
  EXPECT_EQ(e->GetSimulationScreen(), nullptr);
  EXPECT_TRUE(SimulationPreparation::WaitUntil(
      [&] { return g_MainFrame.GetDrawReleaseCount() != released; }));
  g_MainFrame.ShowScreen(e);
  Key(gui::KEY_ESC);
  EXPECT_EQ(IsoEditorScreen::GetInstanceCount(), 0);
}

// The editor's simulation of a text without moves stays open with no path drawn; the editor
// closes (the frame's close), and the simulation's Options key prepares it again without the
// editor's lines, which went with the editor (it once read them after free): with nothing to
// draw it closes and the menu takes the focus back.
TEST_F(IsoEditor, ASimulationOutlivingItsEditorReadsNoneOfItsLines) {
  IsoFixture::Open(CH_GRAPHIC, 1);
  IsoEditorScreen* e = OpenWith("C:\\ISO\\SIM.ISO", "M30\n");
  ASSERT_NE(e, nullptr);
  QueueKey(gui::KEY_F1 + 7);
  SimulationPreparation first;
  first.Drive([e] { return dynamic_cast<SimulationScreen*>(e->GetSimulationScreen()); });
  EXPECT_EQ(first.optionsShown, 1);
  auto* simulation = dynamic_cast<SimulationScreen*>(e->GetSimulationScreen());
  ASSERT_NE(simulation, nullptr);
  PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, e));
  Run();
  ASSERT_EQ(IsoEditorScreen::GetInstanceCount(), 0);
  ASSERT_EQ(SimulationScreen::GetInstanceCount(), 1);

  g_MainFrame.ShowScreen(simulation);
  PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, simulation, 655, 0));
  PegPresentationManager::Watch alive(simulation);
  SimulationPreparation again;
  again.Drive([&] { return static_cast<SimulationScreen*>(alive.Get()); });
  EXPECT_EQ(again.optionsShown, 1);
  EXPECT_EQ(again.box, L"");
  // Nothing was drawn and there are no lines to draw: the confirmed options end the screen.
  EXPECT_EQ(alive.Get(), nullptr);
  EXPECT_EQ(SimulationScreen::GetInstanceCount(), 0);
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), g_MainFrame.GetMainMenuScreen());
}

// A restart on a machining-macro or canned-cycle call asks the quick macro window where the
// macro resumes (its confirmed values go to ISO channel 1's restart record, and the menu stores
// 1), except for the cycles that resume without it (0); its cancel abandons the choice.
TEST_F(IsoEditor, RestartOnAMacroCallAsksTheQuickMacroWindow) {
  MenuStandIn menu;
  WriteBytes("C:\\ISO\\R.ISO", "G0 X0\nG90 G81 X0 Y0 Z-5 R2 F100\nG84 X0 Y0 Z-5 R2 F100\nM30\n");
  g_MainFrame.SetLastOpenFile(L"C:\\ISO\\R.ISO");
  IsoChannel& iso1 = g_CNC.Iso().Channel(1);
  constexpr ResumeRequest kUntouched{1, -1.0, 7, 8};
  struct Case {
    int down;
    std::vector<int> window;  // keys for the window, none when it must not open
    std::vector<int32_t> values, answers;
    double depth;
  } cases[] = {
      {1, {'1', '2', '.', '5', gui::KEY_F9}, {1}, {1}, 12.5},
      {1, {'3', gui::KEY_ESC}, {0}, {-1}, -1.0},
      {2, {}, {0}, {2}, -1.0},
      {0, {}, {}, {0}, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "line " << c.down);
    menu.answers.clear();
    menu.values.clear();
    iso1.SetResumeRequest(kUntouched);
    ASSERT_NE(Open(L"", 11), nullptr);
    for (int k = 0; k < c.down; ++k) Key(gui::KEY_DOWN);
    const std::vector<std::wstring> seen =
        Answering(gui::KEY_F9, c.window.empty() ? std::vector<std::vector<int>>{} : std::vector<std::vector<int>>{c.window});
    EXPECT_EQ(seen.size(), c.window.empty() ? 0u : 1u);
    EXPECT_EQ(menu.values, c.values);
    EXPECT_EQ(menu.answers, c.answers);
    EXPECT_DOUBLE_EQ(iso1.GetResumeRequest().depth, c.depth);
    EXPECT_EQ(iso1.GetResumeRequest().hole, kUntouched.hole);
    ASSERT_EQ(IsoEditorScreen::GetInstanceCount(), 0);
  }
}

// F6 checks the text as it stands on the graphic channel. A faulty line of the text is named
// and the cursor goes to it, at the top of the area; one in a called program is only named; a
// machining-macro call names its faulty parameter too. Keys wait for the check's end.
TEST_F(IsoEditor, SyntaxCheckNamesTheFaultyLine) {
  IsoFixture::Open(CH_GRAPHIC, 1);  // the graphic channel and the cycles as the machine sets them up
  InstallMachiningCycles(g_CNC);
  std::string eleven;
  for (int k = 1; k <= 11; ++k) eleven += "G1 X" + std::to_string(k) + " F100\n";
  WriteBytes("C:\\ISO\\TORCALL\\P7", "G1 X1 F100\nG1 X2\nM98 P404\nM99\n");
  const std::string macro = "G175.11311 X0 Y0 R5 X10 A350 A10 Z5 Z0 Z-2 Z2 F50 T1 D1 F200 S100 X0 T0 D0 F0 S0 X0 Z0";
  ASSERT_TRUE(g_MacroFormCatalogue.IsMacroUsable(175));
  struct Case {
    std::string text;
    std::wstring box;       // empty: no box
    int32_t cursorLine;     // where the cursor stands afterwards
  } cases[] = {
      {eleven + "XX5\nM30\n", Box(502) + L"Line No.: 12", 11},
      {"G1 X1 F100\nM98 P7\nM30\n", Box(502) + L"Line No.: 3", 1},
      {"G1 X1 F100\nG1 X2\nG1 X3\nG1 X4\nG1 X5\nG1 X6\n" + macro + "\nM30\n", Box(374) + L"Line No.: 7PAR No. 3", 6},
      {eleven + "M30\n", L"", 1},
      // A stray operator or an unknown character is refused as the run would refuse it.
      {"G1 X1 F100\nG1 X2\nN40 M3 X*\nM30\n", Box(502) + L"Line No.: 3", 2},
      {"G1 X1 F100\nG1 X2\nG1 X3\nM3@\nM30\n", Box(502) + L"Line No.: 4", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    IsoEditorScreen* e = OpenWith("C:\\ISO\\CHK.ISO", c.text);
    ASSERT_NE(e, nullptr);
    Key(gui::KEY_DOWN);
    Type("Q");  // a change of the text, not of the file: the check reads the text
    Key(gui::KEY_BACKSPACE);
    const std::vector<std::wstring> boxes = CheckSyntax(e, {gui::KEY_ESC, gui::KEY_DOWN, 'X', gui::KEY_F1 + 5, gui::KEY_F1 + 10});
    EXPECT_EQ(boxes, c.box.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.box});
    ASSERT_EQ(Editor(), e);  // Esc during the check did not close it
    EXPECT_EQ(e->GetCursorLine(), c.cursorLine);
    if (c.cursorLine != 1) {
      EXPECT_EQ(e->GetCursorRow(), 0);
    }
    EXPECT_EQ(Lines(e)[1], std::string(GetLineOf(c.text, 1)));  // nothing typed during the check
    PegThing* focus = Pm()->GetInputFocus();
    EXPECT_TRUE(focus == e || e->IsAncestorOf(focus));
    Answering(gui::KEY_ESC, {{gui::KEY_ESC}});
    ASSERT_EQ(IsoEditorScreen::GetInstanceCount(), 0);
  }
}

// F6 on a new, empty text starts nothing.
TEST_F(IsoEditor, SyntaxCheckOfAnEmptyTextDoesNothing) {
  IsoEditorScreen* e = Open(L"C:\\ISO\\UNTITLED.TXT", 7);
  ASSERT_NE(e, nullptr);
  Key(gui::KEY_F1 + 5);
  EXPECT_FALSE(e->IsChecking());
}

}  // namespace

// ---- Lines from other windows ----------------------------------------------------------------

// A cycle key writes a new call of its macro above the empty line it was pressed on (the cursor
// stays on that line); on a line with text it does nothing. The editor waits for the window.
TEST_F(IsoEditor, CycleKeyOnAnEmptyLineWritesTheCallAboveIt) {
  InstallMachiningCycles(g_CNC);
  IsoEditorScreen* e = OpenWith("C:\\ISO\\C.ISO", "G0 X0\n\nM30\n");
  ASSERT_NE(e, nullptr);
  const int key = 10004;  // G181 on a milling keyboard
  ASSERT_EQ(IsoModule::GetCycleGNumberForKey(key), 181);
  Key(key);
  EXPECT_EQ(ProgramMacroScreen::GetInstanceCount(), 0);
  EXPECT_FALSE(e->IsModified());

  Key(gui::KEY_DOWN);
  Key(key);
  ASSERT_EQ(ProgramMacroScreen::GetInstanceCount(), 1);
  EXPECT_TRUE(e->IsMacroPending());
  PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, e, int16_t('X'), 0));  // waits
  Run();
  EXPECT_EQ(Lines(e), (std::vector<std::string>{"G0 X0\n", "\n", "M30\n"}));

  Key(gui::KEY_F9);  // the window composes its line
  EXPECT_EQ(ProgramMacroScreen::GetInstanceCount(), 0);
  EXPECT_FALSE(e->IsMacroPending());
  const std::vector<std::string> lines = Lines(e);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "G0 X0\n");
  EXPECT_EQ(lines[1].rfind("G181.", 0), 0u) << lines[1];
  EXPECT_EQ(lines[1].back(), '\n');
  EXPECT_EQ(lines[2], "\n");
  EXPECT_EQ(lines[3], "M30\n");
  EXPECT_EQ(e->GetCursorLine(), 2);
  EXPECT_EQ(e->GetByteCount(), int32_t(6 + lines[1].size() + 1 + 4));
  EXPECT_TRUE(e->IsModified());
}

// F12 edits the call on the cursor line in the macro window and puts the edited call in its
// place; on a line with text but no usable macro it does nothing; on an empty line it opens the
// macro selection screen, whose cancel inserts nothing.
TEST_F(IsoEditor, F12EditsTheCallOfTheLineOrChoosesAMacro) {
  InstallMachiningCycles(g_CNC);
  IsoEditorScreen* e = OpenWith("C:\\ISO\\C.ISO", "G181 X10 Y10\nG0 X0\n\nM30\n");
  ASSERT_NE(e, nullptr);
  Key(gui::KEY_RIGHT);
  Key(gui::KEY_RIGHT);
  Key(gui::KEY_F12);
  ASSERT_EQ(ProgramMacroScreen::GetInstanceCount(), 1);
  EXPECT_EQ(e->GetCursorColumn(), 0);
  Key(gui::KEY_F9);
  std::vector<std::string> lines = Lines(e);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].rfind("G181.", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(" X10 Y10 "), std::string::npos) << lines[0];
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
            (std::vector<std::string>{"G0 X0\n", "\n", "M30\n"}));
  EXPECT_EQ(e->GetCursorLine(), 0);
  EXPECT_EQ(e->GetByteCount(), int32_t(lines[0].size() + 6 + 1 + 4));

  Key(gui::KEY_DOWN);
  Key(gui::KEY_F12);
  EXPECT_EQ(ProgramMacroScreen::GetInstanceCount(), 0);
  Key(gui::KEY_DOWN);
  EXPECT_EQ(Answering(gui::KEY_F12, {{gui::KEY_ESC}}), std::vector<std::wstring>{L"selection"});
  EXPECT_EQ(ProgramMacroScreen::GetInstanceCount(), 0);
  EXPECT_EQ(Lines(e).size(), 4u);
  EXPECT_EQ(e->GetCursorLine(), 2);

  // A macro chosen there (the first of the first family) is written in the macro window and
  // stands above the empty line.
  int32_t chosen = 0;
  Probe choose([&] {
    auto* selection = dynamic_cast<MacroSelectionScreen*>(FrontWindow());
    if (!selection) return;
    selection->Message(PegMessage(gui::SignalType(6, gui::SIGNAL_CLICKED), selection));
    PegVertList* list = MacroSelectionScreenProbe::MacroList(selection);
    if (list->Count() > 0) chosen = list->GetItem(0)->Id();
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, selection, int16_t(gui::KEY_ENTER), 0));
  });
  PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, int16_t(gui::KEY_F12), 0));
  choose.Queue();
  Run();
  ASSERT_GT(chosen, 0);
  ASSERT_EQ(ProgramMacroScreen::GetInstanceCount(), 1);
  Key(gui::KEY_F9);
  lines = Lines(e);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2].rfind("G" + std::to_string(chosen) + ".", 0), 0u) << lines[2];
  EXPECT_EQ(lines[3], "\n");
  EXPECT_EQ(e->GetCursorLine(), 3);
}

// F4's command template takes the place of the empty line, the cursor on its line end; the
// list's cancel changes no line but still counts as a change. On a line with text F4 does nothing.
TEST_F(IsoEditor, F4TemplateReplacesTheEmptyLine) {
  struct Case {
    std::vector<int> keys;  // in the list
    std::vector<std::string> lines;
    int32_t column;
  } cases[] = {
      {{13}, {"G0\n", "GOTO\n", "M30\n"}, 4},
      {{gui::KEY_DOWN, gui::KEY_DOWN, gui::KEY_DOWN, gui::KEY_DOWN, gui::KEY_DOWN, gui::KEY_DOWN, gui::KEY_DOWN, gui::KEY_F9},
       {"G0\n", "IF [P1]<>[P2] THEN N\n", "M30\n"}, 20},
      {{gui::KEY_ESC}, {"G0\n", "\n", "M30\n"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[1]);
    IsoEditorScreen* e = OpenWith("C:\\ISO\\F4.ISO", "G0\n\nM30\n");
    ASSERT_NE(e, nullptr);
    Key(gui::KEY_F1 + 3);
    EXPECT_FALSE(e->IsModified());
    Key(gui::KEY_DOWN);
    EXPECT_EQ(Answering(gui::KEY_F1 + 3, {c.keys}), std::vector<std::wstring>{L"list"});
    EXPECT_EQ(Lines(e), c.lines);
    EXPECT_EQ(e->GetCursorLine(), 1);
    EXPECT_EQ(e->GetCursorColumn(), c.column);
    EXPECT_EQ(e->GetByteCount(), int32_t(3 + c.lines[1].size() + 4));
    EXPECT_TRUE(e->IsModified());
    Answering(gui::KEY_ESC, {{gui::KEY_ESC}});
    ASSERT_EQ(IsoEditorScreen::GetInstanceCount(), 0);
  }
}

// The editor closes while a window its keys opened is up, and the window is then cancelled or
// finished. Cancelled by message, as the frame hands the focus back when the editor goes (the
// frame's close, a PLC screen change): F12's macro selection, F4's template list, Shift+F2's name
// entry; the run's end touches no dead editor (it once showed it and posted it the answer, a use
// after free). Finished with the window's own confirm key: Enter on a macro of F12's selection
// (it fills the editor's form), F4's template list, F3's find dialog (the search text and line),
// the name entry of Esc on a changed text and a cycle key's macro window (not modal: its call
// line); none writes into the dead editor (all but the macro window once did, after free; that
// one was kept off only by the frame's registry no longer naming the editor). Each time the menu
// takes the focus back.
TEST_F(IsoEditor, AWindowCancelledOrFinishedAfterTheEditorsCloseLeavesItAlone) {
  InstallMachiningCycles(g_CNC);
  auto send = [](PegThing* to, int key) { PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, to, int16_t(key), 0)); };
  auto cancel = [](PegThing* w) { PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CANCEL, w, gui::ID_CANCEL)); };
  struct Case {
    const char* name;
    std::wstring window;
    std::string typed;  // on the empty line first
    int key;
    int32_t modifiers;
    std::function<void(PegThing*)> finish;  // queued to the window behind the editor's close
  } cases[] = {
      {"selection cancelled", L"selection", "", gui::KEY_F12, 0, cancel},
      {"list cancelled", L"list", "", gui::KEY_F1 + 3, 0, cancel},
      {"entry cancelled", L"entry", "", gui::KEY_F1 + 1, 0x10, cancel},
      {"selection finished", L"selection", "", gui::KEY_F12, 0,
       [&](PegThing* w) {
         w->Message(PegMessage(gui::SignalType(6, gui::SIGNAL_CLICKED), w));  // a family's macros
         send(w, gui::KEY_ENTER);
         cancel(w);
       }},
      {"list finished", L"list", "", gui::KEY_F1 + 3, 0, [&](PegThing* w) { send(w, 13); }},
      {"find finished", L"find", "", gui::KEY_F1 + 2, 0, [&](PegThing* w) { send(w, gui::KEY_F9); }},
      {"entry finished", L"entry", "G1", gui::KEY_ESC, 0, [&](PegThing* w) { send(w, gui::KEY_F9); }},
      {"macro window finished", L"macro window", "", 10004, 0, [&](PegThing* w) { send(w, gui::KEY_F9); }},
  };
  PegThing* menu = g_MainFrame.GetMainMenuScreen();
  ASSERT_NE(menu, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IsoEditorScreen* e = OpenWith("C:\\ISO\\CLOSED.ISO", "G0\n\nM30\n");
    ASSERT_NE(e, nullptr);
    Key(gui::KEY_DOWN);
    Type(c.typed);
    std::wstring shown;
    if (c.window == L"macro window") {
      Key(c.key);
      auto* w = dynamic_cast<ProgramMacroScreen*>(g_MainFrame.GetCurrentScreen());
      ASSERT_NE(w, nullptr);
      shown = c.window;
      PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, e));
      Run();
      c.finish(w);
      Run();
    } else {
      shown = CloseBehindTheWindowOf(e, c.key, c.modifiers, c.finish);
    }
    EXPECT_EQ(shown, c.window);
    ExpectBackAtMenu(menu);
  }
}

// The editor is closed while its find dialog is up and the dialog is then confirmed: the text
// and line it was given are the closed editor's, and nothing is written into them.
TEST_F(IsoEditor, AFindConfirmedAfterTheEditorsCloseWritesNothingIntoIt) {
  IsoEditorScreen* e = OpenWith("C:\\ISO\\CLOSED.ISO", "G0\nX5\nM30\n");
  ASSERT_NE(e, nullptr);
  std::wstring shown;
  Probe during([&] {
    shown = Describe(FrontWindow());
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, e));
    for (int k : Then(Then(Keys("X5"), {gui::KEY_ENTER}), Then(Keys("2"), {gui::KEY_F9})))
      PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, int16_t(k), 0));
  });
  PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, int16_t(gui::KEY_F1 + 2), 0));
  during.Queue();
  Run();
  EXPECT_EQ(shown, L"find");
  EXPECT_EQ(IsoEditorScreen::GetInstanceCount(), 0);
  EXPECT_EQ(FrontWindow(), Root());
}

// "Memo": one recorded line stands above the cursor line, several are pasted as a block, none
// says "Buffer empty!"; while the machine asks for homing first and the axes are not homed, the
// manual screen does not open.
TEST_F(IsoEditor, MemoInsertsTheRecordedLines) {
  MemoStandIn::Install();
  struct Case {
    bool homingRequired;
    std::vector<std::string> recorded;
    std::vector<std::wstring> boxes;
    std::vector<std::string> lines;
    int32_t cursor;
  } cases[] = {
      {false, {"X1 Y2\n"}, {}, {"G0\n", "X1 Y2\n", "\n", "M30\n"}, 2},
      {false, {"X1\n", "X2\n", "X3\n"}, {}, {"G0\n", "X1\n", "X2\n", "X3\n", "\n", "M30\n"}, 1},
      {false, {}, {Box(304)}, {"G0\n", "\n", "M30\n"}, 1},
      {true, {"X1 Y2\n"}, {Box(438)}, {"G0\n", "\n", "M30\n"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.recorded.size() << " lines, homing " << c.homingRequired);
    g_CNC.SetParam(PAR_GENERAL, 0, gen::HOMING_BEFORE_MANUAL, c.homingRequired ? 1 : 0);
    MemoStandIn::recorded = c.recorded;
    MemoStandIn::memoMode.clear();
    IsoEditorScreen* e = OpenWith("C:\\ISO\\M.ISO", "G0\n\nM30\n");
    ASSERT_NE(e, nullptr);
    Key(gui::KEY_DOWN);
    if (c.homingRequired) {
      EXPECT_EQ(Answering(gui::KEY_F1 + 6, {{gui::KEY_ESC}}), c.boxes);
      EXPECT_TRUE(MemoStandIn::memoMode.empty());
    } else {
      Key(gui::KEY_F1 + 6);
      ASSERT_EQ(MemoStandIn::memoMode, std::vector<int32_t>{1});
      EXPECT_EQ(Answering(gui::KEY_ESC, c.boxes.empty() ? std::vector<std::vector<int>>{}
                                                         : std::vector<std::vector<int>>{{gui::KEY_ESC}}),
                c.boxes);
      EXPECT_EQ(screens::LiveCount("manual.screen"), 0);
    }
    ASSERT_EQ(Editor(), e);
    EXPECT_EQ(Lines(e), c.lines);
    EXPECT_EQ(e->GetCursorLine(), c.cursor);
    int32_t bytes = 0;
    for (const std::string& line : c.lines) bytes += int32_t(line.size());
    EXPECT_EQ(e->GetByteCount(), bytes);
    EXPECT_EQ(e->IsModified(), c.lines.size() > 3);
    g_MainFrame.ShowScreen(e);
    Answering(gui::KEY_ESC, {{gui::KEY_ESC}});
    ASSERT_EQ(IsoEditorScreen::GetInstanceCount(), 0);
  }
}

// Shift+F2 reads a program of C:\ISO\TORMACRO and pastes it before the cursor line; a missing
// file changes nothing and says nothing; with a marked line the key does nothing.
TEST_F(IsoEditor, ImportPastesAStoredProgramAtTheCursor) {
  std::string text, program;
  for (int k = 0; k < 100; ++k) text += "N" + std::to_string(k) + "\n";
  for (int k = 0; k < 20; ++k) program += "g1 x" + std::to_string(k) + "\n";
  WriteBytes("C:\\ISO\\TORMACRO\\POCKET.ISO", program);
  IsoEditorScreen* e = OpenWith("C:\\ISO\\BIG.ISO", text);
  ASSERT_NE(e, nullptr);
  for (int k = 0; k < 50; ++k) Key(gui::KEY_DOWN);
  ASSERT_EQ(e->GetCursorLine(), 50);

  EXPECT_EQ(Answering(gui::KEY_F1 + 1, {Then(Keys("NONE.ISO"), {gui::KEY_F9})}, 0x10),
            std::vector<std::wstring>{L"entry"});
  EXPECT_EQ(e->GetLineCount(), 100);
  EXPECT_FALSE(e->IsModified());

  Key(gui::KEY_F1);  // a marked line: no name is asked for
  std::wstring asked;
  Probe look([&] {
    if (FrontWindow() == Root()) return;
    asked = Describe(FrontWindow());
    QueueKey(gui::KEY_ESC);
  });
  PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, int16_t(gui::KEY_F1 + 1), 0x10));
  look.Queue();
  Run();
  EXPECT_EQ(asked, L"");
  Key(gui::KEY_F1);
  EXPECT_EQ(e->GetLineCount(), 100);

  const int32_t before = e->GetByteCount();
  EXPECT_EQ(Answering(gui::KEY_F1 + 1, {Then(Keys("POCKET.ISO"), {gui::KEY_F9})}, 0x10),
            std::vector<std::wstring>{L"entry"});
  ASSERT_EQ(e->GetLineCount(), 120);
  for (int k = 0; k < 120; ++k) {
    const std::string want = k < 50 ? "N" + std::to_string(k) + "\n"
                             : k < 70 ? "G1 X" + std::to_string(k - 50) + "\n"
                                      : "N" + std::to_string(k - 20) + "\n";
    ASSERT_EQ(e->GetLine(k), want) << k;
  }
  EXPECT_EQ(e->GetCursorLine(), 50);
  EXPECT_EQ(e->GetByteCount(), before + int32_t(program.size()));
  EXPECT_TRUE(e->IsModified());
}

// A closed editor hands its lines to the frame's release worker ("Del. mem. prog. ISO"), which
// frees them off the GUI thread; the editor frees none of them itself.
TEST_F(IsoEditor, ClosedEditorsLinesGoToTheReleaseWorker) {
  std::string text;
  for (int k = 0; k < 40; ++k) text += "N" + std::to_string(k) + "\n";
  ASSERT_NE(OpenWith("C:\\ISO\\REL.ISO", text), nullptr);
  g_MainFrame.StopReleaseJobs();  // the worker asleep: the hand-over stays visible
  Key(gui::KEY_ESC);
  ASSERT_EQ(IsoEditorScreen::GetInstanceCount(), 0);
  EXPECT_EQ(g_MainFrame.GetPendingReleaseCount(), 40u);
  g_MainFrame.StartDeleteIsoProgramMemory();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (g_MainFrame.GetPendingReleaseCount() > 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::yield();
  EXPECT_EQ(g_MainFrame.GetPendingReleaseCount(), 0u);
}

// Enter below the last line opens a pending line that the store takes only when a key commits
// it; the keys that stay on it (typing aside) leave the store as it was.
TEST_F(IsoEditor, NewLastLineWaitsUntilAKeyCommitsIt) {
  struct Case {
    const char* name;
    int key;
    bool commits;
  };
  const Case cases[] = {
      {"Up", gui::KEY_UP, true},          {"Left", gui::KEY_LEFT, true},      {"F1", gui::KEY_F1, true},
      {"Del", gui::KEY_DELETE, true},     {"Home", gui::KEY_HOME, true},      {"Tab", 9, true},
      {"PgDn", gui::KEY_PAGE_DOWN, false}, {"End", gui::KEY_END, false},     {"Backspace", gui::KEY_BACKSPACE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IsoEditorScreen* e = OpenWith("C:\\ISO\\T.ISO", "G1\n");
    ASSERT_NE(e, nullptr);
    Key(gui::KEY_RIGHT);
    Key(gui::KEY_RIGHT);
    Key(gui::KEY_ENTER);
    EXPECT_TRUE(e->OnPendingLine());
    EXPECT_EQ(Lines(e), std::vector<std::string>{"G1\n"});
    EXPECT_EQ(e->GetLastLine(), 1);
    EXPECT_EQ(e->GetCursorLine(), 1);
    EXPECT_EQ(e->GetByteCount(), 4);
    Key(c.key);
    EXPECT_EQ(Lines(e), c.commits ? (std::vector<std::string>{"G1\n", "\n"}) : std::vector<std::string>{"G1\n"});
    EXPECT_EQ(e->OnPendingLine(), !c.commits);
    EXPECT_EQ(e->GetLastLine(), 1);
    EXPECT_FALSE(e->IsModified());
    Answering(gui::KEY_ESC, {{gui::KEY_ESC}});
    ASSERT_EQ(IsoEditorScreen::GetInstanceCount(), 0);
  }
}

// A new text is an empty store: Enter stores an empty line and opens the next one pending,
// typing stores the pending line before it takes the character.
TEST_F(IsoEditor, NewTextStartsWithAnEmptyStore) {
  IsoEditorScreen* e = Open(L"C:\\ISO\\UNTITLED.TXT", 7);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetLineCount(), 0);
  EXPECT_TRUE(e->OnPendingLine());
  EXPECT_STREQ(e->GetLine(0), "No line program!\n");
  Key(gui::KEY_F1 + 4);  // nothing to delete
  Key(gui::KEY_UP);
  EXPECT_EQ(e->GetLineCount(), 0);
  Key(gui::KEY_ENTER);
  EXPECT_EQ(Lines(e), std::vector<std::string>{"\n"});
  EXPECT_EQ(e->GetLastLine(), 1);
  EXPECT_EQ(e->GetCursorLine(), 1);
  Type("G1");
  EXPECT_EQ(Lines(e), (std::vector<std::string>{"\n", "G1\n"}));
  EXPECT_FALSE(e->OnPendingLine());
  EXPECT_EQ(e->GetCursorColumn(), 2);
  EXPECT_TRUE(e->IsModified());
  Answering(gui::KEY_ESC, {{gui::KEY_ESC}});
  EXPECT_EQ(IsoEditorScreen::GetInstanceCount(), 0);
}

// The view after each key keeps the cursor line on its screen row, the lines before it above;
// where they cannot fill the rows above (page up near the top), the text starts from line 0 with
// the cursor on its first cell. Line 0 is a comment, so the top-left cell shows in green when
// line 0 is the top line.
TEST_F(IsoEditor, CursorLineKeepsItsRowOrTheTextStartsFromLineZero) {
  // Line 2 takes three rows, every other line one.
  std::string text = "(TOP)\nN1\n" + std::string(58 * 2 + 10, '1') + "\n";
  for (int k = 3; k <= 40; ++k) text += "N" + std::to_string(k) + "\n";
  const struct Case {
    const char* name;
    std::vector<std::pair<int, int>> keys;  // key, times
    int32_t line, row, column;
    bool lineZeroOnTop;
  } cases[] = {
      {"down past the bottom row scrolls by one", {{gui::KEY_DOWN, 17}}, 15, 16, 0, false},
      {"page up with five rows above the top line", {{gui::KEY_DOWN, 21}, {gui::KEY_PAGE_UP, 1}}, 0, 0, 0, true},
      {"page up with a page above the top line",
       {{gui::KEY_DOWN, 35}, {gui::KEY_RIGHT, 2}, {gui::KEY_PAGE_UP, 1}}, 17, 16, 2, false},
      {"up from the top row onto a line of three rows",
       {{gui::KEY_DOWN, 21}, {gui::KEY_UP, 16}, {gui::KEY_UP, 1}}, 2, 0, 0, false},
      {"end, then home", {{gui::KEY_END, 1}, {gui::KEY_HOME, 1}}, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IsoEditorScreen* e = OpenWith("C:\\ISO\\ROWS.ISO", text);
    ASSERT_NE(e, nullptr);
    for (auto [key, times] : c.keys)
      for (int n = 0; n < times; ++n) Key(key);
    EXPECT_EQ(e->GetCursorLine(), c.line);
    EXPECT_EQ(e->GetCursorRow(), c.row);
    EXPECT_EQ(e->GetCursorColumn(), c.column);
    const Shot shot = Capture();
    EXPECT_EQ(Count(Cell(shot, e, 1, 0), IsoEditorScreen::kCommentInk) > 0, c.lineZeroOnTop);
    Key(gui::KEY_ESC);
    ASSERT_EQ(IsoEditorScreen::GetInstanceCount(), 0);
  }
}

// Deleting a marked block scrolled into the middle of the view: the text closes up on the row
// where the block began, the cursor on the line that followed it.
TEST_F(IsoEditor, DeletedBlockClosesUpWhereItBegan) {
  std::string text;
  for (int k = 0; k < 40; ++k) text += "N" + std::to_string(k) + "\n";
  IsoEditorScreen* e = OpenWith("C:\\ISO\\BLK.ISO", text);
  ASSERT_NE(e, nullptr);
  for (int k = 0; k < 25; ++k) Key(gui::KEY_DOWN);
  ASSERT_EQ(e->GetCursorRow(), e->GetRows() - 1);
  Key(gui::KEY_F1);  // end of the block: line 25 on the bottom row
  for (int k = 0; k < 5; ++k) Key(gui::KEY_UP);
  Key(gui::KEY_F1);  // start of the block: line 20, five rows higher
  const int32_t startRow = e->GetCursorRow();
  EXPECT_EQ(startRow, e->GetRows() - 6);
  Key(gui::KEY_F1 + 4);
  EXPECT_EQ(e->GetLineCount(), 34);
  EXPECT_EQ(e->GetCursorLine(), 20);
  EXPECT_STREQ(e->GetLine(20), "N26\n");
  EXPECT_STREQ(e->GetLine(19), "N19\n");
  EXPECT_EQ(e->GetCursorRow(), startRow);
  EXPECT_EQ(e->GetByteCount(), static_cast<int32_t>(text.size()) - 6 * 4);

  // A block that began above the view: the text closes up from the top row.
  Key(gui::KEY_HOME);
  Key(gui::KEY_DOWN);
  Key(gui::KEY_F1);  // start: line 1
  for (int k = 0; k < 28; ++k) Key(gui::KEY_DOWN);
  Key(gui::KEY_F1);  // end: line 29, the start long gone above
  Key(gui::KEY_F1 + 4);
  EXPECT_EQ(e->GetLineCount(), 5);
  EXPECT_EQ(e->GetCursorLine(), 1);
  EXPECT_STREQ(e->GetLine(1), "N36\n");
  EXPECT_EQ(e->GetCursorRow(), 0);
}

// Loading and saving hold the busy window only while they run, a failed write included.
TEST_F(IsoEditor, BusyWindowEndsWithLoadAndSave) {
  std::string text;
  for (int k = 0; k < 200; ++k) text += "G1 X" + std::to_string(k) + "\n";
  IsoEditorScreen* e = OpenWith("C:\\ISO\\BUSY.ISO", text);
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(g_MainFrame.IsBusy());
  EXPECT_EQ(e->GetLineCount(), 200);
  Type("X");
  krn::SetFreeSpaceOverride('C', 0);
  EXPECT_EQ(Answering(gui::KEY_F9, {{gui::KEY_F9}}), std::vector<std::wstring>{Box(574)});
  krn::SetFreeSpaceOverride('C', -1);
  EXPECT_FALSE(g_MainFrame.IsBusy());
  ASSERT_EQ(Editor(), e);
  Answering(gui::KEY_F9, {});
  EXPECT_FALSE(g_MainFrame.IsBusy());
  EXPECT_EQ(IsoEditorScreen::GetInstanceCount(), 0);
  EXPECT_EQ(Bytes("C:\\ISO\\BUSY.ISO").substr(0, 8), "XG1 X0\r\n");
}

// The bars of loading, saving (every 5 percent) and importing (every 10 percent, from a bar at
// 0): each step once, none while the length is unknown.
TEST(PercentStepsTest, EachStepOnce) {
  struct Case {
    uint64_t total;
    int32_t step, shown;
    std::vector<uint64_t> done;
    std::vector<int32_t> want;
  };
  const Case cases[] = {
      {100, 10, 0, {5, 10, 10, 15, 20, 95, 100}, {10, 20, 100}},
      {7, 10, 0, {1, 2, 3, 4, 5, 6, 7}, {100}},                 // 14, 28, ... 85: only 100 is a step
      {40, 5, -1, {1, 2, 3, 4}, {5, 10}},                       // 2.5 %, 5 %, 7.5 %, 10 %
      {1000, 5, -1, {0, 50, 51, 59, 60, 1000}, {0, 5, 100}},    // 5.0 and 5.1 % show 5 once
      {0, 10, 0, {0, 10, 100}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    PercentSteps steps(c.total, c.step, c.shown);
    std::vector<int32_t> got;
    for (uint64_t d : c.done)
      if (int32_t p = steps.Next(d); p >= 0) got.push_back(p);
    EXPECT_EQ(got, c.want);
  }
}
