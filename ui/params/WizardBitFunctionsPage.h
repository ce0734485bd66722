// The wizard's bit functions page: one check box per option bit of general parameter 88.
// GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "ui/params/ConfigWizardPage.h"

namespace bitfunctions {

// Bits the page's boxes can change (0-14); bit 15 and above keep what the store holds.
inline constexpr int32_t kEditableBits = 15;
inline constexpr int32_t kShownBits = 16;

// The word of option bits in the working copy (truncated); none when its parameter is missing.
std::optional<int32_t> Load(const ParameterSet& set);
// The new word from the boxes of bits 0-14 over the stored word; false when the parameter is missing.
bool Store(ParameterSet& set, const std::array<bool, kEditableBits>& ticked);

}  // namespace bitfunctions

class WizardBitFunctionsPage : public ConfigWizardPage {
 public:
  WizardBitFunctionsPage(int x, int y, PegThing* owner, ParameterSet* tables);

  void LoadValues() override;
  void StoreValues() override;

 private:
  friend class WizardPageProbe;  // the tests' view of the widgets
  CheckBoxItem* GetBox(int32_t bit) const { return bit >= 0 && bit < bitfunctions::kShownBits ? m_Boxes[bit] : nullptr; }

  TabFocusGroup* m_Group;
  CheckBoxItem* m_Boxes[bitfunctions::kShownBits] = {};
};
