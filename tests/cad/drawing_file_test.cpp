// The drawing file: a full piece written and read back, the bytes on disk, and the reader's
// handling of odd, short and hostile files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "cad/model/CadDrawingFile.h"
#include "tests/core/CncFixture.h"
#include "tests/rig/SaveFaults.h"

using namespace cad;

namespace {

// Saves a drawing to disk, reads it back and checks the result, both as objects and as raw bytes.
// One set of helpers fills a piece with values that are easy to tell apart; another compares two
// pieces level by level, from profiles and macros down to elements. The fixture creates the
// folders before a test body runs and gives raw access to the file, so a test can inspect what the
// writer produced or feed the reader text of its own. The last test checks the zoom arithmetic
// alone and touches no file.
constexpr const char* kPath = "C:\\ISO\\TORCAD\\PART1";

class DrawingFileTest : public CncFixture {
 protected:
  // The base fixture is set up first. The parent folder comes before its child because _mkdir
  // creates one level at a time; its result is ignored, so a folder that already exists does no
  // harm.
  void SetUp() override {
    CncFixture::SetUp();
    for (const char* folder : {"C:\\ISO", "C:\\ISO\\TORCAD"}) _mkdir(folder);
  }

  // Binary mode keeps each CR LF pair as it is on disk, which the line-end checks depend on. A
  // file that cannot be opened gives an empty string, not an error.
  std::string Bytes() {
    std::ifstream in(Host(kPath), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Replaces the whole file. Binary mode matters here too: the texts spell out their own \r\n, and
  // a text-mode stream could turn it into \r\r\n.
  void WriteRaw(const std::string& text) {
    std::ofstream out(Host(kPath), std::ios::binary);
    out << text;
  }
};

// Most coordinates derive from base, so two swapped fields or elements show up as a mismatch. Base
// 1 gives start (1, 2), end (3, 4) and centre (5.25, -1).
void FillElement(CadElement* e, double base) {
  e->SetXI(base, 1);
  e->SetYI(base + 1, 1);
  e->SetXF(base + 2, 1);
  e->SetYF(base + 3, 0);  // a value without its given flag
  e->SetXC(base + 4.25, 1);
  e->SetYC(-base, 1);
  e->SetR(12.5);
  e->SetG23(3.0);
  e->SetSoluzInter(1);
  e->SetIsChangeSolution(1);
  e->SetIsSelect(1);
  e->SetLayerName("LAYER");
  e->SetIsSkip(1);
  e->SetIsG23Fixed(1);
}

// A piece with profiles, an island, a macro with a sub-macro and a ref profile.
void BuildPiece(CadPiece& piece) {
  piece.SetName("PART1");
  piece.SetXMin(-10);
  piece.SetXMax(110.5);
  piece.SetYMin(-20);
  piece.SetYMax(80);
  piece.SetScale(2.0);
  piece.SetOrigin(3);
  piece.SetIsReverse(1);
  piece.SetXTranslate(5.5);
  piece.SetYTranslate(-7.25);
  // The name holds "R=5 S=2" on purpose: a reader that looked for keys inside text values would
  // overwrite R, or the S of 800 set below.
  CadProfile* p = piece.NewProfile("Profile R=5 S=2", 0);
  p->SetF(1500.5);
  p->SetIsG42(1);
  p->SetTool(4);
  p->SetS(800);
  p->SetSelected(1);
  p->SetIsEnable(1);
  FillElement(p->NewElement(1, kLine), 1);
  CadElement* arc = p->NewElement(2, kArc);
  FillElement(arc, 2);
  // Marks the arc as a full circle, which is what lets its centre count in the extents checked
  // after reading.
  arc->SetIsCircle(1);
  // The end element is filled before the move, because the profile takes ownership and the local
  // pointer is null afterwards.
  auto end = std::make_unique<CadElement>(3, kLine);
  FillElement(end.get(), 3);
  p->AddEndElement(std::move(end));
  CadProfile* island = p->NewIsland(4);
  FillElement(island->NewElement(5, kArc), 5);
  auto islandEnd = std::make_unique<CadElement>(6, kArc);
  FillElement(islandEnd.get(), 6);
  island->AddEndElement(std::move(islandEnd));
  piece.NewProfile("Second", 7)->SetIsG41(1);
  CadNode* node = piece.NewNode(0, false);
  node->SetIdRefProfile(9);
  node->SetRefProfile(1);
  piece.NewNode(7, false);
  piece.NewNode(8, false);
  CadMacro* macro = piece.NewMacro("Contour", 8, false);
  // The prefix has 10 characters, so 10 + 289 + 1 for the line feed makes 300. No macro type is
  // set here: the 163.1 expected in the file comes from the G number that opens this text.
  macro->SetIsoText(("G163.1 X1 " + std::string(289, 'Y') + "\n").c_str());  // 300 characters
  macro->SetSelected(1);
  macro->SetIsEnable(1);
  CadMacro* under = macro->NewUnderMacro(10, "Drill");
  under->SetIsoText("G81 R2\n");
  under->SetIdFather(8);
  macro->NewRefProfile(11, 0, 8);
  // One past the highest id used above, the 11 of the ref profile.
  piece.SetCounterId(12);
}

// Compares values exactly, without a tolerance. That works because the test values have few
// decimals and survive the six-decimal text of the file. Layer name, skip flag and fixed G23 flag
// are left out, since the file does not bring them back.
void ExpectElementsEqual(const CadElement& a, const CadElement& b) {
  EXPECT_EQ(a.GetId(), b.GetId());
  EXPECT_EQ(a.GetIdFather(), b.GetIdFather());
  EXPECT_EQ(a.GetType(), b.GetType());
  const double av[] = {a.GetXI(), a.GetYI(), a.GetXF(), a.GetYF(), a.GetXM(), a.GetYM(), a.GetXC(),
                       a.GetYC(), a.GetR(), a.GetG23(), a.GetA(), a.GetLX(), a.GetLY()};
  const double bv[] = {b.GetXI(), b.GetYI(), b.GetXF(), b.GetYF(), b.GetXM(), b.GetYM(), b.GetXC(),
                       b.GetYC(), b.GetR(), b.GetG23(), b.GetA(), b.GetLX(), b.GetLY()};
  const int af[] = {a.GetIsSetXI(), a.GetIsSetYI(), a.GetIsSetXF(), a.GetIsSetYF(),
                    a.GetIsSetXM(), a.GetIsSetYM(), a.GetIsSetXC(), a.GetIsSetYC(),
                    a.GetIsSetR(),  a.GetIsSetG23(), a.GetIsSetA(), a.GetIsSetLX(),
                    a.GetIsSetLY()};
  const int bf[] = {b.GetIsSetXI(), b.GetIsSetYI(), b.GetIsSetXF(), b.GetIsSetYF(),
                    b.GetIsSetXM(), b.GetIsSetYM(), b.GetIsSetXC(), b.GetIsSetYC(),
                    b.GetIsSetR(),  b.GetIsSetG23(), b.GetIsSetA(), b.GetIsSetLX(),
                    b.GetIsSetLY()};
  // Value i and flag i describe the same field, so the four arrays must keep one order. A new
  // field has to be added to all of them, and to the count of 13.
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(av[i], bv[i]) << "value " << i << " of element " << a.GetId();
    EXPECT_EQ(af[i], bf[i]) << "flag " << i << " of element " << a.GetId();
  }
  EXPECT_EQ(a.GetSoluzInter(), b.GetSoluzInter());
  EXPECT_EQ(a.GetIsSelect(), b.GetIsSelect());
  EXPECT_EQ(a.GetIsChangeSolution(), b.GetIsChangeSolution());
  EXPECT_EQ(a.GetIsCircle(), b.GetIsCircle());
}

// Calls itself for the islands, so nested contours get the same checks. The size checks are
// ASSERTs because the loops index both lists; a failed one leaves this helper only, and the
// calling test goes on.
void ExpectProfilesEqual(const CadProfile& a, const CadProfile& b) {
  EXPECT_EQ(a.GetId(), b.GetId());
  EXPECT_EQ(a.GetIdFather(), b.GetIdFather());
  EXPECT_EQ(a.GetTool(), b.GetTool());
  EXPECT_EQ(a.GetF(), b.GetF());
  EXPECT_EQ(a.GetS(), b.GetS());
  EXPECT_EQ(a.GetR(), b.GetR());
  EXPECT_EQ(a.GetProlungamento(), b.GetProlungamento());
  EXPECT_EQ(a.GetOffsetAtt(), b.GetOffsetAtt());
  EXPECT_EQ(a.GetIsG41(), b.GetIsG41());
  EXPECT_EQ(a.GetIsG42(), b.GetIsG42());
  EXPECT_EQ(a.GetIsTascaIrregolare(), b.GetIsTascaIrregolare());
  EXPECT_EQ(a.GetVersoLavStandard(), b.GetVersoLavStandard());
  EXPECT_EQ(a.GetSelected(), b.GetSelected());
  EXPECT_EQ(a.GetName(), b.GetName());
  ASSERT_EQ(a.Elements().size(), b.Elements().size());
  for (size_t i = 0; i < a.Elements().size(); ++i)
    ExpectElementsEqual(*a.Elements()[i], *b.Elements()[i]);
  // For the solved list the lengths are compared, not the contents.
  ASSERT_EQ(a.Solved().size(), b.Solved().size());
  ASSERT_EQ(a.EndElements().size(), b.EndElements().size());
  for (size_t i = 0; i < a.EndElements().size(); ++i)
    ExpectElementsEqual(*a.EndElements()[i], *b.EndElements()[i]);
  ASSERT_EQ(a.Islands().size(), b.Islands().size());
  for (size_t i = 0; i < a.Islands().size(); ++i) ExpectProfilesEqual(*a.Islands()[i], *b.Islands()[i]);
}

// Walks the sub-macros by recursion, with the same size check before each indexed loop.
void ExpectMacrosEqual(const CadMacro& a, const CadMacro& b) {
  EXPECT_EQ(a.GetId(), b.GetId());
  EXPECT_EQ(a.GetIdFather(), b.GetIdFather());
  EXPECT_EQ(a.GetTypeMacro(), b.GetTypeMacro());
  EXPECT_EQ(a.GetIsEnable(), b.GetIsEnable());
  EXPECT_EQ(a.GetIsoText(), b.GetIsoText());
  EXPECT_EQ(a.GetTitle(), b.GetTitle());
  EXPECT_EQ(a.GetSelected(), b.GetSelected());
  ASSERT_EQ(a.UnderMacros().size(), b.UnderMacros().size());
  for (size_t i = 0; i < a.UnderMacros().size(); ++i)
    ExpectMacrosEqual(*a.UnderMacros()[i], *b.UnderMacros()[i]);
  ASSERT_EQ(a.RefProfiles().size(), b.RefProfiles().size());
  for (size_t i = 0; i < a.RefProfiles().size(); ++i) {
    EXPECT_EQ(a.RefProfiles()[i]->GetRefId(), b.RefProfiles()[i]->GetRefId());
    EXPECT_EQ(a.RefProfiles()[i]->GetRefIdProfile(), b.RefProfiles()[i]->GetRefIdProfile());
    EXPECT_EQ(a.RefProfiles()[i]->GetRefIdFather(), b.RefProfiles()[i]->GetRefIdFather());
  }
}

}  // namespace

TEST_F(DrawingFileTest, APieceReadsBackEqual) {
  CadPiece written;
  BuildPiece(written);
  // Saving also changes the piece in memory: the current mark set on the first profile is gone
  // afterwards, which the next check relies on.
  ASSERT_TRUE(WriteDrawingFile(written, kPath));
  // The file keeps no current profile.
  EXPECT_EQ(written.Profiles()[0]->GetIsEnable(), 0);

  const std::string bytes = Bytes();
  EXPECT_EQ(bytes.substr(0, 15), "#START PEZZO#\r\n");
  // The end line closes the file with no line break after it.
  EXPECT_EQ(bytes.substr(bytes.size() - 13), "\r\n#STOP FILE#");
  EXPECT_EQ(bytes.find("\n\n"), std::string::npos);
  // The macro texts hold bare line feeds in memory, so this also proves that they are turned into
  // CR LF on the way out.
  for (size_t i = bytes.find('\n'); i != std::string::npos; i = bytes.find('\n', i + 1))
    ASSERT_EQ(bytes[i - 1], '\r') << "bare line feed at " << i;
  EXPECT_NE(bytes.find("\r\nIS-G42=1\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("\r\nF=1500.500000\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("\r\nTYPE-MACRO=163.100000\r\n"), std::string::npos);

  CadPiece read;
  DrawingExtents extents;
  bool anyElement = false;
  ASSERT_TRUE(ReadDrawingFile(read, kPath, &extents, &anyElement));
  EXPECT_TRUE(anyElement);
  EXPECT_EQ(read.GetName(), written.GetName());
  EXPECT_EQ(read.GetCounterId(), 12);
  EXPECT_EQ(read.GetXMin(), -10);
  EXPECT_EQ(read.GetXMax(), 110.5);
  EXPECT_EQ(read.GetYMin(), -20);
  EXPECT_EQ(read.GetYMax(), 80);
  EXPECT_EQ(read.GetScale(), 2.0);
  EXPECT_EQ(read.GetOrigin(), 3);
  EXPECT_EQ(read.GetIsReverse(), 1);
  EXPECT_EQ(read.GetXTranslate(), 5.5);
  EXPECT_EQ(read.GetYTranslate(), -7.25);
  ASSERT_EQ(read.Nodes().size(), 3u);
  EXPECT_EQ(read.Nodes()[0]->GetIdRefProfile(), 9);
  EXPECT_EQ(read.Nodes()[0]->GetRefProfile(), 1);
  EXPECT_EQ(read.Nodes()[2]->GetIdNode(), 8);
  ASSERT_EQ(read.Profiles().size(), 2u);
  // The island's first element takes the start flag as it is added; the rest is equal.
  written.Profiles()[0]->Islands()[0]->Elements()[0]->SetIsStartProfile(1);
  for (size_t i = 0; i < 2; ++i) ExpectProfilesEqual(*written.Profiles()[i], *read.Profiles()[i]);
  // NewProfile was given the name without ":0"; the suffix is the profile's id, and it is stored
  // as part of the name.
  EXPECT_EQ(read.Profiles()[0]->GetName(), "Profile R=5 S=2:0");
  EXPECT_EQ(read.Profiles()[0]->Elements()[0]->GetIsStartProfile(), 1);
  // FillElement set these three fields, yet they come back at their defaults because the file does
  // not carry them.
  EXPECT_EQ(read.Profiles()[0]->Elements()[0]->GetLayerName(), "");
  EXPECT_EQ(read.Profiles()[0]->Elements()[0]->GetIsSkip(), 0);
  EXPECT_EQ(read.Profiles()[0]->Elements()[0]->GetIsG23Fixed(), 0);
  ASSERT_EQ(read.Macros().size(), 1u);
  ExpectMacrosEqual(*written.Macros()[0], *read.Macros()[0]);
  // Still 300, so the long text was not cut and its line end came back as a single line feed.
  EXPECT_EQ(read.Macros()[0]->GetIsoText().size(), 300u);

  // Given points widen the extents; the centre only counts for the circle.
  EXPECT_EQ(extents.xMin, 1);
  // The circle's centre, 2 + 4.25. Its radius of 12.5 is not added, and the island, whose end lies
  // at x = 7, does not count.
  EXPECT_EQ(extents.xMax, 6.25);
  EXPECT_EQ(extents.yMin, -2);
  // The start of the arc, 2 + 1. The end values 4 and 5 lack their given flag and so do not raise
  // it.
  EXPECT_EQ(extents.yMax, 3);
}

// The result tells whether the end line was reached, not whether anything was read: a file without
// it returns false, but its objects stay in the piece.
TEST_F(DrawingFileTest, ReaderCopesWithOddFiles) {
  struct Case {
    const char* what;
    std::string text;
    bool result;
    size_t profiles;
    size_t elements;  // of the first profile
  } cases[] = {
      {"only the end", "#STOP FILE#", true, 0, 0},
      {"blank lines and comments between blocks",
       "\r\n; note\r\n#START PROFILO#\r\nID=4\r\n#END PROFILO#\r\n\r\n#STOP FILE#", true, 1, 0},
      {"no end line keeps what was read",
       "#START PROFILO#\r\nID=4\r\n#END PROFILO#\r\n#START ELEMENTO#\r\nID=5\r\nTYPE=1\r\n"
       "#END ELEMENTO#\r\n",
       false, 1, 1},
      {"a block cut short keeps its object", "#START PROFILO#\r\nID=4\r\n", false, 1, 0},
      {"elements before any profile are dropped",
       "#START ELEMENTO#\r\nID=5\r\n#END ELEMENTO#\r\n#START ELEMENTO ISOLA#\r\nID=6\r\n"
       "#END ELEMENTO ISOLA#\r\n#START REF PROFILE#\r\nREF-ID=1\r\n#END REF PROFILE#\r\n"
       "#STOP FILE#",
       true, 0, 0},
  };
  for (const Case& c : cases) {
    WriteRaw(c.text);
    CadPiece piece;
    EXPECT_EQ(ReadDrawingFile(piece, kPath, nullptr, nullptr), c.result) << c.what;
    ASSERT_EQ(piece.Profiles().size(), c.profiles) << c.what;
    // Cases that expect no profile have nothing to index.
    if (c.profiles) {
      EXPECT_EQ(piece.Profiles()[0]->Elements().size(), c.elements) << c.what;
    }
    EXPECT_TRUE(piece.Macros().empty()) << c.what;
  }

  CadPiece none;
  EXPECT_FALSE(ReadDrawingFile(none, "C:\\ISO\\TORCAD\\MISSING", nullptr, nullptr));
}

// A key must match from the start of its line, after blanks, and in full. Lines apply in file
// order, so a later one can override what an earlier one set.
TEST_F(DrawingFileTest, ValuesAreReadStrictly) {
  WriteRaw(
      "#START NODE#\r\nID-REF-PROFILE=5\r\n#END NODE#\r\n"
      "#START PROFILO#\r\nSELECTED=2\r\nIS-G41=1\r\n  F=250.25 mm\r\n"
      "NAME-PROFILO=A  R=7\r\nX R=9\r\n#END PROFILO#\r\n"
      "#START ELEMENTO#\r\nID=3\r\nTYPE=2\r\n_XI=4.5\r\n_R=10\r\nIS-SET-R=0\r\n#END ELEMENTO#\r\n"
      "#START MACRO#\r\nTYPE-MACRO=5\r\nISO-MACRO=G164.2 P7\r\n#END MACRO#\r\n"
      "#STOP FILE#");
  CadPiece piece;
  ASSERT_TRUE(ReadDrawingFile(piece, kPath, nullptr, nullptr));
  ASSERT_EQ(piece.Nodes().size(), 1u);
  EXPECT_EQ(piece.Nodes()[0]->GetIdRefProfile(), 5);
  // "REF-PROFILE=5" is also the tail of the ID-REF-PROFILE line, and must not be taken for a key
  // of its own.
  EXPECT_EQ(piece.Nodes()[0]->GetRefProfile(), 0);
  const CadProfile& p = *piece.Profiles()[0];
  // The file says 2, which does not count as selected.
  EXPECT_EQ(p.GetSelected(), 0);
  EXPECT_EQ(p.GetIsG41(), 1);
  // Leading blanks are skipped and the text after the number is ignored.
  EXPECT_EQ(p.GetF(), 250.25);
  // A key inside a text value is not a key: the name keeps its "R=", and R is untouched.
  EXPECT_EQ(p.GetName(), "A  R=7");
  EXPECT_EQ(p.GetR(), kNotEntered);
  const CadElement& e = *p.Elements()[0];
  EXPECT_EQ(e.GetXI(), 4.5);
  EXPECT_EQ(e.GetIsSetXI(), 1);  // raised by the value line
  EXPECT_EQ(e.GetIsSetR(), 0);   // then set by its own flag line
  EXPECT_EQ(e.GetIsStartProfile(), 1);  // the profile had none
  const CadMacro& m = *piece.Macros()[0];
  EXPECT_EQ(m.GetIsoText(), "G164.2 P7\n");
  // The type follows the G number of the text, which replaces the 5 read from the line before it.
  EXPECT_DOUBLE_EQ(m.GetTypeMacro(), 164.2);
}

TEST_F(DrawingFileTest, AFailedSaveKeepsTheOldDrawing) {
  CadPiece first;
  first.SetName("OLD");
  ASSERT_TRUE(WriteDrawingFile(first, kPath));
  const std::string before = Bytes();
  CadPiece second;
  BuildPiece(second);
  // With no free space reported the save must return false. The override goes back to -1 before
  // the test ends, so that it does not reach later saves.
  krn::SetFreeSpaceOverride('C', 0);
  EXPECT_FALSE(WriteDrawingFile(second, kPath));
  krn::SetFreeSpaceOverride('C', -1);
  EXPECT_EQ(Bytes(), before);
}

// A drawing saved over an old one while the save fails, stops at each step or is killed
// (tests/rig/SaveFaults.h): the old drawing or the new one stays, whole.
TEST_F(DrawingFileTest, SaveBrokenOffLeavesTheOldDrawingOrTheNewOne) {
  CadPiece first;
  first.SetName("OLD");
  ASSERT_TRUE(WriteDrawingFile(first, kPath));
  CadPiece second;
  BuildPiece(second);
  // The save's result is ignored because rounds are meant to fail; what counts is the file each
  // one leaves behind.
  SaveFaults rounds(kPath, [&] { WriteDrawingFile(second, kPath); });
  const SaveRoundsResult r = rounds.Run(200, 20);
  EXPECT_EQ(r.damaged, 0);
  EXPECT_EQ(r.missing, 0);
}

TEST(DrawingExtents, ZoomOutUntilTheLargerSideFits) {
  struct Case {
    double w, h;
    // The cases agree with halving at each step: a width of 3000 goes to 1500, then 750, and fits
    // within 800 after two. The same height needs a third step, to 375, because less height is
    // available; 495 still fits.
    int steps;
  } cases[] = {{3000, 100, 2}, {800, 100, 0}, {801, 801, 1}, {100, 3000, 3}, {100, 495, 0}};
  for (const Case& c : cases) {
    DrawingExtents e;
    e.xMin = -c.w / 2;
    e.xMax = c.w / 2;
    // The box is centred in x but starts at 10 in y, so the size has to come from max minus min,
    // not from the position.
    e.yMin = 10;
    e.yMax = 10 + c.h;
    EXPECT_EQ(e.ZoomOutSteps(), c.steps) << c.w << " x " << c.h;
  }
}
