// Soft key 8 "Save|To File": the records the screen holds as a semicolon-separated file in
// C:\TEMP and the whole screen beside it as a bitmap; a file that cannot be opened or written is
// reported as a writing error. The lines end with a line feed alone (the file is written as
// bytes), whatever the text mode of the drive.
#include <cstdio>
#include <string>

#include "commissioning/LoopYield.h"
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

// <name>.CSV: the header, then a line a sample, its time in seconds first and `write`'s columns
// after it; <name>.BMP: the screen. The result is said, then the picture drawn again.
template <class Samples, class Write>
void OscilloscopeScreen::ExportCsv(const std::string& name, const char* header, const Samples& samples, Write write) {
  char path[128], bitmap[128];
  std::snprintf(path, sizeof path, "%s\\%s.CSV", kFolder, name.c_str());
  std::snprintf(bitmap, sizeof bitmap, "%s\\%s.BMP", kFolder, name.c_str());
  bool ok = false;
  if (FILE* f = krn::fopen(path, "wb")) {
    ok = std::fputs(header, f) >= 0;
    double time = 0.0;
    LoopYield yield;
    for (const auto& sample : samples) {
      char line[256];
      const int n = std::snprintf(line, sizeof line, "%f", time / 1000.0);
      write(sample, line + n, sizeof line - n);
      ok = std::fputs(line, f) >= 0 && ok;
      time += m_TickPeriod;
      yield.Step();
    }
    ok = Finish(f, ok) && g_MainFrame.SaveScreenBitmap(bitmap);
  }
  PegPresentationManager::Watch self(this);  // the screen may be closed while the box runs
  ShowExportResult(ok, path, bitmap);
  if (!self.Get()) return;
  WriteTitleSuffix();  // the box's return shows the registered title, without the axis
  StartDrawing();
}

void OscilloscopeScreen::ExportAxisDataCsv() {
  ExportCsv(std::to_string(m_Axis) + "AXEDATA",
            "Time (sec);Ideal Pos;Real Pos;Ideal Speed;Real Speed;Reference Speed\n", m_Live,
            [](const ScopeRecord& r, char* line, size_t size) {
              std::snprintf(line, size, ";%f;%f;%f;%f;%f\n", r.idealPos, r.realPos, r.idealSpeedCalc,
                            r.realSpeedCalc, r.refSpeed);
            });
}

// One column per channel, the trigger's first: bits 0 to 9 of each sample under the header's
// ten channel columns.
void OscilloscopeScreen::ExportAnalyzerCsv() {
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
  ExportCsv("ANALYZER", header, m_Analyzer, [](uint16_t s, char* line, size_t size) {
    size_t n = 0;
    for (int32_t bit = 0; bit < 10; ++bit) n += std::snprintf(line + n, size - n, ";%d", (s >> bit) & 1);
    std::snprintf(line + n, size - n, "\n");
  });
}
