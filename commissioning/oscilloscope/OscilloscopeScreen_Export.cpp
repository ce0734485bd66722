// Soft key 8 "Save|To File": the records the screen holds as a semicolon-separated file in
// C:\TEMP and the whole screen beside it as a bitmap; a file that cannot be opened or written is
// reported as a writing error. The lines end with a line feed alone (the file is written as
// bytes), whatever the text mode of the drive.
#include <cstdio>

#include "commissioning/oscilloscope/OscilloscopeScreen.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/kernel/files.h"
#include "ui/frame/MainFrame.h"

namespace {

constexpr const char* kFolder = "C:\\TEMP";
constexpr int32_t kBlank = 651;
constexpr int32_t kWarning = 1123;  // "Warning!"
constexpr int32_t kFailed = 1125;   // "File writing error"

char Letter(wchar_t c) { return c > 0 && c < 128 ? static_cast<char>(c) : ' '; }

// Closes the file; false when any write or the close failed.
bool Finish(FILE* f, bool ok) {
  const bool closed = std::fclose(f) == 0;
  return closed && ok;
}

}  // namespace

void OscilloscopeScreen::ShowExportResult(bool ok, const char* file, const char* bitmap) {
  if (ok)
    g_MainFrame.ShowFilesWritten(kBlank, this, {file, bitmap});
  else
    g_MainFrame.ShowMessageBox(kWarning, kFailed, this, nullptr);
}

void OscilloscopeScreen::ExportAxisDataCsv() {
  char path[128], bitmap[128];
  std::snprintf(path, sizeof path, "%s\\%d%s.CSV", kFolder, static_cast<int>(m_Axis), "AXEDATA");
  std::snprintf(bitmap, sizeof bitmap, "%s\\%d%s.BMP", kFolder, static_cast<int>(m_Axis), "AXEDATA");
  bool ok = false;
  if (FILE* f = krn::fopen(path, "wb")) {
    ok = std::fputs("Time (sec);Ideal Pos;Real Pos;Ideal Speed;Real Speed;Reference Speed\n", f) >= 0;
    double t = 0.0;
    for (const ScopeRecord& r : m_Live) {
      char line[256];
      std::snprintf(line, sizeof line, "%f;%f;%f;%f;%f;%f\n", t / 1000.0, r.idealPos, r.realPos,
                    r.idealSpeedCalc, r.realSpeedCalc, r.refSpeed);
      ok = std::fputs(line, f) >= 0 && ok;
      t += m_TickPeriod;
      Sleep(0);
    }
    ok = Finish(f, ok) && g_MainFrame.SaveScreenBitmap(bitmap);
  }
  PegPresentationManager::Watch self(this);  // the screen may be closed while the box runs
  ShowExportResult(ok, path, bitmap);
  if (!self.Get()) return;
  StartDrawing();
}

// One column per channel, the trigger's first: bits 0 to 9 of each sample under the header's
// ten channel columns.
void OscilloscopeScreen::ExportAnalyzerCsv() {
  char path[128], bitmap[128];
  std::snprintf(path, sizeof path, "%s\\%s.CSV", kFolder, "ANALYZER");
  std::snprintf(bitmap, sizeof bitmap, "%s\\%s.BMP", kFolder, "ANALYZER");
  bool ok = false;
  if (FILE* f = krn::fopen(path, "wb")) {
    const IoAnalyzerChannel* c = m_Setup.channels;
    const IoAnalyzerChannel& t = m_Setup.trigger;
    char header[512];
    std::snprintf(header, sizeof header,
                  "Time(sec);Trigger[%c%d];[%c%d];[%c%d];[%c%d];[%c%d];[%c%d];[%c%d];[%c%d];[%c%d];[%c%d]\n",
                  Letter(t.letter), static_cast<int>(t.number), Letter(c[0].letter), static_cast<int>(c[0].number),
                  Letter(c[1].letter), static_cast<int>(c[1].number), Letter(c[2].letter),
                  static_cast<int>(c[2].number), Letter(c[3].letter), static_cast<int>(c[3].number),
                  Letter(c[4].letter), static_cast<int>(c[4].number), Letter(c[5].letter),
                  static_cast<int>(c[5].number), Letter(c[6].letter), static_cast<int>(c[6].number),
                  Letter(c[7].letter), static_cast<int>(c[7].number), Letter(c[8].letter),
                  static_cast<int>(c[8].number));
    ok = std::fputs(header, f) >= 0;
    double time = 0.0;
    for (uint16_t s : m_Analyzer) {
      char line[256];
      int n = std::snprintf(line, sizeof line, "%f", time / 1000.0);
      for (int32_t bit = 0; bit < 10; ++bit)
        n += std::snprintf(line + n, sizeof line - n, ";%d", (s >> bit) & 1);
      std::snprintf(line + n, sizeof line - n, "\n");
      ok = std::fputs(line, f) >= 0 && ok;
      time += m_TickPeriod;
      Sleep(0);
    }
    ok = Finish(f, ok) && g_MainFrame.SaveScreenBitmap(bitmap);
  }
  PegPresentationManager::Watch self(this);  // the screen may be closed while the box runs
  ShowExportResult(ok, path, bitmap);
  if (!self.Get()) return;
  StartDrawing();
}
