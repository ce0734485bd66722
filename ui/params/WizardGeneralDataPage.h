// The wizard's third page of an axis: speeds and acceleration, KV gain, position and following
// thresholds, backlash, the speed potentiometer, rotary axis, software limits and which homing
// searches run. It hands the maximum speed and the two search switches on to the axis's later
// pages. GUI thread only.
#pragma once

#include <optional>
#include <string>

#include "ui/params/ConfigWizardPage.h"
#include "ui/params/WizardText.h"

namespace generaldata {

// What the page shows, as texts; a field whose parameter is missing stays unset. On load the
// check boxes are only ever ticked (a reload follows a reset of the controls).
struct Form {
  std::optional<std::wstring> maxSpeed, accel, isoSpeed, kv, inPosition, following, backlash, backlashSpeed;
  bool potentiometer = false;
  std::optional<std::wstring> potentiometerNumber;
  bool rotary = false;
  bool limitPlus = false, limitMinus = false;
  std::optional<std::wstring> limitPlusValue, limitMinusValue;
  bool switchSearch = false, camSearch = false;
};

// Which labels a store marks red; any mark, or a refused field, makes the page invalid.
struct Marks {
  bool maxSpeed = false, isoSpeed = false, potentiometer = false;
  // The bound a marked speed lies past: the motor's top speed, the axis's maximum speed.
  double maxSpeedBound = 0.0, isoSpeedBound = 0.0;
  bool maxSpeedStored = false;
  wizardtext::Refusals refused;
  bool Valid() const { return !maxSpeed && !isoSpeed && !potentiometer && refused.Empty(); }
};

// None when the axis has no table.
std::optional<Form> Load(const ParameterSet& set, int32_t axis);
Marks Store(ParameterSet& set, int32_t axis, const Form& form);
// On the spindle axis with an open-loop spindle the in-position and following-alarm thresholds
// are 0; true when they were cleared.
bool ClearSpindleThresholds(ParameterSet& set, int32_t axis);

}  // namespace generaldata

class WizardGeneralDataPage : public ConfigWizardPage {
 public:
  WizardGeneralDataPage(int x, int y, PegThing* owner, ParameterSet* tables, int32_t axis, bool newConfiguration);

  SIGNED Message(const PegMessage& mesg) override;
  void LoadValues() override;
  void StoreValues() override;
  void ResetControls() override;
  // The motor's top speed proposed as the maximum speed, and saved so.
  std::vector<OwnChange> OwnChanges() const override;
  void ClearSpindleThresholds();

 private:
  friend class WizardPageProbe;  // the tests' view of the widgets

  void SetEditable(EditField* field, bool editable);

  bool m_MaxSpeedStored = false;
  double m_LastSpeedLimit = 0.0;
  double m_LoadedMaxSpeed = 0.0;    // AXIS 13 when the page was built
  std::wstring m_ProposedMaxSpeed;  // the text of the last proposal, empty for none
  TabFocusGroup* m_Box;
};
