/*
 * Edits the channel's axis table, eight letter rows with a slot and an axis number each, together
 * with the spindle settings. axesspindle::Load fills a Form from the parameters and records each
 * found row's axis and slot in the ParameterSet. axesspindle::Store checks the whole table before
 * writing, then updates those records and the axis letters, and finally stores the spindle, whose
 * letter is resolved through the records. A spindle switched off is remembered by a hidden mark on
 * its axis, so that Load can propose it again. The page class copies between Form and controls and
 * colours the labels from the Result.
 */
#include "ui/params/WizardSpindlePage.h"

#include <cmath>
#include <cstdlib>

#include "core/ParamValue.h"
#include "core/params/AxisParams.h"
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
using wizardtext::FieldText;
using wizardtext::Fixed;
using wizardtext::HasText;

constexpr UCHAR kHeaderColor = 82;
// Why a spindle's letter is refused: "a letter of a row with a No. axis of 2 to 8 ...".
constexpr int32_t kSpindleLetterRule = 4074;
constexpr UCHAR kRowColor = 195;
constexpr int32_t kRows = ParameterSet::kAxes;

// Bits of the spindle word (general 60).
constexpr int32_t kBipolar = 1, kClosedLoopBit = 4, kTappingBit = 8;

enum : uint16_t {
  ID_TAPPING = 3,
  ID_CONTROLS_LABEL = 4,
  ID_LETTER_LABEL = 8,
  ID_LETTER = 9,
  ID_RAMP_LABEL = 10,
  ID_HIGH_LABEL = 11,
  ID_LOW_LABEL = 12,
  ID_REFERENCE_LABEL = 13,
  ID_RAMP = 14,
  ID_HIGH = 15,
  ID_LOW = 16,
  ID_REFERENCE = 17,
  ID_PRESENT = 19,
  ID_FIRST_AXIS_FIELD = 32,  // row W; row X is 39
  ID_FIRST_SLOT_FIELD = 24,  // row W; row X is 31
  ID_FIRST_ROW_LABEL = 40,   // row W; row X is 47
};

// Ids fall as the rows go down: row 0 has slot id 24 + 8 - 1 - 0 = 31 and row 7 has 24. The axis
// and label ids follow the same pattern from their own bases.
uint16_t SlotId(int32_t row) { return uint16_t(ID_FIRST_SLOT_FIELD + kRows - 1 - row); }
uint16_t AxisId(int32_t row) { return uint16_t(ID_FIRST_AXIS_FIELD + kRows - 1 - row); }
uint16_t RowLabelId(int32_t row) { return uint16_t(ID_FIRST_ROW_LABEL + kRows - 1 - row); }

using HelpKey = ConfigWizardPage::HelpKey;
constexpr HelpKey kSpindleHelp[] = {{ID_LETTER, L"IDS_051"},       {ID_RAMP, L"IDS_052"},
                                    {ID_HIGH, L"IDS_053"},         {ID_LOW, L"IDS_054"},
                                    {ID_REFERENCE, L"IDS_055"},    {axesspindle::kNoRamp, L"IDS_056"},
                                    {axesspindle::kWithRamp, L"IDS_057"}, {axesspindle::kClosedLoop, L"IDS_058"},
                                    {ID_TAPPING, L"IDS_059"}};

ParameterDescriptor* General(const ParameterSet& set, const char* group, int32_t number) {
  ParameterGroupTable* t = set.GetGeneralTable();
  return t ? t->Find(group, number) : nullptr;
}

// Null when the axis has no hidden table, so loops over all axes can pass over it.
ParameterDescriptor* Hidden(const ParameterSet& set, int32_t axis, int32_t number) {
  ParameterGroupTable* t = set.GetHiddenAxisTable(axis);
  return t ? t->Find(kAxisHide, number) : nullptr;
}

// A table entry counts from 1 (0: none); the value fields of the spindle.
constexpr NumberField kSlot = wizardtext::WholeField(3303, 0, kRows);
constexpr NumberField kAxis = wizardtext::WholeField(3336, 0, kRows);
constexpr NumberField kRamp = wizardtext::DecimalField(3353, wizardtext::kTimes);
// The spindle's top speed: S words are held to it, so 0 would leave the spindle standing.
constexpr NumberField kRpmHigh = wizardtext::NonZeroField(3341, wizardtext::kSpeeds);
constexpr NumberField kRpmLow = wizardtext::DecimalField(3342, wizardtext::kSpeeds);
constexpr NumberField kMaxReference = wizardtext::DecimalField(3339, wizardtext::kFactors);
const NumberFieldTable kNumberFields("WizardSpindlePage", {&kSlot, &kAxis, &kRamp, &kRpmHigh, &kRpmLow, &kMaxReference});

// A table entry counted from 1: none (-1) without text or for 0, else the number less one;
// a refused text (no whole number from 0 to 8) is none too, noted in `refused`.
int32_t Entry(const NumberField& field, const std::wstring& text, wizardtext::Refusals& refused) {
  // An emptied cell returns before the number check, so it counts as none and isn't noted as a
  // refusal.
  if (text.empty()) return -1;
  const std::optional<double> v = wizardtext::Number(field, text, refused);
  // The fields accept 0 to 8, which keeps the result between -1 and 7: "3" gives 2. Store relies
  // on this when it uses entries as array indexes.
  return v ? static_cast<int32_t>(*v) - 1 : -1;
}

// Clears the mark on all axes before setting one, so at most one axis is marked as an open-loop
// spindle; in closed loop or with tapping, none is. If the general table or this axis's table is
// missing, the earlier marks stay.
void MarkOpenLoopSpindle(ParameterSet& set, int32_t axis, bool closedOrTapping) {
  if (!set.GetGeneralTable() || !set.GetAxisTable(axis)) return;
  for (int32_t a = 0; a < kRows; ++a)
    if (ParameterGroupTable* t = set.GetAxisTable(a)) t->SetOpenLoopSpindle(false);
  set.GetAxisTable(axis)->SetOpenLoopSpindle(!closedOrTapping);
}

bool ClosedOrTapping(const axesspindle::Form& f) { return f.tapping || f.control == axesspindle::kClosedLoop; }

// The axis marked as the spindle the wizard took away, -1 for none.
int32_t KeptSpindle(const ParameterSet& set) {
  // The lowest marked axis wins; MarkKeptSpindle leaves no more than one marked.
  for (int32_t a = 0; a < kRows; ++a)
    if (auto* p = Hidden(set, a, axp::KEPT_SPINDLE); p && p->GetValue() != 0.0) return a;
  return -1;
}

// Writes 1 for the given axis and 0 for the others. With -1 no axis matches, so the call clears
// the mark everywhere.
void MarkKeptSpindle(ParameterSet& set, int32_t spindle) {
  for (int32_t a = 0; a < kRows; ++a)
    if (auto* p = Hidden(set, a, axp::KEPT_SPINDLE)) p->SetValue(a == spindle ? 1.0 : 0.0);
}

}  // namespace

namespace axesspindle {

// Changes the set as well as reading it: the row records and the open-loop mark are updated on the
// way. An empty result means there is no general table; other missing parameters just leave their
// part of the form at its default.
std::optional<Form> Load(ParameterSet& set) {
  if (!set.GetGeneralTable()) return std::nullopt;
  Form f;
  // Rows that the channel doesn't use show 0, which Entry reads back as none.
  f.slot.fill(L"0");
  f.axis.fill(L"0");
  if (auto* n = General(set, kAxes, gen::CHANNEL1_AXES)) {
    const int32_t count = ParameterSet::ClampAxisCount(n->GetValue());
    for (int32_t k = 0; k < count; ++k) {
      auto* p = General(set, kAxes, gen::CHANNEL1_AXIS_FIRST + k);
      if (!p) continue;
      const int32_t a = ParameterSet::ClampAxisIndex(p->GetValue());
      const int32_t row = ParameterSet::FindLetterRow(static_cast<unsigned char>(set.GetAxisLetter(a)));
      // An axis whose letter is none of the eight stays out of the table.
      if (row < 0) continue;
      // Texts count from 1 and records from 0. If slot k = 1 holds axis a = 4 and that axis's
      // letter belongs to row 3, row 3 shows slot "2" and axis "5", and the records keep 1 and 4.
      f.slot[size_t(row)] = std::to_wstring(k + 1);
      f.axis[size_t(row)] = std::to_wstring(a + 1);
      set.SetRowAxis(row, a);
      set.SetRowSlot(row, k);
    }
  }
  auto* s = General(set, kSpindle, gen::SPINDLE_AXIS_ISO1);
  if (!s) return f;
  const int32_t slot = ParameterSet::ClampAxisIndex(s->GetValue());
  f.spindlePresent = slot != 0;
  // Slot 0 means no spindle, yet the first slot's axis is still looked up: it is the fallback
  // whose speeds are shown when no kept spindle is found.
  auto* first = General(set, kAxes, gen::CHANNEL1_AXIS_FIRST + slot);
  int32_t axis = ParameterSet::ClampAxisIndex(first ? first->GetValue() : 0.0);
  if (f.spindlePresent) {
    // Set just for a spindle that is really present; Store needs it to know which axis to mark if
    // the user takes the spindle away.
    f.loadedSpindle = axis;
    f.letter = std::wstring(1, wchar_t(static_cast<unsigned char>(set.GetAxisLetter(axis))));
  } else {
    // No spindle: the one the wizard took away is proposed again; the first axis never is one.
    const int32_t kept = KeptSpindle(set);
    if (kept >= 0) axis = kept;
    f.letter = kept >= 0 ? std::wstring(1, wchar_t(static_cast<unsigned char>(set.GetAxisLetter(kept)))) : L"";
  }
  if (auto* p = General(set, kSpindle, gen::SPINDLE_RAMP_ISO1)) f.ramp = Fixed(p->GetValue());
  if (auto* p = General(set, kSpindle, gen::SPINDLE_MAX_REFERENCE)) f.maxReference = Fixed(p->GetValue());
  if (auto* p = General(set, kSpindle, gen::SPINDLE_OPTIONS_ISO1)) {
    // Examples of the word: 0 is no ramp, 1 with ramp, 5 closed loop, 13 closed loop with tapping.
    // A word such as 4, with the closed-loop bit but not the bipolar one, matches no branch and
    // leaves the control unset, so no button is selected.
    const int32_t b = TruncToInt32(p->GetValue());
    if ((b & 7) == 0)
      f.control = kNoRamp;
    else if ((b & kBipolar) && !(b & kClosedLoopBit))
      f.control = kWithRamp;
    else if ((b & kBipolar) && (b & kClosedLoopBit))
      f.control = kClosedLoop;
    f.tapping = (b & kTappingBit) != 0;
  }
  // The speeds belong to the axis, not to the channel, so they come from the hidden table of the
  // axis chosen above. That is also why a kept spindle returns with its old speeds.
  if (auto* p = Hidden(set, axis, axp::SPINDLE_RPM_HIGH)) f.rpmHigh = Fixed(p->GetValue());
  if (auto* p = Hidden(set, axis, axp::SPINDLE_RPM_LOW)) f.rpmLow = Fixed(p->GetValue());
  MarkOpenLoopSpindle(set, axis, ClosedOrTapping(f));
  return f;
}

namespace {

// General 60-62 from the fields; with a row, the speeds of its axis and its open-loop mark.
bool StoreSpindleSettings(ParameterSet& set, const Form& f, std::optional<int32_t> row, wizardtext::Refusals& refused) {
  // Dereferences the text, so each use below checks HasText first.
  auto number = [&](const NumberField& field, const std::optional<std::wstring>& text) {
    return wizardtext::Number(field, *text, refused);
  };
  if (auto* p = General(set, kSpindle, gen::SPINDLE_RAMP_ISO1); p && HasText(f.ramp))
    if (const std::optional<double> v = number(kRamp, f.ramp)) p->SetValue(std::fabs(*v));
  // Unlike the ramp and the speeds, the reference keeps its sign.
  if (auto* p = General(set, kSpindle, gen::SPINDLE_MAX_REFERENCE); p && HasText(f.maxReference))
    if (const std::optional<double> v = number(kMaxReference, f.maxReference)) p->SetValue(*v);
  if (auto* p = General(set, kSpindle, gen::SPINDLE_OPTIONS_ISO1)) {
    // The word is built anew from the form, not merged with the stored one. Closed loop with
    // tapping gives 1 | 4 | 8 = 13, which Load turns back into the same choices.
    int32_t b = 0;
    if (f.control == kWithRamp) b = kBipolar;
    if (f.control == kClosedLoop) b = kBipolar | kClosedLoopBit;
    if (f.tapping) b |= kTappingBit;
    p->SetValue(b);
  }
  // Without a row there is no spindle axis, so the speeds and the open-loop mark stay as they are.
  if (!row) return true;
  // The row's axis was recorded by Store just before, so the speeds go to the axis of the new
  // table. False reports a row without an axis; refused numbers are noted in `refused` and don't
  // change the result.
  const int32_t axis = set.GetRowAxis(*row);
  if (axis < 0) return false;
  if (auto* p = Hidden(set, axis, axp::SPINDLE_RPM_HIGH); p && HasText(f.rpmHigh))
    if (const std::optional<double> v = number(kRpmHigh, f.rpmHigh)) p->SetValue(std::fabs(*v));
  if (auto* p = Hidden(set, axis, axp::SPINDLE_RPM_LOW); p && HasText(f.rpmLow))
    if (const std::optional<double> v = number(kRpmLow, f.rpmLow)) p->SetValue(std::fabs(*v));
  MarkOpenLoopSpindle(set, axis, ClosedOrTapping(f));
  return true;
}

// General 59 is the spindle's slot, 0 none: a spindle named "present" is the axis of a row
// after the channel's first. Taken away, the spindle's axis keeps its speeds and is marked for
// its return.
bool StoreSpindleAxis(ParameterSet& set, const Form& f, wizardtext::Refusals& refused) {
  auto* s = General(set, kSpindle, gen::SPINDLE_AXIS_ISO1);
  if (!s) return false;
  if (!f.spindlePresent) {
    s->SetValue(0.0);
    // If no spindle was present at loading there is nothing new to mark, and the mark of one taken
    // away earlier survives.
    if (f.loadedSpindle >= 0) MarkKeptSpindle(set, f.loadedSpindle);
    return StoreSpindleSettings(set, f, std::nullopt, refused);
  }
  // The letter must be a single ASCII character; an empty field is an error here because the
  // spindle is said to be present.
  if (!HasText(f.letter) || f.letter->size() != 1 || *f.letter->begin() > 0x7F) return false;
  const int32_t row = ParameterSet::FindLetterRow(static_cast<int32_t>(f.letter->front()));
  if (row < 0) return false;
  // Refuses two cases at once: -1, a row without a slot, and 0, the channel's first axis. Slot 0
  // can't be a spindle because 0 in this parameter stands for none.
  const int32_t slot = set.GetRowSlot(row);
  if (slot < 1) return false;
  s->SetValue(slot);
  if (!StoreSpindleSettings(set, f, row, refused)) return false;
  // The spindle is back, so the mark that proposed its return is cleared.
  MarkKeptSpindle(set, -1);
  return true;
}

}  // namespace

// Works in two stages. The table is checked on local arrays first and an error returns before the
// set is changed; after that, a spindle error no longer undoes the table already written.
Result Store(ParameterSet& set, const Form& f) {
  Result r;
  int32_t slot[kRows], axis[kRows];
  for (int32_t row = 0; row < kRows; ++row) {
    slot[row] = Entry(kSlot, f.slot[size_t(row)], r.refused);
    axis[row] = Entry(kAxis, f.axis[size_t(row)], r.refused);
  }
  // Just the slot and axis texts have been read so far, so a refusal here is one of the table.
  // Later refusals of spindle numbers don't set tableError.
  if (!r.refused.Empty()) r.tableError = true;
  bool present[kRows] = {};
  for (int32_t row = 0; row < kRows; ++row) {
    if (slot[row] < 0) continue;
    ++r.slotCount;
    present[slot[row]] = true;
    // The frame indexes its axis pages by the channel's axes: a slot needs a machine axis.
    if (axis[row] < 0) r.tableError = true;
  }
  // The used slots must run from 0 without a gap. Typed slots 1, 2, 4 give a count of 3 with index
  // 2 absent, an error. Duplicates fail the same way: 1 and 1 count as two slots, but index 1 is
  // absent.
  for (int32_t k = 0; k < r.slotCount; ++k)
    if (!present[k]) r.tableError = true;
  if (!r.tableError && !ParameterSet::AllDistinct(axis)) r.tableError = true;
  if (r.tableError) return r;

  if (auto* n = General(set, kAxes, gen::CHANNEL1_AXES)) n->SetValue(r.slotCount);
  for (int32_t row = 0; row < kRows; ++row) {
    if (slot[row] >= 0) {
      if (auto* p = General(set, kAxes, gen::CHANNEL1_AXIS_FIRST + slot[row])) p->SetValue(axis[row]);
      set.SetRowAxis(row, axis[row]);
    }
    // Written for unused rows too, as -1. Their recorded axis isn't updated, but StoreSpindleAxis
    // tests the slot first and so refuses such a row before reading its axis.
    set.SetRowSlot(row, slot[row]);
  }
  // Every axis named in the table carries its row's letter. In a plain exchange (row r names
  // axis a, axis r is named nowhere and row a holds no slot) axis r takes a's default letter.
  double letterBefore[kRows] = {};
  // The codes must be saved before ClearAxisLetters, as the last loop over the letters compares
  // against them.
  for (int32_t a = 0; a < kRows; ++a)
    if (auto* p = Hidden(set, a, axp::AXIS_NAME)) letterBefore[a] = p->GetValue();
  set.ClearAxisLetters();
  for (int32_t row = 0; row < kRows; ++row) {
    const int32_t a = axis[row];
    // Past this test `a` is a valid index, since a row with a slot but no axis was a table error.
    // An axis in its own row needs no code, because its default letter already fits.
    if (slot[row] < 0 || a == row) continue;
    bool rowAxisNamed = false;
    for (int32_t other = 0; other < kRows; ++other) rowAxisNamed = rowAxisNamed || (slot[other] >= 0 && axis[other] == row);
    // If row 1 names axis 3, axis 1 is unnamed and row 3 has no slot, axes 1 and 3 exchange
    // letters. If row 3 also names axis 1, both rows take the other branch, and each axis gets the
    // letter of the row that names it.
    if (!rowAxisNamed && slot[a] < 0) {
      set.ExchangeDefaultLetters(a, row);
    } else if (auto* p = Hidden(set, a, axp::AXIS_NAME)) {
      p->SetValue(static_cast<unsigned char>(ParameterSet::DefaultLetter(row)));
    }
  }
  // An axis left with its own default letter keeps the code it had for it (0 or the letter):
  // a save that changes nothing writes nothing new.
  for (int32_t a = 0; a < kRows; ++a)
    if (auto* p = Hidden(set, a, axp::AXIS_NAME))
      if (p->GetValue() == 0.0 && letterBefore[a] == static_cast<unsigned char>(ParameterSet::DefaultLetter(a)))
        p->SetValue(letterBefore[a]);
  // Has to follow the loops above, because the spindle's letter is turned into a slot and an axis
  // through the row records they have just written.
  r.spindleError = !StoreSpindleAxis(set, f, r.refused);
  return r;
}

}  // namespace axesspindle

WizardSpindlePage::WizardSpindlePage(int x, int y, PegThing* owner, ParameterSet* tables) : ConfigWizardPage(tables) {
  Place(x, y);
  auto prompt = [&](TabFocusGroup* box, PegRect r, const PEGCHAR* text, uint16_t id, uint16_t style, UCHAR color) {
    auto* p = new PegPrompt(PegRect(x + r.wLeft, y + r.wTop, x + r.wRight, y + r.wBottom), text, id,
                            uint16_t(style | gui::TT_COPY));
    p->SetColor(0, color);
    p->SetFont(&Font13);
    box->AddToEnd(p, false);
    return p;
  };
  // Positions are given relative to the page, and x and y are added here; the prompt lambda does
  // the same.
  auto field = [&](TabFocusGroup* box, int left, int right, int top, uint16_t id) {
    AddField(box, PegRect(x + left, y + top, x + right, y + top + 24), id, kEnterAsDown);
  };
  m_AxesBox = NewBox(PegRect(x + 70, y + 75, x + 305, y + 391), 3279);
  const uint16_t header = gui::FF_NONE | gui::TJ_CENTER;
  prompt(m_AxesBox, PegRect(126, 95, 195, 119), PegTextThing::LookupString(3303), 23, header, kHeaderColor);
  prompt(m_AxesBox, PegRect(126, 120, 195, 144), PegTextThing::LookupString(3304), 21, header, kHeaderColor);
  prompt(m_AxesBox, PegRect(198, 95, 287, 119), PegTextThing::LookupString(3336), 22, header, kHeaderColor);
  prompt(m_AxesBox, PegRect(198, 120, 287, 144), PegTextThing::LookupString(3337), 20, header, kHeaderColor);
  // Rows are 25 apart, so row 0 starts at 150 and row 7 at 325, just above the check box at 350.
  for (int32_t row = 0; row < kRows; ++row) {
    const int top = 150 + 25 * row;
    prompt(m_AxesBox, PegRect(85, top, 124, top + 24), PegTextThing::LookupString(3295 + row), RowLabelId(row),
           gui::FF_THIN | gui::TJ_CENTER, kRowColor);
    field(m_AxesBox, 126, 195, top, SlotId(row));
    field(m_AxesBox, 208, 277, top, AxisId(row));
  }
  CheckBoxItem* present = AddCheck(m_AxesBox, PegRect(x + 85, y + 350, x + 298, y + 374), 3307, ID_PRESENT);

  m_SpindleBox = NewBox(PegRect(x + 370, y + 75, x + 729, y + 391), 3287);
  struct Row {
    int top;
    uint16_t label;
    int32_t text;
    uint16_t field;
  };
  for (const Row& r : {Row{95, ID_LETTER_LABEL, 3305, ID_LETTER}, Row{120, ID_RAMP_LABEL, 3353, ID_RAMP},
                       Row{145, ID_HIGH_LABEL, 3341, ID_HIGH}, Row{170, ID_LOW_LABEL, 3342, ID_LOW},
                       Row{195, ID_REFERENCE_LABEL, 3339, ID_REFERENCE}}) {
    prompt(m_SpindleBox, PegRect(385, r.top, 584, r.top + 24), PegTextThing::LookupString(r.text), r.label,
           gui::FF_NONE | gui::TJ_LEFT, PegColorLightGray);
    field(m_SpindleBox, 586, 715, r.top, r.field);
  }
  prompt(m_SpindleBox, PegRect(385, 220, 584, 244), PegTextThing::LookupString(3340), ID_CONTROLS_LABEL,
         gui::FF_NONE | gui::TJ_LEFT, PegColorLightGray);
  // The control values double as the ids of their buttons, so LoadValues and StoreValues pass
  // between the two without a table. They must stay different from the other control ids on this
  // page.
  for (const auto& [top, text, id] : {std::tuple{270, 3350, int32_t(axesspindle::kNoRamp)},
                                      std::tuple{295, 3352, int32_t(axesspindle::kWithRamp)},
                                      std::tuple{320, 3351, int32_t(axesspindle::kClosedLoop)}}) {
    AddRadio(m_SpindleBox, PegRect(x + 385, y + top, x + 712, y + top + 24), text, uint16_t(id));
  }
  CheckBoxItem* tapping = AddCheck(m_SpindleBox, PegRect(x + 385, y + 345, x + 714, y + 369), 3354, ID_TAPPING);
  AddToEnd(m_AxesBox, false);
  AddToEnd(m_SpindleBox, false);
  SetFrame(owner);
  // Help keys run upwards with the rows although the ids run downwards: slots use 34 to 41 and
  // axes 42 to 49.
  for (int32_t row = 0; row < kRows; ++row) {
    AddHelp(SlotId(row), wizardtext::HelpKey(34 + row));
    AddHelp(AxisId(row), wizardtext::HelpKey(42 + row));
  }
  AddHelp(kSpindleHelp);
  AddHelp(ID_PRESENT, L"IDS_050");
  m_SpindleBox->SetControls(ID_LETTER, Field(ID_LETTER), tapping);
  m_AxesBox->SetControls(SlotId(0), SlotField(0), present);
  // Load records just the rows it finds an axis for, so the records are reset to none first;
  // otherwise a row could keep an entry from earlier use of the same set.
  if (Tables())
    for (int32_t row = 0; row < kRows; ++row) {
      Tables()->SetRowAxis(row, -1);
      Tables()->SetRowSlot(row, -1);
    }
  // Replaces the texts the row labels were created with by the default letters of the rows.
  ShowRowLetters();
  LoadValues();
}

EditField* WizardSpindlePage::SlotField(int32_t row) const { return Field(SlotId(row)); }
EditField* WizardSpindlePage::AxisField(int32_t row) const { return Field(AxisId(row)); }
PegPrompt* WizardSpindlePage::RowLabel(int32_t row) const { return dynamic_cast<PegPrompt*>(Control(RowLabelId(row))); }

void WizardSpindlePage::ShowRowLetters() {
  for (int32_t row = 0; row < kRows; ++row) {
    // A local buffer is enough because the prompts are created with TT_COPY and so hold their own
    // copy of the text.
    const wchar_t letter[2] = {wchar_t(ParameterSet::DefaultLetter(row)), 0};
    RowLabel(row)->DataSet(letter);
    RowLabel(row)->Invalidate();
  }
}

void WizardSpindlePage::SetSpindleBox(bool enabled) {
  SetEnabled(m_SpindleBox, enabled);
  Redraw();
}

void WizardSpindlePage::LoadValues() {
  if (!Tables()) return;
  const std::optional<axesspindle::Form> f = axesspindle::Load(*Tables());
  if (!f) return;
  m_LoadedSpindle = f->loadedSpindle;
  m_SlotCount = 0;
  for (int32_t row = 0; row < kRows; ++row) {
    wizardtext::Show(SlotField(row), f->slot[size_t(row)]);
    wizardtext::Show(AxisField(row), f->axis[size_t(row)]);
  }
  // The table pointer needs no test here: Load has returned a form, which it doesn't do without a
  // general table.
  if (auto* n = Tables()->GetGeneralTable()->Find(kAxes, gen::CHANNEL1_AXES))
    m_SlotCount = ParameterSet::ClampAxisCount(n->GetValue());
  auto* present = static_cast<CheckBoxItem*>(Control(ID_PRESENT));
  present->SetSelected(f->spindlePresent);
  SetSpindleBox(f->spindlePresent);
  wizardtext::Show(Field(ID_LETTER), f->letter);
  wizardtext::Show(Field(ID_RAMP), f->ramp);
  wizardtext::Show(Field(ID_REFERENCE), f->maxReference);
  wizardtext::Show(Field(ID_HIGH), f->rpmHigh);
  wizardtext::Show(Field(ID_LOW), f->rpmLow);
  if (f->control) static_cast<RadioButtonItem*>(Control(*f->control))->SetSelected(true);
  if (f->tapping) static_cast<CheckBoxItem*>(Control(ID_TAPPING))->SetSelected(true);
}

void WizardSpindlePage::StoreValues() {
  if (!Tables() || !Tables()->GetGeneralTable()) return;
  axesspindle::Form f;
  for (int32_t row = 0; row < kRows; ++row) {
    f.slot[size_t(row)] = FieldText(SlotField(row));
    f.axis[size_t(row)] = FieldText(AxisField(row));
  }
  f.spindlePresent = static_cast<CheckBoxItem*>(Control(ID_PRESENT))->IsSelected();
  f.letter = FieldText(Field(ID_LETTER));
  f.ramp = FieldText(Field(ID_RAMP));
  f.rpmHigh = FieldText(Field(ID_HIGH));
  f.rpmLow = FieldText(Field(ID_LOW));
  f.maxReference = FieldText(Field(ID_REFERENCE));
  // The first selected button decides. With none selected the control stays unset, and the spindle
  // word is stored without the bipolar and closed-loop bits.
  for (int32_t id : {axesspindle::kNoRamp, axesspindle::kWithRamp, axesspindle::kClosedLoop})
    if (static_cast<RadioButtonItem*>(Control(id))->IsSelected()) {
      f.control = id;
      break;
    }
  f.tapping = static_cast<CheckBoxItem*>(Control(ID_TAPPING))->IsSelected();
  // Comes from the last load, not from a control: once the check box is cleared, this is what
  // tells Store which axis was the spindle.
  f.loadedSpindle = m_LoadedSpindle;
  const axesspindle::Result r = axesspindle::Store(*Tables(), f);
  SetValid(r.Valid(), r.refused.First());
  // The letter rule is given as the reason just when no number was refused, so that it doesn't
  // replace the reason of a refused field.
  if (r.spindleError && r.refused.Empty()) SetRefusalReason(kSpindleLetterRule);
  // Links the spindle's number fields to their labels. The slot and axis fields aren't listed, as
  // a fault in the table is shown on the row labels below.
  MarkRefused(r.refused, {{&kRamp, ID_RAMP_LABEL},
                          {&kRpmHigh, ID_HIGH_LABEL},
                          {&kRpmLow, ID_LOW_LABEL},
                          {&kMaxReference, ID_REFERENCE_LABEL}});
  // A gap or a duplicate lies between rows rather than in one of them, so all row labels change
  // colour together, and go back together once the table is accepted.
  for (int32_t row = 0; row < kRows; ++row) {
    RowLabel(row)->SetColor(0, r.tableError ? kRejectedLabel : kRowColor);
    RowLabel(row)->Invalidate();
  }
  // With a table error the spindle wasn't examined at all, so its letter label and the slot count
  // keep their earlier state.
  if (r.tableError) return;
  m_SlotCount = r.slotCount;
  MarkLabel(ID_LETTER_LABEL, r.spindleError);
}

SIGNED WizardSpindlePage::Message(const PegMessage& mesg) {
  if (!GetFrame()) return ConfigWizardPage::Message(mesg);
  // The row letters are set again each time the page is shown, and the message still goes on to
  // the base class.
  if (mesg.wType == gui::MSG_SHOW) {
    ShowRowLetters();
    return ConfigWizardPage::Message(mesg);
  }
  // Switches just the usability of the spindle box; the parameters change when StoreValues runs.
  if (const std::optional<bool> on = Switched(mesg, ID_PRESENT)) {
    SetSpindleBox(*on);
    return 0;
  }
  return ConfigWizardPage::Message(mesg);
}
