// G151, text engraving: the TEXT statement's text drawn from the glyphs of its font, scaled,
// mirrored, slanted or laid along a circle, and cut in depth passes from Zi to Zf.
#include <cmath>
#include <memory>
#include <string>

#include "core/params/AxisParams.h"
#include "cycles/common/CycleSteps.h"
#include "cycles/milling/EngraveFont.h"
#include "cycles/milling/MillingCycleEntries.h"
#include "cycles/common/CycleChannel.h"

namespace {

// Words: Xi Yi Zs Zi Zf dZ F Fz FONT A SC-X SC-Y T D S [R [OW]].
enum : int32_t {
  kXi = 1, kYi, kSafety, kStart, kFinal, kStep, kFeed, kDescentFeed, kHeight, kAngle,
  kScaleX, kScaleY, kTool, kCorrector, kSpeed, kRadius, kSpacing
};

constexpr double kSinglePi = 3.1415927410125732;

double Rad(double degrees) { return degrees * kSinglePi / 180.0; }

// Whoever leaves the cycle after its checks gives the channel kind's spacing back.
class SpacingReset {
 public:
  SpacingReset(std::shared_ptr<EngraveFontGlyphs> glyphs, bool graphic)
      : m_Glyphs(std::move(glyphs)), m_Graphic(graphic) {}
  ~SpacingReset() {
    if (m_Graphic)
      m_Glyphs->SetGraphicSpacing(0.0);
    else
      m_Glyphs->SetSpacing(0.0);
  }
  SpacingReset(const SpacingReset&) = delete;
  SpacingReset& operator=(const SpacingReset&) = delete;

 private:
  std::shared_ptr<EngraveFontGlyphs> m_Glyphs;
  bool m_Graphic;
};

// The block as read and checked, then the text's layout on the plane.
struct Engraving {
  int32_t words = 0, align = 1;
  bool mirrorC = false, mirrorD = false, circle = false;
  std::string text;
  std::shared_ptr<EngraveFontGlyphs> glyphs;
  double dz = 0.0, height = 0.0, scX = 0.0, scY = 0.0, radius = 0.0, spacing = 0.0;
  int32_t tool = 0, corrector = 0, type = 0;
  int32_t a1 = -1, a2 = -1, a3 = -1;
  double xi = 0.0, yi = 0.0, zs = 0.0, zi = 0.0, zf = 0.0, w = 1.0;
  double hand = 1.0, kx = 0.0, ky = 0.0, angle = 0.0, a0 = 0.0, c = 0.0;
  double cx = 0.0, cy = 0.0, perUnit = 0.0, sense = -1.0;
  double feed = 0.0, descentFeed = 0.0;
};

// The words, the font and the text; 0 when the block may run.
int32_t ReadEngraving(cyc::CycleSteps& st, Engraving& e) {
  cyc::CycleChannel& ch = st.Channel();
  if (int32_t r = st.CheckCount({16, 17, 18})) return r;
  e.words = st.WordCount();
  const char* letters = e.words == 16 ? "******FFVAVVTDS" : e.words == 17 ? "******FFVAVVTDSR"
                                                                           : "******FFVAVVTDSR*";
  if (int32_t r = st.CheckLetters(letters)) return r;
  if (int32_t r = st.CheckDigit(1, {1})) return r;
  if (int32_t r = st.CheckDigit(2, {1, 2, 3})) return r;
  if (int32_t r = st.CheckDigit(3, {1, 2})) return r;
  if (int32_t r = st.CheckDigit(4, {1, 2})) return r;
  if (int32_t r = st.CheckDigit(5, {1, 2, 3})) return r;
  if (int32_t r = st.CheckDigit(6, {1, 2, 3})) return r;
  e.align = st.Digit(2);
  e.mirrorC = st.Digit(3) == 2, e.mirrorD = st.Digit(4) == 2;
  // Layout 3 has no layout of its own: straight text, as any digit outside 1 and 2.
  e.circle = st.Digit(7) == 2;

  e.text = ch.GetTextOperand();
  g_EngraveFont.LoadEngraveFont(ch.GetFontName());
  // This run's glyphs: a reload by another channel cannot free them while they are used here.
  e.glyphs = g_EngraveFont.GetGlyphs();

  e.dz = st.Value(kStep), e.height = st.Value(kHeight);
  e.scX = st.Value(kScaleX), e.scY = st.Value(kScaleY);
  if (e.dz <= 0.0) return st.Fail(kStep, cyc::kBadValue);
  if (e.height <= 0.0) return st.Fail(kHeight, cyc::kBadValue);
  if (e.scX <= 0.0) return st.Fail(kScaleX, cyc::kBadValue);
  if (e.scY <= 0.0) return st.Fail(kScaleY, cyc::kBadValue);
  e.tool = st.IntValue(kTool);
  e.corrector = cyc::CycleSteps::CorrectorOr(st.IntValue(kCorrector), e.tool);
  e.radius = e.words >= 17 ? st.Value(kRadius) : 0.0;
  e.spacing = e.words == 18 ? st.Value(kSpacing) : 0.0;
  if (e.circle && e.radius <= 0.0) return st.Fail(kRadius, cyc::kBadValue);
  if (e.spacing < 0.0) return st.Fail(kSpacing, cyc::kBadValue);
  if (e.tool <= 0 || e.corrector <= 0) {
    if (e.tool <= 0) st.Fail(kTool, cyc::kBadValue);
    if (e.corrector <= 0) st.Fail(kCorrector, cyc::kBadValue);
    return cyc::kBadValue;
  }
  // A character without a glyph refuses the block before anything moves.
  for (char letter : e.text)
    if (e.glyphs->FindGlyph(static_cast<uint8_t>(letter)) == nullptr)
      return st.Fail(0, cyc::kFormatError);
  return cyc::kDone;
}

// Axes, scales, mirrors and angle, then the start point by the alignment or on the circle.
void LayOut(cyc::CycleSteps& st, Engraving& e) {
  cyc::CycleChannel& ch = st.Channel();
  e.a1 = ch.GetTextAxis(0), e.a2 = ch.GetTextAxis(1), e.a3 = ch.GetTextAxis(2);
  for (int32_t a : {e.a1, e.a2, e.a3}) st.UseAxis(a);
  e.xi = st.Value(kXi), e.yi = st.Value(kYi);
  e.zs = st.Value(kSafety), e.zi = st.Value(kStart), e.zf = st.Value(kFinal);
  e.w = e.zf > e.zi ? 1.0 : -1.0;
  auto axisSign = [&](int32_t axis) {
    int32_t m = ch.GetMachineAxis(axis);
    return m >= 0 ? axp::Get(m, axp::DIRECTION) : 1.0;
  };
  e.hand = (axisSign(e.a1) < 0) != (axisSign(e.a2) < 0) ? -1.0 : 1.0;
  const double k = e.height / 10.0;
  e.kx = std::fabs(ch.GetTextScale(0)) * e.scX * k;
  e.ky = std::fabs(ch.GetTextScale(1)) * e.scY * k;
  e.angle = st.Value(kAngle), e.a0 = 0.0;
  if (e.circle) {
    e.a0 = e.angle;
    e.angle = 0.0;
    if (e.mirrorC) e.ky = -e.ky;
    if (e.mirrorD) e.kx = -e.kx;
  } else {
    if (e.mirrorC) {
      e.kx = -e.kx;
      e.angle += 180.0;
    }
    if (e.mirrorD) {
      e.ky = -e.ky;
      e.angle += 180.0;
    }
  }
  int32_t flagA = 0, flagB = 0;
  ch.AdjustAngleToAxisDirections(&flagA, &flagB, &e.angle);
  e.c = st.SafetyDistance();

  // The line's width, where the layout needs it.
  double width = 0.0;
  if (e.align != 1 || e.circle) {
    for (char letter : e.text)
      width += e.glyphs->FindGlyph(static_cast<uint8_t>(letter))->GetAdvance(e.kx, e.type);
    width -= e.spacing * e.kx;
  }
  e.cx = e.xi, e.cy = e.yi;
  e.perUnit = 0.0, e.sense = e.mirrorD ? 1.0 : -1.0;
  if (e.circle) {
    e.perUnit = 360.0 / (2.0 * kSinglePi * e.radius);
    if (e.align == 2)
      e.a0 = e.mirrorD ? e.a0 + width / 2 * e.perUnit * e.sense
                       : e.a0 - width / 2 * e.perUnit * e.sense;
    if (e.align == 3 && !e.mirrorD) e.a0 -= width * e.perUnit * e.sense;
    int32_t fa = 0, fb = 0;
    ch.AdjustAngleToAxisDirections(&fa, &fb, &e.a0);
    e.xi = e.yi = 0.0;
  }
  if (e.align == 2) width /= 2;
  if (e.circle) {
    e.xi = e.cx + e.radius * std::cos(Rad(e.a0));
    e.yi = e.cy + e.radius * std::sin(Rad(e.a0));
  } else if (e.align != 1) {
    width = -width;
    e.xi += width * std::cos(Rad(e.angle));
    e.yi += width * std::sin(Rad(e.angle));
  }
}

// One depth pass over a glyph's strokes at `pass`, the glyph's base point at bx, by.
int32_t EngravePass(cyc::CycleSteps& st, const Engraving& e, const EngraveGlyph* glyph,
                    double originX, double bx, double by, double rotation, double pass,
                    double& z) {
  cyc::CycleChannel& ch = st.Channel();
  const double rapid = ch.GetRapidFeed();
  const double depth = glyph->GetDepth(1.0);
  auto wait3 = [&](int32_t flag) { return st.WaitAxes({e.a1, e.a2, e.a3}, flag); };
  double x = originX, y = by;
  bool strokeStart = true;
  for (int32_t i = 0; i < glyph->GetElementCount(); ++i) {
    EngraveGlyphElement el = glyph->GetElement(i, e.kx, e.ky, 1.0);
    if (el.hasX == 1) x = originX + el.x;
    if (el.hasY == 1) y = by + el.y;
    if (el.hasZ == 1) {
      if (el.g == 0 && el.z > 0.0) z = e.zs;
      if (el.g != 0 && el.z < 0.0) z = pass - (el.z - depth) * e.w;
    }
    const double dist = std::hypot(x - bx, y - by);
    const double beta = std::atan2(y - by, x - bx) * 180.0 / kSinglePi;
    const double tx = bx + dist * std::cos(Rad(beta * e.hand + rotation));
    const double ty = by + dist * std::sin(Rad(beta * e.hand + rotation));
    if (el.g == 0) {
      if (wait3(1)) return cyc::STEP_STOPPED;
      ch.MoveAxes3(e.a1, e.a2, e.a3, rapid, ch.GetRapidRamp(), tx, ty, z);
      if (wait3(1)) return cyc::STEP_STOPPED;
      strokeStart = true;
      continue;
    }
    if (strokeStart) {
      strokeStart = false;
      if (wait3(1) || st.Rapid(e.a3, e.zi - e.w * e.c)) return cyc::STEP_STOPPED;
      if (el.hasZ == 1 && el.hasX != 1 && el.hasY != 1 && st.Work(e.a3, e.descentFeed, z))
        return cyc::STEP_STOPPED;
    }
    ch.MoveAxes3(e.a1, e.a2, e.a3, e.feed, ch.GetWorkRamp(), tx, ty, z);
    if (wait3(0)) return cyc::STEP_STOPPED;
  }
  return cyc::STEP_OK;
}

// Each character in its depth passes from Zi to Zf, then up to Zs and on by its advance.
int32_t EngraveText(cyc::CycleSteps& st, const Engraving& e) {
  double advance = 0.0;
  for (char letter : e.text) {
    const EngraveGlyph* glyph = e.glyphs->FindGlyph(static_cast<uint8_t>(letter));
    double bx = e.xi, by = e.yi, rotation = e.angle;
    if (e.circle) {
      double alpha = e.a0 + advance * e.perUnit * e.sense;
      bx = e.cx + e.radius * std::cos(Rad(alpha));
      by = e.cy + e.radius * std::sin(Rad(alpha));
      rotation = alpha - 90.0;
    }
    const double originX = e.circle ? bx : e.xi + advance;
    double z = e.zs, pass = e.zi;
    do {
      pass += e.w * e.dz;
      if ((pass - e.zf) * e.w > 0.0) pass = e.zf;
      st.SetProgress(std::fabs(pass - e.zf));
      st.BeginContour();
      if (EngravePass(st, e, glyph, originX, bx, by, rotation, pass, z)) return cyc::STEP_STOPPED;
      st.EndContour();
    } while (pass != e.zf);
    if (st.WaitAxes({e.a3}, 1) || st.Rapid(e.a3, e.zs)) return cyc::STEP_STOPPED;
    advance += glyph->GetAdvance(e.circle ? std::fabs(e.kx) : e.kx, e.type);
  }
  return cyc::STEP_OK;
}

}  // namespace

int32_t Cycle_G151_WritingText(cyc::CycleSteps& st) {
  cyc::CycleChannel& ch = st.Channel();
  Engraving e;
  if (int32_t r = ReadEngraving(st, e)) return r;

  e.type = ch.GetKind();
  const bool graphic = e.type == CH_GRAPHIC;
  if (graphic)
    e.glyphs->SetGraphicSpacing(e.spacing);
  else
    e.glyphs->SetSpacing(e.spacing);
  SpacingReset reset(e.glyphs, graphic);
  LayOut(st, e);

  e.feed = st.FeedOr(st.Value(kFeed)), e.descentFeed = st.FeedOr(st.Value(kDescentFeed));
  if (st.ChangeTool(e.tool)) return st.End();
  st.SelectCorrector(e.corrector);
  if (st.Coolant(st.Digit(6)) || st.SpindleSpeed(st.SpeedOr(st.Value(kSpeed))) ||
      st.Spindle(st.Digit(5)))
    return st.End();
  if (st.Rapid(e.a3, e.zs) || st.Rapid2(e.a1, e.a2, e.xi, e.yi)) return st.End();
  if (e.text.empty()) return st.End();
  EngraveText(st, e);
  return st.End();
}
