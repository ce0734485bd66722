// Default parameter values of every file code.
#include <cstring>
#include <memory>

#include "core/Maintenance.h"
#include "tests/core/params_helpers.h"
#include "tests/core/CncProbe.h"

namespace {

// Fills entries with a sentinel, asks the global CNC object for the defaults of one file code and
// reads the entries back. An entry that still holds its sentinel was not written, which tells a
// default of 0 from an entry left alone. CncProbe gives direct access to the tool records and
// tables where bytes must be filled or compared as a whole.
class ParamDefaults : public ParamFixture {};

struct Range {
  int32_t first, last;
};

// Both ends of a range count, so {239, 239} stands for one number; an empty list matches nothing.
bool InRanges(int32_t n, std::initializer_list<Range> ranges) {
  for (const Range& r : ranges)
    if (n >= r.first && n <= r.last) return true;
  return false;
}

TEST_F(ParamDefaults, GeneralWritesOnlyItsListedNumbers) {
  // The sentinel must differ from every default of the code, or a written entry would look
  // untouched. 7.25 is exact in binary, so it can be compared with ==.
  for (int32_t n = 0; n < 1000; ++n) g_CNC.SetParam(PAR_GENERAL, 0, n, 7.25);
  g_CNC.SetDefaultParams(PAR_GENERAL);
  for (int32_t n = 0; n < 1000; ++n) {
    // 226 must have changed, while 227 to 238 lie between two ranges and must still hold 7.25.
    bool written = InRanges(n, {{0, 226}, {239, 239}, {500, 508}, {511, 518}, {520, 527},
                                {530, 533}, {539, 543}});
    double v = g_CNC.GetParam(PAR_GENERAL, 0, n);
    if (written)
      EXPECT_NE(v, 7.25) << n;
    else
      EXPECT_EQ(v, 7.25) << n;
  }
}

TEST_F(ParamDefaults, GeneralValues) {
  g_CNC.SetDefaultParams(PAR_GENERAL);
  const std::pair<int32_t, double> cases[] = {
      {20, 5.216}, {21, 4},   {22, 1},        {29, 1},     {33, 0},     {35, 0.01},  {48, 0},
      {55, 0.001}, {59, 4},   {63, -1},       {64, -1},    {72, 0},     {73, 1},     {79, 7},
      {89, 2},     {91, 2},   {93, 1024},     {99, 1},     {101, 0.5},  {106, 3},    {130, -1},
      {141, 1800000},         {190, 6},       {191, 0},    {192, 1},    {198, 7},    {199, 0},
      {216, 3000}, {218, 0},  {219, 160},     {220, 100},  {221, 100},  {222, 9999}, {226, 1},
      {239, 1},    {500, 0},  {520, 100},     {521, -1},   {523, -1},   {524, 1},    {527, -1},
      {532, 10000}, {533, 4000}, {539, 1},    {541, 64},   {542, 1},    {543, 1},
  };
  for (auto [n, v] : cases) EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, n), v) << n;
}

TEST_F(ParamDefaults, CanWritesOnlyItsListedNumbers) {
  for (int32_t n = 0; n < 100; ++n) g_CNC.SetParam(PAR_CAN, 0, n, 3.0);
  g_CNC.SetDefaultParams(PAR_CAN);
  const double expected[][2] = {
      {1, 1000}, {2, 1000}, {3, 10}, {4, 10},  {10, 1}, {11, 1}, {12, 16}, {13, 2}, {15, 1},
      {16, 1},   {17, 0},   {18, 2}, {20, 1},  {21, 1}, {22, 16}, {23, 2}, {25, 1}, {26, 2},
      {27, 0},   {28, 2},   {30, 1}, {31, 2},  {32, 0}, {33, 2},  {50, 0}, {54, 0}, {60, 4},
      {61, 3},   {62, 5},   {63, 2}, {64, 5},  {70, -1}, {74, -1},
  };
  for (auto& e : expected) EXPECT_EQ(g_CNC.GetParam(PAR_CAN, 0, int32_t(e[0])), e[1]) << e[0];
  // These numbers lie in the gaps between the listed ones: 5 and 9 are the two ends of the gap
  // between 4 and 10.
  for (int32_t n : {0, 5, 9, 14, 19, 24, 29, 34, 49, 55, 59, 65, 69, 75, 99})
    EXPECT_EQ(g_CNC.GetParam(PAR_CAN, 0, n), 3.0) << n;
}

TEST_F(ParamDefaults, AxisClearsAllThenSetsTheSameListPerAxis) {
  for (int32_t a = 0; a < 8; ++a)
    for (int32_t n = 0; n < 150; ++n) g_CNC.SetParam(PAR_AXIS, a, n, 9.0);
  g_CNC.SetDefaultParams(PAR_AXIS);
  // The rows that expect 0, such as 1 and 149, show the clearing, because these entries held 9.0
  // before.
  const std::pair<int32_t, double> common[] = {
      {0, 1},     {1, 0},     {3, 60},     {10, 1000}, {11, 30},    {18, 0.05}, {20, 1000},
      {25, 4},    {26, 1000}, {34, 2},     {53, 0.1},  {62, 0.001}, {85, 1},    {88, 1},
      {89, 0},    {90, 0},    {93, 3},     {96, 30000}, {134, 100}, {149, 0},
  };
  for (int32_t a = 0; a < 8; ++a)
    for (auto [n, v] : common) EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, a, n), v) << a << "/" << n;
  // Numbers 2 and 35 depend on the axis: 35 reads 2 on axis 0 and 7 on axis 5, but 0 on axis 6.
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 5, 2), 5.0);
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 5, 35), 7.0);
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 6, 35), 0.0);
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 0, 35), 2.0);
}

TEST_F(ParamDefaults, ToolsAreClearedButTheWorkTimerStopIsKept) {
  for (ToolRecord& t : CncProbe::Tools()) {
    std::memset(&t, 0x11, sizeof t);
    // Ends the filled text, so that comparing a DESC that was not cleared stops here.
    t.DESC[79] = '\0';
  }
  g_CNC.SetDefaultParams(PAR_TOOLS);
  for (const ToolRecord& t : CncProbe::Tools()) {
    EXPECT_STREQ(t.DESC, "");
    EXPECT_EQ(t.NPOS, 0);
    EXPECT_EQ(t.LEN1, 0.0);
    EXPECT_EQ(t.S_O_LOAD, 0);
    EXPECT_EQ(t.WorkStart, 0);
    // Four untouched bytes of 0x11 read as 0x11111111.
    EXPECT_EQ(t.WorkStop, 0x11111111);
  }
}

TEST_F(ParamDefaults, TablesWithoutListsAreAllZero) {
  const struct {
    int32_t code, index, number;
  } cells[] = {{PAR_INPUT, 0, 23},         {PAR_OUTPUT, 0, 19}, {PAR_ORIGIN, 249, 7},
               {PAR_ORIGIN_OFFSET, 249, 7}, {PAR_USER, 0, 1999}, {PAR_MAINTENANCE, 0, 249}};
  for (const auto& c : cells) g_CNC.SetParam(c.code, c.index, c.number, 1);
  for (int32_t code : {4, 5, 6, 10, 8, 9}) g_CNC.SetDefaultParams(code);
  for (const auto& c : cells) EXPECT_EQ(g_CNC.GetParam(c.code, c.index, c.number), 0.0) << "file " << c.code;
}

TEST_F(ParamDefaults, UnknownCodesChangeNothing) {
  // 2.0 is not the default of number 21, which is 4, so an unknown code that ended in the general
  // defaults would change the bytes compared below.
  g_CNC.SetParam(PAR_GENERAL, 0, 21, 2.0);
  auto before = std::make_unique<ParamTables>(CncProbe::Params());
  for (int32_t code : {0, 11, 12, -1}) g_CNC.SetDefaultParams(code);
  EXPECT_EQ(std::memcmp(before.get(), &CncProbe::Params(), sizeof *before), 0);
}

}  // namespace
