// The CAD core: one full solve of a 2,000-element profile into its finished contour (1,000
// lines of a star-shaped outline with a fillet at every corner), and the reading of a 5 MB DXF
// file of lines and arcs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <string>

#include "bench/BenchMachine.h"
#include "cad/dxf/DxfReader.h"
#include "cad/solver/ProfileSolver.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"

namespace {

// Ties the bench machine to a scope: the path that StartBenchMachine returns is kept, because
// StopBenchMachine needs it at the end.
struct Root {
  Root() : path(StartBenchMachine("cad")) { _mkdir("C:\\DXF"); }
  ~Root() { StopBenchMachine(path); }
  std::string path;
};

void BuildStar(cad::CadPiece& piece, int corners) {
  cad::CadProfile& p = *piece.NewProfile("Star", 0);
  int32_t id = 1;
  // Even corners lie at radius 100 and odd ones at 80. The last side ends at corner(corners), a
  // full turn round, which meets corner 0 only when the count is even: with 5 corners it would end
  // at radius 80 while the outline starts at 100.
  auto corner = [corners](int k, double* x, double* y) {
    const double a = 2.0 * M_PI * k / corners;
    const double r = (k % 2 == 0) ? 100.0 : 80.0;
    *x = r * std::cos(a);
    *y = r * std::sin(a);
  };
  for (int k = 0; k < corners; ++k) {
    double x0, y0, x1, y1;
    corner(k, &x0, &y0);
    corner(k + 1, &x1, &y1);
    cad::CadElement* line = p.NewElement(id++, cad::kLine);
    line->SetXI(x0, 1);
    line->SetYI(y0, 1);
    line->SetXF(x1, 1);
    line->SetYF(y1, 1);
    // A connection follows each line, the last included, so 1,000 corners give 2,000 elements:
    // lines take the odd ids, connections the even ones.
    p.NewElement(id++, cad::kConnection)->SetR(0.05);
  }
}

void BM_SolveProfileIntoEndElements(benchmark::State& state) {
  cad::CadPiece piece;
  BuildStar(piece, 1000);
  cad::ProfileSolver solver;
  cad::CadProfile& profile = *piece.Profiles()[0];
  for (auto _ : state) {
    // Clearing the previous contour is timed along with the solve; the last contour stays for the
    // counters below.
    profile.DeleteAllEndElements();
    solver.BuildEndElements(piece);
    benchmark::DoNotOptimize(profile.EndElements().size());
  }
  state.counters["elements"] = static_cast<double>(profile.Elements().size());
  state.counters["end_elements"] = static_cast<double>(profile.EndElements().size());
}
BENCHMARK(BM_SolveProfileIntoEndElements)->Unit(benchmark::kMillisecond);

void BM_ReadDxf5MB(benchmark::State& state) {
  Root root;
  std::string host;
  krn::HostPath("C:\\DXF\\BIG.DXF", &host);
  int64_t bytes = 0;
  {
    // The enclosing block closes the stream, so the file is fully written before the reader opens
    // it.
    std::ofstream out(host, std::ios::binary);
    out << "  0\nSECTION\n  2\nENTITIES\n";
    // The size is checked after each line and arc pair, so the file ends slightly over 5 MiB.
    for (int i = 0; bytes < 5 * 1024 * 1024; ++i) {
      out << "  0\nLINE\n  8\nWALL\n 10\n" << i << ".125\n 20\n0.5\n 30\n0.0\n 11\n" << i + 1
          << ".125\n 21\n7.25\n 31\n0.0\n";
      out << "  0\nARC\n  8\nHOLES\n 10\n" << i << ".0\n 20\n3.0\n 30\n0.0\n 40\n2.5\n 50\n0.0\n"
          << " 51\n90.0\n";
      bytes = out.tellp();
    }
    out << "  0\nENDSEC\n  0\nEOF\n";
    bytes = out.tellp();
  }
  size_t elements = 0;
  for (auto _ : state) {
    // A new profile for each read keeps elements from accumulating; building and destroying it is
    // timed too.
    cad::CadProfile target;
    cad::DxfReader reader("C:\\DXF\\BIG.DXF");
    reader.SetTarget(&target);
    if (!reader.DoRead(false)) state.SkipWithError("read failed");
    elements = target.Elements().size();
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["elements"] = static_cast<double>(elements);
}
BENCHMARK(BM_ReadDxf5MB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
