// The wizard's working copy on a seeded store: its groups, the order of its write-back and
// applies, and the axis facts it derives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CNC.h"
#include "tests/core/CncFixture.h"
#include "ui/params/ParameterSet.h"

namespace {

// The CNC store, with every write and apply noted in order.
class OrderedStore final : public ParamStore {
 public:
  // An apply is stored in the same shape with index, number and value at 0, so writes and applies
  // share one sequence and their order can be compared.
  struct Event {
    char kind;  // 'S' set, 'A' apply
    int32_t file, index, number;
    double value;
  };
  double Get(int32_t f, int32_t i, int32_t n) override { return CncParamStore().Get(f, i, n); }
  // The write still reaches the CNC's parameters, so a test can check both the order noted here
  // and the value that ends up in g_CNC.
  void Set(int32_t f, int32_t i, int32_t n, double v) override {
    events.push_back({'S', f, i, n, v});
    CncParamStore().Set(f, i, n, v);
  }
  // Noted but not passed on to the CNC store, unlike Set.
  void Apply(int32_t f) override { events.push_back({'A', f, 0, 0, 0.0}); }
  int32_t Save(int32_t) override { return 1; }
  std::vector<Event> events;
};

class ParameterSetTest : public CncFixture {};

// A null group gives an empty list instead of a crash, so a comparison with the expected numbers
// fails cleanly.
std::vector<int32_t> Numbers(const ParameterGroup* g) {
  std::vector<int32_t> out;
  for (int32_t i = 0; g && i < g->GetCount(); ++i) out.push_back(g->GetAt(i)->GetNumber());
  return out;
}

// Both ends are included: Range(190, 198) gives nine numbers. A first above last gives none.
std::vector<int32_t> Range(int32_t first, int32_t last) {
  std::vector<int32_t> out;
  for (int32_t n = first; n <= last; ++n) out.push_back(n);
  return out;
}

TEST_F(ParameterSetTest, GroupsHoldTheirNumbersInOrderAndReadTheStore) {
  // A distinct value per parameter, so that a descriptor reading the wrong address shows.
  auto seed = [](int32_t f, int32_t i, int32_t n) { return f * 10000.0 + i * 1000.0 + n + 0.25; };
  // The seed is unique per address: file 3, axis 2, parameter 20 gives 30000 + 2000 + 20 + 0.25 =
  // 32020.25. The quarter is exact in a double, so the values can be compared with EXPECT_EQ.
  // Seeding comes before the set is built, so the set reads these values.
  for (int32_t n = 0; n < 200; ++n) g_CNC.SetParam(PAR_GENERAL, 0, n, seed(PAR_GENERAL, 0, n));
  for (int32_t n = 0; n < 100; ++n) g_CNC.SetParam(PAR_CAN, 0, n, seed(PAR_CAN, 0, n));
  for (int32_t a = 0; a < 8; ++a)
    for (int32_t n = 0; n < 150; ++n) g_CNC.SetParam(PAR_AXIS, a, n, seed(PAR_AXIS, a, n));
  g_CNC.SetParam(PAR_INPUT, 0, 3, seed(PAR_INPUT, 0, 3));

  ParameterSet set;
  struct Case {
    const char* group;
    std::vector<int32_t> numbers;
  };
  // The order counts, because the lists are compared as vectors: 190 to 198 first, then 59, which
  // GEN_SPINDLE holds as well.
  std::vector<int32_t> axes = Range(190, 198);
  axes.push_back(59);
  std::vector<int32_t> zero = {70};
  for (int32_t n : Range(71, 80)) zero.push_back(n);
  const std::vector<Case> general = {
      {"GEN_CNC", {49, 65, 66, 67, 68, 69}},
      {"GEN_APPLICATION", {39}},
      {"GEN_EMG_GEN", {90}},
      {"GEN_EMG_DRV", {91, 92}},
      {"GEN_RIPARI", {95, 40, 41}},
      {"GEN_AXES", axes},
      {"GEN_SPINDLE", {59, 60, 61, 62}},
      {"GEN_ZERO_AXIS", zero},
      {"GEN_CYCLE", {103, 104}},
      {"GEN_GENERAL_FUNCTION", {53, 55, 94}},
      {"GEN_AXIS_LUBRIFICATION", {140, 141, 142, 143}},
      {"GEN_BIT_FUNCTION", {88}},
  };
  const std::vector<Case> axis = {
      {"AXIS_MOTOR_DRIVE", {20, 89}},
      {"AXIS_FEEDBACK_TYPE", {25, 75}},
      {"AXIS_MOTOR_DATA", {83, 84, 85, 86}},
      {"AXIS_FEEDBAC_DATA", {26, 87, 88}},
      {"AXIS_GENERAL_DATA", {0, 6, 7, 8, 9, 10, 13, 16, 17, 18, 36, 46, 50, 53, 58}},
      {"AXIS_ZERO_AXIS_FC", {34, 35, 37, 38, 39}},
      {"AXIS_ZERO_AXIS_T_ZERO", {43, 44}},
      {"AXIS_ZERO_AXIS_HOME", {47, 48}},
      {"AXIS_MANUAL", {27, 28, 29}},
      {"AXIS_HANDWHEEL_ELECT", {60, 61, 62}},
      {"AXIS_DISPLAY", {51, 56, 91, 92, 93}},
  };
  const std::vector<int32_t> can = {2,  4,  10, 11, 12, 20, 21, 22, 25, 26, 27, 30, 31, 32, 50,
                                    51, 52, 53, 54, 60, 61, 62, 63, 64, 70, 71, 72, 73, 74};

  // Works for every table. The group count is compared too, so a group missing from the expected
  // list also fails. A failed ASSERT leaves just this lambda, and the tables after it are still
  // checked.
  auto check = [&](ParameterGroupTable* t, int32_t file, int32_t index, const std::vector<Case>& cases) {
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->GetGroupCount(), static_cast<int32_t>(cases.size()));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.group);
      // Found by name, so the position of a group within its table is not checked here; the order
      // of the numbers inside it is.
      ParameterGroup* g = t->FindGroup(c.group);
      ASSERT_NE(g, nullptr);
      EXPECT_EQ(Numbers(g), c.numbers);
      for (int32_t i = 0; i < g->GetCount(); ++i)
        EXPECT_EQ(g->GetAt(i)->GetValue(), seed(file, index, g->GetAt(i)->GetNumber()));
    }
  };
  check(set.GetGeneralTable(), PAR_GENERAL, 0, general);
  check(set.GetCanTable(), PAR_CAN, 0, {{"CAN_ALL_PAR", can}});
  check(set.GetHiddenGeneralTable(), PAR_GENERAL, 0, {{"GEN_HIDE", {22, 23, 24, 25, 26, 27, 28, 29, 33}}});
  check(set.GetHiddenInputTable(), PAR_INPUT, 0, {{"INPUT_HIDE", {3}}});
  for (int32_t a = 0; a < 8; ++a) {
    SCOPED_TRACE(a);
    check(set.GetAxisTable(a), PAR_AXIS, a, axis);
    check(set.GetHiddenAxisTable(a), PAR_AXIS, a, {{"AXIS_HIDE", {14, 15, 90, 103, 104, 123}}});
  }
  EXPECT_EQ(set.GetAxisTable(8), nullptr);
  EXPECT_EQ(set.GetHiddenAxisTable(-1), nullptr);

  // Lookups are exact: case matters, an empty or null name finds nothing, a full table takes no more.
  ParameterGroupTable* gen = set.GetGeneralTable();
  EXPECT_EQ(gen->FindGroup("gen_cnc"), nullptr);
  EXPECT_EQ(gen->FindGroup(""), nullptr);
  EXPECT_EQ(gen->FindGroup(nullptr), nullptr);
  const int32_t extra[] = {1};
  gen->AddGroup(1, extra, 0, "EXTRA");
  EXPECT_EQ(gen->FindGroup("EXTRA"), nullptr);
  // GEN_CNC holds six parameters, so 6 is the first position past its end.
  EXPECT_EQ(gen->FindGroup("GEN_CNC")->GetAt(6), nullptr);
  EXPECT_EQ(gen->FindGroup("GEN_CNC")->GetAt(-1), nullptr);
}

TEST_F(ParameterSetTest, WriteBackRunsInTableOrderAndAppliesEachTable) {
  for (bool includeCan : {false, true}) {
    SCOPED_TRACE(includeCan);
    // Seeded again on each pass, since the pass before wrote its own values into the same CNC.
    g_CNC.SetParam(PAR_CAN, 0, 2, 500.0);
    g_CNC.SetParam(PAR_GENERAL, 0, 59, 1.0);
    OrderedStore store;
    ParameterSet set(store);
    set.GetCanTable()->Find("CAN_ALL_PAR", 2)->SetValue(1000.0);
    // Changed through GEN_SPINDLE alone; the 59 in GEN_AXES is not set here, so the final value
    // tells which group was written last.
    set.GetGeneralTable()->Find("GEN_SPINDLE", 59)->SetValue(3.0);
    set.WriteAll(includeCan);

    // The sequence of files written, one entry per run of writes, and the applies between them.
    std::vector<std::string> runs;
    for (const auto& e : store.events) {
      std::string tag = e.kind == 'A' ? "A" + std::to_string(e.file)
                                      : "S" + std::to_string(e.file) + "." + std::to_string(e.index);
      // Equal writes in a row become one entry, but each apply is kept, so a table applied twice
      // in a row would show.
      if (runs.empty() || runs.back() != tag || e.kind == 'A') runs.push_back(tag);
    }
    std::vector<std::string> expected = {"S2.0", "A2"};
    if (includeCan) expected.insert(expected.end(), {"S1.0", "A1"});
    expected.insert(expected.end(), {"S2.0", "A2", "S4.0", "A4"});
    // The first table of all eight axes goes before the second table of any of them; the two are
    // not interleaved per axis. Without the CAN table the whole list has 46 entries, with it 48.
    for (int32_t a = 0; a < 8; ++a) expected.insert(expected.end(), {"S3." + std::to_string(a), "A3"});
    for (int32_t a = 0; a < 8; ++a) expected.insert(expected.end(), {"S3." + std::to_string(a), "A3"});
    // The scale of each axis last, after the last apply: a running axis never takes it.
    for (int32_t a = 0; a < 8; ++a) expected.push_back("S3." + std::to_string(a));
    EXPECT_EQ(runs, expected);
    size_t lastApply = 0;
    for (size_t i = 0; i < store.events.size(); ++i)
      if (store.events[i].kind == 'A') lastApply = i;
    for (size_t i = 0; i < store.events.size(); ++i) {
      if (store.events[i].kind != 'A' && store.events[i].file == PAR_AXIS) {
        // Checked both ways: no scale is written before the last apply, and no other axis
        // parameter after it.
        EXPECT_EQ(ParameterGroup::IsScale(store.events[i].number), i > lastApply) << i;
      }
    }

    // General 59 stands in two groups: the spindle group's value is written last and stays.
    EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 59), 3.0);
    // Without the CAN table the edited 1000 stays in the working copy and the store keeps its 500.
    EXPECT_EQ(g_CNC.GetParam(PAR_CAN, 0, 2), includeCan ? 1000.0 : 500.0);
  }
}

TEST_F(ParameterSetTest, ChannelAxesFollowTheCountAndItsLimits) {
  // General 190 holds the count and 191 to 198 the axis of each slot. The axes run backwards (slot
  // 0 has axis 7, slot 2 has axis 5), so a slot number returned in place of its axis shows.
  for (int32_t i = 0; i < 8; ++i) g_CNC.SetParam(PAR_GENERAL, 0, 191 + i, 7 - i);
  struct Case {
    double count;
    int32_t expectCount;
    int32_t filled;
  };
  // The count is cut at 8 and loses its fraction, but has no lower limit: -2 comes back as -2 with
  // no slot filled.
  for (const Case& c : std::vector<Case>{{12, 8, 8}, {3.9, 3, 3}, {0, 0, 0}, {-2, -2, 0}}) {
    SCOPED_TRACE(c.count);
    g_CNC.SetParam(PAR_GENERAL, 0, 190, c.count);
    ParameterSet set;
    // -9 is neither an axis nor the -1 of "no axis", so an entry past the count must be left as
    // the caller had it.
    int32_t axes[8] = {-9, -9, -9, -9, -9, -9, -9, -9};
    int32_t count = 99;
    set.GetChannelAxes(axes, count);
    EXPECT_EQ(count, c.expectCount);
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(axes[i], i < c.filled ? 7 - i : -9) << i;
    // With a count of 3.9, slot 2 gives axis 5 and slot 3 gives -1, although general 194 holds an
    // axis. Slots -1 and 8 lie outside the table.
    for (int32_t slot = -1; slot <= 8; ++slot)
      EXPECT_EQ(set.GetChannelAxis(slot), slot >= 0 && slot < c.filled ? 7 - slot : -1) << slot;
  }
  struct Clamp {
    double in;
    int32_t index, count;
  };
  // Fractions are dropped, then an index is held to 0-7 and a count to 1-8, so 8 becomes index 7
  // but count 8. Unlike GetChannelAxes, a count of 0 is raised to 1.
  for (const Clamp& c : std::vector<Clamp>{{-3, 0, 1}, {0, 0, 1}, {4.9, 4, 4}, {7.5, 7, 7}, {8, 7, 8}, {99, 7, 8}}) {
    EXPECT_EQ(ParameterSet::ClampAxisIndex(c.in), c.index) << c.in;
    EXPECT_EQ(ParameterSet::ClampAxisCount(c.in), c.count) << c.in;
  }
}

TEST_F(ParameterSetTest, LettersRowsAndDistinctValues) {
  // Axis parameter 90 holds the letter as a character code: 86 is 'V', and 0 falls back to the
  // default letter of the axis, 'C' for axis 3.
  g_CNC.SetParam(PAR_AXIS, 3, 90, 0.0);
  g_CNC.SetParam(PAR_AXIS, 4, 90, 86.0);
  ParameterSet set;
  EXPECT_EQ(set.GetAxisLetter(3), 'C');
  EXPECT_EQ(set.GetAxisLetter(4), 'V');
  EXPECT_EQ(std::string("XYZCABUW"), [&] {
    std::string s;
    for (int32_t a = 0; a < 8; ++a) s += ParameterSet::DefaultLetter(a);
    return s;
  }());
  // The row is the letter's place in XYZCABUW. 'V' has none, even though axis 4 carries it here.
  EXPECT_EQ(ParameterSet::FindLetterRow('A'), 4);
  EXPECT_EQ(ParameterSet::FindLetterRow('V'), -1);

  set.ExchangeDefaultLetters(0, 2);
  EXPECT_EQ(set.GetAxisLetter(0), 'Z');
  EXPECT_EQ(set.GetAxisLetter(2), 'X');
  // Undoes the exchange and also drops the 'V' read from the store: axis 4 is back to 'A'.
  set.ClearAxisLetters();
  for (int32_t a = 0; a < 8; ++a) EXPECT_EQ(set.GetAxisLetter(a), ParameterSet::DefaultLetter(a));

  // Row 8 is past the last one, so the write is ignored and reading it gives -1.
  set.SetRowAxis(8, 5);
  EXPECT_EQ(set.GetRowAxis(8), -1);
  EXPECT_EQ(set.GetRowSlot(-1), -1);

  // -1 stands for an unused entry and may repeat; a real number, like the 1 in the second list,
  // may not.
  const int32_t distinct[8] = {0, 1, -1, -1, 2, 3, 4, 5};
  const int32_t clash[8] = {0, 1, 1, -1, -1, -1, -1, -1};
  EXPECT_TRUE(ParameterSet::AllDistinct(distinct));
  EXPECT_FALSE(ParameterSet::AllDistinct(clash));
}

TEST_F(ParameterSetTest, SpindleAxisGoesThroughTheLetterRows) {
  struct Case {
    double spindleSlot;
    int32_t rowWithSlot;  // -1: no row carries the slot
    int32_t expectedAxis;  // -1: no axis is the spindle
  };
  // Slots 0 and 8 give no spindle. For slot 2, a row that carries the slot decides: row 5 leads to
  // axis 6. With no such row, row 2 itself is used, which leads to axis 4.
  for (const Case& c : std::vector<Case>{{0, -1, -1}, {8, -1, -1}, {2, 5, 6}, {2, -1, 4}}) {
    SCOPED_TRACE(c.spindleSlot);
    g_CNC.SetParam(PAR_GENERAL, 0, 59, c.spindleSlot);
    ParameterSet set;
    set.SetRowAxis(2, 4);  // row of the slot's own number
    if (c.rowWithSlot >= 0) {
      set.SetRowSlot(c.rowWithSlot, 2);
      set.SetRowAxis(c.rowWithSlot, 6);
    }
    for (int32_t a = 0; a < 8; ++a) EXPECT_EQ(set.IsSpindleAxis(a), a == c.expectedAxis) << a;
  }
}

TEST_F(ParameterSetTest, CopyAxisTakesThePagesButNotTheLetterOrSpindleSpeeds) {
  for (int32_t n = 0; n < 100; ++n) {
    g_CNC.SetParam(PAR_AXIS, 0, n, 100.0 + n);
    g_CNC.SetParam(PAR_AXIS, 5, n, 500.0 + n);
  }
  g_CNC.SetParam(PAR_GENERAL, 0, 22, 2.0);
  g_CNC.SetParam(PAR_GENERAL, 0, 27, 1.0);
  ParameterSet set;
  // The source comes first, then the target. An axis copied to itself and a target outside 0-7
  // must not disturb the real copy from 0 to 5.
  set.CopyAxis(2, 2);
  set.CopyAxis(0, 8);
  set.CopyAxis(0, 5);
  for (const char* name : ParameterSet::kAxisGroupNames) {
    ParameterGroup* g = set.GetAxisTable(5)->FindGroup(name);
    for (int32_t i = 0; i < g->GetCount(); ++i) EXPECT_EQ(g->GetAt(i)->GetValue(), 100.0 + g->GetAt(i)->GetNumber());
  }
  // These hidden parameters keep the target's own values: 514, 515 and 590.
  for (int32_t n : {14, 15, 90}) EXPECT_EQ(set.GetHiddenAxisTable(5)->Find("AXIS_HIDE", n)->GetValue(), 500.0 + n);
  // Hidden general parameters run per axis from 22, so axis 5 has 27 and takes the 2.0 of axis 0.
  EXPECT_EQ(set.GetHiddenGeneralTable()->Find("GEN_HIDE", 27)->GetValue(), 2.0);
  // The store is not touched until the copy is written back.
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 5, 20), 520.0);
  EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 27), 1.0);
}

}  // namespace
