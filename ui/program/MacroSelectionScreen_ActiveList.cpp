// The active macro list on the selection screen: the main frame's records, shown one item each
// (the item's id is the macro's G number) in the active list widget, which shows the single
// "EMPTY" item (id 1100) once the last entry is gone. Every change is saved at once.
#include <cwchar>

#include "platform/gui/PegPrompt.h"
#include "platform/gui/PegVertList.h"
#include "ui/frame/MainFrame.h"
#include "ui/program/MacroSelectionScreen.h"

using namespace gui;

namespace {
constexpr uint16_t kItemStyle = 0xa041;
}  // namespace

PegPrompt* MacroSelectionScreen::NewItem(const PEGCHAR* text, int32_t id) {
  return new PegPrompt(0, 0, text, uint16_t(id), kItemStyle);
}

void MacroSelectionScreen::SaveActiveList() {
  m_Changed = true;
  g_MainFrame.SaveManualListActive();
}

void MacroSelectionScreen::RemoveEmptyItem() {
  PegThing* selected = m_ActiveList->GetSelected();
  if (!selected || selected->Id() != kEmptyId) return;
  delete selected;
  m_ActiveList->Draw();
}

void MacroSelectionScreen::EraseActiveEntry(PegThing* item) {
  auto& list = g_MainFrame.GetManualList();
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->item == item) {
      list.erase(it);
      return;
    }
}

void MacroSelectionScreen::AddToActiveList() {
  if (!m_MacroListCurrent || m_SelectedMacro == -1) return;
  RemoveEmptyItem();
  PegThing* chosen = m_MacroList->GetSelected();
  auto* text = dynamic_cast<PegTextThing*>(chosen);
  if (!chosen || !text || chosen->Id() == kEmptyId) return;
  MainFrame::ManualListRecord r;
  r.id = chosen->Id();
  if (text->DataGet()) std::wcsncpy(r.caption, text->DataGet(), 300);
  r.item = NewItem(r.caption, r.id);
  m_ActiveList->AddToEnd(r.item);
  g_MainFrame.GetManualList().push_back(r);
  m_ActiveList->SetSelected(m_ActiveList->Count() - 1);
  m_MacroList->SetSelected(chosen);
  // The operator goes on choosing in the macro list.
  m_MacroListCurrent = true;
  m_ActiveListCurrent = false;
  SaveActiveList();
}

void MacroSelectionScreen::RemoveFromActiveList() {
  if (g_MainFrame.GetManualList().empty()) return;
  PegThing* selected = m_ActiveList->GetSelected();
  if (selected) {
    EraseActiveEntry(selected);
    delete selected;
    m_ActiveList->Draw();
  }
  m_SelectedActiveItem = nullptr;
  if (g_MainFrame.GetManualList().empty()) m_ActiveList->AddToEnd(NewItem(L"EMPTY", kEmptyId));
  m_ActiveList->SetSelected(0);
  m_ProgramPath.clear();
  SaveActiveList();
}

// The widget is built anew: the entries' items go with the old one.
void MacroSelectionScreen::RebuildActiveList() {
  for (MainFrame::ManualListRecord& r : g_MainFrame.GetManualList()) r.item = nullptr;
  delete m_ActiveList;
  m_ActiveList = NewList(kActiveListId, 332, 478);
}

void MacroSelectionScreen::ClearActiveList() {
  if (g_MainFrame.GetManualList().empty()) return;
  RebuildActiveList();
  g_MainFrame.GetManualList().clear();
  m_ActiveList->AddToEnd(NewItem(L"EMPTY", kEmptyId));
  m_ActiveList->SetSelected(0);
  m_SelectedActiveItem = nullptr;
  m_ProgramPath.clear();
  m_SelectedActive = -1;
  SaveActiveList();
}

// The copy carries the call line and its data-set flag: it needs no new confirmation.
void MacroSelectionScreen::DuplicateInActiveList() {
  auto& list = g_MainFrame.GetManualList();
  if (list.empty() || !m_ActiveListCurrent) return;
  PegThing* selected = m_ActiveList->GetSelected();
  for (const MainFrame::ManualListRecord& r : list) {
    if (r.item != selected || !selected) continue;
    MainFrame::ManualListRecord copy = r;
    copy.item = NewItem(copy.caption, copy.id);
    m_ActiveList->AddToEnd(copy.item);
    list.push_back(copy);
    m_ActiveList->SetSelected(m_ActiveList->Count() - 1);
    SaveActiveList();
    return;
  }
}

// Each opening shows the entries with items of its own (the loaded file's items included).
void MacroSelectionScreen::RestoreActiveList() {
  auto& list = g_MainFrame.GetManualList();
  if (list.empty()) return;
  for (MainFrame::ManualListRecord& r : list) {
    if (r.item && !r.item->Parent()) delete r.item;
    r.item = NewItem(r.caption, r.id);
    m_ActiveList->AddToEnd(r.item);
  }
  m_ActiveList->SetSelected(0);
  m_Changed = true;
}
