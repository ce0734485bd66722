/*
 * Turns a macro's ISO text into a sketch on a canvas. Compile has the machine split the text into
 * words, takes the G number from word 0, loads that number's form and reads the variant and button
 * states from the decimals; DrawByGNumber then feeds the words to the matching shape. A hole
 * pattern without a father leaves its positions in the point list under its own id, and a macro
 * naming that id as father is drawn at those positions. The pattern must therefore be drawn before
 * the macros attached to it, and the list outlives a single Draw call.
 */
#include "cad/preview/CadMacroPreview.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/MATH_Module.h"
#include "core/ToolRecord.h"
#include "iso/IsoModule.h"
#include "macros/MacroFormCatalogue.h"
#include "ui/program/graphics/GraphicViewport.h"
#include "ui/program/graphics/ViewTransform.h"

namespace cad {

namespace {
// Pi as a single-precision float holds it. Angles found with atan2 are converted to degrees with
// this same constant, so the difference cancels when Rad turns them back.
constexpr double kPi = 3.1415927410125732;

double Rad(double degrees) { return degrees * kPi / 180.0; }
int32_t Trunc(double v) {
  // Converting a value outside the int32 range is undefined in C++, so such values, infinities and
  // NaN become 0. Others lose their fraction toward zero: -2.7 gives -2.
  if (!std::isfinite(v) || v > 2147483647.0 || v < -2147483648.0) return 0;
  return int32_t(v);
}
// Rounds before cutting, because a quotient may fall just short of a whole number: 0.3 / 0.1 + 1
// comes out slightly below 4 and would otherwise count 3 holes.
int32_t Count(double v) { return Trunc(MATH_Module::RoundDecimals(v, 6)); }
// Callers spread n holes over n - 1 gaps, so fewer than two would divide by zero.
int32_t AtLeast2(int32_t n) { return n < 2 ? 2 : n; }
// Keeps a missing or negative pitch from becoming a divisor.
double PitchOr2(double p) { return p <= 0.0 ? 2.0 : p; }
}  // namespace

// ---- canvas on the editor's viewport ----

void ViewportCanvas::Cross(double x, double y, double z) { m_Viewport.DrawPointCross(x, y, z, m_Colour, m_View); }
void ViewportCanvas::Square(double x, double y, double z) { m_Viewport.DrawPointSquare(x, y, z, m_Colour, m_View); }
void ViewportCanvas::Segment(double x1, double y1, double z1, double x2, double y2, double z2) {
  m_Viewport.DrawSegment3D(x1, y1, z1, x2, y2, z2, m_Colour, m_View);
}
void ViewportCanvas::Arc(double cx, double cy, double cz, double sx, double sy, double sz, double ex,
                         double ey, double ez, int32_t direction) {
  m_Viewport.DrawArcXY(cx, cy, cz, sx, sy, sz, ex, ey, ez, direction, m_Colour, m_View);
}
// The width is set apart from the drawing calls, so a shape that thickens its lines sets the width
// back to 1 before it ends.
void ViewportCanvas::LineWidth(int32_t width) { m_Viewport.SetLineWidth(width); }

// ---- point list ----

void MacroPointList::Add(double x, double y, double z, double angle) {
  // Each point has its own allocation, so a pointer from Get stays valid while the list grows,
  // until Clear.
  m_Points.push_back(std::make_unique<MacroPoint>(MacroPoint{x, y, z, angle}));
}

const MacroPoint* MacroPointList::Get(int32_t i) const {
  return i >= 0 && i < Count() ? m_Points[size_t(i)].get() : nullptr;
}

// The owner goes with the points: after this no macro counts as attached until a new owner is set.
void MacroPointList::Clear() {
  m_Points.clear();
  m_OwnerId = -1;
}

// ---- compile and sub-codes ----

CadMacroPreview::CadMacroPreview(CadMachine& machine) : m_Machine(machine) { Reset(); }

// Leaves the point list alone, since macros attached to an earlier pattern still need it. With the
// variant at -1, State answers 0.
void CadMacroPreview::Reset() {
  m_G = -1;
  m_Variant = -1;
}

void CadMacroPreview::Draw(GraphicViewport* viewport, ViewTransform* view, int32_t colour,
                           const CadMacro* macro) {
  if (!viewport || !view) return;
  ViewportCanvas canvas(*viewport, *view, colour);
  Draw(canvas, macro);
}

void CadMacroPreview::Draw(MacroCanvas& canvas, const CadMacro* macro) {
  // Runs before the null check, so a call without a macro also forgets the previous G number and
  // variant.
  Reset();
  if (!macro) return;
  if (Compile(macro->GetIsoText().c_str())) DrawByGNumber(canvas, *macro);
}

bool CadMacroPreview::Compile(const char* isoText) {
  char text[CadMacro::kTextCapacity + 1];
  // A null text is compiled as an empty one, and a longer text is cut to kTextCapacity characters.
  std::snprintf(text, sizeof text, "%s", isoText ? isoText : "");
  // A graphic channel busy with another job: this pass draws the macro without its sketch.
  if (!m_Machine.ReadMacroCall(text, m_Words)) return false;
  // The whole part is the G number, so 170.32 gives 170; its decimals are read further down.
  m_G = Trunc(m_Words[0].value);
  ResetMacroForm(&m_Form);
  if (!g_MacroFormCatalogue.GetForm(&m_Form, m_G)) return false;
  // Must come after the form is loaded, because the form's page and state counts limit the digits.
  ReadSubCodes(m_Words[0].value);
  return true;
}

// Reads one decimal as a choice: digits count from 1, results from 0. In "170.320000", index 0
// finds 3 and returns 2 if the form has at least three pages. A missing digit, a 0 or one above
// the bound selects choice 0.
int32_t CadMacroPreview::SubCodeDigit(const char* text, int32_t index, int32_t button) const {
  const char* point = std::strchr(text, '.');
  if (!point || index < 0 || size_t(index) >= std::strlen(point + 1)) return 0;
  const int32_t digit = point[1 + index] - '0';
  int32_t bound = 0;
  // The first decimal is limited by the pages, later ones by the states of a dial on the page
  // chosen, so the variant must already be known for them.
  if (index == 0)
    bound = m_Form.pageCount;
  else if (m_Variant >= 0 && m_Variant < kMacroPages && button >= 0 && button < kMacroElements)
    bound = m_Form.dials[m_Variant][button].stateCount;
  if (digit < 1 || digit > bound) return 0;
  return digit - 1;
}

void CadMacroPreview::ReadSubCodes(double gValue) {
  char text[400];
  // Six decimals are printed, which also rounds away the binary noise of a value such as 170.3.
  // The longest double needs 317 characters, so the buffer holds it.
  std::snprintf(text, sizeof text, "%f", gValue);
  m_Variant = SubCodeDigit(text, 0, 0);
  const int32_t buttons = m_Form.dialCount[m_Variant];
  // Digits are matched to dials by id, not by array place: the digit right after the variant
  // belongs to the dial with id 1, wherever that dial stands in the page.
  for (int32_t j = 0; j < buttons && j < kMacroElements; ++j)
    for (int32_t k = 0; k < buttons && k < kMacroElements; ++k)
      if (m_Form.dials[m_Variant][k].id == j + 1) m_States[m_Variant][k] = SubCodeDigit(text, j + 1, k);
}

int32_t CadMacroPreview::State(int32_t button) const {
  if (m_Variant < 0 || m_Variant >= kMacroPages || button < 0 || button >= kMacroElements) return 0;
  return m_States[m_Variant][button];
}

// ---- tools and attachment ----

double CadMacroPreview::ToolRadius(int32_t tool) const {
  // Tool 0, meaning none given, and numbers beyond the table use tool 1.
  if (tool <= 0 || tool > TOOL_RECORDS) tool = 1;
  return m_Machine.ToolRadius(tool);
}

double CadMacroPreview::ToolRadiusDElseT(int32_t d, int32_t t) const {
  // The D word wins unless it is 0 after truncation; then the T word names the tool.
  const int32_t dw = Trunc(W(d));
  return ToolRadius(dw != 0 ? dw : Trunc(W(t)));
}

bool CadMacroPreview::Attached(const CadMacro& macro) const {
  // The owner is tested against -1 first: a macro without a father also carries -1 and would
  // otherwise match a list that has no owner.
  return m_Points.GetOwnerId() != -1 && macro.GetIdFather() == m_Points.GetOwnerId();
}

template <class Fn>
void CadMacroPreview::AtPositions(const CadMacro& macro, double x, double y, Fn fn) const {
  // A free macro is drawn once at its own coordinates. An attached one ignores them and is drawn
  // at every stored point, so an empty list draws nothing.
  if (!Attached(macro)) {
    fn(x, y, 0.0, 0.0);
    return;
  }
  for (int32_t i = 0; i < m_Points.Count(); ++i) {
    const MacroPoint* p = m_Points.Get(i);
    fn(p->x, p->y, p->z, p->angle);
  }
}

// ---- shapes ----

void CadMacroPreview::DrawCircle(MacroCanvas& c, double x, double y, double z, double r) {
  // Two half arcs, bottom to top and back, so that neither starts and ends at the same point.
  c.Arc(x, y, z, x, y - r, z, x, y + r, z, 2);
  c.Arc(x, y, z, x, y + r, z, x, y - r, z, 2);
}

void CadMacroPreview::DrawRect(MacroCanvas& c, double x, double y, double z, double w, double h) {
  // (x, y) is a corner, not the centre; a negative width or height extends the rectangle the other
  // way.
  c.Segment(x, y, z, x + w, y, z);
  c.Segment(x + w, y, z, x + w, y + h, z);
  c.Segment(x + w, y + h, z, x, y + h, z);
  c.Segment(x, y + h, z, x, y, z);
}

void CadMacroPreview::DrawSlot(MacroCanvas& c, double x, double y, double z, double l, double w,
                               double a, double a2) {
  const double t = a + a2;
  const double h = w / 2.0;
  // The length runs between the centres of the two round ends, so the slot measures l + w overall.
  const double ex = x + l * std::cos(Rad(t)), ey = y + l * std::sin(Rad(t));
  const double c90 = std::cos(Rad(t + 90)), s90 = std::sin(Rad(t + 90));
  const double c270 = std::cos(Rad(t + 270)), s270 = std::sin(Rad(t + 270));
  // A negative length puts the far end on the opposite side, and the end arcs must then turn the
  // other way to bulge outward.
  const int32_t dir = l < 0 ? 2 : 3;
  c.Cross(x, y, z);
  c.Cross(ex, ey, z);
  // The four pieces go round the outline, each starting where the one before ended.
  c.Segment(x + h * c270, y + h * s270, z, ex + h * c270, ey + h * s270, z);
  c.Arc(ex, ey, z, ex + h * c270, ey + h * s270, z, ex + h * c90, ey + h * s90, z, dir);
  c.Segment(ex + h * c90, ey + h * s90, z, x + h * c90, y + h * s90, z);
  c.Arc(x, y, z, x + h * c90, y + h * s90, z, x + h * c270, y + h * s270, z, dir);
}

void CadMacroPreview::DrawArcSlot(MacroCanvas& c, double x, double y, double z, double r, double w,
                                  double ai, double af) {
  // Half the width lies on either side of the centre line: radius 50 and width 10 give sides at 45
  // and 55.
  const double h = w / 2.0;
  const double uix = std::cos(Rad(ai)), uiy = std::sin(Rad(ai));
  const double ufx = std::cos(Rad(af)), ufy = std::sin(Rad(af));
  const double pix = x + r * uix, piy = y + r * uiy, pfx = x + r * ufx, pfy = y + r * ufy;
  const double iix = x + (r - h) * uix, iiy = y + (r - h) * uiy;
  const double oix = x + (r + h) * uix, oiy = y + (r + h) * uiy;
  const double ofx = x + (r + h) * ufx, ofy = y + (r + h) * ufy;
  const double ifx = x + (r - h) * ufx, ify = y + (r - h) * ufy;
  c.Cross(x, y, z);
  c.Cross(pix, piy, z);
  c.Cross(pfx, pfy, z);
  c.Arc(pix, piy, z, iix, iiy, z, oix, oiy, z, 3);
  c.Arc(x, y, z, oix, oiy, z, ofx, ofy, z, 3);
  c.Arc(pfx, pfy, z, ofx, ofy, z, ifx, ify, z, 3);
  // The inner side runs back from the final to the initial angle, hence the opposite direction to
  // the other three arcs.
  c.Arc(x, y, z, ifx, ify, z, iix, iiy, z, 2);
}

void CadMacroPreview::DrawPolygon(MacroCanvas& c, double x, double y, double z, double r,
                                  double start, double step, int32_t n) {
  c.Cross(x, y, z);
  double px = x + r * std::cos(Rad(start)), py = y + r * std::sin(Rad(start));
  const double fx = px, fy = py;
  double a = start;
  for (int32_t i = 1; i < n; ++i) {
    a += step;
    const double nx = x + r * std::cos(Rad(a)), ny = y + r * std::sin(Rad(a));
    c.Segment(px, py, z, nx, ny, z);
    px = nx;
    py = ny;
  }
  // The loop draws n - 1 sides. The last one ends on the stored first corner, so rounding in the
  // summed angle cannot leave a gap.
  c.Segment(px, py, z, fx, fy, z);
}

void CadMacroPreview::DrawRectPocket(MacroCanvas& c, double x, double y, double z, double l,
                                     double w, double r) const {
  const double x1 = x - l / 2, x2 = x + l / 2, y1 = y - w / 2, y2 = y + w / 2;
  c.Cross(x, y, z);
  // The first button picks the corners: 0 sharp, 1 rounded, 2 cut straight. Another state leaves
  // just the centre cross.
  const int32_t state = State(0);
  if (state == 0) {
    c.Segment(x1, y2, z, x1, y1, z);
    c.Segment(x1, y1, z, x2, y1, z);
    c.Segment(x2, y1, z, x2, y2, z);
    c.Segment(x2, y2, z, x1, y2, z);
    return;
  }
  if (state != 1 && state != 2) return;
  const double cx[4] = {x1 + r, x1 + r, x2 - r, x2 - r}, cy[4] = {y2 - r, y1 + r, y1 + r, y2 - r};
  // The points where sides meet corners, two per corner, going round from the upper left down the
  // left side. The centres above follow the same corner order, and both loops below depend on it.
  const double ax[8] = {x1, x1, x1 + r, x2 - r, x2, x2, x2 - r, x1 + r};
  const double ay[8] = {y2 - r, y1 + r, y1, y1, y1 + r, y2 - r, y2, y2};
  if (state == 1) {
    for (int32_t k = 0; k < 4; ++k) {
      // Corner k joins point 2k - 1 to point 2k, wrapping round: corner 0 goes from point 7 to
      // point 0, then the side runs on to point 1.
      const int32_t from = (2 * k + 7) % 8, to = 2 * k, next = 2 * k + 1;
      c.Cross(cx[k], cy[k], z);
      c.Arc(cx[k], cy[k], z, ax[from], ay[from], z, ax[to], ay[to], z, 3);
      c.Segment(ax[to], ay[to], z, ax[next], ay[next], z);
    }
    return;
  }
  for (int32_t k = 0; k < 4; ++k) c.Cross(cx[k], cy[k], z);
  // Joining the eight points in order draws sides and cut corners alternately; the remainder
  // closes the outline from point 7 to point 0.
  for (int32_t k = 0; k < 8; ++k) c.Segment(ax[k], ay[k], z, ax[(k + 1) % 8], ay[(k + 1) % 8], z);
}

// ---- lathe shapes (points are (Z, X)) ----

void CadMacroPreview::DrawTurnShoulder(MacroCanvas& c, double z1, double x1, double z2, double x2) {
  c.Square(z1, x1, 0);
  c.Square(z2, x2, 0);
  // The two legs meet at (z2, x2). From (0, 20) to (-30, 40) they run from (-30, 20) to (-30, 40)
  // and on to (0, 40).
  c.Segment(z2, x1, 0, z2, x2, 0);
  c.Segment(z2, x2, 0, z1, x2, 0);
}

void CadMacroPreview::DrawTurnLine(MacroCanvas& c, double z1, double x1, double z2, double x2) {
  c.Square(z1, x1, 0);
  c.Square(z2, x2, 0);
  c.Segment(z1, x1, 0, z2, x2, 0);
}

void CadMacroPreview::DrawTurnRounding(MacroCanvas& c, double z1, double x1, double z2, double x2,
                                       double r) {
  double cz = 0, cx = 0;
  int32_t dir = 0;
  // The state flips the sign of the radius and the arc direction together, so the two branches
  // must stay paired. With x1 = 40 and x2 = 30, state 0 gives direction 2 and the others give 3.
  if (State(3) == 0) {
    m_Geom.ArcCentreFromChord(z1, x1, z2, x2, -r, &cz, &cx);
    dir = x1 >= x2 ? 2 : 3;
  } else {
    m_Geom.ArcCentreFromChord(z1, x1, z2, x2, r, &cz, &cx);
    dir = x1 >= x2 ? 3 : 2;
  }
  c.Square(z1, x1, 0);
  c.Square(z2, x2, 0);
  c.Cross(cz, cx, 0);
  c.Arc(cz, cx, 0, z1, x1, 0, z2, x2, 0, dir);
}

void CadMacroPreview::DrawTurnGroove(MacroCanvas& c, double z1, double x1, double z2, double x2,
                                     double a, double b) const {
  c.Square(z1, x1, 0);
  c.Square(z2, x2, 0);
  if (m_Variant == 0) {
    // Here the floor lies at x2, and a and b slant the flanks: z1 = 0, z2 = -20, a = 3, b = 2 put
    // the floor between -3 and -18.
    c.Segment(z1, x1, 0, z1 - a, x2, 0);
    c.Segment(z1 - a, x2, 0, z2 + b, x2, 0);
    c.Segment(z2 + b, x2, 0, z2, x1, 0);
  } else if (m_Variant == 1) {
    // The same outline turned to cut along Z, with its floor at z2: x1 = 60, x2 = 40, a = 3, b = 2
    // put the floor between 57 and 42.
    c.Segment(z1, x1, 0, z2, x1 - a, 0);
    c.Segment(z2, x1 - a, 0, z2, x2 + b, 0);
    c.Segment(z2, x2 + b, 0, z1, x2, 0);
  }
}

void CadMacroPreview::DrawTurnThread(MacroCanvas& c, double z1, double x1, double z2, double x2,
                                     double h) const {
  // Button 0 decides on which side of the given line the offset line lies: state 0 subtracts h
  // from X, another state adds it.
  const double s = State(0) != 0 ? 1.0 : -1.0;
  c.Square(z1, x1, 0);
  c.Square(z2, x2, 0);
  c.LineWidth(2);
  // The offset line is the thick one. It is drawn backwards so that the thin pieces after it
  // continue round to its start.
  c.Segment(z2, x2 + s * h, 0, z1, x1 + s * h, 0);
  c.LineWidth(1);
  c.Segment(z1, x1 + s * h, 0, z1, x1, 0);
  c.Segment(z1, x1, 0, z2, x2, 0);
  c.Segment(z2, x2, 0, z2, x2 + s * h, 0);
}

namespace {
void TurnRectangle(MacroCanvas& c, double z1, double x1, double z2, double x2, double h) {
  // h is half the height and is applied along X alone, so the corners are square when x1 equals
  // x2, as for the drill and tap, which pass 0 for both.
  c.Segment(z1, x1 + h, 0, z2, x2 + h, 0);
  c.Segment(z2, x2 + h, 0, z2, x2 - h, 0);
  c.Segment(z2, x2 - h, 0, z1, x1 - h, 0);
  c.Segment(z1, x1 - h, 0, z1, x1 + h, 0);
}
}  // namespace

void CadMacroPreview::DrawTurnDrill(MacroCanvas& c, double z1, double x1, double z2, double x2, double rt) {
  c.Square(z1, x1, 0);
  c.Square(z2, x2, 0);
  c.LineWidth(2);
  TurnRectangle(c, z1, x1, z2, x2, rt);
  c.LineWidth(1);
}

void CadMacroPreview::DrawTurnTap(MacroCanvas& c, double z1, double x1, double z2, double x2, double rt,
                                  double ro) {
  c.Square(z1, x1, 0);
  c.Square(z2, x2, 0);
  c.LineWidth(2);
  // The thick outline uses ro and the thin one rt; the width must change between the two calls.
  TurnRectangle(c, z1, x1, z2, x2, ro);
  c.LineWidth(1);
  TurnRectangle(c, z1, x1, z2, x2, rt);
}

void CadMacroPreview::DrawTurnSwell(MacroCanvas& c, double xi, double xp, double zc, double w) {
  const double h = w / 2;
  // The swell spans w centred on zc: a width of 10 at -30 runs from -25 to -35.
  const double za = zc + h, zb = zc - h;
  const bool mirrored = State(1) != 0;
  // Either choice alone gives direction 3; both together, or neither, give 2.
  const int32_t dir = (State(0) == 1) != mirrored ? 3 : 2;
  // Mirroring reflects the peak about xi: with xi = 20 and xp = 25 the arc passes through 15. The
  // square below still marks xp itself.
  const double third = mirrored ? 2 * xi - xp : xp;
  double r = 0, cz = 0, cx = 0;
  m_Geom.CircleFromThreePoints(za, xi, zc, third, zb, xi, &r, &cz, &cx);
  c.Cross(zc, third, 0);
  c.Square(za, xi, 0);
  c.Square(zb, xi, 0);
  c.Square(zc, xp, 0);
  c.LineWidth(2);
  c.Arc(cz, cx, 0, za, xi, 0, zb, xi, 0, dir);
  c.LineWidth(1);
}

// ---- rules ----

void CadMacroPreview::DrawHole(MacroCanvas& c, const CadMacro& macro, double r1, double r2,
                               int32_t startDigit) {
  // Draws one position: a thick circle of r1 and, when r2 is above 0, a thin one of r2.
  auto one = [&](double x, double y, double z) {
    c.Cross(x, y, z);
    c.LineWidth(2);
    DrawCircle(c, x, y, z, r1);
    c.LineWidth(1);
    if (r2 > 0.0) DrawCircle(c, x, y, z, r2);
  };
  if (!Attached(macro)) {
    // A free hole is drawn at its own coordinates just for start digit 1.
    if (startDigit == 1) one(W(1), W(2), 0.0);
    return;
  }
  // Start digit 2 leaves out the pattern's first point; other digits begin with it.
  for (int32_t i = startDigit == 2 ? 1 : 0; i < m_Points.Count(); ++i) {
    const MacroPoint* p = m_Points.Get(i);
    one(p->x, p->y, p->z);
  }
}

void CadMacroPreview::BeginPattern(const CadMacro& macro) {
  // A pattern that has a father must not empty the list, which may hold that father's points.
  if (macro.GetIdFather() != -1) return;
  m_Points.Clear();
  // Set after Clear, which resets the owner to -1.
  m_Points.SetOwnerId(macro.GetId());
}

void CadMacroPreview::PatternHole(MacroCanvas& c, const CadMacro& macro, double x, double y) {
  // Stored only for a pattern without a father; the cross is drawn either way.
  if (macro.GetIdFather() == -1) m_Points.Add(x, y, 0.0, 0.0);
  c.Cross(x, y, 0.0);
}

void CadMacroPreview::PatternWork(MacroCanvas& c, int32_t state, double rt, bool bothRt) {
  if (state < 1 || state > 3) return;
  // The diameter squared over ten, halved to a radius: rt = 6 gives 144 / 10 / 2 = 7.2.
  const double ro = (rt + rt) * (rt + rt) / 10 / 2;
  for (int32_t i = 0; i < m_Points.Count(); ++i) {
    const MacroPoint* p = m_Points.Get(i);
    c.LineWidth(2);
    // States 1 and 2 draw a single thick circle of rt. State 3 draws a thick one, of ro unless
    // bothRt is set, and a thin one of rt.
    DrawCircle(c, p->x, p->y, p->z, state == 3 && !bothRt ? ro : rt);
    c.LineWidth(1);
    if (state == 3) DrawCircle(c, p->x, p->y, p->z, rt);
  }
}

void CadMacroPreview::DrawG169(MacroCanvas& c, const CadMacro& macro) {
  BeginPattern(macro);
  const double xi = W(1), yi = W(2), l = W(3), w = W(4), a = W(7);
  const double dx = PitchOr2(W(5)), dy = PitchOr2(W(6));
  // Rows lie half a pitch apart: w = 30 with dy = 20 gives 30 / 10 + 1 = 4 rows.
  const int32_t nx = AtLeast2(Count(l / dx + 1)), ny = AtLeast2(Count(w / (dy / 2) + 1));
  const bool shiftedFirst = State(2) == 1;
  for (int32_t j = 0; j < ny; ++j) {
    // Rows are spread evenly so that the last one falls exactly on w, even when the pitch does not
    // divide it.
    const double off = j * w / (ny - 1);
    const double rx = xi + off * std::cos(Rad(a + 90)), ry = yi + off * std::sin(Rad(a + 90));
    // Every second row is shifted; the button's state 1 makes the first row a shifted one.
    const bool shifted = (j % 2 == 1) != shiftedFirst;
    const int32_t holes = shifted ? nx - 1 : nx;
    for (int32_t i = 0; i < holes; ++i) {
      double o = i * l / (nx - 1);
      // A shifted row has one hole fewer and starts half a pitch in: l = 60, dx = 20 and nx = 4
      // give 10, 30 and 50. With nx = 2 there is a single hole, and nx - 2 would divide by zero.
      if (shifted) o = nx == 2 ? dx / 2 : dx / 2 + i * (l - dx) / (nx - 2);
      PatternHole(c, macro, rx + o * std::cos(Rad(a)), ry + o * std::sin(Rad(a)));
    }
  }
  // Must follow the loops, since it draws at the points they have stored.
  PatternWork(c, State(3), ToolRadius(Trunc(W(9))), false);
}

void CadMacroPreview::DrawG170(MacroCanvas& c, const CadMacro& macro) {
  BeginPattern(macro);
  const double xi = W(1), yi = W(2);
  double theta = 0, length = 0;
  int32_t n = 0;
  const double dxl = W(3) - xi, dyl = W(4) - yi;
  // The variants are different ways to state a row, and each ends in an angle, a length and a
  // count. In 0 and 1 words 3 and 4 are an end point; 2 and 3 give angle and length; 4 gives
  // angle, count and pitch.
  switch (m_Variant) {
    case 0:
      theta = std::atan2(dyl, dxl) * 180.0 / kPi;
      length = std::hypot(dxl, dyl);
      n = Count(length / PitchOr2(W(5)) + 1);
      break;
    case 1:
      theta = std::atan2(dyl, dxl) * 180.0 / kPi;
      length = std::hypot(dxl, dyl);
      n = AtLeast2(Trunc(W(5)));
      break;
    case 2:
      theta = W(3);
      length = W(4);
      n = Count(length / PitchOr2(W(5)) + 1);
      break;
    case 3:
      theta = W(3);
      length = W(4);
      n = AtLeast2(Trunc(W(5)));
      break;
    case 4:
      theta = W(3);
      n = AtLeast2(Trunc(W(4)));
      // Four holes at a pitch of 15 make a length of 45.
      length = (n - 1) * W(5);
      break;
    default:
      break;
  }
  // A pitch longer than the row leaves one hole, drawn at the start point, since the division by n
  // - 1 below needs at least two.
  if (n == 1) PatternHole(c, macro, xi, yi);
  for (int32_t t = 0; n > 1 && t < n; ++t) {
    // The holes always fill the length: 50 with a pitch of 20 gives 3 holes at 0, 25 and 50.
    const double o = length * t / (n - 1);
    PatternHole(c, macro, xi + o * std::cos(Rad(theta)), yi + o * std::sin(Rad(theta)));
  }
  PatternWork(c, State(2), ToolRadius(Trunc(W(7))), true);
}

void CadMacroPreview::DrawG171(MacroCanvas& c, const CadMacro& macro) {
  BeginPattern(macro);
  const double xi = W(1), yi = W(2), a = W(7);
  double lx = 0, ly = 0;
  int32_t nx = 2, ny = 2;
  if (m_Variant == 0) {
    // Just the size of the difference is used; the direction of the grid comes from angle a.
    lx = std::fabs(W(3) - xi);
    ly = std::fabs(W(4) - yi);
    nx = AtLeast2(Count(lx / PitchOr2(W(5)) + 1));
    ny = AtLeast2(Count(ly / PitchOr2(W(6)) + 1));
  } else if (m_Variant == 1) {
    lx = W(3);
    ly = W(4);
    nx = AtLeast2(Trunc(W(5)));
    ny = AtLeast2(Trunc(W(6)));
  } else if (m_Variant == 2) {
    nx = AtLeast2(Trunc(W(5)));
    ny = AtLeast2(Trunc(W(6)));
    // Words 3 and 4 are pitches in this variant, whereas the one before takes them as total
    // lengths.
    lx = (nx - 1) * W(3);
    ly = (ny - 1) * W(4);
  } else {
    return;
  }
  for (int32_t j = 0; j < ny; ++j) {
    const double off = j * ly / (ny - 1);
    // Rows are stacked at right angles to a, so the whole grid turns about its first hole.
    const double rx = xi + off * std::cos(Rad(a + 90)), ry = yi + off * std::sin(Rad(a + 90));
    for (int32_t i = 0; i < nx; ++i) {
      const double o = i * lx / (nx - 1);
      PatternHole(c, macro, rx + o * std::cos(Rad(a)), ry + o * std::sin(Rad(a)));
    }
  }
  PatternWork(c, State(2), ToolRadius(Trunc(W(9))), false);
}

void CadMacroPreview::DrawG172(MacroCanvas& c, const CadMacro& macro) {
  BeginPattern(macro);
  const double xc = W(1), yc = W(2), ai = W(3), r = W(5);
  const int32_t n = AtLeast2(Trunc(W(6)));
  double af = 0;
  if (m_Variant == 0) {
    af = ai + (n - 1) * W(4);
  } else if (m_Variant == 1) {
    af = W(4);
    // An end angle not above the start is moved one turn on: from 300 to 60 becomes 300 to 420, so
    // the holes run on through 0.
    if (af <= ai) af += 360.0;
  } else {
    return;
  }
  // The centre is marked on the canvas directly and not stored, so attached macros are not drawn
  // there.
  c.Cross(xc, yc, 0.0);
  for (int32_t i = 0; i < n; ++i) {
    const double a = ai + (af - ai) * i / (n - 1);
    PatternHole(c, macro, xc + r * std::cos(Rad(a)), yc + r * std::sin(Rad(a)));
  }
  PatternWork(c, State(2), ToolRadius(Trunc(W(8))), false);
}

// Relies on Compile having filled the words, the variant and the states. The word numbers follow
// each macro's own parameter order, so the same index means different things from case to case.
void CadMacroPreview::DrawByGNumber(MacroCanvas& c, const CadMacro& macro) {
  const double g = m_Words[0].value;
  switch (m_G) {
    case 161:
      // Word 3 is a diameter here, while case 188 uses its word 3 as a radius.
      AtPositions(macro, W(1), W(2), [&](double x, double y, double z, double) { DrawCircle(c, x, y, z, W(3) / 2); });
      break;
    case 169:
      DrawG169(c, macro);
      break;
    case 170:
      DrawG170(c, macro);
      break;
    case 171:
      DrawG171(c, macro);
      break;
    case 172:
      DrawG172(c, macro);
      break;
    case 173:
      AtPositions(macro, W(1), W(2), [&](double x, double y, double z, double) { DrawRect(c, x, y, z, W(3), W(4)); });
      break;
    case 174: {
      const bool attached = Attached(macro);
      AtPositions(macro, W(1), W(2), [&](double x, double y, double z, double angle) {
        DrawSlot(c, x, y, z, W(3), W(4), W(5), attached ? angle : 0.0);
      });
      break;
    }
    case 175:
      AtPositions(macro, W(1), W(2), [&](double x, double y, double z, double) {
        DrawArcSlot(c, x, y, z, W(3), W(4), W(5), W(6));
      });
      break;
    case 176: {
      int32_t n = Trunc(W(6));
      if (n <= 0) n = 3;
      // A whole-degree step would leave the last side of a 7-sided polygon longer.
      const double step = 360.0 / n;
      AtPositions(macro, W(1), W(2), [&](double x, double y, double z, double) {
        DrawPolygon(c, x, y, z, W(3), W(5), step, n);
      });
      break;
    }
    case 181:
    case 183:
    case 185:
    case 186: {
      // The D word's place differs by cycle, and the T word stands just before it: words 8 and 7
      // for 181, 13 and 12 for 183, 9 and 8 for the other two.
      const int32_t d = m_G == 181 ? 8 : m_G == 183 ? 13 : 9;
      DrawHole(c, macro, ToolRadiusDElseT(d, d - 1), 0.0, IsoModule::GetFractionDigit(g, 4));
      break;
    }
    case 184: {
      const double rt = ToolRadiusDElseT(11, 10);
      // The larger argument order matters for line width: the computed radius is drawn thick, the
      // tool's own radius thin.
      DrawHole(c, macro, (rt + rt) * (rt + rt) / 10 / 2, rt, IsoModule::GetFractionDigit(g, 4));
      break;
    }
    case 182:
      DrawHole(c, macro, W(3), W(3) + W(5), IsoModule::GetFractionDigit(g, 5));
      break;
    case 187:
      AtPositions(macro, W(1), W(2), [&](double x, double y, double z, double) {
        DrawRectPocket(c, x, y, z, W(3), W(4), W(5));
      });
      break;
    case 188:
      AtPositions(macro, W(1), W(2), [&](double x, double y, double z, double) { DrawCircle(c, x, y, z, W(3)); });
      break;
    case 260:
    case 261:
      // The words hold X before Z, and the lathe shapes take Z first, hence the swapped pairs.
      DrawTurnShoulder(c, W(2), W(1), W(4), W(3));
      break;
    case 262:
      if (m_Variant == 0) DrawTurnLine(c, W(2), W(1), W(4), W(3));
      break;
    case 264:
      DrawTurnRounding(c, W(2), W(1), W(4), W(3), W(8));
      break;
    case 266:
      DrawTurnGroove(c, W(2), W(1), W(4), W(3), W(7), W(8));
      break;
    case 267:
      // Variant 0 has one X for both ends and its final Z in word 3; variant 1 gives the final X
      // and Z in words 3 and 4.
      if (m_Variant == 0) DrawTurnThread(c, W(2), W(1), W(3), W(1), W(7));
      if (m_Variant == 1) DrawTurnThread(c, W(2), W(1), W(4), W(3), W(7));
      break;
    case 268:
      // The tool as the other rules take it: the D word (12) when given, else T (11).
      DrawTurnDrill(c, W(1), 0, W(2), 0, ToolRadiusDElseT(12, 11));
      break;
    case 269: {
      // The tool comes from word 10 alone, without a D word to override it.
      const double rt = ToolRadius(Trunc(W(10)));
      DrawTurnTap(c, W(1), 0, W(2), 0, rt, (rt + rt) * (rt + rt) / 10 / 2);
      break;
    }
    case 277:
      DrawTurnSwell(c, W(1), W(2), W(3), W(4));
      break;
    default:
      break;
  }
}

}  // namespace cad
