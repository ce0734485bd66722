/*
 * Runs a pick-one list in one of two modes, fixed by the title id at construction. The built-in
 * mode shows short labels and hands back the longer statement at the same index, while the plain
 * mode hands back the shown text itself. Message writes the caller's buffer through StoreResult on
 * confirmation, then posts the closing message to the dialog.
 */
#include "ui/service/SelectListDialog.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/gui/PegMessageQueue.h"
#include "platform/gui/PegPrompt.h"
#include "platform/gui/PegVertList.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/frame/WideText.h"

namespace {
constexpr uint16_t kItemStyle = 0xa041;  // selectable, left-justified, unframed
constexpr uint16_t kChildEsc = 0x400B;    // an entry field's Esc, passed up

// Label and statement share a row because the list position picks the text: the third entry, index
// 2, hands back RETURN with its line end. The table needs exactly kTemplates rows, since missing
// ones would be filled with null pointers.
struct Template {
  const char* shown;
  const char* text;
};
// The texts are the program language's, the same in every language.
constexpr Template kTemplateTable[SelectListDialog::kTemplates] = {
    {"GOTO", "GOTO\n"},
    {"GOSUB", "GOSUB\n"},
    {"RETURN", "RETURN\n"},
    {"FOR", "FOR\n"},
    {"NEXT", "NEXT\n"},
    {"BREAK", "BREAK\n"},
    {"TEXT", "TEXT\"\"\n"},
    {"IF THEN N", "IF [P1]<>[P2] THEN N\n"},
    {"IF THEN", "IF [P1]<>[P2] THEN\n"},
    {"ELSEIF", "ELSEIF [P1]<>[P2] THEN\n"},
    {"ELSE", "ELSE\n"},
    {"ENDIF", "ENDIF\n"},
    {"WAIT", "WAIT0 V0\n"},
    {"STOP", "STOP\n"},
    {"+", "[P1]=[P2]+[P3]\n"},
    {"-", "[P1]=[P2]-[P3]\n"},
    {"*", "[P1]=[P2]*[P3]\n"},
    {"/", "[P1]=[P2]/[P3]\n"},
    {"SIN", "[P1]=SIN[P2]\n"},
    {"COS", "[P1]=COS[P2]\n"},
    {"TAN", "[P1]=TAN[P2]\n"},
    {"ASIN", "[P1]=ASIN[P2]\n"},
    {"ACOS", "[P1]=ACOS[P2]\n"},
    {"ATAN", "[P1]=ATAN[P2]\n"},
    {"LOG", "[P1]=LOG[P2]\n"},
    {"LOG10", "[P1]=LOG10[P2]\n"},
    {"SQR", "[P1]=SQR[P2]\n"},
    {"POW", "[P1]=POW[P2]\n"},
    {"ABS", "[P1]=ABS[P2]\n"},
    {"INT", "[P1]=INT[P2]\n"},
    {"NEI", "[P1]=NEI[P2]\n"},
    {"RMD", "[P1]=RMD[P2]\n"},
    {"MOD", "[P1]=MOD[P2]\n"},
};

}  // namespace

// The result buffer is not copied, so it must outlive the dialog; with a null pointer StoreResult
// stores nothing.
SelectListDialog::SelectListDialog(int x, int y, char* result, int32_t titleId)
    : PegDecoratedWindow(PegRect(x, y, x + 399, y + 299)), m_PlainList(titleId == -1 ? 0 : 1), m_Result(result) {
  Add(new PegTitle(PegTextThing::LookupString(titleId == -1 ? 969 : titleId), 0));
  m_List = new PegVertList(PegRect(x + 100, y + 33, x + 299, y + 282), 0, gui::FF_THIN);
  m_List->SetScrollMode(1);
  Add(m_List, false);
  if (!m_PlainList) {
    for (int32_t k = 0; k < kTemplates; ++k) {
      const std::wstring shown = WideText(kTemplateTable[k].shown);
      m_List->AddToEnd(new PegPrompt(0, 0, shown.c_str(), uint16_t(k), kItemStyle), false);
    }
    // A plain list is still empty at this point, so its caller uses SelectFirstItem once the
    // entries are in.
    m_List->SetSelected(0);
  }
  m_ItemCount = 0;
}

const char* SelectListDialog::TemplateText(int32_t index) {
  return index >= 0 && index < kTemplates ? kTemplateTable[index].text : "";
}

// A null text becomes an empty entry. The cut leaves room for the terminator in the result buffer:
// a text of 305 characters loses its last 5.
void SelectListDialog::AddItem(const char* text) {
  std::string cut = text ? text : "";
  if (cut.size() > kTextSize - 1) cut.resize(kTextSize - 1);
  const std::wstring shown = WideText(cut.c_str());
  m_List->AddToEnd(new PegPrompt(0, 0, shown.c_str(), uint16_t(m_ItemCount), kItemStyle));
  ++m_ItemCount;
}

void SelectListDialog::SelectFirstItem() { m_List->SetSelected(0); }

// With nothing selected the modes differ: the built-in list leaves the buffer as it was, the plain
// list writes an empty string.
void SelectListDialog::StoreResult() {
  if (!m_Result) return;
  PegThing* selected = m_List->GetSelected();
  if (!m_PlainList) {
    const int index = selected ? m_List->IndexOf(selected) : -1;
    if (index >= 0 && index < kTemplates) std::snprintf(m_Result, kTextSize, "%s", kTemplateTable[index].text);
    return;
  }
  std::string text;
  // The text is read back from the prompt and each character narrowed to one char, so it must be
  // single-byte text to come back unchanged.
  if (auto* prompt = dynamic_cast<PegPrompt*>(selected))
    for (const PEGCHAR* c = prompt->DataGet(); c && *c; ++c) text += static_cast<char>(*c);
  std::snprintf(m_Result, kTextSize, "%s", text.c_str());
}

SIGNED SelectListDialog::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case gui::MSG_SHOW:
      BlankSoftKeys();
      return PegDecoratedWindow::Message(mesg);
    case gui::MSG_KEY:
      if (mesg.iData == 13 || mesg.iData == gui::KEY_F9) {
        // The buffer is filled before MSG_OK is queued, so the result is ready by the time the
        // dialog ends.
        StoreResult();
        MessageQueue()->Push(PegMessage(gui::MSG_OK, this, int16_t(gui::ID_OK)));
      } else if (mesg.iData == gui::KEY_ESC) {
        MessageQueue()->Push(PegMessage(gui::MSG_CANCEL, this, int16_t(gui::ID_CANCEL)));
      } else {
        m_List->Message(mesg);  // the arrows move the highlighted entry
      }
      return 0;
    case kChildEsc:
      MessageQueue()->Push(PegMessage(gui::MSG_CANCEL, this, int16_t(gui::ID_CANCEL)));
      return 0;
    default:
      return PegDecoratedWindow::Message(mesg);
  }
}
