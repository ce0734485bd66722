// G151, text engraving: the TEXT statement's text drawn from the glyphs of its font, scaled,
// mirrored, slanted or laid along a circle, and cut in depth passes from Zi to Zf.
#include <cmath>
#include <memory>
#include <string>

#include "core/CNC.h"
#include "core/params/AxisParams.h"
#include "cycles/common/CycleSteps.h"
#include "cycles/milling/EngraveFont.h"
#include "cycles/milling/MillingCycleEntries.h"
#include "iso/IsoChannel.h"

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

}  // namespace

int32_t Cycle_G151_WritingText(cyc::CycleSteps& st) {
  IsoChannel& ch = st.Channel();
  if (int32_t r = st.CheckCount({16, 17, 18})) return r;
  const int32_t words = st.WordCount();
  const char* letters = words == 16 ? "******FFVAVVTDS" : words == 17 ? "******FFVAVVTDSR"
                                                                       : "******FFVAVVTDSR*";
  if (int32_t r = st.CheckLetters(letters)) return r;
  if (int32_t r = st.CheckDigit(1, {1})) return r;
  if (int32_t r = st.CheckDigit(2, {1, 2, 3})) return r;
  if (int32_t r = st.CheckDigit(3, {1, 2})) return r;
  if (int32_t r = st.CheckDigit(4, {1, 2})) return r;
  if (int32_t r = st.CheckDigit(5, {1, 2, 3})) return r;
  if (int32_t r = st.CheckDigit(6, {1, 2, 3})) return r;
  const int32_t align = st.Digit(2);
  const bool mirrorC = st.Digit(3) == 2, mirrorD = st.Digit(4) == 2;
  // Layout 3 has no layout of its own: straight text, as any digit outside 1 and 2.
  const bool circle = st.Digit(7) == 2;

  const std::string text = ch.GetTextOperand();
  g_EngraveFont.LoadEngraveFont(ch.GetFontName());
  // This run's glyphs: a reload by another channel cannot free them while they are used here.
  std::shared_ptr<EngraveFontGlyphs> glyphs = g_EngraveFont.GetGlyphs();

  const double dz = st.Value(kStep), height = st.Value(kHeight);
  const double scX = st.Value(kScaleX), scY = st.Value(kScaleY);
  if (dz <= 0.0) return st.Fail(kStep, cyc::kBadValue);
  if (height <= 0.0) return st.Fail(kHeight, cyc::kBadValue);
  if (scX <= 0.0) return st.Fail(kScaleX, cyc::kBadValue);
  if (scY <= 0.0) return st.Fail(kScaleY, cyc::kBadValue);
  const int32_t tool = st.IntValue(kTool);
  const int32_t corrector = cyc::CycleSteps::CorrectorOr(st.IntValue(kCorrector), tool);
  const double radius = words >= 17 ? st.Value(kRadius) : 0.0;
  const double spacing = words == 18 ? st.Value(kSpacing) : 0.0;
  if (circle && radius <= 0.0) return st.Fail(kRadius, cyc::kBadValue);
  if (spacing < 0.0) return st.Fail(kSpacing, cyc::kBadValue);
  if (tool <= 0 || corrector <= 0) {
    if (tool <= 0) st.Fail(kTool, cyc::kBadValue);
    if (corrector <= 0) st.Fail(kCorrector, cyc::kBadValue);
    return cyc::kBadValue;
  }
  // A character without a glyph refuses the block before anything moves.
  for (char letter : text)
    if (glyphs->FindGlyph(static_cast<uint8_t>(letter)) == nullptr)
      return st.Fail(0, cyc::kFormatError);

  const int32_t type = ch.GetKind();
  const bool graphic = type == CH_GRAPHIC;
  if (graphic)
    glyphs->SetGraphicSpacing(spacing);
  else
    glyphs->SetSpacing(spacing);
  SpacingReset reset(glyphs, graphic);

  const int32_t a1 = ch.GetTextAxis(0), a2 = ch.GetTextAxis(1), a3 = ch.GetTextAxis(2);
  for (int32_t a : {a1, a2, a3}) st.UseAxis(a);
  double xi = st.Value(kXi), yi = st.Value(kYi);
  const double zs = st.Value(kSafety), zi = st.Value(kStart), zf = st.Value(kFinal);
  const double w = zf > zi ? 1.0 : -1.0;
  auto axisSign = [&](int32_t axis) {
    int32_t m = ch.GetMachineAxis(axis);
    return m >= 0 ? axp::Get(m, axp::DIRECTION) : 1.0;
  };
  const double hand = (axisSign(a1) < 0) != (axisSign(a2) < 0) ? -1.0 : 1.0;
  const double k = height / 10.0;
  double kx = std::fabs(ch.GetTextScale(0)) * scX * k, ky = std::fabs(ch.GetTextScale(1)) * scY * k;
  double angle = st.Value(kAngle), a0 = 0.0;
  if (circle) {
    a0 = angle;
    angle = 0.0;
    if (mirrorC) ky = -ky;
    if (mirrorD) kx = -kx;
  } else {
    if (mirrorC) {
      kx = -kx;
      angle += 180.0;
    }
    if (mirrorD) {
      ky = -ky;
      angle += 180.0;
    }
  }
  int32_t flagA = 0, flagB = 0;
  ch.AdjustAngleToAxisDirections(&flagA, &flagB, &angle);
  const double c = st.SafetyDistance();

  // The line's width, where the layout needs it.
  double width = 0.0;
  if (align != 1 || circle) {
    for (char letter : text)
      width += glyphs->FindGlyph(static_cast<uint8_t>(letter))->GetAdvance(kx, type);
    width -= spacing * kx;
  }
  const double cx = xi, cy = yi;
  double perUnit = 0.0, sense = mirrorD ? 1.0 : -1.0;
  if (circle) {
    perUnit = 360.0 / (2.0 * kSinglePi * radius);
    if (align == 2) a0 = mirrorD ? a0 + width / 2 * perUnit * sense : a0 - width / 2 * perUnit * sense;
    if (align == 3 && !mirrorD) a0 -= width * perUnit * sense;
    int32_t fa = 0, fb = 0;
    ch.AdjustAngleToAxisDirections(&fa, &fb, &a0);
    xi = yi = 0.0;
  }
  if (align == 2) width /= 2;
  if (circle) {
    width = 0.0;
    xi = cx + radius * std::cos(Rad(a0));
    yi = cy + radius * std::sin(Rad(a0));
  } else if (align != 1) {
    width = -width;
    xi += width * std::cos(Rad(angle));
    yi += width * std::sin(Rad(angle));
  }

  const double feed = st.FeedOr(st.Value(kFeed)), descentFeed = st.FeedOr(st.Value(kDescentFeed));
  if (st.ChangeTool(tool)) return st.End();
  st.SelectCorrector(corrector);
  if (st.Coolant(st.Digit(6)) || st.SpindleSpeed(st.SpeedOr(st.Value(kSpeed))) ||
      st.Spindle(st.Digit(5)))
    return st.End();
  if (st.Rapid(a3, zs) || st.Rapid2(a1, a2, xi, yi)) return st.End();
  if (text.empty()) return st.End();

  const double rapid = ch.GetRapidFeed();
  auto wait3 = [&](int32_t flag) { return st.WaitAxes({a1, a2, a3}, flag); };
  double advance = 0.0;
  for (char letter : text) {
    const EngraveGlyph* glyph = glyphs->FindGlyph(static_cast<uint8_t>(letter));
    double bx = xi, by = yi, rotation = angle;
    if (circle) {
      double alpha = a0 + advance * perUnit * sense;
      bx = cx + radius * std::cos(Rad(alpha));
      by = cy + radius * std::sin(Rad(alpha));
      rotation = alpha - 90.0;
    }
    const double originX = circle ? bx : xi + advance;
    const double depth = glyph->GetDepth(1.0);
    double z = zs, pass = zi;
    do {
      pass += w * dz;
      if ((pass - zf) * w > 0.0) pass = zf;
      st.SetProgress(std::fabs(pass - zf));
      st.BeginContour();
      double x = originX, y = by;
      bool strokeStart = true;
      for (int32_t i = 0; i < glyph->GetElementCount(); ++i) {
        EngraveGlyphElement e = glyph->GetElement(i, kx, ky, 1.0);
        if (e.hasX == 1) x = originX + e.x;
        if (e.hasY == 1) y = by + e.y;
        if (e.hasZ == 1) {
          if (e.g == 0 && e.z > 0.0) z = zs;
          if (e.g != 0 && e.z < 0.0) z = pass - (e.z - depth) * w;
        }
        const double dist = std::hypot(x - bx, y - by);
        const double beta = std::atan2(y - by, x - bx) * 180.0 / kSinglePi;
        const double tx = bx + dist * std::cos(Rad(beta * hand + rotation));
        const double ty = by + dist * std::sin(Rad(beta * hand + rotation));
        if (e.g == 0) {
          if (wait3(1)) return st.End();
          ch.MoveAxes3(a1, a2, a3, rapid, ch.GetRapidRamp(), tx, ty, z);
          if (wait3(1)) return st.End();
          strokeStart = true;
          continue;
        }
        if (strokeStart) {
          strokeStart = false;
          if (wait3(1) || st.Rapid(a3, zi - w * c)) return st.End();
          if (e.hasZ == 1 && e.hasX != 1 && e.hasY != 1 && st.Work(a3, descentFeed, z))
            return st.End();
        }
        ch.MoveAxes3(a1, a2, a3, feed, ch.GetWorkRamp(), tx, ty, z);
        if (wait3(0)) return st.End();
      }
      st.EndContour();
    } while (pass != zf);
    if (st.WaitAxes({a3}, 1) || st.Rapid(a3, zs)) return st.End();
    advance += glyph->GetAdvance(circle ? std::fabs(kx) : kx, type);
  }
  return st.End();
}
