// Screenshots: the whole screen as a BMP file, and the PLC's numbered ones.
#include <cstdio>
#include <vector>

#include "core/params/GeneralParams.h"
#include "platform/gui/PegScreen.h"
#include "platform/kernel/files.h"
#include "ui/frame/MainFrame.h"

bool MainFrame::SaveScreenBitmap(const char* path) {
  // The kit's capture copies the frame buffer under the drawing lock.
  std::vector<uint8_t> bmp = gui::Screen()->CaptureBmp(PegRect(0, 0, 799, 599));
  FILE* out = krn::fopen(path, "wb");
  if (!out) return false;
  bool ok = std::fwrite(bmp.data(), 1, bmp.size(), out) == bmp.size();
  ok = std::fclose(out) == 0 && ok;
  return ok;
}

// PLC event 613 on the "Bios" thread: a numbered screenshot when bit 1 of general parameter 199
// allows them.
void MainFrame::SaveScreenshot() {
  if (!gen::Bit(gen::SCREENSHOT_OPTIONS, gen::kScreenshotsOn)) return;
  char path[64];
  std::snprintf(path, sizeof path, "C:\\TEMP\\IMG%ld.BMP", static_cast<long>(m_ScreenshotCounter.fetch_add(1)));
  SaveScreenBitmap(path);
}
