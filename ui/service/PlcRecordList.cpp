/*
 * Shows one table row per PLC record and keeps it current through the function pointers of a
 * PlcRecordKind, so one class serves several kinds of record. AddTo places the headings and an
 * empty list, Fill creates the rows, and Refresh rewrites them in place. The row index doubles as
 * the record number throughout, so rows must stay in the order Fill gives them.
 */
#include "ui/service/PlcRecordList.h"

#include <cwchar>

#include "platform/gui/PegVertList.h"
#include "ui/service/ValueEntry.h"
#include "ui/widgets/TableRows.h"

// The entries stay null until Fill runs, which Refresh and Selected test for. Machine and kind are
// held by reference and must outlive the list.
PlcRecordList::PlcRecordList(ServiceMachine& machine, const PlcRecordKind& kind)
    : m_Machine(machine), m_Kind(kind), m_Rows(size_t(kind.count), nullptr) {}

void PlcRecordList::AddTo(PegWindow& screen) {
  const int ox = screen.mReal.wLeft, oy = screen.mReal.wTop;
  m_List = new PegVertList(PegRect(ox + 236, oy + 100, ox + 563, oy + 444), m_Kind.listId, gui::FF_THIN);
  m_List->SetScrollMode(1);
  if (m_Kind.listFirst) screen.Add(m_List);
  for (const PlcRecordKind::Heading& h : m_Kind.headings) {
    auto* p = new PegPrompt(PegRect(ox + h.left, oy + 70, ox + h.right, oy + 99), PegTextThing::LookupString(h.text),
                            h.id, gui::FF_THIN | gui::TJ_CENTER);
    p->SetColor(0, 82);
    screen.Add(p);
  }
  if (!m_Kind.listFirst) screen.Add(m_List);
}

void PlcRecordList::Fill() {
  for (size_t i = 0; i < m_Rows.size(); ++i) {
    auto* row = new IoValueRow(uint16_t(i));
    wchar_t text[16];
    std::swprintf(text, 16, L"%ld", long(i));
    row->SetNumberText(text);
    Show(row, int32_t(i));
    m_List->AddToEnd(row);
    m_Rows[i] = row;
  }
  m_List->SetSelected(0);
}

void PlcRecordList::Refresh() {
  for (size_t i = 0; i < m_Rows.size(); ++i) {
    if (!m_Rows[i]) continue;
    Show(m_Rows[i], int32_t(i));
    m_Rows[i]->Invalidate();
    m_Rows[i]->Draw();
  }
}

void PlcRecordList::Show(IoValueRow* row, int32_t record) {
  wchar_t text[16];
  std::swprintf(text, 16, L"%ld", long(m_Kind.value(m_Machine, record)));
  row->SetNameText(text);
  row->SetState(m_Kind.on(m_Machine, record));
}

// An index out of range, or one whose row is not built yet, gives -1, on which SetSelected and
// ResetSelected do nothing.
int32_t PlcRecordList::Selected() const {
  const int index = m_List->GetSelectedIndex();
  return index >= 0 && size_t(index) < m_Rows.size() && m_Rows[size_t(index)] ? index : -1;
}

// The dialog starts with the value shown at the last refresh.
void PlcRecordList::SetSelected(PegThing* screen, PegThing* owner) {
  const int32_t index = Selected();
  if (index < 0) return;
  int32_t value = 0;
  if (AskValue(screen, owner, *m_Kind.entry, m_Kind.maxLength, Row(index)->GetNameValue(), value))
    m_Kind.set(m_Machine, index, value);
}

void PlcRecordList::ResetSelected() {
  const int32_t index = Selected();
  if (index >= 0) m_Kind.reset(m_Machine, index);
}
