#include "ui/dialogs/TextEntryDialog.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>

#include "core/params/GeneralParams.h"
#include "platform/gui/PegMessageQueue.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/widgets/EditField.h"

using namespace gui;

TextEntryDialog::TextEntryDialog(int x, int y, char* buffer, size_t bufferSize, PegThing* related,
                                 PegThing* owner, int titleId, int32_t maxLength)
    : ModalEntryWindow(PegRect(x, y, x + 399, y + 199), FF_RAISED),
      m_Related(related), m_Owner(owner), m_OwnerAlive(owner), m_Buffer(buffer), m_BufferSize(bufferSize),
      m_MaxLength(maxLength) {
  Build(x, y);
  Add(new PegTitle(PegTextThing::LookupString(titleId)), false);
}

TextEntryDialog::TextEntryDialog(int x, int y, char* buffer, size_t bufferSize, PegThing* related,
                                 PegThing* owner, const PEGCHAR* title, int32_t maxLength)
    : ModalEntryWindow(PegRect(x, y, x + 399, y + 199), FF_RAISED),
      m_Related(related), m_Owner(owner), m_OwnerAlive(owner), m_Buffer(buffer), m_BufferSize(bufferSize),
      m_MaxLength(maxLength) {
  Build(x, y);
  Add(new PegTitle(title ? (*title ? title : L" ") : nullptr), false);
}

void TextEntryDialog::Build(int x, int y) {
  m_Field = new EditField(PegRect(x + 24, y + 85, x + 377, y + 114), nullptr, 1, this);
  Add(m_Field, false);
  if (m_Buffer && m_BufferSize > 0 && m_Buffer[0]) {
    size_t n = strnlen(m_Buffer, std::min<size_t>(m_BufferSize, 301));
    for (size_t i = 0; i < n; ++i) m_Shown[i] = PEGCHAR(static_cast<unsigned char>(m_Buffer[i]));
    m_Shown[n] = 0;
    m_Field->DataSet(m_Shown);
  }
}

// 8 bits a character, up to the first that narrows to 0, in the machine's case.
std::string TextEntryDialog::Typed() const {
  const PEGCHAR* text = m_Field->DataGet();
  std::string work;
  for (size_t i = 0; text && text[i] && (text[i] & 0xFF); ++i) work += char(text[i] & 0xFF);
  MachineCase(work);
  return work;
}

bool TextEntryDialog::Accepts() {
  if (!m_Check || m_OwnerAlive.Lost()) return true;
  const std::string typed = Typed();
  if (typed.empty() || typed == " ") return true;
  PegPresentationManager::Watch self(this);
  if (m_Check(typed)) return true;
  if (self.Get()) Presentation()->SetFocus(m_Field);
  return false;
}

// Cut to the caller's length and, whatever that length says, to the caller's buffer.
void TextEntryDialog::StoreText() {
  const PEGCHAR* text = m_Field->DataGet();
  if (!text || !*text || !m_Buffer || m_BufferSize == 0 || m_OwnerAlive.Lost()) return;
  std::wstring copy(text);
  size_t limit = m_MaxLength == -1 ? 301 : m_MaxLength > 0 ? size_t(m_MaxLength) : 1;
  limit = std::min(limit, m_BufferSize);
  if (copy.size() >= limit) copy.resize(limit - 1);
  std::string work;  // 8 bits a character, up to the first that narrows to 0
  for (size_t i = 0; i < copy.size() && i < 303 && (copy[i] & 0xFF); ++i) work += char(copy[i] & 0xFF);
  MachineCase(work);
  if (work.empty() || work == " ") return;
  std::memcpy(m_Buffer, work.c_str(), work.size() + 1);
}
