// DXF files at the size shops send: a drawing of 100,000 lines and arcs on one layer (12,500
// outlines of four lines and four corner arcs, in a shuffled order, as drawings come), written
// by ezdxf (Debian's python3-ezdxf, installed by scripts/setup.sh) in DXF R2000. Beside
// ezdxf's own `readfile` of the same file, the processor time of
// - the DXF reader's read of the file into its temporary profile;
// - that read and the import of its layer: the elements joined end to end into profiles, the
//   tree items made, the circles named (the main panel's ImportDxfLayer, the drawing stopped);
//   the import alone is the chaining's time;
// - the same read and import of the drawing moved 100 km from the origin, and of the drawing in
//   metres stretched to 100 km long, against the one near the origin.
// Each runs several times, in turns, so that their ratios compare runs made under the same load;
// the fastest run of each counts. ezdxf runs in its own process, which reports the processor
// time of its read alone. The load average is printed before and after; the figures close the
// output as `key: value`. CNC_BENCH_SMOKE=1: one round of 2,000 entities (the benchmark runs).
//
//   build/bench/bench/dxf_import [rounds, default 3] [entities, default 100000]
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include "bench/BenchClock.h"
#include "bench/BenchSmoke.h"
#include "bench/CadBenchMachine.h"
#include "cad/CadEditorWindow.h"
#include "cad/dxf/DxfReader.h"
#include "cad/panel/CadMainPanel.h"
#include "core/CNC.h"
#include "app/MachiningCycles.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "platform/gui/gui.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "tests/cad/EngineMachine.h"

namespace {

constexpr const char* kPython = "/usr/bin/python3";

// Writes the drawing with ezdxf: the benchmarks' shop drawing of so many entities.
constexpr const char* kWriter = CNC_BENCH_DIR "/shop_dxf.py";

// Reads the drawing with ezdxf and prints the processor time of the read alone.
const char* kReader = R"(
import sys, time
import ezdxf
t = time.process_time()
doc = ezdxf.readfile(sys.argv[1])
print(time.process_time() - t)
)";

std::string LoadAverageText() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

bool RunPython(const std::string& script, const std::string& args, std::string* out) {
  const std::string command = std::string(kPython) + " " + script + " " + args;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  char buffer[256];
  std::string text;
  while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
  const int status = pclose(pipe);
  if (out) *out = text;
  return status == 0;
}

struct Machine {
  Machine() { root = StartCadBenchMachine("dxf"); }
  ~Machine() { StopCadBenchMachine(root); }
  std::string root;
};

// The drawings: near the origin, 100 km out, in metres 100 km long.
struct Drawing {
  const char* kind;
  const char* path;
  std::string host;
};

// One read of the file: its processor time, the elements and layers read.
double ReadOnce(const char* path, cad::CadProfile* target, cad::DxfReader** keep, bool* whole) {
  auto* reader = new cad::DxfReader(path);
  reader->SetTarget(target);
  const double t0 = ProcessSeconds();
  *whole = reader->DoRead(false);
  const double t = ProcessSeconds() - t0;
  if (keep)
    *keep = reader;
  else
    delete reader;
  return t;
}

// The read and the import of the layer into an empty piece; the import alone in `chain`.
double ImportOnce(CadEditorWindow* window, const char* path, double* chain, size_t* profiles, bool* whole) {
  cad::CadPiece& piece = window->Piece();
  piece.DeleteAllProfiles();
  piece.DeleteAllNodes();
  window->MainPanel()->Tree().ClearBelowRoot();
  cad::CadProfile temporary;
  cad::DxfReader* kept = nullptr;
  const double t = ReadOnce(path, &temporary, &kept, whole);
  const double t0 = ProcessSeconds();
  window->MainPanel()->ResetExtents();
  window->MainPanel()->ImportDxfLayer("PARTS", temporary);
  *chain = ProcessSeconds() - t0;
  delete kept;
  *profiles = piece.Profiles().size();
  return t + *chain;
}

}  // namespace

int main(int argc, char** argv) {
  const bool smoke = BenchSmoke();
  const int rounds = smoke ? 1 : argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const int entities = smoke ? 2000 : argc > 2 ? std::max(8, std::atoi(argv[2])) : 100000;
  std::printf("load average before: %s\n", LoadAverageText().c_str());
  Machine machine;
  const std::string reader = machine.root + "/read_dxf.py";
  std::ofstream(reader) << kReader;
  Drawing drawings[] = {{"near", "C:\\DXF\\SHOP.DXF", ""}, {"far", "C:\\DXF\\FAR.DXF", ""},
                        {"metres", "C:\\DXF\\METRES.DXF", ""}};
  for (Drawing& d : drawings) {
    krn::HostPath(d.path, &d.host);
    if (!RunPython(kWriter, d.host + " " + std::to_string(entities) + " " + d.kind, nullptr)) {
      std::fprintf(stderr, "dxf_import: ezdxf could not write the drawing (%s, python3-ezdxf)\n", kPython);
      return 1;
    }
  }
  const auto bytes = std::filesystem::file_size(drawings[0].host);

  auto* window = new CadEditorWindow(0, 35, nullptr, "C:\\ISO\\TORCAD\\SHOP", 8, cad_test::Engine());
  PegThing::Presentation()->Add(window);
  gui::RunPending();
  window->WaitDrawing();
  window->StopDrawing();

  double ezdxf = 1e300, read = 1e300, chain = 1e300;
  double import[3] = {1e300, 1e300, 1e300};
  size_t elements = 0, profiles[3] = {0, 0, 0};
  for (int round = 0; round < rounds; ++round) {
    std::string text;
    if (!RunPython(reader, drawings[0].host, &text)) {
      std::fprintf(stderr, "dxf_import: ezdxf could not read the drawing\n");
      return 1;
    }
    ezdxf = std::min(ezdxf, std::atof(text.c_str()));

    bool whole = false;
    {
      cad::CadProfile target;
      read = std::min(read, ReadOnce(drawings[0].path, &target, nullptr, &whole));
      elements = target.Elements().size();
    }
    if (!whole) {
      std::fprintf(stderr, "dxf_import: the reader did not read the drawing whole\n");
      return 1;
    }
    for (int d = 0; d < 3; ++d) {
      double c = 0.0;
      import[d] = std::min(import[d], ImportOnce(window, drawings[d].path, &c, &profiles[d], &whole));
      if (d == 0) chain = std::min(chain, c);
      if (!whole) {
        std::fprintf(stderr, "dxf_import: the reader did not read the %s drawing whole\n", drawings[d].kind);
        return 1;
      }
    }
  }
  PegThing::Presentation()->Remove(window);
  delete window;

  std::printf("file: %d entities, %.1f MB; read: %zu elements; imported: %zu profiles (far %zu, metres %zu)\n",
              entities, static_cast<double>(bytes) / 1e6, elements, profiles[0], profiles[1], profiles[2]);
  std::printf("processor seconds, fastest of %d: ezdxf readfile %.3f, read %.3f, read + import %.3f "
              "(import %.3f), 100 km out %.3f, in metres 100 km long %.3f\n",
              rounds, ezdxf, read, import[0], chain, import[1], import[2]);
  std::printf("load average after: %s\n", LoadAverageText().c_str());
  // The same outlines must come in wherever the drawing lies.
  if (profiles[1] != profiles[0] || profiles[2] != profiles[0]) {
    std::fprintf(stderr, "dxf_import: the far drawings gave other profiles\n");
    return 1;
  }
  std::printf("dxf_read_to_ezdxf_%d: %.4g\n", entities, read / ezdxf);
  std::printf("dxf_import_to_ezdxf_read_%d: %.4g\n", entities, import[0] / ezdxf);
  std::printf("dxf_chain_to_ezdxf_read_%d: %.4g\n", entities, chain / ezdxf);
  std::printf("dxf_import_far_to_near_%d: %.4g\n", entities, import[1] / import[0]);
  std::printf("dxf_import_metres_to_near_%d: %.4g\n", entities, import[2] / import[0]);
  return 0;
}
