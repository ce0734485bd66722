/*
 * Builds a title over a scrolling text box. Build has to run before SetText or a page key, since
 * both go through the box it creates.
 */
#include "ui/dialogs/TextBoxDialog.h"

#include <utility>

#include "ui/dialogs/ModalDialog.h"

namespace {

constexpr UCHAR kBoxFill = 195;
constexpr int kPageUp = 604;
constexpr int kPageDown = 605;

}  // namespace

void TextBoxDialog::Build(int x, int y, const wchar_t* title, const BoxLayout& layout) {
  mReal = PegRect(x, y, x + 599, y + 199);
  InitClient();
  m_Title = title ? title : L"";
  Add(new PegTitle(m_Title.c_str()), false);
  m_Box = new PegTextBox(PegRect(x + 6, y + layout.top, x + 593, y + layout.bottom), 3, layout.style,
                         nullptr, 1000);
  m_Box->SetMaxChars(layout.maxChars);
  m_Box->SetColor(0, kBoxFill);
  m_Box->SetScrollMode(2);
  m_Box->RemoveStatus(gui::PS_ACCEPTS_FOCUS | gui::PS_TAB_STOP);
  m_Box->SetFont(&Font19);
  Add(m_Box, false);
}

void TextBoxDialog::SetText(std::wstring text) {
  // The text moves into the member first, so the box is given characters that last as long as the
  // window, not those of an argument that ends with this call.
  m_Text = std::move(text);
  m_Box->DataSet(m_Text.c_str());
}

SIGNED TextBoxDialog::Message(const PegMessage& mesg) {
  return ViewDialogMessage(*this, mesg, [this](int32_t key) {
    if (key != kPageUp && key != kPageDown) return;
    if (key == kPageUp) m_Box->LineUp();
    else m_Box->LineDown();
    Invalidate();
  });
}
