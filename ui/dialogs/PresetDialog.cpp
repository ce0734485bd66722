#include "ui/dialogs/PresetDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/gui/PegMessageQueue.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/PegTextThing.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/NumberEntry.h"

using namespace gui;

namespace {

constexpr uint16_t kIdLower = 2;
constexpr uint16_t kIdUpper = 3;
constexpr uint16_t kIdLowerLabel = 4;
constexpr uint16_t kIdUpperLabel = 5;
constexpr UCHAR kPaleYellow = 195;
constexpr size_t kTitleLimit = 300;
// The preset's position (its axis's travel narrows it) and speed (not negative; 0 is the axis's
// rapid speed), or a corrector's radius and offset.
constexpr NumberField kPresetValue{.caption = 451, .min = -PresetDialog::kNoLimit, .max = PresetDialog::kNoLimit};
constexpr NumberField kPresetSpeed{.caption = 3177, .min = 0, .max = 999999};
constexpr NumberField kRadius{.caption = 545, .min = -99999, .max = 99999};
constexpr NumberField kOffset{.caption = 543, .min = -99999, .max = 99999};
const NumberFieldTable kNumberFields("PresetDialog", {&kPresetValue, &kPresetSpeed, &kRadius, &kOffset});

std::wstring Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return std::wstring(text, text + std::strlen(text));
}

}  // namespace

PresetDialog::PresetDialog(int x, int y, double* value, double* speed, const wchar_t* titleSuffix, double min,
                           double max)
    : PegDecoratedWindow(PegRect(x, y, x + 399, y + 199), FF_RAISED),
      m_First(value),
      m_Second(speed),
      m_SpeedForm(true),
      m_ValueRule(kPresetValue) {
  m_ValueRule.min = std::max(min, kPresetValue.min);
  m_ValueRule.max = std::min(max, kPresetValue.max);
  m_TitleText = PegTextThing::LookupString(1076);
  if (titleSuffix) m_TitleText += titleSuffix;
  if (m_TitleText.size() > kTitleLimit) m_TitleText.resize(kTitleLimit);
  Build(x, y, PegTextThing::LookupString(451), PegTextThing::LookupString(3177), "%0.5f");
}

PresetDialog::PresetDialog(int x, int y, double* first, double* second, int number, const wchar_t* title,
                           const wchar_t* upperLabel, const wchar_t* lowerLabel)
    : PegDecoratedWindow(PegRect(x, y, x + 399, y + 199), FF_RAISED),
      m_First(first),
      m_Second(second),
      m_ValueRule(kRadius) {
  wchar_t text[kTitleLimit + 1];
  std::swprintf(text, kTitleLimit + 1, L"%ls %d", title ? title : L"", number);
  m_TitleText = text;
  Build(x, y, upperLabel, lowerLabel, "%0.6f");
}

void PresetDialog::Build(int x, int y, const wchar_t* upperLabel, const wchar_t* lowerLabel, const char* format) {
  Add(new PegTitle(m_TitleText.c_str()), false);
  m_UpperText = Format(format, *m_First);
  m_LowerText = Format(format, *m_Second);
  m_UpperLabel = new PegPrompt(PegRect(x + 52, y + 72, x + 187, y + 101), upperLabel, kIdUpperLabel, 33 | TT_COPY);
  m_UpperField = new EditField(PegRect(x + 188, y + 72, x + 371, y + 101), m_UpperText.c_str(), kIdUpper, this);
  m_LowerLabel = new PegPrompt(PegRect(x + 52, y + 107, x + 187, y + 136), lowerLabel, kIdLowerLabel, 33 | TT_COPY);
  m_LowerField = new EditField(PegRect(x + 188, y + 107, x + 371, y + 136), m_LowerText.c_str(), kIdLower, this);
  m_UpperLabel->SetColor(0, kPaleYellow);
  m_LowerLabel->SetColor(0, kPaleYellow);
  // The kit puts each added child first: the value field leads the focus and tab order.
  Add(m_LowerField, false);
  Add(m_LowerLabel, false);
  Add(m_UpperField, false);
  Add(m_UpperLabel, false);
}

// The field's number; false, with the refusal shown and the focus on the field to correct, for
// anything else (an emptied field, "4abc", "1,5", a value past the travel), which never becomes 0
// or a number read from its leading digits.
bool PresetDialog::ReadField(EditField* field, const NumberField& rule, double* value) {
  const PEGCHAR* text = field->DataGet();
  if (StoreNumber(rule, std::wstring_view(text ? text : L""), *value).Accepted()) return true;
  PegPresentationManager::Watch self(this);
  ShowRefusal(rule, nullptr);  // a dialog: it takes the focus back itself
  if (self.Get()) Presentation()->SetFocus(field);
  return false;
}

// Both fields to the caller's values when both hold numbers in their range (the preset's speed
// is not negative); otherwise nothing is written.
bool PresetDialog::StoreValues() {
  double first = 0.0, second = 0.0;
  if (!ReadField(m_UpperField, m_ValueRule, &first)) return false;
  if (!ReadField(m_LowerField, m_SpeedForm ? kPresetSpeed : kOffset, &second)) return false;
  *m_First = first;
  *m_Second = second;
  return true;
}

SIGNED PresetDialog::Message(const PegMessage& mesg) {
  if (HighlightFocus(mesg, {{kIdLower, m_LowerField}, {kIdUpper, m_UpperField}})) return 0;
  return EntryDialogMessage(*this, mesg, [this] { return StoreValues(); });
}
