#include "commissioning/mapping/SetPointWindow.h"

#include <cwchar>

#include "ui/dialogs/ModalDialog.h"
#include "ui/widgets/EditField.h"

using namespace gui;

namespace {

constexpr uint16_t kPositionId = 4;
constexpr uint16_t kErrorId = 6;
constexpr UCHAR kLabel = 195;

double ReadNumber(const EditField* field) {
  const PEGCHAR* text = field->DataGet();
  return text && *text ? std::wcstod(text, nullptr) : 0.0;
}

}  // namespace

SetPointWindow::SetPointWindow(int x, int y, PitchErrorPoint* point)
    : PegDecoratedWindow(PegRect(x, y, x + 399, y + 199), FF_RAISED), m_Point(point) {
  Add(new PegTitle(PegTextThing::LookupString(3584)), false);
  auto label = [&](uint16_t id, int top, int bottom, int text) {
    auto* p = new PegPrompt(PegRect(x + 16, y + top, x + 184, y + bottom), PegTextThing::LookupString(text), id,
                            FF_NONE | TJ_RIGHT | TT_COPY);
    p->SetColor(0, kLabel);
    Add(p, false);
  };
  label(5, 63, 92, 3175);
  label(3, 119, 148, 3157);
  m_Position = new EditField(PegRect(x + 185, y + 62, x + 384, y + 91), nullptr, kPositionId, this);
  m_Error = new EditField(PegRect(x + 185, y + 119, x + 384, y + 148), nullptr, kErrorId, this);
  Add(m_Position, false);
  Add(m_Error, false);
  ShowValues();
}

void SetPointWindow::ShowValues() {
  if (!m_Point) return;
  wchar_t text[64];
  std::swprintf(text, 64, L"%0.6f", m_Point->position);
  m_Position->DataSet(text);
  std::swprintf(text, 64, L"%0.6f", m_Point->error);
  m_Error->DataSet(text);
}

void SetPointWindow::ReadValues() {
  if (!m_Point) return;
  m_Point->position = ReadNumber(m_Position);
  m_Point->error = ReadNumber(m_Error);
}

void SetPointWindow::Highlight(EditField* field, bool focused) {
  field->SetColor(0, focused ? PegColorDarkCyan : PegColorWhite);
  if (field->IsVisible()) field->Draw();
}

SIGNED SetPointWindow::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case SignalType(kPositionId, SIGNAL_FOCUS): Highlight(m_Position, true); return 0;
    case SignalType(kPositionId, SIGNAL_FOCUS_LOST): Highlight(m_Position, false); return 0;
    case SignalType(kErrorId, SIGNAL_FOCUS): Highlight(m_Error, true); return 0;
    case SignalType(kErrorId, SIGNAL_FOCUS_LOST): Highlight(m_Error, false); return 0;
    case MSG_SHOW:
      BlankSoftKeys();
      return PegDecoratedWindow::Message(mesg);
    case MSG_KEY:
      if (mesg.iData == 658) {
        ReadValues();
        MessageQueue()->Push(PegMessage(MSG_OK, this, ID_OK));
        return 0;
      }
      return PegDecoratedWindow::Message(mesg);
    case MSG_CHILD_ESC:
      MessageQueue()->Push(PegMessage(MSG_CANCEL, this, ID_CANCEL));
      return 0;
    default:
      return PegDecoratedWindow::Message(mesg);
  }
}
