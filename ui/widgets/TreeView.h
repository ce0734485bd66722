// A tree of labelled items with small icons and one current item (the cursor), as the CAD main
// panel shows a drawing. Items are plain data that their owner builds; the view draws the open
// branches one row per item and moves the cursor with the cursor-up and cursor-down keys,
// reporting each move to its parent with its node-select signal. GUI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/PegThing.h"

class PegFont;

struct TreeItem {
  std::wstring text;
  int32_t id = -1;
  int32_t icon = 0;
  bool open = true;
  TreeItem* parent = nullptr;
  std::vector<std::unique_ptr<TreeItem>> children;

  TreeItem* Append(const std::wstring& label, int32_t itemId, int32_t iconIndex);
  TreeItem* Prepend(const std::wstring& label, int32_t itemId, int32_t iconIndex);
  // The child that follows this item under its parent (null when last).
  TreeItem* NextSibling() const;
  void RemoveChild(const TreeItem* child);
  // The first item of this subtree, in order, whose text is the label.
  TreeItem* FindText(const std::wstring& label);
};

class TreeView : public PegThing {
 public:
  // Signal sent to the parent when the cursor moves (message 128 + 16 * id + 8).
  static constexpr int kSignalNodeSelect = 8;
  static constexpr int kRowHeight = 22;
  // Draws icon k (0..) of 20 x 20 pixels at (x, y); set by the owner.
  using IconPainter = void (*)(PegThing* view, int32_t icon, int x, int y);

  TreeView(const PegRect& rect, uint16_t id);
  SIGNED Message(const PegMessage& mesg) override;
  void Draw() override;

  TreeItem* Root() { return &m_Root; }
  TreeItem* GetCursor() const { return m_Cursor; }
  // Makes the item current and visible (its parents opened); redrawn.
  void SelectItem(TreeItem* item);
  // Removes an item below the root with its subtree; the cursor moves off it to the parent.
  void RemoveItem(TreeItem* item);
  // Every item below the root removed; the root and its text stay.
  void ClearBelowRoot();
  void SetIconPainter(IconPainter painter) { m_Painter = painter; }
  void SetFont(PegFont* font) { m_Font = font; }
  // The items shown, top to bottom (open branches only).
  std::vector<TreeItem*> VisibleItems();

 private:
  void CollectVisible(TreeItem* item, int depth, std::vector<std::pair<TreeItem*, int>>& out);

  TreeItem m_Root;
  TreeItem* m_Cursor = &m_Root;
  IconPainter m_Painter = nullptr;
  PegFont* m_Font = nullptr;
  int m_FirstRow = 0;
};
