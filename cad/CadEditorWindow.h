// The CAD editor window ("Edit Graphics"): owns the piece, its solver and macro preview, and draws
// the drawing on a thread of its own ("Draw TorCad"), one pass at a time. Every change of the
// drawing or the view on the GUI thread is bracketed by StopDrawing and StartDrawing, so the model
// is never changed while a pass reads it. It switches between the main panel, the element drawing
// (with its intersection and profile-creation modes) and the element panel, and carries the
// element commands of the soft keys (CadEditorWindow_Keys.cpp). It reaches the machine through
// the CadMachine it is built with, which its panels, generator and preview share.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "cad/CadMachine.h"
#include "cad/draw/CadDrawPass.h"
#include "cad/edit/ProfileOperations.h"
#include "cad/model/CadDrawingFile.h"
#include "cad/model/CadModel.h"
#include "cad/preview/CadMacroPreview.h"
#include "cad/solver/ProfileSolver.h"
#include "platform/gui/gui.h"
#include "ui/program/graphics/GraphicViewport.h"
#include "ui/program/graphics/ViewTransform.h"

class CadElementPanel;
class CadMainPanel;

class CadEditorWindow : public PegWindow {
 public:
  // Mode of the file manager: 8 a new drawing under the name, 9 an existing drawing.
  CadEditorWindow(int x, int y, PegThing* owner, const char* path, int32_t mode, cad::CadMachine& machine);
  ~CadEditorWindow() override;
  SIGNED Message(const PegMessage& mesg) override;
  // The window and its panels as the kit draws them; the drawing follows in a pass of its own.
  void Draw() override;

  // Messages of the panels: edit the current profile's elements, element panel done, main panel.
  static constexpr uint16_t kMsgEditElements = 16415;
  static constexpr uint16_t kMsgElementPanelDone = 16416;
  static constexpr uint16_t kMsgMainPanel = 16417;
  // The kit painted the window's background over the drawing: a pass draws it again.
  static constexpr uint16_t kMsgRepaint = 0x4060;

  static int32_t GetInstanceCount() { return s_Instances; }
  cad::CadMachine& Machine() const { return m_Machine; }
  PegThing* GetOwner() const { return m_Owner; }
  const std::string& GetPath() const { return m_Path; }
  int32_t GetMode() const { return m_Mode; }

  cad::CadPiece& Piece() { return *m_Piece; }
  // The element solver of the drawing passes; it places what cannot be solved at the main
  // view's translation, which each pass tells it.
  cad::ProfileSolver& Solver() { return m_Solver; }
  cad::CadMacroPreview& Preview() { return m_Preview; }
  // What the next pass draws (flags of the panels); change only between StopDrawing and
  // StartDrawing.
  cad::CadDrawState& DrawState() { return m_DrawState; }
  // Fills the empty piece from a drawing file and fits the main view to what was read; true
  // when the file was read to its end.
  bool ReadDrawingFile(const char* path);

  // ---- drawing thread ----
  // Starts a pass unless one runs.
  void StartDrawing();
  // Asks the running pass to stop and waits for it.
  void StopDrawing();
  // Waits for the last pass to end.
  void WaitDrawing();
  bool IsDrawingBusy() const { return m_DrawingBusy.load(); }

  // ---- views ----
  void ZoomIn();
  void ZoomOut();
  void PanLeft() { m_MainView.Translate(-50, 0, 0); }
  void PanRight() { m_MainView.Translate(50, 0, 0); }
  void PanUp() { m_MainView.Translate(0, 50, 0); }
  void PanDown() { m_MainView.Translate(0, -50, 0); }
  void CentreView(double x, double y);
  // Main and grid view back to scale 1 and no translation; the screen origins stay.
  void ResetViews();
  const ViewTransform& MainView() const { return m_MainView; }
  const ViewTransform& GridView() const { return m_GridView; }
  // The main view's scale (its x coefficient).
  double GetViewScale() const;

  void SetIntersectionMode(bool on) { m_IntersectionMode = on; }
  bool IsIntersectionMode() const { return m_IntersectionMode; }
  bool IsProfileCreationMode() const { return m_ProfileCreation; }
  bool IsElementPanelOpen() const { return m_ElementPanelOpen; }
  int32_t GetIntersectionCount() const { return m_IntersectionCount; }
  int32_t GetDrawWidth() const { return m_DrawWidth; }
  void SetFullRedraw(bool on) { m_DrawState.fullRedraw = on; }
  void SetSelectionHighlight(bool on) { m_DrawState.selectionHighlight = on; }
  void SetSelectedMacroId(int32_t id) { m_DrawState.selectedMacroId = id; }
  bool IsP1Shown() const { return m_Points.p1.shown; }
  bool IsP2Shown() const { return m_Points.p2.shown; }
  CadElementPanel* ElementPanel() const { return m_ElementPanel; }
  CadMainPanel* MainPanel() const { return m_MainPanel; }
  // The full path names a file that exists.
  bool DrawingFileExists() const;
  // Runs the yes/no question modally; true on yes.
  bool Confirm(int32_t questionId, int32_t titleId, const wchar_t* extra = nullptr);

  // ---- current profile and element, profile operations ----
  // Raises the current mark (IS-ENABLE) on the profile and lowers it on the one before.
  void SetCurrentProfile(cad::CadProfile* profile);
  cad::CadProfile* GetCurrentProfile() const { return m_CurrentProfile; }
  size_t GetCurrentElement() const { return m_CurrentElement; }
  void SetCurrentElement(size_t position) { m_CurrentElement = position; }
  // The element at the current position (null when the position stands behind the last).
  cad::CadElement* CurrentElement() const;
  // The position of the element with the id in the current profile, or behind the last.
  size_t SelectElementById(int32_t id) const;
  // The element commands (GUI thread, between StopDrawing and StartDrawing).
  void AddElement(int32_t type);
  void DeleteCurrentElement();
  void SelectNextElement(bool previous);
  bool HasCurrentProfile() const { return m_CurrentProfile != nullptr; }
  cad::ConstructionPoints& Points() { return m_Points; }
  void IntersectConstructionElements();
  void AcceptPoints() { cad::AcceptPoints(m_Points); }
  // The caller stops and restarts the drawing around it.
  void ToggleStartElement();
  void ReverseProfile();

  std::atomic<bool> m_StopRequest{false};

 private:
  static unsigned DrawThreadEntry(void* window);
  int32_t DrawPass();
  void DrawPieceBox();
  // A view key: stop the pass, change the view, start a new pass; false for another key.
  bool ViewKey(int32_t key);
  void OnShow();
  void OnCurrent();
  bool ElementKey(int32_t key, bool shifted);
  void ShowMainPanel();
  void EditElements();
  void OpenElementPanel();
  void ElementPanelDone();
  void EnterIntersectionMode();
  // Leaving the intersection mode: keep the found points (accept) or restore the backups.
  void LeaveIntersectionMode(bool accept);
  void ClearIntersectionElements();
  void ToggleProfileCreation();
  void CopyElement();
  void Highlight();
  void Unmark();
  void NoteCarryOver(const cad::CadElement* previous);
  void SetKeys(const int32_t (&keys)[8]);
  void SetIntersectionKeys();
  void SetOriginX(int32_t x);

  static std::atomic<int32_t> s_Instances;
  // The last drawing thread of any editor window (0: none); closed when the next pass starts.
  static HANDLE s_DrawThread;

  cad::CadMachine& m_Machine;
  PegThing* m_Owner;
  std::string m_Path;
  int32_t m_Mode;
  std::unique_ptr<cad::CadPiece> m_Piece = std::make_unique<cad::CadPiece>();
  cad::DrawingExtents m_Extents;
  cad::ProfileSolver m_Solver;
  cad::CadMacroPreview m_Preview;
  cad::CadDrawState m_DrawState;
  cad::CadPlane m_PassPlane;  // ISO 1's plane as the pass started (its axis triad's letters)
  // Set by StartDrawing, cleared by the pass when it ends (or by a start that failed).
  std::atomic<bool> m_DrawingBusy{false};
  bool m_IntersectionMode = false;
  bool m_ProfileCreation = false;
  bool m_CopyPending = false;
  bool m_SavedWholePieceView = false;
  bool m_ElementPanelOpen = false;
  bool m_ReadFailed = false;
  bool m_RepaintPosted = false;
  int32_t m_IntersectionCount = 0;
  CadElementPanel* m_ElementPanel = nullptr;
  CadMainPanel* m_MainPanel = nullptr;
  cad::CadProfile* m_CurrentProfile = nullptr;
  size_t m_CurrentElement = 0;
  cad::ConstructionPoints m_Points;
  int32_t m_DrawWidth = 800;
  int32_t m_DrawHeight = 495;
  GraphicViewport m_Viewport;
  ViewTransform m_MainView{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  ViewTransform m_GridView{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  ViewTransform m_TriadView{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
};
