// The statement compiler: source lines and their compiled records, syntax errors with their
// line, labels resolved by the second pass, and the compensation fillers.
#include <cstring>

#include "iso/IsoLex.h"
#include "tests/iso/ChannelSetup.h"
#include "tests/iso/IsoFixture.h"

namespace {

class StatementCompiler : public Iso1Fixture {
 protected:
  static constexpr int G = 'G', X = 'X', Y = 'Y', Z = 'Z', F = 'F', S = 'S', N = 'N', P = 'P',
                       V = 'V';
};

struct LineCase {
  const char* line;
  std::vector<Rec> records;
};

TEST_F(StatementCompiler, LinesCompileToTheirRecords) {
  const LineCase cases[] = {
      {"G1 X10 Y-5.5 F200", {{1, G, 1}, {0, X, 10}, {0, Y, -5.5}, {1, F, 200}}},
      {"G 1 X 1 0\tY2", {{1, G, 1}, {0, X, 10}, {0, Y, 2}}},
      {"N10 GOTO 50", {{0, N, 10}, {1, 2, 50}, {0, 0, 0}}},
      {"GOTO[P7]", {{3, 2, 7}, {0, 0, 0}}},
      {"OUT 5", {{1, 11, 5}}},
      {"ELSE", {{0, 12, 0}}},
      {"ENDIF", {{0, 13, 0}}},
      {"RETURN", {{0, 4, 0}}},
      {"NEXT", {{0, 6, 0}}},
      {"STOP", {{0, 8, 0}}},
      {"FOR 3", {{1, 5, 3}}},
      {"WAIT[P2]", {{3, 10, 2}}},
      {"%", {}},
      {":1", {}},
      {"#1", {}},
      {"(COMMENT)", {}},
      {"O1000", {}},
      {"", {}},
      {"G1 X10 (COMMENT X20", {{1, G, 1}, {0, X, 10}}},
      {"G81 X10 Y20 Z-5 R2 F100 S500",
       {{1, G, 81}, {0, X, 10}, {0, Y, 20}, {0, Z, -5}, {0, 'R', 2}, {0, F, 100}, {0, S, 500}}},
      {"G1 X10 F100", {{1, G, 1}, {0, X, 10}, {1, F, 100}}},
      {"G1 X10 G80 F100 T2", {{1, G, 1}, {0, X, 10}, {1, G, 80}, {1, F, 100}, {1, 'T', 2}}},
      {"G1X[P3]", {{1, G, 1}, {2, X, 3}}},
      // A number ends at the next capital, an E too; a lowercase exponent stays in it.
      {"X1E5Y2", {{0, X, 1}, {0, 'E', 5}, {0, Y, 2}}},
      {"X1E-5", {{0, X, 1}, {0, 'E', -5}}},
      {"X1e2Y-.5Z+3.Z1.5", {{0, X, 100}, {0, Y, -0.5}, {0, Z, 3}, {0, Z, 1.5}}},
      {"G1X-[P12]Y2", {{1, G, 1}, {2, X, -12}, {0, Y, 2}}},
      {"M3 S1000 I2 K1 Q5 E7", {{1, 'M', 3}, {1, S, 1000}, {0, 'I', 2}, {0, 'K', 1},
                                {0, 'Q', 5}, {0, 'E', 7}}},
      {"IF[P1]>=10THENN200", {{1, 14, 0}, {2, P, 1}, {0, 19, 0}, {0, V, 10}, {0, N, 200},
                              {0, 0, 0}}},
      {"IF[D[D4]]<>-[U3]THEN[P9]", {{1, 14, 0}, {0x12, 'D', 4}, {0, 21, 0}, {2, 'U', -3},
                                    {2, P, 9}, {0, 0, 0}}},
      {"IF 1 = 2 THEN 30", {{1, 14, 0}, {0, V, 1}, {0, 16, 0}, {0, V, 2}, {0, V, 30},
                            {0, 0, 0}}},
      {"ELSEIF[P1]<2THENN5", {{1, 15, 0}, {2, P, 1}, {0, 18, 0}, {0, V, 2}, {0, N, 5},
                              {0, 0, 0}}},
      {"[P1]=5", {{1, 16, 0}, {2, P, 1}, {0, V, 5}}},
      {"[P1]=-[P2]", {{1, 16, 0}, {2, P, 1}, {2, P, -2}}},
      {"[P1]=[P2]+[P3]", {{1, 22, 0}, {2, P, 1}, {2, P, 2}, {2, P, 3}}},
      {"[P1]=[P2]+[P3](SUM)", {{1, 22, 0}, {2, P, 1}, {2, P, 2}, {2, P, 3}}},
      {"[P1]=COS[P2](C)", {{1, 34, 0}, {2, P, 1}, {2, P, 2}}},
      {"[P1]=[P2]/-4", {{1, 25, 0}, {2, P, 1}, {2, P, 2}, {0, V, -4}}},
      {"[P1]=SQR[P2]", {{1, 26, 0}, {2, P, 1}, {2, P, 2}}},
      {"[P1]=LOG10[P2]", {{1, 40, 0}, {2, P, 1}, {2, P, 2}}},
      {"[P1]=LOG[P2]", {{1, 39, 0}, {2, P, 1}, {2, P, 2}}},
      {"[F3]=ANDN[I5]", {{1, 47, 0}, {2, F, 3}, {2, 'I', 5}}},
      {"[P1]=TIMGET1", {{1, 59, 0}, {2, P, 1}, {0, V, 1}}},
      {"[P1]=SET[P2],[P3],[P4]", {{1, 50, 0}, {2, P, 1}, {2, P, 2}, {2, P, 3}, {2, P, 4}}},
      {"[P1]=SET[P2]", {{1, 50, 0}, {2, P, 1}, {2, P, 2}}},
      {"[P[P5]]=1", {{1, 16, 0}, {0x12, P, 5}, {0, V, 1}}},
      {"[P1]=1.5E2", {{1, 16, 0}, {2, P, 1}, {0, V, 150}}},
      {"DSP\"HELLO WORLD\"", {{1, 42, 0}}},
      {"DSP1,2,3,\"T\",8,3,[P10]", {{1, 42, 0}, {0, N, 1}, {0, N, 2}, {0, N, 3}, {0, N, 8},
                                    {0, N, 3}, {2, P, 10}}},
      {"DSP\"T\",8,3,[P10]", {{1, 42, 0}, {0, N, 8}, {0, N, 3}, {2, P, 10}}},
      {"WARN\"OIL\"", {{1, 61, 0}}},
      {"WARN\"OIL\",[P5]", {{1, 61, 0}, {2, P, 5}}},
      {"ALARM\"MSG#12\"", {{1, 62, 0}}},
      {"TEXT\"AB\"", {{1, 52, 0}}},
      {"TEXT\"AB\",\"ARIAL\",X10,Y[P2],Z-1", {{1, 52, 0}, {0, X, 10}, {2, Y, 2}, {0, Z, -1}}},
      {"TIMSET[P1],100,[F3],0", {{1, 57, 0}, {2, P, 1}, {0, V, 100}, {2, F, 3}, {0, V, 0}}},
      {"TIMRES[P1],2", {{1, 58, 0}, {2, P, 1}, {0, V, 2}}},
  };
  for (const LineCase& c : cases) {
    ASSERT_EQ(CompileOne(*ch, c.line), 0) << c.line;
    ASSERT_EQ(ch->Program(SLOT_IMMEDIATE).GetBlockCount(), 1) << c.line;
    EXPECT_EQ(Records(*ch, SLOT_IMMEDIATE, 0), c.records) << c.line;
  }
}

// Lines that are syntax errors, one of each cause.
const char* const kSyntaxErrors[] = {
    "XX5", "g1", "GOTO", "GOSUB", "BREAK", "ELSE 5", "STOP1", "X", "G", "1234", ")X1", "G1X[D3]",
    "G1X[P[P3]]", "G1X[P3", "G1X[Q3]", "N10IF[P1]=1THENN5",
    "DSP1,2,\"T\"", "DSP\"A(B\"", "DSP\"T", "DSP\"T\",8,3", "DSP\"T\",8,3,P10", "EDT\"A\"",
    "EDT", "WARN OIL", "WARN\"OIL", "WARN\"OIL\",", "ALARM\"A\",X", "TEXT AB",
    "TEXT\"A\",\"B\",X10,Y20", "TEXT\"A\",\"B\",X10,Y20,9", "TEXT\"A\",B",
    "TIMRES 5", "TIMSET[P1],1,2", "[P1]=SQR", "[P1]=FOO[P2]", "[P1]=GET[P2],[P3]",
    "[P1]=SET[P2],[P3]", "[P1]=FILT[P2],[P3]", "[P1]=[P2]%3", "[P1]=", "P1=5", "[P1]5",
    "[P1]=[P2]+", "IF[P1]=0", "IF[P1]0THENN5", "IF[P1]=THENN5", "IF[P1]=0N5",
    "[P1=3", "[P[Q1]]=2",
    // One operator at most, and nothing after the last operand.
    "[P1]=[P2]+[P3]*2", "[P1]=SQR[P2]+1", "[P1]=SET[P2]*2",
    "[P1]=SET[P2],[P3],[P4],[P5]", "[P1]=GET[P2],[P3],[P4]+1",
    // A word's operand is a whole number or a whole [Pn]: a stray operator or character in it
    // is refused, not read as 0 or dropped.
    "N40 M3 X*", "M3@", "X-Y5", "X1]Y2", "Z1.5.5", "G1 X10 Y5;", "X[P1]5", "X-[P1]*2", "GOTO 5@",
    "G1X10 F100/2", "X1@E5",
};

TEST_F(StatementCompiler, SyntaxErrorsAreRefused) {
  for (const char* line : kSyntaxErrors) EXPECT_EQ(CompileOne(*ch, line), -1) << line;
}

// The compile driver gives the 1-based number of the first line that fails.
TEST_F(StatementCompiler, CompileReportsTheFailingLine) {
  const struct {
    std::vector<std::string> lines;
    int result;
  } cases[] = {
      {{"G1 X1", "G1 Y2"}, 0},
      {{"XX5"}, 1},
      {{"G1 X1", "N20 G0 Y2", "GOTO", "G1"}, 3},
      {{"G0 X0", "IF [P1] = 0 THEN", "G1 X1"}, 2},
      {{"ELSEIF[P1]=0THEN"}, 1},
      {{"G0", "(", "DSP \"A ( B\""}, 3},
  };
  for (const auto& c : cases) {
    Load(*ch, SLOT_MAIN, c.lines);
    EXPECT_EQ(ch->CompileProgram(SLOT_MAIN, 0, 0), c.result) << c.lines.back();
  }
  EXPECT_EQ(ch->CompileProgram(PROGRAM_SLOTS, 0, 0), -1);
  EXPECT_EQ(ch->CompileProgram(-1, 0, 0), -1);
}

// Every syntax error stops the compile with its own 1-based line, in every kind of program.
TEST_F(StatementCompiler, EverySyntaxErrorGivesItsLine) {
  const struct {
    int slot, kind;
  } programs[] = {{SLOT_MAIN, 0}, {SLOT_PLC, 1}, {7, 2}, {SLOT_FIRST_CALL, 3}};
  for (const auto& p : programs) {
    for (const char* line : kSyntaxErrors) {
      Load(*ch, p.slot, {"N10 G1 X1 Y2", "[P1]=[P1]+1", line, "G0 X0", "M30"});
      EXPECT_EQ(ch->CompileProgram(p.slot, 0, p.kind), 3) << line << " kind " << p.kind;
    }
  }
}

// A compile stop request ends the compile like an error at the line reached; the compiles of
// called programs do not look at it.
TEST_F(StatementCompiler, StopRequestEndsTheCompile) {
  ch->SetCompileStopRequest(1);
  Load(*ch, SLOT_MAIN, {"G1 X1"});
  EXPECT_EQ(ch->CompileProgram(SLOT_MAIN, 0, 0), 1);
  Load(*ch, 8, {"G1 X1"});
  EXPECT_EQ(ch->CompileProgram(8, 0, 2), 1);
  Load(*ch, SLOT_FIRST_CALL, {"G1 X1"});
  EXPECT_EQ(ch->CompileProgram(SLOT_FIRST_CALL, 2, 3), 0);
  ch->SetCompileStopRequest(0);
}

TEST_F(StatementCompiler, StoredLinesTurnTabsIntoBlanks) {
  Load(*ch, SLOT_MAIN, {"G1\tX1\t\tY2"});
  EXPECT_STREQ(ch->Source(SLOT_MAIN).GetLine(0), "G1 X1  Y2");
  EXPECT_EQ(ch->Source(SLOT_MAIN).GetLine(1), nullptr);
  EXPECT_EQ(ch->Source(SLOT_MAIN).GetLine(-1), nullptr);
}

TEST_F(StatementCompiler, EmptyMainProgramEndsWithG40AndM30) {
  Load(*ch, SLOT_MAIN, {});
  ASSERT_EQ(ch->CompileProgram(SLOT_MAIN, 0, 0), 0);
  ASSERT_EQ(ch->Source(SLOT_MAIN).GetLineCount(), 2);
  EXPECT_STREQ(ch->Source(SLOT_MAIN).GetLine(0), "G40");
  EXPECT_STREQ(ch->Source(SLOT_MAIN).GetLine(1), "M30");
  EXPECT_EQ(ch->Program(SLOT_MAIN).GetBlockCount(), 2);
  Load(*ch, 5, {});
  ASSERT_EQ(ch->CompileProgram(5, 0, 2), 0);
  EXPECT_STREQ(ch->Source(5).GetLine(1), "M99");
}

TEST_F(StatementCompiler, BlockIfTargetsTheNextElseOrEndifLine) {
  Load(*ch, SLOT_MAIN, {"IF [P1] = 0 THEN", "G1X1", "IF[P2]=1THEN", "G1X2", "  ELSEIF[P3]=1THEN",
                        "ENDIF"});
  ASSERT_EQ(ch->CompileProgram(SLOT_MAIN, 0, 0), 0);
  // The first IF takes the first such line after it, without counting nested IFs.
  EXPECT_EQ(Records(*ch, SLOT_MAIN, 0)[4], (Rec{0, 'A', 4}));
  EXPECT_EQ(Records(*ch, SLOT_MAIN, 2)[4], (Rec{0, 'A', 4}));
  EXPECT_EQ(Records(*ch, SLOT_MAIN, 4)[4], (Rec{0, 'A', 5}));
  // "N50 ELSE" does not begin with ELSE: the block IF fails without another ELSE line.
  Load(*ch, SLOT_MAIN, {"IF [P1] = 0 THEN", "N50 ELSE", "else", "END IF"});
  EXPECT_EQ(ch->CompileProgram(SLOT_MAIN, 0, 0), 1);
}

// PLC programs and macros get their jumps resolved to block indexes by the second pass; the
// main program of the program compile thread keeps its labels.
TEST_F(StatementCompiler, SecondPassResolvesLabelsOfSystemPrograms) {
  const std::vector<std::string> program = {
      "N10 G1 X1", "GOTO 30", "N 030 G1 X2", "GOSUB 99", "IF[P1]=0THENN10",
      "IF[P1]=0THEN", "G1 X3", "ELSE", "G1 X4", "ENDIF", "BREAK[P4]"};
  Load(*ch, 3, program);
  ASSERT_EQ(ch->CompileProgram(3, 0, 2), 0);
  EXPECT_EQ(Records(*ch, 3, 1)[1], (Rec{0, 'N', 2}));
  EXPECT_EQ(Records(*ch, 3, 3)[1], (Rec{0, 0, 0}));  // no line N99: left alone
  EXPECT_EQ(Records(*ch, 3, 4)[5], (Rec{0, 'N', 0}));
  EXPECT_EQ(Records(*ch, 3, 5)[5], (Rec{0, 'N', 7}));
  EXPECT_EQ(Records(*ch, 3, 7)[0], (Rec{0, 12, 9}));  // ELSE holds the block of its ENDIF
  EXPECT_EQ(Records(*ch, 3, 10)[1], (Rec{0, 0, 0}));  // a variable target stays for run time
  Load(*ch, SLOT_PLC, program);
  ASSERT_EQ(ch->CompileProgram(SLOT_PLC, 0, 1), 0);
  EXPECT_EQ(Records(*ch, SLOT_PLC, 1)[1], (Rec{0, 'N', 2}));
  Load(*ch, SLOT_MAIN, program);
  ASSERT_EQ(ch->CompileProgram(SLOT_MAIN, 0, 0), 0);
  EXPECT_EQ(Records(*ch, SLOT_MAIN, 1)[1], (Rec{0, 0, 0}));
  Load(*ch, SLOT_MAIN, program);
  ASSERT_EQ(ch->CompileProgram(SLOT_MAIN, 1, 0), 0);  // the graphic compile resolves them
  EXPECT_EQ(Records(*ch, SLOT_MAIN, 1)[1], (Rec{0, 'N', 2}));
}

TEST_F(StatementCompiler, CompensationRangeCarriesFillerRecords) {
  Load(*ch, SLOT_MAIN, {"G1 X0", "G41 X1", "G1 X2", "%", "G40", "G1 X3", "G42.5 X4"});
  ASSERT_EQ(ch->CompileProgram(SLOT_MAIN, 0, 0), 0);
  const std::vector<Rec> fillers = {{0x21, 0, 0}, {0x20, 0, 0}, {0x20, 0, 0}};
  const bool filled[] = {false, true, true, true, false, false, false, false};
  for (int b = 0; b < 8; ++b) {
    std::vector<Rec> r = Records(*ch, SLOT_MAIN, b);
    bool hasFillers = r.size() >= 3 && std::vector<Rec>(r.end() - 3, r.end()) == fillers;
    EXPECT_EQ(hasFillers, filled[b]) << "block " << b;
  }
  EXPECT_EQ(Records(*ch, SLOT_MAIN, 3), fillers);  // the skipped line too
}

// A line rebuilt in place gets the records of the same line again, and never more than it had.
TEST_F(StatementCompiler, InPlaceRecompilationRewritesWordLinesOnly) {
  Load(*ch, SLOT_MAIN, {"G1 X1 Y2", "[P1]=2", "G0 X5"});
  ASSERT_EQ(ch->CompileProgram(SLOT_MAIN, 0, 0), 0);
  int comp = 0;
  EXPECT_EQ(ch->CompileLine(SLOT_MAIN, "G2 X3", 0, 0, comp), 0);
  EXPECT_EQ(Records(*ch, SLOT_MAIN, 0), (std::vector<Rec>{{1, G, 2}, {0, X, 3}}));
  EXPECT_EQ(Records(*ch, SLOT_MAIN, 2), (std::vector<Rec>{{1, G, 0}, {0, X, 5}}));
  EXPECT_EQ(ch->CompileLine(SLOT_MAIN, "[P1]=7", 1, 1, comp), 0);
  EXPECT_EQ(Records(*ch, SLOT_MAIN, 1)[2], (Rec{0, V, 2}));
  EXPECT_EQ(ch->CompileLine(SLOT_MAIN, "G1 X1 Y2 Z3 A4", 0, 0, comp), -2);
  EXPECT_EQ(Records(*ch, SLOT_MAIN, 0), (std::vector<Rec>{{1, G, 2}, {0, X, 3}}));
  // Only a cycle G that opens the line starts the cycle words in place.
  Load(*ch, SLOT_MAIN, {"G1 X1 G81 F2 S3", "G1 X1 G81 F2 S3"});
  ASSERT_EQ(ch->CompileProgram(SLOT_MAIN, 0, 0), 0);
  EXPECT_EQ(Records(*ch, SLOT_MAIN, 0)[3], (Rec{0, F, 2}));
  EXPECT_EQ(ch->CompileLine(SLOT_MAIN, "G1 X1 G81 F2 S3", 0, 0, comp), 0);
  EXPECT_EQ(Records(*ch, SLOT_MAIN, 0)[3], (Rec{1, F, 2}));
}

TEST_F(StatementCompiler, LinesAreUpperCasedWhenLoadedUnlessBit11) {
  _mkdir("C:\\ISO");
  WriteFile("C:\\ISO\\LOWER.ISO", "g1 x10\nif[p1]=0thenn5\n");
  ASSERT_EQ(ch->LoadProgramFile(SLOT_MAIN, "C:\\ISO\\LOWER.ISO"), 1);
  EXPECT_STREQ(ch->Source(SLOT_MAIN).GetLine(0), "G1 X10");
  EXPECT_STREQ(ch->GetProgramName(SLOT_MAIN), "C:\\ISO\\LOWER.ISO");
  EXPECT_EQ(ch->CompileProgram(SLOT_MAIN, 0, 0), 0);
  SetGen(88, 2048);
  ASSERT_EQ(ch->LoadProgramFile(SLOT_MAIN, "C:\\ISO\\LOWER.ISO"), 1);
  EXPECT_STREQ(ch->Source(SLOT_MAIN).GetLine(0), "g1 x10");
  EXPECT_EQ(ch->CompileProgram(SLOT_MAIN, 0, 0), 1);
}

// Lines longer than 299 characters go on as the next line; one of exactly 299 keeps its end.
TEST_F(StatementCompiler, LongLinesAreSplitAtTheLimit) {
  _mkdir("C:\\ISO");
  std::string exact(299, '1'), longer(310, '2');
  WriteFile("C:\\ISO\\LONG.ISO", "X" + exact.substr(1) + "\nX" + longer + "\nG1\n");
  ASSERT_EQ(ch->LoadProgramFile(SLOT_MAIN, "C:\\ISO\\LONG.ISO"), 1);
  ASSERT_EQ(ch->Source(SLOT_MAIN).GetLineCount(), 4);
  EXPECT_EQ(std::string(ch->Source(SLOT_MAIN).GetLine(0)).size(), 299u);
  EXPECT_EQ(std::string(ch->Source(SLOT_MAIN).GetLine(2)).size(), 12u);
  EXPECT_STREQ(ch->Source(SLOT_MAIN).GetLine(3), "G1");
  EXPECT_EQ(ch->LoadProgramFile(SLOT_MAIN, "C:\\ISO\\NONE.ISO"), 0);
  EXPECT_EQ(ch->LoadProgramFile(PROGRAM_SLOTS, "C:\\ISO\\LONG.ISO"), 0);
}

// A zero byte anywhere in a line (in a comment too, at its end, or in the last line without a
// line end) makes that line a syntax error: nothing after it is hidden and run unseen.
TEST_F(StatementCompiler, AZeroByteInALineIsASyntaxError) {
  _mkdir("C:\\ISO");
  const std::string z(1, '\0');
  for (const std::string& line : {"G1 X1" + z + "Y5", "G1 X1 (A" + z + "B)", "G1 X1" + z, z + "G1 X1"}) {
    for (const std::string& end : {std::string("\n"), std::string()}) {
      SCOPED_TRACE(::testing::PrintToString(line + end));
      WriteFile("C:\\ISO\\ZERO.ISO", "G1 X0\nG4 F1\n" + line + end);
      ASSERT_EQ(ch->LoadProgramFile(SLOT_MAIN, "C:\\ISO\\ZERO.ISO"), 1);
      ASSERT_EQ(ch->Source(SLOT_MAIN).GetLineCount(), 3);
      EXPECT_EQ(std::string(ch->Source(SLOT_MAIN).GetLine(2)).size(), line.size());
      EXPECT_EQ(ch->CompileProgram(SLOT_MAIN, 0, 0), 3);
      int32_t comp = 0;
      EXPECT_EQ(ch->CompileLine(SLOT_MAIN, ch->Source(SLOT_MAIN).GetLine(2), 0, 0, comp), -1);
    }
  }
}

TEST_F(StatementCompiler, LineAndBlockLookUps) {
  Load(*ch, 4, {"G1 N10", "N 0010 G1 X1", "N10", "\t ELSEIF[P1]=1THEN", "else", "END IF",
                "ENDIF"});
  EXPECT_EQ(ch->FindLineByNumber(4, 10), 1);
  EXPECT_EQ(ch->FindLineByNumber(4, 11), -1);
  EXPECT_EQ(ch->FindLineByNumber(PROGRAM_SLOTS, 10), -1);
  EXPECT_EQ(ch->FindElseOrEndif(4, 0), 3);
  EXPECT_EQ(ch->FindElseOrEndif(4, 4), 6);
  EXPECT_EQ(ch->FindElseOrEndif(4, 7), -1);
  Load(*ch, 4, {"G1", "G2", "G3"});
  int comp = 0;
  for (int i = 0; i < 3; ++i) ch->CompileLine(4, ch->Source(4).GetLine(i), i, -1, comp);
  EXPECT_EQ(ch->FindBlockOfLine(4, 2), 2);
  EXPECT_EQ(ch->FindBlockOfLine(4, 3), -1);
}

TEST_F(StatementCompiler, InsertStatementShiftsLaterBlocks) {
  Load(*ch, SLOT_MAIN, {"G1", "G1", "G1 X1", "G1", "G1"});
  int comp = 0;
  for (int i = 0; i < 5; ++i)
    ch->CompileLine(SLOT_MAIN, ch->Source(SLOT_MAIN).GetLine(i), i, -1, comp);
  CompiledProgram& p = ch->Program(SLOT_MAIN);
  ASSERT_EQ(p.InsertStatement(p.GetBlock(2).firstStatement + 1, {0, 'Y', 5.0}, 2), 1);
  EXPECT_EQ(p.GetBlock(2).statementCount, 3);
  EXPECT_EQ(p.GetBlock(3).firstStatement, 5);
  EXPECT_EQ(p.GetBlock(4).firstStatement, 6);
  EXPECT_EQ(p.GetBlock(1).firstStatement, 1);
  EXPECT_EQ(Records(*ch, SLOT_MAIN, 2), (std::vector<Rec>{{1, G, 1}, {0, 'Y', 5}, {0, X, 1}}));
  CompiledStatement s;
  EXPECT_EQ(p.GetStatement(p.GetStatementCount(), &s), 0);
  EXPECT_EQ(p.SetStatement(-1, s), 0);
  EXPECT_EQ(p.GetBlockWordCount(9), 0);
}

// Whatever the bytes of a line, the compiler answers 0 or -1 and leaves a consistent table.
TEST_F(StatementCompiler, ArbitraryBytesNeverBreakTheCompiler) {
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  const char alphabet[] = "GXYZIJKRFNPDUO[]=-+.,\"()0123456789 EIFTHENLSDWARMSQTN#%:\t";
  for (int i = 0; i < 3000; ++i) {
    std::string line;
    int n = static_cast<int>(next() % 40);
    for (int k = 0; k < n; ++k)
      line += (next() % 8 == 0) ? static_cast<char>(next() % 256)
                                : alphabet[next() % (sizeof alphabet - 1)];
    Load(*ch, SLOT_IMMEDIATE, {line});
    int comp = 0;
    int r = ch->CompileLine(SLOT_IMMEDIATE, line.c_str(), 0, -1, comp);
    ASSERT_TRUE(r == 0 || r == -1) << line;
  }
}

// Random programs, mostly of well-formed lines with some of them damaged, compile to a result
// within the program and, when they compile, read back group by group and block by block.
class RandomProgram {
 public:
  explicit RandomProgram(uint32_t seed) : seed_(seed) {}
  std::vector<std::string> Next() {
    std::vector<std::string> lines(1 + Pick(12));
    for (std::string& line : lines) {
      line = Line();
      if (Pick(6) == 0) Damage(&line);
    }
    return lines;
  }

 private:
  uint32_t Pick(uint32_t n) { return (seed_ = seed_ * 1664525u + 1013904223u) / 16 % n; }
  template <size_t N>
  const char* From(const char* const (&list)[N]) { return list[Pick(N)]; }

  std::string Line() {
    static const char* const kStatements[] = {
        "[P1]=[P2]+3", "[P[P3]]=SQR[P2]", "[P5]=SET[P1],[P2],[P3]", "IF[P1]>=1THENN10",
        "IF[P1]=0THEN", "ELSE", "ENDIF", "N10", "GOTO 10", "GOSUB 20", "N20 RETURN",
        "DSP1,2,3,\"V\",8,3,[P1]", "WARN\"MSG#3\",[P2]", "TEXT\"A\",\"B\",X1,Y2,Z3",
        "TIMSET[P1],1,[F3],0", "%", "(NOTE)", "G41", "G40"};
    if (Pick(4) == 0) return From(kStatements);
    static const char* const kLetters[] = {"G", "X", "Y", "Z", "I", "J", "K", "R", "F", "S",
                                           "M", "N", "T", "D", "H", "A", "C", "U", "L", "O"};
    static const char* const kG[] = {"0", "1", "2", "3", "4", "5", "8", "10", "14", "15",
                                      "39", "40", "41", "49", "54", "81", "90", "91", "99.5"};
    static const char* const kValues[] = {"0", "1", "2.5", "-3", "10", "1E3", "[P1]", "-[P3]",
                                          "[P600]", "99999999999", ".5", "-0"};
    std::string line;
    for (uint32_t k = 0, n = 1 + Pick(9); k < n; ++k) {
      const char* letter = From(kLetters);
      line += letter;
      line += letter[0] == 'G' ? From(kG) : From(kValues);
      line += " ";
    }
    return line;
  }

  void Damage(std::string* line) {
    static const char* const kBits[] = {"[", "]", "=", "\"", "(", ",", "-", "XX", "\xff", ""};
    size_t at = line->empty() ? 0 : Pick(static_cast<uint32_t>(line->size()));
    if (Pick(2)) line->insert(at, From(kBits));
    else line->erase(at, 1);
  }

  uint32_t seed_;
};

// A word's number gives the value the language's number scanner gives its characters alone,
// whatever its form: signs, leading zeros, fractions, digits beyond what a short read takes, and
// whatever ends it (the next word, an E word, the end of the line).
TEST_F(StatementCompiler, WordNumbersReadAsTheNumberScannerReadsThem) {
  uint32_t seed = 99;
  auto pick = [&](uint32_t n) { return (seed = seed * 1664525u + 1013904223u) / 16 % n; };
  const char* const kEnds[] = {"", "Y1", "E5", "F2", "G1"};
  for (int i = 0; i < 4000; ++i) {
    std::string number;
    if (pick(3) == 0) number += pick(2) ? '-' : '+';
    for (uint32_t k = 0, n = pick(19); k < n; ++k) number += static_cast<char>('0' + pick(10));
    if (pick(2)) {
      number += '.';
      for (uint32_t k = 0, n = pick(19); k < n; ++k) number += static_cast<char>('0' + pick(10));
    }
    if (number.empty()) continue;
    double expected = 0.0;
    if (!isolex::ScanDecimal(number.c_str(), &expected)) expected = 0.0;
    std::string line = "X" + number + kEnds[pick(5)];
    if (number.find_first_of("0123456789") == std::string::npos) {
      EXPECT_EQ(CompileOne(*ch, line), -1) << line;  // a sign or a point alone is no number
      continue;
    }
    ASSERT_EQ(CompileOne(*ch, line), 0) << line;
    CompiledStatement x;
    ASSERT_TRUE(ch->Program(SLOT_IMMEDIATE).GetStatement(0, &x)) << line;
    EXPECT_EQ(x.code, 'X') << line;
    EXPECT_EQ(std::memcmp(&x.value, &expected, sizeof expected), 0) << line << " " << x.value;
  }
}

// A whole program compiles to what its lines compile to one by one (the table is filled in
// batches of lines): the same blocks and records, up to and with a faulty line far into it.
TEST_F(StatementCompiler, AWholeProgramIsItsLinesCompiledOneByOne) {
  RandomProgram generator(77);
  for (int program = 0; program < 8; ++program) {
    std::vector<std::string> lines;
    while (lines.size() < 900) {
      for (const std::string& line : generator.Next())
        if (CompileOne(*ch, line) == 0) lines.push_back(line);
    }
    lines.push_back("ENDIF");  // a block IF near the end finds its end, whichever lines were kept
    if (program % 2) lines.insert(lines.begin() + 250 + 80 * program, "XX5");
    Load(*ch, SLOT_MAIN, lines);
    int r = ch->CompileProgram(SLOT_MAIN, 0, 0);
    std::vector<std::string> stored;  // with the end lines the compile appended
    for (int i = 0; i < ch->Source(SLOT_MAIN).GetLineCount(); ++i)
      stored.push_back(ch->Source(SLOT_MAIN).GetLine(i));
    Load(*ch, 7, stored);
    CompiledProgram& whole = ch->Program(SLOT_MAIN);
    CompiledProgram& single = ch->Program(7);
    int expected = 0, compensation = 0;
    for (size_t i = 0; i < stored.size() && expected == 0; ++i)
      if (ch->CompileLine(7, stored[i].c_str(), static_cast<int>(i), -1, compensation) < 0)
        expected = static_cast<int>(i) + 1;
    ASSERT_EQ(r, expected) << program;
    EXPECT_EQ(r, program % 2 ? 251 + 80 * program : 0);  // the faulty line, past the first batch
    ASSERT_EQ(whole.GetBlockCount(), single.GetBlockCount()) << program;
    ASSERT_EQ(whole.GetStatementCount(), single.GetStatementCount()) << program;
    for (int b = 0; b < whole.GetBlockCount(); ++b) {
      BlockEntry x = whole.GetBlock(b), y = single.GetBlock(b);
      ASSERT_EQ(x.sourceLine, y.sourceLine) << b;
      ASSERT_EQ(x.statementCount, y.statementCount) << b;
      ASSERT_EQ(x.firstStatement, y.firstStatement) << b;
    }
    for (int k = 0; k < whole.GetStatementCount(); ++k) {
      CompiledStatement x, y;
      ASSERT_TRUE(whole.GetStatement(k, &x) && single.GetStatement(k, &y));
      ASSERT_EQ(x.flags, y.flags) << k;
      ASSERT_EQ(x.code, y.code) << k;
      ASSERT_EQ(std::memcmp(&x.value, &y.value, sizeof x.value), 0) << k;
    }
  }
}

TEST_F(StatementCompiler, RandomProgramsCompileAndReadBack) {
  ChannelSetup::Lines(*ch, {"G24"});  // rapid moves would wait for the axes
  ch->SetVariable(1, 1.0);
  ch->SetVariable(3, 2.0);
  RandomProgram generator(2024);
  BlockWord w[BLOCK_WORDS];
  int compiled = 0;
  for (int program = 0; program < 400; ++program) {
    std::vector<std::string> lines = generator.Next();
    const int slot = program % 2 ? SLOT_MAIN : 7;
    Load(*ch, slot, lines);
    int r = ch->CompileProgram(slot, 0, slot == SLOT_MAIN ? 0 : 2);
    ASSERT_GE(r, 0);
    ASSERT_LE(r, static_cast<int>(lines.size()));
    if (r != 0) continue;
    ++compiled;
    ch->GetBlockContext()->Reset();
    for (int b = 0; b < ch->Program(slot).GetBlockCount(); ++b) {
      for (int first = 0, turns = 0; turns < 64; ++turns) {
        int n = ch->ReadBlock(slot, b, first, w);
        if (n < 1 || n <= first) break;
        ASSERT_LT(GetWordCount(w), BLOCK_WORDS);
        first = n;
      }
    }
  }
  EXPECT_GT(compiled, 100);  // the read-back part is exercised
}

}  // namespace
