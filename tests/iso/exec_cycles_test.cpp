// The machining-cycle dispatcher: numbers, renumbering, modal copy and block search.
#include "app/MachiningCycles.h"
#include "iso/CycleTable.h"
#include "tests/iso/ChannelSetup.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/RunFixture.h"

namespace {

class CycleDispatch : public BlockFixture, public ChannelSetup {};

// An unknown number gives 3; G102, G267, G269, G272 and G299 alone lack their words (3); a user
// macro without its files in C:\PLC is not executed (3).
TEST_F(CycleDispatch, NumbersOutsideTheTableGiveThree) {
  const struct {
    const char* line;
    int result;
  } cases[] = {{"G101", 3}, {"G82", 3},  {"G70", 3},   {"G149", 3},  {"G1100", 3},
               {"G102", 3}, {"G267", 3}, {"G269", 3}, {"G272", 3}, {"G299", 3},
               {"G500", 3}, {"G1099", 3}};
  InstallMachiningCycles(g_CNC);
  for (const auto& c : cases) {
    IsoChannelProbe::RadiusComp(*ch).m_ProfileCollection = 1;  // second pass of G164/G272
    EXPECT_EQ(Exec(c.line), c.result) << c.line;
  }
  EXPECT_EQ(Exec("G102", 1), 3);  // never from the immediate line
}

TEST_F(CycleDispatch, ShortCodesAreRenumberedAndModalCyclesKeepTheirCopy) {
  const struct {
    const char* line;
    int cycle;
    double value;
  } cases[] = {{"G81 Z-5", 191, 191.1}, {"G83 Z-5", 193, 193.1}, {"G86 Z-5", 196, 196.1},
               {"G181 Z-2", 181, 181.0}};
  for (const auto& c : cases) {
    ReadMove(*ch, "G1");
    Exec(c.line);
    EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_ActiveCycle, c.cycle) << c.line;
    EXPECT_EQ(IsoChannelProbe::Block(*ch).m_ModalBlockWords[0].value, c.value) << c.line;
    EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_MotionCode, 0) << c.line;
  }
}

TEST_F(CycleDispatch, BlockSearchRecordsModalCyclesButRunsOnlyMirrorAndRotation) {
  ch->ResetState(20, 0, 1, 0);
  EXPECT_EQ(Exec("G81 Z-5"), 0);
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_ActiveCycle, 191);
  EXPECT_EQ(Exec("G102"), 0);
  // Mirror and rotation run: alone they switch their state off.
  InstallMachiningCycles(g_CNC);
  ch->SetMirrorMode(77);
  ch->SetRotationMode(78);
  EXPECT_EQ(Exec("G77"), 0);
  EXPECT_EQ(Exec("G78"), 0);
  EXPECT_EQ(ch->GetMirrorMode(), 0);
  EXPECT_EQ(ch->GetRotationMode(), 0);
}

TEST_F(CycleDispatch, ProfileCyclesNeedAProfileProgram) {
  ASSERT_EQ(IsoChannelProbe::RadiusComp(*ch).m_ProfileCollection, 0);  // the first pass
  EXPECT_EQ(Exec("G164"), 3);
  StartRunHere(*ch, 1);  // a line-by-line run
  EXPECT_EQ(Exec("G164 P12"), 3);
  EndRunHere(*ch);
  ch->ResetState(-1, 0, 1, 0);
  // Not from a called program's level.
  EnterCalls(*ch, 1);
  EXPECT_EQ(Exec("G164 P12"), 3);
  ReturnFromCalls(*ch);
}

// The dispatcher runs a cycle through the table the cycle libraries fill: its own entry when
// filled, "function not available" (4) when left empty.
TEST_F(CycleDispatch, CyclesRunThroughTheTableTheirLibrariesFill) {
  static int runs = 0;
  runs = 0;
  SetCycleRun(181, [](IsoChannel&) {
    ++runs;
    return 0;
  });
  EXPECT_EQ(Exec("G181 Z-2"), 0);
  EXPECT_EQ(runs, 1);
  SetCycleRun(181, nullptr);
  EXPECT_EQ(Exec("G181 Z-2"), 4);
  EXPECT_EQ(runs, 1);
  InstallMachiningCycles(g_CNC);
  EXPECT_NE(GetCycleRun(181), nullptr);
  EXPECT_NE(GetCycleRun(278), nullptr);
  EXPECT_EQ(Exec("G181 Z-2"), 3);  // the drilling cycle itself: one word is not its form
  EXPECT_EQ(ch->GetCycleErrorParameter(), 0);
  EXPECT_EQ(runs, 1);
}

}  // namespace

namespace {

class ProfileCollection : public Iso1RunFixture {
 protected:
  void SetUp() override {
    Iso1RunFixture::SetUp();
    for (const char* d : {"C:\\ISO", "C:\\ISO\\TORCALL"}) _mkdir(d);
    collected.clear();
  }
  void TearDown() override {
    InstallMachiningCycles(g_CNC);
    RunFixture::TearDown();
  }
  static void WriteFile(const char* path, const char* text) {
    FILE* f = krn::fopen(path, "w");
    ASSERT_NE(f, nullptr);
    std::fputs(text, f);
    std::fclose(f);
  }
  static inline std::vector<int> collected;
};

// The first pass empties the element list, sets the collection flag and calls the profile
// program; the block runs again when the program ends, and its second pass runs the cycle on
// what the program's moves collected.
TEST_F(ProfileCollection, G164CollectsItsProfileThenRunsOnIt) {
  WriteFile("C:\\ISO\\TORCALL\\P12", "G1 X10 Y0 F30\nG1 X10 Y10\nG1 X0 Y10\nG1 X0 Y0\nM99\n");
  SetCycleRun(164, [](IsoChannel& c) {
    collected.push_back(IsoChannelProbe::RadiusComp(c).m_Profile.Count());
    collected.push_back(IsoChannelProbe::RadiusComp(c).m_ProfileCollection);
    ContourElement second;
    IsoChannelProbe::RadiusComp(c).m_Profile.Get(1, &second);
    collected.push_back(second.kind);
    return 0;
  });
  ContourElement stale{};
  ch->GetProfileElements().Add(stale);
  EXPECT_EQ(Run(*ch, {"G164 P12", "[P3]=1"}), 0);
  ASSERT_EQ(collected.size(), 3u);
  EXPECT_EQ(collected[0], 4);
  EXPECT_EQ(collected[1], 0);
  EXPECT_EQ(collected[2], 1);  // a feed move: a span of the profile
  EXPECT_EQ(ch->GetVariable(3), 1.0);
  EXPECT_EQ(IsoChannelProbe::RadiusComp(*ch).m_ProfileCollection, 0);
}

// A profile program that is not there fails the block and leaves the moves moving.
TEST_F(ProfileCollection, MissingProfileProgramClearsTheFlag) {
  SetCycleRun(164, [](IsoChannel&) {
    collected.push_back(1);
    return 0;
  });
  EXPECT_NE(Run(*ch, {"G164 P404"}), 0);
  EXPECT_TRUE(collected.empty());
  EXPECT_EQ(IsoChannelProbe::RadiusComp(*ch).m_ProfileCollection, 0);
}

}  // namespace
