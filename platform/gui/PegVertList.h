// A vertical list: its children are rows stacked from the top in the order they were added,
// scrolled so that the selected row is shown, with a scroll bar at the right edge (scroll mode 1:
// always; 2: when the rows do not fit). Cursor up and down and page up and down move the
// selection, which gets the input focus and is reported with the selection signal (12; data word
// = the row index, pData = the row). The selected index is -1 while no row is selected.
#pragma once

#include <vector>

#include "platform/gui/PegThing.h"

class PegVertList : public PegThing {
 public:
  PegVertList(const PegRect& rect, uint16_t id = 0, uint16_t style = gui::FF_THIN);

  void Add(PegThing* what, bool draw = true) override;
  void AddToEnd(PegThing* what, bool draw = true) override;
  PegThing* Remove(PegThing* what, bool draw = true) override;
  SIGNED Message(const PegMessage& mesg) override;
  void Draw() override;

  PegRect ChildArea() const override;
  void SetScrollMode(int mode);
  int GetSelectedIndex() const { return m_selected; }
  PegThing* GetSelected() const;
  // Selects a row (and gives it the focus when the list holds the focus); -1 clears.
  void SetSelected(int index);
  void SetSelected(PegThing* row);
  int Count() const { return int(m_items.size()); }
  PegThing* GetItem(int index) const;
  int IndexOf(const PegThing* row) const;
  int TopIndex() const { return m_top; }

 protected:
  void FocusChanged(bool gained) override;

 private:
  void Select(int index);
  void Layout();
  bool ShowsBar() const;
  int RowsShown() const;

  std::vector<PegThing*> m_items;
  int m_selected = -1;
  int m_top = 0;
  int m_scrollMode = 0;
};
