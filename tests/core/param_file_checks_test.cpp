// The checks of a parameter, maintenance or tool file's bytes (core/ParamFileChecks.h) against the
// start-up's own reading: a text the start-up reports as damaged is the text the check refuses,
// for files cut at a line end, cut inside a line, random bytes and whole files.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/Maintenance.h"
#include "core/ParamFileChecks.h"
#include "tests/core/params_helpers.h"

namespace {

using paramfiles::Finding;

// A whole numbered file as the machine writes it, CR LF line ends: numbers 0..count-1.
std::string Numbered(int count, int digits = 3) {
  std::string text;
  for (int n = 0; n < count; ++n) {
    char line[40];
    std::snprintf(line, sizeof line, "%0*d = %d.250000\r\n", digits, n, n);
    text += line;
  }
  return text;
}

// A whole tool file: its 30 keys in file order.
std::string Tool() {
  static const char* const kKeys[] = {"DESC     =END MILL", "NPOS     =0", "LEN1     =75.000000",
      "LEN2     =0", "R        =5.000000", "WIDTH    =0", "OLEN1    =0", "OLEN2    =0", "OR       =0",
      "OWIDTH   =0", "FORM_Q   =0", "S        =0", "F_G94    =0", "F_G95    =0", "Vc       =0",
      "Fz       =0", "K        =0", "TYPE TOOL=0", "STATUS   =0", "TLIFE    =0", "TWORK    =0",
      "TWINFAM  =0", "CT-LTOL  =0", "CT-RTOL  =0", "CT-LOFS  =0", "CT-ROFS  =0", "CT-TRPM  =0",
      "CT-VPLC  =0", "ALARM ms =0", "S O.LOAD =0"};
  std::string text;
  for (const char* k : kKeys) text += std::string(k) + "\r\n";
  return text;
}

// The first `lines` lines of a text (each with its line end).
std::string FirstLines(const std::string& text, int lines) {
  size_t at = 0;
  for (int k = 0; k < lines; ++k) at = text.find('\n', at) + 1;
  return text.substr(0, at);
}

std::string Random(size_t n) {
  std::string bytes;
  for (size_t i = 0; i < n; ++i) bytes += static_cast<char>((i * 7919 + 13) % 256);
  return bytes;
}

struct CheckCase {
  const char* label;
  const char* name;  // in C:\PAR
  std::string bytes;
  Finding::What what;
  int32_t line;         // for a cut or the first bad line
  const char* entries;  // what is missing, or "" when not looked at
};

class ParamFileChecks : public ParamFixture {
 protected:
  static void WriteBytes(const std::string& path, const std::string& bytes) {
    FILE* f = krn::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  // The start-up reads the file: true when it counts it as damaged.
  static bool StartUpFindsDamage(const std::string& name) {
    const int32_t before = g_CNC.GetDamagedFileCount();
    int32_t count = 0;
    const paramfiles::Kind kind = paramfiles::KindOf(name, &count);
    if (kind == paramfiles::Kind::Tool) {
      g_CNC.LoadToolFile(std::atoi(name.c_str()) - 1);
    } else if (name == "MAINTENANCEPAR.TXT") {
      g_CNC.GetMaintenance()->ReadFile();
    } else if (name.find("AXEPAR") != std::string::npos) {
      g_CNC.LoadParamFile(PAR_AXIS);
    } else {
      g_CNC.LoadParamFile(name == "CANPAR.TXT" ? PAR_CAN : PAR_GENERAL);
    }
    return g_CNC.GetDamagedFileCount() > before;
  }
};

// The builder's fault: 1AXEPAR.TXT cut to lines 000-100, ending on CR LF, passed the restore's
// check and lost parameters 101-149. Every file is checked as the start-up reads it.
TEST_F(ParamFileChecks, TheCheckFindsWhatTheStartUpFinds) {
  const std::string axis = Numbered(150);
  const std::string tool = Tool();
  const CheckCase cases[] = {
      {"whole axis file", "1AXEPAR.TXT", axis, Finding::Sound, 0, ""},
      {"axis file cut at a line end", "1AXEPAR.TXT", FirstLines(axis, 101), Finding::Missing, 0, "101-149"},
      {"axis file cut inside a value", "1AXEPAR.TXT", axis.substr(0, FirstLines(axis, 100).size() + 8),
       Finding::CutShort, 101, ""},
      {"axis file cut inside a number", "1AXEPAR.TXT", axis.substr(0, FirstLines(axis, 100).size() + 2),
       Finding::CutShort, 101, ""},
      {"axis file cut between CR and LF", "1AXEPAR.TXT", axis.substr(0, axis.size() - 1), Finding::Sound, 0, ""},
      {"random bytes as an axis file", "1AXEPAR.TXT", Random(4096), Finding::BadLines, 1, ""},
      {"empty general file", "GENPAR.TXT", "", Finding::Empty, 0, ""},
      {"a number out of range", "CANPAR.TXT", Numbered(100) + "100 = 1\r\n", Finding::OutOfRange, 101, ""},
      {"numbers missing inside", "CANPAR.TXT", FirstLines(Numbered(100), 5) + Numbered(100).substr(
           FirstLines(Numbered(100), 8).size()), Finding::Missing, 0, "5-7"},
      {"maintenance table cut at a line end", "MAINTENANCEPAR.TXT", FirstLines(Numbered(250), 200),
       Finding::Missing, 0, "200-249"},
      {"whole tool file", "017TLPAR.TXT", tool, Finding::Sound, 0, ""},
      {"tool file cut at a line end", "017TLPAR.TXT", FirstLines(tool, 28), Finding::Missing, 0,
       "ALARM ms, S O.LOAD"},
      {"tool file cut inside a line", "017TLPAR.TXT", tool.substr(0, FirstLines(tool, 20).size() + 4),
       Finding::CutShort, 21, ""},
      {"random bytes as a tool file", "017TLPAR.TXT", Random(4096), Finding::BadLines, 1, ""},
      {"a tool value refused", "017TLPAR.TXT", "LEN1     =1e308\r\n" + tool.substr(FirstLines(tool, 1).size()),
       Finding::Refused, 0, ""},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.label);
    const Finding f = paramfiles::Check(c.name, c.bytes);
    EXPECT_EQ(f.what, c.what);
    if (c.line) {
      EXPECT_EQ(f.line, c.line);
    }
    if (*c.entries) {
      EXPECT_EQ(f.entries, c.entries);
    }
    WriteBytes(std::string("C:\\PAR\\") + c.name, c.bytes);
    EXPECT_EQ(StartUpFindsDamage(c.name), f.what != Finding::Sound && f.what != Finding::OutOfRange)
        << StartUpLog();
  }
}

// The start-up's own lines for a tool or maintenance file cut at a line end: the entries lost.
TEST_F(ParamFileChecks, TheStartUpNamesTheKeysAndNumbersAFileCutAtALineEndLacks) {
  WriteBytes("C:\\PAR\\017TLPAR.TXT", FirstLines(Tool(), 28));
  WriteBytes("C:\\PAR\\MAINTENANCEPAR.TXT", FirstLines(Numbered(250), 200));
  g_CNC.LoadToolFile(16);
  g_CNC.GetMaintenance()->ReadFile();
  const std::string log = StartUpLog();
  EXPECT_NE(log.find("C:\\PAR\\017TLPAR.TXT damaged: parameter(s) ALARM ms, S O.LOAD missing, the defaults are used"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("C:\\PAR\\MAINTENANCEPAR.TXT damaged: parameter(s) 200-249 missing"), std::string::npos) << log;
}

TEST_F(ParamFileChecks, FilesAreKnownByTheNamesTheStartUpReads) {
  const struct {
    const char* name;
    paramfiles::Kind kind;
    int32_t count;
  } names[] = {{"GENPAR.TXT", paramfiles::Kind::Numbered, 1000}, {"genpar.txt", paramfiles::Kind::Numbered, 1000},
               {"7AXEPAR.TXT", paramfiles::Kind::Numbered, 150},  {"8AXEPAR.TXT", paramfiles::Kind::None, 0},
               {"USRPAR.TXT", paramfiles::Kind::Numbered, 2000},  {"ORGOFSPAR.TXT", paramfiles::Kind::Numbered, 2000},
               {"MAINTENANCEPAR.TXT", paramfiles::Kind::Numbered, 250}, {"001TLPAR.TXT", paramfiles::Kind::Tool, 0},
               {"250TLPAR.TXT", paramfiles::Kind::Tool, 0},       {"251TLPAR.TXT", paramfiles::Kind::None, 0},
               {"XORGPAR.TXT", paramfiles::Kind::None, 0},        {"FTPCONF.TXT", paramfiles::Kind::None, 0}};
  for (const auto& n : names) {
    int32_t count = -1;
    EXPECT_EQ(paramfiles::KindOf(n.name, &count), n.kind) << n.name;
    EXPECT_EQ(count, n.count) << n.name;
  }
  EXPECT_EQ(paramfiles::Check("XORGPAR.TXT", Random(100)).what, Finding::Sound);
}

}  // namespace
