// DXF files written by ezdxf (tests/cad/data/make_dxf.py), by LibreCAD (make_librecad.sh) and
// by hand, read into a profile.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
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
  struct Case {
    const char* what;
    std::string text;
    bool result;
    size_t elements;
    const char* printed;
  } cases[] = {
      {"empty file", "", true, 0, ""},
      {"MTEXT without its text", entities + "0\nMTEXT\n8\nT\n10\n1\n20\n2\n0\nENDSEC\n0\nEOF\n",
       false, 0, "DxfReader::DoRead() Failed to read text\n"},
      {"MTEXT with its text", entities + "0\nMTEXT\n10\n1\n20\n2\n1\nHello\n0\nENDSEC\n0\nEOF\n",
       true, 0, ""},
      {"group code that is no integer",
       entities + "0\nLINE\n10\n0\n2x0\n1\n0\nENDSEC\n", false, 0,
       "DxfReader::ReadLine() Failed to read integer from '2x0'\n"
       "DxfReader::DoRead() Failed to read line\n"},
      {"value that is no number", entities + "0\nARC\n10\nabc\n0\nENDSEC\n", false, 0,
       "DxfReader::DoRead() Failed to read arc\n"},
      {"entity cut by the end of the file", entities + "0\nLINE\n10\n0\n20\n0\n11\n5\n21\n0\n",
       false, 1, "DxfReader::DoRead() Failed to read line\n"},
      {"entities outside ENTITIES", "0\nSECTION\n2\nBLOCKS\n0\nLINE\n10\n0\n20\n0\n11\n5\n21\n0\n"
       "0\nENDSEC\n0\nEOF\n", true, 0, ""},
      {"a line longer than the reader's buffer",
       entities + "999\n" + std::string(5000, 'x') + "\n0\nLINE\n10\n0\n20\n0\n11\n5\n21\n0\n0\nENDSEC\n",
       true, 1, ""},
      {"bad units", "9\n$INSUNITS\n70\nmm\n", false, 0,
       "DxfReader::ReadUnits() Failed to get integer from 'mm'\n"},
  };
  for (const Case& c : cases) {
    console.clear();
    CadProfile target;
    EXPECT_EQ(Read(Write(c.text), &target), c.result) << c.what;
    EXPECT_EQ(target.Elements().size(), c.elements) << c.what;
    EXPECT_EQ(console, c.printed) << c.what;
  }
  DxfReader missing("C:\\DXF\\NONE.DXF");
  EXPECT_TRUE(missing.IsFailed());
  EXPECT_FALSE(missing.DoRead(false));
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
