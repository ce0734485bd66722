// The operator interface's text-entry field: a PEG string whose Esc goes to its owner (user
// message 0x400B), whose Enter moves the focus as Tab or cursor-down (or does nothing), and
// which switches between editable (white) and read-only (light grey). Cursor up and down move the
// focus to the nearest field above or below, are swallowed, or go on to the field's parent, which
// then moves the focus itself. A field that takes the focus, or is given a text while it holds
// the focus, marks its whole text: the first character typed replaces the value shown (no
// clearing it key by key), a cursor key edits it. GUI thread.
#pragma once

#include <cstdint>

#include "platform/gui/PegString.h"

// User message that a field, radio button or check box queues to its owner on Esc.
constexpr uint16_t MSG_CHILD_ESC = 0x400B;

class EditField;

// The entry fields' focus colours: dark cyan while a field has the focus, white once it leaves.
// True (the field coloured) when `mesg` is the focus or focus-lost signal of `field`.
bool ShowFieldFocus(const PegMessage& mesg, EditField* field);

class EditField : public PegString {
 public:
  // Enter modes: 0 acts as Tab, 3 is ignored, any other value acts as cursor-down.
  static constexpr int32_t kEnterTab = 0;
  static constexpr int32_t kEnterIgnored = 3;
  enum class UpDown : uint8_t { Swallow = 0, Pass = 1, ToParent = 2 };

  EditField(const PegRect& rect, const PEGCHAR* text, uint16_t id, PegThing* owner);
  EditField(const PegRect& rect, const PEGCHAR* text, uint16_t id, int32_t enterMode, PegThing* owner);
  EditField(const PegRect& rect, const PEGCHAR* text, uint16_t id, UpDown upDown, PegThing* owner);

  SIGNED Message(const PegMessage& mesg) override;
  void SetUpDown(UpDown upDown) { m_PassUpDown = static_cast<uint8_t>(upDown); }
  void DataSet(const PEGCHAR* text) override;
  void EnableEdit();
  void DisableEdit();
  // Background only (editability unchanged), drawn at once.
  void SetBackColor(UCHAR color);

  int32_t GetEnterMode() const { return m_EnterMode; }

 protected:
  void FocusChanged(bool gained) override;

 private:
  PegThing* m_Owner;
  uint8_t m_PassUpDown;
  int32_t m_EnterMode;
};
