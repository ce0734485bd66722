// A screen whose body is one scrolled list of rows (the variables screens, the alarm history, the
// parameter list; tables, file lists and the PLC debugger to come): it builds the list, hands out
// its rows in order, rebuilds it empty in the same place, and answers the keys every list screen
// shares. GUI thread.
#pragma once

#include <cstdint>

#include "platform/gui/gui.h"

class ListScreen : public PegWindow {
 public:
  int32_t GetRowCount() const { return m_List->Count(); }
  int32_t GetSelectedIndex() const { return m_List->GetSelectedIndex(); }
  PegVertList* GetList() const { return m_List; }

 protected:
  // Who moves the selection on the cursor and page keys: the list over all its rows, or the
  // screen, whose rows are a window over more entries than it holds rows (the list then hands
  // those keys on to the screen).
  enum class Paging { kList, kScreen };

  // frame: the screen's rectangle; list: the list's, in screen coordinates.
  ListScreen(const PegRect& frame, const PegRect& list, uint16_t listId, uint16_t listStyle,
             Paging paging = Paging::kList);

  // A centred heading cell in a thin frame, filled with `fill`, at `r` offset by (x, y); not yet
  // added.
  static PegPrompt* Heading(int x, int y, const PegRect& r, const PEGCHAR* text, uint16_t id, UCHAR fill);
  // Puts a row behind the others; the list owns it.
  void AddRow(PegThing* row) { m_List->AddToEnd(row, false); }
  template <class Row>
  Row* RowAt(int32_t index) const {
    return index >= 0 && index < GetRowCount() ? static_cast<Row*>(m_List->GetItem(index)) : nullptr;
  }
  // Drops the list with its rows for an empty one in the same place, not yet added.
  void DropList();
  // Adds the list built since DropList; with keepFocus the arrows go on moving its selection.
  void ShowList(bool keepFocus);
  // Esc and F9 close, F10 brings the main menu's keys, F11 the next screen; false for any other.
  bool HandleCommonKey(int32_t key);
  // A key the screen has no use of its own for: the common keys, and the cursor and page keys move
  // the list's selection when the screen holds the focus.
  void HandleListKey(const PegMessage& mesg);

 private:
  PegVertList* NewList() const;

  PegVertList* m_List = nullptr;
  PegRect m_ListRect;
  uint16_t m_ListId;
  uint16_t m_ListStyle;
  Paging m_Paging;
};
