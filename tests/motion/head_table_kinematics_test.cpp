// Kinematics table files and the displacement of heads and tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "motion/AXES_Module.h"
#include "motion/kinematics/HeadTableKinematics.h"
#include "tests/core/CncFixture.h"

namespace {

// Each test turns table text into parsed kinematics and checks either the parsed fields or the
// displacement computed from them. Read writes the text to disk and parses it into k, the object
// the tests then set up with a work point, tool or angles. Angles and points go in first,
// ComputeDisplacement works on them, and GetDisplacement gives the result, which stays zero until
// the kinematics is switched on. One test goes through a channel's own table instead of k.
class KinematicsFile : public CncFixture {
 protected:
  // Writes C:\PAR\TBKIN\<name> and reads it into k.
  int32_t Read(const std::string& text, const char* name = "TBKIN1-1.TXT") {
    _mkdir("C:\\PAR");
    _mkdir("C:\\PAR\\TBKIN");
    std::string path = std::string("C:\\PAR\\TBKIN\\") + name;
    // Mode "w" empties an existing file, so a test may call Read repeatedly and parse only the
    // latest text. The file has to be closed before ReadFile opens it, or buffered text might not
    // be on the disk yet.
    FILE* f = krn::fopen(path.c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
    return k.ReadFile(path.c_str());
  }

  HeadTableKinematics k;
};

// The text mixes forms the reader has to accept: blanks and a tab around the equals sign, remarks
// in brackets, an empty line, and a key with no equals sign at all.
const char* kTableFile =
    "any text before the header\n"
    "#START_HEADER\n"
    " xx #TYPE = 1 (a table)\n"
    "#NORG=3\n"
    "#HOME_C = 15.5\n"
    "#NR_TRASF = 2\n"
    "\n"
    "#DYNAMIC_TCP_AUTO_ALLOWED = 2\n"
    "#DYNAMIC_TCP_MAN_ALLOWED\n"
    "#TIPO_TAVOLA = 4\n"
    "#INDICE_TRASCINATO_TAVOLA = 3\n"
    "#BRACCIO_TRASCINATO_TAVOLA = 12.5\n"
    "#END_HEADER\n"
    "#START_TRASF\n"
    "#TRS_X = [D205]\n"
    "#TRS_Y = -[D205]\n"
    "#ROT_Z = - B\n"
    "#END_TRASF\n"
    "#START_TRASF\n"
    "#ROT_X = -B1 (reads as the number 0)\n"
    "#ROT_Y = +A\n"
    "#TRS_Z=\t7.25\n"
    "#END_TRASF\n";

TEST_F(KinematicsFile, CommentsBlanksParameterReferencesAndDrivenRotations) {
  // Set before the read, because the [D205] entries come back as plain numbers: 42.5 for X and,
  // through the leading minus, -42.5 for Y.
  g_CNC.SetParamByNumber(205, 42.5);
  ASSERT_EQ(Read(kTableFile), 1);
  const KinematicsFileData& d = k.FileData();
  EXPECT_EQ(k.GetType(), 1);
  EXPECT_EQ(k.GetOriginNumber(), 3);
  EXPECT_EQ(d.Home[2], 15.5);
  EXPECT_EQ(d.TransformCount, 2);
  // The value 2 does not count as allowed, and the MAN key without an equals sign stays 0 without
  // failing the read. #TIPO_TESTA without one does fail it, as the broken files below show.
  EXPECT_EQ(k.IsDynamicTcpAutoAllowed(), 0);
  EXPECT_EQ(k.IsDynamicTcpManAllowed(), 0);
  EXPECT_EQ(d.Table.Type, 4);
  EXPECT_EQ(d.Table.Driven.Index, 3);
  EXPECT_EQ(d.Table.Driven.Arm, 12.5);
  EXPECT_EQ(d.Table.Driver.Index, -1);
  EXPECT_EQ(d.Transforms[0].Trs[0], 42.5);
  EXPECT_EQ(d.Transforms[0].Trs[1], -42.5);
  // Kind 2 is a rotation driven by an axis letter, with the sign kept as a factor. Kind 1 is a
  // fixed number: "-B1" is not a lone letter, so it becomes the value 0.
  EXPECT_EQ(d.Transforms[0].RotKind[2], 2);
  EXPECT_EQ(d.Transforms[0].RotLetter[2], 'B');
  EXPECT_EQ(d.Transforms[0].RotFactor[2], -1.0);
  EXPECT_EQ(d.Transforms[1].RotKind[0], 1);
  EXPECT_EQ(d.Transforms[1].RotValue[0], 0.0);
  EXPECT_EQ(d.Transforms[1].RotFactor[1], 1.0);
  EXPECT_EQ(d.Transforms[1].Trs[2], 7.25);
  EXPECT_EQ(k.UsesRotaryAxis('B'), 1);
  EXPECT_EQ(k.UsesRotaryAxis('C'), 0);
  EXPECT_EQ(k.GetRotaryFactor('B'), -1.0);
  EXPECT_EQ(k.GetRotaryFactor('A'), 1.0);
  EXPECT_EQ(k.GetRotaryFactor('C'), 0.0);
}

TEST_F(KinematicsFile, ResultsOfCompleteAndBrokenFiles) {
  std::string transforms21 = "#START_HEADER\n#TYPE=2\n#NR_TRASF=21\n#END_HEADER\n";
  struct Case {
    const char* name;
    std::string text;
    int32_t result, type;
  };
  // A refused file leaves type 0, except that an unknown type such as 3 is still reported beside
  // result 0. With a count of 0 reading stops at the header, so the unfinished block after it does
  // no harm.
  const Case cases[] = {
      {"count 0 ends at the header", "#START_HEADER\n#TYPE=2\n#NR_TRASF=0\n#END_HEADER\n"
                                     "#START_TRASF\n#TRS_X\n", 1, 2},
      {"21 transforms", transforms21, 0, 0},
      {"key without equals sign", "#START_HEADER\n#TYPE=2\n#TIPO_TESTA\n#END_HEADER\n", 0, 0},
      {"fewer transforms than counted", "#START_HEADER\n#TYPE=1\n#NR_TRASF=2\n#END_HEADER\n"
                                        "#START_TRASF\n#END_TRASF\n", 0, 0},
      {"open block at the end", "#START_HEADER\n#TYPE=1\n#NR_TRASF=1\n#END_HEADER\n"
                                "#START_TRASF\n#TRS_X=1\n", 0, 0},
      {"no end of header", "#START_HEADER\n#TYPE=1\n", 0, 0},
      {"type neither head nor table", "#START_HEADER\n#TYPE=3\n#NR_TRASF=0\n#END_HEADER\n", 0, 3},
      {"negative count", "#START_HEADER\n#TYPE=1\n#NR_TRASF=-1\n#END_HEADER\n", 0, 0},
  };
  // All cases share k, so the type 2 left by the first one must be cleared by the failed read that
  // follows.
  for (const Case& c : cases) {
    EXPECT_EQ(Read(c.text), c.result) << c.name;
    EXPECT_EQ(k.GetType(), c.type) << c.name;
  }
  EXPECT_EQ(k.ReadFile("C:\\PAR\\TBKIN\\MISSING.TXT"), 0);
  EXPECT_EQ(k.GetType(), 0);
}

// A restore checks a kinematics file's bytes before it writes them: they read as the file reads,
// line ends CR LF as on the disk, whole or cut anywhere, random bytes refused.
TEST_F(KinematicsFile, TheBytesReadAsTheFileReads) {
  const std::string table(kTableFile);
  std::string random;
  // The bytes are the same on every run. As 7919 is odd, any 256 successive values of i give each
  // byte value once.
  for (int i = 0; i < 4096; ++i) random += static_cast<char>((i * 7919 + 13) % 256);
  std::vector<std::string> texts = {table, random, "#START_HEADER\n#TYPE=1\n#NR_TRASF=0\n#END_HEADER\n"};
  for (size_t cut = 1; cut < table.size(); cut += 37) texts.push_back(table.substr(0, cut));
  g_CNC.SetParamByNumber(205, 42.5);
  for (const std::string& text : texts) {
    const int32_t fromFile = Read(text);
    const KinematicsFileData read = k.FileData();
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    HeadTableKinematics bytes;
    EXPECT_EQ(bytes.ReadText(crlf), fromFile) << text;
    EXPECT_EQ(bytes.GetType(), read.Type) << text;
    EXPECT_EQ(bytes.FileData().TransformCount, read.TransformCount) << text;
  }
  HeadTableKinematics whole;
  EXPECT_EQ(whole.ReadText(table), 1);
  // Cutting at the last #END_TRASF leaves the second transform open, so the text is refused
  // although its header is complete.
  EXPECT_EQ(whole.ReadText(table.substr(0, table.rfind("#END_TRASF"))), 0);
  EXPECT_EQ(whole.ReadText(random), 0);
}

const char* kTurnAboutC =
    "#START_HEADER\n#TYPE=1\n#NR_TRASF=1\n#END_HEADER\n#START_TRASF\n#ROT_Z=C\n#END_TRASF\n";

TEST_F(KinematicsFile, TableTurnedAboutCDisplacesTheWorkPointOnlyWhilePrepared) {
  ASSERT_EQ(Read(kTurnAboutC), 1);
  k.SetWorkPoint(10, 0, 0, 0, 0, 90);
  k.ComputeDisplacement();
  double x, y, z;
  k.GetDisplacement(x, y, z);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 0.0);
  // Prepare alone releases the displacement computed earlier. C at 90 degrees turns (10, 0, 0) to
  // (0, 10, 0), and the displacement is the turned point less the original: (-10, 10, 0).
  k.Prepare();
  k.GetDisplacement(x, y, z);
  EXPECT_NEAR(x, -10.0, 1e-5);
  EXPECT_NEAR(y, 10.0, 1e-5);
  EXPECT_NEAR(z, 0.0, 1e-12);
}

TEST_F(KinematicsFile, InverseRotationTurnsAPointBackByTheAxisAngles) {
  ASSERT_EQ(Read(kTurnAboutC), 1);
  const double zero[3] = {};
  // The third argument is the C angle. Turning (10, 0, 0) back by 90 degrees gives (0, -10, 0).
  k.SetMove(0, 0, 90, zero, zero);
  double x = 10, y = 0, z = 0;
  k.InverseRotatePoint(x, y, z);
  EXPECT_NEAR(x, 0.0, 1e-5);
  EXPECT_NEAR(y, -10.0, 1e-5);
  // The axis angles are kept: the work point turns forward by 90 degrees again.
  k.SetWorkPoint(10, 0, 0, 0, 0, 90);
  // Prepare is not called here, yet a displacement is expected, unlike in the test before; the
  // earlier SetMove and InverseRotatePoint calls therefore matter to this result.
  k.ComputeDisplacement();
  double dx, dy, dz;
  k.GetDisplacement(dx, dy, dz);
  EXPECT_NEAR(dy, 10.0, 1e-5);
}

TEST_F(KinematicsFile, HeadDisplacesTheToolTipAlongItsToolAxis) {
  ASSERT_EQ(Read("#START_HEADER\n#TYPE=2\n#NR_TRASF=1\n#END_HEADER\n"
                 "#START_TRASF\n#ROT_X=A\n#END_TRASF\n"),
            1);
  // The two lengths add up to 60 + 40 = 100 along Z. A at 90 degrees turns (0, 0, 100) to (0,
  // -100, 0), which is the displacement itself; the work point's 5, 5, 5 does not enter it.
  k.SetTool(2, 60.0, 'Z');
  k.SetToolLength(40.0);
  k.Activate();
  k.SetWorkPoint(5, 5, 5, 90, 0, 0);
  k.ComputeDisplacement();
  double x, y, z;
  k.GetDisplacement(x, y, z);
  EXPECT_NEAR(x, 0.0, 1e-12);
  EXPECT_NEAR(y, -100.0, 1e-4);
  EXPECT_NEAR(z, 0.0, 1e-4);
}

// The channel answers for its loaded table what the table says; a number that is no table is 0.
TEST_F(KinematicsFile, ChannelAnswersForItsTablesOnly) {
  ASSERT_EQ(Read("#START_HEADER\n#TYPE=1\n#NORG=3\n#NR_TRASF=1\n#DYNAMIC_TCP_AUTO_ALLOWED=1\n"
                 "#END_HEADER\n#START_TRASF\n#ROT_Z=-B\n#ROT_Y=+A\n#END_TRASF\n"),
            1);
  MotionChannel& ch = g_CNC.Axes().Channel(0);
  // The channel loads the file that Read has just left on the disk, so the Read above is needed
  // even though k is not asked anything here.
  ASSERT_EQ(ch.LoadKinematicsTable(1, "C:\\PAR\\TBKIN\\TBKIN1-1.TXT"), 1);
  EXPECT_EQ(ch.GetKinematicsOriginNumber(1), 3);
  EXPECT_EQ(ch.GetKinematicsType(1), 1);
  EXPECT_EQ(ch.IsDynamicTcpAutoAllowed(1), 1);
  EXPECT_EQ(ch.IsDynamicTcpManAllowed(1), 0);
  EXPECT_EQ(ch.KinematicsUsesRotaryAxis(1, 'B'), 1);
  EXPECT_EQ(ch.KinematicsUsesRotaryAxis(1, 'C'), 0);
  EXPECT_EQ(ch.GetKinematicsRotaryValue(1, 'B'), -1.0);
  EXPECT_EQ(ch.GetKinematicsRotaryValue(1, 'A'), 1.0);
  for (int32_t table : {-1, 2}) {
    EXPECT_EQ(ch.GetKinematicsOriginNumber(table), 0) << table;
    EXPECT_EQ(ch.GetKinematicsType(table), 0) << table;
    EXPECT_EQ(ch.IsDynamicTcpAutoAllowed(table), 0) << table;
    EXPECT_EQ(ch.KinematicsUsesRotaryAxis(table, 'B'), 0) << table;
    EXPECT_EQ(ch.GetKinematicsRotaryValue(table, 'B'), 0.0) << table;
  }
}

// The states are 0 off, 1 prepared and 2 active. Deactivate acts only on 2 and Unprepare only on
// 1; otherwise they return 0 and change nothing. Deactivate goes straight to 0, not back to 1,
// even when Prepare came before Activate.
TEST_F(KinematicsFile, EachStateChangeUndoesOnlyItsOwnStep) {
  EXPECT_EQ(k.GetState(), 0);
  k.Prepare();
  EXPECT_EQ(k.Deactivate(), 0);
  EXPECT_EQ(k.GetState(), 1);
  k.Activate();
  EXPECT_EQ(k.Unprepare(), 0);
  EXPECT_EQ(k.GetState(), 2);
  EXPECT_EQ(k.Deactivate(), 1);
  EXPECT_EQ(k.GetState(), 0);
  k.Prepare();
  EXPECT_EQ(k.Unprepare(), 1);
  k.Activate();
  k.Off();
  EXPECT_EQ(k.GetState(), 0);
}

}  // namespace
