// The CAD editor's main panel: the drawing as a tree in machining order (root: the drawing file;
// profiles with their islands, macros with their under-macros and linked profiles) and the
// drawing-level commands: add, select, move and delete items, edit the current profile or the
// piece data, save and leave. Keeps the editor's current profile with the tree cursor. Every
// change of the piece runs between the editor's StopDrawing and StartDrawing. GUI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cad/model/CadModel.h"
#include "platform/gui/gui.h"
#include "ui/widgets/TreeView.h"

class CadEditorWindow;
namespace cad {
class DxfReader;
}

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
  static constexpr uint16_t kMsgImportDxf = 16456;

  CadMainPanel(int x, int y, CadEditorWindow* editor, cad::CadPiece* piece, PegThing* host);
  ~CadMainPanel() override;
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
  // Soft key 4: the selected profiles tied to the macro under the cursor.
  void InsertProfilesInMacro();
  // The tree emptied below the root and built again; the item with the label becomes the cursor.
  void RebuildTreeAt(const std::wstring& label);

  // ---- DXF import (CadMainPanel_Dxf.cpp) ----
  // Reads the file the file manager chose (the same path again reuses what was read), then
  // lets the operator choose a layer and imports it.
  void ImportDxfFile();
  void ImportDxf(cad::CadProfile& temporary);
  // The layer's elements joined end to end into new profiles; circles into profiles of their own.
  void ImportDxfLayer(const std::string& layer, cad::CadProfile& temporary);
  void BuildOpenChains(const std::vector<cad::CadElement*>& list);
  void BuildRemainingChains(const std::vector<cad::CadElement*>& list);
  static bool JoinAtEnd(const cad::CadElement& current, cad::CadElement& candidate);
  static bool JoinAtStart(const cad::CadElement& current, cad::CadElement& candidate);
  static void ReverseElement(cad::CadElement& e);
  void ResetExtents();
  void ExtendExtents(double x, double y);
  void FitViewToExtents();
  // Every profile of one full circle named "P (D<diameter>):<id>", in the piece and the tree.
  void NameCircleProfiles();
  // Soft key 8: the file manager chooses the DXF file (from C:\ISO), answering 16458 or 16459.
  void ChooseDxfFile();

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
  uint8_t m_FilePickerOpen = 0;
  PegThing* m_FileManager = nullptr;
  std::string m_LastDxfPath;
  std::unique_ptr<cad::DxfReader> m_DxfReader;
  std::unique_ptr<cad::CadProfile> m_DxfProfile;
  double m_ExtXMin = 0, m_ExtXMax = 0, m_ExtYMin = 0, m_ExtYMax = 0;
};
