#include "ui/service/TimerTestScreen.h"

#include "io/plc/PLC_Module.h"
#include "ui/widgets/NumberEntry.h"

namespace {

// A time in ms, toward zero; zero or a negative time stops the timer at the next PLC cycle.
constexpr NumberField kTime{.caption = 1122, .min = -2147483648.0, .max = 2147483647.0};
const NumberFieldTable kNumberFields("TimerTestScreen", {&kTime});

// Of the entry only the first ten characters count.
const PlcRecordKind kTimers{
    .title = 3426, .firstKey = 3555, .timerId = 15, .count = PLC_TIMERS, .listId = 2, .listFirst = true,
    .headings = {{3, 447, 546, 3124}, {4, 287, 446, 516}, {5, 237, 286, 3567}},
    .entry = &kTime, .maxLength = 11,
    .value = [](ServiceMachine& m, int32_t i) { return m.GetTimerValue(i); },
    .on = [](ServiceMachine& m, int32_t i) { return m.GetTimerStatus(i) != 0; },
    .set = [](ServiceMachine& m, int32_t i, int32_t ms) { m.StartTimer(i, ms); },
    .reset = [](ServiceMachine& m, int32_t i) { m.ResetTimer(i); }};

}  // namespace

TimerTestScreen::TimerTestScreen(int x, int y, PegThing* owner, ServiceMachine& machine)
    : PlcRecordScreen<TimerTestScreen>(x, y, owner, machine, kTimers) {}
