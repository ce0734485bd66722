// The path record queue and the profile element list.
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/IsoFixture.h"

namespace {

class Queues : public IsoFixture {};

TEST_F(Queues, PathExtentFollowsTheRecords) {
  PathRecordQueue q;
  for (int a = 0; a < 8; ++a) {
    q.m_Minimum[a] = 1000000;
    q.m_Maximum[a] = -1000000;
  }
  PathRecord r;
  r.end[0] = 5;
  r.end[1] = -3;
  ASSERT_EQ(q.Add(r), 1);
  EXPECT_EQ(q.m_Minimum[0], 5.0);
  EXPECT_EQ(q.m_Maximum[0], 5.0);
  EXPECT_EQ(q.m_Minimum[1], -3.0);
  r.end[0] = 2;
  r.end[1] = -1;
  q.Add(r);
  EXPECT_EQ(q.m_Minimum[0], 2.0);
  EXPECT_EQ(q.m_Maximum[0], 5.0);
  EXPECT_EQ(q.m_Maximum[1], -1.0);
  EXPECT_EQ(q.GetRecords().size(), 2u);
  q.Clear();
  EXPECT_TRUE(q.GetRecords().empty());
  EXPECT_EQ(q.m_Maximum[0], 5.0);  // a clear keeps the extent
}

// An arc adds to the extent the points where it crosses the directions of its plane's axes
// about its centre, when they lie inside the angle it sweeps from the end of the move before.
TEST_F(Queues, PathExtentTakesInTheBulgesOfArcs) {
  const struct {
    const char* name;
    int kind;
    double start[2], end[2], centre[2];
    double minimum[2], maximum[2];
  } cases[] = {
      {"G2 full circle", 2, {15, 0}, {15, 0}, {10, 0}, {5, -5}, {15, 5}},
      {"G3 full circle", 3, {10, 5}, {10, 5}, {10, 0}, {5, -5}, {15, 5}},
      {"G3 quarter between its ends", 3, {5, 0}, {0, 5}, {0, 0}, {0, 0}, {5, 5}},
      {"G2 three quarters", 2, {5, 0}, {0, 5}, {0, 0}, {-5, -5}, {5, 5}},
      {"G2 half over the top", 2, {-5, 0}, {5, 0}, {0, 0}, {-5, 0}, {5, 5}},
      {"G3 half under the bottom", 3, {-5, 0}, {5, 0}, {0, 0}, {-5, -5}, {5, 0}},
      {"G3 small arc about 45 degrees", 3, {4, 3}, {3, 4}, {0, 0}, {3, 3}, {4, 4}},
  };
  for (const auto& c : cases) {
    PathRecordQueue q;
    for (int a = 0; a < 8; ++a) {
      q.m_Minimum[a] = 1000000;
      q.m_Maximum[a] = -1000000;
    }
    PathRecord r;
    r.planeAxis1 = 0;
    r.planeAxis2 = 1;
    r.motionKind = 1;
    r.end[0] = c.start[0];
    r.end[1] = c.start[1];
    q.Add(r);
    r.motionKind = c.kind;
    r.end[0] = c.end[0];
    r.end[1] = c.end[1];
    r.centre[0] = c.centre[0];
    r.centre[1] = c.centre[1];
    q.Add(r);
    for (int a = 0; a < 2; ++a) {
      EXPECT_NEAR(q.m_Minimum[a], c.minimum[a], 1e-9) << c.name << " axis " << a;
      EXPECT_NEAR(q.m_Maximum[a], c.maximum[a], 1e-9) << c.name << " axis " << a;
    }
  }
}

TEST_F(Queues, RecordsAreStampedWithTheFrameSnapshotCount) {
  IsoChannel& graphic = Open(3, 1);
  IsoChannelProbe::Frames(graphic).m_FrameSnapshots = 3;
  IsoChannelProbe::Path(graphic).m_PathRecords.Add(PathRecord{});
  EXPECT_EQ(IsoChannelProbe::Path(graphic).m_PathRecords.GetRecords().back().frameStamp, 3);
}

TEST_F(Queues, ProfileElementsByIndex) {
  ProfileElementList list;
  for (int k = 0; k < 3; ++k) {
    ContourElement e;
    e.kind = k;
    ASSERT_EQ(list.Add(e), 1);
  }
  ContourElement e;
  EXPECT_EQ(list.Set(3, e), 0);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Remove(0), 1);
  ASSERT_EQ(list.Get(0, &e), 1);
  EXPECT_EQ(e.kind, 1);
  ASSERT_EQ(list.Get(1, &e), 1);
  EXPECT_EQ(e.kind, 2);
  EXPECT_EQ(list.Get(2, &e), 0);
  EXPECT_EQ(list.Remove(-1), 0);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

// With the path-recording flag only a program compiled whole leaves its path behind.
TEST_F(Queues, CurrentPathRecordIsQueuedUnlessRecordingAskedAndRunLineByLine) {
  const struct {
    int pathFlag, precompiled;
    size_t queued;
  } cases[] = {{0, 1, 1}, {0, 0, 1}, {1, 1, 1}, {1, 0, 0}};
  for (const auto& c : cases) {
    IsoChannel& ch = g_CNC.Iso().Channel(1);
    ch.Init(1, 1, c.pathFlag);
    ch.Close();
    IsoChannelProbe::Path(ch).m_PathRecords.Clear();
    IsoChannelProbe::Compile(ch).m_Precompiled = c.precompiled;
    IsoChannelProbe::Path(ch).m_CurrentPathRecord.sourceLine = 12;
    ch.QueueCurrentPathRecord();
    ASSERT_EQ(IsoChannelProbe::Path(ch).m_PathRecords.GetRecords().size(), c.queued) << c.pathFlag << c.precompiled;
    if (c.queued) {
      EXPECT_EQ(IsoChannelProbe::Path(ch).m_PathRecords.GetRecords().back().sourceLine, 12);
    }
  }
}

}  // namespace
