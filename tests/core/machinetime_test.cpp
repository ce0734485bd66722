// Machine-time counters, their file and the seconds time base.
#include <fstream>
#include <string>

#include "io/plc/PLC_Module.h"
#include "tests/core/CncFixture.h"

namespace {

// Moves the simulated clock by hand and checks how the counters grow, how they are stored and how
// seconds are counted. Update adds the time since m_LastUpdate to the counters according to the
// spindle output bit. Load and Save carry the counters through a text file of key lines. Times are
// seconds from the start of 2001.
class MachineTimeTest : public CncFixture {
 protected:
  void SetDate(WORD year, WORD month, WORD day, WORD hour = 0) {
    SYSTEMTIME t{};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    // A failed ASSERT leaves this helper but not the calling test.
    ASSERT_TRUE(SetLocalTime(&t));
  }
  void WriteFile(const std::string& text) {
    _mkdir("C:\\SYS");
    FILE* f = krn::fopen("C:\\SYS\\MACHINE_TIME.TXT", "w");
    std::fputs(text.c_str(), f);
    fclose(f);
  }
};

TEST_F(MachineTimeTest, SecondsCountFrom2001OnTheTrueCalendar) {
  SetDate(2001, 1, 1);
  EXPECT_EQ(g_CNC.GetTimeSeconds(), 0);
  // A date before 2001 gives 0, not a negative count.
  SetDate(2000, 12, 31);
  EXPECT_EQ(g_CNC.GetTimeSeconds(), 0);
  SetDate(2004, 12, 31, 23);
  int32_t before = g_CNC.GetTimeSeconds();
  SetDate(2005, 1, 1, 1);
  EXPECT_EQ(g_CNC.GetTimeSeconds() - before, 2 * 3600);  // no jump back after a leap year
}

TEST_F(MachineTimeTest, FileRoundTripAndKeysNeedTheirEqualsSign) {
  // The middle line has no equals sign, so its key stays 0 while the line after it is still read.
  WriteFile("#SPINDLE_TIME_ON = 3600\n#CNC_TIME_ON 77\n#MACHINE_TIME_ON = 12\n");
  MachineTime& mt = g_CNC.Time();
  ASSERT_EQ(mt.Load(), 1);
  EXPECT_EQ(mt.GetSpindleTimeOn(), 3600);
  EXPECT_EQ(mt.GetCncTimeOn(), 0);
  EXPECT_EQ(mt.GetMachineTimeOn(), 12);
  mt.m_SpindleLastStart = 5;
  ASSERT_EQ(mt.Save(), 1);
  std::ifstream in(Host("C:\\SYS\\MACHINE_TIME.TXT"), std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all,
            "#CNC_TIME_ON = 0\r\n#MACHINE_TIME_ON = 12\r\n#SPINDLE_TIME_ON = 3600\r\n"
            "#SPINDLE_LAST_ABS_START_TIME = 5\r\n#SPINDLE_LAST_ABS_STOP_TIME = 0\r\n"
            "#SPINDLE_LAST_STARTED_TIME = 0\r\n#SPINDLE_LAST_STOPPED_TIME = 0\r\n");
  // A fresh object proves that the 5 came from the file and not from memory.
  MachineTime other;
  ASSERT_EQ(other.Load(), 1);
  EXPECT_EQ(other.GetSpindleLastAbsStartTime(), 5);
}

TEST_F(MachineTimeTest, SpindleRunAndStandstillAreCounted) {
  _mkdir("C:\\SYS");
  SetDate(2026, 3, 1);
  MachineTime& mt = g_CNC.Time();
  // Both stamps start at the present, so that the first Update counts one hour and not the time
  // since an older stamp.
  mt.m_LastUpdate = mt.m_LastSave = g_CNC.GetTimeSeconds();
  g_CNC.Plc().SetOutputBit(0, 0, 1);
  SetDate(2026, 3, 1, 1);
  mt.Update();
  EXPECT_EQ(mt.m_SpindleState, 1);
  EXPECT_EQ(mt.GetSpindleTimeOn(), 3600);
  EXPECT_EQ(mt.GetCncTimeOn(), 3600);
  g_CNC.Plc().SetOutputBit(0, 0, 0);
  SetDate(2026, 3, 1, 3);
  mt.Update();
  EXPECT_EQ(mt.m_SpindleState, 0);
  // Despite its name this holds the length of the last run: the start was noticed at 01:00 and the
  // stop at 03:00, which makes 7200 seconds.
  EXPECT_EQ(mt.m_SpindleLastStarted.load(), 2 * 3600);
  int32_t run = mt.m_SpindleLastStarted;
  mt.OnSpindleStop();  // a second stop leaves the last run as it was
  EXPECT_EQ(mt.m_SpindleLastStarted.load(), run);
  EXPECT_EQ(g_CNC.IsWarmUpDue(), 0);  // no warm-up cycle installed: none is due
}

}  // namespace
