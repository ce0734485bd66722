// The PLC debugger's source view drawn headless: colours of comments, axis and address letters,
// the watch rows, the moves by line and page, and the follow of a halted line.
#include <string>
#include <vector>

#include "platform/gui/PegFont.h"
#include "tests/ui/ScreenFixture.h"
#include "ui/service/plcdebug/PlcSourceView.h"

namespace {

class PlcView : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    Open(1);
    window = new PegWindow(PegRect(0, 35, 799, 529), gui::FF_NONE);
    Pm()->Add(window);
    Run();
  }
  // A listing of ISO 1 whose lines hold the texts; lines in `watching` watch P1.
  void AddListing(const std::vector<std::string>& texts, const std::vector<int>& watching = {}) {
    PlcFileListing l(PlcFileRecord(int32_t(listings.size()), "SYS-M", "C:\\PLC\\SYS-M", 1, nullptr));
    for (size_t k = 0; k < texts.size(); ++k) {
      PlcListingLine line;
      line.SetText(texts[k].c_str());
      line.SetChannel(1);
      for (int w : watching)
        if (w == int(k)) line.AddWatch(1, 'P', BW_VARIABLE);
      l.AddLine(line);
    }
    listings.push_back(l);
  }
  static std::vector<std::string> Numbered(int n) {
    std::vector<std::string> out;
    for (int k = 0; k < n; ++k) out.push_back("N" + std::to_string(k));
    return out;
  }
  PlcSourceView& View() {
    if (!view) view = std::make_unique<PlcSourceView>(772, 449, kLeft, kTop, window, &listings, ControllerScreenMachine());
    return *view;
  }
  int Cell() { return window->TextWidth(L"C", &Font25); }
  // The text cell of character `i` on display row `row`.
  PegRect CellRect(int row, int i) {
    const int x = kLeft + 50 + i * Cell(), y = kTop + 25 * row;
    return PegRect(x, y, x + Cell() - 1, y + 24);
  }
  static constexpr int kLeft = 5, kTop = 76;
  PegWindow* window = nullptr;
  std::vector<PlcFileListing> listings;
  std::unique_ptr<PlcSourceView> view;
};

TEST_F(PlcView, LettersAndCommentsTakeTheirColours) {
  AddListing({"IF [M10]", "X10 (GO)", "G1 X5"});
  View().GotoLine(2);  // rows 0 and 1 on black
  View().Redraw();
  // I and F stand beside a letter: grey; M alone: the address colour.
  for (int i : {0, 1}) {
    EXPECT_GT(CountColor(CellRect(0, i), 7), 0) << i;
    EXPECT_EQ(CountColor(CellRect(0, i), 199) + CountColor(CellRect(0, i), 9), 0) << i;
  }
  EXPECT_GT(CountColor(CellRect(0, 4), 199), 0);
  EXPECT_EQ(CountColor(CellRect(0, 4), 7), 0);
  // X is the first axis letter of ISO 1: red.
  EXPECT_GT(CountColor(CellRect(1, 0), 9), 0);
  for (int i = 4; i <= 7; ++i) EXPECT_GT(CountColor(CellRect(1, i), 82), 0) << i;
  EXPECT_EQ(CountColor(CellRect(1, 3), 82), 0);
  // The cursor row on yellow, the others on black.
  EXPECT_GT(CountColor(CellRect(2, 10), 87), 0);
  EXPECT_EQ(CountColor(CellRect(1, 10), 87), 0);
  EXPECT_EQ(CountColor(CellRect(1, 10), 0), Cell() * 25);
  // A "(" that no ")" follows opens no comment.
  EXPECT_NE(View().CharColour("A (B", 4, 3), 82);
  EXPECT_EQ(View().CharColour("A (B)", 5, 3), 82);
}

TEST_F(PlcView, ALongRowEndsInDots) {
  const int32_t limit = View().RowLimit();
  ASSERT_GT(limit, 10);
  const std::string text(size_t(limit) + 5, 'W');
  const std::string shown = PlcSourceView::RowText(text.c_str(), limit);
  EXPECT_EQ(shown.substr(size_t(limit) - 3, 3), "...");
  EXPECT_EQ(shown[size_t(limit) - 4], 'W');
  EXPECT_EQ(PlcSourceView::RowText("W", limit), "W");
  EXPECT_EQ(PlcSourceView::RowText(std::string(size_t(limit), 'W').c_str(), limit), std::string(size_t(limit), 'W'));
}

TEST_F(PlcView, WatchRowOfTheLineAboveStandsAloneOnTheTopRow) {
  AddListing(Numbered(6), {0});
  View().ToggleWatchRows();
  View().GotoLine(1);
  ASSERT_EQ(View().GetCursorRow(), 1);
  View().Redraw();
  EXPECT_GT(CountColor(CellRect(0, 10), 18), 0);  // the watch row of line 0
  EXPECT_GT(CountColor(CellRect(1, 10), 87), 0);  // line 1 under the cursor
  // Off again with the current line 5 (line 0's watch row had pushed it to row 6).
  View().GotoLine(5);
  View().ToggleWatchRows();
  EXPECT_EQ(View().GetCursorRow(), 5);
}

TEST_F(PlcView, PagesNeedEighteenLinesAndLinesStopAtTheEnds) {
  AddListing(Numbered(10));
  EXPECT_FALSE(View().PageDown());
  EXPECT_FALSE(View().PageUp());
  EXPECT_FALSE(View().LineUp());
  for (int k = 0; k < 9; ++k) EXPECT_TRUE(View().LineDown());
  EXPECT_FALSE(View().LineDown());
  EXPECT_EQ(View().GetCurrentLine(), 9);
  EXPECT_FALSE(View().PageDown());
}

// Regression: a page up near the start kept the cursor row below the current line, so the
// highlighted line was not the one the breakpoint keys act on.
TEST_F(PlcView, PageUpNearTheStartKeepsTheCursorOnTheCurrentLine) {
  AddListing(Numbered(40));
  for (int k = 0; k < 22; ++k) View().LineDown();
  ASSERT_EQ(View().GetCursorRow(), 17);
  EXPECT_TRUE(View().PageUp());
  View().Redraw();
  EXPECT_EQ(View().GetCurrentLine(), 4);
  EXPECT_EQ(View().GetCursorRow(), 4);
  EXPECT_GT(CountColor(CellRect(4, 10), 87), 0);
  EXPECT_TRUE(View().PageDown());
  EXPECT_EQ(View().GetCurrentLine(), 22);
}

TEST_F(PlcView, AHaltedLineIsBroughtIntoSight) {
  AddListing(Numbered(30));
  AddListing(Numbered(60));
  View().ShowExecution(0, 17);
  EXPECT_EQ(View().GetCursorRow(), 17);
  View().ShowExecution(0, 18);  // the next line: one line further, the cursor stays at the bottom
  EXPECT_EQ(View().GetCurrentLine(), 18);
  EXPECT_EQ(View().GetCursorRow(), 17);
  View().ShowExecution(0, 25);  // a jump: row 25 mod 18
  EXPECT_EQ(View().GetCursorRow(), 7);
  View().ShowExecution(1, 40);
  EXPECT_EQ(View().GetCurrentFile(), 1);
  EXPECT_EQ(View().GetCurrentLine(), 40);
  EXPECT_EQ(View().GetCursorRow(), 4);
  // Back to the first listing where it was left.
  View().NextFile();
  EXPECT_EQ(View().GetCurrentFile(), 0);
  EXPECT_EQ(View().GetCurrentLine(), 25);
  View().ShowExecution(-1, 3);  // no listing: nothing
  EXPECT_EQ(View().GetCurrentFile(), 0);
  EXPECT_EQ(View().FindListing(7, 1), -1);
  EXPECT_EQ(View().FindListing(1, 1), 1);
}

}  // namespace
