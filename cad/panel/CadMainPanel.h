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
#include "macros/MacroForm.h"
#include "platform/gui/gui.h"
#include "ui/widgets/TreeView.h"

class CadEditorWindow;
struct ScreenArgs;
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
  static constexpr uint16_t kMsgMacroChosen = 16392;        // the macro selection screen's result
  static constexpr uint16_t kMsgMacroWindowClosed = 16393;  // the macro window left its text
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

  // ---- macros (CadMainPanel_Macros.cpp) ----
  // The label a macro is inserted under (the short name of its G number, or "Macro"; more than
  // 16 characters cut to 12 and "..."); the label's text id.
  int32_t MacroLabel(const char* iso, std::wstring* label) const;
  // The text as a top-level macro when the root is the cursor; the text buffer emptied.
  void InsertMacroAtRoot(const char* iso);
  // The text as an under-macro of the top-level macro under the cursor (none below a sub-macro).
  void InsertUnderMacro(const char* iso);
  // A cycle key (10001..10010): the macro window on the key's cycle, for a new macro at the root
  // or an under-macro of the macro under the cursor.
  void OpenMacroForm(int32_t key);
  bool LoadMacroForm(int32_t g);
  void AddMacroItem(const char* iso, const std::wstring& label, int32_t textId);
  void AddUnderMacroItem(const char* iso, const std::wstring& label, int32_t textId);
  // The macro just added tied to the selected profiles (or to the profile kept for it).
  void LinkNewMacro();
  // Soft key 2: at the root the macro selection screen, below it the Select Macro dialog for
  // the selected profiles (or the profile under the cursor).
  void OpenMacroSelection();
  void OpenSelectMacro();
  void MacroChosen(int32_t result);
  void MacroWindowClosed();
  // Enter on a macro: its text edited in the macro window.
  void EditMacro();
  // Not bound to keys: an island below the profile under the cursor; the selection screen for an
  // under-macro of the pattern macro (G170-G172) under the cursor; the profiles tied to the macro
  // under the cursor drawn marked.
  cad::CadProfile* AddIsland();
  void EditPatternMacro();
  void MarkMacroProfiles();

  // ---- ISO generation (CadMainPanel_Iso.cpp) ----
  // Soft key 6: the selected profiles as one sub-program, after the working options.
  void GenerateSelectedProfiles();
  // Soft key 7: the selected macros as sub-programs and a main program, shown drawn.
  void GeneratePiece();

  const char* GetMacroText() const { return m_MacroText; }
  bool IsMacroWindowOpen() const { return m_MacroWindowOpen != 0; }
  bool IsUnderMacroMode() const { return m_UnderMacroMode != 0; }
  bool IsMacroEditMode() const { return m_MacroEditMode != 0; }
  int32_t GetCompensation() const { return m_Compensation; }
  const char* GetProfileNumber() const { return m_ProfileNumber; }
  MacroForm& Form() { return *m_Form; }

  // ---- DXF import (CadMainPanel_Dxf.cpp) ----
  // Reads the file the file manager chose (the same path again reuses what was read), then
  // lets the operator choose a layer and imports it.
  void ImportDxfFile();
  // After a read that stopped early: whether the operator wants what was read (always true for
  // a whole file).
  bool AcceptDxfRead();
  void ImportDxf(cad::CadProfile& temporary);
  // The layer's elements joined end to end into new profiles; circles into profiles of their own.
  void ImportDxfLayer(const std::string& layer, cad::CadProfile& temporary);
  void BuildOpenChains(const std::vector<cad::CadElement*>& list);
  void BuildRemainingChains(const std::vector<cad::CadElement*>& list);
  cad::CadProfile* StartChain(cad::CadElement& e);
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

  void OpenMacroWindow();
  ScreenArgs MacroArgs(MacroScreenArgs& macro, char* line);
  void ResetMacroState();
  // After a macro flow: full redraw, selection highlight off, soft keys, a new pass.
  void RestartAfterMacro();
  void GenerationFailed();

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
  bool m_DxfReadWhole = false;
  double m_ExtXMin = 0, m_ExtXMax = 0, m_ExtYMin = 0, m_ExtYMax = 0;

  // The macro flows: the form and the text the macro window edits, and what the text becomes.
  std::unique_ptr<MacroForm> m_Form;
  char m_MacroText[304] = "";
  uint8_t m_MacroAdding = 0;
  int32_t m_ProfileIdForMacro = -1;
  TreeItem* m_NewMacroNode = nullptr;
  cad::CadMacro* m_EditedMacro = nullptr;
  uint8_t m_MacroWindowOpen = 0, m_UnderMacroMode = 0, m_MacroEditMode = 0;
  uint8_t m_PieceGenerating = 0, m_SeveralProfiles = 0;
  // The Working options of a profile program.
  uint8_t m_WorkingDirection = 0;
  char m_ProfileNumber[101] = "";
  int32_t m_Compensation = 40;
};
