/*
 * Moves the CNC model, bus, application, emergency and guard settings between the parameter tables
 * and a page of radio buttons, check boxes and two limit fields. Load turns parameter values into
 * a form of button ids and texts, which LoadValues shows; StoreValues reads the controls back into
 * a new form and hands it to Store. The page's m_StoredModel passes through Store by reference, so
 * a model's channel defaults are written when the model changes and not on each store. Controls
 * are looked up by id, so they must all exist before the first load.
 */
#include "ui/params/WizardDigitalBusPage.h"

#include <cmath>
#include <vector>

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
using namespace digitalbus;
using wizardtext::FieldText;
using wizardtext::Fixed;
using wizardtext::HasText;

constexpr int32_t kGuardSettings = 3;  // INPUT parameter of the guard input's settings
// Load and Store both take this bit in the opposite sense to the check box: a clear bit is a
// ticked "normally open", a set bit an unticked one.
constexpr int32_t kGuardActiveHigh = 0x20;
constexpr int32_t kDifferentiatedBit = 8;
// The mask covers two bits and either one counts as Mechatrolink, while EtherCAT has a bit of its
// own. A value of 2 ticks the first box, 4 the second and 6 both.
constexpr int32_t kMechatrolinkBits = 3, kEtherCatBit = 4;

enum : uint16_t { ID_LIMIT_F = 3, ID_LIMIT_S = 4, ID_LIMIT_F_LABEL = 5, ID_LIMIT_S_LABEL = 6 };

// The speed limits while the guard is open (rpm, mm/min).
constexpr NumberField kSpindleLimit = wizardtext::DecimalField(3344, wizardtext::kSpeeds);
constexpr NumberField kFeedLimit = wizardtext::DecimalField(3343, wizardtext::kSpeeds);
const NumberFieldTable kNumberFields("WizardDigitalBusPage", {&kSpindleLimit, &kFeedLimit});

// A parameter value and the button that shows it.
struct Choice {
  // Compared exactly with the parameter's value, so a stored value between two entries matches
  // neither.
  double value;
  int32_t id;
};
// The position in this table, not the value, is the model entry that ModelEntry returns and that
// indexes kDefaults: value 3 is entry 2 and value 4 is entry 3. Both tables must keep the same row
// order. A stored 2 has no row and selects no button.
constexpr Choice kModels[] = {{0, kModelMill}, {1, kModelLathe}, {3, kModel73}, {4, kModel38}};
// kOther has no row, so that button is neither selected by a load nor written by a store.
constexpr Choice kApplications[] = {{0, kMachineTools}, {1, kPlasma}};
constexpr Choice kGeneralInputs[] = {{2, kGeneralClosed}, {1, kGeneralOpen}, {0, kGeneralDisabled}};
constexpr Choice kDriveInputs[] = {{2, kDriveClosed}, {1, kDriveOpen}, {0, kDriveDisabled}};
constexpr Choice kGuards[] = {{0, kGuardInCycle}, {1, kGuardStop},     {2, kGuardDisabled},
                              {3, kGuardAlways},  {4, kGuardOnInput}, {5, kGuardOnFlag}};

// A value without a row gives no id. The form's choice then stays unset and StoreChoice skips it,
// so an unlisted value is not replaced by a default.
template <size_t N>
std::optional<int32_t> ButtonOf(double value, const Choice (&choices)[N]) {
  for (const Choice& c : choices)
    if (value == c.value) return c.id;
  return std::nullopt;
}
// The reverse of ButtonOf. A missing parameter, an unset choice or an id outside the table writes
// nothing, which lets Store call it without testing first.
template <size_t N>
void StoreChoice(ParameterDescriptor* p, std::optional<int32_t> id, const Choice (&choices)[N]) {
  if (!p || !id) return;
  for (const Choice& c : choices)
    if (c.id == *id) p->SetValue(c.value);
}

// The channel defaults of each model: 59, 65-69, 190 and the first axes from 191 (NaN: kept).
struct ModelDefaults {
  double spindle, tool, toolSign, plane1, plane2, length2, count;
  std::vector<double> axes;
};
// NaN serves as the mark because it cannot be mistaken for a real default such as 0 or -1. It
// compares unequal even to itself, so it has to be tested with isnan and not with ==.
const double kKeep = NAN;
// One row for each row of kModels, in that order. The last row keeps everything: choosing that
// model changes none of the channel parameters.
const ModelDefaults kDefaults[] = {
    {4, 2, 1, 0, 1, -1, 5, {0, 1, 2, 3, 4}},
    {2, 0, 1, 1, 1, 0, 3, {0, 2, 4}},
    {0, 2, 1, 0, 1, -1, 3, {0, 1, 2}},
    {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, {}},
};

using HelpKey = ConfigWizardPage::HelpKey;
constexpr HelpKey kHelp[] = {
    {kModelMill, L"IDS_012"},     {kModelLathe, L"IDS_013"},       {kModel73, L"IDS_014"},
    {kModel38, L"IDS_015"},       {kMachineTools, L"IDS_016"},     {kPlasma, L"IDS_017"},
    {kOther, L"IDS_018"},         {kGeneralClosed, L"IDS_019"},    {kGeneralOpen, L"IDS_020"},
    {kGeneralDisabled, L"IDS_021"}, {kGuardOnInput, L"IDS_022"},  {kGuardOnFlag, L"IDS_023"},
    {ID_LIMIT_S, L"IDS_024"},     {ID_LIMIT_F, L"IDS_025"},        {kGuardAlways, L"IDS_026"},
    {kGuardInCycle, L"IDS_027"},  {kGuardStop, L"IDS_028"},        {kGuardDisabled, L"IDS_029"},
    {kGuardNormallyOpen, L"IDS_163"}, {kDriveClosed, L"IDS_030"},  {kDriveOpen, L"IDS_031"},
    {kDriveDisabled, L"IDS_032"}, {kDifferentiated, L"IDS_033"},   {kMechatrolink, nullptr},
    {kEtherCat, nullptr}};

// Folds a missing general table and a parameter that is not found into one null, so callers need a
// single test.
ParameterDescriptor* General(const ParameterSet& set, const char* group, int32_t number) {
  ParameterGroupTable* t = set.GetGeneralTable();
  return t ? t->Find(group, number) : nullptr;
}

}  // namespace

namespace digitalbus {

// An empty optional equals no id, so an unset model falls through to -1, as does an id that is not
// a model button. The loop bound must match the number of rows in kModels.
int32_t ModelEntry(std::optional<int32_t> model) {
  for (int32_t i = 0; i < 4; ++i)
    if (model == kModels[i].id) return i;
  return -1;
}

// The general and hidden INPUT tables are required, but the hidden general table is not: without
// it both bus boxes stay unticked and the rest still loads. Any single parameter that is missing
// leaves its field at the form's default.
std::optional<Form> Load(const ParameterSet& set) {
  if (!set.GetGeneralTable() || !set.GetHiddenInputTable()) return std::nullopt;
  Form f;
  if (ParameterGroupTable* hidden = set.GetHiddenGeneralTable())
    if (auto* p = hidden->Find(kHide, gen::MLINK_CONFIG)) {
      const int32_t n = TruncToInt32(p->GetValue());
      f.mechatrolink = (n & kMechatrolinkBits) != 0;
      f.etherCat = (n & kEtherCatBit) != 0;
    }
  if (auto* p = General(set, kCnc, gen::CNC_KEYBOARD)) f.model = ButtonOf(p->GetValue(), kModels);
  if (auto* p = General(set, kApplication, gen::APPLICATION)) f.application = ButtonOf(p->GetValue(), kApplications);
  if (auto* p = General(set, kEmergencyGeneral, gen::EMERGENCY1_TYPE))
    f.generalEmergency = ButtonOf(p->GetValue(), kGeneralInputs);
  if (auto* p = General(set, kEmergencyDrive, gen::EMERGENCY2_TYPE))
    f.driveEmergency = ButtonOf(p->GetValue(), kDriveInputs);
  if (auto* p = General(set, kEmergencyDrive, gen::ALARM_INPUT_MASK))
    f.differentiated = (TruncToInt32(p->GetValue()) & kDifferentiatedBit) != 0;
  if (auto* p = General(set, kGuard, gen::DOOR_MANAGEMENT)) f.guard = ButtonOf(p->GetValue(), kGuards);
  if (auto* p = General(set, kGuard, gen::DOOR_SPINDLE_LIMIT)) f.spindleLimit = Fixed(p->GetValue());
  if (auto* p = General(set, kGuard, gen::DOOR_FEED_LIMIT)) f.feedLimit = Fixed(p->GetValue());
  // Unticked is the default here, so a missing settings parameter reads the same as a set bit.
  if (auto* p = set.GetHiddenInputTable()->Find(kInputHide, kGuardSettings))
    f.guardNormallyOpen = (TruncToInt32(p->GetValue()) & kGuardActiveHigh) == 0;
  return f;
}

void ApplyCncDefaults(ParameterSet& set, int32_t entry) {
  ParameterGroupTable* general = set.GetGeneralTable();
  // Both groups are tested before the first write, so a table that lacks one of them does not get
  // half a set of defaults. An entry of -1, for no model, also ends here and leaves the axes
  // page's stale flag alone.
  if (!general || !general->FindGroup(kCnc) || !general->FindGroup(kAxes) || entry < 0 || entry > 3) return;
  const ModelDefaults& d = kDefaults[entry];
  // Skips the values marked as kept and any parameter the table does not have, so the calls below
  // need no checks of their own.
  auto put = [&](const char* group, int32_t number, double v) {
    if (std::isnan(v)) return;
    if (auto* p = general->Find(group, number)) p->SetValue(v);
  };
  put(kSpindle, gen::SPINDLE_AXIS_ISO1, d.spindle);
  put(kCnc, gen::TOOL_AXIS_ISO1, d.tool);
  put(kCnc, gen::TOOL_AXIS_SIGN_ISO1, d.toolSign);
  put(kCnc, gen::PLANE_AXIS1_ISO1, d.plane1);
  put(kCnc, gen::PLANE_AXIS2_ISO1, d.plane2);
  put(kCnc, gen::LENGTH_AXIS2_ISO1, d.length2);
  put(kAxes, gen::CHANNEL1_AXES, d.count);
  // Only as many axis slots are written as the model lists. For the lathe the count is 3 and the
  // first three slots get 0, 2 and 4; whatever stood in the fourth and later slots remains.
  for (size_t k = 0; k < d.axes.size(); ++k) put(kAxes, gen::CHANNEL1_AXIS_FIRST + int32_t(k), d.axes[k]);
  // Set for every valid entry, even the last one, whose row writes no values.
  set.SetAxesPageStale(true);
}

// Takes the same two tables as required as Load does, and without them changes nothing,
// storedModel included.
void Store(ParameterSet& set, const Form& f, int32_t& storedModel, wizardtext::Refusals* refused) {
  if (!set.GetGeneralTable() || !set.GetHiddenInputTable()) return;
  if (auto* p = General(set, kCnc, gen::CNC_KEYBOARD)) {
    const int32_t entry = ModelEntry(f.model);
    StoreChoice(p, f.model, kModels);
    // The defaults overwrite channel parameters, so they run only on a change; storing the same
    // model again leaves later edits of those parameters in place. A storedModel of -1 differs
    // from every entry 0-3 and so forces the write. With no model chosen the entry is -1: no
    // defaults are written, but the next model chosen counts as a change.
    if (entry != storedModel) {
      ApplyCncDefaults(set, entry);
      storedModel = entry;
    }
  }
  if (ParameterGroupTable* hidden = set.GetHiddenGeneralTable())
    if (auto* p = hidden->Find(kHide, gen::MLINK_CONFIG)) {
      // Only what the boxes mean changes: which MECHATROLINK bit and the frame-size bits stay.
      int32_t n = TruncToInt32(p->GetValue());
      // Unticked clears both bits, so 6 becomes 4. Ticked keeps whichever bit is already there, so
      // 2 stays 2, and sets bit 1 only when neither is present, so 0 becomes 1.
      if (!f.mechatrolink)
        n &= ~kMechatrolinkBits;
      else if (!(n & kMechatrolinkBits))
        n |= 1;
      n = f.etherCat ? (n | kEtherCatBit) : (n & ~kEtherCatBit);
      p->SetValue(n);
    }
  StoreChoice(General(set, kApplication, gen::APPLICATION), f.application, kApplications);
  StoreChoice(General(set, kEmergencyGeneral, gen::EMERGENCY1_TYPE), f.generalEmergency, kGeneralInputs);
  StoreChoice(General(set, kEmergencyDrive, gen::EMERGENCY2_TYPE), f.driveEmergency, kDriveInputs);
  if (auto* p = General(set, kEmergencyDrive, gen::ALARM_INPUT_MASK)) {
    const int32_t n = TruncToInt32(p->GetValue());
    // Adding equals setting the bit because it was just tested as clear: 5 becomes 13, and
    // unticking turns 13 back into 5. When box and bit already agree the parameter is not written
    // at all.
    if (f.differentiated && !(n & kDifferentiatedBit)) p->SetValue(n + kDifferentiatedBit);
    if (!f.differentiated && (n & kDifferentiatedBit)) p->SetValue(n & ~kDifferentiatedBit);
  }
  ParameterGroupTable* general = set.GetGeneralTable();
  // Without a guard group neither the guard choice, the input's wiring nor the limits are touched;
  // everything stored above stays stored.
  if (!general->FindGroup(kGuard)) return;
  if (auto* p = General(set, kGuard, gen::DOOR_MANAGEMENT)) {
    StoreChoice(p, f.guard, kGuards);
    // A disabled guard leaves the input's wiring as it was.
    if (f.guard != kGuardDisabled)
      if (auto* in = set.GetHiddenInputTable()->Find(kInputHide, kGuardSettings)) {
        // An unset guard is not equal to kGuardDisabled, so the wiring is written in that case
        // too. Only the one bit changes: ticked turns 0x25 into 0x05, unticked turns 0x05 into
        // 0x25.
        const int32_t n = TruncToInt32(in->GetValue());
        in->SetValue(f.guardNormallyOpen ? (n & ~kGuardActiveHigh) : (n | kGuardActiveHigh));
      }
  }
  // Number needs somewhere to note a refusal; this local list takes it when the caller passed
  // none.
  wizardtext::Refusals own;
  // No text is 0; a refused text leaves the limit.
  auto limit = [&](int32_t number, const NumberField& field, const std::optional<std::wstring>& text) {
    auto* p = General(set, kGuard, number);
    if (!p) return;
    if (!HasText(text))
      p->SetValue(0.0);
    else if (const std::optional<double> v = wizardtext::Number(field, *text, refused ? *refused : own))
      p->SetValue(std::fabs(*v));
  };
  limit(gen::DOOR_SPINDLE_LIMIT, kSpindleLimit, f.spindleLimit);
  limit(gen::DOOR_FEED_LIMIT, kFeedLimit, f.feedLimit);
}

}  // namespace digitalbus

WizardDigitalBusPage::WizardDigitalBusPage(int x, int y, PegThing* owner, ParameterSet* tables, bool newConfiguration)
    : ConfigWizardPage(tables), m_New(newConfiguration) {
  Place(x, y);
  struct Item {
    int32_t id;
    int32_t text;  // 0: a check box with a fixed text; negative: a check box with text -text
    bool radio;
  };
  // Coordinates are relative to the page's corner. Rows start 20 below the top of the box and
  // follow every 25, whatever their height: a box with top 10 has rows at 30, 55, 80 and 105.
  auto box = [&](int l, int t, int r, int b, int32_t caption, int left, int right, int height,
                 std::initializer_list<Item> items) {
    TabFocusGroup* g = NewBox(PegRect(x + l, y + t, x + r, y + b), caption, false, 0x8000);
    int top = t + 20;
    for (const Item& it : items) {
      const PegRect rect(x + left, y + top, x + right, y + top + height - 1);
      if (it.radio) {
        AddRadio(g, rect, it.text, uint16_t(it.id), 0);
      } else if (it.id == kMechatrolink || it.id == kEtherCat) {
        auto* cb = new CheckBoxItem(rect, it.id == kMechatrolink ? L"Mechatrolink" : L"EtherCAT", this, uint16_t(it.id),
                                    gui::AF_ENABLED);
        cb->SetFont(&Font13);
        g->AddToEnd(cb, false);
      } else {
        AddCheck(g, rect, it.text, uint16_t(it.id));
      }
      top += 25;
    }
    AddToEnd(g, false);
    return g;
  };
  auto* cnc = box(20, 10, 164, 135, 3281, 35, 152, 25,
                  {{kModelMill, 3312, true}, {kModelLathe, 3313, true}, {kModel73, 3310, true}, {kModel38, 3311, true}});
  auto* bus = box(190, 10, 379, 135, 3282, 205, 362, 20, {{kMechatrolink, 0, false}, {kEtherCat, 0, false}});
  auto* application = box(420, 10, 779, 135, 3278, 435, 762, 25,
                          {{kMachineTools, 3292, true}, {kPlasma, 3294, true}, {kOther, 3293, true}});
  auto* generalBox = box(20, 160, 379, 259, 3284, 35, 362, 25,
                         {{kGeneralClosed, 3275, true}, {kGeneralOpen, 3276, true}, {kGeneralDisabled, 3274, true}});
  auto* drive = box(20, 281, 379, 410, 3283, 35, 362, 25,
                    {{kDriveClosed, 3275, true}, {kDriveOpen, 3276, true}, {kDriveDisabled, 3274, true},
                     {kDifferentiated, 3273, false}});
  // The guard box: two choices, the two limits, four more choices and the input's wiring.
  m_GuardBox = box(420, 160, 779, 410, 3286, 435, 762, 25, {{kGuardOnInput, 3346, true}, {kGuardOnFlag, 3345, true}});
  // The guard box starts at 160, so its first two choices take the rows at 180 and 205. The limits
  // continue at 230 and 255, in the same step of 25.
  constexpr RowColumns kLimitRow{435, 634, 640, 769, 25, kEnterAsDown};
  AddRow(m_GuardBox, kLimitRow, 230, kSpindleLimit, ID_LIMIT_S_LABEL, ID_LIMIT_S);
  AddRow(m_GuardBox, kLimitRow, 255, kFeedLimit, ID_LIMIT_F_LABEL, ID_LIMIT_F);
  // Continues below the limits: the four choices take 280 to 355, which leaves the check box at
  // 380, inside the box's bottom edge of 410. A row added above must move all of these.
  int top = 280;
  for (const auto& [id, text] : {std::pair{kGuardAlways, 3347}, std::pair{kGuardInCycle, 3348},
                                 std::pair{kGuardStop, 3349}, std::pair{kGuardDisabled, 3274}}) {
    AddRadio(m_GuardBox, PegRect(x + 435, y + top, x + 762, y + top + 24), text, uint16_t(id), 0);
    top += 25;
  }
  AddCheck(m_GuardBox, PegRect(x + 435, y + top, x + 762, y + top + 24), 3276, kGuardNormallyOpen);
  SetFrame(owner);
  AddHelp(kHelp);
  struct Order {
    TabFocusGroup* box;
    int32_t current, last;
  };
  // Each box gets its current control and its first and last one. The model box ends at kModel73
  // and the application box at kPlasma because the buttons after them are disabled below.
  for (const Order& o : {Order{cnc, kModelMill, kModel73}, Order{bus, kMechatrolink, kEtherCat},
                         Order{application, kMachineTools, kPlasma}, Order{generalBox, kGeneralClosed, kGeneralDisabled},
                         Order{drive, kDriveClosed, kDifferentiated}, Order{m_GuardBox, kGuardOnInput, kGuardNormallyOpen}}) {
    o.box->SetControls(uint16_t(o.current), Control(o.current), Control(o.last));
  }
  static_cast<RadioButtonItem*>(Control(kModel38))->Disable();
  static_cast<RadioButtonItem*>(Control(kOther))->Disable();
  // Must stay last: it looks up the controls created above, and for a disabled guard it replaces
  // the guard box's last control, which SetControls would otherwise set back.
  LoadValues();
}

// The wiring check box is the guard box's last control. While it is disabled the box has to end at
// the kGuardDisabled button instead, so both are changed together here.
void WizardDigitalBusPage::SetGuardDisabled(bool disabled) {
  SetEnabled(static_cast<CheckBoxItem*>(Control(kGuardNormallyOpen)), !disabled);
  m_GuardBox->SetLastControl(Control(disabled ? kGuardDisabled : kGuardNormallyOpen));
  Redraw(m_GuardBox);
}

void WizardDigitalBusPage::LoadValues() {
  if (!Tables()) return;
  const std::optional<digitalbus::Form> f = digitalbus::Load(*Tables());
  if (!f) return;
  auto tick = [&](int32_t id, bool on) {
    if (on) static_cast<CheckBoxItem*>(Control(id))->SetSelected(true);
  };
  // An unset choice, such as a stored value without a button, leaves the group's selection as it
  // is.
  auto select = [&](std::optional<int32_t> id) {
    if (id) static_cast<RadioButtonItem*>(Control(*id))->SetSelected(true);
  };
  tick(kMechatrolink, f->mechatrolink);
  tick(kEtherCat, f->etherCat);
  select(f->model);
  // In a new configuration the first store writes the defaults of the model shown.
  m_StoredModel = m_New ? -1 : digitalbus::ModelEntry(f->model);
  select(f->application);
  select(f->generalEmergency);
  select(f->driveEmergency);
  tick(kDifferentiated, f->differentiated);
  select(f->guard);
  // Called only for a disabled guard, since the constructor has already set the box up for the
  // other case.
  if (f->guard == kGuardDisabled) SetGuardDisabled(true);
  wizardtext::Show(Field(ID_LIMIT_S), f->spindleLimit);
  wizardtext::Show(Field(ID_LIMIT_F), f->feedLimit);
  tick(kGuardNormallyOpen, f->guardNormallyOpen);
}

// Tests the same tables as Store, so without them the page's valid state is not touched either.
void WizardDigitalBusPage::StoreValues() {
  if (!Tables() || !Tables()->GetGeneralTable() || !Tables()->GetHiddenInputTable()) return;
  SetValid(true);
  auto ticked = [&](int32_t id) { return static_cast<CheckBoxItem*>(Control(id))->IsSelected(); };
  // Gives the first selected id in the list, or none, in which case Store leaves that parameter
  // alone.
  auto chosen = [&](std::initializer_list<int32_t> ids) -> std::optional<int32_t> {
    for (int32_t id : ids)
      if (static_cast<RadioButtonItem*>(Control(id))->IsSelected()) return id;
    return std::nullopt;
  };
  digitalbus::Form f;
  f.mechatrolink = ticked(kMechatrolink);
  f.etherCat = ticked(kEtherCat);
  f.model = chosen({kModelMill, kModelLathe, kModel73, kModel38});
  // kOther is left out on purpose of the list's meaning: it has no value to store.
  f.application = chosen({kMachineTools, kPlasma});
  f.generalEmergency = chosen({kGeneralClosed, kGeneralOpen, kGeneralDisabled});
  f.driveEmergency = chosen({kDriveClosed, kDriveOpen, kDriveDisabled});
  f.differentiated = ticked(kDifferentiated);
  f.guard = chosen({kGuardInCycle, kGuardStop, kGuardDisabled, kGuardAlways, kGuardOnInput, kGuardOnFlag});
  f.guardNormallyOpen = ticked(kGuardNormallyOpen);
  f.spindleLimit = FieldText(Field(ID_LIMIT_S));
  f.feedLimit = FieldText(Field(ID_LIMIT_F));
  wizardtext::Refusals refused;
  digitalbus::Store(*Tables(), f, m_StoredModel, &refused);
  // Has to follow Store, which fills the list. The page is reported as valid even after a refused
  // limit; the first refusal goes along as the second argument, and MarkRefused then receives the
  // whole list.
  SetValid(true, refused.First());
  MarkRefused(refused);
}

// Until the page has a frame, messages go straight to the base class.
SIGNED WizardDigitalBusPage::Message(const PegMessage& mesg) {
  if (!GetFrame()) return ConfigWizardPage::Message(mesg);
  if (mesg.wType == gui::MSG_CURRENT) return 0;
  // An optional holding false still enters the branch: it means the button went off, which enables
  // the wiring check box again. Only an empty one means the message was about something else.
  if (const std::optional<bool> on = Switched(mesg, kGuardDisabled)) {
    SetGuardDisabled(*on);
    return 0;
  }
  return ConfigWizardPage::Message(mesg);
}
