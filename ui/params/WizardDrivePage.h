// The wizard's first page of an axis: how the axis is driven (analogue set-point, PWM / stepper
// in open or closed loop, a field-bus drive in speed or position), where its feedback comes
// from and whether either direction is inverted. Most of it is left as facts in the axis's
// table for the axis's later pages. GUI thread only.
#pragma once

#include <cstdint>
#include <optional>

#include "ui/params/ConfigWizardPage.h"

namespace drive {

// The choices, numbered as the page's control ids.
enum Motor : int32_t { kNoMotor = 0, kDigitalSpeed = 8, kDigitalPosition = 9, kPwmClosed = 10, kPwmOpen = 11, kAnalog = 12 };
enum Feedback : int32_t { kNoFeedback = 0, kDigitalBus = 4, kLinearScale = 5, kEncoder = 6 };

struct Form {
  int32_t motor = kNoMotor;
  bool motorInverted = false;
  int32_t feedback = kNoFeedback;
  bool feedbackInverted = false;
  bool pwmNotAllowed = false;  // the letter is not X, Y or Z: no PWM / stepper
  bool openLoop = false;       // no feedback box
  std::optional<bool> digitalBusEnabled;  // unset: the button keeps its state
};

// PWM / stepper drives are offered only on the axes lettered X, Y or Z.
bool PwmAllowed(const ParameterSet& set, int32_t axis);
// What the page shows for an axis; sets the axis's bus flags, drive word and feedback facts.
// None when a table it needs is missing.
std::optional<Form> Load(ParameterSet& set, int32_t axis);
// Writes the choices into the working copy and the axis's facts; false when a table is missing.
bool Store(ParameterSet& set, int32_t axis, const Form& form);

}  // namespace drive

class WizardDrivePage : public ConfigWizardPage {
 public:
  WizardDrivePage(int x, int y, PegThing* owner, ParameterSet* tables, int32_t axis);

  SIGNED Message(const PegMessage& mesg) override;
  void LoadValues() override;
  void StoreValues() override;
  void ResetControls() override;

  bool IsPwmNotAllowed() const { return m_PwmNotAllowed; }

 private:
  friend class WizardPageProbe;  // the tests' view of the widgets
  // Controls by id (3 and 13 check boxes, 4-12 radio buttons).
  PegThing* Control(int32_t id) const;

  void ApplyPwmRule();
  void SetFeedbackBoxEnabled(bool enabled);
  void SetDigitalBusEnabled(bool enabled);
  drive::Form ReadControls() const;

  TabFocusGroup* m_MotorBox;
  TabFocusGroup* m_FeedbackBox;
  RadioButtonItem* m_Radio[13] = {};  // by control id
  CheckBoxItem* m_MotorInvert;
  CheckBoxItem* m_FeedbackInvert;
  bool m_PwmNotAllowed = false;
};
