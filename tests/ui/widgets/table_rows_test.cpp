// The table row panels: each member's cut lengths, formats, colours and ignored arguments, as
// one table of cases. The fixture reads the language tables from CNC_TEST_DATA_DIR.
#include <functional>
#include <memory>
#include <string>

#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/widgets/TableRows.h"
#include "tests/TestPaths.h"

namespace {

using TableRowsTest = WidgetFixture;

// Character i is the letter 'a' + i % 26, so Chars(28) ends in "ab". A shorter result is always
// the start of a longer one, which lets a cut text be compared with Chars of the cut length.
std::wstring Chars(size_t n) {
  std::wstring s;
  for (size_t i = 0; i < n; ++i) s += wchar_t(L'a' + i % 26);
  return s;
}

TEST_F(TableRowsTest, SettersCutFormatAndColourAsEachTableNeeds) {
  struct Case {
    const char* what;
    // Returns a new row that the loop below takes over and deletes. The static_cast in set must
    // name the type created here, because nothing checks it at run time.
    std::function<PegPrompt*()> make;
    std::function<void(PegPrompt*)> set;
    int cell;                 // the cell whose text is checked
    std::wstring shown;
    int colour = -1;          // the cell's background, -1 unchecked
  };
  // The limits are tested from both sides where a cut adds dots: 64 letters stay whole, while 65
  // become 61 letters plus "...", again 64 characters. Other columns are cut without dots, so
  // "31/12/2025" leaves its first 8 characters.
  const Case cases[] = {
      {"alarm text of 64", [] { return new AlarmHistoryRow(1, 51); },
       [](PegPrompt* r) { static_cast<AlarmHistoryRow*>(r)->SetText(Chars(64).c_str()); }, 2, Chars(64)},
      {"alarm text of 65", [] { return new AlarmHistoryRow(1, 51); },
       [](PegPrompt* r) { static_cast<AlarmHistoryRow*>(r)->SetText(Chars(65).c_str()); }, 2,
       Chars(61) + L"..."},
      {"alarm date", [] { return new AlarmHistoryRow(1, 9); },
       [](PegPrompt* r) { static_cast<AlarmHistoryRow*>(r)->SetDate(L"31/12/2025"); }, 0, L"31/12/20"},
      {"can column of 10", [] { return new CanStationRow(1); },
       [](PegPrompt* r) { static_cast<CanStationRow*>(r)->SetText1(L"0123456789"); }, 0, L"012345678"},
      {"can null", [] { return new CanStationRow(1); },
       [](PegPrompt* r) {
         // The text set first makes the ignored null visible: a setter that cleared the cell would
         // leave it empty instead of "OK".
         static_cast<CanStationRow*>(r)->SetText12(L"OK");
         static_cast<CanStationRow*>(r)->SetText12(nullptr);
       },
       11, L"OK"},
      {"drive number", [] { return new DriveParamRow(1); },
       [](PegPrompt* r) { static_cast<DriveParamRow*>(r)->SetNumber(0x2A); }, 0, L"002A"},
      {"drive value", [] { return new DriveParamRow(1); },
       [](PegPrompt* r) { static_cast<DriveParamRow*>(r)->SetValue(-15); }, 2, L"-15"},
      {"origin value", [] { return new OriginTableRow(1); },
       [](PegPrompt* r) { static_cast<OriginTableRow*>(r)->SetAxisValue(0, 1.5); }, 9, L"1.500000"},
      {"origin axis 8", [] { return new OriginTableRow(1); },
       [](PegPrompt* r) {
         // Axis 0 shows in cell 9 and axis 7 in cell 16, so 8 and -1 lie just outside the range
         // and must leave the last axis cell empty.
         static_cast<OriginTableRow*>(r)->SetAxisValue(8, 2.0);
         static_cast<OriginTableRow*>(r)->SetAxisValue(-1, 2.0);
         static_cast<OriginTableRow*>(r)->SetAxisText(8, L"Q");
       },
       16, L""},
      {"origin huge value", [] { return new OriginTableRow(1); },
       [](PegPrompt* r) { static_cast<OriginTableRow*>(r)->SetAxisValue(7, 1e12); }, 16, L"1.000000e+12"},
      {"origin name", [] { return new OriginTableRow(1); },
       [](PegPrompt* r) { static_cast<OriginTableRow*>(r)->SetName(L"G54.1"); }, 0, L"G54.", 195},
      {"plc step", [] { return new PlcDebugLineRow(1); },
       [](PegPrompt* r) { static_cast<PlcDebugLineRow*>(r)->SetRunState(2); }, 2, L"STEP", 51},
      {"plc run", [] { return new PlcDebugLineRow(1); },
       [](PegPrompt* r) { static_cast<PlcDebugLineRow*>(r)->SetRunState(0); }, 2, L"RUN", 82},
      {"plc state 4", [] { return new PlcDebugLineRow(1); },
       [](PegPrompt* r) {
         // Starting from "STEP" on colour 51 shows that state 4 rewrites both text and background,
         // rather than being ignored and leaving the old ones.
         static_cast<PlcDebugLineRow*>(r)->SetRunState(2);
         static_cast<PlcDebugLineRow*>(r)->SetRunState(4);
       },
       2, L" ", PegColorWhite},
      {"plc line", [] { return new PlcDebugLineRow(1); },
       [](PegPrompt* r) { static_cast<PlcDebugLineRow*>(r)->SetLineNumber(-120); }, 1, L"-120"},
      {"io state 5", [] { return new IoValueRow(1); },
       [](PegPrompt* r) { static_cast<IoValueRow*>(r)->SetState(5); }, 2, L"ON"},
      {"io state 0", [] { return new IoValueRow(1); },
       [](PegPrompt* r) { static_cast<IoValueRow*>(r)->SetState(0); }, 2, L"OFF"},
      {"thread column", [] { return new ThreadTableRow(1); },
       [](PegPrompt* r) { static_cast<ThreadTableRow*>(r)->SetText4(Chars(40).c_str()); }, 3, Chars(29)},
      {"tool toggled twice", [] { return new ToolTableRow(1); },
       [](PegPrompt* r) {
         static_cast<ToolTableRow*>(r)->ToggleSelected();
         static_cast<ToolTableRow*>(r)->ToggleSelected();
       },
       0, L"", 195},
      {"tool toggled", [] { return new ToolTableRow(1); },
       [](PegPrompt* r) {
         // The text is set before the toggle to show that selecting the row changes the background
         // and keeps the text.
         static_cast<ToolTableRow*>(r)->SetText2(L"12");
         static_cast<ToolTableRow*>(r)->ToggleSelected();
       },
       0, L"12", 82},
      {"variable value", [] { return new VariableRow(1); },
       [](PegPrompt* r) { static_cast<VariableRow*>(r)->SetValueText(Chars(20).c_str()); }, 1, Chars(16)},
      {"file name", [] { return new FileListRow(1); },
       [](PegPrompt* r) { static_cast<FileListRow*>(r)->SetName(L"A.ISO"); }, 0, L"A.ISO"},
  };
  for (const Case& c : cases) {
    // The row is not added to a window, so this pointer is its only owner.
    std::unique_ptr<PegPrompt> row(c.make());
    c.set(row.get());
    // Valid only while each make above returns a row derived from TableRow.
    const TableRow* t = static_cast<const TableRow*>(row.get());
    EXPECT_EQ(std::wstring(t->GetCellText(c.cell)), c.shown) << c.what;
    if (c.colour >= 0) {
      EXPECT_EQ(t->Cell(c.cell)->GetColor(0), c.colour) << c.what;
    }
  }
  // A file name keeps 300 characters; wider than its column it is shown cut, ending in "...".
  FileListRow file(1);
  file.SetName(Chars(310).c_str());
  EXPECT_EQ(std::wstring(file.GetName()), Chars(300));
  const std::wstring shown = file.GetCellText(0);
  EXPECT_LT(shown.size(), 300u);
  EXPECT_EQ(shown.substr(shown.size() - 3), L"...");
  // The number of letters that fit depends on the drawn width, so no fixed length is expected:
  // whatever stands before the dots must be the start of the stored name.
  EXPECT_EQ(shown.substr(0, shown.size() - 3), Chars(300).substr(0, shown.size() - 3));
}

TEST_F(TableRowsTest, GettersParseTheirColumns) {
  DriveParamRow drive(1);
  drive.SetValue(-15);
  // The digits have to be read back as hexadecimal; read as decimal, "1234" would give 1234
  // instead of 4660.
  drive.SetNumber(0x1234);
  drive.SetName(Chars(60).c_str());
  EXPECT_EQ(drive.GetValue(), -15);
  EXPECT_EQ(drive.GetNumber(), 0x1234);
  EXPECT_EQ(std::wstring(drive.GetName()), Chars(49));

  OriginTableRow origin(1);
  // -2.25 is exact in binary and in six decimals, so the plain equality holds even through the
  // cell's text.
  origin.SetAxisValue(3, -2.25);
  EXPECT_EQ(origin.GetAxisValue(3), -2.25);

  IoValueRow io(1);
  // Leading blanks are skipped and reading stops at the first character that is no digit; a text
  // without a number gives 0.
  io.SetNumberText(L"  -42x");
  io.SetNameText(L"abc");
  EXPECT_EQ(io.GetNumberValue(), -42);
  EXPECT_EQ(io.GetNameValue(), 0);
  // A state other than 0 or 1 is used so that the getter has to answer 1, not the state itself.
  io.SetState(5);
  EXPECT_EQ(io.IsStateOn(), 1);

  FileListRow file(1);
  // The unit is not applied: the result is the number in the text, not a count of bytes.
  file.SetSize(L"1024 KB");
  EXPECT_EQ(file.GetSizeValue(), 1024u);
  // A valid icon goes first, so that the refused one after it is seen to leave the earlier value.
  file.SetIcon2(2);
  file.SetIcon2(4);
  EXPECT_EQ(file.GetIcon2(), 2);
  file.SetIcon1(1);
  file.SetIcon1(2);
  EXPECT_EQ(file.GetIcon1(), 1);

  AlarmHistoryRow alarm(1, 51);
  // The kind column keeps two characters.
  alarm.SetKind(L"W3x");
  EXPECT_STREQ(alarm.GetKind(), L"W3");
  EXPECT_EQ(alarm.GetColor(0), 51);
  EXPECT_EQ(alarm.GetColor(1), PegColorDarkCyan);
}

}  // namespace
