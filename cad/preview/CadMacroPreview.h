// The sketch of a machining macro in the drawing: the macro's ISO block is compiled on the
// graphic channel into the immediate slot, its G number's decimals pick the form's variant and
// option states, and one drawing rule per G number draws holes, circles, slots, polygons and
// pockets, and the lathe cycles' shapes in the Z-X plane. Pattern macros record their hole
// positions so that the under-macros hung below them are drawn at every position. The channel
// and the tool radii are the CadMachine's. Runs on the editor's drawing thread.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "cad/CadMachine.h"
#include "cad/model/CadModel.h"
#include "geometry/constructions/GeomHelper.h"
#include "iso/IsoTypes.h"
#include "macros/MacroForm.h"

class GraphicViewport;
class ViewTransform;

namespace cad {

// What a sketch is drawn with: the viewport in the editor, a recorder in tests.
class MacroCanvas {
 public:
  virtual ~MacroCanvas() = default;
  virtual void Cross(double x, double y, double z) = 0;
  virtual void Square(double x, double y, double z) = 0;
  virtual void Segment(double x1, double y1, double z1, double x2, double y2, double z2) = 0;
  // Direction 2 clockwise, 3 counter-clockwise.
  virtual void Arc(double cx, double cy, double cz, double sx, double sy, double sz, double ex,
                   double ey, double ez, int32_t direction) = 0;
  virtual void LineWidth(int32_t width) = 0;
};

// The editor's viewport and main view, every primitive in one motion-type colour.
class ViewportCanvas : public MacroCanvas {
 public:
  ViewportCanvas(GraphicViewport& viewport, const ViewTransform& view, int32_t colour)
      : m_Viewport(viewport), m_View(view), m_Colour(colour) {}
  void Cross(double x, double y, double z) override;
  void Square(double x, double y, double z) override;
  void Segment(double x1, double y1, double z1, double x2, double y2, double z2) override;
  void Arc(double cx, double cy, double cz, double sx, double sy, double sz, double ex, double ey,
           double ez, int32_t direction) override;
  void LineWidth(int32_t width) override;

 private:
  GraphicViewport& m_Viewport;
  const ViewTransform& m_View;
  int32_t m_Colour;
};

struct MacroPoint {
  double x, y, z, angle;
};

// The positions the last stand-alone pattern drew, with the id of that pattern.
class MacroPointList {
 public:
  virtual ~MacroPointList() = default;
  void Add(double x, double y, double z, double angle);
  int32_t Count() const { return int32_t(m_Points.size()); }
  const MacroPoint* Get(int32_t i) const;
  void Clear();
  int32_t GetOwnerId() const { return m_OwnerId; }
  void SetOwnerId(int32_t id) { m_OwnerId = id; }

 private:
  std::deque<std::unique_ptr<MacroPoint>> m_Points;
  int32_t m_OwnerId = -1;
};

class CadMacroPreview {
 public:
  explicit CadMacroPreview(CadMachine& machine);
  virtual ~CadMacroPreview() = default;
  CadMacroPreview(const CadMacroPreview&) = delete;
  CadMacroPreview& operator=(const CadMacroPreview&) = delete;

  void Reset();
  void Draw(GraphicViewport* viewport, ViewTransform* view, int32_t colour, const CadMacro* macro);
  void Draw(MacroCanvas& canvas, const CadMacro* macro);

  // Compiles the text on the graphic channel and reads its words, the form and the sub-codes;
  // false when the channel is busy or cannot start, or the text, block or form fails. The
  // immediate slot is left empty in every case.
  bool Compile(const char* isoText);
  void ReadSubCodes(double gValue);
  int32_t SubCodeDigit(const char* text, int32_t index, int32_t button) const;

  int32_t GetG() const { return m_G; }
  int32_t GetVariant() const { return m_Variant; }
  int32_t GetOptionState(int32_t variant, int32_t button) const { return m_States[variant][button]; }
  MacroPointList& Points() { return m_Points; }

 private:
  double W(int32_t n) const { return n >= 0 && n < BLOCK_WORDS ? m_Words[n].value : 0.0; }
  int32_t State(int32_t button) const;
  bool Attached(const CadMacro& macro) const;
  // The positions a non-pattern macro is drawn at: every point when attached, else (x, y, 0).
  template <class Fn>
  void AtPositions(const CadMacro& macro, double x, double y, Fn fn) const;
  double ToolRadius(int32_t tool) const;
  double ToolRadiusDElseT(int32_t d, int32_t t) const;

  void DrawByGNumber(MacroCanvas& c, const CadMacro& macro);
  void DrawHole(MacroCanvas& c, const CadMacro& macro, double r1, double r2, int32_t startDigit);
  void BeginPattern(const CadMacro& macro);
  void PatternHole(MacroCanvas& c, const CadMacro& macro, double x, double y);
  void PatternWork(MacroCanvas& c, int32_t state, double rt, bool bothRt);
  void DrawG169(MacroCanvas& c, const CadMacro& macro);
  void DrawG170(MacroCanvas& c, const CadMacro& macro);
  void DrawG171(MacroCanvas& c, const CadMacro& macro);
  void DrawG172(MacroCanvas& c, const CadMacro& macro);

 public:
  // Shape operations (x, y in the drawing plane, z the third coordinate).
  static void DrawCircle(MacroCanvas& c, double x, double y, double z, double r);
  static void DrawRect(MacroCanvas& c, double x, double y, double z, double w, double h);
  static void DrawSlot(MacroCanvas& c, double x, double y, double z, double l, double w, double a,
                       double a2);
  static void DrawArcSlot(MacroCanvas& c, double x, double y, double z, double r, double w,
                          double ai, double af);
  static void DrawPolygon(MacroCanvas& c, double x, double y, double z, double r, double start,
                          double step, int32_t n);
  void DrawRectPocket(MacroCanvas& c, double x, double y, double z, double l, double w,
                      double r) const;
  // Lathe shapes in the Z-X plane: the drawing's horizontal is Z, its vertical X (a diameter).
  static void DrawTurnShoulder(MacroCanvas& c, double z1, double x1, double z2, double x2);
  static void DrawTurnLine(MacroCanvas& c, double z1, double x1, double z2, double x2);
  void DrawTurnRounding(MacroCanvas& c, double z1, double x1, double z2, double x2, double r);
  void DrawTurnGroove(MacroCanvas& c, double z1, double x1, double z2, double x2, double a,
                      double b) const;
  void DrawTurnThread(MacroCanvas& c, double z1, double x1, double z2, double x2, double h) const;
  static void DrawTurnDrill(MacroCanvas& c, double z1, double x1, double z2, double x2, double rt);
  static void DrawTurnTap(MacroCanvas& c, double z1, double x1, double z2, double x2, double rt,
                          double ro);
  void DrawTurnSwell(MacroCanvas& c, double xi, double xp, double zc, double w);

 private:
  CadMachine& m_Machine;
  MacroForm m_Form{};
  BlockWord m_Words[BLOCK_WORDS]{};
  MacroPointList m_Points;
  int32_t m_G = -1;
  int32_t m_Variant = -1;
  int32_t m_States[kMacroPages][kMacroElements]{};
  GeomHelper m_Geom;
};

}  // namespace cad
