#include "platform/gui/PegScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/gui/Bitmap.h"
#include "platform/gui/GuiPalette.h"
#include "platform/gui/PegFont.h"
#include "platform/gui/PegThing.h"

using namespace gui;

namespace {

const PegRect kScreenRect(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);

int TextLength(const PEGCHAR* text, int count) {
  if (!text) return 0;
  int n = int(std::wcslen(text));
  return count < 0 ? n : std::min(n, count);
}

void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// Angle of a pixel offset in degrees, counter-clockwise from +x with the screen's y pointing down.
double PixelAngle(int dx, int dy) {
  double a = std::atan2(double(-dy), double(dx)) * 180.0 / M_PI;
  return a < 0 ? a + 360.0 : a;
}

bool AngleInside(double a, int start, int end) {
  double s = std::fmod(std::fmod(double(start), 360.0) + 360.0, 360.0);
  double e = std::fmod(std::fmod(double(end), 360.0) + 360.0, 360.0);
  if (end - start >= 360) return true;
  return s <= e ? (a >= s && a <= e) : (a >= s || a <= e);
}

// Ends as far off the screen as this are walked pixel by pixel as they are: the walk stays short.
constexpr int64_t kNearScreen = 1 << 15;

bool NearScreen(int64_t v) { return v > -kNearScreen && v < kNearScreen; }

// The part of the segment inside [lo, hi] on both axes (Liang-Barsky), ends rounded to pixels;
// false when none of it is.
bool ClipSegment(int& x1, int& y1, int& x2, int& y2, double loX, double loY, double hiX, double hiY) {
  const double x0 = x1, y0 = y1, dx = double(x2) - x0, dy = double(y2) - y0;
  double t0 = 0.0, t1 = 1.0;
  auto edge = [&](double p, double q) {
    if (p == 0.0) return q >= 0.0;
    const double r = q / p;
    if (p < 0.0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
    return true;
  };
  if (!edge(-dx, x0 - loX) || !edge(dx, hiX - x0) || !edge(-dy, y0 - loY) || !edge(dy, hiY - y0)) return false;
  x1 = int(std::lround(x0 + t0 * dx));
  y1 = int(std::lround(y0 + t0 * dy));
  x2 = int(std::lround(x0 + t1 * dx));
  y2 = int(std::lround(y0 + t1 * dy));
  return true;
}

}  // namespace

PegScreen::PegScreen()
    : m_buffer(size_t(SCREEN_WIDTH) * SCREEN_HEIGHT, 0), m_drawnRows(SCREEN_HEIGHT, 1) {}

// Rows outside the screen are never written: the clip lies inside it.
void PegScreen::MarkRows(int top, int bottom) {
  for (int y = top; y <= bottom; ++y) m_drawnRows[size_t(y)] = 1;
  if (top <= bottom) m_changed = true;
}

void PegScreen::PushClip(PegThing* who, const PegRect* area) {
  std::vector<PegRect> clip;
  const bool nested = m_clips.size() > 1;
  if (nested && (m_clips.back().empty() || (who && m_owners.back() == who))) {
    // Inside a bracket that draws nothing, nothing is drawn; inside a bracket of the same object
    // (its border, its text) the region is the one already worked out.
    if (area)
      for (const PegRect& r : m_clips.back())
        if (!(r & *area).IsEmpty()) clip.push_back(r & *area);
    if (!area) clip = m_clips.back();
    m_clips.push_back(std::move(clip));
    m_owners.push_back(who);
    return;
  }
  if (who) {
    who->VisibleRegion(clip);
  } else {
    clip.push_back(kScreenRect);
  }
  if (area) {
    for (PegRect& r : clip) r = r & *area;
  }
  if (!m_clips.empty() && m_clips.size() > 1) {
    // A nested bracket never draws outside the bracket around it.
    std::vector<PegRect> narrowed;
    for (const PegRect& outer : m_clips.back())
      for (const PegRect& r : clip)
        if (!(outer & r).IsEmpty()) narrowed.push_back(outer & r);
    clip.swap(narrowed);
  }
  std::erase_if(clip, [](const PegRect& r) { return r.IsEmpty(); });
  m_clips.push_back(std::move(clip));
  m_owners.push_back(who);
}

void PegScreen::BeginDraw(PegThing* who) {
  m_lock.lock();
  if (m_clips.empty()) {
    m_clips.push_back({kScreenRect});
    m_owners.push_back(nullptr);
  }
  PushClip(who, nullptr);
}

void PegScreen::BeginDraw(PegThing* who, const PegRect& area) {
  m_lock.lock();
  if (m_clips.empty()) {
    m_clips.push_back({kScreenRect});
    m_owners.push_back(nullptr);
  }
  PushClip(who, &area);
}

void PegScreen::EndDraw() {
  if (m_clips.size() > 1) {
    m_clips.pop_back();
    m_owners.pop_back();
  }
  // A drawing that left every pixel as it was is not counted: a display has nothing to show.
  const bool counted = m_clips.size() == 1 && m_changed;
  if (counted) {
    m_generation++;
    m_changed = false;
  }
  m_lock.unlock();
  if (auto hook = m_changeHook.load(); counted && hook) hook();
}

void PegScreen::Plot(int x, int y, UCHAR c, bool xorMode) {
  for (const PegRect& r : Clip()) {
    if (r.Contains(x, y)) {
      UCHAR& p = m_buffer[size_t(y) * SCREEN_WIDTH + x];
      const UCHAR v = xorMode ? UCHAR(p ^ c) : c;
      if (v != p) {
        p = v;
        MarkRows(y, y);
      }
      return;
    }
  }
}

void PegScreen::FillRect(PegRect area, UCHAR c, bool xorMode) {
  for (const PegRect& clip : Clip()) {
    const PegRect r = area & clip;
    if (r.wLeft > r.wRight || (xorMode && c == 0)) continue;
    for (int y = r.wTop; y <= r.wBottom; ++y) {
      UCHAR* first = &m_buffer[size_t(y) * SCREEN_WIDTH + size_t(r.wLeft)];
      const size_t n = size_t(r.wRight - r.wLeft + 1);
      if (xorMode) {
        for (size_t i = 0; i < n; ++i) first[i] = UCHAR(first[i] ^ c);
      } else {
        // A row already of the colour (a background filled again) is not counted as drawn: its
        // bytes are all the first one's when it equals each next one.
        if (first[0] == c && std::memcmp(first, first + 1, n - 1) == 0) continue;
        std::memset(first, c, n);
      }
      MarkRows(y, y);
    }
  }
}

void PegScreen::HLine(int x1, int x2, int y, UCHAR c, bool xorMode) {
  if (x1 <= x2) FillRect(PegRect(x1, y, x2, y), c, xorMode);
}

void PegScreen::Pen(int x, int y, int width, UCHAR c, bool xorMode) {
  if (width <= 1) return Plot(x, y, c, xorMode);
  int half = (width - 1) / 2;
  FillRect(PegRect(x - half, y - half, x - half + width - 1, y - half + width - 1), c, xorMode);
}

// A line is walked pixel by pixel under the drawing lock: one whose ends lie far off the screen
// (a plot's point at infinity, read as the int's end) is first cut to the screen and the pen's
// width around it, so that no line keeps the lock, and the display's keys, for minutes.
void PegScreen::Line(PegThing* who, int x1, int y1, int x2, int y2, const PegColor& color, int width) {
  if (!NearScreen(x1) || !NearScreen(y1) || !NearScreen(x2) || !NearScreen(y2)) {
    const double margin = std::max(width, 1) + 1.0;
    if (!ClipSegment(x1, y1, x2, y2, -margin, -margin, SCREEN_WIDTH - 1 + margin, SCREEN_HEIGHT - 1 + margin))
      return;
  }
  BeginDraw(who);
  bool xorMode = color.uFlags & CF_XOR;
  if ((x1 == x2 || y1 == y2) && !xorMode && width > 1) {
    int half = (width - 1) / 2;
    FillRect(PegRect(std::min(x1, x2) - half, std::min(y1, y2) - half,
                     std::max(x1, x2) - half + width - 1, std::max(y1, y2) - half + width - 1),
             color.uForeground, false);
  } else {
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1, err = dx + dy;
    for (;;) {
      Pen(x1, y1, width, color.uForeground, xorMode);
      if (x1 == x2 && y1 == y2) break;
      int e2 = 2 * err;
      if (e2 >= dy) { err += dy; x1 += sx; }
      if (e2 <= dx) { err += dx; y1 += sy; }
    }
  }
  EndDraw();
}

void PegScreen::Rectangle(PegThing* who, const PegRect& rect, const PegColor& color, int width) {
  BeginDraw(who);
  bool xorMode = color.uFlags & CF_XOR;
  PegRect inside = rect;
  if (width > 0) {
    UCHAR c = color.uForeground;
    FillRect(PegRect(rect.wLeft, rect.wTop, rect.wRight, rect.wTop + width - 1), c, xorMode);
    FillRect(PegRect(rect.wLeft, rect.wBottom - width + 1, rect.wRight, rect.wBottom), c, xorMode);
    FillRect(PegRect(rect.wLeft, rect.wTop + width, rect.wLeft + width - 1, rect.wBottom - width), c, xorMode);
    FillRect(PegRect(rect.wRight - width + 1, rect.wTop + width, rect.wRight, rect.wBottom - width), c, xorMode);
    inside = PegRect(rect.wLeft + width, rect.wTop + width, rect.wRight - width, rect.wBottom - width);
  }
  if (color.uFlags & CF_FILL) FillRect(inside, color.uBackground, xorMode);
  EndDraw();
}

void PegScreen::Circle(PegThing* who, int cx, int cy, int radius, const PegColor& color, int width) {
  if (radius < 1) return;
  BeginDraw(who);
  bool xorMode = color.uFlags & CF_XOR;
  int inner = std::max(0, radius - std::max(width, 1));
  for (int dy = -radius; dy <= radius; ++dy) {
    int outerX = int(std::sqrt(double(radius) * radius - double(dy) * dy) + 0.5);
    int innerX = std::abs(dy) <= inner ? int(std::sqrt(double(inner) * inner - double(dy) * dy) + 0.5) : -1;
    if (innerX < 0) {
      HLine(cx - outerX, cx + outerX, cy + dy, color.uForeground, xorMode);
      continue;
    }
    HLine(cx - outerX, cx - innerX - 1, cy + dy, color.uForeground, xorMode);
    HLine(cx + innerX + 1, cx + outerX, cy + dy, color.uForeground, xorMode);
    if (color.uFlags & CF_FILL) HLine(cx - innerX, cx + innerX, cy + dy, color.uBackground, xorMode);
  }
  EndDraw();
}

void PegScreen::Sector(PegThing* who, int cx, int cy, int radius, int startAngle, int endAngle,
                       const PegColor& color, int width) {
  if (radius < 1) return;
  BeginDraw(who);
  UCHAR c = (color.uFlags & CF_FILL) ? color.uBackground : color.uForeground;
  bool xorMode = color.uFlags & CF_XOR;
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx)
      if (dx * dx + dy * dy <= radius * radius && AngleInside(PixelAngle(dx, dy), startAngle, endAngle))
        Plot(cx + dx, cy + dy, c, xorMode);
  EndDraw();
}

void PegScreen::SetPixel(PegThing* who, int x, int y, const PegColor& color) {
  BeginDraw(who);
  Plot(x, y, color.uForeground, color.uFlags & CF_XOR);
  EndDraw();
}

void PegScreen::Glyphs(PegPoint where, const PEGCHAR* text, int count, const PegColor& color,
                       PegFont* font) {
  if (Clip().empty()) return;
  bool xorMode = color.uFlags & CF_XOR;
  bool fill = (color.uFlags & CF_FILL) && color.uBackground != PegColorNone;
  int pen = where.x;
  for (int i = 0; i < count; ++i) {
    const PegGlyph& g = font->Glyph(text[i]);
    if (fill) FillRect(PegRect(pen, where.y, pen + g.advance - 1, where.y + font->Height() - 1), color.uBackground, false);
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x)
        if (g.bits[y * g.width + x]) Plot(pen + g.left + x, where.y + g.top + y, color.uForeground, xorMode);
    pen += g.advance;
  }
}

void PegScreen::DrawText(PegThing* who, PegPoint where, const PEGCHAR* text, const PegColor& color,
                         PegFont* font, int count) {
  if (!text || !font) return;
  BeginDraw(who);
  Glyphs(where, text, TextLength(text, count), color, font);
  EndDraw();
}

int PegScreen::TextWidth(const PEGCHAR* text, PegFont* font, int count) {
  if (!font) return 0;
  int n = TextLength(text, count), width = 0;
  for (int i = 0; i < n; ++i) width += font->CharWidth(text[i]);
  return width;
}

int PegScreen::TextHeight(const PEGCHAR* text, PegFont* font) { return font ? font->Height() : 0; }

void PegScreen::Bitmap(PegThing* who, PegPoint where, const PegBitmap* bitmap) {
  if (!bitmap || !bitmap->pStart) return;
  BeginDraw(who);
  if (!Clip().empty()) {
    // A raw bitmap is read where it lies; a run-length one is decoded row by row, into a buffer
    // of one row that the screen keeps (the main menu's animation draws one 25 times a second).
    const bool rle = bitmap->uFlags & BMF_RLE;
    const bool transparent = bitmap->uFlags & BMF_HAS_TRANS;
    const PegRect whole(where.x, where.y, where.x + bitmap->wWidth - 1, where.y + bitmap->wHeight - 1);
    int first = whole.wBottom + 1, last = whole.wTop - 1;  // the rows any clip rectangle reaches
    for (const PegRect& clip : Clip()) {
      const PegRect r = whole & clip;
      if (r.wLeft > r.wRight || r.wTop > r.wBottom) continue;
      first = std::min<int>(first, r.wTop);
      last = std::max<int>(last, r.wBottom);
    }
    gui::RleRowReader reader(*bitmap);
    if (rle) m_decoded.resize(bitmap->wWidth);
    for (int y = rle ? whole.wTop : first; y <= last; ++y) {
      const UCHAR* row = m_decoded.data();
      if (rle)
        reader.Next(m_decoded.data());
      else
        row = bitmap->pStart + size_t(y - where.y) * bitmap->wWidth;
      if (y < first) continue;
      // Only the part of the row inside each clip rectangle is written into the buffer, and the
      // row counts as drawn only when the bitmap changes it: an animation frame that differs from
      // the one before in a small part leaves the display a few rows to look at.
      bool changed = false;
      for (const PegRect& clip : Clip()) {
        const PegRect r = whole & clip;
        if (y < r.wTop || y > r.wBottom || r.wLeft > r.wRight) continue;
        const UCHAR* src = row + size_t(r.wLeft - where.x);
        UCHAR* dst = &m_buffer[size_t(y) * SCREEN_WIDTH + size_t(r.wLeft)];
        const size_t n = size_t(r.wRight - r.wLeft + 1);
        if (!transparent) {
          if (std::memcmp(dst, src, n) == 0) continue;
          std::memcpy(dst, src, n);
          changed = true;
          continue;
        }
        for (size_t i = 0; i < n; ++i)
          if (src[i] != bitmap->dTransColor && dst[i] != src[i]) {
            dst[i] = src[i];
            changed = true;
          }
      }
      if (changed) MarkRows(y, y);
    }
  }
  EndDraw();
}

bool PegScreen::IsClippedOut(const PegRect& r) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (m_clips.size() <= 1) return false;
  for (const PegRect& clip : m_clips.back())
    if (clip.Overlap(r)) return false;
  return true;
}

UCHAR PegScreen::GetPixel(int x, int y) {
  if (!kScreenRect.Contains(x, y)) return 0;
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return m_buffer[size_t(y) * SCREEN_WIDTH + x];
}

void PegScreen::CopyFrameBuffer(UCHAR* dst) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  std::memcpy(dst, m_buffer.data(), m_buffer.size());
}

bool PegScreen::TryCopyFrameBuffer(UCHAR* dst) {
  std::unique_lock<std::recursive_mutex> lock(m_lock, std::try_to_lock);
  if (!lock.owns_lock()) return false;
  CopyFrameBuffer(dst);
  return true;
}

bool PegScreen::TryTakeDrawnRows(UCHAR* dst, uint8_t* rows) {
  std::unique_lock<std::recursive_mutex> lock(m_lock, std::try_to_lock);
  if (!lock.owns_lock()) return false;
  TakeDrawnRows(dst, rows);
  return true;
}

void PegScreen::TakeDrawnRows(UCHAR* dst, uint8_t* rows) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  for (int y = 0; y < SCREEN_HEIGHT; ++y) {
    rows[y] = m_drawnRows[size_t(y)];
    if (!rows[y]) continue;
    m_drawnRows[size_t(y)] = 0;
    const size_t at = size_t(y) * SCREEN_WIDTH;
    std::memcpy(dst + at, m_buffer.data() + at, SCREEN_WIDTH);
  }
}

void PegScreen::Clear() {
  {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    std::fill(m_buffer.begin(), m_buffer.end(), 0);
    MarkRows(0, SCREEN_HEIGHT - 1);
    m_generation++;
    m_changed = false;
  }
  if (auto hook = m_changeHook.load()) hook();
}

std::vector<uint8_t> PegScreen::CaptureBmp(const PegRect& area) {
  PegRect r = area & kScreenRect;
  int w = std::max(0, r.Width()), h = std::max(0, r.Height());
  uint32_t stride = (uint32_t(w) + 3) & ~3u;
  uint32_t offset = 14 + 40 + 256 * 4, size = offset + stride * uint32_t(h);
  std::vector<uint8_t> b;
  b.reserve(size);
  b.push_back('B');
  b.push_back('M');
  Put32(b, size); Put32(b, 0); Put32(b, offset);
  Put32(b, 40); Put32(b, uint32_t(w)); Put32(b, uint32_t(h)); Put16(b, 1); Put16(b, 8);
  Put32(b, 0); Put32(b, stride * uint32_t(h)); Put32(b, 2835); Put32(b, 2835); Put32(b, 256); Put32(b, 0);
  for (int i = 0; i < 256; ++i) {
    const PaletteEntry& e = GuiPalette::Entry(i);
    b.insert(b.end(), {e.b, e.g, e.r, 0});
  }
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  for (int y = r.wBottom; y >= r.wTop && h > 0; --y) {  // bottom-up rows
    const UCHAR* row = &m_buffer[size_t(y) * SCREEN_WIDTH + r.wLeft];
    b.insert(b.end(), row, row + w);
    b.insert(b.end(), stride - uint32_t(w), 0);
  }
  return b;
}

uint8_t* PegScreen::Capture(const PegRect& rect, uint32_t* length) {
  std::vector<uint8_t> bmp = CaptureBmp(rect);
  uint8_t* out = new uint8_t[bmp.size()];
  std::memcpy(out, bmp.data(), bmp.size());
  if (length) *length = uint32_t(bmp.size());
  return out;
}

namespace gui {
PegScreen* Screen() {
  static PegScreen screen;
  return &screen;
}
}  // namespace gui
