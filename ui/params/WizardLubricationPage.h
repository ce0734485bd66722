// The wizard's lubrication and general functions page: power-on wait, electronic handwheel
// (resolution and logical number) and the axes lubrication mode, times and pressure switch.
// GUI thread only.
#pragma once

#include <optional>
#include <string>

#include "ui/params/ConfigWizardPage.h"
#include "ui/params/WizardText.h"

namespace lubrication {

// Lubrication modes as general parameter 140 holds them.
enum Mode : int32_t { kDisabled = 0, kOnMotion = 1, kAlways = 2 };

// What the page shows, as texts: a field whose parameter is missing stays unset.
struct Form {
  std::optional<std::wstring> wait, resolution, handwheel;  // GEN 94, 55, 53
  std::optional<int32_t> mode;                              // GEN 140; unset: no button
  bool pressureSwitch = false;                              // GEN 143 > 0
  std::optional<std::wstring> onTime, offTime, timeout;     // GEN 142, 141, 143
};

Form Load(const ParameterSet& set);
// Writes the form into the working copy; false when the logical handwheel number is outside
// 0-3 (then not stored). Empty texts leave their parameters as they are.
// False when a text is no number in its field's range (the logical handwheel: 0-3, its sign
// dropped): that value is not stored and its field noted in `refused`.
bool Store(ParameterSet& set, const Form& form, wizardtext::Refusals* refused = nullptr);

}  // namespace lubrication

class WizardLubricationPage : public ConfigWizardPage {
 public:
  WizardLubricationPage(int x, int y, PegThing* owner, ParameterSet* tables);

  SIGNED Message(const PegMessage& mesg) override;
  void LoadValues() override;
  void StoreValues() override;
  void EnableLubricationFields();
  void DisableLubricationFields();

 private:
  friend class WizardPageProbe;  // the tests' view of the widgets
  // Its controls by id, through Control and Field: 3-5, 17-19 fields; 9-11 modes; 12 pressure
  // switch; 6-8, 14-16 labels.

  void SetPressureField(bool editable);

  TabFocusGroup* m_GeneralBox;
  TabFocusGroup* m_LubeBox;
  EditField* m_Wait;
  EditField* m_Resolution;
  EditField* m_Handwheel;
  RadioButtonItem* m_OnMotion;
  RadioButtonItem* m_Always;
  RadioButtonItem* m_Disabled;
  CheckBoxItem* m_Pressure;
  EditField* m_On;
  EditField* m_Off;
  EditField* m_Timeout;
};
