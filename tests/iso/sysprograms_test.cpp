// Loading of the PLC program and the M-function macros, and the start of a main run.
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/IsoFixture.h"

namespace {

// LoadPlcPrograms waits on the test clock, so Load runs it inside WithTicks. A test that calls it
// bare has to advance the ticks itself or the loader never gets past its waits.
class SystemPrograms : public IsoFixture {
 protected:
  void SetUp() override {
    IsoFixture::SetUp();
    // The result is ignored on purpose: a directory that already exists serves as well.
    _mkdir("C:\\PLC");
  }
  int Load(IsoChannel& ch, int* failed) {
    int result = 0;
    WithTicks([&] { result = ch.LoadPlcPrograms(failed); });
    return result;
  }
};

TEST_F(SystemPrograms, MacroNamesAreTriedInOrder) {
  const struct {
    std::vector<const char*> files;
    const char* loaded;
  } cases[] = {
      {{"SYS-M06-1", "SYS-M6-1", "SYS-M06", "SYS-M6"}, "SYS-M06-1"},
      {{"SYS-M6-1", "SYS-M06", "SYS-M6"}, "SYS-M6-1"},
      {{"SYS-M06", "SYS-M6"}, "SYS-M06"},
      {{"SYS-M6"}, "SYS-M6"},
  };
  for (const auto& c : cases) {
    // All four names go before each case, since a file left by the case before would win:
    // SYS-M06-1 from the first case would hide SYS-M6-1 in the second.
    for (const char* name : {"SYS-M06-1", "SYS-M6-1", "SYS-M06", "SYS-M6"})
      DeleteFileA((std::string("C:\\PLC\\") + name).c_str());
    for (const char* name : c.files) WriteFile((std::string("C:\\PLC\\") + name).c_str(), "M6\n");
    IsoChannel& ch = Open(1);
    int failed = 0;
    ASSERT_EQ(Load(ch, &failed), 1);
    EXPECT_EQ(std::string(ch.GetProgramName(6)), std::string("C:\\PLC\\") + c.loaded);
    EXPECT_TRUE(ch.IsMacroLoaded(6));
    EXPECT_FALSE(ch.IsMacroLoaded(7));
  }
  // The names without the channel are the first ISO channel's only.
  IsoChannel& iso2 = Open(2);
  // The last case left SYS-M6 on disk, so channel 2 has a file it could wrongly take. Finding no
  // macro still counts as a completed load.
  int failed = 0;
  ASSERT_EQ(Load(iso2, &failed), 1);
  EXPECT_FALSE(iso2.IsMacroLoaded(6));
  EXPECT_EQ(iso2.ArePlcProgramsLoaded(), 1);
}

TEST_F(SystemPrograms, PlcProgramFoundByNameAndText) {
  WriteFile("C:\\PLC\\SYS-PLC-0 PRESS.TXT", "N10 M5\n[F1]=1\nGOTO 10\n");
  IsoChannel& plc = Open(0);
  int failed = 0;
  // Number -1 asks for the PLC program's slot instead of an M macro.
  EXPECT_FALSE(plc.IsMacroLoaded(-1));
  ASSERT_EQ(Load(plc, &failed), 1);
  EXPECT_TRUE(plc.IsMacroLoaded(-1));
  EXPECT_EQ(std::string(plc.GetProgramName(SLOT_PLC)), "C:\\PLC\\SYS-PLC-0 PRESS.TXT");
  // The PLC program gets its labels resolved.
  EXPECT_EQ(Records(plc, SLOT_PLC, 2)[1], (Rec{0, 'N', 0}));
  // No PLC file at all is no failure.
  IsoChannel& iso1 = Open(1);
  // SYS-PLC-0 is still on disk but belongs to channel 0, so channel 1 finds nothing of its own.
  ASSERT_EQ(Load(iso1, &failed), 1);
  EXPECT_FALSE(iso1.IsMacroLoaded(-1));
}

TEST_F(SystemPrograms, SyntaxErrorStopsTheLoadingAtItsMacro) {
  // Macros on both sides of the broken M12 show the order: 3 and 11 load before it and stay, 13 is
  // not reached.
  for (int n : {3, 11, 13})
    WriteFile(("C:\\PLC\\SYS-M" + std::to_string(n) + "-1").c_str(), "M5\n");
  WriteFile("C:\\PLC\\SYS-M12-1", "G1 X1\nXX5\n");
  IsoChannel& ch = Open(1);
  int failed = 0;
  EXPECT_EQ(Load(ch, &failed), 0);
  EXPECT_EQ(failed, 12);
  EXPECT_TRUE(ch.IsMacroLoaded(3));
  EXPECT_TRUE(ch.IsMacroLoaded(11));
  EXPECT_FALSE(ch.IsMacroLoaded(13));
  EXPECT_EQ(ch.ArePlcProgramsLoaded(), 0);
  EXPECT_FALSE(ch.IsPlcEnabled());
  // The failed load leaves the PLC disabled, yet an explicit enable still works.
  ch.SetPlcEnabled(true);
  EXPECT_TRUE(ch.IsPlcEnabled());
}

// A scan that started while the loader waited and is still running keeps the slots as they are.
TEST_F(SystemPrograms, RunningScanPreventsTheLoading) {
  WriteFile("C:\\PLC\\SYS-M3-1", "M5\n");
  IsoChannel& ch = Open(1);
  int failed = 0;
  // This first load fills slot 3, so that the refused second one has something to keep.
  ASSERT_EQ(Load(ch, &failed), 1);
  ASSERT_TRUE(ch.IsMacroLoaded(3));
  // -1 means the loader has not returned; the loop below ends when its result is stored.
  std::atomic<int> result{-1};
  std::thread loader([&] { result = ch.LoadPlcPrograms(&failed); });
  // The debug states turn to "stop" between the loader's two waits: a scan starts there.
  for (bool started = false; result == -1;) {
    if (!started && IsoChannelProbe::PlcDebug(ch).m_DebugState[0] == 3) {
      IsoChannelProbe::PlcScan(ch).m_PlcState = 2;
      started = true;
    }
    krn::AdvanceTicks(1);
    std::this_thread::yield();
  }
  loader.join();
  EXPECT_EQ(result, 0);
  // No macro is to blame here, so the number is -1 and not that of a faulty macro.
  EXPECT_EQ(failed, -1);
  EXPECT_TRUE(ch.IsMacroLoaded(3));
}

TEST_F(SystemPrograms, RunStartPreparesTheMainProgramOnce) {
  IsoChannel& ch = Open(1);
  ch.StartRun(12, 3, 1, 7, 0, 0, 99, nullptr);
  EXPECT_EQ(ch.IsProgramActive(), 1);
  ExecutionPosition pos;
  ch.GetExecutionPosition(&pos);
  EXPECT_EQ(pos.slot, SLOT_MAIN);
  EXPECT_EQ(pos.block, 0);
  // The size reads one more than the 99 handed over.
  EXPECT_EQ(pos.fileSize, 100);
  EXPECT_EQ(pos.bytesRead, 2);
  EXPECT_EQ(IsoChannelProbe::Run(ch).m_SearchLine, 12);
  EXPECT_EQ(IsoChannelProbe::Run(ch).m_CalledSearchLine, 3);
  EXPECT_EQ(IsoChannelProbe::Run(ch).m_ExecutionActive, 0);
  EXPECT_EQ(IsoChannelProbe::Run(ch).m_DirectStart, 1);
  EXPECT_EQ(IsoChannelProbe::Run(ch).m_StartOption, 7);
  ch.StartRun(-1, 0, 0, 0, 0, 0, 5, nullptr);
  EXPECT_EQ(IsoChannelProbe::Run(ch).m_SearchLine, 12);
  EXPECT_EQ(IsoChannelProbe::Run(ch).m_StartOption, 7);
}

}  // namespace
