// The DXF entity writer (its files read back by ezdxf and by our reader) and the tokenizer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "cad/dxf/DxfWriter.h"
#include "tests/core/CncFixture.h"

using namespace cad;

namespace {

class DxfWriterTest : public CncFixture {
 protected:
  void SetUp() override {
    CncFixture::SetUp();
    _mkdir("C:\\DXF");
  }
  std::string Bytes(const char* path) {
    std::ifstream in(Host(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

}  // namespace

TEST_F(DxfWriterTest, EmptySectionAndArcAngles) {
  { DxfEntityWriter empty("C:\\DXF\\EMPTY.DXF"); }
  EXPECT_EQ(Bytes("C:\\DXF\\EMPTY.DXF"),
            "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nENDSEC\r\n0\r\nEOF");

  {
    DxfEntityWriter w("C:\\DXF\\ARC.DXF");
    ASSERT_FALSE(w.IsFailed());
    w.WriteArc({10, 0, 0}, {0, 10, 0}, {0, 0, 0}, false, "CUT");
  }
  const std::string arc = Bytes("C:\\DXF\\ARC.DXF");
  EXPECT_NE(arc.find("\r\n40\r\n10\r\n50\r\n90\r\n51\r\n0\r\n"), std::string::npos) << arc;

  DxfEntityWriter failed("C:\\NODRIVE\\X\\A.DXF");
  EXPECT_TRUE(failed.IsFailed());
  failed.WriteLine({0, 0, 0}, {1, 1, 0}, "L");  // writes nothing, and does not crash
}

TEST_F(DxfWriterTest, AnotherReaderAcceptsTheOutput) {
  {
    DxfEntityWriter w("C:\\DXF\\ALL.DXF");
    w.WriteLine({0, 0, 0}, {10, 0, 0}, "L1");
    w.WritePoint({1, 2, 0}, "P");
    w.WriteArc({10, 0, 0}, {0, 10, 0}, {0, 0, 0}, true, "A");
    w.WriteCircle({5, 5, 0}, 2.5, "C");
    w.WriteEllipse({0, 0, 0}, 10, 5, 0.5, 0, 3.14, true, "E");
  }
  // ezdxf (Debian's python3-ezdxf, installed by scripts/setup.sh) reads and audits the file.
  const std::string script =
      "import sys, ezdxf\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "auditor = doc.audit()\n"
      "kinds = sorted(e.dxftype() for e in doc.modelspace())\n"
      "assert kinds == ['ARC', 'CIRCLE', 'ELLIPSE', 'LINE', 'POINT'], kinds\n"
      "assert not auditor.has_errors, auditor.errors\n";
  const std::string scriptPath = root_ + "/check.py";
  std::ofstream(scriptPath) << script;
  const std::string command =
      "/usr/bin/python3 " + scriptPath + " '" + Host("C:\\DXF\\ALL.DXF") + "' >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);

  // Our reader takes the line, the arc and the circle.
  CadProfile target;
  DxfReader reader("C:\\DXF\\ALL.DXF");
  reader.SetTarget(&target);
  ASSERT_TRUE(reader.DoRead(false));
  ASSERT_EQ(target.Elements().size(), 3u);
  EXPECT_NEAR(target.Elements()[1]->GetXF(), 0, 1e-9);
  EXPECT_NEAR(target.Elements()[1]->GetYF(), 10, 1e-9);
  EXPECT_EQ(target.Elements()[2]->GetR(), 2.5);
}

TEST_F(DxfWriterTest, TokenizerPairs) {
  {
    std::ofstream out(Host("C:\\DXF\\T.DXF"), std::ios::binary);
    out << "0\r\nSECTIONX\r\n2\r\nENTITIES\r\n0\r\nLINE\r\n8\r\nWALL\r\n10\r\n1.5\r\n70\r\n3\r\n"
           "0\r\nNOTAKEY\r\n1234\r\nzzz\r\n0\r\nEOF";
  }
  DxfTokenFile tokens;
  EXPECT_EQ(tokens.GetCount(), -1);
  EXPECT_EQ(tokens.Load("C:\\DXF\\T.dxf"), -1);  // the extension is matched in upper case
  EXPECT_EQ(tokens.Load("C:\\DXF\\MISSING.DXF"), -1);
  ASSERT_EQ(tokens.Load("C:\\DXF\\T.DXF"), 8);  // the last pair has no line end
  const auto& p = tokens.GetPairs();
  EXPECT_EQ(p[0].code, 0);
  EXPECT_STREQ(DxfTokenFile::Keyword(p[0].keyword), "SECTION");
  EXPECT_STREQ(p[1].text, "ENTITIES");
  EXPECT_STREQ(DxfTokenFile::Keyword(p[2].keyword), "LINE");
  EXPECT_STREQ(p[3].text, "WALL");
  EXPECT_EQ(p[4].real, 1.5);
  EXPECT_EQ(p[5].integer, 3);
  EXPECT_EQ(p[6].keyword, 0);  // BAD_TOKEN
  EXPECT_EQ(p[7].code, 1234);
  EXPECT_EQ(p[7].text, nullptr);  // a code of no type keeps no value
  {
    std::ofstream empty(Host("C:\\DXF\\E.DXF"), std::ios::binary);
  }
  EXPECT_EQ(tokens.Load("C:\\DXF\\E.DXF"), -1);
}
