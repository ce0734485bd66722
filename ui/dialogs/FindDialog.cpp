/*
 * Takes a search text and a line number from two edit fields and writes them through pointers the
 * caller supplied. The message handler gives focus signals to the shared highlighting first and
 * leaves the rest to the shared entry handling, which calls back on confirm. That callback checks
 * the line before it writes either value, so a refused line leaves both as they were. A watch on
 * the owner guards the writes, since the pointers may lead into it.
 */
#include "ui/dialogs/FindDialog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/params/GeneralParams.h"
#include "platform/gui/PegMessageQueue.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/NumberEntry.h"

using namespace gui;

namespace {

constexpr uint16_t kLineId = 2;
constexpr uint16_t kStringId = 3;
constexpr UCHAR kPaleYellow = 195;
constexpr size_t kTextChars = 300;
// The Line field: a line number, toward zero; empty leaves the caller's line as it was.
constexpr NumberField kLine{.caption = 486, .min = 0.0, .max = 2147483647.0, .emptyMeans = kEmptyKeeps};
const NumberFieldTable kNumberFields("FindDialog", {&kLine});

// The field's text, at most 300 characters, narrowed to 8 bits.
std::string Narrow(const EditField* field) {
  const PEGCHAR* text = field->DataGet();
  std::string out;
  for (; text && *text && out.size() < kTextChars; ++text) out += char(*text & 0xFF);
  return out;
}

}  // namespace

FindDialog::FindDialog(int x, int y, PegThing* owner, char* searchText, int32_t* lineNumber, int titleId,
                       size_t bufferSize)
    : PegDecoratedWindow(PegRect(x, y, x + 399, y + 199), FF_RAISED),
      m_SearchText(searchText), m_BufferSize(bufferSize), m_LineNumber(lineNumber), m_Owner(owner),
      m_OwnerAlive(owner) {
  Add(new PegTitle(PegTextThing::LookupString(titleId)), false);
  m_StringLabel = new PegPrompt(PegRect(x + 55, y + 63, x + 144, y + 92), PegTextThing::LookupString(487), 5, 0x81);
  m_LineLabel = new PegPrompt(PegRect(x + 55, y + 120, x + 144, y + 149), PegTextThing::LookupString(486), 4, 0x81);
  m_StringLabel->SetColor(0, kPaleYellow);
  m_LineLabel->SetColor(0, kPaleYellow);
  m_LineField = new EditField(PegRect(x + 145, y + 120, x + 344, y + 149), nullptr, kLineId, this);
  m_StringField = new EditField(PegRect(x + 145, y + 63, x + 344, y + 92), nullptr, kStringId, this);
  if (m_SearchText && m_BufferSize > 0 && m_SearchText[0]) {
    // The scan stops at the end of the caller's buffer or after 301 bytes, so a text without a
    // terminator is not overrun; n is then at most 300, which leaves m_Shown[300] for the closing
    // zero.
    size_t n = strnlen(m_SearchText, std::min(m_BufferSize, kTextChars + 1));
    n = std::min(n, kTextChars);
    // Through unsigned char, so a byte such as 0xE4 becomes 228 and is not sign-extended.
    for (size_t i = 0; i < n; ++i) m_Shown[i] = PEGCHAR(static_cast<unsigned char>(m_SearchText[i]));
    m_Shown[n] = 0;
    m_StringField->DataSet(m_Shown);
  }
  // Added to the front one after the other: the String field comes first and takes the focus.
  for (PegThing* child : {static_cast<PegThing*>(m_LineLabel), static_cast<PegThing*>(m_StringLabel),
                          static_cast<PegThing*>(m_LineField), static_cast<PegThing*>(m_StringField)})
    Add(child, false);
}

FindDialog::~FindDialog() = default;

SIGNED FindDialog::Message(const PegMessage& mesg) {
  if (HighlightFocus(mesg, {{kLineId, m_LineField}, {kStringId, m_StringField}})) return 0;
  return EntryDialogMessage(*this, mesg, [this] {
    // With its owner gone the dialog still closes as confirmed, without checking the line.
    if (m_Owner && !m_OwnerAlive.Get()) return true;
    // A refused line keeps the dialog open on its field.
    if (!LineAccepted()) return false;
    ReadSearchText();
    ReadLineNumber();
    return true;
  });
}

void FindDialog::ReadSearchText() {
  if (!m_SearchText || m_BufferSize == 0 || m_OwnerAlive.Lost()) return;
  std::string text = Narrow(m_StringField);
  if (text.empty()) {
    m_SearchText[0] = '\0';
    return;
  }
  MachineCase(text);
  if (text == " ") return;
  // One byte stays for the terminator, which the copy below takes along: a buffer of 16 bytes gets
  // at most 15 characters.
  text.resize(std::min(text.size(), m_BufferSize - 1));
  std::memcpy(m_SearchText, text.c_str(), text.size() + 1);
}

bool FindDialog::LineAccepted() {
  // The narrowed text is a temporary that lives to the end of this full expression, as long as the
  // view on it is needed.
  if (CheckNumber(kLine, std::string_view(Narrow(m_LineField))).verdict != NumberCheck::Verdict::Refused) return true;
  ShowRefusal(kLine, nullptr);  // a dialog is no screen to go back to
  Presentation()->SetFocus(m_LineField);
  return false;
}

// The number toward zero.
void FindDialog::ReadLineNumber() {
  if (!m_LineNumber || m_OwnerAlive.Lost()) return;
  double value = 0.0;
  // An entry of 12.7 is stored as 12; the field's upper limit is the largest int32_t, so the cast
  // of an accepted value cannot overflow.
  if (StoreNumber(kLine, std::string_view(Narrow(m_LineField)), value).Accepted())
    *m_LineNumber = static_cast<int32_t>(std::trunc(value));
}
