/*
 * Shows and edits how one axis finds its zero: the switch search, the mark search and the final
 * and origin positions, each in its own box. The constructor builds the controls and fills them
 * through LoadValues(), which runs again whenever the page becomes current, because other pages
 * may have changed the axis table meanwhile. StoreValues() takes the fields back into the wizard's
 * working copy, not into the parameter store. A search distance proposed from the feedback travel
 * links the two: loading proposes it, storing ends the proposals, and OwnChanges() reports it.
 */
#include "ui/params/WizardAxisZeroPage.h"

#include <cmath>
#include <cwchar>
#include <vector>

#include "core/ParamValue.h"
#include "core/params/AxisParams.h"
#include "platform/gui/PegFont.h"
#include "platform/gui/PegPrompt.h"
#include "platform/gui/gui.h"
#include "ui/frame/MainFrame.h"
#include "ui/params/ParameterSet.h"
#include "ui/params/TabFocusGroup.h"
#include "ui/params/WizardText.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"

namespace {

using namespace paramgroup;
using wizardtext::Fixed;

// PLC input bytes a switch may be read from; input number 1 is bit 0 of the first.
constexpr int32_t kFirstByte = 2, kLastByte = 23, kBitsPerByte = 8;

// Each value has one id for its control and another for its label: StoreValues() reads by the
// first and marks a too fast speed by the second.
enum : uint16_t {
  ID_ORIGIN = 3,
  ID_FINAL = 4,
  ID_ORIGIN_LABEL = 5,
  ID_FINAL_LABEL = 6,
  ID_INPUT = 8,
  ID_INPUT_LABEL = 9,
  ID_DRIVE = 10,
  ID_OPEN = 11,
  ID_CLOSED = 12,
  ID_SEARCH_LABEL = 13,
  ID_SEARCH_SPEED_LABEL = 14,
  ID_LEAVE_SPEED_LABEL = 15,
  ID_SEARCH = 16,
  ID_SEARCH_SPEED = 17,
  ID_LEAVE_SPEED = 18,
  ID_MARK_SPEED = 20,
  ID_MARK_SEARCH = 21,
  ID_APPROACH = 22,
  ID_MARK_SPEED_LABEL = 23,
  ID_MARK_SEARCH_LABEL = 24,
  ID_APPROACH_LABEL = 25,
  ID_REVERSED = 26,
};

using HelpKey = ConfigWizardPage::HelpKey;
constexpr HelpKey kHelp[] = {
    {ID_INPUT, L"IDS_135"}, {ID_CLOSED, L"IDS_136"}, {ID_OPEN, L"IDS_137"}, {ID_DRIVE, L"IDS_138"},
    {ID_REVERSED, L"IDS_164"}, {ID_SEARCH, L"IDS_139"}, {ID_SEARCH_SPEED, L"IDS_140"}, {ID_LEAVE_SPEED, L"IDS_141"},
    {ID_APPROACH, L"IDS_142"}, {ID_MARK_SEARCH, L"IDS_143"}, {ID_MARK_SPEED, L"IDS_144"}, {ID_FINAL, L"IDS_145"},
    {ID_ORIGIN, L"IDS_146"}};

// The value fields; the input is the number of a machine input (1-176: bytes 2-23).
constexpr NumberField kInput = wizardtext::WholeField(3277, 1, 176);
constexpr NumberField kSearch = wizardtext::DecimalField(3262, wizardtext::kLengths);
constexpr NumberField kSearchSpeed = wizardtext::PositiveField(3265, wizardtext::kSpeeds);
constexpr NumberField kLeaveSpeed = wizardtext::PositiveField(3264, wizardtext::kSpeeds);
constexpr NumberField kApproach = wizardtext::DecimalField(3258, wizardtext::kLengths);
constexpr NumberField kMarkSearch = wizardtext::DecimalField(3262, wizardtext::kLengths);
constexpr NumberField kMarkSpeed = wizardtext::DecimalField(3263, wizardtext::kSpeeds);
constexpr NumberField kFinal = wizardtext::DecimalField(3266, wizardtext::kLengths);
constexpr NumberField kOrigin = wizardtext::DecimalField(3267, wizardtext::kLengths);
const NumberFieldTable kNumberFields("WizardAxisZeroPage", {&kInput, &kSearch, &kSearchSpeed, &kLeaveSpeed, &kApproach,
                                                             &kMarkSearch, &kMarkSpeed, &kFinal, &kOrigin});

}  // namespace

namespace axiszero {

// Turns a stored byte and bit into the number shown, 8 * byte + bit - 15: byte 2 bit 0 gives 1,
// byte 23 bit 7 gives 176. A byte outside 2 to 23 is moved to the nearer end, so a stored 0 is
// shown as an input of byte 2; the bit is taken as it is.
int32_t InputNumber(double byteValue, double bitValue) {
  int32_t byte = TruncToInt32(byteValue);
  if (byte < kFirstByte) byte = kFirstByte;
  if (byte > kLastByte) byte = kLastByte;
  return kBitsPerByte * byte + TruncToInt32(bitValue) - (kBitsPerByte * kFirstByte - 1);
}

// Numbers below 1 are refused like those above 176: they would give a negative bit.
std::optional<InputAddress> InputAddressOf(int32_t number) {
  if (number < 1 || number > kBitsPerByte * (kLastByte - kFirstByte + 1)) return std::nullopt;
  // The inverse of InputNumber(): 20 gives bit 19 % 8 = 3 and byte (19 - 3) / 8 + 2 = 4, and 8 * 4
  // + 3 - 15 is 20 again.
  const int32_t bit = (number - 1) % kBitsPerByte;
  return InputAddress{(number - 1 - bit) / kBitsPerByte + kFirstByte, bit};
}

// Chooses the switch source to store from the page's buttons. An axis stored without a search
// keeps that whatever is selected, so this page cannot turn the search on. With no button selected
// the stored kind also stays. The order matters: closed comes before open, and open before the
// drive, whose plain form needs a digital bus and otherwise becomes kOpen.
int32_t SwitchKind(int32_t stored, bool closed, bool open, bool drive, bool reversed, bool digitalBus) {
  if (stored == kNoSearch) return kNoSearch;
  if (closed) return kClosed;
  if (open) return kOpen;
  if (drive) return reversed ? kDriveReversed : digitalBus ? kDrive : kOpen;
  return stored;
}

}  // namespace axiszero

WizardAxisZeroPage::WizardAxisZeroPage(int x, int y, PegThing* owner, ParameterSet* tables, int32_t axis,
                                       bool newConfiguration)
    : ConfigWizardPage(tables, axis), m_New(newConfiguration) {
  Place(x, y);
  // Box edges are offsets from the page's own x and y, as are the rows and buttons placed below.
  auto box = [&](int top, int bottom, int32_t text) {
    TabFocusGroup* g = NewBox(PegRect(x + 104, y + top, x + 693, y + bottom), text);
    AddToEnd(g, false);
    return g;
  };
  constexpr RowColumns kRow{119, 547, 548, 677, 24};
  auto radio = [&](TabFocusGroup* g, int left, int right, int top, int32_t text, uint16_t id) {
    AddRadio(g, PegRect(x + left, y + top, x + right, y + top + 23), text, id);
  };
  m_SwitchBox = box(10, 214, 3217);
  auto* input = AddRow(m_SwitchBox, kRow, 30, kInput, ID_INPUT_LABEL, ID_INPUT);
  radio(m_SwitchBox, 119, 547, 55, 3260, ID_CLOSED);
  radio(m_SwitchBox, 119, 547, 80, 3261, ID_OPEN);
  radio(m_SwitchBox, 119, 362, 105, 3259, ID_DRIVE);
  AddCheck(m_SwitchBox, PegRect(x + 399, y + 105, x + 601, y + 128), 3197, ID_REVERSED);
  AddRow(m_SwitchBox, kRow, 130, kSearch, ID_SEARCH_LABEL, ID_SEARCH);
  AddRow(m_SwitchBox, kRow, 155, kSearchSpeed, ID_SEARCH_SPEED_LABEL, ID_SEARCH_SPEED);
  auto* leave = AddRow(m_SwitchBox, kRow, 180, kLeaveSpeed, ID_LEAVE_SPEED_LABEL, ID_LEAVE_SPEED);
  m_MarkBox = box(235, 338, 3218);
  auto* approach = AddRow(m_MarkBox, kRow, 255, kApproach, ID_APPROACH_LABEL, ID_APPROACH);
  AddRow(m_MarkBox, kRow, 280, kMarkSearch, ID_MARK_SEARCH_LABEL, ID_MARK_SEARCH);
  auto* markSpeed = AddRow(m_MarkBox, kRow, 305, kMarkSpeed, ID_MARK_SPEED_LABEL, ID_MARK_SPEED);
  m_HomeBox = box(360, 442, 3214);
  auto* final = AddRow(m_HomeBox, kRow, 380, kFinal, ID_FINAL_LABEL, ID_FINAL);
  auto* origin = AddRow(m_HomeBox, kRow, 405, kOrigin, ID_ORIGIN_LABEL, ID_ORIGIN);

  SetFrame(owner);
  AddHelp(kHelp);
  // Comes after the rows are added, since the current control is looked up by id among the box's
  // children. The last two arguments are the ends of the box's TAB order.
  m_SwitchBox->SetControls(ID_INPUT, input, leave);
  m_MarkBox->SetControls(ID_APPROACH, approach, markSpeed);
  m_HomeBox->SetControls(ID_FINAL, final, origin);

  ParameterGroupTable* table = AxisTable();
  // The travel against which LoadValues() detects a recomputed one. For a new configuration it is
  // 0, so any other travel is proposed; otherwise only a change since the page was built counts.
  m_TravelAtStart = m_New || !table ? 0.0 : table->GetFeedbackScale();
  // A negative stored distance means a search in the other direction, and a proposal for an
  // existing axis has to keep it. LoadValues() uses this sign, so it is set before the first load.
  if (!m_New && table)
    if (auto* p = table->Find(kAxisGeneral, axp::MARKER_SEARCH); p && !(p->GetValue() >= 0)) m_SearchSign = -1.0;
  if (const ParameterDescriptor* p = table ? table->Find(kAxisGeneral, axp::MARKER_SEARCH) : nullptr)
    m_LoadedSearch = p->GetValue();
  LoadValues();
}

// Reports the search distance as the page's own change, with its old and new value. That holds
// only while the field still shows the proposed text and the working copy differs from the value
// first loaded. With 10 loaded and a proposed 5 stored, it returns 10 and 5; once the operator
// types another distance, it returns nothing.
std::vector<ConfigWizardPage::OwnChange> WizardAxisZeroPage::OwnChanges() const {
  const ParameterGroupTable* t = AxisTable();
  const ParameterDescriptor* p = t ? t->Find(kAxisGeneral, axp::MARKER_SEARCH) : nullptr;
  if (!p || m_ProposedSearch.empty() || wizardtext::FieldText(Field(ID_MARK_SEARCH)) != m_ProposedSearch ||
      p->GetValue() == m_LoadedSearch)
    return {};
  return {{kMarkSearch.caption, m_LoadedSearch, p->GetValue()}};
}

bool WizardAxisZeroPage::DigitalBus() const {
  ParameterGroupTable* t = AxisTable();
  return t && (t->IsMechatrolinkAxis() || t->IsSecondBusAxis());
}

// Needs an axis table; LoadValues() checks for one before calling.
void WizardAxisZeroPage::UpdateSearchBoxes() {
  ParameterGroupTable* t = AxisTable();
  const bool sw = t->IsLimitSwitchSearch(), mark = t->IsZeroCamSearch();
  // Without a change of search kind nothing is touched, so a reload does not pull the focus away
  // from the operator's control.
  if (sw == m_LastSwitchSearch && mark == m_LastMarkSearch) return;
  SetEnabled(m_SwitchBox, sw);
  SetEnabled(m_MarkBox, mark);
  // The home positions apply to both kinds of search, so this box is closed only when neither is
  // in use.
  SetEnabled(m_HomeBox, sw || mark);
  // The focus may be in a box that has just been disabled, so it moves to the first control of an
  // enabled one, or to the page itself when there is none. A hidden page must not take it.
  if (IsVisible()) g_MainFrame.FocusObject(sw ? Control(ID_INPUT) : mark ? Control(ID_APPROACH) : this);
  m_LastSwitchSearch = sw;
  m_LastMarkSearch = mark;
  Redraw();
}

void WizardAxisZeroPage::LoadValues() {
  ParameterGroupTable* t = AxisTable();
  if (!t) return;
  UpdateSearchBoxes();
  auto* closed = static_cast<RadioButtonItem*>(Control(ID_CLOSED));
  auto* drive = static_cast<RadioButtonItem*>(Control(ID_DRIVE));
  auto* reversed = static_cast<CheckBoxItem*>(Control(ID_REVERSED));
  if (auto* p = t->Find(kAxisGeneral, axp::HOME_SWITCH_SOURCE)) {
    const int32_t kind = TruncToInt32(p->GetValue());
    // Without a search the buttons are left as they are; SwitchKind() ignores them on storing.
    if (kind != axiszero::kNoSearch) {
      if (kind == axiszero::kClosed) closed->SetSelected(true);
      if (kind == axiszero::kOpen) static_cast<RadioButtonItem*>(Control(ID_OPEN))->SetSelected(true);
      if (!DigitalBus()) {
        // Without a digital drive its switch cannot be the reference.
        if (drive->IsSelected()) closed->SetSelected(true);
        drive->SetSelected(false);
        drive->Disable();
        reversed->Disable();
        Redraw();
      } else if (kind == axiszero::kDrive || kind == axiszero::kDriveReversed) {
        drive->SetSelected(true);
        if (kind == axiszero::kDriveReversed) reversed->SetSelected(true);
      }
    }
  }
  if (auto* p = t->Find(kAxisGeneral, axp::MARKER_SEARCH)) {
    double shown = p->GetValue();
    // A travel the feedback page has recomputed is proposed as the search distance, until the
    // operator's own distance has been stored once.
    if (!m_SearchDistanceStored && !m_ProposalSuppressed && t->GetFeedbackScale() != m_TravelAtStart) {
      // With -10 stored and a travel recomputed as 5, the proposal is -5; a new configuration
      // takes the travel unsigned.
      shown = t->GetFeedbackScale() * (m_New ? 1.0 : m_SearchSign);
      m_ProposedSearch = Fixed(shown);
    }
    Field(ID_MARK_SEARCH)->DataSet(Fixed(shown).c_str());
  }
  // The suppression covers a single load; the next one may propose again.
  m_ProposalSuppressed = false;
  {
    ParameterDescriptor* byte = t->Find(kAxisZeroSwitch, axp::HOME_SWITCH_BYTE);
    ParameterDescriptor* bit = t->Find(kAxisZeroSwitch, axp::HOME_SWITCH_BIT);
    wchar_t text[32];
    // A missing byte or bit parameter counts as byte 2 or bit 0, so with both missing the field
    // shows input 1.
    std::swprintf(text, 32, L"%ld",
                  long(axiszero::InputNumber(byte ? byte->GetValue() : kFirstByte, bit ? bit->GetValue() : 0)));
    Field(ID_INPUT)->DataSet(text);
  }
  // A parameter missing from its group leaves the field's text alone.
  auto show = [&](const char* group, int32_t number, uint16_t id) {
    if (auto* p = t->Find(group, number)) Field(id)->DataSet(Fixed(p->GetValue()).c_str());
  };
  show(kAxisZeroSwitch, axp::HOME_SEARCH, ID_SEARCH);
  show(kAxisZeroSwitch, axp::HOME_SEARCH_FEED, ID_SEARCH_SPEED);
  show(kAxisZeroSwitch, axp::HOME_LEAVE_FEED, ID_LEAVE_SPEED);
  show(kAxisZeroMark, axp::HOME_PREPOSITION, ID_APPROACH);
  show(kAxisZeroMark, axp::MARKER_FEED, ID_MARK_SPEED);
  show(kAxisZeroHome, axp::HOME_FINAL_POSITION, ID_FINAL);
  show(kAxisZeroHome, axp::HOME_POSITION, ID_ORIGIN);
  Redraw();
}

// Takes each field into the working copy on its own: an empty or refused one leaves its parameter
// at the old value while the others are still stored. Refusals and speeds above the limit are
// collected on the way and shown together at the end.
void WizardAxisZeroPage::StoreValues() {
  ParameterGroupTable* t = AxisTable();
  if (!t) return;
  wizardtext::Refusals refused;
  // No text: no value; a text that is no number in the field's range: refused, no value.
  auto text = [&](uint16_t id, const NumberField& field) -> std::optional<double> {
    const std::wstring s = wizardtext::FieldText(Field(id));
    if (s.empty()) return std::nullopt;
    return wizardtext::Number(field, s, refused);
  };
  // The ids passed here are radio buttons except ID_REVERSED, a check box, hence the second cast.
  // Another kind of control must not be asked for.
  auto selected = [&](uint16_t id) {
    if (auto* r = dynamic_cast<PegRadioButton*>(Control(id))) return r->IsSelected();
    return static_cast<PegCheckBox*>(Control(id))->IsSelected();
  };
  if (auto* p = t->Find(kAxisGeneral, axp::HOME_SWITCH_SOURCE))
    p->SetValue(axiszero::SwitchKind(TruncToInt32(p->GetValue()), selected(ID_CLOSED), selected(ID_OPEN),
                                     selected(ID_DRIVE), selected(ID_REVERSED), DigitalBus()));
  if (auto* p = t->Find(kAxisGeneral, axp::MARKER_SEARCH))
    if (const std::optional<double> v = text(ID_MARK_SEARCH, kMarkSearch)) {
      p->SetValue(*v);
      // From now on LoadValues() shows the stored distance, even if the travel changes again. A
      // proposal stored unedited counts too; an empty or refused field does not.
      m_SearchDistanceStored = true;
    }
  ParameterDescriptor* byte = t->Find(kAxisZeroSwitch, axp::HOME_SWITCH_BYTE);
  ParameterDescriptor* bit = t->Find(kAxisZeroSwitch, axp::HOME_SWITCH_BIT);
  // Byte and bit form one address, so both are written or neither.
  if (byte && bit)
    if (const std::optional<double> v = text(ID_INPUT, kInput))
      if (const std::optional<axiszero::InputAddress> address = axiszero::InputAddressOf(int32_t(*v))) {
        byte->SetValue(address->byte);
        bit->SetValue(address->bit);
      }
  if (auto* p = t->Find(kAxisZeroSwitch, axp::HOME_SEARCH))
    if (const std::optional<double> v = text(ID_SEARCH, kSearch)) p->SetValue(*v);
  // Marked when above the axis's maximum speed, but stored all the same.
  std::vector<uint16_t> tooFast;
  // With `absolute` the sign is dropped before both the comparison and the write, so -50 would
  // count and be stored as 50; the mark speed keeps its sign. A speed equal to the maximum is not
  // marked.
  auto speed = [&](ParameterDescriptor* p, uint16_t id, const NumberField& field, uint16_t label, bool absolute) {
    if (!p) return;
    const std::optional<double> typed = text(id, field);
    if (!typed) return;
    const double v = absolute ? std::fabs(*typed) : *typed;
    if (v > t->GetMaxSpeed()) tooFast.push_back(label);
    p->SetValue(v);
  };
  speed(t->Find(kAxisZeroSwitch, axp::HOME_SEARCH_FEED), ID_SEARCH_SPEED, kSearchSpeed, ID_SEARCH_SPEED_LABEL, true);
  speed(t->Find(kAxisZeroSwitch, axp::HOME_LEAVE_FEED), ID_LEAVE_SPEED, kLeaveSpeed, ID_LEAVE_SPEED_LABEL, true);
  if (auto* p = t->Find(kAxisZeroMark, axp::HOME_PREPOSITION))
    if (const std::optional<double> v = text(ID_APPROACH, kApproach)) p->SetValue(*v);
  speed(t->Find(kAxisZeroMark, axp::MARKER_FEED), ID_MARK_SPEED, kMarkSpeed, ID_MARK_SPEED_LABEL, false);
  if (auto* p = t->Find(kAxisZeroHome, axp::HOME_FINAL_POSITION))
    if (const std::optional<double> v = text(ID_FINAL, kFinal)) p->SetValue(*v);
  if (auto* p = t->Find(kAxisZeroHome, axp::HOME_POSITION))
    if (const std::optional<double> v = text(ID_ORIGIN, kOrigin)) p->SetValue(*v);
  MarkRefused(refused);
  // A refused speed yields no value and never gets into this list, so no field is marked for both
  // reasons.
  for (uint16_t label : tooFast) MarkLabel(label, true);
  SetValid(tooFast.empty(), refused.First());
}

// Clears the switch choice and gives the drive button back, which LoadValues() disables on an axis
// without a digital bus but never enables. LoadValues() selects the stored kind without clearing
// the closed and open buttons itself, so an old choice has to be removed here before another one
// is loaded.
void WizardAxisZeroPage::ResetControls() {
  MarkLabel(ID_INPUT_LABEL, false);
  auto* drive = static_cast<RadioButtonItem*>(Control(ID_DRIVE));
  drive->SetSelected(false);
  drive->Enable();
  static_cast<RadioButtonItem*>(Control(ID_OPEN))->SetSelected(false);
  static_cast<RadioButtonItem*>(Control(ID_CLOSED))->SetSelected(false);
  Redraw();
}

SIGNED WizardAxisZeroPage::Message(const PegMessage& mesg) {
  if (!GetFrame()) return ConfigWizardPage::Message(mesg);
  // The bus, the kinds of search and the feedback travel live in the axis table and can change
  // while another page is shown, so the page reads everything anew. The message ends here and does
  // not reach the base class.
  if (mesg.wType == gui::MSG_CURRENT) {
    LoadValues();
    return 0;
  }
  return ConfigWizardPage::Message(mesg);
}
