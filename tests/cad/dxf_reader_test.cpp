// DXF files written by ezdxf (tests/cad/data/make_dxf.py), by LibreCAD (make_librecad.sh) and
// by hand, read into a profile.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cad/dxf/DxfReader.h"
#include "tests/core/CncFixture.h"
#include "tests/TestPaths.h"

using namespace cad;

namespace {

const std::string kReaderFixtures = std::string(CNC_TEST_DATA_DIR) + "/../tests/cad/data/";

class DxfReaderTest : public CncFixture {
 protected:
  void SetUp() override {
    CncFixture::SetUp();
    _mkdir("C:\\DXF");
    krn::SetConsoleSink(
        [](const char* text, void* self) { static_cast<DxfReaderTest*>(self)->console += text; },
        this);
  }
  void TearDown() override {
    krn::SetConsoleSink(nullptr, nullptr);
    CncFixture::TearDown();
  }

  // Copies a fixture to the machine's drive; returns its machine path.
  std::string Fixture(const char* name) {
    const std::string path = std::string("C:\\DXF\\") + name;
    std::filesystem::copy_file(kReaderFixtures + name, Host(path.c_str()),
                               std::filesystem::copy_options::overwrite_existing);
    return path;
  }
  std::string Write(const std::string& text) {
    const char* path = "C:\\DXF\\HAND.DXF";
    std::ofstream out(Host(path), std::ios::binary);
    out << text;
    return path;
  }
  bool Read(const std::string& path, CadProfile* target, DxfReader** keep = nullptr) {
    reader = std::make_unique<DxfReader>(path.c_str());
    EXPECT_FALSE(reader->IsFailed());
    reader->SetTarget(target);
    if (keep) *keep = reader.get();
    return reader->DoRead(false);
  }

  std::unique_ptr<DxfReader> reader;
  std::string console;
};

std::vector<const CadElement*> OfType(const CadProfile& p, int32_t type) {
  std::vector<const CadElement*> out;
  for (const auto& e : p.Elements())
    if (e->GetType() == type) out.push_back(e.get());
  return out;
}

}  // namespace

TEST_F(DxfReaderTest, EntitiesInMillimetresAndInches) {
  struct Case {
    const char* file;
    double f;
  } cases[] = {{"millimetres.dxf", 1.0}, {"inches.dxf", 25.4}};
  for (const Case& c : cases) {
    CadProfile target;
    ASSERT_TRUE(Read(Fixture(c.file), &target)) << c.file << console;
    const double f = c.f;
    // The line (the degenerate one and the block's are gone).
    const auto lines = OfType(target, kLine);
    ASSERT_EQ(lines.size(), 1u) << c.file;
    EXPECT_NEAR(lines[0]->GetXI(), 1 * f, 1e-9);
    EXPECT_NEAR(lines[0]->GetYI(), 2 * f, 1e-9);
    EXPECT_NEAR(lines[0]->GetXF(), 3 * f, 1e-9);
    EXPECT_NEAR(lines[0]->GetYF(), 4 * f, 1e-9);
    EXPECT_EQ(lines[0]->GetLayerName(), "LINES");
    const auto arcs = OfType(target, kArc);
    ASSERT_EQ(arcs.size(), 3u) << c.file;
    // ARC 0 to 90 degrees, radius 10 about the origin; angles are never scaled.
    EXPECT_NEAR(arcs[0]->GetXI(), 10 * f, 1e-9);
    EXPECT_NEAR(arcs[0]->GetYI(), 0, 1e-9);
    EXPECT_NEAR(arcs[0]->GetXF(), 0, 1e-9);
    EXPECT_NEAR(arcs[0]->GetYF(), 10 * f, 1e-9);
    EXPECT_EQ(arcs[0]->GetG23(), 3.0);
    EXPECT_EQ(arcs[0]->GetIsCircle(), 0);
    // CIRCLE: one full-circle arc with radius and centre, no start or end given.
    EXPECT_EQ(arcs[1]->GetIsCircle(), 1);
    EXPECT_NEAR(arcs[1]->GetR(), 2 * f, 1e-9);
    EXPECT_NEAR(arcs[1]->GetXC(), 5 * f, 1e-9);
    EXPECT_NEAR(arcs[1]->GetYC(), 6 * f, 1e-9);
    EXPECT_EQ(arcs[1]->GetIsSetXI() + arcs[1]->GetIsSetXF(), 0);
    // LWPOLYLINE (0,0) bulge 1 to (10,0): a counter-clockwise half circle about (5,0), its
    // direction fixed.
    EXPECT_NEAR(arcs[2]->GetXC(), 5 * f, 1e-9);
    EXPECT_NEAR(arcs[2]->GetYC(), 0, 1e-9);
    EXPECT_EQ(arcs[2]->GetG23(), 3.0);
    EXPECT_EQ(arcs[2]->GetIsG23Fixed(), 1);
    // Element ids count up from 0, and every element is taken as read.
    for (size_t i = 0; i < target.Elements().size(); ++i) {
      EXPECT_EQ(target.Elements()[i]->GetId(), static_cast<int32_t>(i));
      EXPECT_EQ(target.Elements()[i]->GetIsStartProfile(), 0);
    }
  }
}

TEST_F(DxfReaderTest, PolylinesAndLayers) {
  CadProfile target;
  ASSERT_TRUE(Read(Fixture("polylines.dxf"), &target)) << console;
  struct Expected {
    int32_t type;
    double xi, yi, xf, yf;
    const char* layer;
  } expected[] = {
      {kArc, 0, 0, 10, 0, "AB"},   // bulge 1
      {kLine, 10, 0, 0, 0, "AB"},  // closed: back to the first vertex
      {kLine, 0, 0, 5, 0, "A"},
      {kLine, 5, 0, 5, 5, "A"},
      {kArc, 0, 20, 10, 20, "AB"},  // POLYLINE vertex with bulge
      {kLine, 10, 20, 10, 30, "AB"},
      {kLine, 10, 30, 0, 20, "AB"},  // SEQEND of a closed polyline
  };
  ASSERT_EQ(target.Elements().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const CadElement& e = *target.Elements()[i];
    const Expected& x = expected[i];
    EXPECT_EQ(e.GetType(), x.type) << i;
    EXPECT_NEAR(e.GetXI(), x.xi, 1e-9) << i;
    EXPECT_NEAR(e.GetYI(), x.yi, 1e-9) << i;
    EXPECT_NEAR(e.GetXF(), x.xf, 1e-9) << i;
    EXPECT_NEAR(e.GetYF(), x.yf, 1e-9) << i;
    EXPECT_EQ(e.GetLayerName(), x.layer) << i;
  }
  // "A" after "AB" is a layer of its own; no name twice.
  ASSERT_EQ(reader->GetLayerCount(), 2);
  EXPECT_STREQ(reader->GetLayerName(0), "AB");
  EXPECT_STREQ(reader->GetLayerName(1), "A");
  EXPECT_EQ(reader->GetLayerName(2), nullptr);
  EXPECT_EQ(reader->GetLayerName(-1), nullptr);
}

// A drawing saved by LibreCAD (DXF 2007, millimetres, a comment before the header): three lines
// and the arc between them, in the order drawn, all on layer 0.
TEST_F(DxfReaderTest, ADrawingSavedByLibreCad) {
  CadProfile target;
  DxfReader* read = nullptr;
  ASSERT_TRUE(Read(Fixture("librecad.dxf"), &target, &read)) << console;
  EXPECT_EQ(console, "");
  struct Expected {
    int32_t type;
    double xi, yi, xf, yf;
  } expected[] = {
      {kLine, 0, 0, 100, 0}, {kLine, 100, 0, 100, 50}, {kArc, 100, 50, 0, 50}, {kLine, 0, 50, 0, 0}};
  ASSERT_EQ(target.Elements().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const CadElement& e = *target.Elements()[i];
    EXPECT_EQ(e.GetType(), expected[i].type);
    EXPECT_NEAR(e.GetXI(), expected[i].xi, 1e-9);
    EXPECT_NEAR(e.GetYI(), expected[i].yi, 1e-9);
    EXPECT_NEAR(e.GetXF(), expected[i].xf, 1e-9);
    EXPECT_NEAR(e.GetYF(), expected[i].yf, 1e-9);
    EXPECT_EQ(e.GetLayerName(), "0");
  }
  // The half circle of radius 50 about (50, 50), drawn counter-clockwise from 0 to 180 degrees.
  const CadElement& arc = *target.Elements()[2];
  EXPECT_NEAR(arc.GetXC(), 50, 1e-9);
  EXPECT_NEAR(arc.GetYC(), 50, 1e-9);
  EXPECT_EQ(arc.GetG23(), 3.0);
  ASSERT_EQ(read->GetLayerCount(), 1);
  EXPECT_STREQ(read->GetLayerName(0), "0");
}

TEST_F(DxfReaderTest, HandWrittenFiles) {
  const std::string entities = "0\nSECTION\n2\nENTITIES\n";
  const std::string end = "0\nENDSEC\n0\nEOF\n";
  const std::string line = "0\nLINE\n8\nL\n10\n0\n20\n0\n11\n5\n21\n0\n";
  struct Case {
    const char* what;
    std::string text;
    bool result;
    size_t elements;
    const char* printed;
    const char* entity = "";  // where a failed read stopped
  } cases[] = {
      {"empty file", "", false, 0, "DxfReader::DoRead() End of file before EOF\n"},
      {"MTEXT without its text", entities + "0\nMTEXT\n8\nT\n10\n1\n20\n2\n0\nENDSEC\n0\nEOF\n",
       false, 0, "DxfReader::DoRead() Failed to read text\nDxfReader: 1 MTEXT not imported\n", "MTEXT"},
      {"MTEXT with its text", entities + "0\nMTEXT\n10\n1\n20\n2\n1\nHello\n0\nENDSEC\n0\nEOF\n",
       true, 0, "DxfReader: 1 MTEXT not imported\n"},
      {"group code that is no integer",
       entities + "0\nLINE\n10\n0\n2x0\n1\n0\nENDSEC\n", false, 0,
       "DxfReader::ReadLine() Failed to read integer from '2x0'\n"
       "DxfReader::DoRead() Failed to read line\n", "LINE"},
      {"value that is no number", entities + "0\nARC\n10\nabc\n0\nENDSEC\n", false, 0,
       "DxfReader::DoRead() Failed to read arc\n", "ARC"},
      {"entity cut by the end of the file", entities + "0\nLINE\n10\n0\n20\n0\n11\n5\n21\n0\n",
       false, 1, "DxfReader::DoRead() Failed to read line\n", "LINE"},
      {"entities outside ENTITIES", "0\nSECTION\n2\nBLOCKS\n0\nLINE\n10\n0\n20\n0\n11\n5\n21\n0\n"
       "0\nENDSEC\n0\nEOF\n", true, 0, ""},
      {"a line longer than the reader's buffer",
       entities + "999\n" + std::string(5000, 'x') + "\n" + line + end, true, 1, ""},
      {"bad units", "9\n$INSUNITS\n70\nmm\n", false, 0,
       "DxfReader::ReadUnits() Failed to get integer from 'mm'\n"},
      // The value "0" that ends an unknown entity is no code: the LINE after it stays.
      {"unknown entity ending in a value 0", entities + "0\nHATCH\n8\nL\n70\n0\n" + line + end, true, 1,
       "DxfReader: 1 HATCH not imported\n"},
      // What the reader does not import is told by kind and number, the parts of a polyline or a
      // block reference aside; outside the entities nothing counts.
      {"entities left out",
       "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n0\nSPLINE\n70\n0\n0\nENDBLK\n0\nENDSEC\n" + entities +
           "0\nSPLINE\n8\nL\n70\n8\n10\n0\n20\n0\n10\n5\n20\n5\n" + line +
           "0\nELLIPSE\n10\n0\n20\n0\n11\n5\n21\n0\n40\n0.5\n0\nINSERT\n2\nB\n66\n1\n"
           "0\nATTRIB\n1\nX\n0\nSEQEND\n0\nSPLINE\n70\n0\n0\nINSERT\n2\nB\n" + end,
       true, 1, "DxfReader: 2 SPLINE, 1 ELLIPSE, 2 INSERT not imported\n"},
      // A block whose begin marker is not followed by its name reads on.
      {"a block header without its name",
       "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n100\nAcDbBlockBegin\n70\n0\n10\n0\n0\nENDBLK\n"
       "0\nBLOCK\n100\nAcDbBlockBegin\n0\nENDBLK\n0\nENDSEC\n" + entities + line + end, true, 1, ""},
      // Values that are not wholly numbers, and values that make no sound element: damaged.
      {"a number followed by letters", entities + "0\nLINE\n10\n10.5abc\n20\n0\n11\n5\n21\n0\n" + end, false, 0,
       "DxfReader::DoRead() Failed to read line\n", "LINE"},
      {"a zero byte inside a number", entities + std::string("0\nLINE\n10\n1\0" "5\n", 14) + end, false, 0,
       "DxfReader::DoRead() Failed to read line\n", "LINE"},
      {"a number with blanks after it", entities + "0\nLINE\n10\n 1.5 \t\r\n20\n0\n11\n5\n21\n0\n" + end, true, 1, ""},
      {"a negative radius", entities + "0\nCIRCLE\n10\n0\n20\n0\n40\n-2\n" + end, false, 0,
       "DxfReader::DoRead() Failed to read circle\n", "CIRCLE"},
      {"an arc of negative radius", entities + "0\nARC\n10\n0\n20\n0\n40\n-2\n50\n0\n51\n90\n" + end, false,
       0, "DxfReader::DoRead() Failed to read arc\n", "ARC"},
      {"a bulge beyond the bound",
       entities + "0\nLWPOLYLINE\n90\n2\n10\n0\n20\n0\n42\n1e300\n10\n10\n20\n0\n" + end, false, 0,
       "DxfReader::DoRead() Failed to read LW Polyline\n", "LWPOLYLINE"},
      {"a bulge at the bound",
       entities + "0\nLWPOLYLINE\n90\n2\n10\n0\n20\n0\n42\n-1e6\n10\n10\n20\n0\n" + end, true, 1, ""},
      {"a vertex bulge beyond the bound",
       entities + "0\nPOLYLINE\n70\n0\n0\nVERTEX\n10\n0\n20\n0\n42\n1.000001e6\n0\nVERTEX\n10\n1\n20\n0\n"
       "0\nSEQEND\n" + end, false, 0, "DxfReader::DoRead() Failed to read Polyline\n", "POLYLINE"},
      {"an extrusion that is no direction",
       entities + "0\nARC\n10\n0\n20\n0\n40\n2\n50\n0\n51\n90\n210\n0\n220\n0\n230\n0\n" + end, false, 0,
       "DxfReader::DoRead() Failed to read arc\n", "ARC"},
      {"a value reading like a marker", entities + "1\nEOF\n999\n0\n" + line + end, true, 1, ""},
      {"cut after an entity's last pair", entities + line + line, false, 2,
       "DxfReader::DoRead() Failed to read line\n", "LINE"},
      {"cut after the section", entities + line + "0\nENDSEC\n", false, 1,
       "DxfReader::DoRead() End of file before EOF\n"},
      {"a code without its value", entities + line + "0\n", false, 1,
       "DxfReader::DoRead() End of file before EOF\n"},
      {"a code line with a zero byte", entities + std::string("8\0\nL\n", 5) + line + end, false, 0,
       "DxfReader::DoRead() Failed to read integer from '8'\n"},
      {"a code past 32 bits", entities + "99999999999\nX\n" + end, false, 0,
       "DxfReader::DoRead() Failed to read integer from '99999999999'\n"},
      {"binary data", std::string("\x01\xff\x80\x00\x7f\n\n\x03", 8), false, 0,
       "DxfReader::DoRead() Failed to read integer from '\x01\xff\x80'\n"},
      {"a byte order mark before the first code", "\xEF\xBB\xBF" + entities + line + end, true, 1, ""},
      // 1e308 inches is no finite length in millimetres; nor is a start point beyond the largest
      // double, nor the centre of an arc from a bulge of a denormal.
      {"a coordinate that is not finite in millimetres",
       "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n1\n0\nENDSEC\n" + entities + line +
           "0\nLINE\n10\n1e308\n20\n0\n11\n5\n21\n0\n" + end,
       false, 1, "DxfReader::DoRead() Failed to read line\n", "LINE"},
      {"an arc whose start is not finite",
       entities + "0\nARC\n10\n1.7e308\n20\n0\n40\n1.7e308\n50\n0\n51\n90\n" + end, false, 0,
       "DxfReader::DoRead() Failed to read arc\n", "ARC"},
      {"a bulge whose arc has no finite centre",
       entities + "0\nLWPOLYLINE\n90\n2\n10\n0\n20\n0\n42\n4e-320\n10\n10\n20\n0\n" + end, false, 0,
       "DxfReader::DoRead() Failed to read LW Polyline\n", "LWPOLYLINE"},
  };
  for (const Case& c : cases) {
    console.clear();
    CadProfile target;
    EXPECT_EQ(Read(Write(c.text), &target), c.result) << c.what;
    EXPECT_EQ(target.Elements().size(), c.elements) << c.what;
    EXPECT_EQ(console, c.printed) << c.what;
    EXPECT_EQ(reader->GetFailedEntity(), c.entity) << c.what;
  }
  DxfReader missing("C:\\DXF\\NONE.DXF");
  EXPECT_TRUE(missing.IsFailed());
  EXPECT_FALSE(missing.DoRead(false));
}

// Every cut of a file is damaged and read as such, wherever the cut falls (inside an entity or
// between two): only the whole file, up to its end-of-file marker, reads as sound. A hand-made
// R12 file cut at every byte, a file of another writer at every line from its entities on (its
// objects section follows).
TEST_F(DxfReaderTest, EveryCutOfAFileIsReadAsDamaged) {
  std::vector<std::string> files = {
      "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n"
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n1\n0\nLAYER\n2\nA\n70\n0\n62\n7\n0\nENDTAB\n0\nENDSEC\n"
      "0\nSECTION\n2\nENTITIES\n"
      "0\nLINE\n8\nA\n10\n0.0\n20\n0.0\n30\n0.0\n11\n100.0\n21\n0.0\n31\n0.0\n"
      "0\nARC\n8\nA\n10\n100.0\n20\n25.0\n40\n25.0\n50\n270.0\n51\n90.0\n"
      "0\nCIRCLE\n8\nA\n10\n50.0\n20\n25.0\n40\n10.0\n"
      "0\nPOLYLINE\n8\nA\n66\n1\n70\n1\n"
      "0\nVERTEX\n8\nA\n10\n0.0\n20\n50.0\n42\n1.0\n0\nVERTEX\n8\nA\n10\n10.0\n20\n50.0\n0\nSEQEND\n"
      "0\nHATCH\n8\nA\n70\n0\n"
      "0\nLWPOLYLINE\n8\nA\n90\n2\n70\n0\n10\n0.0\n20\n60.0\n10\n5.0\n20\n60.0\n"
      "0\nENDSEC\n0\nEOF\n"};
  std::ifstream in(kReaderFixtures + "polylines.dxf", std::ios::binary);
  files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  for (size_t f = 0; f < files.size(); ++f) {
    const std::string& whole = files[f];
    CadProfile sound;
    ASSERT_TRUE(Read(Write(whole), &sound)) << f << console;
    // The marker's last byte, the line end after it aside.
    const size_t marked = whole.rfind("EOF") + 3;
    size_t readAsSound = 0, cuts = 0;
    const size_t from = f > 0 ? whole.find("ENTITIES") : 0;
    for (size_t cut = from; cut < marked; ++cut) {
      if (f > 0 && whole[cut - 1] != '\n') continue;  // another writer's: every line
      ++cuts;
      CadProfile target;
      if (Read(Write(whole.substr(0, cut)), &target)) ++readAsSound;
      EXPECT_LE(target.Elements().size(), sound.Elements().size());
    }
    EXPECT_EQ(readAsSound, 0u) << f << " of " << cuts << " cuts";
    CadProfile target;
    EXPECT_TRUE(Read(Write(whole.substr(0, marked)), &target)) << f;
  }
}

// Arcs, circles and bulged polylines of mirrored parts and other object coordinate systems,
// written by ezdxf: every end point and centre where ezdxf's own ocs().to_wcs() puts it, the
// arcs turning as they do seen from above; those whose plane is not the drawing's are told.
TEST_F(DxfReaderTest, ObjectCoordinateSystemsAsEzdxfPlacesThem) {
  const std::string drawing = Host("C:\\DXF\\OCS.DXF"), expected = root_ + "/ocs.txt";
  const std::string command = "/usr/bin/python3 " + kReaderFixtures + "ocs_dxf.py '" + drawing + "' '" + expected + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  CadProfile target;
  ASSERT_TRUE(Read("C:\\DXF\\OCS.DXF", &target)) << console;
  EXPECT_EQ(console, "DxfReader: 1 ARC, 1 CIRCLE, 2 LWPOLYLINE not imported\n");
  EXPECT_EQ(reader->DescribeLeftOut(), "1 ARC, 1 CIRCLE, 2 LWPOLYLINE");
  std::ifstream in(expected);
  std::string row;
  size_t k = 0;
  for (; std::getline(in, row); ++k) {
    SCOPED_TRACE(row);
    ASSERT_LT(k, target.Elements().size());
    const CadElement& e = *target.Elements()[k];
    std::istringstream fields(row);
    char kind = 0;
    fields >> kind;
    if (kind == 'C') {
      double cx, cy, r;
      fields >> cx >> cy >> r;
      EXPECT_EQ(e.GetIsCircle(), 1);
      EXPECT_NEAR(e.GetXC(), cx, 1e-9);
      EXPECT_NEAR(e.GetYC(), cy, 1e-9);
      EXPECT_NEAR(e.GetR(), r, 1e-9);
      continue;
    }
    double sx, sy, ex, ey, cx = 0, cy = 0;
    int turn = 0;
    fields >> sx >> sy >> ex >> ey;
    if (kind == 'A') fields >> cx >> cy >> turn;
    ASSERT_EQ(e.GetType(), kind == 'A' ? kArc : kLine);
    // An ARC entity is always handed on counter-clockwise, its direction free: a mirrored one
    // from its end to its start. A polyline's arc keeps its way, and its turn is fixed.
    const bool polylineArc = kind == 'A' && e.GetIsG23Fixed();
    if (kind == 'A' && !polylineArc && turn < 0) {
      std::swap(sx, ex);
      std::swap(sy, ey);
      turn = 1;
    }
    EXPECT_NEAR(e.GetXI(), sx, 1e-9);
    EXPECT_NEAR(e.GetYI(), sy, 1e-9);
    EXPECT_NEAR(e.GetXF(), ex, 1e-9);
    EXPECT_NEAR(e.GetYF(), ey, 1e-9);
    if (kind != 'A') continue;
    EXPECT_NEAR(e.GetXC(), cx, 1e-9);
    EXPECT_NEAR(e.GetYC(), cy, 1e-9);
    EXPECT_EQ(e.GetG23(), turn > 0 ? 3.0 : 2.0);
  }
  EXPECT_EQ(k, target.Elements().size());
  EXPECT_GE(k, 12u);
  // The arcs of polylines are the ones with a fixed turn: the file's ARCs are two of the first.
  EXPECT_EQ(target.Elements()[0]->GetIsG23Fixed(), 0);
  EXPECT_EQ(target.Elements()[2]->GetIsG23Fixed(), 1);
}

// The arbitrary axis algorithm: the world's plane, its mirror, and a tilted plane whose axes are
// the world's Z crossed with the normal.
TEST(DxfObjectPlanes, ArbitraryAxis) {
  struct Case {
    DxfPoint normal, p, world;
    bool inPlane, mirrored;
  } cases[] = {
      {{0, 0, 1}, {3, 4, 5}, {3, 4, 5}, true, false},
      {{0, 0, -1}, {3, 4, 5}, {-3, 4, -5}, true, true},
      {{0, 0, -3}, {10, 0, 0}, {-10, 0, 0}, true, true},
      {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, false, false},  // X = Z x N = Y
      {{0, 1, 0}, {0, 1, 0}, {0, 0, 1}, false, false},  // Y = N x X = Z
  };
  for (const Case& c : cases) {
    const DxfObjectPlane plane(c.normal);
    const DxfPoint w = plane.ToWorld(c.p);
    EXPECT_NEAR(w.x, c.world.x, 1e-12);
    EXPECT_NEAR(w.y, c.world.y, 1e-12);
    EXPECT_NEAR(w.z, c.world.z, 1e-12);
    EXPECT_EQ(plane.InDrawingPlane(), c.inPlane);
    EXPECT_EQ(plane.Mirrored(), c.mirrored);
  }
  EXPECT_FALSE(DxfObjectPlane({0, 0, 0}).Valid());
}

TEST(DxfUnits, Factors) {
  EXPECT_EQ(DxfReader::UnitsFactor(0), 1.0);
  EXPECT_EQ(DxfReader::UnitsFactor(-3), 1.0);
  EXPECT_EQ(DxfReader::UnitsFactor(21), 1.0);
  EXPECT_EQ(DxfReader::UnitsFactor(1), 25.4);
  EXPECT_DOUBLE_EQ(DxfReader::UnitsFactor(2), 304.8);
  EXPECT_EQ(DxfReader::UnitsFactor(6), 1000.0);
  // A light year of Julian years (365.25 days of 86400 s at c), in millimetres.
  EXPECT_NEAR(DxfReader::UnitsFactor(19), 299792458.0 * 86400.0 * 365.25 * 1000.0, 1e9);
}

// The read runs on the window's thread, which must end with the program's stop: a stop asked
// for ends it at the next line, quietly, and nothing of the file comes in.
TEST_F(DxfReaderTest, TheProgramsStopEndsTheReadAndNothingComesIn) {
  const std::string path = Fixture("polylines.dxf");
  CadProfile sound;
  ASSERT_TRUE(Read(path, &sound)) << console;
  ASSERT_FALSE(sound.Elements().empty());
  console.clear();
  krn::RequestStop();
  CadProfile target;
  const bool whole = Read(path, &target);
  krn::ResetStopRequest();
  EXPECT_FALSE(whole);
  EXPECT_TRUE(reader->IsFailed());
  EXPECT_TRUE(target.Elements().empty());
  EXPECT_EQ(console.find("End of file"), std::string::npos) << console;
}
