/*
 * Solves and draws a piece in one walk over its nodes. Each element method solves its element,
 * stores the result in the profile's solved copy and then draws it if Draws() allows. The next
 * element reads that copy through PreviousSolved, so elements must be handled in profile order and
 * the storing must not depend on the drawing. Finished contours come from a second set, the end
 * elements, which a full redraw rebuilds and any other pass reuses. Stopped() is asked between
 * steps, so a pass can end with only part of the piece drawn.
 */
#include "cad/draw/CadDrawPass.h"

#include <cmath>
#include <cwchar>

#include "platform/gui/gui.h"

namespace cad {

namespace {
// Every primitive of one macro's sketch in one style.
class StyledCanvas : public MacroCanvas {
 public:
  StyledCanvas(CadCanvas& canvas, int32_t style) : m_Canvas(canvas), m_Style(style) {}
  void Cross(double x, double y, double z) override { m_Canvas.Cross(x, y, z, m_Style); }
  void Square(double x, double y, double z) override { m_Canvas.Square(x, y, z, m_Style); }
  void Segment(double x1, double y1, double z1, double x2, double y2, double z2) override {
    m_Canvas.Segment(x1, y1, z1, x2, y2, z2, m_Style);
  }
  void Arc(double cx, double cy, double cz, double sx, double sy, double sz, double ex, double ey,
           double ez, int32_t direction) override {
    m_Canvas.Arc(cx, cy, cz, sx, sy, sz, ex, ey, ez, direction, m_Style);
  }
  void LineWidth(int32_t width) override { m_Canvas.LineWidth(width); }

 private:
  CadCanvas& m_Canvas;
  int32_t m_Style;
};

// Gives 2 or 3 for an arc's direction and 0 for anything else, which callers take as no arc to
// draw. Infinity and NaN are caught first because converting them to an integer is undefined. The
// fraction is cut off, so 2.9 gives 2.
int32_t Direction(double g23) {
  const int32_t g = std::isfinite(g23) ? int32_t(g23) : 0;
  return g == 2 || g == 3 ? g : 0;
}

// The element's start and end; raise marks them given (the solved copy's), 0 leaves the flags.
void SetEnds(CadElement& e, double xi, double yi, double xf, double yf, int32_t raise) {
  e.SetXI(xi, raise);
  e.SetYI(yi, raise);
  e.SetXF(xf, raise);
  e.SetYF(yf, raise);
}

// A solved arc's ends, centre (given), radius and direction into its solved copy.
void SetSolvedArc(CadElement& s, double xi, double yi, double xf, double yf, double xc, double yc, double r,
                  double g23) {
  SetEnds(s, xi, yi, xf, yf, 1);
  s.SetXC(xc, 1);
  s.SetYC(yc, 1);
  s.SetR(r);
  s.SetG23(g23);
}

// Indexed by element type 1 to 5; entry 0 only fills the place, since DrawElementLabel turns other
// types away before the lookup.
constexpr int32_t kTypeTexts[6] = {0, 85, 87, 89, 92, 98};  // Line, Arc, Connection, Chamfer, Tangent
}  // namespace

// Later steps draw over earlier ones: nodes, finished contours, the selected macro's profiles,
// then point and element labels. False comes from a stop among the selected macro's profiles or
// from a marked element of unknown type. `marked` is set only in the full redraw's walk, so on any
// other pass the element marks are left out.
bool CadDrawPass::DrawPiece() {
  bool result = true;
  const CadProfile* marked = nullptr;
  if (m_State.fullRedraw) {
    for (const auto& node : m_Piece.Nodes()) {
      if (Stopped()) break;
      // A node's id may belong to a profile or to a macro. The profile is looked for first, and a
      // node that matches neither is passed over.
      CadProfile* profile = m_Piece.FindProfile(node->GetIdNode());
      if (!profile) {
        const CadMacro* macro = m_Piece.FindMacro(node->GetIdNode());
        if (!macro) continue;
        auto styleOf = [&](const CadMacro& m) {
          return m.GetId() == m_State.selectedMacroId ? kStyleSelectedMacro : kStyleMacro;
        };
        StyledCanvas canvas(m_Canvas, styleOf(*macro));
        m_Preview.Draw(canvas, macro);
        // Each under-macro is styled by its own id, so selecting a macro does not highlight the
        // ones under it.
        for (const auto& under : macro->UnderMacros()) {
          StyledCanvas underCanvas(m_Canvas, styleOf(*under));
          m_Preview.Draw(underCanvas, under.get());
        }
        continue;
      }
      DrawProfileElements(*profile, marked);
      for (const auto& island : profile->Islands()) {
        if (Stopped()) break;
        DrawProfileElements(*island, marked);
      }
    }
  }
  if (m_State.wholePieceView && !Stopped()) SolveAndDrawProfiles();
  if (const CadMacro* selected = m_Piece.FindMacro(m_State.selectedMacroId)) {
    for (const auto& ref : selected->RefProfiles()) {
      if (Stopped()) return false;
      if (const CadProfile* p = m_Piece.FindProfile(ref->GetRefIdProfile())) DrawProfileThick(*p);
    }
  }
  if (!m_State.mainPanelShown) {
    if (m_State.p1Shown) DrawPointLabel(m_State.p1x, m_State.p1y, L"P1");
    if (m_State.p2Shown) DrawPointLabel(m_State.p2x, m_State.p2y, L"P2");
    if (marked && m_State.elementMarks) {
      // DrawElement writes solved values into the profile, so it needs it non-const; `marked` was
      // taken from a non-const profile in DrawProfileElements. Only the first selected element is
      // drawn again and labelled, then the pass ends.
      CadProfile& profile = const_cast<CadProfile&>(*marked);
      const auto& elements = profile.Elements();
      for (size_t i = 0; i < elements.size(); ++i) {
        if (Stopped()) return result;
        if (!elements[i]->GetIsSelect()) continue;
        m_Canvas.LineWidth(1);
        if (!DrawElement(i, kStyleMarkedProfile, profile)) return false;
        DrawElementLabel(*elements[i]);
        m_Canvas.LineWidth(1);
        return true;
      }
    }
  }
  return result;
}

void CadDrawPass::DrawProfileElements(CadProfile& profile, const CadProfile*& marked) {
  const bool current = profile.GetIsEnable() != 0;
  // With several enabled profiles the last one walked wins, and an island is walked after the
  // profile that owns it.
  if (current) marked = &profile;
  const int32_t style = current ? kStyleMarkedProfile : kStyleProfile;
  for (size_t i = 0; i < profile.Elements().size(); ++i) {
    if (Stopped()) return;
    // An element of an unknown type (the file reader takes any) is passed over, so that the
    // elements and profiles after it are still solved and drawn.
    DrawElement(i, style, profile);
  }
}

bool CadDrawPass::DrawElement(size_t position, int32_t baseStyle, CadProfile& profile) {
  const CadElement& e = *profile.Elements()[position];
  const bool current = profile.GetIsEnable() != 0;
  // The order of the tests ranks the styles: selected beats skipped, and both beat the base style.
  // They count only in the enabled profile; elsewhere a selected element keeps the base style.
  int32_t style = baseStyle;
  if (e.GetIsSkip() && current) style = kStyleSkippedElement;
  if (e.GetIsSelect() && current) style = kStyleSelectedElement;
  switch (e.GetType()) {
    case kLine: DrawLine(position, style, profile); return true;
    case kArc: DrawArc(position, style, profile); return true;
    case kConnection: DrawConnection(position, style, profile); return true;
    case kChamfer: DrawChamfer(position, style, profile); return true;
    case kTangent: DrawTangent(position, style, profile); return true;
    default: return false;
  }
}

// Null when the element has no solved copy; the callers then store nothing but still draw. The
// result points into the profile's own list, so writing through it changes what the next element
// starts from.
CadElement* CadDrawPass::SolvedCopy(CadProfile& profile, const CadElement& e) const {
  const int32_t i = profile.IndexOfSolved(e.GetId());
  return i >= 0 && size_t(i) < profile.Solved().size() ? &profile.Solved()[size_t(i)] : nullptr;
}

CadElement CadDrawPass::PreviousSolved(CadProfile& profile, size_t position) const {
  CadElement q;  // the first element's: no id, no type, nothing given
  if (position == 0) return q;
  // The element at position 3 gets the solved copy of the one at position 2. If that one has no
  // solved copy, the result stays blank, just as for the first element.
  const CadElement& before = *profile.Elements()[position - 1];
  if (const CadElement* s = SolvedCopy(profile, before)) s->CopyTo(&q, s->GetId());
  return q;
}

// A point is marked only when both its coordinates are given; an end with X alone gets no square.
void CadDrawPass::DrawGivenPoints(const CadElement& e, int32_t style) {
  if (!Draws()) return;
  if (e.GetIsSetXI() && e.GetIsSetYI()) m_Canvas.Square(e.GetXI(), e.GetYI(), 0, style);
  if (e.GetIsSetXF() && e.GetIsSetYF()) m_Canvas.Square(e.GetXF(), e.GetYF(), 0, style);
  if (e.GetIsSetXC() && e.GetIsSetYC()) m_Canvas.Cross(e.GetXC(), e.GetYC(), 0, style);
  if (e.GetIsSetXM() && e.GetIsSetYM()) m_Canvas.Square(e.GetXM(), e.GetYM(), 0, style);
}

void CadDrawPass::DrawLine(size_t position, int32_t style, CadProfile& profile) {
  CadElement& e = *profile.Elements()[position];
  double xi = e.GetXI(), xf = e.GetXF(), yi = e.GetYI(), yf = e.GetYF(), a = e.GetA(), lx = e.GetLX();
  const CadElement q = PreviousSolved(profile, position);
  // The completion is tried on a copy, so its values do not overwrite what the operator gave in
  // the element. When it fails the copy is dropped and the solver starts from the element's own
  // values.
  CadElement w;
  e.CopyTo(&w, e.GetId());
  if (m_Solver.CompleteWithPrevious(&q, w)) {
    xi = w.GetXI(), xf = w.GetXF(), yi = w.GetYI(), yf = w.GetYF(), a = w.GetA(), lx = w.GetLX();
    DrawGivenPoints(w, style);
  } else {
    DrawGivenPoints(e, style);
    m_Solver.SolveLine(profile, position, xi, xf, yi, yf, a, lx);
  }
  // Stored even when nothing is drawn, because the next element is completed from this copy.
  if (CadElement* s = SolvedCopy(profile, e)) SetEnds(*s, xi, yi, xf, yf, 1);
  if (Draws()) m_Canvas.Segment(xi, yi, 0, xf, yf, 0, style);
}

void CadDrawPass::DrawSegmentWithEnds(double xi, double yi, double xf, double yf, int32_t style) {
  if (!Draws()) return;
  m_Canvas.Segment(xi, yi, 0, xf, yf, 0, style);
  m_Canvas.Square(xi, yi, 0, style);
  m_Canvas.Square(xf, yf, 0, style);
}

// Two half arcs, so that neither starts and ends at the same point. With centre (10, 0) and radius
// 5 the horizontal form runs from (15, 0) to (5, 0) and back; the vertical one splits at (10, -5)
// and (10, 5). The caller checks Draws() first.
void CadDrawPass::DrawFullCircle(double xc, double yc, double r, int32_t direction, int32_t style,
                                 bool vertical) {
  if (vertical) {
    m_Canvas.Arc(xc, yc, 0, xc, yc - r, 0, xc, yc + r, 0, direction, style);
    m_Canvas.Arc(xc, yc, 0, xc, yc + r, 0, xc, yc - r, 0, direction, style);
  } else {
    m_Canvas.Arc(xc, yc, 0, xc + r, yc, 0, xc - r, yc, 0, direction, style);
    m_Canvas.Arc(xc, yc, 0, xc - r, yc, 0, xc + r, yc, 0, direction, style);
  }
}

void CadDrawPass::DrawArc(size_t position, int32_t style, CadProfile& profile) {
  CadElement& e = *profile.Elements()[position];
  double xi = e.GetXI(), xf = e.GetXF(), yi = e.GetYI(), yf = e.GetYF(), r = e.GetR(), g23 = e.GetG23();
  double xc = e.GetXC(), yc = e.GetYC(), xm = e.GetXM(), ym = e.GetYM(), a = e.GetA();
  const CadElement q = PreviousSolved(profile, position);
  CadElement w;
  e.CopyTo(&w, e.GetId());
  // 1 stands for an arc between two ends and 2 for a full circle; any other result stores its
  // values but draws no arc.
  int32_t result = 0;
  if (m_Solver.CompleteWithPrevious(&q, w)) {
    xi = w.GetXI(), xf = w.GetXF(), yi = w.GetYI(), yf = w.GetYF(), r = w.GetR(), g23 = w.GetG23();
    xc = w.GetXC(), yc = w.GetYC(), xm = w.GetXM(), ym = w.GetYM(), a = w.GetA();
    DrawGivenPoints(w, style);
    result = 1;
  } else {
    DrawGivenPoints(e, style);
    result = m_Solver.SolveArc(e, xi, xf, yi, yf, r, g23, xc, yc, xm, ym, &q);
  }
  if (CadElement* s = SolvedCopy(profile, e)) {
    SetSolvedArc(*s, xi, yi, xf, yf, xc, yc, r, g23);
    s->SetXM(xm);
    s->SetYM(ym);
    s->SetA(a);
  }
  const int32_t g = Direction(g23);
  if (!Draws() || g == 0) return;
  // A full circle is drawn only when the element's own direction was given; a solved direction is
  // not enough.
  if (result == 2 && e.GetIsSetG23()) DrawFullCircle(xc, yc, r, g, style, false);
  if (result == 1) m_Canvas.Arc(xc, yc, 0, xi, yi, 0, xf, yf, 0, g, style);
}

void CadDrawPass::DrawConnection(size_t position, int32_t style, CadProfile& profile) {
  CadElement& e = *profile.Elements()[position];
  double xi = e.GetXI(), xf = e.GetXF(), yi = e.GetYI(), yf = e.GetYF(), r = e.GetR(), g23 = e.GetG23();
  double xc = e.GetXC(), yc = e.GetYC();
  const int32_t result = m_Solver.SolveConnection(profile, position, xi, xf, yi, yf, r, g23, xc, yc);
  if (CadElement* s = SolvedCopy(profile, e)) SetSolvedArc(*s, xi, yi, xf, yf, xc, yc, r, g23);
  // The element takes the result without its given flags; its R stays as the operator gave it.
  SetEnds(e, xi, yi, xf, yf, 0);
  e.SetXC(xc, 0);
  e.SetYC(yc, 0);
  e.SetG23(g23);
  // Cleared after the value is set, so that a calculated direction does not count as given on the
  // next pass.
  e.SetIsSetG23(0);
  if (!Draws()) return;
  if (result == 2) {
    // The circle is always drawn with direction 2 here, whatever g23 holds, so it shows even
    // without a valid direction.
    DrawFullCircle(xc, yc, r, 2, style, true);
    m_Canvas.Cross(xc, yc, 0, style);
  } else if (result == 1) {
    const int32_t g = Direction(g23);
    if (g) m_Canvas.Arc(xc, yc, 0, xi, yi, 0, xf, yf, 0, g, style);
    m_Canvas.Square(xi, yi, 0, style);
    m_Canvas.Square(xf, yf, 0, style);
    m_Canvas.Cross(xc, yc, 0, style);
  }
}

void CadDrawPass::DrawChamfer(size_t position, int32_t style, CadProfile& profile) {
  CadElement& e = *profile.Elements()[position];
  // The ends start from 0, not from the element, whose ends hold the previous pass's result. Angle
  // and lengths are local copies, and what the solver leaves in them is not stored here.
  double xi = 0, yi = 0, xf = 0, yf = 0, a = e.GetA(), lx = e.GetLX(), ly = e.GetLY();
  m_Solver.SolveChamfer(profile, position, xi, xf, yi, yf, a, lx, ly);
  if (CadElement* s = SolvedCopy(profile, e)) SetEnds(*s, xi, yi, xf, yf, 1);
  SetEnds(e, xi, yi, xf, yf, 0);
  DrawSegmentWithEnds(xi, yi, xf, yf, style);
}

void CadDrawPass::DrawTangent(size_t position, int32_t style, CadProfile& profile) {
  CadElement& e = *profile.Elements()[position];
  double xi = 0, yi = 0, xf = 0, yf = 0;
  m_Solver.SolveTangent(profile, position, xi, xf, yi, yf);
  // The solved copy takes the tangent's end as its ordinary end, so the next element starts where
  // the tangent stops. The element itself holds that point elsewhere, so the two must not be read
  // alike.
  if (CadElement* s = SolvedCopy(profile, e)) SetEnds(*s, xi, yi, xf, yf, 1);
  // The element keeps the target point the operator gave as its end; the tangent's end point
  // goes into its centre.
  e.SetXI(xi, 0);
  e.SetYI(yi, 0);
  e.SetXC(xf, 0);
  e.SetYC(yf, 0);
  DrawSegmentWithEnds(xi, yi, xf, yf, style);
}

void CadDrawPass::DrawElementLabel(const CadElement& e) {
  const CadProfile* profile = m_State.currentProfile;
  if (!profile || e.GetType() < 1 || e.GetType() > 5) return;
  wchar_t position[64];
  // The position comes from the pass's state and only the type name from the element. Position 2
  // of 7 elements shows as "3/7".
  std::swprintf(position, 64, L"%ld/%ld", long(m_State.currentPosition + 1), long(profile->Elements().size()));
  const PEGCHAR* type = PegTextThing::LookupString(kTypeTexts[e.GetType()]);
  m_Canvas.Header(type ? type : L"", position);
}

// ---- finished contours ----

void CadDrawPass::SolveAndDrawProfiles() {
  // On a full redraw all old end elements go before any are rebuilt. A stop here returns before
  // the line width is changed; later stops return through DrawAllProfiles, so the width is still
  // set back to 1.
  if (m_State.fullRedraw) {
    for (const auto& p : m_Piece.Profiles()) {
      if (Stopped()) return;
      p->DeleteAllEndElements();
      for (const auto& island : p->Islands()) {
        if (Stopped()) return;
        island->DeleteAllEndElements();
      }
    }
  }
  m_Canvas.LineWidth(2);
  if (m_State.fullRedraw) m_Solver.BuildEndElements(m_Piece);
  DrawAllProfiles();
  m_Canvas.LineWidth(1);
}

void CadDrawPass::DrawEndElement(const CadElement& e, int32_t style) {
  switch (e.GetType()) {
    case kLine:
    case kChamfer:
    case kTangent:
      m_Canvas.Segment(e.GetXI(), e.GetYI(), 0, e.GetXF(), e.GetYF(), 0, style);
      break;
    case kArc:
    case kConnection:
      // An arc without a valid direction is left out, but its start arrow is still drawn below.
      if (const int32_t g = Direction(e.GetG23()))
        m_Canvas.Arc(e.GetXC(), e.GetYC(), 0, e.GetXI(), e.GetYI(), 0, e.GetXF(), e.GetYF(), 0, g, style);
      break;
    default:
      break;
  }
  DrawStartArrow(e);
}

void CadDrawPass::DrawEndElements(const CadProfile& profile, int32_t style, bool stoppable) {
  for (const auto& e : profile.EndElements()) {
    // Islands are drawn with `stoppable` false, so once begun an island's contour is finished.
    if (stoppable && Stopped()) return;
    DrawEndElement(*e, style);
  }
}

void CadDrawPass::DrawAllProfiles() {
  for (const auto& p : m_Piece.Profiles()) {
    if (Stopped()) return;
    const bool current = p->GetIsEnable() != 0;
    // Without a full redraw only the first enabled profile and its islands are drawn, and the loop
    // ends there. Its style then follows the selection highlight instead of the enabled flag.
    if (!m_State.fullRedraw && !current) continue;
    int32_t style = current ? kStyleSelectedMacro : kStyleMacro;
    if (!m_State.fullRedraw) style = m_State.selectionHighlight ? kStyleSelectedMacro : kStyleMacro;
    DrawEndElements(*p, style, true);
    for (const auto& island : p->Islands()) {
      if (Stopped()) return;
      DrawEndElements(*island, island->GetIsEnable() ? kStyleSelectedMacro : kStyleMacro, false);
    }
    if (!m_State.fullRedraw) return;
  }
}

// Draws from the end elements, so a profile whose end elements are not built shows nothing. False
// means a stop within the profile's own contour; a stop among its islands still gives true.
bool CadDrawPass::DrawProfile(const CadProfile& profile) {
  if (Stopped()) return false;
  const int32_t style = m_State.selectionHighlight ? kStyleSelectedMacro : kStyleMacro;
  for (const auto& e : profile.EndElements()) {
    if (Stopped()) return false;
    DrawEndElement(*e, style);
  }
  for (const auto& island : profile.Islands()) {
    if (Stopped()) return true;
    DrawEndElements(*island, island->GetIsEnable() ? kStyleSelectedMacro : kStyleMacro, false);
  }
  return true;
}

void CadDrawPass::DrawProfileThick(const CadProfile& profile) {
  m_Canvas.LineWidth(2);
  DrawProfile(profile);
  m_Canvas.LineWidth(1);
}

void CadDrawPass::DrawStartArrow(const CadElement& e) {
  if (!e.GetIsStartProfile()) return;
  const double xi = e.GetXI(), yi = e.GetYI();
  // The arrow follows the straight line from start to end, for an arc too. Where both coincide the
  // angle is 0 and it points along +X.
  const double a = std::atan2(e.GetYF() - yi, e.GetXF() - xi);
  m_Canvas.Arc(xi, yi, 0, xi, yi + 3, 0, xi, yi - 3, 0, 2, kStyleStartArrow);
  m_Canvas.Arc(xi, yi, 0, xi, yi - 3, 0, xi, yi + 3, 0, 2, kStyleStartArrow);
  const double tx = xi + 30 * std::cos(a), ty = yi + 30 * std::sin(a);
  m_Canvas.Segment(xi, yi, 0, tx, ty, 0, kStyleStartArrow);
  // The head's strokes run from the tip to points 25 along the shaft and 5 to either side. From
  // (0, 0) towards (100, 0) the tip is (30, 0) and the strokes end at (25, 5) and (25, -5).
  const double s = std::sqrt(25.0 * 25.0 + 5.0 * 5.0);
  for (double b : {std::atan2(5.0, 25.0), std::atan2(-5.0, 25.0)})
    m_Canvas.Segment(tx, ty, 0, xi + s * std::cos(a + b), yi + s * std::sin(a + b), 0, kStyleStartArrow);
}

void CadDrawPass::DrawPointLabel(double x, double y, const wchar_t* name) {
  m_Canvas.Square(x, y, 0, kStylePointLabel);
  m_Canvas.PointName(x, y, name);
}

}  // namespace cad
