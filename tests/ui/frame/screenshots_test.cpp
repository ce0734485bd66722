// The PLC's screenshots.
#include <filesystem>
#include <string>

#include "core/CNC.h"
#include "platform/gui/PegTypes.h"
#include "tests/ui/frame/FrameFilesFixture.h"
#include "ui/frame/MainFrame.h"

namespace {

// Each test gets a fresh frame bound to the fixture's screens.
class Screenshots : public FrameFilesFixture {
 protected:
  MainFrame frame;
  void SetUp() override {
    FrameFilesFixture::SetUp();
    frame.SetMachine(screens_);
  }
};

// PLC event 613 reaches the frame through the "Bios" part's dispatch.
TEST_F(Screenshots, ScreenshotsOfPlcEventsFollowBitOneOfGeneralParameter199) {
  // The destructor uninstalls the frame even when ASSERT_GT leaves the test early, so the display
  // never keeps a pointer to a destroyed frame.
  struct Installed {
    explicit Installed(MainFrame* f) { InstallOperatorDisplay(f); }
    ~Installed() { InstallOperatorDisplay(nullptr); }
  } installed(&frame);
  // 0xFD is 1111 1101 in binary, with bit 1 the only low bit clear, so no picture may appear.
  g_CNC.SetParam(PAR_GENERAL, 0, 199, 0xFD);
  g_CNC.DispatchBiosEvent(613);
  EXPECT_FALSE(Exists("C:\\TEMP\\IMG0.BMP"));
  g_CNC.SetParam(PAR_GENERAL, 0, 199, 2);
  for (int k = 0; k < 3; ++k) g_CNC.DispatchBiosEvent(613);
  for (const char* path : {"C:\\TEMP\\IMG0.BMP", "C:\\TEMP\\IMG1.BMP", "C:\\TEMP\\IMG2.BMP"}) {
    std::string bmp = Read(path);
    // One byte per pixel makes 480000; headers and palette come on top.
    ASSERT_GT(bmp.size(), 800u * 600u) << path;
    EXPECT_EQ(bmp.substr(0, 2), "BM") << path;
  }
  EXPECT_FALSE(Exists("C:\\TEMP\\IMG3.BMP"));
}

}  // namespace
