#include "ui/dialogs/TextEntryDialog.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>

#include "core/params/GeneralParams.h"
#include "platform/gui/PegMessageQueue.h"
#include "platform/gui/PegTextThing.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/widgets/EditField.h"

using namespace gui;

namespace {

constexpr int32_t kWarningTitle = 1123;   // "Warning!"
constexpr int32_t kValueNotValid = 3790;  // "Value not valid!"
constexpr int32_t kTooLong = 4032;        // "%ls: at most %d characters"

}  // namespace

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

void TextEntryDialog::SetNumber(const NumberField& rule, std::wstring name, std::function<void()> refusal) {
  m_Number = rule;
  m_NumberName = std::move(name);
  m_NumberRefusal = std::move(refusal);
}

// The characters the buffer keeps: the caller's length and, whatever that length says, the
// buffer's size, each less the terminator.
size_t TextEntryDialog::Holds() const {
  const size_t limit = m_MaxLength == -1 ? 301 : m_MaxLength > 0 ? size_t(m_MaxLength) : 1;
  return std::min(limit, std::max<size_t>(m_BufferSize, 1)) - 1;
}

// An emptied number field never keeps the caller's preset text as if it had been typed, and a
// text the buffer would cut never becomes the number its first characters make.
bool TextEntryDialog::NumberAccepted(const std::string& typed) const {
  if (!m_Number) return true;
  const bool fits = typed.size() <= Holds();
  if (fits && CheckNumber(*m_Number, std::string_view(typed)).verdict != NumberCheck::Verdict::Refused) return true;
  if (m_NumberRefusal) {
    m_NumberRefusal();
    return false;
  }
  if (!fits) {
    const std::wstring name = m_NumberName.empty() ? m_Number->Name() : m_NumberName;
    wchar_t text[400];
    std::swprintf(text, 400, PegTextThing::LookupString(kTooLong), name.c_str(), int(Holds()));
    g_MainFrame.ShowMessageBox(kWarningTitle, kValueNotValid, nullptr,
                               (std::wstring(text) + L"; " + RangeText(*m_Number, m_NumberName)).c_str());
    return false;
  }
  ShowRefusal(*m_Number, nullptr, m_NumberName);
  return false;
}

bool TextEntryDialog::Accepts() {
  if (m_OwnerAlive.Lost()) return true;
  const std::string typed = Typed();
  PegPresentationManager::Watch self(this);
  bool accepted = NumberAccepted(typed);
  if (accepted && m_Check && self.Get() && !(typed.empty() || typed == " ")) accepted = m_Check(typed);
  if (accepted) return true;
  if (self.Get()) Presentation()->SetFocus(m_Field);
  return false;
}

// Cut to the caller's length and, whatever that length says, to the caller's buffer.
void TextEntryDialog::StoreText() {
  const PEGCHAR* text = m_Field->DataGet();
  if (!text || !*text || !m_Buffer || m_BufferSize == 0 || m_OwnerAlive.Lost()) return;
  std::wstring copy(text);
  const size_t holds = Holds();
  if (copy.size() > holds) copy.resize(holds);
  std::string work;  // 8 bits a character, up to the first that narrows to 0
  for (size_t i = 0; i < copy.size() && i < 303 && (copy[i] & 0xFF); ++i) work += char(copy[i] & 0xFF);
  MachineCase(work);
  if (work.empty() || work == " ") return;
  std::memcpy(m_Buffer, work.c_str(), work.size() + 1);
}
