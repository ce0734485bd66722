// The modal text entry dialog: one field that starts with the caller's 8-bit text and, on the
// confirm key, writes the edited text back into the caller's buffer, cut to the buffer and in
// capitals unless the machine keeps lower case. Run with Execute: 1002 confirmed, 1003 cancelled
// (Esc in the field; the buffer is then unchanged). The buffer may be the owner's: once the
// owner is closed the dialog writes nothing. GUI thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/PegWindow.h"
#include "ui/widgets/ModalEntryWindow.h"

class EditField;

class TextEntryDialog : public ModalEntryWindow {
 public:
  // The buffer's size goes with it: the dialog never writes beyond it. maxLength is the size the
  // caller allows (terminator included), -1 for 301.
  TextEntryDialog(int x, int y, char* buffer, size_t bufferSize, PegThing* related, PegThing* owner,
                  int titleId, int32_t maxLength = -1);
  // The title given as text: empty gives one blank, null a title bar without text.
  TextEntryDialog(int x, int y, char* buffer, size_t bufferSize, PegThing* related, PegThing* owner,
                  const PEGCHAR* title, int32_t maxLength);
  template <size_t N>
  TextEntryDialog(int x, int y, char (&buffer)[N], PegThing* related, PegThing* owner, int titleId,
                  int32_t maxLength = -1)
      : TextEntryDialog(x, y, buffer, N, related, owner, titleId, maxLength) {}
  template <size_t N>
  TextEntryDialog(int x, int y, char (&buffer)[N], PegThing* related, PegThing* owner, const PEGCHAR* title,
                  int32_t maxLength)
      : TextEntryDialog(x, y, buffer, N, related, owner, title, maxLength) {}

  void Apply() override { StoreText(); }
  void StoreText();

 private:
  friend class DialogProbe;  // the tests' view of the widgets
  void Build(int x, int y);

  EditField* m_Field = nullptr;
  PegThing* m_Related;
  PegThing* m_Owner;
  PegPresentationManager::Watch m_OwnerAlive;
  char* m_Buffer;
  size_t m_BufferSize;
  int32_t m_MaxLength;
  PEGCHAR m_Shown[302] = {};
};
