// The alarm history screen: the file's entries newest first in their kinds' colours, the three
// views with their totals, the lines it skips, the cut texts and the search that does not wrap.
#include "tests/ui/ReferenceImage.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/frame/MainWindowProbe.h"
#include "ui/AlarmHistoryScreen.h"
#include "ui/widgets/TableRows.h"

namespace {

const std::string kBom("\xFF\xFE", 2);

class HistoryScreen : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    ASSERT_NE(StartGui(), nullptr);
  }
  AlarmHistoryScreen* Open(const std::wstring& lines) {
    WriteBytes(kAlarmHistoryPath, kBom + Utf16(lines));
    auto* screen = new AlarmHistoryScreen(0, 35, Root(), ControllerScreenMachine());
    ShowAsCurrent(screen);  // as its opener does
    return screen;
  }
  static std::wstring RowText(AlarmHistoryScreen* s, int i) {
    AlarmHistoryRow* row = s->GetRow(i);
    return row ? std::wstring(row->GetText()) : L"<none>";
  }
  static UCHAR RowColor(AlarmHistoryScreen* s, int i) { return s->GetRow(i)->GetColor(0); }
};

TEST_F(HistoryScreen, ListsNewestFirstInTheKindsColoursWithViewsAndTotals) {
  AlarmHistoryScreen* s = Open(L"A#12/31/25#10:00:00#first\r\nW#12/31/25#10:00:01#second\r\n"
                               L"A#12/31/25#10:00:02#third\r\n");
  EXPECT_EQ(AlarmHistoryScreen::GetInstanceCount(), 1);
  EXPECT_EQ(Text(MainWindowProbe::TitleField(Root())), LS(3410));
  ASSERT_EQ(s->GetRowCount(), 3);
  EXPECT_EQ(RowText(s, 0), L"third");
  EXPECT_EQ(RowText(s, 1), L"second");
  EXPECT_EQ(RowText(s, 2), L"first");
  EXPECT_EQ(RowColor(s, 0), PegColorRed);
  EXPECT_EQ(RowColor(s, 1), 51);
  EXPECT_EQ(s->GetTotalText(), L"3");
  EXPECT_EQ(s->GetSelectedIndex(), 0);
  Key(652);  // alarms
  EXPECT_EQ(s->GetRowCount(), 2);
  EXPECT_EQ(s->GetTotalText(), L"2");
  Key(651);  // warnings
  EXPECT_EQ(s->GetRowCount(), 1);
  EXPECT_EQ(RowText(s, 0), L"second");
  EXPECT_EQ(s->GetTotalText(), L"1");
  Key(650);
  EXPECT_EQ(s->GetRowCount(), 3);
  Key(27);
  EXPECT_EQ(AlarmHistoryScreen::GetInstanceCount(), 0);
  EXPECT_EQ(g_MainFrame.GetScreenCount(), 1);
}

// The list as the operator sees it: headings, rows in their kinds' colours, the selected row,
// after a change of view (the list is built anew).
TEST_F(HistoryScreen, LooksAsItsReference) {
  AlarmHistoryScreen* s = Open(L"A#12/31/25#10:00:00#first\r\nW#12/31/25#10:00:01#second\r\n"
                               L"A#12/31/25#10:00:02#third\r\n");
  Key(651);  // warnings
  Key(650);  // all again
  Run();
  EXPECT_TRUE(reference::Matches("alarm_history", PegRect(0, 45, 319, 164)));
  ASSERT_EQ(s->GetRowCount(), 3);
  Key(27);
}

TEST_F(HistoryScreen, SplitsDatesTextsAndSkipsLinesWithTwoMarks) {
  std::wstring seventy(70, L'x');
  AlarmHistoryScreen* s = Open(L"A#12/31/25#10:00:00#P1 # 2\r\nA#12/31/25#10:00:00\r\n"
                               L"W#2025-12-31#10:00:00#" + seventy + L"\r\n");
  ASSERT_EQ(s->GetRowCount(), 2);
  EXPECT_EQ(s->GetTotalText(), L"2");
  EXPECT_EQ(RowText(s, 0), std::wstring(61, L'x') + L"...");
  EXPECT_EQ(Text(s->GetRow(0)->Cell(0)), L"2025-12-");
  EXPECT_EQ(RowText(s, 1), L"P1 # 2");
  EXPECT_EQ(Text(s->GetRow(1)->Cell(0)), L"31/12/25");
  EXPECT_EQ(Text(s->GetRow(1)->Cell(1)), L"10:00:00");
}

TEST_F(HistoryScreen, SearchFindsTheNextRowBelowAndDoesNotWrap) {
  AlarmHistoryScreen* s = Open(L"A#12/31/25#10:00:00#err four\r\nA#12/31/25#10:00:00#three\r\n"
                               L"A#12/31/25#10:00:00#ERR two\r\nA#12/31/25#10:00:00#ERR one\r\n");
  // Rows: ERR one, ERR two, three, err four. Row 0 is selected: the search starts below it.
  auto search = [&](const char* typed) {
    Probe type([typed] {
      for (const char* c = typed; *c; ++c) QueueKey(*c);
      QueueKey(658);
    });
    type.Queue();
    Key(657);
  };
  search("err");
  EXPECT_STREQ(s->GetSearchText(), "ERR");
  EXPECT_EQ(s->GetSelectedIndex(), 1);
  search("");  // an empty entry keeps the text
  EXPECT_EQ(s->GetSelectedIndex(), 3);  // "err four" in capitals
  search("");
  EXPECT_EQ(s->GetLastFound(), -1);
  EXPECT_EQ(s->GetSelectedIndex(), 3);  // no wrap to the top
}

TEST_F(HistoryScreen, AMissingFileGivesBox434AndAnEmptyList) {
  krn::remove(kAlarmHistoryPath);
  std::wstring text;
  Probe look([&] {
    if (auto* box = dynamic_cast<MessageBox*>(FrontWindow())) text = box->GetText();
    QueueKey(27);
  });
  auto* s = new AlarmHistoryScreen(0, 35, Root(), ControllerScreenMachine());
  Root()->Add(s);
  look.Queue();
  Run();
  EXPECT_EQ(text, LS(434) + L" " + LS(651));
  EXPECT_EQ(s->GetRowCount(), 0);
  EXPECT_EQ(s->GetTotalText(), L"0");
}

}  // namespace
