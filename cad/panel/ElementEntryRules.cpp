/*
 * Judges a form by which of its positional fields are given, so the same index stands for another
 * quantity in each element type. CheckValues turns away a form with nothing typed, then hands the
 * fields to the check of the element's type. The checks convert texts through FieldValue and
 * compare with the kNotEntered mark to see what was left out. No state is kept between calls.
 */
#include "cad/panel/ElementEntryRules.h"

#include "ui/widgets/NumberEntry.h"

#include <cmath>

namespace cad {

namespace {

using Values = std::array<double, ElementEntryRules::kFields>;

Values Read(const ElementEntryRules::Fields& fields) {
  Values v;
  for (int i = 0; i < ElementEntryRules::kFields; ++i)
    v[static_cast<size_t>(i)] = ElementEntryRules::FieldValue(fields[static_cast<size_t>(i)]);
  return v;
}

// An exact comparison is enough, because the mark is passed on unchanged and never computed.
bool Given(double v) { return v != kNotEntered; }

}  // namespace

double ElementEntryRules::FieldValue(const std::string& text) {
  if (text.empty()) return kNotEntered;
  // A text that does not parse becomes 0 yet still counts as given, so the zero tests below see
  // it.
  return ParseNumber(std::string_view(text), false).value_or(0.0);
}

bool ElementEntryRules::AnyFieldFilled(const Fields& fields, const CadElement& element) {
  // A tangent needs no value: with both of its fields empty, CheckTangent accepts it too.
  if (element.GetType() == kTangent) return true;
  for (const std::string& f : fields)
    if (!f.empty()) return true;
  return false;
}

bool ElementEntryRules::CheckValues(const Fields& fields, CadElement& element) {
  if (!AnyFieldFilled(fields, element)) return false;
  switch (element.GetType()) {
    case kLine:
      return CheckLine(fields);
    case kArc:
      return CheckArc(fields, element);
    case kConnection:
      return CheckConnection(fields);
    case kChamfer:
      return CheckChamfer(fields);
    case kTangent:
      return CheckTangent(fields);
    default:
      return false;
  }
}

bool ElementEntryRules::CheckLine(const Fields& fields) {
  const Values v = Read(fields);
  const double xi = v[0], yi = v[1], xf = v[2], yf = v[3], a = v[4], l = v[5];
  const bool gXi = Given(xi), gYi = Given(yi), gXf = Given(xf), gYf = Given(yf), gA = Given(a),
             gL = Given(l);
  // One coordinate missing: the angle or the length closes the line. A length shorter than
  // the distance between the two given coordinates of one axis cannot.
  auto oneMissing = [&](double from, double to) {
    // The sign of the length does not matter. From 0 to 30, a length of 20 is refused, while 30 or
    // -35 passes.
    if (gL && (l == 0.0 || std::fabs(l) < std::fabs(to - from))) return false;
    if (gA && a == 0.0) return false;
    return true;
  };
  // With an X missing, the two given Y values are the known axis; with a Y missing, the two X
  // values are.
  if ((gA || gL) && gXi && gYi && gYf && !gXf) return oneMissing(yi, yf);
  if ((gA || gL) && gYi && gXf && gYf && !gXi) return oneMissing(yi, yf);
  if ((gA || gL) && gXi && gYi && gXf && !gYf) return oneMissing(xi, xf);
  if ((gA || gL) && gXi && gXf && gYf && !gYi) return oneMissing(xi, xf);
  if (gL && !gXi && !gYi && !gXf && !gYf && !gA) return l != 0.0;
  if (gXi && gYi && gXf && gYf && !gA && !gL) return !(xi == xf && yi == yf);
  // Reached with an angle when no earlier combination fitted: one end must be complete and the
  // other wholly empty.
  if (gA) return (gXi && gYi && !gXf && !gYf) || (gXf && gYf && !gXi && !gYi);
  if (gL) return (gXi && gYi) || (gXf && gYf);
  return gXf && gYf && !gXi && !gYi;
}

bool ElementEntryRules::CheckArc(const Fields& fields, CadElement& element) {
  // Cleared first, so that a refusal or another way of defining the arc leaves no circle flag from
  // an earlier check.
  element.SetIsCircle(0);
  const Values v = Read(fields);
  const double xi = v[0], yi = v[1], xf = v[2], yf = v[3], xm = v[4], ym = v[5], xc = v[6],
               yc = v[7], r = v[8], g = v[9], a = v[10];
  const bool gXi = Given(xi), gYi = Given(yi), gXf = Given(xf), gYf = Given(yf), gXm = Given(xm),
             gYm = Given(ym), gXc = Given(xc), gYc = Given(yc), gR = Given(r), gG = Given(g),
             gA = Given(a);
  // Fractions between the limits pass, and each accepting rule below except none needs this value
  // given.
  if (gG && (g < 2.0 || g > 3.0)) return false;
  auto same = [](double ax, double ay, double bx, double by) { return ax == bx && ay == by; };
  if (gR && gG && gA && !gXi && !gYi && !gXf && !gYf && !gXc && !gYc) return r != 0.0;
  if (gXi && gYi && gXf && gYf && gXc && gYc && gG)
    return !same(xi, yi, xf, yf) && !same(xi, yi, xc, yc) && !same(xf, yf, xc, yc);
  // Must follow the rule above: an arc with start, end and centre keeps its flag at 0 even when a
  // radius is typed as well.
  if (gXc && gYc && gR && gG) {
    if (r == 0.0) return false;
    element.SetIsCircle(1);
    return true;
  }
  if (gXf && gYf && gR && gG) return r != 0.0;
  if (gXf && gYf && gG && !gXm && !gYm) return true;
  if (gXi && gYi && gXf && gYf && gXm && gYm && gG)
    return !same(xi, yi, xf, yf) && !same(xf, yf, xm, ym) && !same(xi, yi, xm, ym);
  return false;
}

bool ElementEntryRules::CheckConnection(const Fields& fields) {
  const double r = FieldValue(fields[0]);
  return Given(r) && r != 0.0;
}

bool ElementEntryRules::CheckChamfer(const Fields& fields) {
  const Values v = Read(fields);
  const double xl = v[0], yl = v[1], a = v[2];
  // Two of the three values are enough. For example, 2 in the first field and 45 in the third
  // pass, but 0 in either is refused.
  if (Given(xl) && Given(yl)) return xl != 0.0 && !(Given(a) && a == 0.0);
  if (Given(xl) && Given(a)) return xl != 0.0 && a != 0.0;
  if (Given(yl) && Given(a)) return yl != 0.0 && a != 0.0;
  return false;
}

bool ElementEntryRules::CheckTangent(const Fields& fields) {
  // Both fields or neither: a single one is refused.
  return Given(FieldValue(fields[0])) == Given(FieldValue(fields[1]));
}

}  // namespace cad
