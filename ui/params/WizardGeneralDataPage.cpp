/*
 * Carries an axis's speeds, gain, thresholds, limits and homing choices from the parameter table
 * into text fields and check boxes, and back. Load turns the table into a Form that LoadValues
 * shows; StoreValues gathers a Form from the widgets, and Store checks and writes it, returning
 * Marks that decide which labels turn red. Store works in a fixed order, because the ISO speed is
 * checked against the maximum speed handed to the table just before. When the page becomes current
 * it compares the motor's speed limit with the one it last saw and may propose it as the new
 * maximum speed. On an open-loop spindle both thresholds are forced to 0 in the table and in the
 * fields.
 */
#include "ui/params/WizardGeneralDataPage.h"

#include <cmath>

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
using wizardtext::FieldText;
using wizardtext::Fixed;
using wizardtext::Format;
using wizardtext::HasText;
using wizardtext::Whole;

// Written for a ticked rotary box. Load takes any nonzero value as rotary, so a store replaces a
// different nonzero value with 360.
constexpr double kRotaryDegrees = 360.0;
// The highest potentiometer number accepted; 0 stands for no potentiometer.
constexpr double kMaxPotentiometer = 4.0;

// Ids of the page's controls, by which fields, labels and help texts are looked up. The two
// software limits have no label id of their own: their check boxes are marked red in place of one.
enum : uint16_t {
  ID_KV = 2,
  ID_KV_LABEL = 3,
  ID_NR_LABEL = 4,
  ID_POT_NUMBER = 5,
  ID_POTENTIOMETER = 6,
  ID_CAM_SEARCH = 7,
  ID_SWITCH_SEARCH = 8,
  ID_LIMIT_MINUS_VALUE = 9,
  ID_LIMIT_PLUS_VALUE = 10,
  ID_LIMIT_MINUS = 11,
  ID_LIMIT_PLUS = 12,
  ID_ROTARY = 13,
  ID_BACKLASH_SPEED = 14,
  ID_BACKLASH_SPEED_LABEL = 15,
  ID_BACKLASH = 16,
  ID_BACKLASH_LABEL = 17,
  ID_FOLLOWING = 18,
  ID_FOLLOWING_LABEL = 19,
  ID_IN_POSITION = 20,
  ID_ISO_SPEED = 21,
  ID_ACCEL = 22,
  ID_IN_POSITION_LABEL = 23,
  ID_ISO_SPEED_LABEL = 24,
  ID_ACCEL_LABEL = 25,
  ID_MAX_SPEED = 26,
  ID_MAX_SPEED_LABEL = 27,
};

using HelpKey = ConfigWizardPage::HelpKey;
// Help text keys for the controls that can be edited or ticked; the labels have no entry.
constexpr HelpKey kHelp[] = {
    {ID_MAX_SPEED, L"IDS_118"},       {ID_ACCEL, L"IDS_119"},          {ID_ISO_SPEED, L"IDS_120"},
    {ID_KV, L"IDS_121"},              {ID_IN_POSITION, L"IDS_122"},    {ID_FOLLOWING, L"IDS_123"},
    {ID_BACKLASH, L"IDS_124"},        {ID_BACKLASH_SPEED, L"IDS_125"}, {ID_POTENTIOMETER, L"IDS_126"},
    {ID_POT_NUMBER, L"IDS_127"},      {ID_ROTARY, L"IDS_128"},         {ID_LIMIT_PLUS, L"IDS_129"},
    {ID_LIMIT_PLUS_VALUE, L"IDS_130"}, {ID_LIMIT_MINUS, L"IDS_131"},   {ID_LIMIT_MINUS_VALUE, L"IDS_132"},
    {ID_SWITCH_SEARCH, L"IDS_133"},   {ID_CAM_SEARCH, L"IDS_134"}};

// The value fields, with the label of each.
constexpr NumberField kMaxSpeed = wizardtext::PositiveField(3227, wizardtext::kSpeeds);
constexpr NumberField kAccel = wizardtext::PositiveField(3226, wizardtext::kSpeeds);
constexpr NumberField kIsoSpeed = wizardtext::PositiveField(3228, wizardtext::kSpeeds);
// Without a gain the axis has no position loop, and a following-error threshold of 0 is the
// loop's off switch (an analogue axis then runs open): both are refused where the axis has a loop.
constexpr NumberField kKv = wizardtext::NonZeroField(3225, wizardtext::kFactors);
constexpr NumberField kInPosition = wizardtext::DecimalField(3257, wizardtext::kLengths);
// StoreValues tells refused fields apart by the address of these constants, so a check must name
// the very object that Store passed to the number parser.
constexpr NumberField kFollowing = wizardtext::NonZeroField(3199, wizardtext::kLengths);
// The same fields of an axis without a position loop (a stepper in open loop, an open-loop
// spindle), where 0 is taken.
constexpr NumberField kKvOpenLoop = wizardtext::DecimalField(3225, wizardtext::kFactors);
// Shares its caption number with kFollowing but is a separate object, so a refusal of it has to be
// looked up separately when the labels are marked.
constexpr NumberField kFollowingOpenLoop = wizardtext::DecimalField(3199, wizardtext::kLengths);
constexpr NumberField kBacklash = wizardtext::DecimalField(3196, wizardtext::kLengths);
constexpr NumberField kBacklashSpeed = wizardtext::DecimalField(3252, wizardtext::kSpeeds);
// Takes whole numbers from 0 to 4.
constexpr NumberField kPotentiometer = wizardtext::WholeField(3246, 0, kMaxPotentiometer);
constexpr NumberField kLimitPlus = wizardtext::DecimalField(3256, wizardtext::kLengths);
constexpr NumberField kLimitMinus = wizardtext::DecimalField(3255, wizardtext::kLengths);
// Lists the fields declared above, the two open-loop variants included. It holds their addresses,
// so they must keep static storage.
const NumberFieldTable kNumberFields("WizardGeneralDataPage",
                                     {&kMaxSpeed, &kAccel, &kIsoSpeed, &kKv, &kInPosition, &kFollowing, &kBacklash,
                                      &kBacklashSpeed, &kPotentiometer, &kLimitPlus, &kLimitMinus, &kKvOpenLoop,
                                      &kFollowingOpenLoop});

// Where the bound of a speed past it comes from.
constexpr int32_t kMotorSpeedBound = 4070;  // "the motor's top speed, RPM max x KUNIT x KM2 / KM1"
constexpr int32_t kMaxSpeedBound = 4071;    // "the axis's Max speed"

// The threshold fields of an open-loop spindle.
const std::wstring kNoThreshold = L"0.000";

}  // namespace

namespace generaldata {

// A missing parameter leaves its text unset or its flag false, which lets the page tell "no such
// parameter" from a value of 0 in the text fields.
std::optional<Form> Load(const ParameterSet& set, int32_t axis) {
  const ParameterGroupTable* t = set.GetAxisTable(axis);
  if (!t) return std::nullopt;
  Form f;
  // The sign of the stored gain carries the drive's inversion, not a property of the gain, so it
  // is dropped here and put back by Store: -2.5 in the table shows as 2.5.
  if (auto* p = t->Find(kAxisMotorDrive, axp::PID_GAIN)) f.kv = Fixed(std::fabs(p->GetValue()));
  // The gain lives in the motor drive group and is read even for an axis that has no general
  // group.
  if (!t->FindGroup(kAxisGeneral)) return f;
  // Shown without decimals, unlike the other speeds: 1234.6 appears as 1235, and that is the
  // number a later store reads back from the field.
  if (auto* p = t->Find(kAxisGeneral, axp::SPEED_AT_10V)) f.maxSpeed = Format(L"%0.0f", p->GetValue());
  if (auto* p = t->Find(kAxisGeneral, axp::MAX_ACCEL)) f.accel = Fixed(p->GetValue());
  if (auto* p = t->Find(kAxisGeneral, axp::ISO_MAX_SPEED)) f.isoSpeed = Fixed(p->GetValue());
  if (auto* p = t->Find(kAxisGeneral, axp::IN_POSITION)) f.inPosition = Fixed(p->GetValue());
  if (auto* p = t->Find(kAxisGeneral, axp::FOLLOWING_ALARM)) f.following = Fixed(p->GetValue());
  if (auto* p = t->Find(kAxisGeneral, axp::BACKLASH)) f.backlash = Fixed(p->GetValue());
  if (auto* p = t->Find(kAxisGeneral, axp::BACKLASH_SPEED)) f.backlashSpeed = Fixed(p->GetValue());
  if (auto* p = t->Find(kAxisGeneral, axp::POTENTIOMETER)) {
    f.potentiometerNumber = Whole(p->GetValue());
    // The value is truncated before the test, so 0.9 leaves the box unticked while 1 ticks it.
    f.potentiometer = TruncToInt32(p->GetValue()) > 0;
  }
  if (auto* p = t->Find(kAxisGeneral, axp::DEGREES_PER_REV)) f.rotary = p->GetValue() != 0;
  if (auto* p = t->Find(kAxisGeneral, axp::SW_LIMIT_PLUS_ON)) f.limitPlus = p->GetValue() != 0;
  // The position is loaded even when the limit is off, so the read-only field still shows what
  // will apply once it is switched on.
  if (auto* p = t->Find(kAxisGeneral, axp::SW_LIMIT_PLUS)) f.limitPlusValue = Fixed(p->GetValue());
  if (auto* p = t->Find(kAxisGeneral, axp::SW_LIMIT_MINUS_ON)) f.limitMinus = p->GetValue() != 0;
  if (auto* p = t->Find(kAxisGeneral, axp::SW_LIMIT_MINUS)) f.limitMinusValue = Fixed(p->GetValue());
  // -1: no limit-switch search; 0-3 say which switch is searched.
  if (auto* p = t->Find(kAxisGeneral, axp::HOME_SWITCH_SOURCE)) f.switchSearch = p->GetValue() > -1;
  // The parameter holds a distance; any nonzero one counts as a search that is switched on.
  if (auto* p = t->Find(kAxisGeneral, axp::MARKER_SEARCH)) f.camSearch = p->GetValue() != 0;
  return f;
}

// Does nothing and returns valid marks when the axis has no table. Fields are handled one by one,
// so a refused text keeps the old value of its own parameter while the others are still stored.
Marks Store(ParameterSet& set, int32_t axis, const Form& f) {
  Marks m;
  ParameterGroupTable* t = set.GetAxisTable(axis);
  if (!t) return m;
  // A text that is no number in its field's range is refused: noted in the marks, not stored.
  auto number = [&](const NumberField& field, const std::optional<std::wstring>& text) -> std::optional<double> {
    // An unset text is neither stored nor refused; its parameter keeps its value.
    return text ? wizardtext::Number(field, *text, m.refused) : std::nullopt;
  };
  // Needed besides IsOpenLoopDrive for the following threshold below, so that such a spindle may
  // hold 0 there.
  const bool openLoopSpindle = set.IsSpindleAxis(axis) && t->IsOpenLoopSpindle();
  if (auto* p = t->Find(kAxisMotorDrive, axp::PID_GAIN)) {
    const NumberField& kv = t->IsOpenLoopDrive() ? kKvOpenLoop : kKv;
    // Restores the sign that Load removed: 2.5 typed for an inverted drive is stored as -2.5.
    if (const std::optional<double> v = number(kv, f.kv)) p->SetValue(t->IsDriveInverted() ? -*v : *v);
  }
  if (t->FindGroup(kAxisGeneral)) {
    // Stores the magnitude of a typed number. The parameter is looked up first, so a text whose
    // parameter is missing is not checked and cannot make the page invalid.
    auto absolute = [&](int32_t n, const NumberField& field, const std::optional<std::wstring>& text) {
      if (auto* p = t->Find(kAxisGeneral, n))
        if (const std::optional<double> v = number(field, text)) p->SetValue(std::fabs(*v));
    };
    if (auto* p = t->Find(kAxisGeneral, axp::SPEED_AT_10V)) {
      if (const std::optional<double> typed = number(kMaxSpeed, f.maxSpeed)) {
        const double v = std::fabs(*typed);
        m.maxSpeedStored = true;
        // A limit of 0 sets no bound. With a limit of 3000, a typed 3500 is marked with the bound
        // 3000 and still stored as 3500; 3000 itself passes.
        const double limit = t->GetMotorSpeedLimit();
        // Marked, but stored all the same.
        m.maxSpeed = v == 0 || (limit > 0 && v > limit);
        if (m.maxSpeed) m.maxSpeedBound = limit;
        p->SetValue(v);
      }
      // Hands on the parameter's value, not the typed one, so after a refused text the previous
      // speed is still passed to the later pages. It must come before the ISO speed, which is
      // checked against GetMaxSpeed.
      t->SetMaxSpeed(std::fabs(p->GetValue()));
    }
    absolute(axp::MAX_ACCEL, kAccel, f.accel);
    if (auto* p = t->Find(kAxisGeneral, axp::ISO_MAX_SPEED)) {
      if (const std::optional<double> typed = number(kIsoSpeed, f.isoSpeed)) {
        const double v = std::fabs(*typed);
        // Marked but stored, like the maximum speed. With a maximum of 2000, an ISO speed of 2500
        // is marked with the bound 2000, while 2000 is accepted.
        m.isoSpeed = v > t->GetMaxSpeed();
        if (m.isoSpeed) m.isoSpeedBound = t->GetMaxSpeed();
        p->SetValue(v);
      }
    }
    absolute(axp::IN_POSITION, kInPosition, f.inPosition);
    // Zero is taken where there is no position loop to switch off; otherwise it is refused and the
    // old threshold stays.
    absolute(axp::FOLLOWING_ALARM, t->IsOpenLoopDrive() || openLoopSpindle ? kFollowingOpenLoop : kFollowing,
             f.following);
    absolute(axp::BACKLASH, kBacklash, f.backlash);
    absolute(axp::BACKLASH_SPEED, kBacklashSpeed, f.backlashSpeed);
    if (auto* p = t->Find(kAxisGeneral, axp::POTENTIOMETER)) {
      // A ticked box with an empty number stores 0, which the next load shows as unticked. With 5
      // typed the number is refused and the old one stays.
      if (f.potentiometer) {
        // No number is 0; an out-of-range one is refused and not stored.
        if (!HasText(f.potentiometerNumber))
          p->SetValue(0.0);
        else if (const std::optional<double> v = number(kPotentiometer, f.potentiometerNumber))
          p->SetValue(*v);
      } else {
        p->SetValue(0.0);
      }
    }
    if (auto* p = t->Find(kAxisGeneral, axp::DEGREES_PER_REV)) p->SetValue(f.rotary ? kRotaryDegrees : 0.0);
    // Writes one software limit: the switch first, then the position if the limit is on. The
    // position keeps its sign, unlike the values stored through the helper above.
    auto limit = [&](int32_t enable, int32_t position, const NumberField& field, bool on,
                     const std::optional<std::wstring>& text) {
      auto* p = t->Find(kAxisGeneral, enable);
      if (!p) return;
      // Set before the position is read, so a refused position does not hold back the switch; the
      // parameter then keeps its earlier position.
      p->SetValue(on ? 1.0 : 0.0);
      // A cleared limit keeps its position for the day it is switched on again.
      if (auto* q = t->Find(kAxisGeneral, position); q && on)
        if (const std::optional<double> v = number(field, text)) q->SetValue(*v);
    };
    limit(axp::SW_LIMIT_PLUS_ON, axp::SW_LIMIT_PLUS, kLimitPlus, f.limitPlus, f.limitPlusValue);
    limit(axp::SW_LIMIT_MINUS_ON, axp::SW_LIMIT_MINUS, kLimitMinus, f.limitMinus, f.limitMinusValue);
    if (auto* p = t->Find(kAxisGeneral, axp::HOME_SWITCH_SOURCE)) {
      // Ticking picks switch 1 only where no search was set. A source of 3 stays 3 when the box is
      // ticked, but clearing the box stores -1, and ticking it later gives 1, not 3.
      if (!f.switchSearch)
        p->SetValue(-1.0);
      else if (p->GetValue() == -1.0)
        p->SetValue(1.0);
      // Tells the later pages about the choice apart from the parameter, which also says which
      // switch is used.
      t->SetLimitSwitchSearch(f.switchSearch);
    }
    if (auto* p = t->Find(kAxisGeneral, axp::MARKER_SEARCH)) {
      // The distance itself belongs to the axis zero page.
      if (!f.camSearch) p->SetValue(0.0);
      // Ticking over a distance of 0 leaves the 0 in the parameter, so until a distance is entered
      // this flag alone carries the choice.
      t->SetZeroCamSearch(f.camSearch);
    }
  }
  // Runs last so that it overrides whatever thresholds were typed and stored above.
  ClearSpindleThresholds(set, axis);
  return m;
}

// The result says that the axis is an open-loop spindle, not that a value changed: it is true even
// if the thresholds were 0 already or the parameters are missing.
bool ClearSpindleThresholds(ParameterSet& set, int32_t axis) {
  ParameterGroupTable* t = set.GetAxisTable(axis);
  if (!t || !set.IsSpindleAxis(axis) || !t->IsOpenLoopSpindle()) return false;
  for (int32_t number : {axp::IN_POSITION, axp::FOLLOWING_ALARM})
    if (auto* p = t->Find(kAxisGeneral, number)) p->SetValue(0.0);
  return true;
}

}  // namespace generaldata

// Builds the controls, then fills them and takes the starting values for the speed proposal.
// LoadValues looks controls up by id, so it must follow the code that creates them.
WizardGeneralDataPage::WizardGeneralDataPage(int x, int y, PegThing* owner, ParameterSet* tables, int32_t axis,
                                             bool newConfiguration)
    : ConfigWizardPage(tables, axis) {
  Place(x, y);
  m_Box = NewBox(PegRect(x + 150, y + 35, x + 649, y + 411), 3212, true);
  // Top edge of a row counted from 1, relative to the page: row 1 starts at 55 and row 14 at 380,
  // which with a height of 24 ends at 404, inside the box's bottom edge of 411.
  auto top = [](int row) { return 55 + 25 * (row - 1); };
  auto field = [&](int row, int left, uint16_t id) {
    AddField(m_Box, PegRect(x + left, y + top(row), x + 639, y + top(row) + 24), id, kEnterAsDown);
  };
  auto check = [&](int row, int32_t text, uint16_t id) {
    AddCheck(m_Box, PegRect(x + 165, y + top(row), x + 509, y + top(row) + 24), text, id);
  };
  struct Row {
    const NumberField& field;
    uint16_t label, id;
  };
  // These eight entries fill rows 1 to 8 in this order. The rows after them use fixed numbers from
  // 9, so adding an entry here means moving those down.
  const Row rows[] = {{kMaxSpeed, ID_MAX_SPEED_LABEL, ID_MAX_SPEED}, {kAccel, ID_ACCEL_LABEL, ID_ACCEL},
                      {kIsoSpeed, ID_ISO_SPEED_LABEL, ID_ISO_SPEED}, {kKv, ID_KV_LABEL, ID_KV},
                      {kInPosition, ID_IN_POSITION_LABEL, ID_IN_POSITION}, {kFollowing, ID_FOLLOWING_LABEL, ID_FOLLOWING},
                      {kBacklash, ID_BACKLASH_LABEL, ID_BACKLASH}, {kBacklashSpeed, ID_BACKLASH_SPEED_LABEL, ID_BACKLASH_SPEED}};
  constexpr RowColumns kRow{165, 509, 510, 639, 25, kEnterAsDown};
  int row = 1;
  for (const Row& r : rows) AddRow(m_Box, kRow, top(row++), r.field, r.label, r.id);
  check(9, 3246, ID_POTENTIOMETER);
  // Sits between the potentiometer's check box, which ends at 509, and its number field, which
  // starts at 590, and turns red when that number is refused.
  auto* nr = new PegPrompt(PegRect(x + 510, y + top(9), x + 587, y + top(9) + 24), L"Nr:", ID_NR_LABEL,
                           gui::FF_NONE | gui::TJ_RIGHT | gui::TT_COPY);
  nr->SetColor(0, PegColorLightGray);
  nr->SetFont(&Font13);
  m_Box->AddToEnd(nr, false);
  field(9, 590, ID_POT_NUMBER);
  check(10, 3248, ID_ROTARY);
  check(11, 3256, ID_LIMIT_PLUS);
  field(11, 510, ID_LIMIT_PLUS_VALUE);
  check(12, 3255, ID_LIMIT_MINUS);
  field(12, 510, ID_LIMIT_MINUS_VALUE);
  check(13, 3250, ID_SWITCH_SEARCH);
  check(14, 3249, ID_CAM_SEARCH);
  AddToEnd(m_Box, false);
  SetFrame(owner);
  AddHelp(kHelp);
  m_Box->SetControls(ID_MAX_SPEED, Control(ID_MAX_SPEED), Control(ID_CAM_SEARCH));
  LoadValues();
  ClearSpindleThresholds();
  const ParameterGroupTable* t = AxisTable();
  // For a new configuration the remembered limit is 0, so the first nonzero limit is proposed as
  // soon as the page becomes current. For an existing one the present limit is remembered, and a
  // proposal waits until the limit changes.
  m_LastSpeedLimit = newConfiguration || !t ? 0.0 : t->GetMotorSpeedLimit();
  if (const ParameterDescriptor* p = t ? t->Find(kAxisGeneral, axp::SPEED_AT_10V) : nullptr)
    m_LoadedMaxSpeed = p->GetValue();
}

// Reports the maximum speed as the page's own change if the field still shows the last proposal
// and the stored value differs from the one found at construction. Loaded 2000, proposed and
// stored 3000 gives one entry from 2000 to 3000; if the user types 2900 over the proposal, nothing
// is reported.
std::vector<ConfigWizardPage::OwnChange> WizardGeneralDataPage::OwnChanges() const {
  const ParameterGroupTable* t = AxisTable();
  const ParameterDescriptor* p = t ? t->Find(kAxisGeneral, axp::SPEED_AT_10V) : nullptr;
  if (!p || m_ProposedMaxSpeed.empty() || FieldText(Field(ID_MAX_SPEED)) != m_ProposedMaxSpeed ||
      p->GetValue() == m_LoadedMaxSpeed)
    return {};
  return {{kMaxSpeed.caption, m_LoadedMaxSpeed, p->GetValue()}};
}

// Adds a redraw of the whole box to the base class's switch.
void WizardGeneralDataPage::SetEditable(EditField* field, bool editable) {
  ConfigWizardPage::SetEditable(field, editable);
  Redraw(m_Box);
}

// Brings the boxes and their dependent fields to the state LoadValues starts from, since loading
// ticks boxes but does not clear them. The texts are left for the load to replace.
void WizardGeneralDataPage::ResetControls() {
  // The boxes first: on a shown page clearing them makes their fields read-only.
  for (uint16_t id : {ID_POTENTIOMETER, ID_CAM_SEARCH, ID_SWITCH_SEARCH, ID_LIMIT_MINUS, ID_LIMIT_PLUS, ID_ROTARY})
    static_cast<CheckBoxItem*>(Control(id))->SetSelected(false);
  // Must follow the clearing above, which may just have made these fields read-only. LoadValues
  // then locks the ones whose box stays unticked.
  for (uint16_t id : {ID_POT_NUMBER, ID_LIMIT_MINUS_VALUE, ID_LIMIT_PLUS_VALUE}) Field(id)->EnableEdit();
  MarkLabel(ID_NR_LABEL, false);
  Redraw(m_Box);
}

// Leaves the widgets untouched when there are no tables or the axis has none. Before a reload the
// controls have to be reset, or boxes ticked earlier stay ticked.
void WizardGeneralDataPage::LoadValues() {
  if (!Tables()) return;
  const std::optional<generaldata::Form> f = generaldata::Load(*Tables(), Axis());
  if (!f) return;
  // A false value does not clear the box; that is the job of ResetControls.
  auto tick = [&](uint16_t id, bool on) {
    if (on) static_cast<CheckBoxItem*>(Control(id))->SetSelected(true);
  };
  auto selected = [&](uint16_t id) { return static_cast<CheckBoxItem*>(Control(id))->IsSelected(); };
  wizardtext::Show(Field(ID_KV), f->kv);
  wizardtext::Show(Field(ID_MAX_SPEED), f->maxSpeed);
  wizardtext::Show(Field(ID_ACCEL), f->accel);
  wizardtext::Show(Field(ID_ISO_SPEED), f->isoSpeed);
  wizardtext::Show(Field(ID_IN_POSITION), f->inPosition);
  wizardtext::Show(Field(ID_FOLLOWING), f->following);
  wizardtext::Show(Field(ID_BACKLASH), f->backlash);
  wizardtext::Show(Field(ID_BACKLASH_SPEED), f->backlashSpeed);
  // The text is set exactly when the parameter exists; without it the box and the field stay as
  // they are.
  if (f->potentiometerNumber) {
    SetEditable(Field(ID_POT_NUMBER), f->potentiometer);
    tick(ID_POTENTIOMETER, f->potentiometer);
    wizardtext::Show(Field(ID_POT_NUMBER), f->potentiometerNumber);
  }
  tick(ID_ROTARY, f->rotary);
  tick(ID_LIMIT_PLUS, f->limitPlus);
  if (f->limitPlusValue) {
    wizardtext::Show(Field(ID_LIMIT_PLUS_VALUE), f->limitPlusValue);
    // Asks the box itself rather than the loaded flag, so the field's state agrees with what the
    // user sees. It only locks; unlocking is left to ResetControls and to ticking the box.
    if (!selected(ID_LIMIT_PLUS)) SetEditable(Field(ID_LIMIT_PLUS_VALUE), false);
  }
  tick(ID_LIMIT_MINUS, f->limitMinus);
  if (f->limitMinusValue) {
    wizardtext::Show(Field(ID_LIMIT_MINUS_VALUE), f->limitMinusValue);
    if (!selected(ID_LIMIT_MINUS)) SetEditable(Field(ID_LIMIT_MINUS_VALUE), false);
  }
  tick(ID_SWITCH_SEARCH, f->switchSearch);
  tick(ID_CAM_SEARCH, f->camSearch);
}

// Reads all widgets into a Form, stores it in one go and then colours the labels from the returned
// marks. An invalid page has therefore still written the values that were accepted.
void WizardGeneralDataPage::StoreValues() {
  if (!AxisTable()) return;
  auto selected = [&](uint16_t id) { return static_cast<CheckBoxItem*>(Control(id))->IsSelected(); };
  generaldata::Form f;
  f.maxSpeed = FieldText(Field(ID_MAX_SPEED));
  f.accel = FieldText(Field(ID_ACCEL));
  f.isoSpeed = FieldText(Field(ID_ISO_SPEED));
  f.kv = FieldText(Field(ID_KV));
  f.inPosition = FieldText(Field(ID_IN_POSITION));
  f.following = FieldText(Field(ID_FOLLOWING));
  f.backlash = FieldText(Field(ID_BACKLASH));
  f.backlashSpeed = FieldText(Field(ID_BACKLASH_SPEED));
  f.potentiometer = selected(ID_POTENTIOMETER);
  f.potentiometerNumber = FieldText(Field(ID_POT_NUMBER));
  f.rotary = selected(ID_ROTARY);
  f.limitPlus = selected(ID_LIMIT_PLUS);
  f.limitPlusValue = FieldText(Field(ID_LIMIT_PLUS_VALUE));
  f.limitMinus = selected(ID_LIMIT_MINUS);
  f.limitMinusValue = FieldText(Field(ID_LIMIT_MINUS_VALUE));
  f.switchSearch = selected(ID_SWITCH_SEARCH);
  f.camSearch = selected(ID_CAM_SEARCH);
  const generaldata::Marks m = generaldata::Store(*Tables(), Axis(), f);
  // Once set it stays set, and Message makes no further proposals, so a speed that has been stored
  // is not overwritten in the field by a changed motor limit.
  if (m.maxSpeedStored) m_MaxSpeedStored = true;
  // First() knows only refused texts. A speed past its bound was a readable number, so its refusal
  // is passed on separately further down.
  SetValid(m.Valid(), m.refused.First());
  MarkRefused(m.refused);
  // These fields were not added through AddRow with a label, so the control to mark is named here;
  // for the limits it is the check box in front of the field.
  MarkRefused(m.refused, {{&kPotentiometer, ID_NR_LABEL}, {&kLimitPlus, ID_LIMIT_PLUS}, {&kLimitMinus, ID_LIMIT_MINUS}});
  // The rows' fields of an axis without a position loop.
  if (m.refused.Has(kKvOpenLoop)) MarkLabel(ID_KV_LABEL, true);
  if (m.refused.Has(kFollowingOpenLoop)) MarkLabel(ID_FOLLOWING_LABEL, true);
  if (m.maxSpeed) MarkLabel(ID_MAX_SPEED_LABEL, true);
  if (m.isoSpeed) MarkLabel(ID_ISO_SPEED_LABEL, true);
  // A speed past its bound is refused as the first red label's field, with the bound and where
  // it comes from: the maximum speed heads the page, the ISO speed follows the acceleration.
  const NumberField* text = m.refused.First();
  // The maximum speed wins over the ISO speed. An ISO speed past its bound gives way to a refused
  // maximum speed or acceleration, which stand above it, but not to a refused gain, which stands
  // below.
  if (m.maxSpeed && m.maxSpeedBound > 0.0)
    SetBoundRefusal(wizardtext::PositiveField(kMaxSpeed.caption, m.maxSpeedBound), kMotorSpeedBound);
  else if (m.isoSpeed && m.isoSpeedBound > 0.0 && text != &kMaxSpeed && text != &kAccel)
    SetBoundRefusal(wizardtext::PositiveField(kIsoSpeed.caption, m.isoSpeedBound), kMaxSpeedBound);
  if (m.potentiometer) MarkLabel(ID_NR_LABEL, true);
  // Store has already zeroed the table; this call also brings the fields to 0.000, so the typed
  // thresholds do not stay on the screen.
  ClearSpindleThresholds();
}

// Changes the table first and touches the fields only if the axis is an open-loop spindle; on
// other axes both stay as they are.
void WizardGeneralDataPage::ClearSpindleThresholds() {
  if (!Tables() || !generaldata::ClearSpindleThresholds(*Tables(), Axis())) return;
  wizardtext::Show(Field(ID_IN_POSITION), kNoThreshold);
  wizardtext::Show(Field(ID_FOLLOWING), kNoThreshold);
}

// Until the page has its frame, messages go straight to the base class.
SIGNED WizardGeneralDataPage::Message(const PegMessage& mesg) {
  if (!GetFrame()) return ConfigWizardPage::Message(mesg);
  // The drive constants may have changed on another page since this one was last current, so the
  // limit and the spindle thresholds are looked at again here. The message is not passed on to the
  // base class.
  if (mesg.wType == gui::MSG_CURRENT) {
    const ParameterGroupTable* t = AxisTable();
    if (!t) return 0;
    // A newly computed motor speed limit is proposed until the page has been stored once.
    if (t->GetMotorSpeedLimit() != m_LastSpeedLimit && !m_MaxSpeedStored) {
      // The text is kept so that OwnChanges can later tell an untouched proposal from a typed
      // speed. Nothing is written to the table until StoreValues runs.
      m_ProposedMaxSpeed = Format(L"%0.0f", t->GetMotorSpeedLimit());
      wizardtext::Show(Field(ID_MAX_SPEED), m_ProposedMaxSpeed);
      // Remembering the limit makes this proposal a single one: returning to the page with the
      // same limit leaves a speed typed meanwhile alone.
      m_LastSpeedLimit = t->GetMotorSpeedLimit();
    }
    ClearSpindleThresholds();
    return 0;
  }
  struct Pair {
    uint16_t box, field;
  };
  // Ties each check box to the field it unlocks. Clearing a box makes its field read-only but
  // leaves the text, so ticking it again brings back the same number.
  for (const Pair& p : {Pair{ID_POTENTIOMETER, ID_POT_NUMBER}, Pair{ID_LIMIT_PLUS, ID_LIMIT_PLUS_VALUE},
                        Pair{ID_LIMIT_MINUS, ID_LIMIT_MINUS_VALUE}}) {
    if (const std::optional<bool> on = Switched(mesg, p.box)) {
      SetEditable(Field(p.field), *on);
      return 0;
    }
  }
  return ConfigWizardPage::Message(mesg);
}
