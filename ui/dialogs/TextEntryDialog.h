// The modal text entry dialog: one field that starts with the caller's 8-bit text and, on the
// confirm key, writes the edited text back into the caller's buffer, cut to the buffer and in
// capitals unless the machine keeps lower case. Run with Execute: 1002 confirmed, 1003 cancelled
// (Esc in the field; the buffer is then unchanged). The buffer may be the owner's: once the
// owner is closed the dialog writes nothing. A caller's check, or the number rule of a numeric
// entry, can refuse the typed text on the confirm key: the dialog then stays open with the text
// as typed. GUI thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/PegWindow.h"
#include "ui/widgets/ModalEntryWindow.h"
#include "ui/widgets/NumberEntry.h"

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

  // The check of the whole typed text, as the buffer would take it but not cut (narrowed, in the
  // machine's case): false refuses it (the check shows why; the focus goes back to the field).
  // Not called for an empty text or one blank, which leave the buffer as it was.
  using Check = std::function<bool(const std::string& typed)>;
  void SetCheck(Check check) { m_Check = std::move(check); }
  // A numeric entry: the whole typed text is one number of `rule` (ui/widgets/NumberEntry.h),
  // refused on the confirm key with the rule's message, `name` for the field's own name. An
  // empty or blank text is refused too unless the rule gives it a meaning (the buffer then keeps
  // its value, or holds the blanks), and so is a text longer than the entry keeps. Checked before
  // the caller's check. `refusal`, when given, shows a screen's own text for a wrong value in
  // place of the rule's message.
  void SetNumber(const NumberField& rule, std::wstring name = {}, std::function<void()> refusal = {});

  bool Accepts() override;
  void Apply() override { StoreText(); }
  void StoreText();

 private:
  friend class DialogProbe;  // the tests' view of the widgets
  void Build(int x, int y);
  std::string Typed() const;
  size_t Holds() const;
  bool NumberAccepted(const std::string& typed) const;

  EditField* m_Field = nullptr;
  PegThing* m_Related;
  PegThing* m_Owner;
  PegPresentationManager::Watch m_OwnerAlive;
  char* m_Buffer;
  size_t m_BufferSize;
  int32_t m_MaxLength;
  PEGCHAR m_Shown[302] = {};
  Check m_Check;
  std::optional<NumberField> m_Number;
  std::wstring m_NumberName;
  std::function<void()> m_NumberRefusal;
};
