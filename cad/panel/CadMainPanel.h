// The CAD editor's main panel: the drawing as a tree in machining order (root: the drawing file;
// profiles with their islands, macros with their under-macros and linked profiles) and the
// drawing-level commands: add, select, move and delete items, edit the current profile or the
// piece data, save and leave. Keeps the editor's current profile with the tree cursor. Every
// change of the piece runs between the editor's StopDrawing and StartDrawing. GUI thread.
#pragma once

#include <cstdint>
#include <string>

#include "cad/model/CadModel.h"
#include "platform/gui/gui.h"
#include "ui/widgets/TreeView.h"

class CadEditorWindow;

// The panel's tree: Enter goes to the panel as 16426.
class CadTreeView : public TreeView {
 public:
  CadTreeView(const PegRect& rect, PegThing* owner);
  SIGNED Message(const PegMessage& mesg) override;

 private:
  PegThing* m_Owner;
};

class CadMainPanel : public PegWindow {
 public:
  static constexpr uint16_t kMsgCursorMoved = 168;  // the tree's node-select signal (tree id 2)
  static constexpr uint16_t kMsgRefresh = 16418;
  static constexpr uint16_t kMsgTreeEnter = 16426;

  CadMainPanel(int x, int y, CadEditorWindow* editor, cad::CadPiece* piece, PegThing* host);
  SIGNED Message(const PegMessage& mesg) override;

  void SetFileName(const char* name, int32_t icon);
  cad::CadProfile* AddProfile(bool refresh);
  void SetSoftKeys();
  // Writes the drawing file under the busy window; a failure is shown. True when written.
  bool WriteDrawingFile();
  void SyncCurrentProfile();
  CadTreeView& Tree() { return *m_Tree; }

  void ToggleSelection();
  void UnselectAllProfiles();
  void DeleteCurrentItem();
  void DeleteUnselectedProfiles();
  // Moves the item under the cursor one place (down, or up); the tree is rebuilt, the cursor kept.
  void MoveItem(bool up);

 private:
  bool Key(int32_t key, bool shifted);
  void Refresh();
  void CursorMoved();
  void EnterOnTree();
  void SaveAndClose();
  void AskBeforeLeaving();
  bool AtRoot() const;
  void RemoveLastRemovedItems();

  CadTreeView* m_Tree = nullptr;
  CadEditorWindow* m_Editor;
  cad::CadPiece* m_Piece;
  PegThing* m_Host;
  int32_t m_SelectedMacroId = -1;
};
