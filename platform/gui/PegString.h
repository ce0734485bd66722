// A one-line text field. With EF_EDIT in its style (and AF_ENABLED) the operator edits it:
// characters, Backspace, Delete, cursor left and right, Home and End; Enter sends the edit-done
// signal (10), as does leaving the field after its text changed; Esc restores the text it had
// when it took the focus; cursor up and down move the focus to the nearest field above or below;
// other keys go to the parent. Without EF_EDIT the field shows its text and takes no focus. A
// text wider than the field shows its start, except while it is edited (the cursor stays in view).
// A marked text (MarkAll) is shown inverted and goes as a whole: the first character typed
// replaces it, Backspace or Delete clears it, a cursor key only unmarks it; losing the focus
// unmarks it too.
#pragma once

#include "platform/gui/PegTextThing.h"
#include "platform/gui/PegThing.h"

class PegString : public PegThing, public PegTextThing {
 public:
  PegString(const PegRect& rect, const PEGCHAR* text = nullptr, uint16_t id = 0,
            uint16_t style = gui::FF_RECESSED | gui::AF_ENABLED | gui::EF_EDIT, int maxLength = -1);

  SIGNED Message(const PegMessage& mesg) override;
  void Draw() override;
  void Style(uint16_t style) override;
  using PegThing::Style;
  void DataSet(const PEGCHAR* text) override;
  void SetMaxLength(int length) { m_maxLength = length; }
  int CursorPosition() const { return m_cursor; }
  // Marks the whole text (nothing to mark in an empty field) and redraws it.
  void MarkAll();
  bool IsMarked() const { return m_marked; }

 protected:
  void FocusChanged(bool gained) override;

 private:
  bool EditKey(int key);
  void MoveFocusVertically(bool down);

  int m_maxLength;
  int m_cursor = 0;
  int m_firstShown = 0;
  bool m_marked = false;
  std::wstring m_atFocus;
};
