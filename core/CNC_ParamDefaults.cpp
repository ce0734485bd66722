// Default parameter values, laid down before every load, by a parameter reset at power-on and
// before the conversion of the older model's file.
#include <cstring>

#include "core/CNC.h"
#include "core/ParamCell.h"
#include "core/Maintenance.h"

namespace {

// Both ends are inclusive, so {1, 4} covers four numbers and a single number is written with first
// equal to last.
struct NumberRange {
  int16_t first;
  int16_t last;
};

// A run of defaults: numbers first..last get value, value + step, value + 2 step, ...
struct DefaultRun {
  // LayRuns writes runs in table order, so the last match would win, while RunValue stops at the
  // first match. The runs of one table must therefore not overlap, or the two would disagree on a
  // default.
  int16_t first;
  int16_t last;
  double value;
  // A step of 0 gives the whole run one value. With {73, 79, 1, 1} number 73 gets 1, 74 gets 2 and
  // 79 gets 7.
  double step;
};

// CAN: only these numbers are laid down; CAN 0 and 5 are set by the start-up itself.
const NumberRange kCanWritten[] = {{1, 4},   {10, 13}, {15, 18}, {20, 23}, {25, 28},
                                   {30, 33}, {50, 54}, {60, 64}, {70, 74}};

// A number that lies in kCanWritten but in no run here, such as 17 or 50, ends up as 0.
const DefaultRun kCanDefaults[] = {
    {1, 2, 1000, 0}, {3, 4, 10, 0},                                   // port speeds, time-outs
    {10, 11, 1, 0},  {12, 12, 16, 0}, {13, 13, 2, 0},                 // operator panel 1
    {15, 16, 1, 0},  {18, 18, 2, 0},                                  // operator panel 2
    {20, 21, 1, 0},  {22, 22, 16, 0}, {23, 23, 2, 0},                 // remote card 1
    {25, 25, 1, 0},  {26, 26, 2, 0},  {28, 28, 2, 0},                 // remote card 2
    {30, 30, 1, 0},  {31, 31, 2, 0},  {33, 33, 2, 0},                 // remote card 3
    {60, 60, 4, 0},  {61, 61, 3, 0},  {62, 62, 5, 0}, {63, 63, 2, 0}, // card 2 resources
    {64, 64, 5, 0},  {70, 74, -1, 0},                                 // card 3 resources
};

// GENERAL: only these numbers are laid down; the others keep what the store holds.
const NumberRange kGeneralWritten[] = {{0, 226},   {239, 239}, {500, 508}, {511, 518},
                                       {520, 527}, {530, 533}, {539, 543}};

// Each run has to stay inside kGeneralWritten: LayRuns does not consult that list and would
// overwrite a number meant to keep its stored value. Numbers 500-508 are cleared but have no run,
// so their default is 0.
const DefaultRun kGeneralDefaults[] = {
    {20, 20, 5.216, 0},   {21, 21, 4, 0},      {22, 29, 1, 0},      {30, 30, 100, 0},
    {31, 31, 10, 0},      {32, 32, 1, 0},      {34, 34, 50, 0},     {35, 35, 0.01, 0},
    {36, 36, 0.1, 0},     {40, 40, 50, 0},     {41, 42, 2000, 0},   {45, 45, 30, 0},
    {46, 46, 50, 0},      {47, 47, 5, 0},      {50, 51, 1, 0},      {54, 54, 1, 0},
    {55, 55, 0.001, 0},   {56, 56, 1, 0},      {59, 59, 4, 0},      {61, 61, 10000, 0},
    {62, 62, 3000, 0},    {63, 64, -1, 0},     {65, 65, 2, 0},      {66, 66, 1, 0},
    {68, 68, 1, 0},       {69, 69, -1, 0},     {70, 70, 1, 0},      {73, 79, 1, 1},
    {80, 80, 1, 0},       {82, 83, 10000, 0},  {89, 91, 2, 0},      {92, 92, 1, 0},
    {93, 93, 1024, 0},    {94, 94, 2000, 0},   {95, 95, 4, 0},      {97, 97, 14, 0},
    {98, 98, 6, 0},       {99, 99, 1, 0},      {100, 100, 20, 0},   {101, 101, 0.5, 0},
    {102, 102, 0.1, 0},   {103, 103, 600, 0},  {104, 104, 1000, 0}, {106, 106, 3, 0},
    {111, 111, 250, 0},   {112, 112, 1, 0},    {130, 130, -1, 0},   {136, 136, 1000, 0},
    {137, 137, 2000, 0},  {141, 141, 1800000, 0}, {142, 142, 3000, 0}, {146, 146, 600000, 0},
    {147, 147, 6000, 0},  {148, 148, 10000, 0}, {161, 161, 200, 0}, {162, 162, 3000, 0},
    {166, 166, 3, 0},     {167, 167, 500, 0},  {168, 168, 2000, 0}, {176, 176, 3, 0},
    {178, 178, 200, 0},   {179, 179, 50, 0},   {181, 181, 1, 0},    {190, 190, 6, 0},
    {192, 198, 1, 1},     {216, 216, 3000, 0}, {219, 219, 160, 0},  {220, 221, 100, 0},
    {222, 222, 9999, 0},  {223, 223, 10000, 0}, {224, 224, 0.5, 0}, {225, 225, 0.1, 0},
    {226, 226, 1, 0},     {239, 239, 1, 0},
    // ISO 2 channel.
    {520, 520, 100, 0},   {521, 523, -1, 0},   {524, 524, 1, 0},    {525, 527, -1, 0},
    {532, 532, 10000, 0}, {533, 533, 4000, 0}, {539, 539, 1, 0},    {541, 541, 64, 0},
    {542, 543, 1, 0},
};

// AXIS, the same for every axis after clearing all 150 entries; 2 and 35 depend on the axis.
const DefaultRun kAxisDefaults[] = {
    {0, 0, 1, 0},        {3, 3, 60, 0},       {10, 10, 1000, 0},   {11, 11, 30, 0},
    {13, 13, 10000, 0},  {14, 14, 3000, 0},   {15, 15, 1, 0},      {17, 17, 4, 0},
    {18, 18, 0.05, 0},   {20, 20, 1000, 0},   {25, 25, 4, 0},      {26, 26, 1000, 0},
    {28, 28, 1000, 0},   {29, 29, 5000, 0},   {33, 33, 10000, 0},  {34, 34, 2, 0},
    {37, 37, 10000, 0},  {38, 38, 5000, 0},   {39, 39, 1000, 0},   {42, 42, 300, 0},
    {44, 44, 100, 0},    {46, 46, 4, 0},      {51, 51, 1, 0},      {53, 53, 0.1, 0},
    {54, 54, 1, 0},      {57, 57, 1, 0},      {58, 58, 10000, 0},  {60, 60, 1, 0},
    {62, 62, 0.001, 0},  {63, 63, 1, 0},      {68, 68, 10, 0},     {80, 80, 10, 0},
    {82, 82, 500, 0},    {83, 83, 3000, 0},   {85, 88, 1, 0},      {91, 91, 3, 0},
    {92, 92, 1, 0},      {93, 93, 3, 0},      {96, 96, 30000, 0},  {134, 134, 100, 0},
};

template <size_t N>
void ClearRanges(double* table, const NumberRange (&ranges)[N]) {
  for (const NumberRange& r : ranges)
    StoreParamCells(table, r.first, r.last, 0.0);
}

// Lays the runs over a table that has already been cleared; cells outside every run are left
// alone. Nothing checks the bounds, so the table must reach the highest last of its runs.
template <size_t N>
void LayRuns(double* table, const DefaultRun (&runs)[N]) {
  for (const DefaultRun& r : runs)
    for (int32_t n = r.first; n <= r.last; ++n)
      StoreParamCell(table[n], r.value + r.step * (n - r.first));
}

void AxisDefaults(double* axis, int32_t a) {
  // The clearing has to come first, since it covers every cell that the runs and the two
  // axis-dependent stores fill afterwards.
  StoreParamCells(axis, 0, 149, 0.0);
  LayRuns(axis, kAxisDefaults);
  StoreParamCell(axis[2], a);              // cartesian number within the interpolator
  // The modulo keeps the bit within 0-7: axis 0 gets 2, axis 5 gets 7, and index 6 wraps round to
  // 0.
  StoreParamCell(axis[35], (a + 2) % 8);   // bit of the home switch
}

// Tools: everything cleared but the work-timer stop time.
void ToolDefaults(ToolRecord& tool) {
  // The stop time is held aside because the memset wipes the whole record, this field included.
  int32_t stop = tool.WorkStop;
  std::memset(&tool, 0, sizeof tool);
  tool.WorkStop = stop;
}

// Works out one default from the runs without touching a table. General number 75 falls in {73,
// 79, 1, 1} and gives 1 + 1 * (75 - 73) = 3.
template <size_t N>
double RunValue(const DefaultRun (&runs)[N], int32_t n) {
  for (const DefaultRun& r : runs)
    if (n >= r.first && n <= r.last) return r.value + r.step * (n - r.first);
  // Zero matches what the clearing leaves in a written number that has no run.
  return 0.0;
}

}  // namespace

// Gives the range check its replacement for a single value, so it has to agree with what
// SetDefaultParams lays down for the same number. It reads only the constant tables, not the
// stored parameters, and index matters for the axis file alone.
double CNC::DefaultParamValue(int32_t file, int32_t index, int32_t number) {
  switch (file) {
    case PAR_CAN: return RunValue(kCanDefaults, number);
    case PAR_GENERAL: return RunValue(kGeneralDefaults, number);
    case PAR_AXIS:
      // Numbers 2 and 35 have no run, so they repeat the formulas of AxisDefaults; a change there
      // has to be made here too.
      if (number == 2) return index;
      if (number == 35) return (index + 2) % 8;
      return RunValue(kAxisDefaults, number);
    default: return 0.0;
  }
}

void CNC::SetDefaultParams(int32_t file) {
  // The test relies on PAR_CAN being the lowest and PAR_ORIGIN_OFFSET the highest of the file
  // codes handled below. Any code outside them returns before the lock is taken.
  if (file < PAR_CAN || file > PAR_ORIGIN_OFFSET) return;
  // The lock spans clearing and laying, so another thread that takes it cannot read the zeros in
  // between. Each case leaves by break, not return, so that the release at the end is reached.
  EnterCriticalSection(&m_ParamLock);
  switch (file) {
    case PAR_CAN:
      ClearRanges(m_Params.can, kCanWritten);
      LayRuns(m_Params.can, kCanDefaults);
      break;
    case PAR_GENERAL:
      ClearRanges(m_Params.general, kGeneralWritten);
      LayRuns(m_Params.general, kGeneralDefaults);
      break;
    case PAR_AXIS:
      // Every axis is reset together; the call has no index to pick one.
      for (int32_t a = 0; a < CNC_AXES; ++a) AxisDefaults(m_Params.axis[a], a);
      break;
    // The upper bound is the last index, not a count, hence 24 - 1.
    case PAR_INPUT: StoreParamCells(m_Params.input, 0, 24 - 1, 0.0); break;
    case PAR_OUTPUT: StoreParamCells(m_Params.output, 0, 20 - 1, 0.0); break;
    // The two-dimensional table is cleared as one run of 250 * 8 = 2000 cells, indexes 0 to 1999.
    case PAR_ORIGIN: StoreParamCells(&m_Params.origin[0][0], 0, 250 * 8 - 1, 0.0); break;
    case PAR_TOOLS:
      for (ToolRecord& tool : m_Tools) ToolDefaults(tool);
      break;
    case PAR_USER: StoreParamCells(m_Params.user, 0, 2000 - 1, 0.0); break;
    case PAR_MAINTENANCE:
      // Without a maintenance object this reset does nothing.
      if (m_Maintenance) m_Maintenance->ClearTable();
      break;
    case PAR_ORIGIN_OFFSET:
      StoreParamCells(&m_Params.originOffset[0][0], 0, 250 * 8 - 1, 0.0);
      break;
  }
  LeaveCriticalSection(&m_ParamLock);
}
