// A captioned box of input controls (edit fields, radio buttons, check boxes) whose TAB and
// Shift+TAB move the focus among them in the box's tab order, from its first to its last control;
// at either end the key wraps inside the box or, without wrap, goes on to the window, which takes
// the focus out of the box. The box can be enabled and disabled as a whole. GUI thread.
#pragma once

#include <cstdint>

#include "platform/gui/PegGroup.h"

class TabFocusGroup : public PegGroup {
 public:
  TabFocusGroup(const PegRect& rect, const PEGCHAR* title, bool wrap, uint16_t style = gui::AF_ENABLED);

  SIGNED Message(const PegMessage& mesg) override;
  // The child with that id (searched through the box) becomes the current control; the input
  // focus itself does not move. No such child: no current control.
  void SetFocusControl(uint16_t id);
  void SetFirstControl(PegThing* control) { m_First = control; }
  void SetLastControl(PegThing* control) { m_Last = control; }
  // The current control (by id) and the first and last control of the TAB order at once.
  void SetControls(uint16_t focus, PegThing* first, PegThing* last) {
    SetFocusControl(focus);
    SetFirstControl(first);
    SetLastControl(last);
  }
  void Enable();
  void Disable();

  PegThing* GetFocusControl() const { return m_Current; }
  PegThing* GetFirstControl() const { return m_First; }
  PegThing* GetLastControl() const { return m_Last; }
  bool IsWrapping() const { return m_Wrap; }
  bool IsEnabled() const { return m_Enabled != 0; }

  // Whether the object is one of the controls TAB stops on.
  static bool IsInputControl(const PegThing* thing);

 private:
  bool MoveForward();
  bool MoveBackward();
  bool Move(bool backward);

  PegThing* m_Current = nullptr;
  bool m_Wrap;
  PegThing* m_First = nullptr;
  PegThing* m_Last = nullptr;
  int32_t m_Enabled = 1;
};
