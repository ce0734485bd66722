// The path records that draw a canned hole: three for a drilled hole, six for a tapped one, on
// the graphic channel only; the current record is the same again afterwards.
#include "tests/cycles/drilling/CannedFixture.h"

namespace {

class HoleRecords : public CannedFixture {};

TEST_F(HoleRecords, DrilledAndTappedHolesOnTheGraphicChannelOnly) {
  const struct {
    uint8_t mode;
    size_t records;
  } cases[] = {{0, 3}, {1, 6}};
  for (const auto& c : cases) {
    IsoChannel& g = Graphic();
    g.PathRecords().Clear();
    PathRecord& current = *g.GetPathRecord();
    current.flags = 0x47;
    current.flags2 = 0x02;
    current.end[Z] = 50.0;
    const PathRecord before = current;
    // R above the bottom, and the bottom above R: the bore ends on the bottom either way.
    for (double bottom : {-5.0, 9.0}) {
      g.PathRecords().Clear();
      CannedCycleManager m(CH_GRAPHIC, &g, cyc::InstalledCycleMachine());
      m.GetWork().rLevel = 2.0;
      m.GetWork().bottomLevel = bottom;
      m.QueueBlock(10.0, 20.0, X, Y, Z, bottom > 2.0 ? 1.0 : -1.0, c.mode);
      const auto& records = PathOf(g);
      ASSERT_EQ(records.size(), c.records) << int(c.mode);
      auto it = records.begin();
      EXPECT_EQ(it->end[Z], 2.0);
      EXPECT_EQ(it->flags2 & 1, 1);
      ++it;
      if (c.mode == 0) {
        EXPECT_EQ(it->end[Z], bottom);
      }
      EXPECT_EQ(it->end[X], 10.0);
      EXPECT_EQ(it->end[Y], 20.0);
      EXPECT_EQ(records.back().end[Z], 50.0);  // the saved record, only placing the pen
      EXPECT_EQ(records.back().flags2 & 1, 1);
      EXPECT_EQ(current.flags2, before.flags2);
      EXPECT_EQ(current.end[Z], 50.0);
      // Drawing flags: bit 4 on, bits 1, 2, 5 and 6 off; the others as they were.
      EXPECT_EQ(current.flags, 0x11);
      current.flags = 0x47;
    }
  }
  // ISO 1 queues nothing and only resets the flags.
  ch->PathRecords().Clear();
  ch->GetPathRecord()->flags = 0x66;
  CannedCycleManager m(CH_ISO1, ch, cyc::InstalledCycleMachine());
  m.QueueBlock(10.0, 20.0, X, Y, Z, -1.0, 0);
  EXPECT_TRUE(PathOf(*ch).empty());
  EXPECT_EQ(ch->GetPathRecord()->flags, 0x10);
}

}  // namespace
