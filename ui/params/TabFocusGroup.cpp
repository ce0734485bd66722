/*
 * Keeps TAB and Shift+TAB inside a captioned box by picking the next child that takes input and
 * giving it the focus. Message() catches the key, Move() searches in either direction, and a key
 * that finds no target goes on to PegGroup. The search starts from m_Current, which Move() first
 * brings into line with the real focus. Enable() and Disable() switch the box and its controls
 * together.
 */
#include "ui/params/TabFocusGroup.h"

#include "platform/gui/PegPresentationManager.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"

using namespace gui;

TabFocusGroup::TabFocusGroup(const PegRect& rect, const PEGCHAR* title, bool wrap, uint16_t style)
    : PegGroup(rect, title, style), m_Wrap(wrap) {}

bool TabFocusGroup::IsInputControl(const PegThing* thing) {
  if (!thing) return false;
  UCHAR t = thing->Type();
  return t == TYPE_STRING || t == TYPE_RADIOBUTTON || t == TYPE_CHECKBOX;
}

SIGNED TabFocusGroup::Message(const PegMessage& mesg) {
  if (mesg.wType == MSG_KEY && mesg.iData == KEY_TAB && m_Enabled) {
    bool moved = (mesg.lData & KEY_SHIFT_FLAG) ? MoveBackward() : MoveForward();
    if (moved) return 0;
  }
  return PegGroup::Message(mesg);
}

void TabFocusGroup::SetFocusControl(uint16_t id) { m_Current = Find(id, true); }

bool TabFocusGroup::MoveForward() { return Move(false); }

bool TabFocusGroup::MoveBackward() { return Move(true); }

// Steps through the box's children from the current control; a control that the operator gave
// the focus by other means (the window's own TAB) counts as the current one.
bool TabFocusGroup::Move(bool backward) {
  PegThing* focus = Presentation()->GetInputFocus();
  if (focus && focus->Parent() == this && IsInputControl(focus)) m_Current = focus;
  PegThing* remembered = m_Current;
  if (!m_Current) return false;
  // Without wrap the key leaves at the registered end control, even if more children follow it;
  // with wrap m_First and m_Last are not consulted.
  if (!m_Wrap && m_Current == (backward ? m_First : m_Last)) return false;
  const auto& kids = Children();
  const int n = int(kids.size());
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (kids[size_t(i)] == m_Current) at = i;
  if (at < 0) return false;
  // At most n - 1 steps, so the search never returns to its start. With five children, forward
  // from 4 gives 5, which wraps to 0; backward from 0 gives -1, which wraps to 4.
  for (int step = 1; step < n; ++step) {
    int i = at + (backward ? -step : step);
    if (i < 0 || i >= n) {
      if (!m_Wrap) break;
      i = (i + n) % n;
    }
    PegThing* next = kids[size_t(i)];
    if (IsInputControl(next) && next->AcceptsFocus()) {
      m_Current = next;
      Presentation()->SetFocus(next);
      return true;
    }
  }
  m_Current = remembered;
  return false;
}

void TabFocusGroup::Enable() {
  m_Enabled = 1;
  PegGroup::Enable(true);
  AddStatus(PS_TAB_STOP);
  // Only these three kinds follow the box; other children keep their own state.
  for (PegThing* child : Children()) {
    if (auto* field = dynamic_cast<EditField*>(child)) field->EnableEdit();
    else if (auto* radio = dynamic_cast<RadioButtonItem*>(child)) radio->Enable();
    else if (auto* box = dynamic_cast<CheckBoxItem*>(child)) box->Enable();
  }
  Invalidate();
}

void TabFocusGroup::Disable() {
  m_Enabled = 0;
  RemoveStatus(PS_TAB_STOP);
  for (PegThing* child : Children()) {
    if (auto* field = dynamic_cast<EditField*>(child)) field->DisableEdit();
    else if (auto* radio = dynamic_cast<RadioButtonItem*>(child)) radio->Disable();
    else if (auto* box = dynamic_cast<CheckBoxItem*>(child)) box->Disable();
  }
  PegGroup::Enable(false);
  Invalidate();
}
