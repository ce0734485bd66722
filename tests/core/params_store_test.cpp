// The parameter store: addressing by file code, the applied copies and the flat numbering.
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "core/Maintenance.h"
#include "core/params/AxisParams.h"
#include "core/params/CanParams.h"
#include "core/params/GeneralParams.h"
#include "tests/core/params_helpers.h"
#include "tests/core/CncProbe.h"

namespace {

// Writes entries by one route and mostly reads them by another: by file code, by flat number, from
// the applied copies, or straight from the tables and tool records behind CncProbe. Take copies
// all tables and tools, and Unchanged compares them byte by byte, so a refused write is shown to
// touch nothing at all. One test runs a reader thread against the scheduler lock and against
// several writers. The last one puts a recording store in place of the CNC object, to see what the
// named readers ask for.
class ParamStore : public ParamFixture {
 protected:
  // A copy of the tables and tools, to prove that a write changed nothing.
  struct Snapshot {
    ParamTables params;
    ToolRecord tools[TOOL_RECORDS];
  };
  std::unique_ptr<Snapshot> Take() {
    auto s = std::make_unique<Snapshot>();
    // Copying with memcpy takes any padding bytes along, so the memcmp in Unchanged cannot fail
    // over bytes that hold no value.
    std::memcpy(&s->params, &CncProbe::Params(), sizeof s->params);
    std::memcpy(s->tools, CncProbe::Tools(), sizeof s->tools);
    return s;
  }
  bool Unchanged(const Snapshot& s) {
    return std::memcmp(&s.params, &CncProbe::Params(), sizeof s.params) == 0 &&
           std::memcmp(s.tools, CncProbe::Tools(), sizeof s.tools) == 0;
  }
};

struct Address {
  int32_t file, index, number;
  bool valid;
};

TEST_F(ParamStore, AddressesInsideTheTablesAreStoredAndAllOthersIgnored) {
  // Most limits are tried on both sides, such as number 99 and 100 for code 1. An index of 9 or 5
  // is valid for codes 1 and 2, which do not use it, while code 3 takes only 0 to 7.
  const Address cases[] = {
      {1, 0, 0, true},      {1, 9, 99, true},     {1, 0, 100, false},  {1, 0, -1, false},
      {2, 5, 21, true},     {2, 0, 999, true},    {2, 0, 1000, false}, {3, 7, 149, true},
      {3, 8, 0, false},     {3, 0, 150, false},   {3, -1, 0, false},   {4, 0, 23, true},
      {4, 0, 24, false},    {5, 3, 19, true},     {5, 0, 20, false},   {6, 249, 7, true},
      {6, 250, 0, false},   {6, 0, 8, false},     {10, 249, 7, true},  {10, 0, 8, false},
      {10, -1, 0, false},   {8, 0, 1999, true},   {8, 0, 2000, false}, {7, 1, 1, false},
      {11, 0, 0, false},    {0, 0, 0, false},     {-3, 0, 0, false},
  };
  for (const Address& c : cases) {
    auto before = Take();
    g_CNC.SetParam(c.file, c.index, c.number, 7.5);
    EXPECT_EQ(g_CNC.GetParam(c.file, c.index, c.number), c.valid ? 7.5 : 0.0)
        << c.file << "/" << c.index << "/" << c.number;
    if (!c.valid) {
      EXPECT_TRUE(Unchanged(*before)) << c.file << "/" << c.index << "/" << c.number;
    }
    g_CNC.SetParam(c.file, c.index, c.number, 0.0);
  }
}

TEST_F(ParamStore, IndexSelectsAxisOrOriginAndIsIgnoredElsewhere) {
  g_CNC.SetParam(PAR_GENERAL, 5, 21, 3.0);
  EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 21), 3.0);
  g_CNC.SetParam(PAR_AXIS, 1, 0, 4.0);
  EXPECT_EQ(CncProbe::Params().axis[1][0], 4.0);
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 0, 0), 0.0);
  g_CNC.SetParam(PAR_ORIGIN, 2, 1, 12.5);
  g_CNC.SetParam(PAR_ORIGIN_OFFSET, 2, 1, -1.5);
  EXPECT_EQ(CncProbe::Params().origin[2][1], 12.5);
  EXPECT_EQ(CncProbe::Params().originOffset[2][1], -1.5);
}

TEST_F(ParamStore, MaintenanceCodeGoesThroughTheMaintenanceObject) {
  g_CNC.SetParam(PAR_MAINTENANCE, 3, 249, 6.25);
  EXPECT_EQ(g_CNC.GetMaintenance()->GetValue(249), 6.25);
  EXPECT_EQ(g_CNC.GetParam(PAR_MAINTENANCE, 0, 249), 6.25);
  g_CNC.SetParam(PAR_MAINTENANCE, 0, 250, 1.0);
  EXPECT_EQ(g_CNC.GetParam(PAR_MAINTENANCE, 0, 250), 0.0);
}

TEST_F(ParamStore, AppliedCopiesChangeOnlyWhenTheCodeIsApplied) {
  g_CNC.SetParam(PAR_GENERAL, 0, 21, 4.0);
  g_CNC.SetParam(PAR_AXIS, 6, 149, 9.0);
  g_CNC.ApplyParamFile(PAR_GENERAL);
  g_CNC.ApplyParamFile(PAR_AXIS);
  // The store moves on while the applied copies must keep the 4.0 and 9.0 they took above, until
  // the next apply.
  g_CNC.SetParam(PAR_GENERAL, 0, 21, 2.0);
  g_CNC.SetParam(PAR_AXIS, 6, 149, 1.0);
  EXPECT_EQ(g_CNC.GetAppliedParam(PAR_GENERAL, 0, 21), 4.0);
  EXPECT_EQ(g_CNC.GetAppliedParam(PAR_AXIS, 6, 149), 9.0);
  g_CNC.ApplyParamFile(PAR_GENERAL);
  g_CNC.ApplyAxisParams(6);
  EXPECT_EQ(g_CNC.GetAppliedParam(PAR_GENERAL, 7, 21), 2.0);
  EXPECT_EQ(g_CNC.GetAppliedParam(PAR_AXIS, 6, 149), 1.0);
  // Codes 1 and 8 are valid in the store but have no applied copy, so they read 0 like the
  // addresses out of range.
  for (Address a : {Address{2, 0, 1000, false}, Address{3, 8, 0, false},
                    Address{3, 0, 150, false}, Address{3, -1, 0, false}, Address{1, 0, 0, false},
                    Address{8, 0, 0, false}})
    EXPECT_EQ(g_CNC.GetAppliedParam(a.file, a.index, a.number), 0.0) << a.file;
}

// A flat number and the store entry it stands for.
struct FlatCase {
  int32_t n, file, index, number;
};

TEST_F(ParamStore, FlatNumbersReachGeneralAxisOriginAndUserEntries) {
  // From 200 on, each axis takes 100 numbers: 399 is axis 1, number 99. From 1000 on, each origin
  // takes six: 1143 is 143 = 23 * 6 + 5, so origin 23, axis 5. The axis numbers from 100 up and
  // the last two axes of an origin have no flat number. User entries keep their own number.
  const FlatCase cases[] = {
      {0, 2, 0, 0},       {199, 2, 0, 199},   {200, 3, 0, 0},      {399, 3, 1, 99},
      {999, 3, 7, 99},    {1000, 6, 0, 0},    {1001, 6, 0, 1},     {1006, 6, 1, 0},
      {1143, 6, 23, 5},   {1500, 8, 0, 1500}, {1699, 8, 0, 1699},  {1900, 8, 0, 1900},
      {1999, 8, 0, 1999},
  };
  for (const FlatCase& c : cases) {
    g_CNC.SetParamByNumber(c.n, 1.25);
    EXPECT_EQ(g_CNC.GetParam(c.file, c.index, c.number), 1.25) << c.n;
    g_CNC.SetParam(c.file, c.index, c.number, -8.5);
    EXPECT_EQ(g_CNC.GetParamByNumber(c.n), -8.5) << c.n;
  }
}

struct FlatToolCase {
  int32_t n, record;
  // A pointer to a member, so one loop can check a different field in each row.
  double ToolRecord::*field;
};

TEST_F(ParamStore, FlatNumbersReachToolFieldsOfTheFirst64Tools) {
  // From 1150 on, a tool takes five numbers: 1468 is 1150 + 63 * 5 + 3, the S of record 63. From
  // 1700 on, it takes three: 1891 is 1700 + 63 * 3 + 2, its OLEN2.
  const FlatToolCase cases[] = {
      {1150, 0, &ToolRecord::LEN1},  {1151, 0, &ToolRecord::R},      {1152, 0, &ToolRecord::LEN2},
      {1153, 0, &ToolRecord::S},     {1155, 1, &ToolRecord::LEN1},   {1468, 63, &ToolRecord::S},
      {1700, 0, &ToolRecord::OLEN1}, {1701, 0, &ToolRecord::OR},     {1702, 0, &ToolRecord::OLEN2},
      {1703, 1, &ToolRecord::OLEN1}, {1891, 63, &ToolRecord::OLEN2},
  };
  for (const FlatToolCase& c : cases) {
    g_CNC.SetParamByNumber(c.n, 2.5);
    EXPECT_EQ(CncProbe::Tools()[c.record].*c.field, 2.5) << c.n;
    g_CNC.GetToolRecord(c.record)->*c.field = 0.75;
    EXPECT_EQ(g_CNC.GetParamByNumber(c.n), 0.75) << c.n;
  }
}

TEST_F(ParamStore, ToolPositionIsAnIntegerTruncatedTowardZero) {
  // 1154 is the fifth number of record 0, and 1469 below is the same field of record 63.
  g_CNC.SetParamByNumber(1154, 3.9);
  EXPECT_EQ(CncProbe::Tools()[0].NPOS, 3);
  EXPECT_EQ(g_CNC.GetParamByNumber(1154), 3.0);
  g_CNC.SetParamByNumber(1154, -2.5);
  EXPECT_EQ(CncProbe::Tools()[0].NPOS, -2);
  g_CNC.SetParamByNumber(1469, 1e12);  // saturates instead of wrapping
  EXPECT_EQ(CncProbe::Tools()[63].NPOS, INT32_MAX);
}

TEST_F(ParamStore, FlatNumbersOutsideTheLayoutReadZeroAndWriteNothing) {
  // The user table has entries under these numbers too. With 5.0 in them, a flat number in a gap
  // that wrongly reached the user table would not read 0.
  g_CNC.SetParam(PAR_USER, 0, 1144, 5.0);
  g_CNC.SetParam(PAR_USER, 0, 1470, 5.0);
  g_CNC.SetParam(PAR_USER, 0, 1892, 5.0);
  // The gaps are tried at both ends. INT32_MIN would overflow if an offset were subtracted from it
  // before the range check.
  for (int32_t n : {-1, 1144, 1149, 1470, 1499, 1892, 1899, 2000, INT32_MIN}) {
    auto before = Take();
    EXPECT_EQ(g_CNC.GetParamByNumber(n), 0.0) << n;
    g_CNC.SetParamByNumber(n, 3.0);
    EXPECT_TRUE(Unchanged(*before)) << n;
  }
}

TEST_F(ParamStore, ToolRecordsAreAddressedFromZero) {
  EXPECT_EQ(g_CNC.GetToolRecord(0), &CncProbe::Tools()[0]);
  EXPECT_EQ(g_CNC.GetToolRecord(249), &CncProbe::Tools()[249]);
  EXPECT_EQ(g_CNC.GetToolRecord(250), nullptr);
  EXPECT_EQ(g_CNC.GetToolRecord(-1), nullptr);
}

// The compilers read the store once a block or more, on their own threads: a read never waits
// for the real-time cycle, which holds the scheduler lock while it runs, and always sees a
// value as one writer stored it, whichever of the store's writers ran meanwhile.
TEST_F(ParamStore, ReadersNeitherWaitForTheCycleNorSeeHalfWrittenValues) {
  g_CNC.SetParam(PAR_GENERAL, 0, 21, 2.5);
  {
    krn::SchedulerGuard cycle;  // held as the cycle holds it, until the reader has ended
    double seen = 0.0;
    std::thread reader([&] {
      for (int i = 0; i < 1000; ++i) seen = g_CNC.GetParam(PAR_GENERAL, 0, 21);
    });
    reader.join();  // a reader that takes the lock never ends: the test is then stopped
    EXPECT_EQ(seen, 2.5);
  }

  // Values that differ in every byte, so that a torn read is neither of them.
  const double kFirst = 1.0 / 3.0, kSecond = -2.5e300;
  // Set before the reader starts, so the general entry never holds anything but the two values.
  // The axis and user entries may also read 0, because they start at 0 and are cleared while the
  // reader runs.
  g_CNC.SetParam(PAR_GENERAL, 0, 21, kFirst);
  std::atomic<bool> done{false};
  std::atomic<int> odd{0};
  std::thread reader([&] {
    for (int i = 0; i < 20000; ++i) {
      double general = g_CNC.GetParam(PAR_GENERAL, 0, 21);
      double axis = g_CNC.GetParam(PAR_AXIS, 2, 140);
      double flat = g_CNC.GetParamByNumber(1905);
      if (general != kFirst && general != kSecond) odd.fetch_add(1);
      if (axis != kFirst && axis != kSecond && axis != 0.0) odd.fetch_add(1);
      if (flat != kFirst && flat != kSecond && flat != 0.0) odd.fetch_add(1);
    }
    done = true;
  });
  // Writes for as long as the reader reads, so the two overlap until the reader's last round.
  for (int i = 0; !done; ++i) {
    double v = i % 2 ? kSecond : kFirst;
    g_CNC.SetParam(PAR_GENERAL, 0, 21, v);
    g_CNC.SetParam(PAR_AXIS, 2, 140, v);
    g_CNC.SetParamByNumber(1905, v);
    if (i % 64 == 0) {
      g_CNC.SetDefaultParams(PAR_USER);  // clears the flat number's entry
      g_CNC.SetDefaultParams(PAR_AXIS);  // 140 has no default: 0
    }
  }
  reader.join();
  EXPECT_EQ(odd.load(), 0);
}

}  // namespace

// The named readers take the store they are handed, with its file codes, and read 0 while none
// is; the CNC object hands itself again as it was.
TEST_F(ParamStore, NamedReadersReadTheStoreTheyAreHanded) {
  struct RecordingStore : ParamSource {
    std::vector<std::array<int32_t, 4>> asked;  // kind (0 store, 1 applied, 2 flat), file, index, number
    double GetParam(int32_t f, int32_t i, int32_t n) override { return Note(0, f, i, n); }
    double GetAppliedParam(int32_t f, int32_t i, int32_t n) override { return Note(1, f, i, n); }
    double GetParamByNumber(int32_t n) override { return Note(2, 0, 0, n); }
    double Note(int32_t kind, int32_t f, int32_t i, int32_t n) {
      asked.push_back({kind, f, i, n});
      // The result tells which method was called and with which number: flat number 1234 gives
      // 2000 + 1234 + 0.5 = 3234.5.
      return 1000.0 * kind + n + 0.5;
    }
  } store;
  // Puts the CNC object back even when an assertion leaves the test early. Declared after store,
  // it is destroyed first, so the installed source never points to a store that is gone.
  struct Restore {
    ~Restore() { InstallParamSource(&g_CNC); }
  } restore;
  g_CNC.SetParam(PAR_AXIS, 3, axp::MAX_ACCEL, 250);
  InstallParamSource(&store);
  // The named readers are called while this array is being built, from the first row to the last,
  // which is why asked has the same order as cases.
  struct Case {
    double read;
    std::array<int32_t, 4> asked;
  } cases[] = {
      {axp::Get(3, axp::MAX_ACCEL), {0, PAR_AXIS, 3, axp::MAX_ACCEL}},
      {axp::Applied(3, axp::MAX_ACCEL), {1, PAR_AXIS, 3, axp::MAX_ACCEL}},
      {gen::Get(gen::ISO_OPTIONS), {0, PAR_GENERAL, 0, gen::ISO_OPTIONS}},
      {gen::Applied(gen::ISO_OPTIONS), {1, PAR_GENERAL, 0, gen::ISO_OPTIONS}},
      {canp::Get(canp::CARD_TYPE), {0, PAR_CAN, 0, canp::CARD_TYPE}},
      {ParamByNumber(1234), {2, 0, 0, 1234}},
  };
  ASSERT_EQ(store.asked.size(), std::size(cases));
  for (size_t k = 0; k < std::size(cases); ++k) {
    EXPECT_EQ(store.asked[k], cases[k].asked) << k;
    EXPECT_EQ(cases[k].read, 1000.0 * cases[k].asked[0] + cases[k].asked[3] + 0.5) << k;
  }
  RemoveParamSource(&g_CNC);  // not the one installed: nothing changes
  // The recording store still answers: kind 0 adds nothing, so the result is the number plus 0.5.
  EXPECT_EQ(canp::Get(canp::CARD_TYPE), int32_t(canp::CARD_TYPE) + 0.5);
  RemoveParamSource(&store);
  // With no source installed the result is 0, although the CNC object still holds the 250 set
  // above.
  EXPECT_EQ(axp::Get(3, axp::MAX_ACCEL), 0.0);
  EXPECT_EQ(ParamByNumber(1234), 0.0);
  InstallParamSource(&g_CNC);
  EXPECT_EQ(axp::Get(3, axp::MAX_ACCEL), 250.0);
}
