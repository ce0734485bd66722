// The channel state the automatic screen reads: the tool axis's sign as G43/G44 and as the
// direction of a G16 plane, the rapid mode, the spindle wait, the called-program level and the
// graphic channel's path record count.
#include "tests/iso/RunFixture.h"
#include "tests/rig/SpindleSetup.h"

namespace {

class ScreenAccessors : public BlockFixture {};

// One field signs the tool length and shows as G43/G44: the planes set +1, G16 with a negative
// third-axis word -1, G43 +1, G44 -1; both accessors read it.
TEST_F(ScreenAccessors, ToolAxisSignFollowsPlanesAndLengthCodes) {
  struct Case {
    const char* line;
    int sign;
  } cases[] = {
      {"G44", -1}, {"G17", 1},  {"G16 Y1 X1 Z-1", -1}, {"G43", 1},
      {"G44", -1}, {"G18", 1},  {"G16 X1 Y1 Z1", 1},   {"G44", -1},
      {"G19", 1},  {"G16 Z1 Y1 X-1", -1},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Exec(c.line), 0) << c.line;
    EXPECT_EQ(ch->GetToolAxisDirection(), c.sign) << c.line;
    EXPECT_EQ(ch->GetLengthCompensationSign(), c.sign) << c.line;
  }
}

// The channel's start takes the sign of GEN 66 (ISO 1): -1 only for a negative value. An unset
// parameter (0) starts at +1 (regression: it gave 0, which zeroed the tool length and showed G44).
class ScreenAccessorsStart : public IsoFixture {};

TEST_F(ScreenAccessorsStart, ToolAxisSignStartsFromItsParameter) {
  struct Case {
    double gen66;
    int sign;
  } cases[] = {{0, 1}, {1, 1}, {-1, -1}, {-2, -1}, {0, 1}};
  for (const Case& c : cases) {
    SetGen(66, c.gen66);
    IsoChannel& ch = Open(CH_ISO1);
    EXPECT_EQ(ch.GetToolAxisDirection(), c.sign) << c.gen66;
    EXPECT_EQ(ch.GetLengthCompensationSign(), c.sign) << c.gen66;
  }
}

TEST_F(ScreenAccessors, RunStateWordsReadByTheScreen) {
  for (int mode = 0; mode <= 5; ++mode) {
    ch->SetRapidMode(mode);
    EXPECT_EQ(ch->GetRapidMode(), mode);
  }
  EXPECT_EQ(ch->IsWaitingSpindleAtSpeed(), 0);
  // A work move waits for spindle 3, which stands.
  SpindleSetup::SelectSpindle3();
  ch = &Open(1);
  ch->ResetState(-1, 0, 1, 0);
  SpindleSetup::ReadyForSpindleWait(*ch);
  g_CNC.Plc().SetTemporary(153, 0);
  bool waiting = false;
  Drive([&] { ch->WaitSpindleAtSpeed(100); }, [&] { return ch->IsWaitingSpindleAtSpeed() == 1; },
        [&] {
          waiting = ch->IsWaitingSpindleAtSpeed() == 1;
          ch->Abort();
        });
  EXPECT_TRUE(waiting);
  EXPECT_EQ(ch->IsCalledProgramActive(), 0);
  for (int k = 0; k < 2; ++k) ASSERT_EQ(ch->PushCallFrame(ExecutionPosition{}, 0), 1);
  EXPECT_EQ(ch->IsCalledProgramActive(), 1);
  while (ch->PopCallFrame()) {
  }
}

TEST_F(ScreenAccessors, GraphPathRecordCountIsTheGraphicChannels) {
  IsoChannel& graphic = Open(CH_GRAPHIC);
  graphic.PathRecords().Clear();
  ch->PathRecords().Clear();
  EXPECT_EQ(IsoChannel::GetGraphPathRecordCount(), 0);
  PathRecord r{};
  graphic.AddPathRecord(r);
  graphic.AddPathRecord(r);
  ch->AddPathRecord(r);  // ISO 1's own records do not count
  EXPECT_EQ(IsoChannel::GetGraphPathRecordCount(), 2);
  graphic.PathRecords().Clear();
  EXPECT_EQ(IsoChannel::GetGraphPathRecordCount(), 0);
}

}  // namespace
