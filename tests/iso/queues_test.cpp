// The path record queue and the profile element list.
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

TEST_F(Queues, RecordsAreStampedWithTheFrameSnapshotCount) {
  IsoChannel& graphic = Open(3, 1);
  graphic.m_FrameSnapshots = 3;
  graphic.m_PathRecords.Add(PathRecord{});
  EXPECT_EQ(graphic.m_PathRecords.GetRecords().back().frameStamp, 3);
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
    ch.m_PathRecords.Clear();
    ch.m_Precompiled = c.precompiled;
    ch.m_CurrentPathRecord.sourceLine = 12;
    ch.QueueCurrentPathRecord();
    ASSERT_EQ(ch.m_PathRecords.GetRecords().size(), c.queued) << c.pathFlag << c.precompiled;
    if (c.queued) {
      EXPECT_EQ(ch.m_PathRecords.GetRecords().back().sourceLine, 12);
    }
  }
}

}  // namespace
