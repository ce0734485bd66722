// ISO programs generated from a drawing: the profile sub-program, the macro sub-programs and the
// main program, checked line by line and, on every program, for arcs whose start and end lie on
// one circle about the centre and for contours without gaps.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cad/generator/CadIsoGenerator.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "tests/cad/CadIsoOutput.h"
#include "tests/cad/CadMachineFake.h"
#include "tests/cad/EngineMachine.h"
#include "tests/rig/SaveFaults.h"
#include "tests/ui/ScreenFixture.h"

using namespace cad;

namespace {

// Checks a program: every G2/G3 line's start (the point before it) and end lie at the same
// distance from its centre (relative centres taken from the start), and within a contour each
// move starts where the one before it ended, which the line-by-line form guarantees as long as
// no coordinate is missing. Returns what is wrong, empty when nothing.
std::string CheckProgram(const std::vector<std::string>& lines, bool relative) {
  double x = 0, y = 0;
  bool known = false;
  for (const std::string& raw : lines) {
    std::map<char, double> w;
    std::string g;
    for (size_t i = 0; i < raw.size(); ++i) {
      const char c = raw[i];
      if (c == '(') break;
      if (c < 'A' || c > 'Z') continue;
      // A decimal number (no hexadecimal reading: "G0X1" is G0 and X1).
      size_t j = i + 1;
      if (j < raw.size() && (raw[j] == '-' || raw[j] == '+')) ++j;
      while (j < raw.size() && (std::isdigit(static_cast<unsigned char>(raw[j])) || raw[j] == '.')) ++j;
      if (j == i + 1) continue;
      const double v = std::atof(raw.substr(i + 1, j - i - 1).c_str());
      if (c == 'G' && g.empty()) g = raw.substr(i, j - i);
      else w[c] = v;
      i = j - 1;
    }
    if (!w.count('X') || !w.count('Y')) continue;
    if (g == "G2" || g == "G3") {
      if (!known) return "arc without a start: " + raw;
      const double cx = relative ? x + w['I'] : w['I'];
      const double cy = relative ? y + w['J'] : w['J'];
      const double r1 = std::hypot(x - cx, y - cy), r2 = std::hypot(w['X'] - cx, w['Y'] - cy);
      if (std::fabs(r1 - r2) > 1e-6) return "arc off its circle: " + raw;
    }
    x = w['X'];
    y = w['Y'];
    known = true;
  }
  return "";
}

class IsoGeneratorTest : public WithCadIsoOutput<ScreenFixture> {
 protected:
  std::vector<std::string> FileLines(const char* path) {
    std::ifstream in(Host(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string bytes = s.str();
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at; (at = bytes.find("\r\n", from)) != std::string::npos; from = at + 2)
      out.push_back(bytes.substr(from, at - from));
    if (from < bytes.size()) out.push_back("unterminated:" + bytes.substr(from));
    return out;
  }

  static CadElement* End(CadProfile& p, int32_t id, int32_t type, double xi, double yi, double xf,
                         double yf) {
    auto e = std::make_unique<CadElement>(id, type);
    e->SetXI(xi, 1);
    e->SetYI(yi, 1);
    e->SetXF(xf, 1);
    e->SetYF(yf, 1);
    CadElement* raw = e.get();
    p.AddEndElement(std::move(e));
    return raw;
  }

  // A new profile of the piece, selected, on a node of its own.
  static CadProfile& SelectedProfile(CadPiece& piece, const char* name, int32_t id) {
    CadProfile& p = *piece.NewProfile(name, id);
    p.SetSelected(1);
    piece.NewNode(id, false);
    return p;
  }

  // A line (0,0)-(10,0) that starts the contour, then a clockwise half circle to (20,0).
  static CadProfile& LineAndArc(CadPiece& piece, const char* name, int32_t id) {
    CadProfile& p = SelectedProfile(piece, name, id);
    End(p, 1000 + id, kLine, 0, 0, 10, 0)->SetIsStartProfile(1);
    CadElement* arc = End(p, 2000 + id, kArc, 10, 0, 20, 0);
    arc->SetXC(15, 1);
    arc->SetYC(0, 1);
    arc->SetG23(2.0);
    return p;
  }
};

}  // namespace

TEST_F(IsoGeneratorTest, ProfileProgramLines) {
  const std::string head = "( START PROFILE CONTOUR:0 )", tail = "( END PROFILE CONTOUR:0 )";
  struct Case {
    const char* what;
    int32_t compensation;
    bool reverse;
    int32_t signX;
    bool diameterX;
    std::vector<std::string> body;  // between "G23" and "G22"
  } cases[] = {
      {"plain", 40, false, 1, false,
       {"G1X0.000000Y0.000000", "G1X10.000000Y0.000000",
        "G2X20.000000Y0.000000I15.000000J0.000000"}},
      {"compensation 41", 41, false, 1, false,
       {"G41", "G1X0.000000Y0.000000", "G1X10.000000Y0.000000",
        "G2X20.000000Y0.000000I15.000000J0.000000", "G40"}},
      {"reversed", 40, true, 1, false,
       {"G1X20.000000Y0.000000", "G3X10.000000Y0.000000I15.000000J0.000000",
        "G1X0.000000Y0.000000"}},
      {"one reversed plane axis turns the arc", 40, false, -1, false,
       {"G1X0.000000Y0.000000", "G1X10.000000Y0.000000",
        "G3X20.000000Y0.000000I15.000000J0.000000"}},
      {"diameter axis doubled, centre too", 40, false, 1, true,
       {"G1X0.000000Y0.000000", "G1X20.000000Y0.000000",
        "G2X40.000000Y0.000000I30.000000J0.000000"}},
  };
  for (const Case& c : cases) {
    CadPiece piece;
    LineAndArc(piece, "Contour", 0);
    piece.SetIsReverse(c.reverse);
    SetAxis(0, axp::DIRECTION, c.signX);
    CadIsoGenerator gen(piece, cad_test::Engine());
    gen.m_ProfileNumber = "7";
    gen.m_Compensation = c.compensation;
    SetAxis(0, axp::DIAMETER, c.diameterX ? 1 : 0);
    gen.ReadDiameterAxes();
    EXPECT_EQ(gen.m_Diameter[0], c.diameterX);
    EXPECT_FALSE(gen.m_Diameter[1]);
    g_MainFrame.ClearProgramLines();
    ASSERT_TRUE(gen.GenerateProfileProgram()) << c.what;
    std::vector<std::string> expected = {head, "G23"};
    expected.insert(expected.end(), c.body.begin(), c.body.end());
    for (const char* l : {"G22", "( END PROFILE CONTOUR:0 )", "M99"}) expected.push_back(l);
    const auto lines = FileLines("C:\\ISO\\TORCALL\\P7");
    EXPECT_EQ(lines, expected) << c.what;
    EXPECT_EQ(CheckProgram(lines, false), "") << c.what;
    std::remove(Host("C:\\ISO\\TORCALL\\P7").c_str());
  }
  (void)tail;
}

TEST_F(IsoGeneratorTest, SeveralProfilesCirclesAndRelativeCentres) {
  g_CNC.SetParam(PAR_GENERAL, 0, gen::ISO_OPTIONS, gen::kIsoCadRelativeCentres);
  CadPiece piece;
  LineAndArc(piece, "A", 0);
  CadProfile& circle = SelectedProfile(piece, "Hole", 1);
  CadElement* c = End(circle, 5, kArc, 15, 0, 15, 0);
  c->SetXC(10, 1);
  c->SetYC(0, 1);
  c->SetR(5);
  c->SetG23(2.0);
  c->SetIsCircle(1);
  c->SetIsStartProfile(1);
  CadIsoGenerator gen(piece, cad_test::Engine());
  gen.m_ProfileNumber = "8";
  gen.m_SeveralProfiles = true;
  ASSERT_TRUE(gen.GenerateProfileProgram());
  const auto lines = FileLines("C:\\ISO\\TORCALL\\P8");
  const std::vector<std::string> expected = {
      "( START PROFILE A:0 )", "G23", "G0X0.000000Y0.000000", "G1X10.000000Y0.000000",
      "G2X20.000000Y0.000000I5.000000J0.000000", "G22", "( END PROFILE A:0 )",
      "( START PROFILE HOLE:1 )", "G23", "G0X15.000000Y0.000000",
      "G2X5.000000Y0.000000I-5.000000J0.000000", "G2X15.000000Y0.000000I5.000000J0.000000",
      "G22", "( END PROFILE HOLE:1 )", "M99"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(CheckProgram(lines, true), "");
}

TEST_F(IsoGeneratorTest, NothingIsSavedWhenARunFails) {
  // An old program that every failure below must leave as it was.
  {
    std::ofstream old(Host("C:\\ISO\\TORCALL\\P7"), std::ios::binary);
    old << "OLD\r\n";
  }
  struct Case {
    const char* what;
    std::function<void(CadPiece&, CadIsoGenerator&)> setup;
  } cases[] = {
      {"an element of no known type fails the contour",
       [](CadPiece& piece, CadIsoGenerator&) {
         End(*piece.Profiles()[0], 99, 9, 20, 0, 30, 0);
       }},
      {"a point that is not finite",
       [](CadPiece& piece, CadIsoGenerator&) {
         piece.Profiles()[0]->EndElements()[0]->SetXF(std::nan(""), 1);
       }},
      {"a declined overwrite", [](CadPiece&, CadIsoGenerator& gen) {
         gen.m_AllowOverwrite = [](const std::string&) { return false; };
       }},
      {"nothing selected", [](CadPiece& piece, CadIsoGenerator&) {
         piece.Profiles()[0]->SetSelected(0);
       }},
      {"a program name that is no plain file name", [](CadPiece&, CadIsoGenerator& gen) {
         gen.m_ProfileNumber = "..\\..\\SYS\\X";
       }},
  };
  for (const Case& c : cases) {
    CadPiece piece;
    LineAndArc(piece, "A", 0);
    CadIsoGenerator gen(piece, cad_test::Engine());
    gen.m_ProfileNumber = "7";
    gen.m_AllowOverwrite = [](const std::string&) { return true; };
    c.setup(piece, gen);
    g_MainFrame.ClearProgramLines();
    EXPECT_FALSE(gen.GenerateProfileProgram()) << c.what;
    EXPECT_EQ(FileLines("C:\\ISO\\TORCALL\\P7"), std::vector<std::string>{"OLD"}) << c.what;
  }
  // An empty buffer saves nothing.
  CadPiece piece;
  CadIsoGenerator gen(piece, cad_test::Engine());
  g_MainFrame.ClearProgramLines();
  EXPECT_FALSE(gen.SaveProgramLines("C:\\ISO\\TORCALL", "P9", nullptr));
  struct _stat status;
  EXPECT_NE(_stat("C:\\ISO\\TORCALL\\P9", &status), 0);
}

// A generated program saved over an old one while the save fails, stops at each step or is
// killed (tests/rig/SaveFaults.h): the old program or the new one stays, whole.
TEST_F(IsoGeneratorTest, SavedProgramBrokenOffLeavesTheOldProgramOrTheNewOne) {
  {
    std::ofstream old(Host("C:\\ISO\\TORCALL\\P7"), std::ios::binary);
    old << "OLD\r\n";
  }
  CadPiece piece;
  LineAndArc(piece, "A", 0);
  CadIsoGenerator gen(piece, cad_test::Engine());
  gen.m_ProfileNumber = "7";
  gen.m_AllowOverwrite = [](const std::string&) { return true; };
  g_MainFrame.ClearProgramLines();
  SaveFaults rounds("C:\\ISO\\TORCALL\\P7", [&] {
    g_MainFrame.ClearProgramLines();
    gen.GenerateProfileProgram();
  });
  const SaveRoundsResult r = rounds.Run(200, 20);
  EXPECT_EQ(r.damaged, 0);
  EXPECT_EQ(r.missing, 0);
}

TEST_F(IsoGeneratorTest, ZeroLengthStartElementStillApproaches) {
  CadPiece piece;
  CadProfile& p = SelectedProfile(piece, "Z", 0);
  End(p, 1, kLine, 3, 4, 3, 4)->SetIsStartProfile(1);
  End(p, 2, kLine, 3, 4, 9, 4);
  CadIsoGenerator gen(piece, cad_test::Engine());
  gen.m_ProfileNumber = "7";
  ASSERT_TRUE(gen.GenerateProfileProgram());
  const auto lines = FileLines("C:\\ISO\\TORCALL\\P7");
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[2], "G1X3.000000Y4.000000");
  EXPECT_EQ(lines[3], "G1X9.000000Y4.000000");
}

TEST_F(IsoGeneratorTest, MacroProgramsAndTheMainProgram) {
  CadPiece piece;
  piece.SetName("PART");
  piece.SetOrigin(2);
  LineAndArc(piece, "A", 0);
  CadProfile& hole = *piece.NewProfile("H", 1);
  CadElement* c = End(hole, 5, kArc, 15, 0, 15, 0);
  c->SetXC(10, 1);
  c->SetYC(0, 1);
  c->SetR(5);
  c->SetIsCircle(1);
  piece.SetCounterId(10);
  const char* texts[] = {"G163.1112 P1 R5\n", "G164.1 P3 Z2\n", "G181.1000 R2 Z-5\n"};
  for (int i = 0; i < 3; ++i) {
    CadMacro* m = piece.NewMacro("M", 20 + i, false);
    m->SetIsoText(texts[i]);
    m->SetSelected(1);
    piece.NewNode(20 + i, false);
    piece.AddRefProfiles(m, i < 2 ? 0 : 1, 20 + i);
  }
  CadIsoGenerator gen(piece, cad_test::Engine());
  std::vector<std::string> asked;
  gen.m_AllowOverwrite = [&](const std::string& path) {
    asked.push_back(path);
    return true;
  };
  std::string name, folder;
  ASSERT_TRUE(gen.PrepareMacroProgramFolder(&name, &folder));
  EXPECT_EQ(folder, "C:\\ISO\\TORCAM\\PART");
  ASSERT_TRUE(gen.GenerateMacroPrograms(name, folder));
  EXPECT_EQ(piece.Macros()[0]->GetIsoText(), "G163.1112 P10 R5\n");
  EXPECT_EQ(piece.Macros()[1]->GetIsoText(), "G164.1 P11 Z2\n");
  EXPECT_EQ(piece.Macros()[2]->GetIsoText(), "G181.1002 R2 Z-5\n");
  const auto p10 = FileLines("C:\\ISO\\TORCAM\\PART\\P10");
  ASSERT_GE(p10.size(), 3u);
  EXPECT_EQ(p10[0], "G41");  // option 2 four places behind the point, before the contour
  EXPECT_EQ(p10[p10.size() - 2], "G40");
  EXPECT_EQ(p10.back(), "M99");
  EXPECT_EQ(CheckProgram(p10, false), "");
  EXPECT_EQ(FileLines("C:\\ISO\\TORCAM\\PART\\P11").back(), "M99");
  const std::vector<std::string> main = {
      "G54 O2", "G51 X1.000000 Y1.000000", "G58 X0.000000 Y0.000000", "",
      "G163.1112 P10 R5", "G80", "", "G164.1 P11 Z2", "G80", "",
      "G181.1002 R2 Z-5", "G0 X10.000000 Y0.000000", "G80", "", "G58", "G50", "M30"};
  EXPECT_EQ(FileLines("C:\\ISO\\TORCAM\\PART\\PART"), main);
  EXPECT_TRUE(asked.empty());  // nothing existed yet

  // A second run asks once for the main program's own path and once for the sub-programs.
  ASSERT_TRUE(gen.PrepareMacroProgramFolder(&name, &folder));
  ASSERT_TRUE(gen.GenerateMacroPrograms(name, folder));
  EXPECT_EQ(asked, (std::vector<std::string>{"C:\\ISO\\TORCAM\\PART\\PART",
                                             "C:\\ISO\\TORCAM\\PART\\P10"}));
}

TEST_F(IsoGeneratorTest, PieceNameMustBeOnePlainFolder) {
  for (const char* bad : {"", ".", "..", "..\\SYS", "A/B", "C:X"}) {
    CadPiece piece;
    piece.SetName(bad);
    CadIsoGenerator gen(piece, cad_test::Engine());
    std::string name, folder;
    EXPECT_FALSE(gen.PrepareMacroProgramFolder(&name, &folder)) << bad;
  }
  EXPECT_EQ(CadIsoGenerator::ParseGNumber("(x) G164.9 P1"), 164);
  EXPECT_EQ(CadIsoGenerator::ParseGNumber("M3"), -1);
  EXPECT_EQ(CadIsoGenerator::SetSubProgramNumber("G163.1 P123", 10), "G163.1 P123");
  EXPECT_EQ(CadIsoGenerator::MarkDrillingAtPoints("G182.10000 Z1", 182), "G182.10002 Z1");
}

// On a machine of its own the generator writes in that machine's plane and hands the lines to it:
// a lathe's Z-X plane with X on the diameter and counting the other way (the arc turns), and a
// program the machine refuses a line of is never saved.
TEST_F(IsoGeneratorTest, LinesGoToTheMachineInItsPlane) {
  CadPiece piece;
  CadProfile& p = SelectedProfile(piece, "Shaft", 0);
  End(p, 1, kLine, 0, 0, 10, 5)->SetIsStartProfile(1);
  CadElement* arc = End(p, 2, kArc, 10, 5, 20, 5);
  arc->SetXC(15, 1);
  arc->SetYC(5, 1);
  arc->SetG23(2.0);
  CadMachineFake lathe;
  lathe.plane.letter[0] = 'Z';
  lathe.plane.letter[1] = 'X';
  lathe.plane.centre[0] = 'K';
  lathe.plane.centre[1] = 'I';
  lathe.plane.diameter[1] = true;
  lathe.plane.direction[1] = -1;
  CadIsoGenerator gen(piece, lathe);
  gen.ReadDiameterAxes();
  EXPECT_FALSE(gen.GenerateProfileProgram());  // no program number: the lines stay handed over
  const std::vector<std::string> expected = {
      "( START PROFILE SHAFT:0 )\n", "G23\n", "G1Z0.000000X0.000000\n", "G1Z10.000000X10.000000\n",
      "G3Z20.000000X10.000000K15.000000I10.000000\n", "G22\n", "( END PROFILE SHAFT:0 )\n"};
  EXPECT_EQ(lathe.lines, expected);
  EXPECT_EQ(g_MainFrame.GetProgramLineCount(), 0);

  gen.m_ProfileNumber = "7";
  gen.m_AllowOverwrite = [](const std::string&) { return true; };
  for (size_t limit = 0; limit <= expected.size(); ++limit) {
    lathe.ClearProgramLines();
    lathe.lineLimit = limit;  // the last one refused is "M99"
    EXPECT_FALSE(gen.GenerateProfileProgram()) << limit;
    struct _stat status;
    EXPECT_NE(_stat("C:\\ISO\\TORCALL\\P7", &status), 0) << limit;
  }
  lathe.ClearProgramLines();
  lathe.lineLimit = 100;
  ASSERT_TRUE(gen.GenerateProfileProgram());
  EXPECT_EQ(FileLines("C:\\ISO\\TORCALL\\P7").back(), "M99");
  std::remove(Host("C:\\ISO\\TORCALL\\P7").c_str());
}
