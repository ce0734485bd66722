#include "ui/VariableListScreen.h"

#include <string_view>

#include "ui/dialogs/TextEntryDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/widgets/NumberEntry.h"
#include "ui/widgets/ScreenDialog.h"
#include "ui/widgets/TableRows.h"

using namespace gui;

namespace {

constexpr uint16_t kEditResult = 0x4007;
constexpr int32_t kEntryTitle = 967;

}  // namespace

VariableListScreen::VariableListScreen(const PegRect& frame, const PegRect& list, uint16_t listId, PegThing* parent,
                                       uint16_t timerId, const Keys& keys, const NumberField& value,
                                       int32_t entryLength)
    : ListScreen(frame, list, listId, FF_THIN), m_Parent(parent), m_TimerId(timerId), m_Keys(keys), m_Value(value),
      m_EntryLength(entryLength) {
  SetColor(0, PegColorLightGray);
  RemoveStatus(PS_MOVEABLE | PS_SIZEABLE);
}

VariableRow* VariableListScreen::GetRow(int32_t index) const { return RowAt<VariableRow>(index); }

void VariableListScreen::StartTimer() { SetTimer(m_TimerId, TICKS_PER_SECOND / 20, TICKS_PER_SECOND / 20); }

SIGNED VariableListScreen::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case kEditResult:
      if (mesg.iData == ID_OK) ApplyValue();
      return 0;
    case MSG_TIMER:
      RefreshValues();
      return 0;
    case MSG_KEY:
      if (mesg.iData == KEY_F1 || mesg.iData == KEY_ENTER)
        EditSelected();
      else if (!ScreenKey(mesg.iData))
        HandleCommonKey(mesg.iData);
      return 0;
    case MSG_SHOW:
      Register();
      StartTimer();
      break;
    case MSG_CLOSE:
      KillTimer(m_TimerId);
      g_MainFrame.UnregisterScreen(this, 1);
      break;
    default:
      break;
  }
  return PegWindow::Message(mesg);
}

void VariableListScreen::Register() {
  const int32_t* k = m_Keys.key;
  g_MainFrame.RegisterScreen(this, m_Keys.title, k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7]);
}

void VariableListScreen::FillList(int32_t first, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    auto* row = new VariableRow(uint16_t(first + i));
    row->SetNumberText(std::to_wstring(first + i).c_str());
    row->SetValueText(ValueText(i).c_str());
    AddRow(row);
  }
  GetList()->SetSelected(0);
}

// Every row, shown or scrolled away, gets the value of this moment. The row is drawn at once
// (clipped to where it shows), so nothing is left to invalidate.
void VariableListScreen::RefreshValues() {
  for (int32_t i = 0; i < GetRowCount(); ++i) {
    VariableRow* row = GetRow(i);
    row->SetValueText(ValueText(i).c_str());
    if (row->IsVisible()) row->Draw();
  }
}

void VariableListScreen::EditSelected() {
  const int32_t selected = GetSelectedIndex();
  if (selected < 0 || selected >= GetRowCount()) return;
  PrepareValueText(selected, m_ValueText, sizeof m_ValueText);
  // The title says which variable changes: "Change value 11".
  VariableRow* row = GetRow(selected);
  std::wstring title = PegTextThing::LookupString(kEntryTitle);
  if (row) title += std::wstring(L" ") + row->GetStored(0);
  auto* dialog = new TextEntryDialog(200, 175, m_ValueText, m_Parent, this, title.c_str(), m_EntryLength);
  // The whole typed text is the number, or it is refused with the dialog open: a text past the
  // entry's length was cut to it and read as another number.
  dialog->SetCheck([this](const std::string& typed) {
    if (typed.size() < size_t(m_EntryLength) && CheckNumber(m_Value, std::string_view(typed)).Accepted()) return true;
    ShowRefusal(m_Value, nullptr);
    return false;
  });
  if (const std::optional<SIGNED> result = RunOverScreen(dialog, this))
    MessageQueue()->Push(PegMessage(kEditResult, this, int16_t(*result)));
}

void VariableListScreen::ApplyValue() {
  const int32_t selected = GetSelectedIndex();
  if (selected < 0 || selected >= GetRowCount()) return;
  double value = 0.0;
  if (TakeNumber(m_Value, std::string_view(m_ValueText), value, this)) StoreValue(selected, value);
}
