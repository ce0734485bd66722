// The wizard's zero order and cycle page: the axes' homing order typed as letters, whether
// homing is required before cycles and manual moves, and the two cycle accelerations.
// GUI thread only.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "ui/params/ConfigWizardPage.h"
#include "ui/params/WizardText.h"

namespace cycleorder {

inline constexpr int32_t kPositions = 8;

// What the page shows, as texts; an unset entry is a field or box the page leaves alone.
struct Form {
  std::array<std::optional<std::wstring>, kPositions> order;  // letters, "0" a free position
  std::optional<bool> requiredToCycle, requiredToManual;       // GEN 70, 80
  std::optional<std::wstring> workAccel, rapidAccel;           // GEN 103, 104
};

Form Load(const ParameterSet& set);
// The axis of one typed position: -1 for "0" (free); nullopt when the text is refused.
std::optional<int32_t> ParsePosition(const ParameterSet& set, const std::wstring& text);
// Writes the form when its order is valid (letters of channel axes, each once, free positions
// only after the filled ones); false, and nothing written, otherwise. A ramp that is no number in
// its range is not written and is noted in `refused`.
bool Store(ParameterSet& set, const Form& form, wizardtext::Refusals* refused = nullptr);

}  // namespace cycleorder

class WizardCyclePage : public ConfigWizardPage {
 public:
  WizardCyclePage(int x, int y, PegThing* owner, ParameterSet* tables);

  void LoadValues() override;
  void StoreValues() override;

 private:
  friend class WizardPageProbe;  // the tests' view of the widgets
  EditField* OrderField(int32_t position) const;
  PegPrompt* OrderLabel(int32_t position) const;
  CheckBoxItem* RequiredToCycle() const { return m_ToCycle; }
  EditField* RapidAccelField() const { return m_Rapid; }

  TabFocusGroup* m_OrderBox;
  TabFocusGroup* m_CycleBox;
  EditField* m_Order[cycleorder::kPositions] = {};
  PegPrompt* m_Labels[cycleorder::kPositions] = {};
  CheckBoxItem* m_ToCycle;
  CheckBoxItem* m_ToManual;
  EditField* m_Work;
  EditField* m_Rapid;
};
