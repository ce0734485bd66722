// One drawing pass of the CAD editor: walks the machining order, solves every element of every
// profile and island from its given values and neighbours, stores the result in the profile's
// solved list (and the results of connections, chamfers and tangents in the elements), and draws
// profiles, macros, the selected macro's profiles, P1/P2 and the current element's header row.
// Runs on the editor's drawing thread; the model is changed only between passes.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "cad/model/CadModel.h"
#include "cad/preview/CadMacroPreview.h"
#include "cad/solver/ProfileSolver.h"
#include "platform/kernel/kernel.h"

namespace cad {

// Drawing styles: the viewport's motion types.
enum CadStyle : int32_t {
  kStyleStartArrow = 3,
  kStyleProfile = 11,
  kStyleMarkedProfile = 12,
  kStyleSelectedElement = 13,
  kStyleSelectedMacro = 16,
  kStyleMacro = 17,
  kStyleSkippedElement = 19,
  kStylePointLabel = 20,
};

// What a pass draws on: the editor's viewport through its main view, a recorder in tests.
class CadCanvas {
 public:
  virtual ~CadCanvas() = default;
  virtual void Square(double x, double y, double z, int32_t style) = 0;
  virtual void Cross(double x, double y, double z, int32_t style) = 0;
  virtual void Segment(double x1, double y1, double z1, double x2, double y2, double z2,
                       int32_t style) = 0;
  // Direction 2 clockwise, 3 counter-clockwise.
  virtual void Arc(double cx, double cy, double cz, double sx, double sy, double sz, double ex,
                   double ey, double ez, int32_t direction, int32_t style) = 0;
  virtual void LineWidth(int32_t width) = 0;
  // The header row: the element type's text and "position/count".
  virtual void Header(const std::wstring& type, const std::wstring& position) = 0;
  // The name of P1 or P2 beside its point, where it falls inside the drawing area.
  virtual void PointName(double x, double y, const std::wstring& name) = 0;
};

// The editor's view of the drawing that a pass reads.
struct CadDrawState {
  bool fullRedraw = true;
  bool wholePieceView = false;
  bool mainPanelShown = false;
  bool elementMarks = true;
  bool selectionHighlight = false;
  int32_t selectedMacroId = -1;
  bool p1Shown = false, p2Shown = false;
  double p1x = 0, p1y = 0, p2x = 0, p2y = 0;
  // The window's current profile (null: none) and current element position in it.
  const CadProfile* currentProfile = nullptr;
  int32_t currentPosition = 0;
};

class CadDrawPass {
 public:
  CadDrawPass(CadPiece& piece, ProfileSolver& solver, CadMacroPreview& preview, CadCanvas& canvas,
              const CadDrawState& state, const std::atomic<bool>* stop)
      : m_Piece(piece), m_Solver(solver), m_Preview(preview), m_Canvas(canvas), m_State(state), m_Stop(stop) {}

  // The walk; false when a stop request cut it short. The editor's stop request and the
  // program's stop both end it at its next element.
  bool DrawPiece();
  // Solves and draws the element at position; false (nothing drawn) for an unknown type.
  bool DrawElement(size_t position, int32_t baseStyle, CadProfile& profile);
  void DrawElementLabel(const CadElement& e);

  // Whole-piece view: rebuilds every finished contour and draws it (start arrows, thick lines).
  void SolveAndDrawProfiles();
  void DrawAllProfiles();
  bool DrawProfile(const CadProfile& profile);
  void DrawProfileThick(const CadProfile& profile);
  void DrawStartArrow(const CadElement& e);
  void DrawPointLabel(double x, double y, const wchar_t* name);

 private:
  bool Stopped() const { return (m_Stop && m_Stop->load()) || krn::IsStopRequested(); }
  bool Draws() const { return !m_State.mainPanelShown; }
  void DrawProfileElements(CadProfile& profile, const CadProfile*& marked);
  CadElement* SolvedCopy(CadProfile& profile, const CadElement& e) const;
  CadElement PreviousSolved(CadProfile& profile, size_t position) const;
  void DrawGivenPoints(const CadElement& e, int32_t style);
  void DrawSegmentWithEnds(double xi, double yi, double xf, double yf, int32_t style);
  void DrawFullCircle(double xc, double yc, double r, int32_t direction, int32_t style, bool vertical);
  void DrawLine(size_t position, int32_t style, CadProfile& profile);
  void DrawArc(size_t position, int32_t style, CadProfile& profile);
  void DrawConnection(size_t position, int32_t style, CadProfile& profile);
  void DrawChamfer(size_t position, int32_t style, CadProfile& profile);
  void DrawTangent(size_t position, int32_t style, CadProfile& profile);
  void DrawEndElement(const CadElement& e, int32_t style);
  void DrawEndElements(const CadProfile& profile, int32_t style, bool stoppable);

  CadPiece& m_Piece;
  ProfileSolver& m_Solver;
  CadMacroPreview& m_Preview;
  CadCanvas& m_Canvas;
  const CadDrawState& m_State;
  const std::atomic<bool>* m_Stop;
};

}  // namespace cad
