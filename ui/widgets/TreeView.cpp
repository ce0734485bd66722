/*
 * Builds a tree of owned items and shows its open branches as a scrolling list with one
 * highlighted row. Key handling and drawing both flatten the tree through CollectVisible, so the
 * cursor moves through the same order that is painted. Changes to the cursor or removals through
 * the view only invalidate it; the scroll position is brought into line with the cursor at the
 * next Draw.
 */
#include "ui/widgets/TreeView.h"

#include <algorithm>

#include "platform/gui/PegFont.h"

using namespace gui;

TreeItem* TreeItem::Append(const std::wstring& label, int32_t itemId, int32_t iconIndex) {
  auto item = std::make_unique<TreeItem>();
  item->text = label;
  item->id = itemId;
  item->icon = iconIndex;
  item->parent = this;
  // The parent's list owns the item. Returned pointers stay valid as the list grows, because only
  // the unique_ptrs move, and die when the item or an ancestor is removed.
  children.push_back(std::move(item));
  return children.back().get();
}

TreeItem* TreeItem::Prepend(const std::wstring& label, int32_t itemId, int32_t iconIndex) {
  Append(label, itemId, iconIndex);
  // Brings the item just appended to the front; the others keep their order, so A B C becomes C A
  // B.
  std::rotate(children.begin(), children.end() - 1, children.end());
  return children.front().get();
}

TreeItem* TreeItem::NextSibling() const {
  if (!parent) return nullptr;
  auto& list = parent->children;
  // Comparing i + 1 with the size keeps an empty list from wrapping below zero and lets the last
  // child fall through to null.
  for (size_t i = 0; i + 1 < list.size(); ++i)
    if (list[i].get() == this) return list[i + 1].get();
  return nullptr;
}

void TreeItem::RemoveChild(const TreeItem* child) {
  children.erase(std::remove_if(children.begin(), children.end(),
                                [child](const std::unique_ptr<TreeItem>& c) { return c.get() == child; }),
                 children.end());
}

TreeItem* TreeItem::FindText(const std::wstring& label) {
  if (text == label) return this;
  for (auto& c : children)
    if (TreeItem* found = c->FindText(label)) return found;
  return nullptr;
}

TreeView::TreeView(const PegRect& rect, uint16_t id) : PegThing(rect, id, FF_THIN) {
  m_Root.id = -1;
  AddStatus(PS_ACCEPTS_FOCUS | PS_SELECTABLE | PS_TAB_STOP);
  SetColor(0, PegColorWhite);
  m_Font = &Font13;
}

void TreeView::CollectVisible(TreeItem* item, int depth, std::vector<std::pair<TreeItem*, int>>& out) {
  out.emplace_back(item, depth);
  if (!item->open) return;
  for (auto& c : item->children) CollectVisible(c.get(), depth + 1, out);
}

std::vector<TreeItem*> TreeView::VisibleItems() {
  std::vector<std::pair<TreeItem*, int>> rows;
  CollectVisible(&m_Root, 0, rows);
  std::vector<TreeItem*> items;
  for (auto& r : rows) items.push_back(r.first);
  return items;
}

void TreeView::SelectItem(TreeItem* item) {
  if (!item) return;
  // Opens the ancestors but not the item itself. No signal is sent here, unlike a move by key.
  for (TreeItem* p = item->parent; p; p = p->parent) p->open = true;
  m_Cursor = item;
  Invalidate();
}

void TreeView::RemoveItem(TreeItem* item) {
  if (!item || item == &m_Root || !item->parent) return;
  // Climbs from the cursor to see whether it is the item or lies beneath it. This must come before
  // RemoveChild, which frees the whole subtree.
  for (TreeItem* c = m_Cursor; c; c = c->parent)
    if (c == item) m_Cursor = item->parent;
  item->parent->RemoveChild(item);
  Invalidate();
}

void TreeView::ClearBelowRoot() {
  m_Root.children.clear();
  m_Cursor = &m_Root;
  m_FirstRow = 0;
  Invalidate();
}

SIGNED TreeView::Message(const PegMessage& mesg) {
  if (mesg.wType == MSG_KEY && (mesg.iData == KEY_UP || mesg.iData == KEY_DOWN)) {
    std::vector<TreeItem*> items = VisibleItems();
    auto at = std::find(items.begin(), items.end(), m_Cursor);
    // A cursor inside a closed branch has no row: the key is consumed without a move.
    if (at == items.end()) return 0;
    if (mesg.iData == KEY_UP && at != items.begin()) --at;
    else if (mesg.iData == KEY_DOWN && at + 1 != items.end()) ++at;
    if (*at != m_Cursor) {
      m_Cursor = *at;
      Invalidate();
      SendSignal(kSignalNodeSelect);
    }
    return 0;
  }
  return PegThing::Message(mesg);
}

void TreeView::Draw() {
  BeginDraw();
  StandardBorder(m_colors[0]);
  std::vector<std::pair<TreeItem*, int>> rows;
  CollectVisible(&m_Root, 0, rows);
  const int visible = std::max(1, (mClient.wBottom - mClient.wTop + 1) / kRowHeight);
  int cursorRow = 0;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].first == m_Cursor) cursorRow = int(i);
  // Keep the cursor's row on show.
  if (cursorRow < m_FirstRow) m_FirstRow = cursorRow;
  // With 10 rows visible from row 0, a cursor on row 12 gives first row 3, so it shows at the
  // bottom.
  if (cursorRow >= m_FirstRow + visible) m_FirstRow = cursorRow - visible + 1;
  for (int r = 0; r < visible && m_FirstRow + r < int(rows.size()); ++r) {
    TreeItem* item = rows[size_t(m_FirstRow + r)].first;
    const int depth = rows[size_t(m_FirstRow + r)].second;
    const int top = mClient.wTop + 1 + r * kRowHeight;
    const int left = mClient.wLeft + 2 + depth * 16;
    if (m_Painter) m_Painter(this, item->icon, left, top);
    const bool current = item == m_Cursor;
    const UCHAR back = current ? PegColorDarkBlue : m_colors[0];
    const UCHAR ink = current ? PegColorWhite : PegColorBlack;
    const int textLeft = left + 24;
    if (m_Font) {
      const int width = TextWidth(item->text.c_str(), m_Font);
      Rectangle(PegRect(textLeft - 1, top, textLeft + width + 1, top + kRowHeight - 3), PegColor(back, back, CF_FILL), 0);
      DrawText(PegPoint{int16_t(textLeft), int16_t(top + 2)}, item->text.c_str(), PegColor(ink, back), m_Font);
    }
  }
  EndDraw();
}
