// The wizard's axis zero page of one axis: how the axis finds its reference point (limit switch
// and its input, zero mark) and its home positions. GUI thread only.
#pragma once

#include <optional>
#include <string>

#include "ui/params/ConfigWizardPage.h"

namespace axiszero {

// Limit switch kinds as AXIS 36 holds them (-1: no limit-switch search).
enum Switch : int32_t { kNoSearch = -1, kClosed = 0, kOpen = 1, kDrive = 2, kDriveReversed = 3 };

// PLC input number 1-176 shown for a stored input byte and bit (byte kept to 2-23).
int32_t InputNumber(double byte, double bit);
// Byte and bit of an input number; none outside 1-176.
struct InputAddress {
  int32_t byte, bit;
};
std::optional<InputAddress> InputAddressOf(int32_t number);

// What the operator chose for the switch; the stored kind when no button is chosen.
int32_t SwitchKind(int32_t stored, bool closed, bool open, bool drive, bool reversed, bool digitalBus);

}  // namespace axiszero

class WizardAxisZeroPage : public ConfigWizardPage {
 public:
  WizardAxisZeroPage(int x, int y, PegThing* owner, ParameterSet* tables, int32_t axis, bool newConfiguration);

  SIGNED Message(const PegMessage& mesg) override;
  void LoadValues() override;
  void StoreValues() override;
  void ResetControls() override;
  // The feedback's travel proposed as the marker search distance, and saved so.
  std::vector<OwnChange> OwnChanges() const override;

 private:
  friend class WizardPageProbe;  // the tests' view of the widgets

  bool DigitalBus() const;
  void UpdateSearchBoxes();

  bool m_New;
  bool m_LastSwitchSearch = true, m_LastMarkSearch = true;
  bool m_SearchDistanceStored = false;
  bool m_ProposalSuppressed = true;
  double m_TravelAtStart = 0.0;
  double m_SearchSign = 1.0;
  double m_LoadedSearch = 0.0;   // AXIS 46 when the page was built
  std::wstring m_ProposedSearch;  // the text of the last proposal, empty for none
  TabFocusGroup* m_SwitchBox;
  TabFocusGroup* m_MarkBox;
  TabFocusGroup* m_HomeBox;
};
