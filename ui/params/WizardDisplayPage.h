// The wizard's display, manual and handwheel page of one axis: jog and rapid speeds, the
// electronic handwheel (standard or a dedicated encoder) and how the axis is displayed.
// GUI thread only.
#pragma once

#include <optional>
#include <string>

#include "ui/params/ConfigWizardPage.h"
#include "ui/params/WizardText.h"

namespace axisdisplay {

// Position shown (AXIS 93).
enum Shown : int32_t { kRealPosition = 0, kIdealPosition = 1, kIdealPlusError = 3 };

// What the page shows; an unset entry is a control the load leaves alone.
struct Form {
  std::optional<std::wstring> jog, rapid;      // AXIS 28, 29
  std::optional<bool> manualHandwheel;         // AXIS 27
  std::optional<bool> standardHandwheel;       // AXIS 61: true "Standard", false a dedicated encoder
  std::optional<std::wstring> encoder;         // AXIS 61 as the encoder number
  std::optional<std::wstring> resolution;      // AXIS 62
  std::optional<std::wstring> logical;         // AXIS 60
  bool displayDisabled = false;                // AXIS 92 = 0
  std::optional<std::wstring> row;             // AXIS 92 as the row number
  std::optional<int32_t> shown;                // AXIS 93
  std::optional<bool> diametral, inverted;     // AXIS 56, 51
  std::optional<std::wstring> decimals;        // AXIS 91
};

// Values the load remembers for the store.
struct Saved {
  double manualHandwheel = 0.0;
  double displayRow = 0.0;
};

// Which labels a store marks red.
struct Marks {
  bool jog = false, rapid = false, encoder = false, row = false, decimals = false;
  wizardtext::Refusals refused;  // texts that are no number in their field's range: not stored
  bool Any() const { return jog || rapid || encoder || row || decimals || !refused.Empty(); }
};

Form Load(const ParameterGroupTable& axis, Saved& saved);
Marks Store(ParameterGroupTable& axis, const Form& form, const Saved& saved);

}  // namespace axisdisplay

class WizardDisplayPage : public ConfigWizardPage {
 public:
  WizardDisplayPage(int x, int y, PegThing* owner, ParameterSet* tables, int32_t axis);

  SIGNED Message(const PegMessage& mesg) override;
  void LoadValues() override;
  void StoreValues() override;
  void ResetControls() override;

 private:
  friend class WizardPageProbe;  // the tests' view of the widgets

  void SetHandwheelFields(bool editable);
  void SetDisplayControls(bool enabled);

  axisdisplay::Saved m_Saved;
  TabFocusGroup* m_ManualBox;
  TabFocusGroup* m_HandwheelBox;
  TabFocusGroup* m_DisplayBox;
};
