// Time to redraw a full screen of about 60 widgets (a top band, eight soft keys and a screen of
// fields, a list and buttons) and to capture it as a BMP file.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/gui/gui.h"
#include "platform/kernel/kernel.h"

using namespace gui;

namespace {

// Fills the two fixed strips of the 800x600 picture. The seven prompts touch neither each other
// nor the edges; the eight keys tile the bottom edge in steps of 100 pixels, so key 2 covers x 200
// to 299. Key ids run downwards from 14 to 7.
void AddTopBand(PegWindow* root) {
  const int lefts[] = {5, 75, 390, 475, 560, 645, 715};
  const int rights[] = {69, 384, 469, 554, 639, 709, 794};
  const wchar_t* texts[] = {L"RUN", L"Main menu", L"512 MB", L"12/16/26", L"20:15:00", L"", L"Page: 2"};
  for (int i = 0; i < 7; ++i) {
    auto* p = new PegPrompt(PegRect(lefts[i], 5, rights[i], 34), texts[i], uint16_t(17 + i), 0x41);
    p->SetColor(0, 195);
    root->Add(p);
  }
  for (int k = 0; k < 8; ++k) {
    auto* key = new PegTextButton(PegRect(100 * k, 540, 100 * k + 99, 599), L"Start|Cycle", uint16_t(14 - k), 0x8080, L'|');
    key->RemoveStatus(PS_TAB_STOP);
    root->Add(key);
  }
}

// Adds the middle part between the two strips. With the top band's 7 prompts and 8 keys, its 24
// row widgets, list with 12 entries, 8 buttons and bar make 61 widgets, not counting the two
// windows.
void AddScreen(PegWindow* root) {
  auto* screen = new PegWindow(PegRect(0, 35, 799, 529), FF_NONE);
  screen->SetColor(0, PegColorLightGray);
  for (int i = 0; i < 12; ++i) {
    // Rectangles include both ends, so a row is 30 pixels high with 2 free below it; the last row,
    // i = 11, covers y 397 to 426.
    int y = 45 + 32 * i;
    auto* label = new PegPrompt(PegRect(10, y, 209, y + 29), L"Feed override", uint16_t(100 + i), 0x21);
    label->SetColor(0, 195);
    auto* field = new PegString(PegRect(215, y, 364, y + 29), L"1234.567", uint16_t(200 + i));
    screen->Add(label);
    screen->Add(field);
  }
  auto* list = new PegVertList(PegRect(380, 45, 789, 330), 3, FF_THIN);
  list->SetScrollMode(1);
  // Twelve entries of 32 pixels need 384, more than the list's height of 286, so the list cannot
  // show them all at once.
  for (int i = 0; i < 12; ++i) list->Add(new PegPrompt(PegRect(0, 0, 389, 31), L"N0010 G01 X100 Y200 F1000", uint16_t(i), 0xA082));
  screen->Add(list);
  for (int i = 0; i < 4; ++i) {
    screen->Add(new PegCheckBox(PegRect(380, 340 + 30 * i, 579, 367 + 30 * i), L"Bidirectional", uint16_t(300 + i)));
    screen->Add(new PegRadioButton(PegRect(590, 340 + 30 * i, 789, 367 + 30 * i), L"Continuous", uint16_t(310 + i)));
  }
  auto* bar = new PegProgressBar(PegRect(380, 470, 789, 499), 0x1102, 0, 100, 60);
  screen->Add(bar);
  root->Add(screen);
}

// The kernel is started and the fonts are built before the first widget is created. Pending work
// is run last, so that it does not fall into the first timed pass.
struct Fixture {
  Fixture() {
    krn::Start(krn::Options{true});
    BuildFonts();
    auto* root = new PegWindow(PegRect(0, 0, 799, 599), FF_NONE);
    root->SetColor(0, PegColorLightGray);
    AddTopBand(root);
    AddScreen(root);
    PegThing::Presentation()->Add(root);
    RunPending();
  }
};

// Built on the first call and then shared, so both benchmarks measure the same widgets whichever
// runs first.
Fixture& Screen60() {
  static Fixture fixture;
  return fixture;
}

void BM_RedrawFullScreen(benchmark::State& state) {
  Screen60();
  PegPresentationManager* pm = PegThing::Presentation();
  for (auto _ : state) {
    // Marked again on each pass, so that every Redraw has the full 800x600 area to paint.
    pm->InvalidateArea(PegRect(0, 0, 799, 599));
    pm->Redraw();
  }
}
BENCHMARK(BM_RedrawFullScreen)->Unit(benchmark::kMillisecond);

// Nothing is redrawn in the loop: the time is that of the capture alone, including allocating and
// freeing the byte vector on each pass.
void BM_CaptureScreenAsBmp(benchmark::State& state) {
  Screen60();
  for (auto _ : state) {
    std::vector<uint8_t> bmp = gui::Screen()->CaptureBmp(PegRect(0, 0, 799, 599));
    benchmark::DoNotOptimize(bmp.data());
  }
}
BENCHMARK(BM_CaptureScreenAsBmp)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
