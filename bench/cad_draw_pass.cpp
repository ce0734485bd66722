// The CAD editor's drawing pass: one full pass (every profile solved, its finished contour
// rebuilt and drawn, every macro's call compiled on the graphic channel and sketched) of a
// drawing imported from a DXF file of 2,000 elements (20 closed outlines of 50 lines and 50
// arcs each), with 20 machining macros, drawn by the "Draw TorCad" thread into the headless
// frame buffer while the main panel is shown. Figures: milliseconds per pass and elements
// per second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>

#include "bench/CadBenchMachine.h"
#include "cad/CadEditorWindow.h"
#include "cad/dxf/DxfReader.h"
#include "cad/panel/CadMainPanel.h"
#include "core/CNC.h"
#include "app/MachiningCycles.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "macros/MacroFormCatalogue.h"
#include "platform/gui/gui.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "tests/cad/EngineMachine.h"

namespace {

constexpr int kOutlines = 20, kSides = 50;

// One closed outline: a polygon whose corners are cut by arcs, every element meeting the next.
void WriteOutline(std::ostream& out, double cx, double cy) {
  const double r = 40.0, cut = 0.02;  // radians of each corner given to its arc
  auto point = [&](double a) { return std::make_pair(cx + r * std::cos(a), cy + r * std::sin(a)); };
  for (int k = 0; k < kSides; ++k) {
    const double a0 = 2.0 * M_PI * k / kSides, a1 = 2.0 * M_PI * (k + 1) / kSides;
    const auto [x0, y0] = point(a0 + cut);
    const auto [x1, y1] = point(a1 - cut);
    out << "  0\nLINE\n  8\nBENCH\n 10\n" << x0 << "\n 20\n" << y0 << "\n 11\n" << x1 << "\n 21\n" << y1 << "\n";
    // The arc about the outline's centre from the line's end to the next line's start.
    out << "  0\nARC\n  8\nBENCH\n 10\n" << cx << "\n 20\n" << cy << "\n 40\n" << r << "\n 50\n"
        << (a1 - cut) * 180.0 / M_PI << "\n 51\n" << (a1 + cut) * 180.0 / M_PI << "\n";
  }
}

std::string CallOf(int32_t g, const double (&values)[6]) {
  auto form = NewMacroForm();
  g_MacroFormCatalogue.GetForm(form.get(), g);
  std::ostringstream out;
  out << "G" << g;
  for (int i = 0; i < 6 && i < form->editCount[0]; ++i) out << " " << form->letters[0][i] << values[i];
  out << "\n";
  return out.str();
}

struct Editor {
  Editor() {
    root = StartCadBenchMachine("cad-pass");
    std::string host;
    krn::HostPath("C:\\DXF\\BENCH.DXF", &host);
    {
      std::ofstream out(host, std::ios::binary);
      out.precision(12);
      out << "  0\nSECTION\n  2\nENTITIES\n";
      for (int i = 0; i < kOutlines; ++i) WriteOutline(out, 100.0 * (i % 5), 100.0 * (i / 5));
      out << "  0\nENDSEC\n  0\nEOF\n";
    }
    window = new CadEditorWindow(0, 35, nullptr, "C:\\ISO\\TORCAD\\BENCH", 8, cad_test::Engine());
    PegThing::Presentation()->Add(window);
    gui::RunPending();
    window->WaitDrawing();
    // The import as the main panel makes it, the layer chosen.
    cad::CadProfile temporary;
    cad::DxfReader reader("C:\\DXF\\BENCH.DXF");
    reader.SetTarget(&temporary);
    reader.DoRead(false);
    window->StopDrawing();
    window->MainPanel()->ImportDxfLayer("BENCH", temporary);
    cad::CadPiece& piece = window->Piece();
    for (int i = 0; i < kOutlines; ++i) {
      cad::CadMacro* m = piece.NewMacro("G176", piece.GetCounterId(), false);
      piece.NewNode(m->GetId(), false);
      piece.IncCounterId();
      const double polygon[6] = {100.0 * (i % 5), 100.0 * (i / 5), 10, 0, 0, 6};
      m->SetIsoText(CallOf(176, polygon).c_str());
    }
    for (const auto& p : piece.Profiles()) elements += static_cast<int64_t>(p->Elements().size());
    macros = static_cast<int64_t>(piece.Macros().size());
  }
  ~Editor() {
    window->StopDrawing();
    PegThing::Presentation()->Remove(window);
    delete window;
    StopCadBenchMachine(root);
  }
  std::string root;
  CadEditorWindow* window = nullptr;
  int64_t elements = 0, macros = 0;
};

void BM_FullDrawingPass(benchmark::State& state) {
  Editor editor;
  CadEditorWindow& w = *editor.window;
  for (auto _ : state) {
    w.StopDrawing();
    w.SetFullRedraw(true);
    for (const auto& p : w.Piece().Profiles()) p->DeleteAllEndElements();
    w.StartDrawing();
    w.WaitDrawing();
  }
  state.counters["elements"] = static_cast<double>(editor.elements);
  state.counters["macros"] = static_cast<double>(editor.macros);
  state.counters["profiles"] = static_cast<double>(w.Piece().Profiles().size());
  state.counters["elements_per_s"] =
      benchmark::Counter(static_cast<double>(editor.elements), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FullDrawingPass)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
