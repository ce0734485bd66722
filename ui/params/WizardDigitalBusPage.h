// The wizard's digital bus and safety page: the CNC model (whose change writes that model's
// channel defaults), the field buses, the application, how the general and drive emergency
// inputs are wired and what the safety guard input does, with its speed and feed limits.
// GUI thread only.
#pragma once

#include <optional>
#include <string>

#include "ui/params/ConfigWizardPage.h"
#include "ui/params/WizardText.h"

namespace digitalbus {

// Control ids of the radio buttons and check boxes.
enum : int32_t {
  kGuardNormallyOpen = 31,
  kMechatrolink = 33,
  kEtherCat = 34,
  kDifferentiated = 14,
  kModelMill = 28,
  kModelLathe = 27,
  kModel73 = 26,
  kModel38 = 30,
  kMachineTools = 24,
  kPlasma = 23,
  kOther = 29,
  kGeneralClosed = 21,
  kGeneralOpen = 20,
  kGeneralDisabled = 19,
  kDriveClosed = 17,
  kDriveOpen = 16,
  kDriveDisabled = 15,
  kGuardOnInput = 12,
  kGuardOnFlag = 11,
  kGuardAlways = 10,
  kGuardInCycle = 9,
  kGuardStop = 8,
  kGuardDisabled = 7,
};

// What the page shows: an unset choice selects no button; the check boxes are only ticked on a
// load.
struct Form {
  bool mechatrolink = false, etherCat = false;
  std::optional<int32_t> model, application, generalEmergency, driveEmergency, guard;
  bool differentiated = false;
  bool guardNormallyOpen = false;
  std::optional<std::wstring> spindleLimit, feedLimit;
};

// The model entry 0-3 of a model button, -1 for none.
int32_t ModelEntry(std::optional<int32_t> model);

// None without the general or the hidden INPUT table.
std::optional<Form> Load(const ParameterSet& set);
// Writes the form; when the model entry differs from `storedModel` the model's defaults are
// written and the axes page marked stale. `storedModel` then follows the form.
// A limit that is no number in its range is not written and is noted in `refused`.
void Store(ParameterSet& set, const Form& form, int32_t& storedModel, wizardtext::Refusals* refused = nullptr);
// The channel defaults of a model entry (0-3).
void ApplyCncDefaults(ParameterSet& set, int32_t modelEntry);

}  // namespace digitalbus

class WizardDigitalBusPage : public ConfigWizardPage {
 public:
  WizardDigitalBusPage(int x, int y, PegThing* owner, ParameterSet* tables, bool newConfiguration);

  SIGNED Message(const PegMessage& mesg) override;
  void LoadValues() override;
  void StoreValues() override;

 private:
  friend class WizardPageProbe;  // the tests' view of the widgets

  void SetGuardDisabled(bool disabled);

  bool m_New;
  int32_t m_StoredModel = -1;
  TabFocusGroup* m_GuardBox = nullptr;
};
