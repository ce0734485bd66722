// Conversion of the older model's PAR33.TXT into the current tables and files.
#include <cstdio>
#include <map>

#include "tests/core/params_helpers.h"
#include "tests/core/CncProbe.h"

namespace {

// Writes a flat file of old numbered integers, converts it, and reads the result back from the
// tables or looks for the files written. The conversion returns 1 when it has replaced the tables
// and 0 when it has left them alone. It works on the global g_CNC, so the table-driven test
// rebuilds that object before each case. The other tests cover what is written, what is refused,
// and which of two copies of the file is read.
class ParamConvert : public ParamFixture {
 protected:
  // The map sorts by number, so lines come out ascending whatever order a case lists them in.
  // Three digits is a minimum width: 1003 is written in full.
  static std::string OldFile(const std::map<int32_t, long>& values) {
    std::string text;
    char line[64];
    for (auto [n, v] : values) {
      std::snprintf(line, sizeof line, "%03ld = %ld\n", static_cast<long>(n), v);
      text += line;
    }
    return text;
  }
  // The object is global, so it is destroyed and constructed again at the same address. Without
  // this, values converted by one case could satisfy the next.
  void Fresh() {
    g_CNC.~CNC();
    new (&g_CNC) CNC();
  }
};

// An expected value: a store entry, or with code 0 a flat number (tools).
struct Expect {
  int32_t code, index, number;
  double value;
};

// Numbers not listed in old are absent from the file, so an expected entry without a source checks
// a constant the conversion sets, such as general parameter 20 at 5.216.
struct ConvertCase {
  const char* name;
  std::map<int32_t, long> old;
  std::vector<Expect> expected;
};

double Read(const Expect& e) {
  return e.code == 0 ? g_CNC.GetParamByNumber(e.number) : g_CNC.GetParam(e.code, e.index, e.number);
}

constexpr int32_t G = PAR_GENERAL, A = PAR_AXIS;

// General values are copied, rescaled, renumbered or replaced: 55 goes from 2500 to 2.5, 29 moves
// to 30, and 21 becomes 4 whatever the file held. Parameter 93 loses bit 5, so 40 = 32 + 8 leaves
// 8. For 106 the reading 6 becomes 15, a factor of 2.5; 50 would give 125 and is held at 99.
TEST_F(ParamConvert, OldValuesAreTakenOverRescaledOrReplaced) {
  // Axis a reads old numbers from 200 + 100 * a. Linear values are in thousandths, multiplied by
  // the ratio of entries 10 and 11: 500000 / 1000 * (4000 / 1000) = 2000 for axis 0. Axis 3 has no
  // entry 11, so 7000 becomes a plain 7. The rotary axis counts in hundredths, 1000 giving 10.
  // Origins hold six values each from 1000 on, so 1143 is origin 23, value 5.
  const ConvertCase cases[] = {
      {"generic inputs lose bit 5", {{93, 40}}, {{G, 0, 93, 8}}},
      {"input filter readings limited to 99", {{106, 50}, {26, 10}}, {{G, 0, 106, 99}}},
      {"input filter readings scaled by the cycle time", {{106, 6}, {26, 10}}, {{G, 0, 106, 15}}},
      {"general values and constants",
       {{5, 17}, {29, 70}, {55, 2500}, {56, 3}, {102, 40}, {109, 1500}, {21, 9}, {33, 1}},
       {{G, 0, 5, 17}, {G, 0, 30, 70}, {G, 0, 55, 2.5}, {G, 0, 56, -3}, {G, 0, 102, 0.04},
        {G, 0, 109, 1.5}, {G, 0, 21, 4}, {G, 0, 33, 0}, {G, 0, 20, 5.216}, {G, 0, 48, 1},
        {G, 0, 190, 5}, {G, 0, 191, 0}, {G, 0, 193, 2}, {G, 0, 198, 7}, {G, 0, 216, 3000}}},
      {"single-channel machine", {{49, 1}, {59, 3}},
       {{G, 0, 193, 3}, {G, 0, 59, 2}, {G, 0, 190, 3}, {G, 0, 192, 2}, {G, 0, 67, 1},
        {G, 0, 69, 1}, {A, 2, 10, 8000}, {A, 0, 10, 1000}}},
      {"linear analogue axis",
       {{22, 1}, {210, 4000}, {211, 1000}, {225, 5}, {226, 2500}, {206, 500000}, {212, 1000},
        {220, 100}, {224, 3}, {262, 2000}, {291, 4}, {265, 2}, {258, 100}, {229, 500}},
       {{A, 0, 6, 2000}, {A, 0, 12, 240}, {A, 0, 25, 40}, {A, 0, 26, 2500000}, {A, 0, 20, 200},
        {A, 0, 24, 300}, {A, 0, 62, 2}, {A, 0, 91, 3}, {A, 0, 29, 100}, {A, 0, 65, 0},
        {A, 0, 10, 8000}, {A, 0, 11, 30}, {A, 0, 2, 0}, {A, 0, 96, 30000}, {A, 0, 134, 100}}},
      {"linear axis of another type",
       {{410, 1000}, {411, 1000}, {425, 8}, {420, 100}, {466, 2}, {406, 1500}},
       {{A, 2, 25, 1}, {A, 2, 20, 100}, {A, 2, 6, 1.5}, {A, 2, 66, 0}, {A, 2, 54, 2}}},
      {"rotary axis",
       {{316, 36000}, {310, 500}, {311, 500}, {325, 720}, {326, 1000}, {329, 100}, {358, 30},
        {306, 1000}},
       {{A, 1, 16, 360}, {A, 1, 25, 360}, {A, 1, 26, 50000}, {A, 1, 29, 60}, {A, 1, 58, 60},
        {A, 1, 6, 10}, {A, 1, 2, 1}}},
      {"axis without a scale keeps its values", {{510, 3000}, {506, 7000}},
       {{A, 3, 6, 7}, {A, 3, 10, 1000}}},
      {"inputs and outputs", {{30, 5}, {42, 6}, {43, 7}, {84, 9}, {89, 10}},
       {{PAR_INPUT, 0, 0, 5}, {PAR_INPUT, 0, 12, 6}, {PAR_INPUT, 0, 13, 0},
        {PAR_OUTPUT, 0, 0, 0}, {PAR_OUTPUT, 0, 1, 9}, {PAR_OUTPUT, 0, 6, 10}}},
      {"origins in thousandths", {{1003, 12500}, {1006, -2000}, {1143, 1}},
       {{PAR_ORIGIN, 0, 3, 12.5}, {PAR_ORIGIN, 1, 0, -2}, {PAR_ORIGIN, 23, 5, 0.001},
        {PAR_ORIGIN_OFFSET, 0, 3, 0}}},
      {"tools 1 to 64", {{1154, 7}, {1150, 2500}, {1153, 1200}, {1700, 100}, {1891, 3000}},
       {{0, 0, 1154, 7}, {0, 0, 1150, 2.5}, {0, 0, 1153, 1200}, {0, 0, 1700, 0.1},
        {0, 0, 1891, 3}}},
      {"user parameters", {{1500, 4}, {1999, -9}},
       {{PAR_USER, 0, 1500, 4}, {PAR_USER, 0, 1999, -9}}},
  };
  for (const ConvertCase& c : cases) {
    Fresh();
    WriteText("C:\\PAR\\PAR33.TXT", OldFile(c.old));
    ASSERT_EQ(g_CNC.ConvertOldParamFile(), 1) << c.name;
    for (const Expect& e : c.expected)
      EXPECT_DOUBLE_EQ(Read(e), e.value) << c.name << ": " << e.code << "/" << e.index << "/"
                                         << e.number;
  }
}

TEST_F(ParamConvert, ConvertedTablesAreWrittenAndCanIsLeftAlone) {
  g_CNC.SetParam(PAR_CAN, 0, 1, 77.0);
  g_CNC.SetParam(PAR_USER, 0, 3, 5.0);
  WriteText("C:\\PAR\\PAR33.TXT", "093 40\n021 9\n");  // no "=": every line skipped
  ASSERT_EQ(g_CNC.ConvertOldParamFile(), 1);
  EXPECT_EQ(g_CNC.GetParam(PAR_CAN, 0, 1), 77.0);
  EXPECT_EQ(g_CNC.GetParam(PAR_USER, 0, 3), 0.0);
  EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 93), 0.0);
  EXPECT_FALSE(Exists("C:\\PAR\\CANPAR.TXT"));
  for (const char* path : {"C:\\PAR\\GENPAR.TXT", "C:\\PAR\\7AXEPAR.TXT", "C:\\PAR\\INPPAR.TXT",
                           "C:\\PAR\\OUTPAR.TXT", "C:\\PAR\\ORGPAR.TXT", "C:\\PAR\\ORGOFSPAR.TXT",
                           "C:\\PAR\\250TLPAR.TXT", "C:\\PAR\\USRPAR.TXT",
                           "C:\\PAR\\MAINTENANCEPAR.TXT"})
    EXPECT_TRUE(Exists(path)) << path;
  EXPECT_EQ(Lines(ReadText("C:\\PAR\\GENPAR.TXT"))[21], "021 = 4");
}

// One number beyond 1999 refuses the whole file, even though the line before it is good. Parameter
// 21 stays 2 and axis parameter 10 stays 0, so not even the constants are stored.
TEST_F(ParamConvert, MissingFileOrNumberOutOfRangeChangesNothing) {
  g_CNC.SetParam(PAR_GENERAL, 0, 21, 2.0);
  EXPECT_EQ(g_CNC.ConvertOldParamFile(), 0);
  WriteText("C:\\PAR\\PAR33.TXT", "021 = 9\n2000 = 1\n");
  EXPECT_EQ(g_CNC.ConvertOldParamFile(), 0);
  EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 21), 2.0);
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 0, 10), 0.0);
  EXPECT_FALSE(Exists("C:\\PAR\\GENPAR.TXT"));
}

// The copy on D: counts only after the storage event has reported a key; until then it is ignored
// although the file can be read.
TEST_F(ParamConvert, UsbKeyCopyIsPreferredWhenAKeyIsInserted) {
  std::filesystem::create_directories(root_ + "/D");
  WriteText("C:\\PAR\\PAR33.TXT", "093 = 1\n");
  WriteText("D:\\PAR33.TXT", "093 = 2\n");
  ASSERT_EQ(g_CNC.ConvertOldParamFile(), 1);
  EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 93), 1.0);
  krn::SetEventHook(krn::EVENT_STORAGE, &CNC::UsbDeviceHook, &g_CNC, 1);  // as the Bios hooks it
  krn::NotifyStorage(true);
  ASSERT_EQ(g_CNC.ConvertOldParamFile(), 1);
  EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 93), 2.0);
  std::remove(Host("D:\\PAR33.TXT").c_str());
  ASSERT_EQ(g_CNC.ConvertOldParamFile(), 1);  // key without the file: the machine's copy
  EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 93), 1.0);
}

}  // namespace
