#include "ui/dialogs/TwoFieldInputDialog.h"

#include <cwchar>

#include "platform/gui/PegMessageQueue.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/widgets/EditField.h"

using namespace gui;

namespace {

constexpr uint16_t kIdN = 2;
constexpr uint16_t kIdT = 3;
constexpr UCHAR kPaleYellow = 195;

}  // namespace

TwoFieldInputDialog::TwoFieldInputDialog(int x, int y, PegThing*, int32_t* tResult, int32_t* nResult, int titleId)
    : PegDecoratedWindow(PegRect(x, y, x + 399, y + 199), FF_RAISED), m_ResultT(tResult), m_ResultN(nResult) {
  Add(new PegTitle(PegTextThing::LookupString(titleId)), false);
  m_FieldN = new EditField(PegRect(x + 145, y + 120, x + 344, y + 149), nullptr, kIdN, this);
  m_FieldT = new EditField(PegRect(x + 145, y + 63, x + 344, y + 92), nullptr, kIdT, this);
  m_LabelN = new PegPrompt(PegRect(x + 55, y + 120, x + 144, y + 149), L"N", 4, 0x81);
  m_LabelT = new PegPrompt(PegRect(x + 55, y + 63, x + 144, y + 92), L"T", 5, 0x81);
  m_LabelN->SetColor(0, kPaleYellow);
  m_LabelT->SetColor(0, kPaleYellow);
  for (PegThing* child : {static_cast<PegThing*>(m_FieldN), static_cast<PegThing*>(m_FieldT),
                          static_cast<PegThing*>(m_LabelN), static_cast<PegThing*>(m_LabelT)})
    Add(child, false);
}

void TwoFieldInputDialog::Highlight(EditField* field, UCHAR color) {
  field->SetColor(0, color);
  if (field->IsVisible()) field->Draw();
}

SIGNED TwoFieldInputDialog::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case SignalType(kIdN, SIGNAL_FOCUS): Highlight(m_FieldN, PegColorDarkCyan); return 0;
    case SignalType(kIdN, SIGNAL_FOCUS_LOST): Highlight(m_FieldN, PegColorWhite); return 0;
    case SignalType(kIdT, SIGNAL_FOCUS): Highlight(m_FieldT, PegColorDarkCyan); return 0;
    case SignalType(kIdT, SIGNAL_FOCUS_LOST): Highlight(m_FieldT, PegColorWhite); return 0;
    case MSG_CHILD_ESC:
      MessageQueue()->Push(PegMessage(MSG_CANCEL, this, ID_CANCEL));
      return 0;
    case MSG_SHOW:
      BlankSoftKeys();
      return PegDecoratedWindow::Message(mesg);
    case MSG_KEY:
      if (mesg.iData == KEY_F9) {
        ReadFieldT();
        ReadFieldN();
        MessageQueue()->Push(PegMessage(MSG_OK, this, ID_OK));
      } else if (mesg.iData == KEY_TAB) {
        return PegDecoratedWindow::Message(mesg);  // Enter in a field moves to the other one
      }
      return 0;
    default:
      return PegDecoratedWindow::Message(mesg);
  }
}

void TwoFieldInputDialog::ReadField(EditField* field, int32_t* result) {
  const PEGCHAR* text = field->DataGet();
  *result = text && *text ? static_cast<int32_t>(std::wcstol(text, nullptr, 10)) : 0;
}

void TwoFieldInputDialog::ReadFieldT() { ReadField(m_FieldT, m_ResultT); }

void TwoFieldInputDialog::ReadFieldN() { ReadField(m_FieldN, m_ResultN); }
