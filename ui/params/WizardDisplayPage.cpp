/*
 * Moves one axis's jog, handwheel and display settings between its parameter table and the page.
 * Load turns the table into a form of texts and choices, and also fills a Saved record with values
 * the controls cannot carry; Store needs that record to write them back, so a load has to come
 * before a store. Store returns marks for entries that were refused or out of range, and
 * StoreValues turns these into marked labels and a refusal message. Message keeps the fields'
 * editable state in step with the handwheel and display choices.
 */
#include "ui/params/WizardDisplayPage.h"

#include <cmath>
#include <cwchar>

#include "core/ParamValue.h"
#include "core/params/AxisParams.h"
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
using wizardtext::Whole;
using wizardtext::Fixed;
using wizardtext::HasText;
using wizardtext::FieldText;

// Store applies these limits. Outside them an encoder or row is still stored, but a number of
// decimals is not.
constexpr int32_t kMaxEncoder = 8, kMaxRow = 8, kMinDecimals = 1, kMaxDecimals = 5;
// The value fields. The encoder and the row are checked as numbers here; one that names no
// encoder or row is marked by the page, and stored all the same.
constexpr int32_t kMaxSpeedBound = 4071;  // "the axis's Max speed"
constexpr NumberField kJog = wizardtext::PositiveField(3253, wizardtext::kSpeeds);
constexpr NumberField kRapid = wizardtext::PositiveField(3254, wizardtext::kSpeeds);
constexpr NumberField kResolution = wizardtext::DecimalField(3247, wizardtext::kFactors);
constexpr NumberField kLogical = wizardtext::DecimalField(3242, wizardtext::kFactors);
constexpr NumberField kEncoder = wizardtext::DecimalField(3240, 999);
constexpr NumberField kRow = wizardtext::DecimalField(3241, 999);
constexpr NumberField kDecimals = wizardtext::DecimalField(3239, 999);
const NumberFieldTable kNumberFields("WizardDisplayPage",
                               {&kJog, &kRapid, &kResolution, &kLogical, &kEncoder, &kRow, &kDecimals});

enum : uint16_t {
  ID_DECIMALS = 3,
  ID_ROW = 4,
  ID_DECIMALS_LABEL = 5,
  ID_ROW_LABEL = 6,
  ID_DIAMETRAL = 7,
  ID_IDEAL_ERROR = 8,
  ID_INVERTED = 9,
  ID_IDEAL = 10,
  ID_REAL = 11,
  ID_DISABLED = 12,
  ID_LOGICAL = 14,
  ID_RESOLUTION = 15,
  ID_ENCODER = 16,
  ID_LOGICAL_LABEL = 17,
  ID_RESOLUTION_LABEL = 18,
  ID_ENCODER_LABEL = 19,
  ID_STANDARD = 20,
  ID_MANUAL_HANDWHEEL = 22,
  ID_JOG_LABEL = 23,
  ID_RAPID_LABEL = 24,
  ID_JOG = 25,
  ID_RAPID = 26,
  ID_DEDICATED = 27,
};

using HelpKey = ConfigWizardPage::HelpKey;
constexpr HelpKey kHelp[] = {
    {ID_JOG, L"IDS_147"}, {ID_RAPID, L"IDS_148"}, {ID_MANUAL_HANDWHEEL, L"IDS_149"}, {ID_STANDARD, L"IDS_150"},
    {ID_DEDICATED, L"IDS_151"}, {ID_RESOLUTION, L"IDS_152"}, {ID_LOGICAL, L"IDS_153"}, {ID_ENCODER, L"IDS_154"},
    {ID_IDEAL_ERROR, L"IDS_155"}, {ID_IDEAL, L"IDS_156"}, {ID_REAL, L"IDS_157"}, {ID_DISABLED, L"IDS_158"},
    {ID_DIAMETRAL, L"IDS_159"}, {ID_INVERTED, L"IDS_160"}, {ID_ROW, L"IDS_161"}, {ID_DECIMALS, L"IDS_162"}};

}  // namespace

namespace axisdisplay {

namespace {

// A numbered choice as the axis table holds it: 0 the default (stored 1), 1 to `max` as -n. Any
// other number is stored as typed and marked.
void StoreNumbered(ParameterDescriptor& p, double typed, double max, bool& mark) {
  // The sign is dropped first, so -3 and 3 are the same choice. With a maximum of 8, a typed 0 is
  // stored as 1, 3 as -3, and 12 as 12 with the mark set. A typed 1 becomes -1, because a plain 1
  // already stands for the default.
  const double n = std::fabs(typed);
  if (n == 0) {
    p.SetValue(1);
  } else if (n >= 1 && n <= max) {
    p.SetValue(-n);
  } else {
    mark = true;
    p.SetValue(n);
  }
}

}  // namespace

// A parameter that is missing, or holds a value the page has no choice for, leaves its form field
// unset, and LoadValues then leaves the matching control alone.
Form Load(const ParameterGroupTable& axis, Saved& saved) {
  Form f;
  if (auto* p = axis.Find(kAxisManual, axp::SLOW_JOG_SPEED)) f.jog = Fixed(p->GetValue());
  if (auto* p = axis.Find(kAxisManual, axp::RAPID_JOG_SPEED)) f.rapid = Fixed(p->GetValue());
  if (auto* p = axis.Find(kAxisManual, axp::HANDWHEEL_RANGE)) {
    // Zero is off and a positive range is on. A negative one fits neither branch, so the choice
    // stays unset.
    if (p->GetValue() == 0) {
      f.manualHandwheel = false;
    } else if (p->GetValue() > 0) {
      f.manualHandwheel = true;
      // Kept because the check box can only say on or off. A loaded range of 10 is written back as
      // 10 when the box is ticked. A zero does not overwrite it, so an earlier range survives a
      // load with the handwheel off.
      saved.manualHandwheel = p->GetValue();
    }
  }
  if (auto* p = axis.Find(kAxisHandwheel, axp::HANDWHEEL_SOURCE)) {
    // 0 the standard handwheel; 1 dedicated encoder 0; -n (or n) dedicated encoder n.
    const int32_t n = TruncToInt32(p->GetValue());
    f.standardHandwheel = n == 0;
    // So 1 shows as 0, -1 as 1 and -3 as 3. Taking the absolute value as a double avoids the
    // overflow that the smallest 32-bit integer would cause.
    f.encoder = Whole(n == 0 || n == 1 ? 0 : std::abs(double(n)));
  }
  if (auto* p = axis.Find(kAxisHandwheel, axp::HANDWHEEL_MULTIPLIER)) f.resolution = Fixed(p->GetValue());
  if (auto* p = axis.Find(kAxisHandwheel, axp::HANDWHEEL)) f.logical = Whole(p->GetValue());
  if (auto* p = axis.Find(kAxisDisplay, axp::DISPLAY_ENABLE)) {
    // 0 not shown; 1 the default row (shown as 0); -n (or n) row n.
    saved.displayRow = p->GetValue();
    // The raw value was saved just above, before this choice, so that Store can put it back when
    // the row field is blank.
    if (p->GetValue() == 0)
      f.displayDisabled = true;
    else
      f.row = Whole(p->GetValue() == 1 ? 0 : std::fabs(p->GetValue()));
  }
  // Relies on displayDisabled, so it must come after the DISPLAY_ENABLE step. With the display
  // off, no position choice is reported, since "disabled" is one of the same row of buttons.
  if (auto* p = axis.Find(kAxisDisplay, axp::DISPLAY_MODE); p && !f.displayDisabled) {
    const double v = p->GetValue();
    for (int32_t mode : {kRealPosition, kIdealPosition, kIdealPlusError})
      if (v == double(mode)) f.shown = mode;
  }
  if (auto* p = axis.Find(kAxisDisplay, axp::DIAMETER)) {
    // Any value other than 0 or 1 leaves the choice unset.
    if (p->GetValue() == 1) f.diametral = true;
    if (p->GetValue() == 0) f.diametral = false;
  }
  if (auto* p = axis.Find(kAxisDisplay, axp::DISPLAY_DECIMALS)) f.decimals = Whole(p->GetValue());
  if (auto* p = axis.Find(kAxisDisplay, axp::DIRECTION)) {
    const int32_t v = TruncToInt32(p->GetValue());
    if (v == -1) f.inverted = true;
    if (v == 1) f.inverted = false;
  }
  return f;
}

// Each parameter is written on its own, so one refused text does not hold back the others. Unset
// check box choices count as off.
Marks Store(ParameterGroupTable& axis, const Form& f, const Saved& saved) {
  Marks m;
  // Dereferences the text, so every caller tests HasText first.
  auto number = [&](const NumberField& field, const std::optional<std::wstring>& text) {
    return wizardtext::Number(field, *text, m.refused);
  };
  // A blank or refused text leaves the speed as it was. A speed above the axis's maximum is
  // different: with a maximum of 1000, a typed 1200 is stored as 1200 and marked.
  auto speed = [&](int32_t n, const NumberField& field, const std::optional<std::wstring>& text, bool& mark) {
    ParameterDescriptor* p = axis.Find(kAxisManual, n);
    if (!p || !HasText(text)) return;
    const std::optional<double> typed = number(field, text);
    if (!typed) return;
    const double v = std::fabs(*typed);
    mark = axis.GetMaxSpeed() < v;  // marked, but stored all the same
    p->SetValue(v);
  };
  speed(axp::SLOW_JOG_SPEED, kJog, f.jog, m.jog);
  speed(axp::RAPID_JOG_SPEED, kRapid, f.rapid, m.rapid);
  // Ticked writes back the range saved by Load, or 1 when none was saved; unticked writes 0, which
  // Load reads as off.
  if (auto* p = axis.Find(kAxisManual, axp::HANDWHEEL_RANGE))
    p->SetValue(f.manualHandwheel.value_or(false) ? (saved.manualHandwheel != 0 ? saved.manualHandwheel : 1.0) : 0.0);
  if (auto* p = axis.Find(kAxisHandwheel, axp::HANDWHEEL_SOURCE)) {
    // Both tests compare an optional with a value, so with neither button selected no branch is
    // taken and the source stays. The same goes for a dedicated handwheel with a blank encoder
    // field.
    if (f.standardHandwheel == true) {
      p->SetValue(0);
    } else if (f.standardHandwheel == false && HasText(f.encoder)) {
      // A refused text leaves the source as it was.
      if (const std::optional<double> typed = number(kEncoder, f.encoder))
        StoreNumbered(*p, *typed, kMaxEncoder, m.encoder);
    }
  }
  // The multiplier keeps its sign, unlike the handwheel number below, which is stored as its
  // absolute value.
  if (auto* p = axis.Find(kAxisHandwheel, axp::HANDWHEEL_MULTIPLIER); p && HasText(f.resolution))
    if (const std::optional<double> v = number(kResolution, f.resolution)) p->SetValue(*v);
  if (auto* p = axis.Find(kAxisHandwheel, axp::HANDWHEEL); p && HasText(f.logical))
    if (const std::optional<double> v = number(kLogical, f.logical)) p->SetValue(std::fabs(*v));
  // Disabled wins over whatever the row field holds. A blank field writes back the value Load
  // saved, and a refused text writes nothing.
  if (auto* p = axis.Find(kAxisDisplay, axp::DISPLAY_ENABLE)) {
    if (f.displayDisabled) {
      p->SetValue(0);
    } else if (!HasText(f.row)) {
      p->SetValue(saved.displayRow);
    } else if (const std::optional<double> typed = number(kRow, f.row)) {
      StoreNumbered(*p, *typed, kMaxRow, m.row);
    }
  }
  // With the display disabled the old mode is kept, so it is still there when the display is
  // turned on again. Otherwise an unset choice is stored as the real position.
  if (auto* p = axis.Find(kAxisDisplay, axp::DISPLAY_MODE); p && !f.displayDisabled)
    p->SetValue(f.shown.value_or(kRealPosition));
  if (auto* p = axis.Find(kAxisDisplay, axp::DIAMETER)) p->SetValue(f.diametral.value_or(false) ? 1 : 0);
  if (auto* p = axis.Find(kAxisDisplay, axp::DISPLAY_DECIMALS); p && HasText(f.decimals)) {
    if (const std::optional<double> typed = number(kDecimals, f.decimals)) {
      const double d = std::fabs(*typed);
      // Here an out-of-range number is marked and the old value kept: 0 and 6 are turned away, 1
      // and 5 are stored.
      if (d >= kMinDecimals && d <= kMaxDecimals)
        p->SetValue(d);
      else
        m.decimals = true;
    }
  }
  // The parameter holds a sign and not a flag, so "not inverted" is 1 rather than 0.
  if (auto* p = axis.Find(kAxisDisplay, axp::DIRECTION)) p->SetValue(f.inverted.value_or(false) ? -1 : 1);
  return m;
}

}  // namespace axisdisplay

WizardDisplayPage::WizardDisplayPage(int x, int y, PegThing* owner, ParameterSet* tables, int32_t axis)
    : ConfigWizardPage(tables, axis) {
  Place(x, y);
  // Positions are relative to the page's corner. Each box joins the page here, before its own
  // controls are added to it.
  auto box = [&](int l, int t, int r, int b, int32_t text) {
    TabFocusGroup* g = NewBox(PegRect(x + l, y + t, x + r, y + b), text);
    AddToEnd(g, false);
    return g;
  };
  auto check = [&](TabFocusGroup* g, int l, int r, int top, int h, int32_t text, uint16_t id) {
    return AddCheck(g, PegRect(x + l, y + top, x + r, y + top + h - 1), text, id);
  };
  auto radio = [&](TabFocusGroup* g, int l, int r, int top, int32_t text, uint16_t id) {
    return AddRadio(g, PegRect(x + l, y + top, x + r, y + top + 24), text, id);
  };
  m_ManualBox = box(5, 15, 320, 117, 166);
  constexpr RowColumns kManualRow{20, 183, 185, 314, 25};
  auto* jog = AddRow(m_ManualBox, kManualRow, 35, kJog, ID_JOG_LABEL, ID_JOG);
  AddRow(m_ManualBox, kManualRow, 60, kRapid, ID_RAPID_LABEL, ID_RAPID);
  auto* manualHandwheel = check(m_ManualBox, 20, 219, 85, 25, 3213, ID_MANUAL_HANDWHEEL);

  m_HandwheelBox = box(325, 15, 794, 171, 3213);
  auto* standard = radio(m_HandwheelBox, 340, 784, 35, 497, ID_STANDARD);
  radio(m_HandwheelBox, 340, 781, 60, 3251, ID_DEDICATED);
  // The encoder row has a wider label column and a narrower field than the two rows above it, but
  // the same right edge, 782.
  constexpr RowColumns kHandwheelRow{340, 650, 653, 782, 25}, kEncoderRow{340, 722, 724, 782, 25};
  AddRow(m_HandwheelBox, kHandwheelRow, 85, kResolution, ID_RESOLUTION_LABEL, ID_RESOLUTION);
  AddRow(m_HandwheelBox, kHandwheelRow, 110, kLogical, ID_LOGICAL_LABEL, ID_LOGICAL);
  auto* encoder = AddRow(m_HandwheelBox, kEncoderRow, 135, kEncoder, ID_ENCODER_LABEL, ID_ENCODER);

  m_DisplayBox = box(100, 195, 699, 426, 3210);
  auto* idealError = radio(m_DisplayBox, 115, 584, 215, 3244, ID_IDEAL_ERROR);
  radio(m_DisplayBox, 115, 584, 240, 3243, ID_IDEAL);
  radio(m_DisplayBox, 115, 584, 265, 3245, ID_REAL);
  radio(m_DisplayBox, 115, 584, 290, 3274, ID_DISABLED);
  check(m_DisplayBox, 115, 584, 315, 20, 3198, ID_DIAMETRAL);
  check(m_DisplayBox, 115, 584, 340, 20, 3220, ID_INVERTED);
  AddRow(m_DisplayBox, {115, 550, 555, 684, 25}, 365, kRow, ID_ROW_LABEL, ID_ROW);
  auto* decimals = AddRow(m_DisplayBox, {115, 552, 555, 684, 25}, 390, kDecimals, ID_DECIMALS_LABEL, ID_DECIMALS);

  SetFrame(owner);
  AddHelp(kHelp);
  // These are the ends of each box with all its controls in use. SetHandwheelFields and
  // SetDisplayControls move the last one, so the load has to follow, or its changes would be
  // overwritten here.
  m_ManualBox->SetControls(ID_JOG, jog, manualHandwheel);
  m_HandwheelBox->SetControls(ID_STANDARD, standard, encoder);
  m_DisplayBox->SetControls(ID_IDEAL_ERROR, idealError, decimals);
  LoadValues();
}

// The three fields belong to the dedicated encoder. When they are locked the box must end at the
// ID_DEDICATED button, the last control that can still be used.
void WizardDisplayPage::SetHandwheelFields(bool editable) {
  for (int32_t id : {ID_LOGICAL, ID_RESOLUTION, ID_ENCODER}) SetEditable(Field(id), editable);
  m_HandwheelBox->SetLastControl(editable ? Control(ID_ENCODER) : Control(ID_DEDICATED));
  Redraw();
}

// Only the fields and check boxes follow the flag. The position buttons stay usable, as they are
// the way to turn the display on again; with the rest locked the box ends at ID_DISABLED.
void WizardDisplayPage::SetDisplayControls(bool enabled) {
  for (int32_t id : {ID_ROW, ID_DECIMALS}) SetEditable(Field(id), enabled);
  for (int32_t id : {ID_DIAMETRAL, ID_INVERTED}) SetEnabled(static_cast<CheckBoxItem*>(Control(id)), enabled);
  m_DisplayBox->SetLastControl(enabled ? Control(ID_DECIMALS) : Control(ID_DISABLED));
  Redraw();
}

// LoadValues leaves a control alone when its form field is unset, and it does not enable a
// handwheel box that an earlier load disabled. This clears such leftovers, so it has to run before
// a load and not after it.
void WizardDisplayPage::ResetControls() {
  m_HandwheelBox->Enable();
  m_DisplayBox->Enable();
  for (int32_t id : {ID_MANUAL_HANDWHEEL, ID_INVERTED, ID_DIAMETRAL})
    static_cast<CheckBoxItem*>(Control(id))->SetSelected(false);
  for (int32_t id : {ID_STANDARD, ID_DEDICATED, ID_IDEAL_ERROR, ID_IDEAL, ID_REAL, ID_DISABLED})
    static_cast<RadioButtonItem*>(Control(id))->SetSelected(false);
  for (uint16_t id : {ID_LOGICAL_LABEL, ID_ENCODER_LABEL, ID_DECIMALS_LABEL, ID_ROW_LABEL}) MarkLabel(id, false);
  Redraw();
}

void WizardDisplayPage::LoadValues() {
  ParameterGroupTable* table = AxisTable();
  if (!table) return;
  const axisdisplay::Form f = axisdisplay::Load(*table, m_Saved);
  auto show = [&](int32_t id, const std::optional<std::wstring>& text) { wizardtext::Show(Field(id), text); };
  // Takes the id of either kind of control; the cast that does not fit gives null and is skipped.
  auto select = [&](int32_t id, bool on) {
    if (auto* c = dynamic_cast<PegCheckBox*>(Control(id))) c->SetSelected(on);
    if (auto* r = dynamic_cast<PegRadioButton*>(Control(id))) r->SetSelected(on);
  };
  show(ID_JOG, f.jog);
  show(ID_RAPID, f.rapid);
  // An unset choice equals neither false nor true, so the box and the check box then keep their
  // state.
  if (f.manualHandwheel == false) {
    select(ID_MANUAL_HANDWHEEL, false);
    m_HandwheelBox->Disable();
    Redraw();
  } else if (f.manualHandwheel == true) {
    select(ID_MANUAL_HANDWHEEL, true);
  }
  if (f.standardHandwheel) {
    select(*f.standardHandwheel ? ID_STANDARD : ID_DEDICATED, true);
    // The fields are editable exactly when the dedicated encoder is chosen, hence the negation.
    SetHandwheelFields(!*f.standardHandwheel);
  }
  show(ID_ENCODER, f.encoder);
  show(ID_RESOLUTION, f.resolution);
  show(ID_LOGICAL, f.logical);
  // Without a DISPLAY_ENABLE parameter neither branch runs, and the display controls stay as they
  // are.
  if (f.displayDisabled) {
    select(ID_DISABLED, true);
    SetDisplayControls(false);
  } else if (f.row) {
    show(ID_ROW, f.row);
    SetDisplayControls(true);
  }
  if (f.shown) {
    const int32_t id = *f.shown == axisdisplay::kRealPosition ? ID_REAL
                       : *f.shown == axisdisplay::kIdealPosition ? ID_IDEAL
                                                                 : ID_IDEAL_ERROR;
    select(id, true);
  }
  if (f.diametral) select(ID_DIAMETRAL, *f.diametral);
  show(ID_DECIMALS, f.decimals);
  if (f.inverted) select(ID_INVERTED, *f.inverted);
}

// Uses m_Saved from the last load of this axis. Without an axis table nothing is read, stored or
// marked.
void WizardDisplayPage::StoreValues() {
  ParameterGroupTable* table = AxisTable();
  if (!table) return;
  auto selected = [&](int32_t id) {
    if (auto* c = dynamic_cast<PegCheckBox*>(Control(id))) return c->IsSelected();
    if (auto* r = dynamic_cast<PegRadioButton*>(Control(id))) return r->IsSelected();
    return false;
  };
  axisdisplay::Form f;
  f.jog = FieldText(Field(ID_JOG));
  f.rapid = FieldText(Field(ID_RAPID));
  f.manualHandwheel = selected(ID_MANUAL_HANDWHEEL);
  // Two separate tests rather than one flag: with neither button selected the choice stays unset
  // and Store leaves the source alone.
  if (selected(ID_STANDARD)) f.standardHandwheel = true;
  if (selected(ID_DEDICATED)) f.standardHandwheel = false;
  f.encoder = FieldText(Field(ID_ENCODER));
  f.resolution = FieldText(Field(ID_RESOLUTION));
  f.logical = FieldText(Field(ID_LOGICAL));
  f.displayDisabled = selected(ID_DISABLED);
  f.row = FieldText(Field(ID_ROW));
  // Falls back to the real position when neither ideal button is selected. That includes a
  // disabled display, where Store ignores this value.
  f.shown = selected(ID_IDEAL_ERROR) ? axisdisplay::kIdealPlusError
            : selected(ID_IDEAL)     ? axisdisplay::kIdealPosition
                                     : axisdisplay::kRealPosition;
  f.diametral = selected(ID_DIAMETRAL);
  f.inverted = selected(ID_INVERTED);
  f.decimals = FieldText(Field(ID_DECIMALS));
  const axisdisplay::Marks m = axisdisplay::Store(*table, f, m_Saved);
  SetValid(!m.Any(), m.refused.First());
  // Runs before the loop below, which only adds marks. An entry within its range therefore does
  // not wipe out the mark of a refused text.
  MarkRefused(m.refused);
  // The page's own range marks on top of the refusals.
  for (auto [id, red] : {std::pair{ID_JOG_LABEL, m.jog}, std::pair{ID_RAPID_LABEL, m.rapid},
                         std::pair{ID_ENCODER_LABEL, m.encoder}, std::pair{ID_ROW_LABEL, m.row},
                         std::pair{ID_DECIMALS_LABEL, m.decimals}})
    if (red) MarkLabel(uint16_t(id), true);
  // A jog speed past the axis's maximum speed is refused with that bound and why (the jog speed
  // heads the page, the rapid one follows it).
  const double top = table->GetMaxSpeed();
  // A maximum of 0 gives no usable bound, so no such message is set. With a maximum of 1000, a jog
  // speed of 1200 and a rapid one of 1500, the jog speed is the one reported, with 1000 as its
  // bound. The rapid one is reported only when the jog field has neither passed the maximum nor
  // been refused as text.
  if (top > 0.0 && m.jog)
    SetBoundRefusal(wizardtext::PositiveField(kJog.caption, top), kMaxSpeedBound);
  else if (top > 0.0 && m.rapid && m.refused.First() != &kJog)
    SetBoundRefusal(wizardtext::PositiveField(kRapid.caption, top), kMaxSpeedBound);
}

SIGNED WizardDisplayPage::Message(const PegMessage& mesg) {
  if (!GetFrame()) return ConfigWizardPage::Message(mesg);
  // Each Switched result is empty when the message is not about that button. One holding false is
  // still handled here: another position was chosen and the controls are unlocked.
  if (const std::optional<bool> on = Switched(mesg, ID_DISABLED)) {
    SetDisplayControls(!*on);
    return 0;
  }
  if (const std::optional<bool> on = Switched(mesg, ID_STANDARD)) {
    SetHandwheelFields(!*on);
    return 0;
  }
  if (const std::optional<bool> on = Switched(mesg, ID_MANUAL_HANDWHEEL)) {
    if (!*on) {
      m_HandwheelBox->Disable();
    } else {
      m_HandwheelBox->Enable();
      // Enabling the box is not enough: with the standard handwheel selected the three fields must
      // be locked again. With the dedicated one they need no change.
      if (static_cast<RadioButtonItem*>(Control(ID_STANDARD))->IsSelected()) SetHandwheelFields(false);
    }
    Redraw();
    return 0;
  }
  return ConfigWizardPage::Message(mesg);
}
