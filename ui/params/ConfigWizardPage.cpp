/*
 * Gives the wizard's pages their shared behaviour: it builds labelled controls, routes focus and
 * key messages, and finds a refused value again. The builders put controls into boxes, and AddRow
 * also records each value row so that a store can turn the labels of refused values red.
 * FindRejection goes by that colour alone, so a store has to recolour the labels before anyone
 * asks for the rejection. Message tries focus signals first, then a control's Esc, then keys. Keys
 * that save or change the page run StoreValues before they are queued for the frame.
 */
#include "ui/params/ConfigWizardPage.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gui/PegFont.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/PegPrompt.h"
#include "platform/gui/gui.h"
#include "ui/dialogs/ConfigWizardMessages.h"
#include "ui/params/ParameterSet.h"
#include "ui/params/TabFocusGroup.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"

ConfigWizardMessages* g_ConfigWizardMessages = nullptr;

ConfigWizardPage::ConfigWizardPage(ParameterSet* tables, int32_t axis)
    : PegWindow(gui::FF_NONE), m_Tables(tables), m_Axis(axis) {}

ParameterGroupTable* ConfigWizardPage::AxisTable() const { return m_Tables ? m_Tables->GetAxisTable(m_Axis) : nullptr; }

void ConfigWizardPage::Place(int x, int y) {
  // The right and bottom edges belong to the rectangle, hence the -1: at x = 0 the page covers
  // columns 0 to 799.
  Resize(PegRect(x, y, x + kWidth - 1, y + kHeight - 1));
  SetColor(0, PegColorLightGray);
}

void ConfigWizardPage::ShowHelp(const PEGCHAR* key) {
  if (g_ConfigWizardMessages) g_ConfigWizardMessages->ShowHelp(key);
}

void ConfigWizardPage::ClearHelp() {
  if (g_ConfigWizardMessages) g_ConfigWizardMessages->ClearHelp();
}

void ConfigWizardPage::MarkRefused(const wizardtext::Refusals& refused, std::initializer_list<FieldLabel> labels) {
  // A label that is not on the page is skipped, so a page may list rows it has not built.
  for (const FieldLabel& l : labels)
    if (Find(l.label)) MarkLabel(l.label, refused.Has(*l.field));
}

void ConfigWizardPage::MarkRefused(const wizardtext::Refusals& refused) {
  // Nothing is looked up first here: MarkLabel uses the label at once, so the box of every AddRow
  // row must be on the page before the first store.
  for (const Row& r : m_Rows) MarkLabel(r.label, refused.Has(*r.field));
}

void ConfigWizardPage::ForwardEsc() {
  if (m_Frame) MessageQueue()->Push(PegMessage(gui::MSG_KEY, m_Frame, int16_t(gui::KEY_ESC), 0));
}

EditField* ConfigWizardPage::Field(int32_t id) const { return dynamic_cast<EditField*>(Control(id)); }

void ConfigWizardPage::Redraw(PegThing* part) {
  PegThing* t = part ? part : this;
  t->Invalidate();
  if (IsVisible()) t->Draw();
}

void ConfigWizardPage::MarkLabel(uint16_t label, bool red) {
  PegThing* p = Control(label);
  p->SetColor(0, red ? kRejectedLabel : PegColorLightGray);
  p->Invalidate();
}

bool ConfigWizardPage::FocusSignal(const PegMessage& mesg, uint16_t id, TabFocusGroup* box, const PEGCHAR* help) {
  EditField* field = Field(id);
  if (mesg.wType == gui::SignalType(id, gui::SIGNAL_FOCUS)) {
    if (field) field->SetBackColor(PegColorDarkCyan);
    if (box) box->SetFocusControl(id);
    if (help)
      ShowHelp(help);
    else
      ClearHelp();
    return true;
  }
  // Only a value field has a colour to give back. For another control the lost focus returns false
  // and, through HelpSignal, goes on to the window's own handling.
  if (field && mesg.wType == gui::SignalType(id, gui::SIGNAL_FOCUS_LOST)) {
    field->SetBackColor(PegColorWhite);
    return true;
  }
  return false;
}

void ConfigWizardPage::AddHelp(std::span<const HelpKey> keys) {
  // A wstring cannot be built from null, so a null key is kept as an empty one; HelpSignal turns
  // it back into null, which clears the help.
  for (const HelpKey& k : keys) AddHelp(k.id, k.key ? k.key : L"");
}

void ConfigWizardPage::AddHelp(uint16_t id, const std::wstring& key) { m_Help.push_back(Help{id, key}); }

bool ConfigWizardPage::HelpSignal(const PegMessage& mesg) {
  for (const Help& h : m_Help) {
    if (mesg.wType != gui::SignalType(h.id, gui::SIGNAL_FOCUS) && mesg.wType != gui::SignalType(h.id, gui::SIGNAL_FOCUS_LOST))
      continue;
    if (FocusSignal(mesg, h.id, BoxOf(h.id), h.key.empty() ? nullptr : h.key.c_str())) return true;
  }
  return false;
}

TabFocusGroup* ConfigWizardPage::BoxOf(uint16_t id) const {
  PegThing* c = Control(id);
  // The walk goes up from the control's parent and stops at the page, so with nested boxes the
  // innermost one is returned.
  for (PegThing* t = c ? c->Parent() : nullptr; t && t != this; t = t->Parent())
    if (auto* box = dynamic_cast<TabFocusGroup*>(t)) return box;
  return nullptr;
}

void ConfigWizardPage::SetEditable(EditField* field, bool editable) {
  if (editable)
    field->EnableEdit();
  else
    field->DisableEdit();
}

// No value and false differ: false means the choice was turned off, so a caller must test for a
// value before it reads one.
std::optional<bool> ConfigWizardPage::Switched(const PegMessage& mesg, uint16_t id) {
  using gui::SignalType;
  if (mesg.wType == SignalType(id, gui::SIGNAL_RADIO_ON) || mesg.wType == SignalType(id, gui::SIGNAL_CHECK_ON))
    return true;
  if (mesg.wType == SignalType(id, gui::SIGNAL_RADIO_OFF) || mesg.wType == SignalType(id, gui::SIGNAL_CHECK_OFF))
    return false;
  return std::nullopt;
}

TabFocusGroup* ConfigWizardPage::NewBox(const PegRect& r, int32_t caption, bool wrap, uint16_t style) {
  auto* g = new TabFocusGroup(r, PegTextThing::LookupString(caption), wrap, style);
  g->SetFont(&Font13);
  return g;
}

PegPrompt* ConfigWizardPage::AddLabel(PegThing* box, const PegRect& r, int32_t text, uint16_t id) {
  auto* p = new PegPrompt(r, PegTextThing::LookupString(text), id);
  p->SetColor(0, PegColorLightGray);
  p->SetFont(&Font13);
  box->AddToEnd(p, false);
  return p;
}

EditField* ConfigWizardPage::AddField(PegThing* box, const PegRect& r, uint16_t id, int32_t enterMode) {
  auto* f = new EditField(r, nullptr, id, enterMode, this);
  f->SetFont(&Font13);
  box->AddToEnd(f, false);
  return f;
}

CheckBoxItem* ConfigWizardPage::AddCheck(PegThing* box, const PegRect& r, int32_t text, uint16_t id, uint16_t style) {
  auto* c = new CheckBoxItem(r, PegTextThing::LookupString(text), this, id, style);
  c->SetFont(&Font13);
  box->AddToEnd(c, false);
  return c;
}

RadioButtonItem* ConfigWizardPage::AddRadio(PegThing* box, const PegRect& r, int32_t text, uint16_t id,
                                            int32_t enterMode) {
  auto* b = new RadioButtonItem(r, PegTextThing::LookupString(text), id, enterMode, this);
  b->SetFont(&Font13);
  box->AddToEnd(b, false);
  return b;
}

EditField* ConfigWizardPage::AddRow(PegThing* box, const RowColumns& c, int top, const NumberField& field,
                                   uint16_t label, uint16_t id) {
  const int x = mReal.wLeft, y = mReal.wTop + top, bottom = y + c.height - 1;
  AddLabel(box, PegRect(x + c.labelLeft, y, x + c.labelRight, bottom), field.caption, label);
  m_Rows.push_back(Row{&field, label});
  return AddField(box, PegRect(x + c.fieldLeft, y, x + c.fieldRight, bottom), id, c.enterMode);
}

namespace {

void CollectFields(PegThing* t, std::vector<EditField*>& out) {
  for (PegThing* c : t->Children()) {
    if (auto* f = dynamic_cast<EditField*>(c)) out.push_back(f);
    CollectFields(c, out);
  }
}

// A hidden part is skipped with everything in it, and an input control is not searched inside, so
// a control made of several parts is one stop for the cursor keys.
void CollectInputs(const PegThing* t, std::vector<PegThing*>& out) {
  for (PegThing* c : t->Children()) {
    if (!c->IsVisible()) continue;
    if (TabFocusGroup::IsInputControl(c)) {
      if (c->AcceptsFocus()) out.push_back(c);
    } else {
      CollectInputs(c, out);
    }
  }
}

// Depth first in the order of the children: a red label deep in the first box comes before one in
// the second.
PegPrompt* FirstRedLabel(const PegThing* t) {
  for (PegThing* c : t->Children()) {
    auto* p = dynamic_cast<PegPrompt*>(c);
    if (p && p->GetColor(0) == ConfigWizardPage::kRejectedLabel) return p;
    if (PegPrompt* inner = FirstRedLabel(c)) return inner;
  }
  return nullptr;
}

// Unlike CollectInputs this keeps hidden and disabled controls, because a refused value may stand
// in one of them; Distance ranks those that take no input last instead of dropping them.
void CollectControls(PegThing* t, std::vector<PegThing*>& out) {
  for (PegThing* c : t->Children()) {
    if (TabFocusGroup::IsInputControl(c))
      out.push_back(c);
    else
      CollectControls(c, out);
  }
}

// How far a control stands from a label: one in the label's row, right of it, is nearest; one
// that takes no input comes after all that do.
long Distance(const PegThing* label, const PegThing* c) {
  const PegRect& l = label->mReal;
  const PegRect& r = c->mReal;
  // One shared pixel line is enough for the same row, so a field taller than its label still
  // counts.
  const bool row = r.wTop <= l.wBottom && r.wBottom >= l.wTop;
  const long dx = std::labs(long(r.wLeft) - long(l.wRight));
  const long dy = std::labs(long(r.wTop) - long(l.wTop));
  // The weights keep the tests in order on a page of 800 by 455. With the label's right edge at
  // 100, a field at 110 in its row scores 10; the same field 30 lines lower, in another row,
  // scores 1000000 + 30000 + 10. No such sum reaches the 100000000 of a control that takes no
  // input.
  return (c->AcceptsFocus() ? 0 : 100000000L) + (row && r.wLeft >= l.wLeft ? 0 : 1000000L + dy * 1000) + dx;
}

}  // namespace

ConfigWizardPage::Rejection ConfigWizardPage::FindRejection() const {
  Rejection r;
  r.label = FirstRedLabel(this);
  if (!r.label) return r;
  for (PegThing* t = r.label->Parent(); t && t != this; t = t->Parent())
    if (auto* box = dynamic_cast<TabFocusGroup*>(t)) {
      r.box = box;
      break;
    }
  std::vector<PegThing*> controls;
  // A label outside any box is matched against the whole page. The const_cast only fits the
  // helper's parameter; nothing is changed through it.
  CollectControls(r.box ? static_cast<PegThing*>(r.box) : const_cast<ConfigWizardPage*>(this), controls);
  // Only a strictly nearer control replaces the one held, so the first in page order wins a tie.
  for (PegThing* c : controls)
    if (!r.control || Distance(r.label, c) < Distance(r.label, r.control)) r.control = c;
  return r;
}

// Reaches the fields that exist now; one added later is not switched over.
void ConfigWizardPage::TakeArrowKeys() {
  std::vector<EditField*> fields;
  CollectFields(this, fields);
  for (EditField* f : fields) f->SetUpDown(EditField::UpDown::ToParent);
}

std::vector<PegThing*> ConfigWizardPage::InputControls() const {
  std::vector<PegThing*> out;
  CollectInputs(this, out);
  return out;
}

void ConfigWizardPage::MoveFocus(bool backward) {
  const std::vector<PegThing*> controls = InputControls();
  if (controls.empty()) return;
  PegThing* focus = Presentation()->GetInputFocus();
  // The focus may sit on a part inside a control, so an ancestor of the focused part counts as the
  // current control.
  const auto at = std::find_if(controls.begin(), controls.end(),
                               [&](PegThing* c) { return focus && (c == focus || c->IsAncestorOf(focus)); });
  const size_t n = controls.size();
  size_t next = backward ? n - 1 : 0;
  // Adding n - 1 steps back without going below zero: of 5 controls, back from index 0 gives (0 +
  // 4) % 5 = 4. When the focus is on none of them, the start value above stands: the first control
  // going down, the last going up.
  if (at != controls.end()) next = (size_t(at - controls.begin()) + (backward ? n - 1 : 1)) % n;
  Presentation()->SetFocus(controls[next]);
}

SIGNED ConfigWizardPage::Message(const PegMessage& mesg) {
  if (!m_Frame) return 0;
  if (HelpSignal(mesg)) return 0;
  if (mesg.wType == MSG_CHILD_ESC) {
    ForwardEsc();
    return 0;
  }
  if (mesg.wType != gui::MSG_KEY) return PegWindow::Message(mesg);
  const int key = mesg.iData;
  bool store = false;
  bool forward = false;
  if (key == gui::KEY_UP || key == gui::KEY_DOWN) {
    MoveFocus(key == gui::KEY_UP);
    return 0;
  }
  if (key >= 650 && key <= 656) {
    // Soft keys 1-7 change the page: the page's values reach the working copy first.
    store = forward = true;
  } else if (key == 658) {
    store = forward = true;  // save
  } else if (key == 657 || key == 659 || key == 660 || key == gui::KEY_ESC || key == 604 || key == 605) {
    // These keys reach the frame without a store, so what was typed since the last store does not
    // get into the working copy.
    forward = true;
  }
  // The store comes before the push: when the frame takes the key from the queue, the working
  // copy, IsValuesValid and GetRefusedField already reflect this page. A key that set neither flag
  // ends here.
  if (store) StoreValues();
  if (forward) MessageQueue()->Push(PegMessage(gui::MSG_KEY, m_Frame, int16_t(key), 0));
  return 0;
}
