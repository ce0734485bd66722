// Fonts of the GUI kit, named by their pixel height and rendered with FreeType from the DejaVu
// fonts: Latin-1, Latin Extended-A and Cyrillic are rendered once when the fonts are built, other
// characters (CJK from a CJK font when one is installed) on first use. A character that no font
// has shows a hollow box. Glyphs are one bit per pixel: the display has no colours to smooth with.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gui/PegTypes.h"

struct PegGlyph {
  int16_t advance = 0;  // pixels to the next character
  int16_t left = 0;     // first column of the image relative to the pen
  int16_t top = 0;      // first row of the image relative to the cell's top
  int16_t width = 0;
  int16_t height = 0;
  const uint8_t* bits = nullptr;  // width * height bytes, 0 or 1
};

class PegFont {
 public:
  enum class Face { Sans, Mono, SansCondensed };
  PegFont(int pixelHeight, Face face);
  ~PegFont();
  PegFont(const PegFont&) = delete;
  PegFont& operator=(const PegFont&) = delete;

  // The font record's fields: type 1, ascent = height, descent 0 (glyphs lie inside the cell).
  UCHAR uType = 1;
  UCHAR uAscent;
  UCHAR uDescent = 0;
  UCHAR uHeight;

  int Height() const { return uHeight; }
  const PegGlyph& Glyph(PEGCHAR c);
  int CharWidth(PEGCHAR c) { return Glyph(c).advance; }
  // Renders the pre-built pages now (otherwise done on first use).
  void Build();
  // The condensed face at the same height, for a line that does not fit its field (DejaVu's
  // letters are wider than the fields were drawn for); null for the monospaced face.
  PegFont* Narrower();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

extern PegFont Font13;
extern PegFont Font16;
extern PegFont Font19;
extern PegFont Font23;
extern PegFont Font25;
extern PegFont Font33;
extern PegFont Font39;
extern PegFont Font45;
extern PegFont Font74;

namespace gui {
// Renders the pre-built pages of all nine fonts (the kit's start does it once).
void BuildFonts();
// The folder of the DejaVu fonts (default /usr/share/fonts/truetype/dejavu); for tests and ports.
void SetFontFolder(const char* folder);
// Whether a CJK font was found.
bool HasCjkFont();
}  // namespace gui
