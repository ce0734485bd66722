/*
 * Edits the order in which the axes are homed, two flags that demand homing first, and two ramp
 * times. cycleorder::Load turns the parameters into a Form of texts and flags, and the page copies
 * that into its widgets; StoreValues fills a Form from the widgets and hands it to
 * cycleorder::Store. Store checks the whole order before its first write, so a wrong order leaves
 * the parameters as they were. Its result and the collected refusals then decide the page's
 * validity and the label colours.
 */
#include "ui/params/WizardCyclePage.h"

#include <cmath>
#include <cwchar>

#include "core/ParamValue.h"
#include "core/params/GeneralParams.h"
#include "platform/gui/PegFont.h"
#include "platform/gui/PegPrompt.h"
#include "platform/gui/gui.h"
#include "ui/params/ParameterSet.h"
#include "ui/params/TabFocusGroup.h"
#include "ui/params/WizardText.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"

namespace {

using namespace paramgroup;
using wizardtext::Fixed;
using wizardtext::FieldText;

constexpr UCHAR kPositionColor = 195;

// Position k has label id 10 + k and field id 18 + k, so there is room for eight positions before
// the label ids run into the field ids.
enum : uint16_t {
  ID_RAPID = 3,
  ID_WORK = 4,
  ID_RAPID_LABEL = 5,
  ID_WORK_LABEL = 6,
  ID_TO_MANUAL = 8,
  ID_TO_CYCLE = 9,
  ID_FIRST_LABEL = 10,
  ID_FIRST_POSITION = 18,
};

// Gives null without the general table, so callers can test one pointer for both the table and the
// parameter.
ParameterDescriptor* Param(const ParameterSet& set, const char* group, int32_t number) {
  ParameterGroupTable* general = set.GetGeneralTable();
  return general ? general->Find(group, number) : nullptr;
}

}  // namespace

namespace cycleorder {

Form Load(const ParameterSet& set) {
  Form f;
  if (!set.GetGeneralTable()) return f;
  for (auto& text : f.order) text = L"0";
  ParameterGroup* zero = set.GetGeneralTable()->FindGroup(kZeroAxis);
  if (zero) {
    ParameterDescriptor* count = zero->FindParameter(gen::HOMING_ORDER_COUNT);
    const int32_t n = count ? ParameterSet::ClampAxisCount(count->GetValue()) : 0;
    for (int32_t k = 0; k < n; ++k) {
      ParameterDescriptor* p = zero->FindParameter(gen::HOMING_ORDER_FIRST + k);
      // A missing parameter leaves the text "0" set above, so the position shows as free.
      if (!p) continue;
      const int32_t axis = ParameterSet::ClampAxisIndex(p->GetValue());
      // The letter that the page's own reading maps back to this axis: the default letter of
      // the row that carries it (an axis with a letter of its own is typed with that one).
      wchar_t letter = static_cast<wchar_t>(ParameterSet::DefaultLetter(axis));
      // If row 0 carries axis 2, the text is the default letter of row 0, not that of axis 2. Rows
      // with a negative slot are passed over, and if no row fits, the default letter of the axis
      // number itself stays.
      for (int32_t row = 0; row < kPositions; ++row)
        if (set.GetRowAxis(row) == axis && set.GetRowSlot(row) >= 0) {
          letter = static_cast<wchar_t>(ParameterSet::DefaultLetter(row));
          break;
        }
      f.order[size_t(k)] = std::wstring(1, letter);
    }
    // The value is truncated first, so 1.7 counts as 1. Anything but 0 or 1, such as 2, gives no
    // flag, and LoadValues then leaves the check box as it is.
    auto flag = [](ParameterDescriptor* p) -> std::optional<bool> {
      if (!p) return std::nullopt;
      const int32_t v = TruncToInt32(p->GetValue());
      if (v == 0 || v == 1) return v == 1;
      return std::nullopt;
    };
    f.requiredToCycle = flag(zero->FindParameter(gen::HOMING_BEFORE_CYCLE));
    f.requiredToManual = flag(zero->FindParameter(gen::HOMING_BEFORE_MANUAL));
  }
  if (auto* p = Param(set, kCycle, gen::WORK_RAMP_MS)) f.workAccel = Fixed(p->GetValue());
  if (auto* p = Param(set, kCycle, gen::RAPID_RAMP_MS)) f.rapidAccel = Fixed(p->GetValue());
  return f;
}

// There are three outcomes: an axis index, -1 for a position left free with "0", and none for a
// text that makes the order wrong. An empty text, a lower-case letter or more than one character
// falls under the last.
std::optional<int32_t> ParsePosition(const ParameterSet& set, const std::wstring& text) {
  if (text.size() != 1) return std::nullopt;
  const wchar_t c = text[0];
  if (c == L'0') return -1;
  if (c < L'A' || c > L'Z') return std::nullopt;
  const int32_t row = ParameterSet::FindLetterRow(static_cast<int32_t>(c));
  if (row < 0) return std::nullopt;
  const int32_t axis = set.GetRowAxis(row);
  const int32_t slot = set.GetRowSlot(row);
  ParameterGroupTable* general = set.GetGeneralTable();
  ParameterGroup* axes = general ? general->FindGroup(kAxes) : nullptr;
  if (!axes) return std::nullopt;
  ParameterDescriptor* count = axes->FindParameter(gen::CHANNEL1_AXES);
  const int32_t n = count ? TruncToInt32(count->GetValue()) : 0;
  // With three axes in the channel, slots 0 to 2 are accepted and 3 is refused. If the count
  // parameter is missing, n is 0 and no slot from 0 up passes.
  if (slot == -1 || slot >= n) return std::nullopt;
  return axis;
}

namespace {
// The same two fields describe the rows in the page's constructor and check their texts in Store.
constexpr NumberField kWorkRamp = wizardtext::DecimalField(3289, wizardtext::kTimes);
constexpr NumberField kRapidRamp = wizardtext::DecimalField(3290, wizardtext::kTimes);
const NumberFieldTable kNumberFields("WizardCyclePage", {&kWorkRamp, &kRapidRamp});
}  // namespace

bool Store(ParameterSet& set, const Form& f, wizardtext::Refusals* refusals) {
  if (!set.GetGeneralTable()) return false;
  wizardtext::Refusals own;
  wizardtext::Refusals& refused = refusals ? *refusals : own;
  // The ramps are checked with the order; nothing of the page is written when the order is wrong.
  auto ramp = [&](const NumberField& field, const std::optional<std::wstring>& text) -> std::optional<double> {
    // An unset or empty text is no refusal; the ramp keeps its stored value.
    if (!text || text->empty()) return std::nullopt;
    return wizardtext::Number(field, *text, refused);
  };
  // The ramps are read before the order is judged, so their refusals reach the caller even when
  // Store returns false. A refused ramp does not by itself make the result false.
  const std::optional<double> workRamp = ramp(kWorkRamp, f.workAccel);
  const std::optional<double> rapidRamp = ramp(kRapidRamp, f.rapidAccel);
  int32_t order[kPositions];
  bool valid = true;
  for (int32_t k = 0; k < kPositions; ++k) {
    order[k] = -1;
    if (!f.order[size_t(k)]) continue;  // never set: free
    const std::optional<int32_t> axis = ParsePosition(set, *f.order[size_t(k)]);
    if (axis)
      order[k] = *axis;
    else
      valid = false;
  }
  int32_t filled = 0;
  // The filled positions have to come first, without a gap. The order 2, free, 0 has two filled,
  // but its second entry is -1, so it is refused; 2, 0, free passes.
  for (int32_t axis : order) filled += axis >= 0;
  for (int32_t k = 0; k < filled; ++k) valid = valid && order[k] >= 0;
  if (!valid || !ParameterSet::AllDistinct(order)) return false;

  if (auto* p = Param(set, kZeroAxis, gen::HOMING_ORDER_COUNT)) p->SetValue(filled);
  // Just the filled positions are written. Parameters behind the count keep their old axis
  // numbers, which Load does not read because it stops at the count.
  for (int32_t k = 0; k < filled; ++k)
    if (auto* p = Param(set, kZeroAxis, gen::HOMING_ORDER_FIRST + k)) p->SetValue(order[k]);
  if (auto* p = Param(set, kZeroAxis, gen::HOMING_BEFORE_CYCLE)) p->SetValue(f.requiredToCycle.value_or(false) ? 1 : 0);
  if (auto* p = Param(set, kZeroAxis, gen::HOMING_BEFORE_MANUAL))
    p->SetValue(f.requiredToManual.value_or(false) ? 1 : 0);
  // The sign is dropped, so a ramp read as -250 is stored as 250.
  if (auto* p = Param(set, kCycle, gen::WORK_RAMP_MS); p && workRamp) p->SetValue(std::fabs(*workRamp));
  if (auto* p = Param(set, kCycle, gen::RAPID_RAMP_MS); p && rapidRamp) p->SetValue(std::fabs(*rapidRamp));
  return true;
}

}  // namespace cycleorder

WizardCyclePage::WizardCyclePage(int x, int y, PegThing* owner, ParameterSet* tables) : ConfigWizardPage(tables) {
  Place(x, y);
  m_OrderBox = NewBox(PegRect(x + 29, y + 55, x + 268, y + 334), 3288);
  for (int32_t k = 0; k < cycleorder::kPositions; ++k) {
    const int top = y + 75 + 25 * k;
    auto* label = new PegPrompt(PegRect(x + 44, top, x + 83, top + 23), PegTextThing::LookupString(3295 + k),
                                uint16_t(ID_FIRST_LABEL + k), gui::FF_THIN);
    label->SetColor(0, kPositionColor);
    label->SetFont(&Font13);
    m_OrderBox->AddToEnd(label, false);
    m_Labels[k] = label;
    m_Order[k] = AddField(m_OrderBox, PegRect(x + 85, top, x + 154, top + 23), uint16_t(ID_FIRST_POSITION + k));
  }
  m_ToCycle = AddCheck(m_OrderBox, PegRect(x + 44, y + 275, x + 258, y + 298), 3355, ID_TO_CYCLE);
  m_ToManual = AddCheck(m_OrderBox, PegRect(x + 44, y + 300, x + 258, y + 323), 3356, ID_TO_MANUAL);
  m_CycleBox = NewBox(PegRect(x + 283, y + 55, x + 772, y + 135), 167);
  constexpr RowColumns kRow{298, 625, 627, 756, 24};
  m_Work = AddRow(m_CycleBox, kRow, 75, cycleorder::kWorkRamp, ID_WORK_LABEL, ID_WORK);
  m_Rapid = AddRow(m_CycleBox, kRow, 100, cycleorder::kRapidRamp, ID_RAPID_LABEL, ID_RAPID);
  AddToEnd(m_OrderBox, false);
  AddToEnd(m_CycleBox, false);
  SetFrame(owner);
  static constexpr HelpKey kHelp[] = {
      {18, L"IDS_060"}, {19, L"IDS_061"}, {20, L"IDS_062"}, {21, L"IDS_063"}, {22, L"IDS_064"}, {23, L"IDS_065"},
      {24, L"IDS_066"}, {25, L"IDS_067"}, {ID_TO_CYCLE, L"IDS_068"}, {ID_TO_MANUAL, L"IDS_069"},
      {ID_WORK, L"IDS_070"}, {ID_RAPID, L"IDS_071"}};
  AddHelp(kHelp);
  m_OrderBox->SetControls(ID_FIRST_POSITION, m_Order[0], m_ToManual);
  m_CycleBox->SetControls(ID_WORK, m_Work, m_Rapid);
  // Loading comes last because it writes into the fields and check boxes created above.
  LoadValues();
}

EditField* WizardCyclePage::OrderField(int32_t position) const {
  return position >= 0 && position < cycleorder::kPositions ? m_Order[position] : nullptr;
}

PegPrompt* WizardCyclePage::OrderLabel(int32_t position) const {
  return position >= 0 && position < cycleorder::kPositions ? m_Labels[position] : nullptr;
}

void WizardCyclePage::LoadValues() {
  if (!Tables() || !Tables()->GetGeneralTable()) return;
  const cycleorder::Form f = cycleorder::Load(*Tables());
  for (int32_t k = 0; k < cycleorder::kPositions; ++k) {
    if (!f.order[size_t(k)]) continue;
    m_Order[k]->DataSet(f.order[size_t(k)]->c_str());
    m_Order[k]->Invalidate();
  }
  if (f.requiredToCycle) m_ToCycle->SetSelected(*f.requiredToCycle);
  if (f.requiredToManual) m_ToManual->SetSelected(*f.requiredToManual);
  if (f.workAccel) m_Work->DataSet(f.workAccel->c_str());
  if (f.rapidAccel) m_Rapid->DataSet(f.rapidAccel->c_str());
}

void WizardCyclePage::StoreValues() {
  if (!Tables() || !Tables()->GetGeneralTable()) return;
  cycleorder::Form f;
  // A field without data stays unset in the form, which Store takes as a free position, while an
  // empty text would make the order wrong.
  for (int32_t k = 0; k < cycleorder::kPositions; ++k)
    if (m_Order[k]->DataGet()) f.order[size_t(k)] = FieldText(m_Order[k]);
  f.requiredToCycle = m_ToCycle->IsSelected();
  f.requiredToManual = m_ToManual->IsSelected();
  f.workAccel = FieldText(m_Work);
  f.rapidAccel = FieldText(m_Rapid);
  wizardtext::Refusals refused;
  const bool orderValid = cycleorder::Store(*Tables(), f, &refused);
  SetValid(orderValid, refused.First());
  // Store tells only whether the order as a whole is right, so all position labels change colour
  // together. The next valid store gives them their normal colour back.
  for (PegPrompt* label : m_Labels) {
    label->SetColor(0, orderValid ? kPositionColor : kRejectedLabel);
    label->Invalidate();
  }
  MarkRefused(refused);
}
