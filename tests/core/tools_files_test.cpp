// Tool table files: 30 key lines per tool, read by key wherever it stands in a line.
#include <cstring>

#include "tests/core/params_helpers.h"

namespace {

// Writes and reads tool files through g_CNC and compares them with the records in memory. Records
// count from 0 and files from 1, so record 7 is file 008. Tests that reload a file call Fresh()
// first, so that values left in memory cannot pass for loaded ones.
class ToolFiles : public ParamFixture {
 protected:
  ToolRecord& Tool(int32_t record) { return *g_CNC.GetToolRecord(record); }
  // Sets the fields that have a key line, nearly all to different values, so that two swapped keys
  // show up in the comparison.
  void FillTool(ToolRecord& t) {
    std::strcpy(t.DESC, "END MILL D10");
    t.NPOS = 12;
    t.LEN1 = 101.5;
    t.LEN2 = 2.25;
    t.R = 5;
    t.WIDTH = 0.5;
    t.OLEN1 = -0.01;
    t.OLEN2 = 0.02;
    t.OR = -0.003;
    t.OWIDTH = 0.004;
    t.FORM_Q = 3;
    t.S = 1200.5;
    t.F_G94 = 800;
    t.F_G95 = 0.12;
    t.Vc = 150;
    t.Fz = 0.05;
    t.K = 4;
    // Not 0 on purpose: the file must still say 0 for the type.
    t.TYPE_TOOL = 5;
    t.STATUS = 0x20;
    t.TLIFE = 600;
    t.TWORK = 12.75;
    t.TWINFAM = 2;
    t.CT_LTOL = 0.1;
    t.CT_RTOL = 0.2;
    t.CT_LOFS = 0.3;
    t.CT_ROFS = 0.4;
    t.CT_TRPM = 5000;
    t.CT_VPLC = 7;
    t.ALARM_ms = 250;
    t.S_O_LOAD = 120;
  }
  // Stands for a restart: the global object is destroyed and built again at the same address,
  // while the files on disk stay. Call Tool() again afterwards instead of keeping an earlier
  // reference.
  void Fresh() {
    g_CNC.~CNC();
    new (&g_CNC) CNC();
  }
};

// Keys are padded with blanks to nine characters before the equals sign, and the padding is part
// of the key when a file is read. Floating-point values have six decimals.
const char kFilledToolFile[] =
    "DESC     =END MILL D10\n"
    "NPOS     =12\n"
    "LEN1     =101.500000\n"
    "LEN2     =2.250000\n"
    "R        =5.000000\n"
    "WIDTH    =0.500000\n"
    "OLEN1    =-0.010000\n"
    "OLEN2    =0.020000\n"
    "OR       =-0.003000\n"
    "OWIDTH   =0.004000\n"
    "FORM_Q   =3\n"
    "S        =1200.500000\n"
    "F_G94    =800.000000\n"
    "F_G95    =0.120000\n"
    "Vc       =150.000000\n"
    "Fz       =0.050000\n"
    "K        =4\n"
    "TYPE TOOL=0\n"
    "STATUS   =32\n"
    "TLIFE    =600\n"
    "TWORK    =12.750000\n"
    "TWINFAM  =2\n"
    "CT-LTOL  =0.100000\n"
    "CT-RTOL  =0.200000\n"
    "CT-LOFS  =0.300000\n"
    "CT-ROFS  =0.400000\n"
    "CT-TRPM  =5000\n"
    "CT-VPLC  =7\n"
    "ALARM ms =250\n"
    "S O.LOAD =120\n";

TEST_F(ToolFiles, SavedFileHoldsTheThirtyKeyLinesAndTypeZero) {
  FillTool(Tool(0));
  ASSERT_EQ(g_CNC.SaveToolFile(0), 1);
  EXPECT_EQ(ReadText("C:\\PAR\\001TLPAR.TXT"), kFilledToolFile);
  // The raw bytes show the CR LF line ends, which the text above compares as a plain newline. 10
  // characters of key, 12 of description, 2 of line end and the N make 25.
  EXPECT_EQ(ReadBytes("C:\\PAR\\001TLPAR.TXT").substr(0, 25), "DESC     =END MILL D10\r\nN");
  // Record 249 is the last one; 250 and -1 must be refused.
  ASSERT_EQ(g_CNC.SaveToolFile(249), 1);
  EXPECT_EQ(Lines(ReadText("C:\\PAR\\250TLPAR.TXT")).size(), 30u);
  EXPECT_EQ(g_CNC.SaveToolFile(250), 0);
  EXPECT_EQ(g_CNC.SaveToolFile(-1), 0);
}

TEST_F(ToolFiles, RoundTripKeepsEveryFieldButTheType) {
  FillTool(Tool(7));
  ASSERT_EQ(g_CNC.SaveToolFile(7), 1);
  Fresh();
  // A mark that shows loading changes the fields of the file and does not reset the whole record.
  Tool(7).WorkStart = 99;  // not in the file
  ASSERT_EQ(g_CNC.LoadToolFile(7), 1);
  EXPECT_STREQ(Tool(7).DESC, "END MILL D10");
  EXPECT_EQ(Tool(7).OR, -0.003);
  EXPECT_EQ(Tool(7).S_O_LOAD, 120);
  EXPECT_EQ(Tool(7).TYPE_TOOL, 0);
  EXPECT_EQ(Tool(7).WorkStart, 99);
  // Saving the loaded record must give the same text again, so repeated load and save does not
  // shift any value.
  ASSERT_EQ(g_CNC.SaveToolFile(7), 1);
  EXPECT_EQ(ReadText("C:\\PAR\\008TLPAR.TXT"), kFilledToolFile);
}

// "0123456789012..." of n characters.
std::string Digits(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += static_cast<char>('0' + i % 10);
  return text;
}

// The text of one tool file and the check on the record loaded from it. The check is a plain
// function pointer, so its lambda cannot capture anything.
struct ToolLineCase {
  const char* name;
  std::string text;
  void (*check)(const ToolRecord&);
};

TEST_F(ToolFiles, LinesAreReadByTheirKeys) {
  const ToolLineCase cases[] = {
      {"type always loads as 0", "TYPE TOOL=3\n",
       [](const ToolRecord& t) { EXPECT_EQ(t.TYPE_TOOL, 0); }},
      {"description keeps 79 characters", "DESC     =" + Digits(100) + "\n",
       [](const ToolRecord& t) {
         // The input has 100 characters; the text is cut at 79 instead of being refused.
         EXPECT_EQ(std::string(t.DESC), Digits(79));
       }},
      {"only NPOS", "NPOS     =42\n",
       [](const ToolRecord& t) {
         EXPECT_EQ(t.NPOS, 42);
         EXPECT_EQ(t.LEN1, 0.0);
         EXPECT_STREQ(t.DESC, "");
       }},
      {"keys in any order and after other text", "S O.LOAD =90\nxx LEN1     =3.5\n",
       [](const ToolRecord& t) {
         EXPECT_EQ(t.S_O_LOAD, 90);
         EXPECT_EQ(t.LEN1, 3.5);
       }},
      {"another number of blanks is no key", "LEN1    =3.5\nNPOS =4\n",
       [](const ToolRecord& t) {
         // The key needs five blanks after LEN1 and this line has four. The exact padding also
         // tells LEN1 from the end of OLEN1, as keys are found anywhere in a line.
         EXPECT_EQ(t.LEN1, 0.0);
         EXPECT_EQ(t.NPOS, 0);
       }},
      {"S sets S only", "S        =1200.5\n",
       [](const ToolRecord& t) {
         EXPECT_EQ(t.S, 1200.5);
         EXPECT_EQ(t.S_O_LOAD, 0);
       }},
      {"S O.LOAD sets S O.LOAD only", "S O.LOAD =130\n",
       [](const ToolRecord& t) {
         EXPECT_EQ(t.S_O_LOAD, 130);
         EXPECT_EQ(t.S, 0.0);
       }},
      {"OR is not R", "OR       =2.5\nR        =1.5\n",
       [](const ToolRecord& t) {
         // The OR line contains an R followed by seven blanks, while the R key has eight, so the
         // first line cannot set R.
         EXPECT_EQ(t.OR, 2.5);
         EXPECT_EQ(t.R, 1.5);
       }},
      {"empty or bad values are refused", "NPOS     =\nLEN2     =abc\nK        =7.9\n",
       [](const ToolRecord& t) {
         EXPECT_EQ(t.NPOS, 0);
         EXPECT_EQ(t.LEN2, 0.0);
         // A fraction in a whole-number field is refused altogether; cutting it off would give 7.
         EXPECT_EQ(t.K, 0);
       }},
  };
  for (const ToolLineCase& c : cases) {
    // Clears what the case before loaded: the NPOS of 42 would otherwise fail the later case that
    // expects 0.
    g_CNC.SetDefaultParams(PAR_TOOLS);
    WriteText("C:\\PAR\\003TLPAR.TXT", c.text);
    SCOPED_TRACE(c.name);
    ASSERT_EQ(g_CNC.LoadToolFile(2), 1);
    c.check(Tool(2));
  }
}

TEST_F(ToolFiles, MissingToolFileLeavesTheRecordAsItWas) {
  Tool(4).NPOS = 5;
  EXPECT_EQ(g_CNC.LoadToolFile(4), 0);
  EXPECT_EQ(Tool(4).NPOS, 5);
  // There is no record 250, so the call fails without looking for a file.
  EXPECT_EQ(g_CNC.LoadToolFile(250), 0);
}

// Guards the fault where one missing tool file left every later tool at its defaults, which
// the start-up then wrote over their valid files.
TEST_F(ToolFiles, MissingToolFileDefaultsOnlyThatTool) {
  // Numbers from 1 up, so the default 0 cannot be mistaken for a loaded value.
  for (int32_t r = 0; r < TOOL_RECORDS; ++r) Tool(r).NPOS = r + 1;
  ASSERT_EQ(g_CNC.SaveParamFile(PAR_TOOLS), 1);
  std::remove(Host("C:\\PAR\\006TLPAR.TXT").c_str());
  Fresh();
  // The 0 reports the one missing file, yet the other records are loaded.
  EXPECT_EQ(g_CNC.LoadParamFile(PAR_TOOLS), 0);
  for (int32_t r = 0; r < TOOL_RECORDS; ++r) EXPECT_EQ(Tool(r).NPOS, r == 5 ? 0 : r + 1) << r;
}

TEST_F(ToolFiles, ToolSaveStopsAtTheFirstFileThatCannotBeWritten) {
  WriteText("C:\\PAR\\003TLPAR.TXT", "NPOS     =8\n");
  // A directory takes the name under which the new text is first written, so the save of the third
  // tool fails before its old file is replaced.
  _mkdir(krn::SideFilePath("C:\\PAR\\003TLPAR.TXT", "NEW").c_str());  // blocks the new text
  EXPECT_EQ(g_CNC.SaveParamFile(PAR_TOOLS), 0);
  // Files before the failure are written, the failing one keeps its old text, and the ones after
  // it are not started.
  EXPECT_TRUE(Exists("C:\\PAR\\002TLPAR.TXT"));
  EXPECT_EQ(ReadText("C:\\PAR\\003TLPAR.TXT"), "NPOS     =8\n");
  EXPECT_FALSE(Exists("C:\\PAR\\004TLPAR.TXT"));
}

}  // namespace
