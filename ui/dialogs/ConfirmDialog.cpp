#include "ui/dialogs/ConfirmDialog.h"

#include "ui/frame/MainFrame.h"

ConfirmDialog::ConfirmDialog(int x, int y, int32_t titleId, int32_t questionId,
                             const wchar_t* extra, PegThing* owner)
    : PegDecoratedWindow(PegRect(x, y, x + 599, y + 199), gui::FF_RAISED), m_Owner(owner) {
  m_Title = PegTextThing::LookupString(titleId);
  Add(new PegTitle(m_Title.c_str()), false);
  // The question and the extra text, without a separator, within the 301 characters kept.
  m_Text = PegTextThing::LookupString(questionId);
  if (extra) m_Text += extra;
  if (m_Text.size() > size_t(kTextLimit)) m_Text.resize(size_t(kTextLimit));
  m_Box = new PegTextBox(PegRect(x + 6, y + 48, x + 593, y + 170), 3, 0x2502, nullptr, 1000);
  m_Box->SetMaxChars(4096);
  m_Box->SetColor(0, 195);
  m_Box->SetScrollMode(2);
  m_Box->RemoveStatus(gui::PS_ACCEPTS_FOCUS | gui::PS_TAB_STOP);
  m_Box->SetFont(&Font19);
  m_Box->DataSet(m_Text.c_str());
  Add(m_Box, false);
}

SIGNED ConfirmDialog::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case gui::MSG_SHOW:
      for (int32_t k = 0; k < 8; ++k) g_MainFrame.SetSoftKeyText(651, k);
      return PegDecoratedWindow::Message(mesg);
    case gui::MSG_KEY:
      switch (mesg.iData) {
        case 27:
          MessageQueue()->Push(PegMessage(gui::MSG_CANCEL, this, 1003));
          break;
        case 658:
          MessageQueue()->Push(PegMessage(gui::MSG_OK, this, 1002));
          break;
        case 604:
          m_Box->LineUp();
          Invalidate();
          break;
        case 605:
          m_Box->LineDown();
          Invalidate();
          break;
        default:
          break;
      }
      return 0;
    default:
      return PegDecoratedWindow::Message(mesg);
  }
}
