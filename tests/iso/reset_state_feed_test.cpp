// The reset of a channel's run state takes its rapid feed and its first programmed feed from
// the axes' rapid speeds (AXIS 58).
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/IsoFixture.h"
#include "tests/rig/Runs.h"

namespace {

class ResetStateFeeds : public IsoFixture {};

TEST_F(ResetStateFeeds, RapidFromTheFastestAxisProgrammedFromATenthOfTheSlowest) {
  const struct {
    const char* what;
    double rapid[8];
    double expectRapid, expectProgrammed;
  } cases[] = {
      {"the fastest and the slowest",
       {10000, 8000, 6000, 12000, 9000, 9000, 9000, 9000},
       12000,
       600},
      {"no axis with a rapid speed", {0, 0, 0, 0, 0, 0, 0, 0}, 0, 0},
      {"the slowest taken as at most 1,000,000", {2e6, 3e6, 2e6, 2e6, 2e6, 2e6, 2e6, 2e6}, 3e6,
       100000},
  };
  IsoChannel& ch = Open(CH_ISO1, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int a = 0; a < 8; ++a) SetAxis(a, 58, c.rapid[a]);  // over the fixture's
    RunTools::SetUpLine(ch, "G10 F-1");
    ch.SetProgrammedFeed(-1.0);
    ch.ResetState(-1, 0, 0, 0);
    EXPECT_EQ(IsoChannelProbe::Feeds(ch).m_RapidFeed, c.expectRapid);
    EXPECT_EQ(IsoChannelProbe::Feeds(ch).m_ProgrammedFeed, c.expectProgrammed);
  }
  // A reset that keeps the modes keeps the feeds.
  RunTools::SetUpLine(ch, "G10 F77");
  ch.ResetState(-1, 0, 0, 1);
  EXPECT_EQ(IsoChannelProbe::Feeds(ch).m_RapidFeed, 77.0);
}

}  // namespace
