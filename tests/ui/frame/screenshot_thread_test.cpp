// The PLC's screenshot is taken on the "Bios" thread while the GUI thread draws: the capture
// copies the frame buffer under the kit's drawing lock (checked by the ThreadSanitizer build).
#include <atomic>
#include <thread>

#include "tests/ui/ScreenFixture.h"

namespace {

class ScreenshotThread : public ScreenFixture {};

TEST_F(ScreenshotThread, ScreenshotsOfAnotherThreadWhileTheGuiThreadDraws) {
  SetGen(199, 2);
  StartGui();
  std::atomic<bool> done{false};
  std::thread bios([&] {
    for (int i = 0; i < 3; ++i) g_MainFrame.SaveScreenshot();
    done = true;
  });
  while (!done) {
    g_MainFrame.ShowWarningText(L"drawing");
    Root()->Invalidate();
    Run();
    g_MainFrame.ClearMessageLine();
    Run();
  }
  bios.join();
  for (const char* path : {"C:\\TEMP\\IMG0.BMP", "C:\\TEMP\\IMG1.BMP", "C:\\TEMP\\IMG2.BMP"}) {
    std::string bytes = Bytes(path);
    ASSERT_GT(bytes.size(), 54u) << path;
    EXPECT_EQ(bytes.substr(0, 2), "BM");
  }
}

}  // namespace
