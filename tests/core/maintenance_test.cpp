// Maintenance parameters: their file, its creation at start-up and the warm-up data.
#include "core/Maintenance.h"
#include "tests/core/params_helpers.h"

namespace {

// Checks the table of 250 maintenance values on its way between memory, the text file and the
// warm-up data. SetValue changes the table alone; SaveFile and ReadFile move it to and from disk,
// and ApplyTable copies it into WarmUpData. SetValue takes the value first and the entry number
// second.
class MaintenanceFile : public ParamFixture {
 protected:
  Maintenance& M() { return *g_CNC.GetMaintenance(); }
  static constexpr const char* kPath = "C:\\PAR\\MAINTENANCEPAR.TXT";
};

TEST_F(MaintenanceFile, SavedLinesNumberTheEntriesWithThreeDigits) {
  M().SetValue(1.5, 7);
  M().SetValue(-800, 5);
  ASSERT_EQ(M().SaveFile(), 1);
  std::vector<std::string> lines = Lines(ReadText(kPath));
  ASSERT_EQ(lines.size(), 250u);
  EXPECT_EQ(lines[0], "000 = 0.000000");
  EXPECT_EQ(lines[5], "005 = -800.000000");
  EXPECT_EQ(lines[7], "007 = 1.500000");
  EXPECT_EQ(lines[249], "249 = 0.000000");
}

// One file text and the entries to look up after reading it. Entries that are not listed go
// unchecked.
struct ReadCase {
  const char* name;
  const char* text;
  std::vector<std::pair<int32_t, double>> expected;
  bool outOfRangeLogged;
};

TEST_F(MaintenanceFile, LinesAreReadLikeThis) {
  const ReadCase cases[] = {
      {"value after the blank", "007 = 1.5\n", {{7, 1.5}}, false},
      {"value right after the equals sign keeps every digit", "007 =123.5\n", {{7, 123.5}},
       false},
      {"line without equals skipped", "007 2\n008 = 3\n", {{7, 0}, {8, 3}}, false},
      {"number 250 ends the file", "009 = 4\n250 = 1\n010 = 5\n", {{9, 4}, {10, 0}}, true},
      {"equals sign at the very end", "011 = 6\n012 =", {{11, 6}, {12, 0}}, false},
  };
  for (const ReadCase& c : cases) {
    // A skipped line leaves its entry as it was, so without clearing, the 123.5 of the second case
    // would still be in entry 7 for the third.
    M().ClearTable();
    WriteText(kPath, c.text);
    // The log is searched as a whole, so a message from an earlier case would count for this one.
    std::remove(Host("C:\\SYS\\CNC_STARTUP.LOG").c_str());
    EXPECT_EQ(M().ReadFile(), 1) << c.name;
    for (auto [n, v] : c.expected) EXPECT_EQ(M().GetValue(n), v) << c.name << ": " << n;
    bool logged = StartUpLog().find("ERROR: CNC_StartUp: MAINTENANCE Param File out of Range\n") != std::string::npos;
    EXPECT_EQ(logged, c.outOfRangeLogged) << c.name;
  }
}

TEST_F(MaintenanceFile, MissingFileIsCreatedFromTheDefaultsAndCountsAsLoaded) {
  M().SetValue(3.0, 100);
  EXPECT_EQ(g_CNC.LoadParamFile(PAR_MAINTENANCE), 1);
  // Loading without a file resets the table, so the 3.0 that was set in memory is gone.
  EXPECT_EQ(M().GetValue(100), 0.0);
  std::vector<std::string> lines = Lines(ReadText(kPath));
  ASSERT_EQ(lines.size(), 250u);
  EXPECT_EQ(lines[100], "100 = 0.000000");
}

TEST_F(MaintenanceFile, FailedSaveKeepsTheOldFile) {
  WriteText(kPath, "001 = 2.000000\n");
  _mkdir(krn::SideFilePath(kPath, "NEW").c_str());  // blocks the new text
  EXPECT_EQ(g_CNC.SaveParamFile(PAR_MAINTENANCE), 0);
  EXPECT_EQ(ReadText(kPath), "001 = 2.000000\n");
}

TEST_F(MaintenanceFile, TableIsAddressedZeroTo249) {
  M().SetValue(4.0, 249);
  M().SetValue(5.0, 250);
  // Writes outside the range are dropped and reads there give 0.
  M().SetValue(6.0, -1);
  EXPECT_EQ(g_CNC.GetParam(PAR_MAINTENANCE, 0, 249), 4.0);
  EXPECT_EQ(g_CNC.GetParam(PAR_MAINTENANCE, 0, 250), 0.0);
  EXPECT_EQ(M().GetValue(-1), 0.0);
}

TEST_F(MaintenanceFile, ApplyFillsTheWarmUpDataFromTheTable) {
  // With n + 0.5 in entry n, a field shows which entry it came from. Integer fields lose the half:
  // entry 195 holds 195.5 and gives tool 195.
  for (int32_t n = 0; n < MAINTENANCE_PARAMS; ++n) M().SetValue(n + 0.5, n);
  M().SetValue(-800, 5);
  M().ApplyTable();
  const WarmUpData& w = *M().GetWarmUpData();
  EXPECT_EQ(w.enable, 0);
  EXPECT_EQ(w.speedLimit, 1.5);
  EXPECT_EQ(w.toolNumber, 195);
  EXPECT_EQ(w.value200, 200);
  EXPECT_EQ(w.value201, 201.5);
  EXPECT_EQ(w.value210, 210);
  EXPECT_EQ(w.value220, 220);
  EXPECT_EQ(w.value211, 211.5);
  EXPECT_EQ(w.value222, 222.5);
  EXPECT_EQ(w.programs[0].speed[0], -800.0);  // reverse, limited by |speedLimit| in the cycle
  // Programs start 45 entries apart and a step takes four: speed, run time, pause, repetitions.
  // Program 1, step 2 starts at 50 + 8 = 58, so its speed is 58.5 and its run time 59.5.
  const int32_t base[] = {5, 50, 95, 140};
  for (int32_t p = 0; p < WARMUP_LEVELS; ++p) {
    for (int32_t i = 0; i < WARMUP_STEPS; ++i) {
      int32_t first = base[p] + 4 * i;
      double speed = first == 5 ? -800.0 : first + 0.5;
      EXPECT_EQ(w.programs[p].speed[i], speed) << p << "/" << i;
      EXPECT_EQ(w.programs[p].runTime[i], first + 1.5) << p << "/" << i;
      EXPECT_EQ(w.programs[p].pauseTime[i], first + 2.5) << p << "/" << i;
      EXPECT_EQ(w.programs[p].repetitions[i], first + 3.5) << p << "/" << i;
    }
    EXPECT_EQ(w.idleHours[p], 190.5 + p);
  }
  M().SetValue(1.0, 0);
  g_CNC.ApplyParamFile(PAR_MAINTENANCE);
  // The reference taken before the second apply sees the new value, so the data is refilled in
  // place.
  EXPECT_EQ(w.enable, 1);
}

}  // namespace
