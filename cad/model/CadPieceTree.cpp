// The piece's side of the main panel's tree: items for the nodes in machining order, built,
// removed and opened through the piece's tree cursor.
#include <cstdio>

#include "cad/model/CadModel.h"
#include "ui/widgets/TreeView.h"

namespace cad {

namespace {
std::wstring Widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }
}  // namespace

// The returned id is that of the new cursor, or -1 for null. A null cursor is allowed: the two add
// methods then append nothing and return null.
int32_t CadPiece::SetTreeCursor(TreeItem* item) {
  m_TreeCursor = item;
  return item ? item->id : -1;
}

// Appends under the cursor without moving it, so a caller that wants children below the new item
// must make the result the cursor itself. A null name counts as empty.
TreeItem* CadPiece::AddTreeItem(int32_t id, const char* name, int32_t icon) {
  if (!m_TreeCursor) return nullptr;
  return m_TreeCursor->Append(Widen(TreeLabel(name ? name : "", id)), id, icon);
}

// The label is profile number, colon, reference number: profile 12 with reference 3 reads "12:3".
// The item's id is the reference's, not the profile's.
TreeItem* CadPiece::AddRefTreeItem(int32_t refId, int32_t profileId, int32_t icon) {
  if (!m_TreeCursor) return nullptr;
  char label[32];
  std::snprintf(label, sizeof label, "%d:%d", int(profileId), int(refId));
  return m_TreeCursor->Append(Widen(label), refId, icon);
}

void CadPiece::RebuildTree() {
  if (!m_TreeRoot) return;
  for (const auto& node : m_Nodes) {
    // The previous node left the cursor on its own item; without this reset the next node would be
    // nested under it.
    m_TreeCursor = m_TreeRoot;
    const int32_t id = node->GetIdNode();
    if (CadProfile* p = FindProfile(id)) {
      m_TreeCursor = AddTreeItem(p->GetId(), p->GetName().c_str(), p->GetSelected() ? kIconProfileSelected : kIconProfile);
      for (const auto& island : p->Islands()) AddTreeItem(island->GetId(), island->GetName().c_str(), kIconIsland);
    } else if (CadMacro* m = FindMacro(id)) {
      m_TreeCursor = AddTreeItem(m->GetId(), m->GetTitle().c_str(), m->GetSelected() ? kIconMacroSelected : kIconMacro);
      for (const auto& under : m->UnderMacros()) AddTreeItem(under->GetId(), under->GetTitle().c_str(), kIconMacro);
      for (const auto& ref : m->RefProfiles()) AddRefTreeItem(ref->GetRefId(), ref->GetRefIdProfile(), kIconProfile);
    }
  }
  m_TreeCursor = m_TreeRoot;
  m_TreeRoot->open = false;
}

int32_t CadPiece::RemoveTreeItem(TreeView& tree, TreeItem* item, bool keepCursor) {
  if (!item || item == m_TreeRoot || !item->parent) return -1;
  // The new cursor is picked while the item is still linked to its siblings. The last sibling has
  // no next one, so its parent takes over.
  TreeItem* next = item->NextSibling();
  m_TreeCursor = next ? next : item->parent;
  const int32_t id = item->id;
  tree.RemoveItem(item);
  if (!keepCursor) OpenTreePath(m_TreeCursor, tree);
  return id;
}

// Opens the start item and its ancestors up to the top, but selects the cursor, which need not be
// the start item.
void CadPiece::OpenTreePath(TreeItem* from, TreeView& tree) {
  for (TreeItem* p = from; p; p = p->parent) p->open = true;
  if (m_TreeCursor) tree.SelectItem(m_TreeCursor);
}

}  // namespace cad
