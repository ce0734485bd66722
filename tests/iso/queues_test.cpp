// The path record queue and the profile element list.
#include <algorithm>
#include <cstring>
#include <limits>
#include <list>
#include <vector>

#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/IsoFixture.h"

namespace {

class Queues : public IsoFixture {};

// Each of the eight axes keeps its own extent, and a new record may widen it on either side but
// never narrow it.
TEST_F(Queues, PathExtentFollowsTheRecords) {
  PathRecordQueue q;
  // The extent starts turned inside out, so the first end replaces both bounds: an end of 5 gives
  // minimum 5 and maximum 5. Starting from 0 would leave a minimum of 0 that no record reached.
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
  // The second end moves one bound on each axis: 2 lowers the first axis's minimum while its
  // maximum stays 5, and -1 raises the second axis's maximum from -3.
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
  // Rows two and three apart show why direction matters: from (5,0) to (0,5) about (0,0), G3
  // sweeps a quarter with no crossing between its ends, so the extent is 0 to 5. G2 goes the long
  // way through (0,-5) and (-5,0), which pulls both minimums to -5. Where start and end coincide,
  // the arc counts as a whole turn, not as no move.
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
    // An arc record carries only its end and centre, so a straight move to the start point goes in
    // first. That point counts towards the expected extent too.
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

// The record goes in with its default stamp, so the 3 read back can only come from the three
// snapshots taken before it was added.
TEST_F(Queues, RecordsAreStampedWithTheFrameSnapshotCount) {
  IsoChannel& graphic = Open(3, 1);
  for (int k = 0; k < 3; ++k) ASSERT_EQ(graphic.TakeFrameSnapshot(), 1);
  graphic.PathRecords().Add(PathRecord{});
  EXPECT_EQ(graphic.PathRecords().GetRecords().back().frameStamp, 3);
}

TEST_F(Queues, ProfileElementsByIndex) {
  ProfileElementList list;
  for (int k = 0; k < 3; ++k) {
    ContourElement e;
    // The kind doubles as a name tag, so the reads after the removal show which elements moved
    // down.
    e.kind = k;
    ASSERT_EQ(list.Add(e), 1);
  }
  ContourElement e;
  // Index 3 is one past the last element: Set refuses it and does not append, so the count stays
  // 3.
  EXPECT_EQ(list.Set(3, e), 0);
  EXPECT_EQ(list.Count(), 3);
  // Removing the first element closes the gap: kinds 0, 1, 2 become 1, 2, and index 2 is then out
  // of range.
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
    // The queue is emptied after Init and Close, so the size checked below counts only what
    // QueueCurrentPathRecord adds.
    ch.PathRecords().Clear();
    IsoChannelProbe::Compile(ch).m_Precompiled = c.precompiled;
    ch.GetPathRecord()->sourceLine = 12;
    ch.QueueCurrentPathRecord();
    ASSERT_EQ(ch.PathRecords().GetRecords().size(), c.queued) << c.pathFlag << c.precompiled;
    if (c.queued) {
      EXPECT_EQ(ch.PathRecords().GetRecords().back().sourceLine, 12);
    }
  }
}

// Records are packed against the one before: every field must read back bit for bit, on the
// 0.0001 grid or off it, through a cursor from any index, by index and as the decoded list.
TEST_F(Queues, PackedRecordsReadBackExactly) {
  auto same = [](const PathRecord& a, const PathRecord& b) {
    // Doubles are compared by their bytes, because == would call -0.0 equal to 0.0 and a NaN
    // unequal to itself.
    auto bits = [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    bool ok = a.sourceLine == b.sourceLine && a.origin == b.origin && a.tool == b.tool &&
              a.D == b.D && a.H == b.H && a.motionKind == b.motionKind &&
              a.planeAxis1 == b.planeAxis1 && a.planeAxis2 == b.planeAxis2 &&
              a.toolAxis == b.toolAxis && a.planeExtraAxis == b.planeExtraAxis && a.S == b.S &&
              a.frameStamp == b.frameStamp && a.flags == b.flags && a.flags2 == b.flags2 &&
              bits(a.moveValue, b.moveValue) && bits(a.toolDiameter, b.toolDiameter) &&
              bits(a.toolLength, b.toolLength);
    for (int i = 0; i < CHANNEL_AXES; ++i)
      ok = ok && bits(a.end[i], b.end[i]) && bits(a.centre[i], b.centre[i]);
    return ok;
  };
  const double odd[] = {1.0 / 3.0, -0.0, 1e300, -7.25e-9, 123456789.12345678,
                        std::numeric_limits<double>::quiet_NaN(), 0.1 + 0.2, -2.0e15};
  uint32_t seed = 12345;
  // The fixed seed and wrapping unsigned arithmetic give the same sequence on every run, so a
  // failing record number can be reproduced.
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  // About one value in eight is an odd one and one in eight repeats the field's last value. The
  // rest lie between -1000 and 1000: a draw of 1234567 gives 234.567.
  auto value = [&](double previous) {
    uint32_t k = next() % 8;
    if (k == 0) return odd[next() % 8];
    if (k == 1) return previous;
    return static_cast<int32_t>(next() % 2000001) / 1000.0 - 1000.0;  // 0.001 mm steps
  };
  PathRecordQueue q;
  std::vector<PathRecord> added;
  PathRecord r;
  for (int n = 0; n < 20000; ++n) {
    // Line numbers mostly step by one but jump back 40 on every 97th record, so differences of
    // both signs are packed.
    r.sourceLine += n % 97 == 0 ? -40 : 1;
    for (int i = 0; i < CHANNEL_AXES; ++i) {
      // The record carries over from one pass to the next, so fields not drawn here stay equal to
      // those of the record before.
      if (next() % 3 == 0) r.end[i] = value(r.end[i]);
      if (next() % 9 == 0) r.centre[i] = value(r.centre[i]);
    }
    if (next() % 4 == 0) r.moveValue = value(r.moveValue);
    if (next() % 50 == 0) {
      r.motionKind = static_cast<int32_t>(next() % 4);
      r.origin = static_cast<int32_t>(next() % 7);
      r.tool = static_cast<int32_t>(next() % 100000) - 7;
      r.D = -static_cast<int32_t>(next() % 100);
      r.H = static_cast<int32_t>(next() % 100);
      r.planeAxis1 = static_cast<int32_t>(next() % 8);
      r.planeAxis2 = static_cast<int32_t>(next() % 8);
      r.toolAxis = static_cast<int32_t>(next() % 9) - 1;
      r.planeExtraAxis = static_cast<int32_t>(next() % 8);
      r.S = static_cast<int32_t>(next() % 24000);
      r.toolDiameter = value(r.toolDiameter);
      r.toolLength = value(r.toolLength);
      r.flags = static_cast<uint8_t>(next());
      r.flags2 = static_cast<uint8_t>(next());
    }
    ASSERT_EQ(q.Add(r), 1);
    added.push_back(r);
  }
  ASSERT_EQ(q.Count(), 20000);
  PathRecordQueue::Cursor c = q.Read();
  PathRecord got;
  for (size_t n = 0; n < added.size(); ++n) {
    ASSERT_TRUE(c.Next(got)) << n;
    ASSERT_TRUE(same(got, added[n])) << n;
  }
  EXPECT_FALSE(c.Next(got));
  for (int from : {0, 1, 255, 256, 257, 9999, 19999}) {
    // A read from the middle must rebuild the whole record, including fields that last changed
    // many records earlier.
    PathRecordQueue::Cursor k = q.Read(from);
    ASSERT_TRUE(k.Next(got)) << from;
    EXPECT_TRUE(same(got, added[static_cast<size_t>(from)])) << from;
    ASSERT_TRUE(q.At(from, got)) << from;
    EXPECT_TRUE(same(got, added[static_cast<size_t>(from)])) << from;
  }
  EXPECT_FALSE(q.At(20000, got));
  EXPECT_FALSE(q.At(-1, got));
  // A view holds the records it was taken with, past records added later and past a clear.
  const PathRecordQueue::View view = q.TakeView();
  const std::list<PathRecord>& all = q.GetRecords();
  ASSERT_EQ(all.size(), added.size());
  // This form of std::equal does not check the second list's length, so the size assertion above
  // has to come first.
  EXPECT_TRUE(std::equal(all.begin(), all.end(), added.begin(), same));
  // The decoded list follows records added after it was made.
  q.Add(r);
  EXPECT_EQ(q.GetRecords().size(), added.size() + 1);
  EXPECT_TRUE(same(q.GetRecords().back(), r));
  q.Clear();
  EXPECT_EQ(q.Count(), 0);
  EXPECT_FALSE(q.Read().Next(got));
  // A record added after the clear must not show through the view, which still counts 20000.
  q.Add(PathRecord{});
  ASSERT_EQ(view.Count(), 20000);
  PathRecordQueue::Cursor v = view.Read();
  for (size_t n = 0; n < added.size(); ++n) {
    // A view's cursor hands out a pointer and ends with null, where the queue's cursor fills the
    // caller's record and ends with false.
    const PathRecord* viewed = v.Next();
    ASSERT_NE(viewed, nullptr) << n;
    ASSERT_TRUE(same(*viewed, added[n])) << n;
  }
  EXPECT_EQ(v.Next(), nullptr);
}

}  // namespace
