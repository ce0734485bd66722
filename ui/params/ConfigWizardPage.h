// Base of the configuration wizard's pages: each page moves values between its controls and the
// working copy (LoadValues, StoreValues), remembers whether the values it last stored were all
// acceptable, and hands the wizard's keys to the frame, storing itself first when the key saves
// or leaves the page. TAB moves inside a box; cursor up and down move through every control of
// the page, box after box, so that each control is reached by keyboard. GUI thread only.
#pragma once

#include <vector>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>

#include "platform/gui/PegWindow.h"
#include "ui/params/WizardText.h"

class CheckBoxItem;
class ConfigWizardMessages;
class EditField;
class ParameterGroupTable;
class ParameterSet;
class PegPrompt;
class RadioButtonItem;
class TabFocusGroup;

// The wizard's help window while a wizard is open, null otherwise.
extern ConfigWizardMessages* g_ConfigWizardMessages;

class ConfigWizardPage : public PegWindow {
 public:
  // A control of a page and the key of its help text (null: the help window is cleared).
  struct HelpKey {
    uint16_t id;
    const PEGCHAR* key;
  };

  // Where the frame shows its pages, and their size.
  static constexpr int kLeft = 0, kTop = 75, kWidth = 800, kHeight = 455;
  // The label colour of a refused value.
  static constexpr UCHAR kRejectedLabel = 9;

  // `tables`: the working copy the page edits (null: none); `axis`: the axis of a page of one
  // axis, -1 on a page of the general tables.
  explicit ConfigWizardPage(ParameterSet* tables = nullptr, int32_t axis = -1);

  SIGNED Message(const PegMessage& mesg) override;
  virtual void LoadValues() = 0;
  virtual void StoreValues() = 0;
  // Back to the neutral state before a reload (after an axis was copied onto the page's axis).
  virtual void ResetControls() {}
  // A value the page proposed by itself (from a value the operator changed on another page) that
  // the last store took as it was: the field's caption, the value loaded and the value stored.
  struct OwnChange {
    int32_t caption;
    double loaded, stored;
  };
  virtual std::vector<OwnChange> OwnChanges() const { return {}; }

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
  // Why that field's range is narrower than its own (a bound another value gives it, as the
  // motor's top speed bounds the axis's speed): a text id, 0 for none.
  int32_t GetRefusalReason() const { return m_RefusalReason; }
  static void ShowHelp(const PEGCHAR* key);
  static void ClearHelp();

  PegThing* GetFrame() const { return m_Frame; }

 protected:
  ParameterSet* Tables() const { return m_Tables; }
  int32_t Axis() const { return m_Axis; }
  // The table of the page's axis; null without a working copy or that table.
  ParameterGroupTable* AxisTable() const;
  // The page's place: (x, y), the page size, light grey.
  void Place(int x, int y);
  // Set by every page's constructor; until then the page ignores every message.
  void SetFrame(PegThing* frame) { m_Frame = frame; }
  void SetValid(bool valid) { m_Valid = valid; }
  // A store that refused a field's text: the page is not valid.
  void SetValid(bool valid, const NumberField* refused) {
    m_Refused = refused;
    m_RefusalReason = 0;
    m_Valid = valid && !refused;
  }
  // Why the page refused a value that is no number (a letter): a text id the save's box adds.
  void SetRefusalReason(int32_t reason) { m_RefusalReason = reason; }
  // A number past a bound that another value gives the field: refused as a field of that range,
  // with the text that says where the bound comes from.
  void SetBoundRefusal(const NumberField& bounded, int32_t reason) {
    m_Bound = bounded;
    m_Refused = &m_Bound;
    m_RefusalReason = reason;
    m_Valid = false;
  }
  // The label of each value field: a store turns the labels of the fields it refused red (colour
  // value 9) and the others back to light grey.
  struct FieldLabel {
    const NumberField* field;
    uint16_t label;
  };
  void MarkRefused(const wizardtext::Refusals& refused, std::initializer_list<FieldLabel> labels);
  // The same for the page's value rows (AddRow).
  void MarkRefused(const wizardtext::Refusals& refused);
  // The Esc of a control (user message 0x400B) reaches the frame as the Esc key.
  void ForwardEsc();

  // The page's controls by id: any of them, and its value fields (null for another kind).
  PegThing* Control(int32_t id) const { return Find(uint16_t(id)); }
  EditField* Field(int32_t id) const;
  // Invalidates a part of the page (null: the whole page) and draws it again where the page shows.
  void Redraw(PegThing* part = nullptr);
  // A label light grey, or red (kRejectedLabel) for a value the page marks.
  void MarkLabel(uint16_t label, bool red);
  // The focus signals of control `id`: with the focus a value field turns dark cyan, the box
  // (when given) keeps the control as its focus control and the help shows `help` (null: the help
  // is cleared); a value field that loses the focus turns white again. True when `mesg` was one
  // of them.
  bool FocusSignal(const PegMessage& mesg, uint16_t id, TabFocusGroup* box, const PEGCHAR* help);
  // The help of the page's controls, each shown when the control takes the focus (a null key
  // clears the help); the base's Message then handles their focus signals (FocusSignal), with the
  // box the control stands in.
  void AddHelp(std::span<const HelpKey> keys);
  void AddHelp(uint16_t id, const std::wstring& key);
  // The focus signal of a control with help; true when `mesg` was one of them.
  bool HelpSignal(const PegMessage& mesg);
  // The box control `id` stands in; null for none.
  TabFocusGroup* BoxOf(uint16_t id) const;
  // A control (a box, a radio button, a check box) enabled or disabled; a value field open for
  // entry or read-only.
  template <class Control>
  static void SetEnabled(Control* c, bool enabled) {
    if (enabled)
      c->Enable();
    else
      c->Disable();
  }
  static void SetEditable(EditField* field, bool editable);
  // Whether `mesg` turns choice `id` (a radio button or a check box) on or off; none when it is
  // neither.
  static std::optional<bool> Switched(const PegMessage& mesg, uint16_t id);

  // The page's controls in the wizard's font (coordinates on the screen), each added at the end
  // of `box`; a new box is not yet added to the page.
  static TabFocusGroup* NewBox(const PegRect& r, int32_t caption, bool wrap = false, uint16_t style = gui::AF_ENABLED);
  static PegPrompt* AddLabel(PegThing* box, const PegRect& r, int32_t text, uint16_t id);
  EditField* AddField(PegThing* box, const PegRect& r, uint16_t id, int32_t enterMode = 0);
  CheckBoxItem* AddCheck(PegThing* box, const PegRect& r, int32_t text, uint16_t id, uint16_t style = gui::AF_ENABLED);
  RadioButtonItem* AddRadio(PegThing* box, const PegRect& r, int32_t text, uint16_t id, int32_t enterMode = 3);

  // Enter in a value field moves on as cursor-down does.
  static constexpr int32_t kEnterAsDown = 1;
  // The columns of a box's value rows, from the page's top left corner: the labels' and the
  // fields' left and right edges, the rows' height and the fields' Enter.
  struct RowColumns {
    int labelLeft, labelRight, fieldLeft, fieldRight, height;
    int32_t enterMode = 0;
  };
  // A value row `top` pixels below the page's top, added to `box`: the field's caption as its
  // label `label`, then the value field `id`.
  EditField* AddRow(PegThing* box, const RowColumns& c, int top, const NumberField& field, uint16_t label, uint16_t id);

 private:
  // Cursor down (or up): the focus goes to the next (or previous) control of the page, round from
  // the last to the first.
  void MoveFocus(bool backward);

  struct Help {
    uint16_t id;
    std::wstring key;  // empty: the help is cleared
  };

  struct Row {
    const NumberField* field;
    uint16_t label;
  };

  ParameterSet* m_Tables;
  int32_t m_Axis;
  PegThing* m_Frame = nullptr;
  std::vector<Row> m_Rows;
  std::vector<Help> m_Help;
  bool m_Valid = true;
  const NumberField* m_Refused = nullptr;
  NumberField m_Bound;
  int32_t m_RefusalReason = 0;
};
