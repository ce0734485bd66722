// Base of the configuration wizard's pages: each page moves values between its controls and the
// working copy (LoadValues, StoreValues), remembers whether the values it last stored were all
// acceptable, and hands the wizard's keys to the frame, storing itself first when the key saves
// or leaves the page. TAB moves inside a box; cursor up and down move through every control of
// the page, box after box, so that each control is reached by keyboard. GUI thread only.
#pragma once

#include <vector>
#include <cstdint>
#include <initializer_list>

#include "platform/gui/PegWindow.h"
#include "ui/params/WizardText.h"

class ConfigWizardMessages;
class PegPrompt;
class TabFocusGroup;

// The wizard's help window while a wizard is open, null otherwise.
extern ConfigWizardMessages* g_ConfigWizardMessages;

class ConfigWizardPage : public PegWindow {
 public:
  // Where the frame shows its pages, and their size.
  static constexpr int kLeft = 0, kTop = 75, kWidth = 800, kHeight = 455;

  ConfigWizardPage();

  SIGNED Message(const PegMessage& mesg) override;
  virtual void LoadValues() = 0;
  virtual void StoreValues() = 0;
  // Back to the neutral state before a reload (after an axis was copied onto the page's axis).
  virtual void ResetControls() {}

  bool IsValuesValid() const { return m_Valid; }
  // The page's value fields hand cursor up and down to the page (called once its controls are
  // built).
  void TakeArrowKeys();
  // The controls that take input, in the page's order: box after box, each in its TAB order.
  std::vector<PegThing*> InputControls() const;
  // A refused value as the page shows it: its label, red, and the control beside it in its box.
  struct Rejection {
    PegPrompt* label = nullptr;
    PegThing* control = nullptr;
    TabFocusGroup* box = nullptr;
  };
  // The page's first red label (none: all null) and the control of its row that takes input.
  Rejection FindRejection() const;
  // The first field whose text the last store refused (not a number in its range), or null.
  const NumberField* GetRefusedField() const { return m_Refused; }
  static void ShowHelp(const PEGCHAR* key);
  static void ClearHelp();

  PegThing* GetFrame() const { return m_Frame; }

 protected:
  // Set by every page's constructor; until then the page ignores every message.
  void SetFrame(PegThing* frame) { m_Frame = frame; }
  void SetValid(bool valid) { m_Valid = valid; }
  // A store that refused a field's text: the page is not valid.
  void SetValid(bool valid, const NumberField* refused) {
    m_Refused = refused;
    m_Valid = valid && !refused;
  }
  // The label of each value field: a store turns the labels of the fields it refused red (colour
  // value 9) and the others back to light grey.
  struct FieldLabel {
    const NumberField* field;
    uint16_t label;
  };
  void MarkRefused(const wizardtext::Refusals& refused, std::initializer_list<FieldLabel> labels);
  // The Esc of a control (user message 0x400B) reaches the frame as the Esc key.
  void ForwardEsc();

 private:
  // Cursor down (or up): the focus goes to the next (or previous) control of the page, round from
  // the last to the first.
  void MoveFocus(bool backward);

  PegThing* m_Frame = nullptr;
  bool m_Valid = true;
  const NumberField* m_Refused = nullptr;
};
