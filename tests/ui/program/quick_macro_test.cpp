// The quick macro restart window: the rows each kind of macro asks for, and what confirming
// writes into ISO channel 1's restart record (only the values of the macro's row).
#include <string>

#include "tests/ui/ScreenFixture.h"
#include "tests/ui/dialogs/BoxWatch.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/program/QuickMacroScreen.h"
#include "ui/widgets/EditField.h"

class QuickMacroScreenProbe {
 public:
  static PegPrompt* UpperCaption(QuickMacroScreen* w) { return w->m_UpperCaption; }
  static PegPrompt* LowerCaption(QuickMacroScreen* w) { return w->m_LowerCaption; }
};

namespace {

class QuickMacro : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    Ch().SetResumeRequest(kUntouched);
  }
  static IsoChannel& Ch() { return g_CNC.Iso().Channel(1); }
  // Types into the focused field (Enter moves on to the next field), then the final key.
  static SIGNED Answer(QuickMacroScreen* w, const std::string& upper, const std::string& lower, int last) {
    for (char c : upper) QueueKey(c);
    if (!lower.empty()) {
      QueueKey(13);
      for (char c : lower) QueueKey(c);
    }
    QueueKey(last);
    PegThing::Presentation()->Add(w);
    return w->Execute();
  }
  static std::wstring Caption(const PegPrompt* p) { return p ? Text(p) : L"(none)"; }
  static constexpr ResumeRequest kUntouched{1, -1.0, 7, 8};
};

struct Case {
  int32_t g;
  int upperText;  // 0: no row
  bool lowerRow;
  const char* upper;
  const char* lower;
  ResumeRequest written;
};

TEST_F(QuickMacro, RowsAndWrittenValuesFollowTheMacroKind) {
  const Case cases[] = {
      {171, 470, true, "3", "2", {1, -1.0, 3, 2}},
      {169, 470, true, "0", "0", {1, -1.0, 0, 0}},
      {181, 472, false, "12.5", "", {1, 12.5, 7, 8}},
      {81, 472, false, "12.5", "", {1, 12.5, 7, 8}},
      {164, 472, false, "-3", "", {1, -3.0, 7, 8}},
      {268, 474, false, "4", "", {1, 4.0, 7, 8}},
      {260, 473, false, "40", "", {1, 40.0, 7, 8}},
      {170, 469, false, "2.7", "", {1, -1.0, 2, 8}},
      {84, 469, false, "5", "", {1, -1.0, 5, 8}},
      {1, 0, false, "", "", kUntouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.g);
    Ch().SetResumeRequest(kUntouched);
    auto* w = new QuickMacroScreen(100, 175, c.g, 0, ControllerScreenMachine());
    EXPECT_EQ(Caption(QuickMacroScreenProbe::UpperCaption(w)), c.upperText ? LS(c.upperText) : L"(none)");
    EXPECT_EQ(Caption(QuickMacroScreenProbe::LowerCaption(w)), c.lowerRow ? LS(471) : L"(none)");
    EXPECT_EQ(Answer(w, c.upper, c.lower, gui::KEY_F9), gui::ID_OK);
    const ResumeRequest r = Ch().GetResumeRequest();
    EXPECT_EQ(r.flag, c.written.flag);
    EXPECT_DOUBLE_EQ(r.depth, c.written.depth);
    EXPECT_EQ(r.hole, c.written.hole);
    EXPECT_EQ(r.row, c.written.row);
  }
}

// Regression: the restart point was read by its leading digits ("12abc" as 12, letters as 0), and
// an empty field as 0. A field that is empty or holds no number is refused, named by its caption;
// nothing is written.
TEST_F(QuickMacro, AFieldThatHoldsNoNumberIsRefusedAndWritesNothing) {
  struct Case {
    int32_t g;
    const char *upper, *lower;
    std::wstring named;
  } cases[] = {{181, "12abc", "", LS(472)}, {170, "x", "", LS(469)}, {171, "3", "1e3x", LS(471)},
               {181, "", "", LS(472)}, {169, "3", " ", LS(471)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.g);
    Ch().SetResumeRequest(kUntouched);
    auto* w = new QuickMacroScreen(100, 175, c.g, 0, ControllerScreenMachine());
    BoxWatch box;
    box.after = {gui::KEY_ESC};
    for (char ch : std::string(c.upper)) QueueKey(ch);
    if (*c.lower) {
      QueueKey(13);
      for (char ch : std::string(c.lower)) QueueKey(ch);
    }
    QueueKey(gui::KEY_F9);
    box.Queue();
    PegThing::Presentation()->Add(w);
    EXPECT_EQ(w->Execute(), gui::ID_CANCEL);
    std::wstring name = c.named;  // the caption, its colon left out
    name.pop_back();
    EXPECT_EQ(box.text.find(L"Value not valid! " + name + L": a number from"), 0u) << std::string(c.upper);
    const ResumeRequest r = Ch().GetResumeRequest();
    EXPECT_DOUBLE_EQ(r.depth, kUntouched.depth);
    EXPECT_EQ(r.hole, kUntouched.hole);
    EXPECT_EQ(r.row, kUntouched.row);
  }
}

TEST_F(QuickMacro, EscInTheFieldWritesNothing) {
  auto* w = new QuickMacroScreen(100, 175, 171, 0, ControllerScreenMachine());
  EXPECT_EQ(Answer(w, "3", "", gui::KEY_ESC), gui::ID_CANCEL);
  EXPECT_EQ(Ch().GetResumeRequest().hole, 7);
  EXPECT_EQ(Ch().GetResumeRequest().row, 8);
}

// A macro without rows has no field: Esc reaches the window itself and still answers.
TEST_F(QuickMacro, EscWithoutRowsWritesNothing) {
  Ch().SetResumeRequest(kUntouched);
  QueueKey(gui::KEY_ESC);
  ScreenArgs args;
  args.values[0] = 1;
  EXPECT_EQ(screens::Run("program.quick_macro", args, nullptr), gui::ID_CANCEL);
  EXPECT_EQ(Ch().GetResumeRequest().hole, kUntouched.hole);
}

TEST_F(QuickMacro, TheRegistryRunsItForTheEditorsGNumber) {
  QueueKey('9');
  QueueKey(gui::KEY_F9);
  ScreenArgs args;
  args.values[0] = 172;
  EXPECT_EQ(screens::Run("program.quick_macro", args, nullptr), gui::ID_OK);
  EXPECT_EQ(Ch().GetResumeRequest().hole, 9);
}

// The channel thread reads the record while the GUI thread writes it: each read sees one whole
// write, never the hole of one and the row of another.
TEST_F(QuickMacro, TheRecordIsReadWhole) {
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int32_t i = 1; !stop; i = i % 1000 + 1) Ch().SetResumeHoles(i, i);
  });
  for (int n = 0; n < 20000; ++n) {
    const ResumeRequest r = Ch().GetResumeRequest();
    ASSERT_TRUE(r.hole == r.row || (r.hole == 7 && r.row == 8));
  }
  stop = true;
  writer.join();
}

}  // namespace
