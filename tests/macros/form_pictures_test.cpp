// The pictures and dial images of the built-in forms are program assets in C:\SYS\IMGBIN
// (data/C/SYS/IMGBIN): every one a form names is shipped, run-length coded, help pictures
// 430 x 300 and dial images 32 x 32 (larger in the large dials) at 8 bits per pixel. With
// FORM_TAGS=<file> the test also writes where the forms
// put each field's letter: scripts/form_pictures.py draws the pictures from that list.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "macros/MacroFormBuilder.h"
#include "macros/MacroPictures.h"
#include "ui/frame/MainFrame.h"
#include "tests/macros/FormChecks.h"
#include "tests/macros/MacroFixture.h"

namespace {

class FormPictures : public MacroFixture {
 protected:
  // Width and height of a picture file of the data folder, (0, 0) when it is no picture.
  static std::pair<int, int> SizeOf(const std::string& name) {
    std::ifstream in(std::string(MacroTestDataDir()) + "/C/SYS/IMGBIN/" + name + ".bin", std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < 8) return {0, 0};
    size_t at = 8 + (data[5] ? 768 : 0) + 28;
    if (data.size() < at + 16) return {0, 0};
    auto byte = [&](size_t k) { return int(static_cast<unsigned char>(data[at + k])); };
    int w = byte(2) << 8 | byte(3), h = byte(4) << 8 | byte(5);
    if (byte(1) != 8) return {0, 0};
    // Run-length records, row by row, covering every pixel.
    size_t k = at + 16;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w;) {
        if (k >= data.size()) return {0, 0};
        int c = static_cast<unsigned char>(data[k++]);
        int n = (c & 0x7F) + 1;
        k += (c & 0x80) ? 1 : size_t(n);
        x += n;
        if (x > w || k > data.size()) return {0, 0};
      }
    }
    return {w, h};
  }
  // The state images' size by the dial's: 32 x 32 in the usual 50 x 40 dial.
  static std::pair<int, int> DialImageSize(const MacroFormDial& d) {
    switch (d.w) {
      case 70: return {48, 48};
      case 180: return {140, 100};
      case 160: return {120, 100};
      default: return {32, 32};
    }
  }
  // The caption of field i: the i-th 50-wide caption of the page.
  static std::string FieldCaption(const MacroForm& f, int p, int i) {
    for (int c = 0, k = 0; c < f.captionCount[p]; ++c) {
      if (f.captions[p][c].w != 50) continue;
      if (k++ != i) continue;
      std::string s;
      for (const PEGCHAR* t = f.captions[p][c].text; *t; ++t) s += char(*t);
      return s;
    }
    return "?";
  }
};

TEST_F(FormPictures, EveryPictureAndDialImageIsShipped) {
  std::ofstream tags;
  if (const char* path = std::getenv("FORM_TAGS")) tags.open(path);
  std::map<std::string, std::pair<int, int>> images;  // name and size expected
  for (double type : {0.0, 4.0}) {
    SetMachineType(type);
    for (int g : BuiltInForms()) {
      auto f = Form(g);
      ASSERT_NE(f, nullptr);
      for (int p = 0; p < f->pageCount; ++p) {
        for (int k = 0; k < kMacroElements && f->pictures[p][k].image; ++k) {
          std::string name = macroforms::BuiltInImageName(f->pictures[p][k].image);
          ASSERT_FALSE(name.empty());
          images[name] = {430, 300};
          // Every picture is listed, with or without marks: G371's has none.
          if (tags.is_open()) tags << name << "\t-1\t-1\t\n";
          for (int i = 0; tags.is_open() && i < f->editCount[p]; ++i) {
            const MacroFormTag& t = f->tags[p][k][i];
            // A pattern form repeats its pattern marks on the cycle pictures: drawn on its own only.
            const MacroFormTag& own = f->tags[p][0][i];
            if (k > 0 && t.x == own.x && t.y == own.y) continue;
            if (t.x >= 0) tags << name << '\t' << t.x << '\t' << t.y << '\t' << FieldCaption(*f, p, i) << '\n';
          }
        }
        for (int d = 0; d < f->dialCount[p]; ++d)
          for (int s = 0; s < f->dials[p][d].stateCount; ++s)
            images[macroforms::BuiltInImageName(f->dials[p][d].images[s])] = DialImageSize(f->dials[p][d]);
      }
    }
  }
  for (const auto& [name, size] : images) EXPECT_EQ(SizeOf(name), size) << name;
}

// The frame's loader hands a run-length picture out decoded; records that run past the file or
// leave pixels unset make it a damaged file (the built-in substitute).
TEST_F(FormPictures, RunLengthPicturesAreDecodedOnLoad) {
  auto file = [&](const std::string& records) {
    std::string header(8, '\0');
    header += std::string(28, '\0');
    header += std::string("\x02\x08\x00\x03\x00\x02", 6) + std::string(10, '\0');
    WriteFile("C:\\SYS\\IMGBIN\\R.bin", header + records);
  };
  CreateDirectoryA("C:\\SYS\\IMGBIN", nullptr);
  file(std::string("\x82\x07\x02\x01\x02\x03", 6));  // a run of three 7s, a literal 1 2 3
  PegBitmap* b = MacroPictures::LoadImageBin("R", 1, 100);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->uFlags & BMF_RLE, 0);
  ASSERT_EQ(b->wWidth, 3);
  ASSERT_EQ(b->wHeight, 2);
  std::vector<int> pixels(b->pStart, b->pStart + 6);
  EXPECT_EQ(pixels, (std::vector<int>{7, 7, 7, 1, 2, 3}));
  MacroPictures::FreeImageBin(b);
  for (std::string damaged : {std::string("\x82\x07\x05\x01", 4), std::string("\x82\x07", 2),
                              std::string("\x86\x07", 2)}) {
    file(damaged);
    b = MacroPictures::LoadImageBin("R", 1, 100);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->wWidth, 32) << damaged.size();  // the substitute icon
    MacroPictures::FreeImageBin(b);
  }
}

}  // namespace
