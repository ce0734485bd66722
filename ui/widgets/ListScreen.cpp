/*
 * Holds one list at a time for a screen and swaps it for a fresh one when the rows change. A
 * rebuild calls DropList, adds the rows, then calls ShowList to attach the result; the constructor
 * likewise leaves its first list unattached. Keys the screen does not use come through
 * HandleListKey, which tries the common keys before the list.
 */
#include "ui/widgets/ListScreen.h"

#include "platform/gui/PegPresentationManager.h"
#include "ui/frame/MainFrame.h"

namespace {

// The list of a screen that pages its rows itself: the cursor and page keys go on to the screen.
class ScreenPagedList final : public PegVertList {
 public:
  using PegVertList::PegVertList;
  // Calling PegThing directly skips the list's own key handling, which would move the selection.
  SIGNED Message(const PegMessage& mesg) override {
    if (mesg.wType == gui::MSG_KEY && mesg.iData >= gui::KEY_PAGE_UP && mesg.iData <= gui::KEY_DOWN)
      return PegThing::Message(mesg);
    return PegVertList::Message(mesg);
  }
};

}  // namespace

ListScreen::ListScreen(const PegRect& frame, const PegRect& list, uint16_t listId, uint16_t listStyle,
                       Paging paging)
    : PegWindow(frame, gui::FF_NONE), m_ListRect(list), m_ListId(listId), m_ListStyle(listStyle),
      m_Paging(paging) {
  // NewList reads the rectangle, id, style and paging, so it runs after they are initialised.
  m_List = NewList();
}

PegPrompt* ListScreen::Heading(int x, int y, const PegRect& r, const PEGCHAR* text, uint16_t id, UCHAR fill) {
  auto* p = new PegPrompt(PegRect(x + r.wLeft, y + r.wTop, x + r.wRight, y + r.wBottom), text, id,
                          gui::FF_THIN | gui::TJ_CENTER);
  p->SetColor(0, fill);
  return p;
}

PegVertList* ListScreen::NewList() const {
  PegVertList* list = m_Paging == Paging::kScreen ? new ScreenPagedList(m_ListRect, m_ListId, m_ListStyle)
                                                  : new PegVertList(m_ListRect, m_ListId, m_ListStyle);
  list->SetScrollMode(1);
  return list;
}

void ListScreen::DropList() {
  Remove(m_List, false);
  delete m_List;
  m_List = NewList();
}

void ListScreen::ShowList(bool keepFocus) {
  Add(m_List);
  // The old list took the focus with it.
  if (keepFocus && HasFocus()) Presentation()->SetFocus(Presentation()->FocusTarget(m_List));
}

bool ListScreen::HandleCommonKey(int32_t key) {
  switch (key) {
    case gui::KEY_F9:
    case gui::KEY_ESC:
      // The close is queued, so the screen still exists when this returns to its key handler.
      MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, this));
      return true;
    case gui::KEY_F1 + 9:
      g_MainFrame.SetMainMenuSoftKeys();
      return true;
    case gui::KEY_F1 + 10:
      g_MainFrame.SwitchToNextScreen(this);
      return true;
    default:
      return false;
  }
}

void ListScreen::HandleListKey(const PegMessage& mesg) {
  if (HandleCommonKey(mesg.iData)) return;
  // With Paging::kScreen the list would hand these keys on, so such a screen deals with them
  // before calling this.
  if (mesg.iData >= gui::KEY_PAGE_UP && mesg.iData <= gui::KEY_DOWN) m_List->Message(mesg);
}
