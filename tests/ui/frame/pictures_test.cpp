// Picture files of the macro screens and the PLC's screenshots.
#include <filesystem>
#include <string>

#include "core/CNC.h"
#include "platform/gui/PegTypes.h"
#include "tests/ui/frame/FrameFilesFixture.h"
#include "ui/frame/MainFrame.h"

namespace {

class PicturesTest : public FrameFilesFixture {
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
  MainFrame frame;
};

TEST_F(PicturesTest, FieldsAreReadAtTheirOffsetsWithAndWithoutPalette) {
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
    PegBitmap* b = frame.LoadImageBin("P81", 1, 81);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->uFlags, c.flags);
    EXPECT_EQ(b->uBitsPix, 8);
    EXPECT_EQ(b->wWidth, 400);
    EXPECT_EQ(b->wHeight, 3);
    ASSERT_NE(b->pStart, nullptr);
    EXPECT_EQ(b->pStart[1199], (1199 * 7) % 256);
    MainFrame::FreeImageBin(b);
  }
}

TEST_F(PicturesTest, GNumberChoosesTheFolder) {
  Picture("C/SYS/IMGBIN/S.bin", 0, 1, 2, 2, 4);
  Picture("C/PLC/IMGBIN/P.bin", 0, 1, 3, 1, 3);
  struct Case {
    const char* name;
    int32_t g;
    int width;  // 0: null
  } cases[] = {{"S", 499, 2}, {"S", 0, 2}, {"P", 500, 3}, {"P", 1099, 3}, {"P", -1, 3},
               {"S", 1100, 0}, {"S", -2, 0}, {"S", 500, 0}};
  for (const Case& c : cases) {
    PegBitmap* b = frame.LoadImageBin(c.name, 2, c.g);
    if (c.width == 0) {
      EXPECT_EQ(b, nullptr) << c.g;
    } else {
      ASSERT_NE(b, nullptr) << c.g;
      EXPECT_EQ(b->wWidth, c.width) << c.g;
    }
    MainFrame::FreeImageBin(b);
  }
  PegBitmap* plc = frame.LoadImageBinPlc("P", 2);
  ASSERT_NE(plc, nullptr);
  EXPECT_EQ(plc->wWidth, 3);
  MainFrame::FreeImageBin(plc);
}

// Regression: the loader trusted the sizes it read, allocating width x height from any file and
// leaving the pixels a short file did not hold unset. A damaged file now counts as missing.
TEST_F(PicturesTest, MissingOrDamagedFilesGiveTheKindsSubstitute) {
  Picture("C/SYS/IMGBIN/SHORT.bin", 0, 1, 400, 300, 1000);  // fewer pixels than its size
  Picture("C/SYS/IMGBIN/HUGE.bin", 0, 1, 65535, 65535, 10);
  Write("C:\\SYS\\IMGBIN\\CUT.bin", std::string(40, '\0'));  // cut inside the size fields
  for (const char* name : {"NONE", "SHORT", "HUGE", "CUT"}) {
    PegBitmap* drawing = frame.LoadImageBin(name, 0, 10);
    ASSERT_NE(drawing, nullptr) << name;
    EXPECT_EQ(drawing->wWidth, 430) << name;
    EXPECT_EQ(drawing->wHeight, 300) << name;
    EXPECT_EQ(drawing->uFlags, 1) << name;
    ASSERT_NE(drawing->pStart, nullptr);
    PegBitmap* icon = frame.LoadImageBin(name, 1, 10);
    ASSERT_NE(icon, nullptr) << name;
    EXPECT_EQ(icon->wWidth, 32) << name;
    EXPECT_EQ(icon->wHeight, 32) << name;
    PegBitmap* other = frame.LoadImageBin(name, 7, 10);
    EXPECT_EQ(other->wWidth, 32) << name;
    EXPECT_EQ(frame.LoadImageBin(name, 2, 10), nullptr) << name;
    MainFrame::FreeImageBin(drawing);  // the substitute's pixels are not released
    MainFrame::FreeImageBin(icon);
    MainFrame::FreeImageBin(other);
  }
}

// PLC event 613 reaches the frame through the "Bios" part's dispatch.
TEST_F(PicturesTest, ScreenshotsOfPlcEventsFollowBitOneOfGeneralParameter199) {
  struct Installed {
    explicit Installed(MainFrame* f) { InstallOperatorDisplay(f); }
    ~Installed() { InstallOperatorDisplay(nullptr); }
  } installed(&frame);
  g_CNC.SetParam(PAR_GENERAL, 0, 199, 0xFD);
  g_CNC.DispatchBiosEvent(613);
  EXPECT_FALSE(Exists("C:\\TEMP\\IMG0.BMP"));
  g_CNC.SetParam(PAR_GENERAL, 0, 199, 2);
  for (int k = 0; k < 3; ++k) g_CNC.DispatchBiosEvent(613);
  for (const char* path : {"C:\\TEMP\\IMG0.BMP", "C:\\TEMP\\IMG1.BMP", "C:\\TEMP\\IMG2.BMP"}) {
    std::string bmp = Read(path);
    ASSERT_GT(bmp.size(), 800u * 600u) << path;
    EXPECT_EQ(bmp.substr(0, 2), "BM") << path;
  }
  EXPECT_FALSE(Exists("C:\\TEMP\\IMG3.BMP"));
}

}  // namespace
