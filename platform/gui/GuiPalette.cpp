/*
 * Fills the colour table once, during static initialisation, and serves lookups from it.
 */
#include "platform/gui/GuiPalette.h"

#include <array>

namespace {

constexpr PaletteEntry kNamed[16] = {
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},   {0, 0, 128},   {128, 0, 128},
    {0, 128, 128},   {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

std::array<PaletteEntry, 256> BuildPalette() {
  std::array<PaletteEntry, 256> p{};
  for (int i = 0; i < 16; ++i) p[i] = kNamed[i];
  for (int k = 16; k < 232; ++k) {
    int n = k - 16;
    // Undoes CubeIndex, red varying fastest: index 137 gives n = 121, levels 1, 2 and 3, so the
    // colour (51, 102, 153).
    p[k] = {uint8_t(51 * (n % 6)), uint8_t(51 * ((n / 6) % 6)), uint8_t(51 * (n / 36))};
  }
  for (int i = 0; i < 16; ++i) p[232 + i] = {uint8_t(17 * i), uint8_t(17 * i), uint8_t(17 * i)};
  for (int i = 248; i < 256; ++i) p[i] = {0, 0, 0};
  return p;
}

const std::array<PaletteEntry, 256> kPalette = BuildPalette();

}  // namespace

// The mask keeps the index inside the table: 256 reads entry 0 and -1 reads entry 255.
const PaletteEntry& GuiPalette::Entry(int index) { return kPalette[index & 0xFF]; }

const PaletteEntry* GuiPalette::Table() { return kPalette.data(); }
