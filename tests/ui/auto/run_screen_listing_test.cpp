// The automatic execution screen's program listing: the current line on the third row, the
// syntax colours, the cut of long lines and the line number.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/ui/auto/IsoRunScreenProbe.h"
#include "tests/ui/auto/RunScreenFixture.h"

namespace {

class RunScreenListing : public RunScreenFixture {
 protected:
  // A shown screen (its compile start is left queued) over a program compiled into ISO 1's main
  // slot, executing block `block`.
  IsoRunScreen* Listing(const std::vector<std::string>& lines, int block) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    WriteProgram("C:\\ISO\\L.ISO", text);
    EXPECT_EQ(Iso1().LoadProgramFile(SLOT_MAIN, "C:\\ISO\\L.ISO"), 1);
    EXPECT_EQ(Iso1().CompileProgram(SLOT_MAIN, 0, 0), 0);
    Iso1().SetExecutionPosition(block, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
    IsoRunScreen* s = NewScreen("C:\\ISO\\L.ISO");
    Root()->Add(s);
    return s;
  }
  static constexpr int kTop = 35 + 245;
  // The current row's background: dark blue, on which the light grey digits and the syntax
  // colours read well (light grey on yellow did not).
  static constexpr UCHAR kCurrentRow = PegColorDarkBlue;
  // Pixels of a colour in character cell `col` of listing row `row`.
  static int Cell(int row, int col, UCHAR colour) {
    const int x = 10 + 13 * col, y = kTop + 25 * row;
    return CountColor(PegRect(x, y, x + 12, y + 24), colour);
  }
};

TEST_F(RunScreenListing, FirstLineOnTheThirdRowWithTheRowsAboveBlack) {
  IsoRunScreen* s = Listing({"G0 X10", "G1 X20 F100", "M2"}, 0);
  Fresh(s)->ShowListing();
  EXPECT_EQ(Text(IsoRunScreenProbe::LineNumberField(s)), L"NR: 1");
  EXPECT_EQ(Text(IsoRunScreenProbe::ProgramNameLine(s)), L"C:\\ISO\\L.ISO");
  EXPECT_EQ(CountColor(PegRect(5, kTop, 550, kTop + 49), PegColorBlack), 546 * 50);
  EXPECT_GT(Cell(2, 0, kCurrentRow), 100);  // the current row's background
  EXPECT_EQ(Cell(3, 0, kCurrentRow), 0);
  EXPECT_GT(Cell(3, 0, 199), 0);   // "G" of the next line
  EXPECT_EQ(IsoRunScreenProbe::ListingScroll(s)->GetScrollInfo().wMax, Iso1().Source(SLOT_MAIN).GetLineCount());
  EXPECT_EQ(IsoRunScreenProbe::ListingScroll(s)->GetScrollInfo().wCurrent, 0);
}

// The comment is green from "(" to ")", a lone axis letter red, a lone G purple, digits grey.
TEST_F(RunScreenListing, SyntaxColours) {
  IsoRunScreen* s = Listing({"G1 X10 (X CUT)"}, 0);
  Fresh(s)->ShowListing();
  EXPECT_GT(Cell(2, 0, 199), 0);              // G
  EXPECT_GT(Cell(2, 1, PegColorLightGray), 0);  // 1
  EXPECT_GT(Cell(2, 3, 9), 0);                // X
  EXPECT_GT(Cell(2, 4, PegColorLightGray), 0);  // 1
  EXPECT_GT(Cell(2, 7, 82), 0);               // (
  EXPECT_GT(Cell(2, 8, 82), 0);               // X inside the comment
  EXPECT_EQ(Cell(2, 8, 9), 0);
  EXPECT_GT(Cell(2, 13, 82), 0);              // )
  EXPECT_GT(Cell(2, 14, PegColorLightGray), 0);  // the ";" appended
}

// A comment longer than the row keeps its colour up to the dots, though its ")" is cut off;
// a "(" that no ")" closes still colours nothing.
TEST_F(RunScreenListing, CommentCutByTheRowStaysGreen) {
  const std::string comment = "(OUTSIDE PROFILE OF A 120 X 80 PLATE WITH TWO ROUNDED CORNERS)";
  const std::string open = "(OUTSIDE PROFILE OF A 120 X 80 PLATE WITH TWO ROUNDED CORNERS";
  IsoRunScreen* s = Listing({comment, open, "G1 X1 (A X) Y2 X3 A4 Z5 X6 Y7 Z8 X9 (END)"}, 0);
  Fresh(s)->ShowListing();
  for (int col : {20, 26, 35, 37, 39}) {  // A, X, the last letter kept and the dots
    EXPECT_GT(Cell(2, col, 82), 0) << col;
    EXPECT_EQ(Cell(2, col, 9), 0) << col;
  }
  EXPECT_EQ(Cell(3, 26, 82), 0);  // the unclosed "(": X stays red
  EXPECT_GT(Cell(3, 26, 9), 0);
  EXPECT_EQ(Cell(4, 0, 82), 0);   // G before the comment
  EXPECT_GT(Cell(4, 12, 82), 0);  // Y between the two comments of the cut line
  EXPECT_EQ(Cell(4, 12, 9), 0);
}

TEST_F(RunScreenListing, LongLinesAreCutWithDots) {
  IsoRunScreen* s = NewScreen("C:\\ISO\\NONE.ISO");
  std::wstring out;
  const std::string line42(42, 'A');
  s->FitListingLine(line42.c_str(), out);
  EXPECT_EQ(out, std::wstring(37, L'A') + L"...");
  s->FitListingLine(std::string(41, 'B').c_str(), out);
  EXPECT_EQ(out, std::wstring(41, L'B'));
  delete s;
}

// The window is redrawn only when the line changes or a redraw is asked for.
TEST_F(RunScreenListing, RedrawnOnlyOnAChangeOfLine) {
  IsoRunScreen* s = Listing({"G0 X10", "G1 X20 F100", "M2"}, 0);
  Fresh(s)->ShowListing();
  s->ClearListing();
  Fresh(s)->ShowListing();
  EXPECT_EQ(Cell(2, 0, kCurrentRow), 0);
  Iso1().SetExecutionPosition(1, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
  Fresh(s)->ShowListing();
  EXPECT_GT(Cell(2, 0, kCurrentRow), 100);
  EXPECT_EQ(Text(IsoRunScreenProbe::LineNumberField(s)), L"NR: 2");
  EXPECT_GT(Cell(1, 0, 199), 0);  // the first line above it
}

// A draw of the screen (the panels' repaint when HOLD or STOP shows asks for one) paints over
// the listing: it draws the rows last listed again at once (the listing stayed black until the
// next turn, and for good when that turn was the run's last, under its result box), and the
// next turn lists the line again though it did not change.
TEST_F(RunScreenListing, ADrawOfTheScreenHasTheSameLineListedAgain) {
  IsoRunScreen* s = Listing({"G0 X10", "G1 X20 F100", "M2"}, 1);
  Fresh(s)->ShowListing();
  ASSERT_GT(Cell(2, 0, kCurrentRow), 100);
  s->Draw();
  EXPECT_GT(Cell(2, 0, kCurrentRow), 100);
  EXPECT_GT(Cell(1, 0, 199), 0);
  s->ClearListing();
  Fresh(s)->ShowListing();
  EXPECT_GT(Cell(2, 0, kCurrentRow), 100);
  EXPECT_GT(Cell(1, 0, 199), 0);
}

// The channel frees an ended run's program at once (its "Free Memory" thread), and the screen
// is drawn again as the end's HOLD and STOP show: the rows last listed stand, on the line the run
// ended on, under the result box that follows (the listing went black), and a turn with no
// program to list leaves them.
TEST_F(RunScreenListing, AFreedProgramLeavesTheRowsLastListed) {
  IsoRunScreen* s = Listing({"G0 X10", "G1 X20 F100", "G1 X30", "G1 X40", "M2"}, 3);
  Fresh(s)->ShowListing();
  ASSERT_GT(Cell(2, 0, kCurrentRow), 100);
  ASSERT_GT(Cell(1, 0, 199), 0);
  Iso1().FreeMainProgram();
  s->Draw();
  Fresh(s)->ShowListing();
  EXPECT_GT(Cell(2, 0, kCurrentRow), 100);
  EXPECT_GT(Cell(1, 0, 199), 0);  // "G" of the line above
  EXPECT_GT(Cell(3, 0, 199), 0);  // "M" of the line below
  EXPECT_EQ(Text(IsoRunScreenProbe::LineNumberField(s)), L"NR: 4");
}

// A line-by-line call holds only the line it runs: the channel clears and refills the slot for
// each line while the refresh lists it. The slot's count and its line are read under the slot's
// lock, so the listing never reads a slot half cleared.
TEST_F(RunScreenListing, AStreamedCallIsListedWhileTheChannelRefillsItsSlot) {
  constexpr int32_t kSlot = SLOT_FIRST_CALL;
  constexpr int kLines = 300;
  IsoChannelProbe::Position(Iso1()).m_CallDepth = 1;
  IsoChannelProbe::Run(Iso1()).m_StreamedMode = 1;
  WriteProgram("C:\\ISO\\SUB.ISO", "");
  ASSERT_EQ(Iso1().LoadProgramFile(kSlot, "C:\\ISO\\SUB.ISO"), 1);  // the call's name, its lines below
  Iso1().Source(kSlot).AddLine("N0");
  Iso1().SetExecutionPosition(0, kSlot, 0, 0, 0, nullptr, 10 * kLines, 0);
  IsoRunScreen* s = NewScreen("C:\\ISO\\SUB.ISO");
  Root()->Add(s);
  std::atomic<bool> done{false};
  std::thread channel([&] {
    for (int k = 1; k <= kLines; ++k) {
      Iso1().Source(kSlot).Clear();
      Iso1().Source(kSlot).AddLine(("N" + std::to_string(k) + " G1 X1").c_str());
      Iso1().SetExecutionPosition(k, kSlot, 0, 0, 0, nullptr, 10 * kLines, 10 * k);
    }
    done = true;
  });
  while (!done) Fresh(s)->ShowListing();
  channel.join();
  Fresh(s)->ShowListing();
  EXPECT_EQ(Text(IsoRunScreenProbe::LineNumberField(s)), L"NR: " + std::to_wstring(kLines + 1));
  EXPECT_EQ(Text(IsoRunScreenProbe::ProgramNameLine(s)), L"C:\\ISO\\SUB.ISO");
  EXPECT_EQ(IsoRunScreenProbe::ListingScroll(s)->GetScrollInfo().wCurrent, 100);
  EXPECT_GT(Cell(1, 0, kCurrentRow), 100);  // the one line on the current row's colour
  IsoChannelProbe::Position(Iso1()).m_CallDepth = 0;
  IsoChannelProbe::Run(Iso1()).m_StreamedMode = 0;
}

}  // namespace
