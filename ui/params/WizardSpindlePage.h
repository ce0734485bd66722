// The wizard's axes and spindle page: which machine axis carries each of the eight axis letters
// and at which place of the first channel's axis list, and the spindle: its letter, speed
// control, tapping, ramp, speeds in the two gears and drive reference. It fills the working
// copy's letter rows, which the frame and the other pages read. GUI thread only.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "ui/params/ConfigWizardPage.h"
#include "ui/params/WizardText.h"

namespace axesspindle {

// Speed controls, numbered as the page's radio buttons.
enum Control : int32_t { kClosedLoop = 5, kWithRamp = 6, kNoRamp = 7 };

// What the page shows and reads, as texts; rows top to bottom X, Y, Z, C, A, B, U, W.
struct Form {
  std::array<std::wstring, 8> slot, axis;  // "1".."8" counted from 1; "0" or empty: none
  bool spindlePresent = false;
  std::optional<std::wstring> letter, ramp, rpmHigh, rpmLow, maxReference;
  std::optional<int32_t> control;  // unset: no button
  bool tapping = false;
  // The spindle's machine axis as the load found it, -1 without a spindle: the store marks it as
  // the spindle taken away when "Spindle Present" is cleared.
  int32_t loadedSpindle = -1;
};

struct Result {
  bool tableError = false;    // slot numbers not 1..count, an axis twice, or a slot without axis
  bool spindleError = false;  // the spindle's letter names no row with a slot after the first and an axis
  int32_t slotCount = 0;
  // Texts that are no number in their field's range: not stored (a table entry: a table error).
  wizardtext::Refusals refused;
  bool Valid() const { return !tableError && !spindleError && refused.Empty(); }
};

// Reads the working copy and fills its letter rows and open-loop spindle marks; none without
// the general table.
std::optional<Form> Load(ParameterSet& set);
Result Store(ParameterSet& set, const Form& form);

}  // namespace axesspindle

class WizardSpindlePage : public ConfigWizardPage {
 public:
  WizardSpindlePage(int x, int y, PegThing* owner, ParameterSet* tables);

  SIGNED Message(const PegMessage& mesg) override;
  void LoadValues() override;
  void StoreValues() override;

  int32_t GetSlotCount() const { return m_SlotCount; }

 private:
  friend class WizardPageProbe;  // the tests' view of the widgets
  // Row 0-7 (X .. W): its slot and axis fields and its label.
  EditField* SlotField(int32_t row) const;
  EditField* AxisField(int32_t row) const;
  PegPrompt* RowLabel(int32_t row) const;

  void ShowRowLetters();
  void SetSpindleBox(bool enabled);

  TabFocusGroup* m_AxesBox;
  TabFocusGroup* m_SpindleBox;
  int32_t m_SlotCount = 0;
  int32_t m_LoadedSpindle = -1;
};
