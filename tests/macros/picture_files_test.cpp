// Picture files of the macro screens: the file's fields, the folder that G chooses, and the
// built-in substitutes for a missing or damaged file.
#include <string>

#include "macros/MacroPictures.h"
#include "platform/gui/PegTypes.h"
#include "tests/ui/frame/FrameFilesFixture.h"

namespace {

class PictureFiles : public FrameFilesFixture {
 protected:
  // A picture file of the system's format: header (byte 5 set when a palette follows), the
  // palette, 28 bytes, flags, bits per pixel, big-endian width and height, 10 bytes, pixels.
  void Picture(const std::string& path, int palette, int flags, int width, int height, int pixelBytes) {
    Python("hdr = bytes([0, 0, 0, 0, 0, " + std::to_string(palette) + ", 0, 0])\n"
           "pal = bytes(768) if hdr[5] else b''\n"
           "pix = bytes((i * 7) % 256 for i in range(" + std::to_string(pixelBytes) + "))\n"
           "data = hdr + pal + bytes(28) + struct.pack('>BBHH', " + std::to_string(flags) + ", 8, " +
           std::to_string(width) + ", " + std::to_string(height) + ") + bytes(10) + pix\n"
           "open('" + path + "', 'wb').write(data)");
  }
};

TEST_F(PictureFiles, FieldsAreReadAtTheirOffsetsWithAndWithoutPalette) {
  struct Case {
    int palette;
    int flags;
  } cases[] = {{0, 0x21}, {1, 0x43}};
  for (const Case& c : cases) {
    Picture("C/SYS/IMGBIN/P81.bin", c.palette, c.flags, 400, 3, 1200);
    if (c.palette == 0) {
      EXPECT_EQ(Read("C:\\SYS\\IMGBIN\\P81.bin")[36], char(0x21));
      EXPECT_EQ(Read("C:\\SYS\\IMGBIN\\P81.bin").substr(38, 2), std::string("\x01\x90"));
    } else {
      EXPECT_EQ(Read("C:\\SYS\\IMGBIN\\P81.bin")[804], char(0x43));
    }
    PegBitmap* b = MacroPictures::LoadImageBin("P81", 1, 81);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->uFlags, c.flags);
    EXPECT_EQ(b->uBitsPix, 8);
    EXPECT_EQ(b->wWidth, 400);
    EXPECT_EQ(b->wHeight, 3);
    ASSERT_NE(b->pStart, nullptr);
    EXPECT_EQ(b->pStart[1199], (1199 * 7) % 256);
    MacroPictures::FreeImageBin(b);
  }
}

TEST_F(PictureFiles, GNumberChoosesTheFolder) {
  Picture("C/SYS/IMGBIN/S.bin", 0, 1, 2, 2, 4);
  Picture("C/PLC/IMGBIN/P.bin", 0, 1, 3, 1, 3);
  struct Case {
    const char* name;
    int32_t g;
    int width;  // 0: null
  } cases[] = {{"S", 499, 2}, {"S", 0, 2}, {"P", 500, 3}, {"P", 1099, 3}, {"P", -1, 3},
               {"S", 1100, 0}, {"S", -2, 0}, {"S", 500, 0}};
  for (const Case& c : cases) {
    PegBitmap* b = MacroPictures::LoadImageBin(c.name, 2, c.g);
    if (c.width == 0) {
      EXPECT_EQ(b, nullptr) << c.g;
    } else {
      ASSERT_NE(b, nullptr) << c.g;
      EXPECT_EQ(b->wWidth, c.width) << c.g;
    }
    MacroPictures::FreeImageBin(b);
  }
  PegBitmap* plc = MacroPictures::LoadImageBinPlc("P", 2);
  ASSERT_NE(plc, nullptr);
  EXPECT_EQ(plc->wWidth, 3);
  MacroPictures::FreeImageBin(plc);
}

// A restore checks a picture's bytes before it writes them, as the loader reads the file: a whole
// picture is one, the same cut anywhere, or random bytes, are none.
TEST_F(PictureFiles, BytesArePicturesAsTheLoaderTakesThem) {
  Picture("C/PLC/IMGBIN/P.bin", 1, 1, 20, 15, 300);
  const std::string whole = Read("C:\\PLC\\IMGBIN\\P.bin");
  ASSERT_EQ(whole.size(), 8u + 768 + 28 + 6 + 10 + 300);
  EXPECT_TRUE(MacroPictures::IsPicture(whole));
  for (size_t cut = 0; cut < whole.size(); cut += 7) EXPECT_FALSE(MacroPictures::IsPicture(whole.substr(0, cut))) << cut;
  std::string random;
  for (int i = 0; i < 4096; ++i) random += static_cast<char>((i * 7919 + 13) % 256);
  EXPECT_FALSE(MacroPictures::IsPicture(random));
}

// Regression: the loader trusted the sizes it read, allocating width x height from any file and
// leaving the pixels a short file did not hold unset. A damaged file now counts as missing.
TEST_F(PictureFiles, MissingOrDamagedFilesGiveTheKindsSubstitute) {
  Picture("C/SYS/IMGBIN/SHORT.bin", 0, 1, 400, 300, 1000);  // fewer pixels than its size
  Picture("C/SYS/IMGBIN/HUGE.bin", 0, 1, 65535, 65535, 10);
  Write("C:\\SYS\\IMGBIN\\CUT.bin", std::string(40, '\0'));  // cut inside the size fields
  for (const char* name : {"NONE", "SHORT", "HUGE", "CUT"}) {
    PegBitmap* drawing = MacroPictures::LoadImageBin(name, 0, 10);
    ASSERT_NE(drawing, nullptr) << name;
    EXPECT_EQ(drawing->wWidth, 430) << name;
    EXPECT_EQ(drawing->wHeight, 300) << name;
    EXPECT_EQ(drawing->uFlags, 1) << name;
    ASSERT_NE(drawing->pStart, nullptr);
    PegBitmap* icon = MacroPictures::LoadImageBin(name, 1, 10);
    ASSERT_NE(icon, nullptr) << name;
    EXPECT_EQ(icon->wWidth, 32) << name;
    EXPECT_EQ(icon->wHeight, 32) << name;
    PegBitmap* other = MacroPictures::LoadImageBin(name, 7, 10);
    EXPECT_EQ(other->wWidth, 32) << name;
    EXPECT_EQ(MacroPictures::LoadImageBin(name, 2, 10), nullptr) << name;
    MacroPictures::FreeImageBin(drawing);  // the substitute's pixels are not released
    MacroPictures::FreeImageBin(icon);
    MacroPictures::FreeImageBin(other);
  }
}

}  // namespace
