/*
 * Edits the wait, handwheel and lubrication parameters through a form of texts. lubrication::Load
 * and lubrication::Store convert between a ParameterSet and a Form without touching a widget,
 * while LoadValues and StoreValues copy between that Form and the controls. The mode and the
 * pressure switch decide which lubrication controls are usable: Message reacts to a switch,
 * LoadValues sets the same state at the start, and each change also moves the last control of the
 * lubrication box. Refused numbers are collected in one Refusals object, from which StoreValues
 * sets the page's validity and marks the fields.
 */
#include "ui/params/WizardLubricationPage.h"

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
using wizardtext::Whole;
using wizardtext::Fixed;
using wizardtext::HasText;
using wizardtext::FieldText;

// Control ids.
enum : uint16_t {
  ID_TIMEOUT = 3,
  ID_OFF = 4,
  ID_ON = 5,
  ID_TIMEOUT_LABEL = 6,
  ID_OFF_LABEL = 7,
  ID_ON_LABEL = 8,
  ID_ON_MOTION = 9,
  ID_ALWAYS = 10,
  ID_DISABLED = 11,
  ID_PRESSURE = 12,
  ID_WAIT_LABEL = 14,
  ID_RESOLUTION_LABEL = 15,
  ID_HANDWHEEL_LABEL = 16,
  ID_WAIT = 17,
  ID_RESOLUTION = 18,
  ID_HANDWHEEL = 19,
};

using HelpKey = ConfigWizardPage::HelpKey;
constexpr HelpKey kHelp[] = {{ID_WAIT, L"IDS_072"},      {ID_RESOLUTION, L"IDS_073"}, {ID_HANDWHEEL, L"IDS_074"},
                             {ID_ON_MOTION, L"IDS_075"}, {ID_ALWAYS, L"IDS_076"},     {ID_DISABLED, L"IDS_077"},
                             {ID_PRESSURE, L"IDS_078"},  {ID_ON, L"IDS_079"},         {ID_OFF, L"IDS_080"},
                             {ID_TIMEOUT, L"IDS_081"}};

// Null when the set has no general table, so callers test the result and skip a parameter they
// can't reach instead of failing the whole page.
ParameterDescriptor* Param(const ParameterSet& set, const char* group, int32_t number) {
  ParameterGroupTable* general = set.GetGeneralTable();
  return general ? general->Find(group, number) : nullptr;
}

// The value fields (ms, the handwheel's resolution and its logical number 0-3).
constexpr NumberField kWait = wizardtext::DecimalField(3335, wizardtext::kTimes);
constexpr NumberField kResolution = wizardtext::DecimalField(3334, wizardtext::kFactors);
constexpr NumberField kHandwheel = wizardtext::DecimalField(3333, 3);
constexpr NumberField kOnTime = wizardtext::DecimalField(3364, wizardtext::kTimes);
constexpr NumberField kOffTime = wizardtext::DecimalField(3363, wizardtext::kTimes);
constexpr NumberField kTimeout = wizardtext::DecimalField(3365, wizardtext::kTimes);
const NumberFieldTable kNumberFields("WizardLubricationPage",
                                     {&kWait, &kResolution, &kHandwheel, &kOnTime, &kOffTime, &kTimeout});

}  // namespace

namespace lubrication {

Form Load(const ParameterSet& set) {
  Form f;
  if (auto* p = Param(set, kGeneralFunction, gen::DRIVE_ENABLE_WAIT_MS)) f.wait = Whole(p->GetValue());
  if (auto* p = Param(set, kGeneralFunction, gen::HANDWHEEL_MULTIPLIER)) f.resolution = Fixed(p->GetValue());
  if (auto* p = Param(set, kGeneralFunction, gen::HANDWHEEL_SLOT)) f.handwheel = Whole(p->GetValue());
  if (auto* p = Param(set, kLubrication, gen::AXIS_LUBE_MODE)) {
    // The value is truncated before the range test. A mode outside 0 to 2, say 5, leaves the
    // form's mode unset, and LoadValues then selects no button.
    const int32_t mode = TruncToInt32(p->GetValue());
    if (mode >= kDisabled && mode <= kAlways) f.mode = mode;
  }
  if (auto* p = Param(set, kLubrication, gen::AXIS_LUBE_ON_MS)) f.onTime = Fixed(p->GetValue());
  if (auto* p = Param(set, kLubrication, gen::AXIS_LUBE_OFF_MS)) f.offTime = Fixed(p->GetValue());
  // One parameter carries both the time and the switch: 1500 gives a time text and a switch that
  // is on, while 0 gives its text and a switch that is off.
  if (auto* p = Param(set, kLubrication, gen::AXIS_LUBE_PRESSURE_MS)) {
    f.timeout = Fixed(p->GetValue());
    f.pressureSwitch = p->GetValue() > 0;
  }
  return f;
}

bool Store(ParameterSet& set, const Form& f, wizardtext::Refusals* refusals) {
  // Stands in when the caller passes no collector, so the code below can note refusals without
  // testing a pointer. With a caller's collector, entries already in it count too, because the
  // result is just whether it is empty.
  wizardtext::Refusals own;
  wizardtext::Refusals& refused = refusals ? *refusals : own;
  // Dereferences the text, so HasText must have been checked first, as both users of this lambda
  // do.
  auto number = [&](const NumberField& field, const std::optional<std::wstring>& text) {
    return wizardtext::Number(field, *text, refused);
  };
  // Drops the sign before storing: -2 as the logical handwheel is written as 2. Without a
  // parameter, without text or with a refused number, the old value stays.
  auto absolute = [&](ParameterDescriptor* p, const NumberField& field, const std::optional<std::wstring>& text) {
    if (!p || !HasText(text)) return;
    if (const std::optional<double> v = number(field, text)) p->SetValue(std::fabs(*v));
  };
  absolute(Param(set, kGeneralFunction, gen::DRIVE_ENABLE_WAIT_MS), kWait, f.wait);
  // The sign of the resolution is the handwheel's direction.
  if (auto* p = Param(set, kGeneralFunction, gen::HANDWHEEL_MULTIPLIER); p && HasText(f.resolution))
    if (const std::optional<double> v = number(kResolution, f.resolution)) p->SetValue(*v);
  absolute(Param(set, kGeneralFunction, gen::HANDWHEEL_SLOT), kHandwheel, f.handwheel);
  // The mode is written even if no button was selected; an unset mode becomes 0, disabled.
  if (auto* p = Param(set, kLubrication, gen::AXIS_LUBE_MODE)) p->SetValue(f.mode.value_or(kDisabled));
  absolute(Param(set, kLubrication, gen::AXIS_LUBE_ON_MS), kOnTime, f.onTime);
  absolute(Param(set, kLubrication, gen::AXIS_LUBE_OFF_MS), kOffTime, f.offTime);
  // The switch has no parameter of its own, so off is stored as time 0, which Load reads back as
  // off. With the switch on and 1500 entered, 1500 is stored; a refused text leaves the earlier
  // time in place.
  if (auto* p = Param(set, kLubrication, gen::AXIS_LUBE_PRESSURE_MS)) {
    if (!f.pressureSwitch || !HasText(f.timeout))
      p->SetValue(0.0);
    else
      absolute(p, kTimeout, f.timeout);
  }
  // A refusal undoes nothing: the accepted fields have been written by now, whatever the result.
  return refused.Empty();
}

}  // namespace lubrication

WizardLubricationPage::WizardLubricationPage(int x, int y, PegThing* owner, ParameterSet* tables)
    : ConfigWizardPage(tables) {
  Place(x, y);
  // This page alone may be moved and sized by the kit.
  AddStatus(gui::PS_MOVEABLE | gui::PS_SIZEABLE);
  m_GeneralBox = NewBox(PegRect(x + 105, y + 41, x + 694, y + 144), 3285);
  constexpr RowColumns kGeneralRow{120, 545, 549, 678, 25, kEnterAsDown};
  m_Wait = AddRow(m_GeneralBox, kGeneralRow, 61, kWait, ID_WAIT_LABEL, ID_WAIT);
  m_Resolution = AddRow(m_GeneralBox, kGeneralRow, 86, kResolution, ID_RESOLUTION_LABEL, ID_RESOLUTION);
  m_Handwheel = AddRow(m_GeneralBox, kGeneralRow, 111, kHandwheel, ID_HANDWHEEL_LABEL, ID_HANDWHEEL);

  m_LubeBox = NewBox(PegRect(x + 130, y + 192, x + 669, y + 398), 3280);
  auto radio = [&](int top, int32_t text, uint16_t id) {
    return AddRadio(m_LubeBox, PegRect(x + 145, y + top, x + 522, y + top + 24), text, id);
  };
  m_OnMotion = radio(212, 3308, ID_ON_MOTION);
  m_Always = radio(237, 3309, ID_ALWAYS);
  m_Disabled = radio(262, 3274, ID_DISABLED);
  m_Pressure = AddCheck(m_LubeBox, PegRect(x + 145, y + 287, x + 522, y + 311), 3338, ID_PRESSURE);
  constexpr RowColumns kLubricationRow{145, 522, 524, 653, 25, kEnterAsDown};
  m_On = AddRow(m_LubeBox, kLubricationRow, 312, kOnTime, ID_ON_LABEL, ID_ON);
  m_Off = AddRow(m_LubeBox, kLubricationRow, 337, kOffTime, ID_OFF_LABEL, ID_OFF);
  m_Timeout = AddRow(m_LubeBox, kLubricationRow, 362, kTimeout, ID_TIMEOUT_LABEL, ID_TIMEOUT);

  AddToEnd(m_GeneralBox, false);
  AddToEnd(m_LubeBox, false);
  SetFrame(owner);
  AddHelp(kHelp);
  // The last argument is the end of the box's control range. LoadValues must come after these
  // calls, since it may move that end to an earlier control when fields are locked.
  m_GeneralBox->SetControls(ID_WAIT, m_Wait, m_Handwheel);
  m_LubeBox->SetControls(ID_ON_MOTION, m_OnMotion, m_Timeout);
  LoadValues();
}

// A locked time field can't be the end of the control range, so the end moves back to m_Off and
// returns to m_Timeout when the field is editable again.
void WizardLubricationPage::SetPressureField(bool editable) {
  SetEditable(m_Timeout, editable);
  m_LubeBox->SetLastControl(editable ? static_cast<PegThing*>(m_Timeout) : m_Off);
  Redraw();
}

// The three mode buttons stay usable, otherwise there would be no way out of the disabled mode.
// The last of them becomes the end of the control range.
void WizardLubricationPage::DisableLubricationFields() {
  for (EditField* f : {m_Timeout, m_Off, m_On}) f->DisableEdit();
  m_Pressure->Disable();
  m_LubeBox->SetLastControl(m_Disabled);
  Redraw();
}

// Opens all three fields first, then lets the pressure switch decide about m_Timeout. In the
// reverse order the time field would be editable with the switch off.
void WizardLubricationPage::EnableLubricationFields() {
  for (EditField* f : {m_Timeout, m_Off, m_On}) f->EnableEdit();
  m_Pressure->Enable();
  SetPressureField(m_Pressure->IsSelected());
}

void WizardLubricationPage::LoadValues() {
  if (!Tables() || !Tables()->GetGeneralTable()) return;
  const lubrication::Form f = lubrication::Load(*Tables());
  auto show = [](EditField* field, const std::optional<std::wstring>& text) { wizardtext::Show(field, text); };
  show(m_Wait, f.wait);
  show(m_Resolution, f.resolution);
  show(m_Handwheel, f.handwheel);
  if (f.mode == lubrication::kDisabled) {
    m_Disabled->SetSelected(true);
    DisableLubricationFields();
  } else if (f.mode == lubrication::kOnMotion) {
    m_OnMotion->SetSelected(true);
  } else if (f.mode == lubrication::kAlways) {
    m_Always->SetSelected(true);
  }
  show(m_On, f.onTime);
  show(m_Off, f.offTime);
  show(m_Timeout, f.timeout);
  // Without the pressure parameter there is no switch state to show, so the check box and the lock
  // of the time field are left alone.
  if (!f.timeout) return;
  if (f.pressureSwitch)
    m_Pressure->SetSelected(true);
  else
    SetPressureField(false);
}

void WizardLubricationPage::StoreValues() {
  if (!Tables() || !Tables()->GetGeneralTable()) return;
  lubrication::Form f;
  f.wait = FieldText(m_Wait);
  f.resolution = FieldText(m_Resolution);
  f.handwheel = FieldText(m_Handwheel);
  // If none of the three is selected the mode stays unset, which Store turns into disabled.
  if (m_Disabled->IsSelected())
    f.mode = lubrication::kDisabled;
  else if (m_OnMotion->IsSelected())
    f.mode = lubrication::kOnMotion;
  else if (m_Always->IsSelected())
    f.mode = lubrication::kAlways;
  f.pressureSwitch = m_Pressure->IsSelected();
  f.onTime = FieldText(m_On);
  f.offTime = FieldText(m_Off);
  f.timeout = FieldText(m_Timeout);
  // Collects the refusals of all fields in one pass: the first supplies the reason given to
  // SetValid, the whole collection goes to MarkRefused.
  wizardtext::Refusals refused;
  const bool valid = lubrication::Store(*Tables(), f, &refused);
  SetValid(valid, refused.First());
  MarkRefused(refused);
}

// Without a frame, messages go straight to the base class. The constructor creates the widgets
// before it calls SetFrame, so the handlers below find their pointers set.
SIGNED WizardLubricationPage::Message(const PegMessage& mesg) {
  if (!GetFrame()) return ConfigWizardPage::Message(mesg);
  // Switched holds a value just for a change of the given control. False here means the disabled
  // mode was left, which is how the fields become usable again.
  if (const std::optional<bool> on = Switched(mesg, ID_DISABLED)) {
    if (*on)
      DisableLubricationFields();
    else
      EnableLubricationFields();
    return 0;
  }
  if (const std::optional<bool> on = Switched(mesg, ID_PRESSURE)) {
    SetPressureField(*on);
    return 0;
  }
  return ConfigWizardPage::Message(mesg);
}
