// The wizard's second page of an axis: the constants of its drive chain (motor speed, gear
// ratios, pulses per revolution, the digital drive's bus id, travel per revolution and a linear
// scale's resolution), with a picture of the chain that circles the focused constant. Which
// feedback fields are editable follows the drive page's choice. GUI thread only.
#pragma once

#include <optional>
#include <string>

#include "ui/params/ConfigWizardPage.h"
#include "ui/params/WizardText.h"

namespace feedbackdata {

// How the feedback fields are edited, from the drive page's facts about the axis.
enum Feedback : int32_t { kEncoder, kLinearScale, kOverBus };

struct Form {
  std::optional<std::wstring> rpm, km2, km1, pprm, id;
  std::optional<std::wstring> ke2, ke1, ppre, kunit, resolution;
  Feedback feedback = kEncoder;
  bool openLoop = false;
};

struct Marks {
  bool id = false, resolution = false;
  wizardtext::Refusals refused;  // texts that are no number in their field's range: not stored
  bool Valid() const { return !id && !resolution && refused.Empty(); }
};

// |AXIS 83 x AXIS 25 x AXIS 85 / AXIS 86|, 0 when AXIS 86 is 0.
double MotorSpeedLimit(const ParameterGroupTable& axis);
// AXIS 87 / trunc(AXIS 88) x AXIS 25 rounded half away from zero; 0 when AXIS 87 or the
// integer part of AXIS 88 is 0.
double FeedbackScale(const ParameterGroupTable& axis);
// Both derived values into the axis's table.
void ComputeDerived(ParameterGroupTable& axis);

// None when the axis has no table.
std::optional<Form> Load(const ParameterSet& set, int32_t axis);
// Stores what has text; a refused id holds back AXIS 89 only.
Marks Store(ParameterSet& set, int32_t axis, const Form& form);

}  // namespace feedbackdata

class WizardFeedbackDataPage : public ConfigWizardPage {
 public:
  static constexpr int kPictureX = 200, kPictureY = 320, kPictureWidth = 400, kPictureHeight = 160;
  static constexpr int kCircleRadius = 18, kCircleWidth = 4;
  static constexpr UCHAR kCircleColor = 82;

  WizardFeedbackDataPage(int x, int y, PegThing* owner, ParameterSet* tables, int32_t axis);

  SIGNED Message(const PegMessage& mesg) override;
  void Draw() override;
  void LoadValues() override;
  void StoreValues() override;
  void ResetControls() override;
  void MarkDriveIdInvalid();
  void MarkDriveIdValid();
  void DrawPicture();

  // The circle's centre on the screen, none for a field without one.
  std::optional<PegPoint> CircleCentre() const;

 private:
  friend class WizardPageProbe;  // the tests' view of the widgets

  void SetLabel(uint16_t id, bool red);
  void SetFeedbackState(feedbackdata::Feedback feedback, bool openLoop);
  void FocusIfShown(EditField* field);
  void PaintPicture();

  int32_t m_PictureIndex = 0;
  TabFocusGroup* m_MotorBox;
  TabFocusGroup* m_FeedbackBox;
};
