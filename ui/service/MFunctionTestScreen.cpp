#include "ui/service/MFunctionTestScreen.h"

#include <cwchar>

#include "ui/widgets/NumberEntry.h"
#include "ui/widgets/TableRows.h"

namespace {

// The value word of an M function, any 32-bit value; the dialog is titled with its caption.
constexpr NumberField kValue{.caption = 984, .min = -2147483648.0, .max = 2147483647.0, .kind = NumberField::Kind::Whole};
const NumberFieldTable kNumberFields("MFunctionTestScreen", {&kValue});

void ShowRecord(ServiceMachine& plc, IoValueRow* row, int32_t i) {
  wchar_t text[16];
  std::swprintf(text, 16, L"%ld", long(int32_t(plc.GetMFunctionValue(i))));
  row->SetNameText(text);
  row->SetState(plc.GetMFunctionStatus(i) & 1);
}

// The entry keeps 11 characters, any 32-bit value: a shown value confirmed unchanged is written
// unchanged.
const PlcRecordKind kMFunctions{
    .title = 3421, .firstKey = 1968, .timerId = 16, .count = 5, .listId = 5, .listFirst = false,
    .headings = {{2, 447, 546, 3124}, {3, 287, 446, 451}, {4, 237, 286, 3567}},
    .entry = &kValue, .maxLength = 12, .show = ShowRecord,
    .set = [](ServiceMachine& m, int32_t i, int32_t value) { m.PresetMFunction(i, value); },
    .reset = [](ServiceMachine& m, int32_t i) { m.ResetMFunction(i); }};

}  // namespace

MFunctionTestScreen::MFunctionTestScreen(int x, int y, PegThing* owner, ServiceMachine& machine)
    : PlcRecordScreen<MFunctionTestScreen>(x, y, owner, machine, kMFunctions) {}
