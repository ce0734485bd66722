#include "ui/service/MFunctionTestScreen.h"

#include "ui/widgets/NumberEntry.h"

namespace {

// The value word of an M function, any 32-bit value; the dialog is titled with its caption.
constexpr NumberField kValue{.caption = 984, .min = -2147483648.0, .max = 2147483647.0, .kind = NumberField::Kind::Whole};
const NumberFieldTable kNumberFields("MFunctionTestScreen", {&kValue});

// The entry keeps 11 characters, any 32-bit value: a shown value confirmed unchanged is written
// unchanged.
const PlcRecordKind kMFunctions{
    .title = 3421, .firstKey = 1968, .timerId = 16, .count = 5, .listId = 5, .listFirst = false,
    .headings = {{2, 447, 546, 3124}, {3, 287, 446, 451}, {4, 237, 286, 3567}},
    .entry = &kValue, .maxLength = 12,
    .value = [](ServiceMachine& m, int32_t i) { return int32_t(m.GetMFunctionValue(i)); },
    .on = [](ServiceMachine& m, int32_t i) { return (m.GetMFunctionStatus(i) & 1) != 0; },
    .set = [](ServiceMachine& m, int32_t i, int32_t value) { m.PresetMFunction(i, value); },
    .reset = [](ServiceMachine& m, int32_t i) { m.ResetMFunction(i); }};

}  // namespace

MFunctionTestScreen::MFunctionTestScreen(int x, int y, PegThing* owner, ServiceMachine& machine)
    : PlcRecordScreen<MFunctionTestScreen>(x, y, owner, machine, kMFunctions) {}
