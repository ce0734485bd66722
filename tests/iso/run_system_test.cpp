// System programs: the PLC scan and M macros run to their end inside the channel's program.
#include <fstream>

#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/RunFixture.h"
#include "tests/core/CncProbe.h"
#include "tests/io/plc/PlcProbe.h"
#include "tests/TestPaths.h"

namespace {

class SystemRun : public BlockFixture {
 protected:
  // A system program compiled into its slot as the loader would.
  void LoadSystem(int slot, const std::vector<std::string>& lines) {
    Load(*ch, slot, lines);
    ASSERT_EQ(ch->CompileProgram(slot, 2, 1), 0);
  }
  int Execute(int slot) {
    int r = -2;
    Drive([&] { r = ch->ExecuteSystemProgram(slot); });
    return r;
  }
};

TEST_F(SystemRun, PlcScanCountsAndTogglesAndNeedsTheEnable) {
  LoadSystem(SLOT_PLC, {"[P20]=[P20]+1"});
  ch->SetVariable(20, 0);
  ch->SetVariable(0, 0);
  ch->SetPlcEnabled(false);
  EXPECT_EQ(Execute(-1), -1);
  ch->SetPlcEnabled(true);
  int toggle = ch->GetPlcToggleBit();
  ASSERT_EQ(Execute(-1), 0);
  EXPECT_EQ(ch->GetVariable(0), 1.0);
  EXPECT_NE(ch->GetPlcToggleBit(), toggle);
  ch->SetPlcEnabled(true);  // the service step's part
  ASSERT_EQ(Execute(-1), 0);
  EXPECT_EQ(ch->GetPlcToggleBit(), toggle);
  EXPECT_EQ(ch->GetVariable(20), 2.0);
}

// The scan figures the PLC screen shows: the interval between scan starts and its largest value
// since the last reset; the reset clears both maxima and keeps the last figures.
TEST_F(SystemRun, PlcScanLatencyAndMaximaUntilTheReset) {
  LoadSystem(SLOT_PLC, {"[P20]=[P20]+1"});
  ch->SetVariable(0, 0);
  const struct {
    uint32_t startMs;
    int32_t latency, latencyMax;
  } scans[] = {{1000, 0, 0}, {1030, 30, 30}, {1045, 15, 30}, {1065, 20, 30}};
  for (const auto& c : scans) {
    // The clock moved to the scan's start; on the test thread, with no tick played, the time
    // base stands still during the scan.
    krn::AdvanceTicks(c.startMs - g_CNC.GetTickCount());
    ch->SetPlcEnabled(true);
    ASSERT_EQ(ch->ExecuteSystemProgram(-1), 0);
    EXPECT_EQ(ch->GetPlcLatency(), c.latency) << c.startMs;
    EXPECT_EQ(ch->GetPlcLatencyMax(), c.latencyMax) << c.startMs;
    EXPECT_EQ(ch->GetPlcExecTime(), 0) << c.startMs;
  }
  IsoChannelProbe::PlcScan(*ch).m_LongestScanTime = 7;
  EXPECT_EQ(ch->GetPlcExecTimeMax(), 7);
  ch->ResetPlcTimeMax();
  EXPECT_EQ(ch->GetPlcExecTimeMax(), 0);
  EXPECT_EQ(ch->GetPlcLatencyMax(), 0);
  EXPECT_EQ(ch->GetPlcLatency(), 20);
}

TEST_F(SystemRun, MacroRunsOneLevelDeeperAndGivesTheCallerBack) {
  LoadSystem(6, {"[P30]=6"});
  ch->SetExecutionPosition(7, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
  ch->GetBlockWords()[0] = BlockWord{0, 'M', 6.0};
  ASSERT_EQ(Execute(6), 0);
  EXPECT_EQ(ch->GetVariable(30), 6.0);
  EXPECT_EQ(IsoChannelProbe::Position(*ch).m_ExecPos.block, 7);
  EXPECT_EQ(IsoChannelProbe::Position(*ch).m_ExecPos.slot, SLOT_MAIN);
  EXPECT_EQ(ch->GetBlockWords()[0].value, 6.0);
  EXPECT_EQ(Execute(55), -1);  // not loaded
  EXPECT_EQ(Execute(-2), 4);
}

TEST_F(SystemRun, FailingMacroPostsItsMessageOnce) {
  LoadSystem(6, {"[P30]=1", "", "[P30]=[P30]/0"});
  g_CNC.SetMessageShown(0);
  EXPECT_EQ(Execute(6), 4);
  EXPECT_EQ(CncProbe::MessageShown(), 1);
  EXPECT_STREQ(CncProbe::PendingMessage(), " SYS-M06-1 ERROR: N3 ");
  g_CNC.SetPendingMessage("");
  EXPECT_EQ(Execute(6), 4);
  EXPECT_STREQ(CncProbe::PendingMessage(), "");  // not posted again while one is shown
}

// The PLC program of the shipped machine compiles and scans to its end, scan after scan.
TEST_F(SystemRun, ShippedPlcProgramScans) {
  ch = &Open(CH_PLC);
  std::ifstream file(std::string(CNC_TEST_DATA_DIR) + "/C/PLC/SYS-PLC-0");
  ASSERT_TRUE(file.is_open());
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  LoadSystem(SLOT_PLC, lines);
  g_CNC.SetMessageShown(0);
  for (int scan = 1; scan <= 3; ++scan) {
    ch->SetPlcEnabled(true);
    EXPECT_EQ(Execute(-1), 0) << "scan " << scan << ": " << CncProbe::PendingMessage();
  }
  EXPECT_EQ(CncProbe::MessageShown(), 0);
  EXPECT_EQ(PlcProbe::Temporary()[200], 3);  // its scan counter
}

}  // namespace
