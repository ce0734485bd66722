// The text table exports: which lines of wbstring.hpp take a text id, the three files' formats,
// and the quoting that keeps 12 columns in every row of language.csv (checked with Python's csv
// module). The text tables come from CNC_TEST_DATA_DIR.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gui/PegTextThing.h"
#include "platform/gui/TextTables.h"
#include "tests/core/CncFixture.h"
#include "ui/LanguageExports.h"
#include "tests/TestPaths.h"

namespace {

// Runs the three language exports on a small list of names and compares the files they write byte
// for byte. A test writes the list with Write, calls an export, fetches the result with Read and
// builds the expected bytes from the live text tables with Narrow or Utf16. Both table exports
// write the same language.csv, so a result has to be read, or counted by Python, before the next
// export replaces it. The text tables are global state shared by the tests, so a test that swaps
// one must put it back.
class LanguageExports : public CncFixture {
 protected:
  void SetUp() override {
    CncFixture::SetUp();
    // Static, so the tables are installed once per process and later tests assert the stored
    // result.
    static bool tables = gui::InstallTextTables(CNC_TEST_DATA_DIR);
    ASSERT_TRUE(tables);
    PegTextThing::SetLanguage(0);
    CreateDirectoryA("C:\\TEMP", nullptr);
  }
  void TearDown() override {
    PegTextThing::SetLanguage(0);
    CncFixture::TearDown();
  }
  void Write(const char* path, const std::string& bytes) {
    // Binary mode keeps the line ends as the test gives them, "\n" or "\r\n". A failed ASSERT
    // leaves only this helper; the calling test goes on.
    FILE* f = krn::fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::string Read(const char* path) {
    // A file that can't be read gives "<missing>", which lets a test tell it from an empty one.
    return ManualClockMachine::ReadMachineFile(path, false).value_or("<missing>");
  }
  static std::string Narrow(const wchar_t* text) {
    std::string out;
    // Only the low byte survives: U+0420 becomes 0x20, a blank.
    for (; *text; ++text) out += char(uint32_t(*text) & 0xFF);
    return out;
  }
  static std::string Utf16(const std::wstring& text) {
    std::string out;
    // Low byte first, so L"A" gives 41 00, the order that the mark FF FE announces.
    for (wchar_t c : text) out += char(uint32_t(c) & 0xFF), out += char((uint32_t(c) >> 8) & 0xFF);
    return out;
  }
  // Python's csv reader over the exported table: the column count of every row, one per line.
  std::string PythonColumnCounts(const char* encoding) {
    // The shell gets the script in double quotes, so it may hold only single ones. newline=''
    // leaves line breaks inside quoted fields to the csv reader. The counts come out on one line,
    // as in "12 12 12".
    std::string script = "import csv,sys\n"
                         "with open(sys.argv[1], encoding=sys.argv[2], newline='') as f:\n"
                         "    print(' '.join(str(len(r)) for r in csv.reader(f, delimiter=';')))\n";
    std::string out = Host("C:\\TEMP") + "/counts.txt";
    std::string command = "/usr/bin/python3 -c \"" + script + "\" '" + Host("C:\\TEMP\\language.csv") + "' " +
                          encoding + " > '" + out + "'";
    // A decoding error also ends here, as Python then exits with a nonzero status.
    if (std::system(command.c_str()) != 0) return "<python3 failed: installed by scripts/setup.sh>";
    std::string counts = Read("C:\\TEMP\\counts.txt");
    while (!counts.empty() && (counts.back() == '\n' || counts.back() == '\r')) counts.pop_back();
    return counts;
  }
  static constexpr const char* kList = "C:\\TEMP\\wbstring.hpp";
  static constexpr const char* kCsv = "C:\\TEMP\\language.csv";
};

// The name is all that stands before "=", blank included: "SID_A = 0" gives "SID_A ", hence the
// two blanks in the text export. The line without the marker gives no row.
TEST_F(LanguageExports, NameLinesTakeTheNextTextId) {
  Write(kList, "SID_A = 0\r\nSID_B\r\n// no marker\r\n");
  ExportLanguageText();
  EXPECT_EQ(Read("C:\\TEMP\\language.txt"),
            "SID_A  = " + Narrow(PegTextThing::LookupString(0)) + "\r\nSID_B = " +
                Narrow(PegTextThing::LookupString(1)) + "\r\n");

  ExportLanguageTable();
  std::string header = "TAG;ENGLISH;ITALY;DEUTSCH;FRANCAIS;CZECHOSLOVAKIA;POLAND;RUSSIAN;SPAIN;PORTUGAL;SVENSKA;CHINESE\r\n";
  auto row = [](const char* name, int id) {
    std::string r = name;
    for (int k = 0; k < gui::LANGUAGE_COUNT; ++k) r += ";" + Narrow(LanguageTables[k][id]);
    return r + "\r\n";
  };
  EXPECT_EQ(Read(kCsv), header + row("SID_A ", 0) + row("SID_B", 1));

  ExportLanguageTableUnicode();
  auto wideRow = [](const wchar_t* name, int id) {
    std::wstring r = name;
    for (int k = 0; k < gui::LANGUAGE_COUNT; ++k) r += std::wstring(L";") + LanguageTables[k][id];
    return r + L"\r\n";
  };
  std::wstring wideHeader(header.begin(), header.end());
  // Python's utf-16 codec takes the byte order from the mark and drops it, so it doesn't end up in
  // the first column.
  EXPECT_EQ(Read(kCsv), std::string("\xFF\xFE", 2) + Utf16(wideHeader + wideRow(L"SID_A ", 0) + wideRow(L"SID_B", 1)));
  EXPECT_EQ(PythonColumnCounts("utf-16"), "12 12 12");
}

TEST_F(LanguageExports, TextExportCountsEveryLineWithTheMarkerAndTablesOnlyNamedOnes) {
  // "SID" alone counts for the text export only; "=SID_X" has an empty name there and in the
  // tables, where it takes no id.
  Write(kList, "SID_A,x\nxSIDx\n=SID_X\nSID_C=2\n");
  ExportLanguageText();
  std::string t = Read("C:\\TEMP\\language.txt");
  EXPECT_NE(t.find("xSIDx = " + Narrow(PegTextThing::LookupString(1)) + "\r\n"), std::string::npos);  // the whole line
  EXPECT_NE(t.find(" = " + Narrow(PegTextThing::LookupString(2)) + "\r\n"), std::string::npos);
  EXPECT_NE(t.find("SID_C = " + Narrow(PegTextThing::LookupString(3)) + "\r\n"), std::string::npos);
  ExportLanguageTableUnicode();
  std::string csv = Read(kCsv);
  // SID_C has id 1 here but 3 in the text export, because the two lines before it take no id in
  // the tables.
  EXPECT_NE(csv.find(Utf16(L"SID_C;") + Utf16(LanguageTables[0][1])), std::string::npos);
  EXPECT_EQ(csv.find(Utf16(L"xSIDx")), std::string::npos);
}

// Regression: a text holding ";" shifted the columns of language.csv; a double quote or a line
// break in a field broke the rows read by a CSV reader.
TEST_F(LanguageExports, FieldsWithTheSeparatorAQuoteOrALineBreakAreQuoted) {
  // Copies the pointers of the whole table, so that three texts can be replaced and all other ids
  // still resolve.
  std::vector<const PEGCHAR*> french(LanguageTables[gui::LANG_FRENCH], LanguageTables[gui::LANG_FRENCH] + gui::TEXT_ID_COUNT);
  french[0] = L"a;b";
  french[1] = L"say \"hi\"";
  french[2] = L"two\nlines";
  const PEGCHAR* const* saved = LanguageTables[gui::LANG_FRENCH];
  LanguageTables[gui::LANG_FRENCH] = french.data();
  Write(kList, "SID_A\nSID_B\nSID_C\nSID_D;x = 3\n");
  ExportLanguageTable();
  std::string eight = Read(kCsv);
  std::string narrowCounts = PythonColumnCounts("latin-1");
  ExportLanguageTableUnicode();
  std::string sixteen = Read(kCsv);
  std::string wideCounts = PythonColumnCounts("utf-16");
  // Must happen before the test returns: the global table would otherwise point into the destroyed
  // vector.
  LanguageTables[gui::LANG_FRENCH] = saved;
  // The header and four names make five rows. Without quotes the line break in SID_C's text would
  // add a sixth.
  EXPECT_EQ(narrowCounts, "12 12 12 12 12");
  EXPECT_EQ(wideCounts, "12 12 12 12 12");
  EXPECT_NE(eight.find(";\"a;b\";"), std::string::npos);
  EXPECT_NE(eight.find(";\"say \"\"hi\"\"\";"), std::string::npos);
  EXPECT_NE(eight.find("\"SID_D;x \";"), std::string::npos);
  EXPECT_NE(sixteen.find(Utf16(L";\"a;b\";")), std::string::npos);
  EXPECT_NE(eight.find("SID_A;" + Narrow(LanguageTables[0][0]) + ";"), std::string::npos);  // others as they are
}

TEST_F(LanguageExports, RussianKeepsItsCharactersOnlyInTheUnicodeTable) {
  std::string list;
  // Ids count from 0, so 315 names are needed to reach id 314, and each name carries its own id.
  for (int i = 0; i <= 314; ++i) list += "SID_T" + std::to_string(i) + "\n";
  Write(kList, list);
  ExportLanguageTable();
  std::string eight = Read(kCsv);
  ExportLanguageTableUnicode();
  std::string sixteen = Read(kCsv);
  const std::wstring russian = LanguageTables[0][314];
  ASSERT_EQ(russian, L"Русский");
  EXPECT_NE(sixteen.find(Utf16(L"SID_T314;" + russian + L";")), std::string::npos);
  // The low bytes of the Russian name read " CAA:89", with nothing in them that needs quoting.
  EXPECT_NE(eight.find("SID_T314;" + Narrow(russian.c_str()) + ";"), std::string::npos);
  EXPECT_EQ(eight.find("Р"), std::string::npos);
}

TEST_F(LanguageExports, NothingIsWrittenWithoutTheList) {
  krn::remove(kList);
  ExportLanguageText();
  ExportLanguageTable();
  ExportLanguageTableUnicode();
  EXPECT_EQ(Read("C:\\TEMP\\language.txt"), "<missing>");
  EXPECT_EQ(Read(kCsv), "<missing>");
}

}  // namespace
