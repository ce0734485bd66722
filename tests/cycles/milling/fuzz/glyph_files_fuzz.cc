// libFuzzer target: arbitrary bytes as an engraving font's glyph file, read by the glyph reader
// and by a font load, and every element fetched and scaled.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "cycles/milling/EngraveFont.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "tests/FuzzMachine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzMachine("glyphs");
  _mkdir("C:\\PAR");
  _mkdir("C:\\PAR\\FONT");
  _mkdir("C:\\PAR\\FONT\\FUZZ");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteFuzzFile("C:\\PAR\\FONT\\FUZZ\\P65", data, size);
  EngraveGlyphReader reader;
  std::unique_ptr<EngraveGlyph> glyph = reader.ReadGlyph("C:\\PAR\\FONT\\FUZZ\\P65");
  if (!glyph) std::abort();
  double sum = glyph->GetAdvance(2.0, 1) + glyph->GetDepth(0.5);
  for (int32_t k = 0; k <= glyph->GetElementCount(); ++k) sum += glyph->GetElement(k, 2, 2, 2).x;
  // A fresh load each time: the set reads the folder again only for a new name.
  g_EngraveFont.LoadEngraveFont("");
  g_EngraveFont.LoadEngraveFont("FUZZ");
  const EngraveGlyph* loaded = g_EngraveFont.FindGlyph(65);
  if (loaded == nullptr || loaded->GetElementCount() != glyph->GetElementCount()) std::abort();
  return sum == 12345.678 ? 1 : 0;
}
