// The 256-entry palette of the 8-bit display.
#pragma once

#include <cstdint>

struct PaletteEntry {
  uint8_t r, g, b;
};

// 0-15 the named colours, 16-231 a 6 x 6 x 6 cube (16 + r + 6g + 36b, levels of 51),
// 232-247 sixteen greys in steps of 17, 248-255 black.
class GuiPalette {
 public:
  static const PaletteEntry& Entry(int index);
  static const PaletteEntry* Table();
  // The index of the cube colour of levels r, g, b (0-5 each).
  static int CubeIndex(int r, int g, int b) { return 16 + r + 6 * g + 36 * b; }
};
