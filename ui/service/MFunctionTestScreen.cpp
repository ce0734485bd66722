#include "ui/service/MFunctionTestScreen.h"

#include <cwchar>

#include "core/CNC.h"
#include "ui/frame/ScreenMachine.h"
#include "io/plc/PLC_Module.h"
#include "ui/service/ValueEntry.h"
#include "ui/widgets/NumberEntry.h"
#include "ui/widgets/TableRows.h"

namespace {

// The value word of an M function, any 32-bit value; the dialog is titled with its caption.
constexpr NumberField kValue{.caption = 984, .min = -2147483648.0, .max = 2147483647.0, .kind = NumberField::Kind::Whole};
const NumberFieldTable kNumberFields("MFunctionTestScreen", {&kValue});

void ShowRecord(ScreenMachine& plc, IoValueRow* row, int32_t i) {
  wchar_t text[16];
  std::swprintf(text, 16, L"%ld", long(int32_t(plc.GetMFunctionValue(i))));
  row->SetNameText(text);
  row->SetState(plc.GetMFunctionStatus(i) & 1);
}

}  // namespace

MFunctionTestScreen::MFunctionTestScreen(int x, int y, PegThing* owner, ScreenMachine& machine)
    : TestScreenFrame<MFunctionTestScreen>(x, y, owner, 3421, 1968, 16), m_Machine(machine) {
  const int ox = mReal.wLeft, oy = mReal.wTop;
  struct Heading {
    uint16_t id;
    int left, right, text;
  } const headings[] = {{2, 447, 546, 3124}, {3, 287, 446, 451}, {4, 237, 286, 3567}};
  for (const Heading& h : headings) {
    auto* p = new PegPrompt(PegRect(ox + h.left, oy + 70, ox + h.right, oy + 99), PegTextThing::LookupString(h.text),
                            h.id, gui::FF_THIN | gui::TJ_CENTER);
    p->SetColor(0, 82);
    Add(p);
  }
  m_List = new PegVertList(PegRect(ox + 236, oy + 100, ox + 563, oy + 444), 5, gui::FF_THIN);
  m_List->SetScrollMode(1);
  Add(m_List);
}

void MFunctionTestScreen::OnShow() { BuildList(); }

void MFunctionTestScreen::BuildList() {
  for (int32_t i = 0; i < 5; ++i) {
    auto* row = new IoValueRow(uint16_t(i));
    wchar_t text[16];
    std::swprintf(text, 16, L"%ld", long(i));
    row->SetNumberText(text);
    ShowRecord(m_Machine, row, i);
    m_List->AddToEnd(row);
    m_Rows[i] = row;
  }
  m_List->SetSelected(0);
}

void MFunctionTestScreen::Refresh() {
  for (int32_t i = 0; i < 5; ++i) {
    if (!m_Rows[i]) continue;
    ShowRecord(m_Machine, m_Rows[i], i);
    m_Rows[i]->Invalidate();
    m_Rows[i]->Draw();
  }
}

bool MFunctionTestScreen::OnKey(int32_t key) {
  if (key == gui::KEY_F1) SetFunction();
  else if (key == gui::KEY_F1 + 1) ResetFunction();
  else return false;
  return true;
}

void MFunctionTestScreen::ResetFunction() {
  const int index = m_List->GetSelectedIndex();
  if (index < 0 || index > 4) return;
  m_Machine.ResetMFunction(index);
}

void MFunctionTestScreen::SetFunction() {
  const int index = m_List->GetSelectedIndex();
  if (index < 0 || index > 4 || !m_Rows[index]) return;
  // The entry keeps 11 characters, any 32-bit value: a shown value confirmed unchanged is
  // written unchanged.
  int32_t value = 0;
  if (AskValue(this, Owner(), kValue, 12, m_Rows[index]->GetNameValue(), value)) PresetFunction(index, value);
}

void MFunctionTestScreen::PresetFunction(int32_t index, int32_t value) { m_Machine.PresetMFunction(index, value); }

