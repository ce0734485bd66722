// The hole patterns: bee nest G169, line G170, grid G171 and circle G172. Each checks its own
// sub-codes, words and geometry here; the shared engine does the rest.
#include <cmath>

#include "core/MATH_Module.h"
#include "core/params/AxisParams.h"
#include "cycles/common/CycleSteps.h"
#include "cycles/milling/HolePatternEngine.h"
#include "cycles/milling/MillingCycleEntries.h"
#include "cycles/common/CycleChannel.h"

namespace {

using holes::Digit;
using holes::Kind;
using holes::Pattern;
using holes::WordMap;

// The shared words of G170 and G171 follow their geometry words at `g`.
WordMap SharedWords(int32_t g, bool withReturn) {
  // Zero means the layout has no such word, and the engine's word copying passes over it. For
  // G170, where g is 6, the words run from gosub at 6 to returnLevel at 21.
  WordMap m{};
  m.gosub = g, m.tool = g + 1, m.corrector = g + 2, m.feed = g + 3, m.speed = g + 4;
  m.safety = g + 5, m.start = g + 6, m.bottom = g + 7, m.step = g + 8, m.discharge = g + 9;
  m.allowance = g + 10, m.dwell = g + 11, m.pitch = g + 12, m.dwellM4 = g + 13;
  m.stopLevel = g + 14;
  if (withReturn) m.returnLevel = g + 15;
  return m;
}

bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Sub-code digits, plane and tool axes, word count: the checks before the letters.
int32_t CheckFrame(cyc::CycleChannel& ch, const int32_t* lo, const int32_t* hi, int32_t digits,
                   int32_t countLo, int32_t countHi) {
  // Digits count from 1 while the limit arrays count from 0. A fault here has no single word to
  // blame, so parameter 0 goes with result 3.
  for (int32_t k = 1; k <= digits; ++k)
    if (!InRange(Digit(ch, k), lo[k - 1], hi[k - 1])) return ch.SetCycleErrorParameter(0), 3;
  if (ch.GetPlaneAxis1() < 0 || ch.GetPlaneAxis2() < 0 || ch.GetToolAxis() < 0)
    return ch.SetCycleErrorParameter(0), 3;
  // The count includes the G word at index 0, so a count of 23 means words 1 to 22 follow it.
  const int32_t count = GetWordCount(ch.GetBlockWords());
  if (count < countLo || count > countHi) return ch.SetCycleErrorParameter(0), 3;
  return 0;
}

// Letters of the geometry words (0: an axis letter), then the shared ones.
int32_t CheckLetters(cyc::CycleChannel& ch, const uint8_t* geometry, int32_t last,
                     const WordMap& m) {
  const BlockWord* w = ch.GetBlockWords();
  for (int32_t k = 1; k <= last; ++k) {
    const uint8_t l = geometry[k - 1];
    if (l ? w[k].letter != l : !ch.IsAxisLetter(w[k].letter))
      return ch.SetCycleErrorParameter(k), 3;
  }
  // Returns the index of the first word with a wrong letter. Zero can stand for no fault because
  // the search starts after the geometry words.
  const int32_t bad = holes::CheckSharedLetters(ch, m, last + 1, GetWordCount(w));
  if (bad) return ch.SetCycleErrorParameter(bad), 3;
  return 0;
}

// The opening of G170 and G171: digits 1 to 4 from 1 to `hi`, `count` words or one more (the
// second speed at word `count`), then the letters of the layout's row of `geometry` (`words`
// geometry words a row) and the shared words after them.
int32_t OpenRowPattern(cyc::CycleChannel& ch, const int32_t* hi, int32_t count,
                       const uint8_t* geometry, int32_t words, WordMap& m) {
  const int32_t lo[] = {1, 1, 1, 1};
  // Must run before the letters: digit 1 picks the row of the geometry table below, and an
  // unchecked value would read outside it.
  if (int32_t r = CheckFrame(ch, lo, hi, 4, count, count + 1)) return r;
  m = SharedWords(words + 1, true);
  // The index lies one past the required words, so the word exists only when the block has the
  // extra one; the engine compares it with the count before use.
  m.secondSpeed = count;
  return CheckLetters(ch, geometry + (Digit(ch, 1) - 1) * words, words, m);
}

// Takes off binary noise before a count is truncated or a length compared: 0.3 / 0.1 + 1 comes out
// just under 4 and would truncate to 3.
double Round6(double v) { return MATH_Module::RoundDecimals(v, 6); }

// The channel changes the angle in place and sets two flags; only the first is handed on, and only
// to a caller that passes a pointer for it.
double AdjustedAngle(cyc::CycleChannel& ch, double a, int32_t* reversed = nullptr) {
  int32_t fa = 0, fb = 0;
  ch.AdjustAngleToAxisDirections(&fa, &fb, &a);
  if (reversed) *reversed = fa;
  return a;
}

// Gives the side on which further rows are laid, as HolePosition multiplies the step across by it.
// It is -1 when exactly one of the two plane axes has DIRECTION 1, and 1 when both or neither
// have.
double RowSign(cyc::CycleChannel& ch) {
  const int32_t a = TruncInt(axp::Get(ch.GetMachineAxis(ch.GetPlaneAxis1()), axp::DIRECTION));
  const int32_t b = TruncInt(axp::Get(ch.GetMachineAxis(ch.GetPlaneAxis2()), axp::DIRECTION));
  return ((a == 1) != (b == 1)) ? -1.0 : 1.0;
}

}  // namespace

// Works out the number of holes per row and of rows from the lengths and pitches, and refuses
// pitches that do not fill the lengths exactly. Digit 4 chooses which kind of row comes first.
int32_t Cycle_G169_DrillingBeeNest(cyc::CycleSteps& st) {
  cyc::CycleChannel& ch = st.Channel();
  const int32_t lo[] = {1, 1, 1, 1, 1}, hi[] = {1, 3, 3, 2, 4};
  if (int32_t r = CheckFrame(ch, lo, hi, 5, 23, 23)) return r;
  WordMap m{};
  m.gosub = 8, m.tool = 9, m.corrector = 10, m.feed = 11, m.speed = 12, m.safety = 13;
  m.start = 14, m.bottom = 15, m.step = 16, m.discharge = 17, m.allowance = 18, m.dwell = 19;
  m.pitch = 20, m.dwellM4 = 21, m.stopLevel = 22;
  const uint8_t geometry[] = {0, 0, 0, 0, 0, 0, 'A'};
  if (int32_t r = CheckLetters(ch, geometry, 7, m)) return r;
  const BlockWord* w = ch.GetBlockWords();
  const double L = w[3].value, W = w[4].value, dX = w[5].value, dY = w[6].value;
  if (L <= 0.0) return ch.SetCycleErrorParameter(3), 4;
  if (W <= 0.0) return ch.SetCycleErrorParameter(4), 4;
  if (dX <= 0.0) return ch.SetCycleErrorParameter(5), 4;
  if (dY <= 0.0) return ch.SetCycleErrorParameter(6), 4;
  // L 40 with dX 10 gives 5 holes. At least 2 are needed because HolePosition divides by the
  // number of holes less one.
  const int32_t nx = TruncInt(Round6(L / dX + 1.0));
  if (nx < 2) return ch.SetCycleErrorParameter(5), 4;
  // Successive rows are half of dY apart, the staggered ones lying in between: W 30 with dY 20
  // gives 4 rows, 10 apart.
  const int32_t nr = TruncInt(Round6(2.0 * W / dY + 1.0));
  if (nr < 2) return ch.SetCycleErrorParameter(6), 4;
  // Truncation hides a remainder, so the length is built up again and compared: L 45 with dX 10
  // also gives 5 holes, but these span only 40, and word 5 is reported.
  if (Round6((nx - 1) * dX) != L) return ch.SetCycleErrorParameter(5), 4;
  if (Round6((nr - 1) * dY / 2.0) != W) return ch.SetCycleErrorParameter(6), 4;
  Pattern p{holes::BEE_NEST, m, Digit(ch, 2), Digit(ch, 3), Digit(ch, 5), {}};
  HolePatternRecord& g = p.geometry;
  g.startX = w[1].value, g.startY = w[2].value;
  g.angle = AdjustedAngle(ch, w[7].value);
  g.rowSign = RowSign(ch);
  g.length = L, g.width = W, g.pitch = dX;
  g.perRow = nx, g.rows = nr;
  // With 1 the first row is a full one, with -1 a staggered one with a hole less. For 5 holes and
  // 3 rows that makes 5 + 4 + 5 = 14 holes or 4 + 5 + 4 = 13.
  g.firstRowType = Digit(ch, 4) == 1 ? 1 : -1;
  return holes::Run(st, p);
}

// Brings five ways of giving the line down to one form: start, angle, signed length and number of
// holes. Layouts 1 and 2 give the end point, with a pitch or a count; 3 and 4 give angle and
// length, with a pitch or a count; 5 gives angle, count and pitch.
int32_t Cycle_G170_DrillingOnLine(cyc::CycleSteps& st) {
  cyc::CycleChannel& ch = st.Channel();
  const int32_t hi[] = {5, 3, 3, 4};
  static const uint8_t kGeometry[5][5] = {{0, 0, 0, 0, 0},
                                          {0, 0, 0, 0, 'V'},
                                          {0, 0, 'A', 0, 0},
                                          {0, 0, 'A', 0, 'V'},
                                          {0, 0, 'A', 'V', 0}};
  WordMap m{};
  if (int32_t r = OpenRowPattern(ch, hi, 22, &kGeometry[0][0], 5, m)) return r;
  const int32_t layout = Digit(ch, 1);
  const BlockWord* w = ch.GetBlockWords();
  const double xi = w[1].value, yi = w[2].value;
  double length = 0.0, angle = 0.0;
  int32_t n = 0;
  if (layout == 1 || layout == 2) {
    const double xf = w[3].value, yf = w[4].value;
    // Two equal points give no direction for the line.
    if (xf == xi && yf == yi) return ch.SetCycleErrorParameter(3), 4;
    const double distance = std::sqrt((xf - xi) * (xf - xi) + (yf - yi) * (yf - yi));
    if (layout == 1) {
      const double dX = w[5].value;
      if (dX <= 0.0) return ch.SetCycleErrorParameter(5), 4;
      length = Round6(distance);
      n = TruncInt(Round6(length / dX + 1.0));
      // From (0, 0) to (30, 40) with dX 10 the length is 50 and n is 6. A line shorter than one
      // pitch gives n = 1, spans 0 and is refused here too.
      if (Round6((n - 1) * dX) != length) return ch.SetCycleErrorParameter(5), 4;
    } else {
      n = TruncInt(w[5].value);
      if (n < 2) return ch.SetCycleErrorParameter(5), 4;
      length = distance;
    }
    // The engine's Radians uses the same value of pi, so the conversion to degrees and back
    // cancels out. Change both together, or the last holes drift off the line.
    angle = std::atan2(yf - yi, xf - xi) * 180.0 / 3.1415927410125732;
  } else {
    angle = AdjustedAngle(ch, w[3].value);
    if (layout == 3) {
      const double L = w[4].value, dX = w[5].value;
      if (L == 0.0) return ch.SetCycleErrorParameter(4), 4;
      if (dX <= 0.0) return ch.SetCycleErrorParameter(5), 4;
      // Only the count uses the absolute value. The length keeps its sign, so L -30 with dX 10
      // puts 4 holes at 0, -10, -20 and -30 along the angle.
      n = TruncInt(Round6(std::fabs(L) / dX + 1.0));
      if (Round6((n - 1) * dX) != std::fabs(L)) return ch.SetCycleErrorParameter(5), 4;
      length = L;
    } else if (layout == 4) {
      const double L = w[4].value;
      if (L == 0.0) return ch.SetCycleErrorParameter(4), 4;
      n = TruncInt(w[5].value);
      if (n < 2) return ch.SetCycleErrorParameter(5), 4;
      length = L;
    } else {
      // Here the count comes before the pitch, as in the last row of the letter table. The pitch
      // may be negative, which runs the line backwards.
      n = TruncInt(w[4].value);
      if (n < 2) return ch.SetCycleErrorParameter(4), 4;
      const double dX = w[5].value;
      if (dX == 0.0) return ch.SetCycleErrorParameter(5), 4;
      length = (n - 1) * dX;
    }
  }
  Pattern p{holes::LINE, m, Digit(ch, 2), Digit(ch, 3), Digit(ch, 4), {}};
  HolePatternRecord& g = p.geometry;
  // The sign for rows is left unset, since HolePosition does not read it for a line.
  g.startX = xi, g.startY = yi, g.angle = angle, g.length = length, g.perRow = n, g.rows = 1;
  return holes::Run(st, p);
}

// Reduces three layouts to signed lengths and counts per direction: 1 gives the opposite corner
// and pitches, 2 lengths and counts, 3 pitches and counts. All three then share the angle and the
// side of the rows.
int32_t Cycle_G171_DrillingGrid(cyc::CycleSteps& st) {
  cyc::CycleChannel& ch = st.Channel();
  const int32_t hi[] = {3, 3, 3, 4};
  static const uint8_t kGeometry[3][7] = {{0, 0, 0, 0, 0, 0, 'A'},
                                          {0, 0, 0, 0, 'V', 'V', 'A'},
                                          {0, 0, 0, 0, 'V', 'V', 'A'}};
  WordMap m{};
  if (int32_t r = OpenRowPattern(ch, hi, 24, &kGeometry[0][0], 7, m)) return r;
  const int32_t layout = Digit(ch, 1);
  const BlockWord* w = ch.GetBlockWords();
  double L = 0.0, W = 0.0;
  int32_t nx = 0, ny = 0;
  if (layout == 1) {
    L = w[3].value - w[1].value;
    if (L == 0.0) return ch.SetCycleErrorParameter(3), 4;
    W = w[4].value - w[2].value;
    if (W == 0.0) return ch.SetCycleErrorParameter(4), 4;
    const double dX = w[5].value, dY = w[6].value;
    if (dX <= 0.0) return ch.SetCycleErrorParameter(5), 4;
    if (dY <= 0.0) return ch.SetCycleErrorParameter(6), 4;
    // L keeps its sign while dX is above 0, so an opposite corner on the negative side gives a
    // count below 2 and is refused.
    nx = TruncInt(Round6(L / dX + 1.0));
    if (nx < 2) return ch.SetCycleErrorParameter(5), 4;
    ny = TruncInt(Round6(W / dY + 1.0));
    if (ny < 2) return ch.SetCycleErrorParameter(6), 4;
  } else if (layout == 2) {
    L = w[3].value;
    if (L == 0.0) return ch.SetCycleErrorParameter(3), 4;
    W = w[4].value;
    if (W == 0.0) return ch.SetCycleErrorParameter(4), 4;
    nx = TruncInt(w[5].value);
    if (nx < 2) return ch.SetCycleErrorParameter(5), 4;
    ny = TruncInt(w[6].value);
    if (ny < 2) return ch.SetCycleErrorParameter(6), 4;
  } else {
    const double dX = w[3].value, dY = w[4].value;
    if (dX == 0.0) return ch.SetCycleErrorParameter(3), 4;
    if (dY == 0.0) return ch.SetCycleErrorParameter(4), 4;
    nx = TruncInt(w[5].value);
    if (nx < 2) return ch.SetCycleErrorParameter(5), 4;
    ny = TruncInt(w[6].value);
    if (ny < 2) return ch.SetCycleErrorParameter(6), 4;
    // The lengths span the gaps, not the holes: 4 holes with a pitch of -10 give -30, and the
    // negative sign carries through to the positions.
    L = (nx - 1) * dX;
    W = (ny - 1) * dY;
  }
  Pattern p{holes::GRID, m, Digit(ch, 2), Digit(ch, 3), Digit(ch, 4), {}};
  HolePatternRecord& g = p.geometry;
  g.startX = w[1].value, g.startY = w[2].value;
  g.angle = AdjustedAngle(ch, w[7].value);
  g.rowSign = RowSign(ch);
  g.length = L, g.width = W, g.perRow = nx, g.rows = ny;
  return holes::Run(st, p);
}

// Layout 1 gives the angle between holes, layout 2 the angle of the last hole; both end as a first
// and a last angle between which HolePosition spreads the holes evenly.
int32_t Cycle_G172_DrillingOnCircumference(cyc::CycleSteps& st) {
  cyc::CycleChannel& ch = st.Channel();
  // Digit 5, the approach, is never an error: anything but 2 is the normal approach.
  const int32_t lo[] = {1, 1, 1, 1}, hi[] = {2, 3, 3, 4};
  // Words 1 to 22 are required. Words 23 and 24, the link feed and the second speed, may be left
  // out, though the engine refuses the low approach without a link feed.
  if (int32_t r = CheckFrame(ch, lo, hi, 4, 23, 25)) return r;
  WordMap m{};
  m.gosub = 7, m.tool = 8, m.corrector = 9, m.feed = 10, m.speed = 11, m.safety = 12;
  m.start = 13, m.bottom = 14, m.step = 15, m.discharge = 16, m.allowance = 17, m.dwell = 18;
  m.pitch = 19, m.dwellM4 = 20, m.stopLevel = 21, m.returnLevel = 22, m.linkFeed = 23;
  m.secondSpeed = 24;
  const uint8_t geometry[] = {0, 0, 'A', 'A', 'R', 'V'};
  if (int32_t r = CheckLetters(ch, geometry, 6, m)) return r;
  const BlockWord* w = ch.GetBlockWords();
  const int32_t layout = Digit(ch, 1);
  const double ai = w[3].value, R = w[5].value;
  const int32_t n = TruncInt(w[6].value);
  double af = 0.0;
  if (layout == 1) {
    if (w[4].value == 0.0) return ch.SetCycleErrorParameter(4), 4;
    if (R <= 0.0) return ch.SetCycleErrorParameter(5), 4;
    if (n < 2) return ch.SetCycleErrorParameter(6), 4;
    // From 0 with a step of 30 and 4 holes the last angle is 90; dividing by the 3 gaps gives the
    // step back. A negative step runs the other way round.
    af = ai + (n - 1) * w[4].value;
  } else {
    af = w[4].value;
    if (af == ai) return ch.SetCycleErrorParameter(4), 4;
    // Keeps the holes running towards growing angles: from 270 to 90 becomes 270 to 450, so 3
    // holes lie at 270, 360 and 450.
    if (af < ai) af += 360.0;
    if (R <= 0.0) return ch.SetCycleErrorParameter(5), 4;
    if (n < 2) return ch.SetCycleErrorParameter(6), 4;
  }
  Pattern p{holes::CIRCLE, m, Digit(ch, 2), Digit(ch, 3), Digit(ch, 4), {}};
  HolePatternRecord& g = p.geometry;
  // For a circle the record's start is the centre.
  g.startX = w[1].value, g.startY = w[2].value;
  int32_t reversed = 0;
  g.angle = AdjustedAngle(ch, ai, &reversed);
  // Linking arcs counter-clockwise, clockwise when one plane axis counts the other way.
  g.arcDirection = reversed ? 1 : -1;
  // For a circle this field holds the last hole's angle, not a length. It must get the same
  // adjustment as the first angle, or the arc between them would change.
  g.length = AdjustedAngle(ch, af);
  // The width field carries the radius here.
  g.width = R, g.perRow = n, g.rows = 1;
  return holes::Run(st, p);
}
