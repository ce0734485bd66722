/*
 * Renders characters into one-byte-per-pixel glyphs and caches them for each font. Glyph first
 * makes sure that the font's page of common characters is built, then reads it directly; other
 * characters are rendered on demand into a map. Each character is looked for in the font's own
 * face, then a CJK face, then for non-Sans fonts the plain Sans face, and ends as a hollow box.
 * The FreeType faces are shared by all fonts, so opening, sizing and loading happen under one
 * mutex, which is not recursive.
 */
#include "platform/gui/PegFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

PegFont Font13(13, PegFont::Face::Sans);
PegFont Font16(16, PegFont::Face::Sans);
PegFont Font19(19, PegFont::Face::Sans);
PegFont Font23(23, PegFont::Face::Sans);
// The program listing measures its character cells on this font: monospaced, 13 x 25.
PegFont Font25(25, PegFont::Face::Mono);
PegFont Font33(33, PegFont::Face::Sans);
PegFont Font39(39, PegFont::Face::Sans);
PegFont Font45(45, PegFont::Face::Sans);
PegFont Font74(74, PegFont::Face::Sans);

namespace {

constexpr PEGCHAR kPrebuiltEnd = 0x500;  // Latin-1, Latin Extended-A, ..., Cyrillic

// FreeType faces are shared by all fonts; every use of them holds this lock.
std::mutex g_ftMutex;
FT_Library g_library = nullptr;
std::string g_folder = "/usr/share/fonts/truetype/dejavu";

// A face and whether opening it was attempted; a null face with `tried` set is a remembered
// failure, so a missing file is not looked for at every character.
struct SharedFace {
  FT_Face face = nullptr;
  bool tried = false;
};
SharedFace g_sans, g_mono, g_condensed, g_cjk;

const char* const kCjkFonts[] = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/arphic/uming.ttc",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
};

FT_Face OpenFace(SharedFace& shared, const std::string& path) {
  if (shared.tried) return shared.face;
  shared.tried = true;
  if (!g_library && FT_Init_FreeType(&g_library) != 0) return nullptr;
  if (FT_New_Face(g_library, path.c_str(), 0, &shared.face) != 0) shared.face = nullptr;
  return shared.face;
}

FT_Face MainFace(PegFont::Face face) {
  if (face == PegFont::Face::Mono) return OpenFace(g_mono, g_folder + "/DejaVuSansMono.ttf");
  if (face == PegFont::Face::SansCondensed) {
    const bool first = !g_condensed.tried;
    FT_Face f = OpenFace(g_condensed, g_folder + "/DejaVuSansCondensed.ttf");
    // Squeezed a tenth more: "100%" in the 45-pixel font fits the manual screen's 95-pixel cell.
    if (f && first) {
      // FreeType matrices are 16.16 fixed point: 0xE666 is about 0.9 for x, and 0x10000 leaves y
      // alone. The face keeps the transform for later loads, so it is set only on first opening.
      FT_Matrix squeeze{0xE666, 0, 0, 0x10000};
      FT_Set_Transform(f, &squeeze, nullptr);
    }
    return f;
  }
  return OpenFace(g_sans, g_folder + "/DejaVuSans.ttf");
}

FT_Face CjkFace() {
  if (g_cjk.tried) return g_cjk.face;
  for (const char* path : kCjkFonts) {
    // OpenFace attempts a record only once, so the mark is cleared for each path. After a search
    // that finds nothing it stays set, and the search is not repeated.
    g_cjk.tried = false;
    if (OpenFace(g_cjk, path)) return g_cjk.face;
  }
  g_cjk.tried = true;
  return nullptr;
}

// Sizes the face so that its ascent and descent fill `height` rows; returns the baseline row.
int SizeFace(FT_Face face, int height) {
  int span = face->ascender - face->descender;
  // The descender is negative, so the span is the full height. With 1000 units per em, ascender
  // 900, descender -300 and height 24, em is 24 * 1000 / 1200 = 20 and the baseline 18. Rounding
  // down keeps the span within the height.
  int em = std::max(1, int(std::floor(double(height) * face->units_per_EM / span)));
  FT_Set_Pixel_Sizes(face, 0, em);
  return int(std::lround(double(face->ascender) * em / face->units_per_EM));
}

}  // namespace

struct PegFont::Impl {
  int height;
  PegFont::Face face;
  std::once_flag built;
  std::once_flag narrowed;
  std::unique_ptr<PegFont> narrower;
  std::vector<PegGlyph> page;
  std::unordered_map<PEGCHAR, PegGlyph> extra;
  // Owns the pixels that PegGlyph::bits points to; it only grows, so those pointers hold as long
  // as the font does.
  std::deque<std::vector<uint8_t>> store;
  PegGlyph replacement;

  const uint8_t* Keep(std::vector<uint8_t> bits) {
    store.push_back(std::move(bits));
    return store.back().data();
  }

  void BuildReplacement() {
    // For height 25 the cell is 12 wide and the box 11 by 15, starting at row 5; the spare column
    // separates neighbouring boxes.
    int w = std::max(3, height / 2), top = height / 5, h = std::max(3, height - 2 * top);
    std::vector<uint8_t> bits(size_t(w - 1) * h, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w - 1; ++x)
        bits[size_t(y) * (w - 1) + x] = (y == 0 || y == h - 1 || x == 0 || x == w - 2);
    replacement = {int16_t(w), 0, int16_t(top), int16_t(w - 1), int16_t(h), Keep(std::move(bits))};
  }

  bool RenderFrom(FT_Face ftFace, PEGCHAR c, PegGlyph& out) {
    // Index 0 means that the face lacks the character; returning false lets Render try the next
    // face.
    if (!ftFace || FT_Get_Char_Index(ftFace, FT_ULong(c)) == 0) return false;
    // Fonts of other heights use the same face, so its size is set again before each load.
    int baseline = SizeFace(ftFace, height);
    if (FT_Load_Char(ftFace, FT_ULong(c), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return false;
    const FT_GlyphSlot slot = ftFace->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    std::vector<uint8_t> bits(size_t(bm.width) * bm.rows);
    for (unsigned y = 0; y < bm.rows; ++y)
      for (unsigned x = 0; x < bm.width; ++x)
        bits[y * bm.width + x] = (bm.buffer[y * bm.pitch + x / 8] >> (7 - x % 8)) & 1;
    // The advance is in 1/64 pixel: 832 gives 13.
    out.advance = int16_t(slot->advance.x >> 6);
    out.left = int16_t(slot->bitmap_left);
    out.top = int16_t(baseline - slot->bitmap_top);
    out.width = int16_t(bm.width);
    out.height = int16_t(bm.rows);
    out.bits = Keep(std::move(bits));
    return true;
  }

  // Under g_ftMutex.
  PegGlyph Render(PEGCHAR c) {
    PegGlyph g;
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return g;  // control characters take no room
    if (RenderFrom(MainFace(face), c, g) || RenderFrom(CjkFace(), c, g)) return g;
    if (face != PegFont::Face::Sans && RenderFrom(MainFace(PegFont::Face::Sans), c, g)) return g;
    return replacement;
  }

  void Build() {
    std::lock_guard<std::mutex> lock(g_ftMutex);
    // Built before the page, since Render falls back to it.
    BuildReplacement();
    page.resize(kPrebuiltEnd);
    for (PEGCHAR c = 0; c < kPrebuiltEnd; ++c) page[c] = Render(c);
  }
};

// Renders nothing: the global fonts are constructed before g_folder, which is defined below them,
// so rendering has to wait for Build.
PegFont::PegFont(int pixelHeight, Face face) : m_impl(std::make_unique<Impl>()) {
  uAscent = UCHAR(pixelHeight);
  uHeight = UCHAR(pixelHeight);
  m_impl->height = pixelHeight;
  m_impl->face = face;
}

PegFont::~PegFont() = default;

void PegFont::Build() {
  std::call_once(m_impl->built, [this] { m_impl->Build(); });
}

PegFont* PegFont::Narrower() {
  // The condensed font returns null as well, so narrowing goes one step at most.
  if (m_impl->face != Face::Sans) return nullptr;
  std::call_once(m_impl->narrowed,
                 [this] { m_impl->narrower = std::make_unique<PegFont>(m_impl->height, Face::SansCondensed); });
  return m_impl->narrower.get();
}

const PegGlyph& PegFont::Glyph(PEGCHAR c) {
  // Called before the lock below is taken, because the first build locks the same mutex.
  Build();
  // The page does not change once built, so reading it needs no lock.
  if (c >= 0 && c < kPrebuiltEnd) return m_impl->page[c];
  std::lock_guard<std::mutex> lock(g_ftMutex);
  auto it = m_impl->extra.find(c);
  if (it == m_impl->extra.end()) it = m_impl->extra.emplace(c, m_impl->Render(c)).first;
  // unordered_map keeps references to its elements valid when it grows, so the glyph can be used
  // after the lock is released.
  return it->second;
}

namespace gui {

void BuildFonts() {
  for (PegFont* f : {&Font13, &Font16, &Font19, &Font23, &Font25, &Font33, &Font39, &Font45, &Font74})
    f->Build();
}

// Affects only faces not yet tried, as OpenFace keeps its first result; call it before any font is
// built.
void SetFontFolder(const char* folder) {
  std::lock_guard<std::mutex> lock(g_ftMutex);
  g_folder = folder;
}

bool HasCjkFont() {
  std::lock_guard<std::mutex> lock(g_ftMutex);
  return CjkFace() != nullptr;
}

}  // namespace gui
