// The wizard's CAN page: the remote hardware (the controller alone or with its KIMO64 and
// RAXEN1000 modules), the order of controller and modules on the bus, and the cable length. The
// page shows no parameter: its store writes a fixed column of values into the CAN group and its
// load recognises the choices again from them. GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "ui/params/ConfigWizardPage.h"

namespace canmodules {

// Button ids; the hardware and mapping codes are kept apart from them.
enum Button : int32_t {
  kControllerOnly = 9,
  kWithKimo64 = 10,
  kWithRaxen = 11,
  kWithBoth = 8,
  kControllerKimo64 = 16,
  kKimo64Controller = 15,
  kControllerRaxen = 5,
  kRaxenController = 4,
  kControllerRaxenKimo64 = 3,
  kRaxenKimo64Controller = 6,
  kShortCable = 13,
  kLongCable = 14,
};

// Hardware codes 0-3 and mapping codes 4-9; -1 not recognised.
int32_t HardwareOfButton(int32_t button);
int32_t MappingOfButton(int32_t button);

// The values of the CAN group in group order (empty without it).
std::vector<double> GroupValues(const ParameterSet& set);
int32_t DetectHardware(const std::vector<double>& values);
int32_t DetectMapping(const std::vector<double>& values, int32_t hardware);
// The column of a hardware and (for hardware 1-3) one of its mappings; nothing for a mapping
// that is not the hardware's.
void WriteSequence(ParameterSet& set, int32_t hardware, int32_t mapping);
// CAN 2 from the distance choice (1000 or 500); nothing without one.
void WriteCableSpeed(ParameterSet& set, std::optional<double> speed);

}  // namespace canmodules

class WizardCanModulesPage : public ConfigWizardPage {
 public:
  WizardCanModulesPage(int x, int y, PegThing* owner, ParameterSet* tables, bool newConfiguration);

  SIGNED Message(const PegMessage& mesg) override;
  void LoadValues() override;
  void StoreValues() override;
  bool IsChanged() const;
  void OnHardwareSelected(int32_t id);
  void SaveSelectionSnapshot();

  // The columns and the cable speed, from the buttons selected: each writer writes its column
  // only for a mapping of its own hardware.
  void WriteControllerOnlySequence();
  void WriteKimo64Sequence();
  void WriteRaxen1000Sequence();
  void WriteRaxen1000Kimo64Sequence();
  void WriteCableSpeed();
  // The group's values loaded, and the hardware code they give (-1 none).
  int32_t DetectHardware();
  // The mapping code of the loaded values for the hardware button selected now (-1 none).
  int32_t DetectMapping() const;

 private:
  friend class WizardPageProbe;  // the tests' view of the widgets
  RadioButtonItem* Button(int32_t id) const;

  void EnablePair(int32_t hardwareButton);
  int32_t SelectedHardware() const;
  int32_t SelectedMapping() const;

  bool m_New;
  std::vector<double> m_Values;
  std::array<bool, 12> m_Snapshot{};
  TabFocusGroup* m_HardwareBox;
  TabFocusGroup* m_MappingBox;
  TabFocusGroup* m_DistanceBox;
};
