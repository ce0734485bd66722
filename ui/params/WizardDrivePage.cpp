/*
 * Moves one axis's drive and feedback choices between the parameter tables and a page of radio
 * buttons and check boxes. Load turns parameters into a Form and records facts on the axis table:
 * open loop, bus flags, drive word and kind of feedback. Store does the reverse with the Form that
 * ReadControls gathers. The order inside both matters, because later steps test flags that earlier
 * ones set, such as the bus flags before the feedback is judged. Message keeps dependent buttons
 * in step while the user switches between drives.
 */
#include "ui/params/WizardDrivePage.h"

#include "core/ParamValue.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "platform/gui/PegFont.h"
#include "platform/gui/gui.h"
#include "ui/params/ParameterSet.h"
#include "ui/params/TabFocusGroup.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"

namespace {

using namespace paramgroup;

// These two ids share one number range with the Motor and Feedback values, so neither may collide
// with a radio button's id.
enum : uint16_t { ID_MOTOR_INVERT = 3, ID_FEEDBACK_INVERT = 13 };

constexpr int32_t kLinearScaleBit = 4;  // of AXIS FUNCTIONS: the feedback device is a linear scale
// Set means speed mode, clear means position mode; Load and Store both read the bit this way.
constexpr int32_t kSpeedModeBit = static_cast<int32_t>(axp::kStationLoopSetPoint);
constexpr int32_t kOwnFeedbackBit = static_cast<int32_t>(axp::kStationOtherFeedback);
constexpr int32_t kStationBits = static_cast<int32_t>(axp::kStationNumber);

using HelpKey = ConfigWizardPage::HelpKey;
constexpr HelpKey kHelp[] = {{drive::kAnalog, L"IDS_098"},      {drive::kPwmOpen, L"IDS_099"},
                             {drive::kPwmClosed, L"IDS_100"},   {drive::kDigitalPosition, L"IDS_101"},
                             {drive::kDigitalSpeed, L"IDS_102"}, {ID_MOTOR_INVERT, L"IDS_103"},
                             {drive::kEncoder, L"IDS_104"},     {drive::kLinearScale, L"IDS_105"},
                             {drive::kDigitalBus, L"IDS_106"},  {ID_FEEDBACK_INVERT, L"IDS_107"}};

// Reads flags on the table, so the answer depends on how far Load or Store has got in setting
// them.
bool OnBus(const ParameterGroupTable& t) { return t.IsMechatrolinkAxis() || t.IsSecondBusAxis(); }
bool IsPwm(int32_t motor) { return motor == drive::kPwmOpen || motor == drive::kPwmClosed; }

}  // namespace

namespace drive {

// Only capital letters match: an axis lettered 'x' or 'A' gets no PWM drive.
bool PwmAllowed(const ParameterSet& set, int32_t axis) {
  const char letter = set.GetAxisLetter(axis);
  return letter == 'X' || letter == 'Y' || letter == 'Z';
}

std::optional<Form> Load(ParameterSet& set, int32_t axis) {
  ParameterGroupTable* t = set.GetAxisTable(axis);
  ParameterGroupTable* hidden = set.GetHiddenGeneralTable();
  // Checked before the first write, so a return without a form leaves the axis's facts as they
  // were.
  if (!t || !hidden) return std::nullopt;
  Form f;
  // Starts from closed loop; only the open-loop PWM case below sets the flag again, so an earlier
  // choice does not linger.
  t->SetOpenLoopDrive(false);
  f.pwmNotAllowed = !PwmAllowed(set, axis);
  // Only an axis with a station number is a bus axis, whatever the bus word says.
  ParameterDescriptor* word = t->Find(kAxisMotorDrive, axp::DRIVE_ADDRESS);
  const bool busDrive = word && (TruncToInt32(word->GetValue()) & kStationBits) != 0;
  if (hidden->FindGroup(kHide)) {
    if (ParameterDescriptor* p = hidden->Find(kHide, gen::MLINK_CONFIG)) {
      const int32_t w = TruncToInt32(p->GetValue());
      // Either of the two low bits names the first bus and the next bit the second: 4 raises only
      // the second flag, 5 raises both. Load only raises these flags; Store clears them when it
      // writes a non-bus motor.
      if ((w & 3) && busDrive) t->SetMechatrolinkAxis(true);
      if ((w & 4) && busDrive) t->SetSecondBusAxis(true);
    }
    // One parameter per axis, numbered upward from AXIS_TYPE_FIRST. A bus axis skips it, since its
    // motor choice comes from the drive word further down.
    ParameterDescriptor* kind = hidden->Find(kHide, gen::AXIS_TYPE_FIRST + axis);
    if (kind && !OnBus(*t)) {
      // The stored kinds have their own numbering, unlike the control ids, and Store must write
      // the same three. Another value leaves kNoMotor, and no motor button gets selected.
      switch (TruncToInt32(kind->GetValue())) {
        case 1: f.motor = kAnalog; break;
        case 0: f.motor = kPwmOpen; break;
        case 2: f.motor = kPwmClosed; break;
        default: break;
      }
      // A PWM drive stored on an axis that may not have one is shown as analogue.
      if (IsPwm(f.motor) && f.pwmNotAllowed) f.motor = kAnalog;
      // Tested after the fallback to analogue, so an axis that may not have PWM is not put in open
      // loop here.
      if (f.motor == kPwmOpen) {
        f.openLoop = true;
        t->SetOpenLoopDrive(true);
      }
    }
  }
  // From here on the table's own copy of the word is used; if the parameter is missing, the copy
  // keeps its earlier value.
  if (word) t->SetDriveWord(TruncToInt32(word->GetValue()));
  const int32_t d = t->GetDriveWord();
  if (OnBus(*t) && d != 0) {
    f.motor = (d & kSpeedModeBit) ? kDigitalSpeed : kDigitalPosition;
    f.digitalBusEnabled = true;
  }
  // The sign of the gain carries the direction: -0.5 counts as inverted, 0 and 0.5 do not.
  if (ParameterDescriptor* p = t->Find(kAxisMotorDrive, axp::PID_GAIN)) f.motorInverted = p->GetValue() < 0.0;
  if (t->FindGroup(kAxisFeedbackType)) {
    if (OnBus(*t)) {
      if (d != 0 && !(d & kOwnFeedbackBit)) {
        f.feedback = kDigitalBus;
        // Clearing this also makes the encoder or scale test below skip, which would otherwise
        // replace the bus choice.
        t->SetInputFeedback(false);
      } else if (d != 0) {
        // The bus drive reads an encoder or scale of the axis's own.
        t->SetInputFeedback(true);
      }
    } else {
      // False makes LoadValues disable the bus feedback button, whereas an unset value would leave
      // it alone.
      f.digitalBusEnabled = false;
    }
    if (ParameterDescriptor* p = t->Find(kAxisFeedbackType, axp::UNITS_PER_REV))
      f.feedbackInverted = p->GetValue() < 0.0;
    if (ParameterDescriptor* p = t->Find(kAxisFeedbackType, axp::FUNCTIONS); p && t->IsInputFeedback()) {
      // A FUNCTIONS value of 6 has the bit set and gives a linear scale; 3 does not and gives an
      // encoder.
      const bool linear = (TruncToInt32(p->GetValue()) & kLinearScaleBit) != 0;
      f.feedback = linear ? kLinearScale : kEncoder;
      t->SetEncoderFeedback(!linear);
    }
  }
  return f;
}

// A missing hidden table does not stop the store: the drive kind is then not written and no bus
// flag is raised, but the axis's own parameters still are.
bool Store(ParameterSet& set, int32_t axis, const Form& f) {
  ParameterGroupTable* t = set.GetAxisTable(axis);
  if (!t) return false;
  ParameterGroupTable* hidden = set.GetHiddenGeneralTable();
  ParameterDescriptor* busWord = hidden ? hidden->Find(kHide, gen::MLINK_CONFIG) : nullptr;
  const int32_t w33 = busWord ? TruncToInt32(busWord->GetValue()) : 0;
  t->SetOpenLoopDrive(false);
  if (ParameterDescriptor* kind = hidden ? hidden->Find(kHide, gen::AXIS_TYPE_FIRST + axis) : nullptr) {
    // Stays true only for the three non-bus motors. With a digital drive or no choice, the stored
    // kind and the bus flags are left as they are.
    bool written = true;
    if (f.motor == kAnalog) {
      kind->SetValue(1.0);
    } else if (f.motor == kPwmOpen) {
      kind->SetValue(0.0);
      t->SetOpenLoopDrive(true);
      // Final for open loop, because the whole feedback step below is skipped then.
      t->SetInputFeedback(false);
    } else if (f.motor == kPwmClosed) {
      kind->SetValue(2.0);
    } else {
      written = false;
    }
    if (written) {
      t->SetMechatrolinkAxis(false);
      t->SetSecondBusAxis(false);
    }
  }
  if (t->FindGroup(kAxisMotorDrive)) {
    if (t->Find(kAxisMotorDrive, axp::DRIVE_ADDRESS)) {
      int32_t d = t->GetDriveWord();
      // Only the mode bit changes; the station number and the other bits of the word survive.
      if (f.motor == kDigitalSpeed) d |= kSpeedModeBit;
      if (f.motor == kDigitalPosition) d &= ~kSpeedModeBit;
      if (f.motor == kDigitalSpeed || f.motor == kDigitalPosition) {
        // The configured buses decide which flag is raised, so with 0 the axis stays off both. No
        // station number is needed here; feedbackdata::Store checks the typed one against these
        // flags.
        if (w33 & 3) t->SetMechatrolinkAxis(true);
        if (w33 & 4) t->SetSecondBusAxis(true);
      }
      t->SetDriveWord(d);
    }
    t->SetDriveInverted(f.motorInverted);
  }
  if (!t->IsOpenLoopDrive() && t->FindGroup(kAxisFeedbackType)) {
    if (OnBus(*t)) {
      // Read again because the motor step above may have changed the word.
      int32_t d = t->GetDriveWord();
      if (f.feedback == kDigitalBus) {
        d &= ~kOwnFeedbackBit;
        t->SetInputFeedback(false);
      } else if (f.feedback == kLinearScale || f.feedback == kEncoder) {
        d |= kOwnFeedbackBit;
        t->SetInputFeedback(true);
      }
      t->SetDriveWord(d);
    }
    t->SetFeedbackInverted(f.feedbackInverted);
    if (ParameterDescriptor* p = t->Find(kAxisFeedbackType, axp::FUNCTIONS)) {
      int32_t v = TruncToInt32(p->GetValue());
      // Any choice but the linear scale clears the bit and keeps the others: 7 becomes 3 for an
      // encoder, 3 becomes 7 for a scale.
      v = f.feedback == kLinearScale ? (v | kLinearScaleBit) : (v & ~kLinearScaleBit);
      p->SetValue(v);
    }
    if (f.feedback == kLinearScale || f.feedback == kEncoder) {
      t->SetEncoderFeedback(f.feedback == kEncoder);
      t->SetInputFeedback(true);
    }
  }
  return true;
}

}  // namespace drive

WizardDrivePage::WizardDrivePage(int x, int y, PegThing* owner, ParameterSet* tables, int32_t axis)
    : ConfigWizardPage(tables, axis) {
  Place(x, y);
  auto radio = [&](TabFocusGroup* box, int top, int32_t text, uint16_t id) {
    // The id doubles as the array index, so it must stay below 13.
    m_Radio[id] = AddRadio(box, PegRect(x + 165, y + top, x + 634, y + top + 24), text, id);
  };
  auto check = [&](TabFocusGroup* box, int top, uint16_t id) {
    return AddCheck(box, PegRect(x + 165, y + top, x + 634, y + top + 19), 3362, id);
  };
  m_MotorBox = NewBox(PegRect(x + 150, y + 45, x + 649, y + 220), 3358);
  radio(m_MotorBox, 65, 3234, drive::kAnalog);
  radio(m_MotorBox, 90, 3238, drive::kPwmOpen);
  radio(m_MotorBox, 115, 3237, drive::kPwmClosed);
  radio(m_MotorBox, 140, 3235, drive::kDigitalPosition);
  radio(m_MotorBox, 165, 3236, drive::kDigitalSpeed);
  m_MotorInvert = check(m_MotorBox, 190, ID_MOTOR_INVERT);
  m_FeedbackBox = NewBox(PegRect(x + 150, y + 285, x + 649, y + 409), 3357);
  radio(m_FeedbackBox, 305, 3057, drive::kEncoder);
  radio(m_FeedbackBox, 330, 3206, drive::kLinearScale);
  radio(m_FeedbackBox, 355, 3205, drive::kDigitalBus);
  m_FeedbackInvert = check(m_FeedbackBox, 380, ID_FEEDBACK_INVERT);
  AddToEnd(m_MotorBox, false);
  AddToEnd(m_FeedbackBox, false);
  SetFrame(owner);
  AddHelp(kHelp);
  m_MotorBox->SetControls(drive::kAnalog, m_Radio[drive::kAnalog], m_MotorInvert);
  m_FeedbackBox->SetControls(drive::kEncoder, m_Radio[drive::kEncoder], m_FeedbackInvert);
  LoadValues();
}

PegThing* WizardDrivePage::Control(int32_t id) const {
  // The check boxes are answered first because 13 lies past the end of m_Radio. Ids without a
  // button, such as 7, give null.
  if (id == ID_MOTOR_INVERT) return m_MotorInvert;
  if (id == ID_FEEDBACK_INVERT) return m_FeedbackInvert;
  return id >= 0 && id < 13 ? m_Radio[id] : nullptr;
}

void WizardDrivePage::ApplyPwmRule() {
  // Worked out from the tables at each call, so a changed axis letter is picked up. Without tables
  // PWM counts as not allowed.
  m_PwmNotAllowed = !(Tables() && drive::PwmAllowed(*Tables(), Axis()));
  for (int32_t id : {drive::kPwmOpen, drive::kPwmClosed}) SetEnabled(m_Radio[id], !m_PwmNotAllowed);
  Redraw(m_MotorBox);
}

void WizardDrivePage::SetFeedbackBoxEnabled(bool enabled) {
  SetEnabled(m_FeedbackBox, enabled);
  Redraw(this);
}

void WizardDrivePage::SetDigitalBusEnabled(bool enabled) {
  SetEnabled(m_Radio[drive::kDigitalBus], enabled);
  Redraw(m_FeedbackBox);
}

void WizardDrivePage::ResetControls() {
  // Enabled whatever the axis letter; the next ApplyPwmRule puts the restriction back.
  for (int32_t id : {drive::kPwmOpen, drive::kPwmClosed}) m_Radio[id]->Enable();
  m_MotorInvert->SetSelected(false);
  m_FeedbackInvert->SetSelected(false);
  for (RadioButtonItem* r : m_Radio)
    if (r) r->Style(uint16_t(r->Style() & ~gui::BF_SELECTED));
  Redraw(m_MotorBox);
}

// Selects and ticks but does not untick, so going from inverted to not inverted shows only after
// ResetControls has run.
void WizardDrivePage::LoadValues() {
  if (!Tables()) return;
  const std::optional<drive::Form> f = drive::Load(*Tables(), Axis());
  if (!f) return;
  // The feedback box comes to the front again.
  Remove(m_FeedbackBox, false);
  AddToEnd(m_FeedbackBox, false);
  ApplyPwmRule();
  // Hidden pages get no signals from their buttons: the side effects are done here.
  if (f->motor != drive::kNoMotor) m_Radio[f->motor]->SetSelected(true);
  if (f->openLoop) SetFeedbackBoxEnabled(false);
  if (f->motor == drive::kAnalog) m_MotorBox->SetFocusControl(drive::kAnalog);
  if (f->digitalBusEnabled) SetDigitalBusEnabled(*f->digitalBusEnabled);
  if (f->motorInverted) m_MotorInvert->SetSelected(true);
  if (f->feedback != drive::kNoFeedback) m_Radio[f->feedback]->SetSelected(true);
  if (f->feedbackInverted) m_FeedbackInvert->SetSelected(true);
}

// With no button selected the choice stays at kNoMotor or kNoFeedback. Store does not read the
// flags left at their defaults.
drive::Form WizardDrivePage::ReadControls() const {
  drive::Form f;
  for (int32_t id : {drive::kAnalog, drive::kPwmOpen, drive::kPwmClosed, drive::kDigitalPosition, drive::kDigitalSpeed})
    if (m_Radio[id]->IsSelected()) f.motor = id;
  for (int32_t id : {drive::kEncoder, drive::kLinearScale, drive::kDigitalBus})
    if (m_Radio[id]->IsSelected()) f.feedback = id;
  f.motorInverted = m_MotorInvert->IsSelected();
  f.feedbackInverted = m_FeedbackInvert->IsSelected();
  return f;
}

void WizardDrivePage::StoreValues() {
  if (!Tables()) return;
  // The page has no typed text that could be refused, so it is valid at every store.
  SetValid(true);
  drive::Store(*Tables(), Axis(), ReadControls());
}

SIGNED WizardDrivePage::Message(const PegMessage& mesg) {
  if (!GetFrame()) return ConfigWizardPage::Message(mesg);
  if (mesg.wType == gui::MSG_CURRENT) {
    if (Tables()) {
      // The same fallback as in Load, applied to the buttons in case the axis letter has changed
      // since. It comes before ApplyPwmRule, which disables the PWM buttons.
      if (!drive::PwmAllowed(*Tables(), Axis()) &&
          (m_Radio[drive::kPwmOpen]->IsSelected() || m_Radio[drive::kPwmClosed]->IsSelected())) {
        m_Radio[drive::kAnalog]->SetSelected(true);
        m_MotorBox->SetFocusControl(drive::kAnalog);
        Presentation()->MoveFocusTree(m_Radio[drive::kAnalog]);
      }
      ApplyPwmRule();
    }
    return 0;
  }
  if (const std::optional<bool> on = Switched(mesg, drive::kPwmOpen)) {
    if (*on) {
      SetFeedbackBoxEnabled(false);
    } else {
      m_FeedbackBox->Enable();
      // Leaving open loop frees the feedback box, but feedback over the bus is offered only with a
      // digital drive.
      if (!m_Radio[drive::kDigitalPosition]->IsSelected() && !m_Radio[drive::kDigitalSpeed]->IsSelected())
        m_Radio[drive::kDigitalBus]->Disable();
      Redraw(this);
    }
    return 0;
  }
  if (const std::optional<bool> on = Switched(mesg, drive::kDigitalSpeed)) {
    SetDigitalBusEnabled(*on);
    return 0;
  }
  if (const std::optional<bool> on = Switched(mesg, drive::kDigitalPosition)) {
    SetEnabled(m_Radio[drive::kDigitalBus], *on);
    // Otherwise a disabled button would stay selected and be stored; the encoder takes its place.
    if (!*on && m_Radio[drive::kDigitalBus]->IsSelected()) m_Radio[drive::kEncoder]->SetSelected(true);
    Redraw(m_FeedbackBox);
    return 0;
  }
  // Switches of the remaining radio buttons need no side effect and end here; other messages go to
  // the base class.
  for (int32_t id = drive::kDigitalBus; id <= drive::kAnalog; ++id)
    if (Switched(mesg, uint16_t(id))) return 0;
  return ConfigWizardPage::Message(mesg);
}
