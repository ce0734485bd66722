// The CAD editor window: until the editor itself exists, the least screen of its kind: it counts
// its instances, registers its title with the main frame when shown and closes on Esc.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include <memory>

#include "cad/model/CadDrawingFile.h"
#include "cad/model/CadModel.h"
#include "cad/solver/ProfileSolver.h"
#include "platform/gui/gui.h"

class CadEditorWindow : public PegWindow {
 public:
  // Mode of the file manager: 8 a new drawing under the name, 9 an existing drawing.
  CadEditorWindow(int x, int y, PegThing* owner, const char* path, int32_t mode);
  ~CadEditorWindow() override;
  SIGNED Message(const PegMessage& mesg) override;

  static int32_t GetInstanceCount() { return s_Instances; }
  PegThing* GetOwner() const { return m_Owner; }
  const std::string& GetPath() const { return m_Path; }
  int32_t GetMode() const { return m_Mode; }

  cad::CadPiece& Piece() { return *m_Piece; }
  // The element solver of the drawing passes; it places what cannot be solved at the main
  // view's translation, which the window keeps it told of.
  cad::ProfileSolver& Solver() { return m_Solver; }
  // Fills the empty piece from a drawing file and fits the main view to what was read; true
  // when the file was read to its end.
  bool ReadDrawingFile(const char* path);

  // The main view's transform and the drawing thread's stop request: plain fields until the
  // drawing thread and the views exist.
  double m_ViewScale = 1.0;
  double m_ViewTranslateX = 0.0;
  double m_ViewTranslateY = 0.0;
  std::atomic<bool> m_StopRequest{false};

 private:
  static std::atomic<int32_t> s_Instances;
  PegThing* m_Owner;
  std::string m_Path;
  int32_t m_Mode;
  std::unique_ptr<cad::CadPiece> m_Piece = std::make_unique<cad::CadPiece>();
  cad::DrawingExtents m_Extents;
  cad::ProfileSolver m_Solver;
};
