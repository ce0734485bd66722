// Load and compile speed of part programs on ISO channel 1.
//
// A CAM program of straight moves (G1 X.. Y.. Z.. F.., 0.001 mm, CR LF line ends) is written to
// the machine root at 100,000, 300,000 and 1,000,000 lines, loaded into the main slot through the
// channel's own load path (IsoChannel::LoadProgramFile, text mode through the drives) and
// compiled whole (IsoChannel::CompileProgram). In the same run the same file is read plainly, as
// `wc -l` does (read() into a buffer, lines counted), and the ratio of the two is printed. Times
// are the processor time of the thread (the best of three runs), so that other processes on the
// machine do not count; the wall-clock figures are printed beside them. Peak memory is the
// process's high-water mark above the empty process, per line. A mixed program of the language's
// other statements is compiled as well, for its own speed.
// The whole process is timed too, as an operator would time it against `wc -l`: this program
// started again on the file (machine start, load, compile, exit) and `wc -l` on the same file,
// each five times; the medians of their processor times (user and system, from wait4) are
// compared, and the wall-clock medians printed beside.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <malloc.h>
#include <time.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchClock.h"
#include "bench/BenchSmoke.h"
#include "core/CNC.h"
#include "iso/IsoModule.h"
#include "platform/kernel/files.h"

namespace {

// Seconds of processor time of this thread (reads and page faults included): engineers share
// the machine, and its wall-clock time counts the other processes too. Wall time is printed
// beside it.
struct Stopwatch {
  using Clock = std::chrono::steady_clock;
  Clock::time_point wall0 = Clock::now();
  double cpu0 = ThreadSeconds();
  double Cpu() const { return ThreadSeconds() - cpu0; }
  double Wall() const { return std::chrono::duration<double>(Clock::now() - wall0).count(); }
};

// A field of /proc/self/status in kB (VmRSS, VmHWM), or -1.
long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  size_t n = std::strlen(key);
  while (std::getline(in, line))
    if (line.compare(0, n, key) == 0 && line[n] == ':') return std::atol(line.c_str() + n + 1);
  return -1;
}

// Starts a new high-water mark at the present resident size.
void ResetPeak() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
}

// A tool path of short straight moves: a slowly descending spiral of varying radius.
void WriteCamProgram(const std::string& hostPath, int lines) {
  std::FILE* f = std::fopen(hostPath.c_str(), "wb");
  if (f == nullptr) return;
  std::fputs("%\r\nO1000\r\nG90 G17\r\n", f);
  for (int i = 3; i < lines; ++i) {
    double t = i * 0.001;
    double r = 40.0 + 30.0 * std::sin(t * 0.37);
    std::fprintf(f, "G1 X%.3f Y%.3f Z%.3f F%d\r\n", r * std::cos(t), r * std::sin(t),
                 -5.0 * std::fmod(t, 1.0), 800 + (i % 7) * 100);
  }
  std::fclose(f);
}

// As `wc -l` reads: large reads into one buffer, line ends counted. Seconds; lines in *count.
double PlainRead(const std::string& hostPath, long* count, double* wall = nullptr) {
  static char buffer[1 << 17];
  Stopwatch watch;
  int fd = ::open(hostPath.c_str(), O_RDONLY);
  long lines = 0;
  ssize_t n;
  while (fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0) {
    const char* end = buffer + n;
    for (const char* p = buffer; (p = static_cast<const char*>(std::memchr(p, '\n', end - p))); ++p)
      ++lines;
  }
  if (fd >= 0) ::close(fd);
  *count = lines;
  if (wall) *wall = watch.Wall();
  return watch.Cpu();
}

struct Figures {
  int lines = 0;
  double read = 1e9, load = 1e9, compile = 1e9, total = 1e9;
  double readWall = 1e9, compileWall = 1e9, totalWall = 1e9;
  double bytesPerLine = 0.0;
  int result = -1;
  int records = 0;
};

Figures Measure(IsoChannel& ch, const std::string& hostPath, const char* path, int lines,
                long emptyKb) {
  Figures f;
  f.lines = lines;
  WriteCamProgram(hostPath, lines);
  long counted = 0;
  PlainRead(hostPath, &counted);  // into the page cache
  constexpr int kRepeats = 3;
  for (int k = 0; k < kRepeats; ++k) {
    ch.ClearSlot(SLOT_MAIN);
    malloc_trim(0);
    if (k == 0) ResetPeak();
    double readWall = 0.0;
    f.read = std::min(f.read, PlainRead(hostPath, &counted, &readWall));
    f.readWall = std::min(f.readWall, readWall);
    Stopwatch loading;
    int loaded = ch.LoadProgramFile(SLOT_MAIN, path);
    double load = loading.Cpu(), loadWall = loading.Wall();
    Stopwatch compiling;
    f.result = loaded ? ch.CompileProgram(SLOT_MAIN, 0, 0) : -9;
    double compile = compiling.Cpu(), compileWall = compiling.Wall();
    f.compileWall = std::min(f.compileWall, compileWall);
    f.totalWall = std::min(f.totalWall, loadWall + compileWall);
    if (k == 0) f.bytesPerLine = (StatusKb("VmHWM") - emptyKb) * 1024.0 / lines;
    f.records = ch.Program(SLOT_MAIN).GetStatementCount();
    f.load = std::min(f.load, load);
    f.compile = std::min(f.compile, compile);
    f.total = std::min(f.total, load + compile);
  }
  ch.ClearSlot(SLOT_MAIN);
  malloc_trim(0);
  std::remove(hostPath.c_str());
  std::printf("%7d lines (%ld read), processor time: plain read %.4f s, load %.3f s, compile "
              "%.3f s (result %d, %d records): %.0f lines/s compiled, load + compile %.1f x the "
              "read, peak %.0f bytes per line; wall clock: %.0f lines/s, %.1f x the read\n",
              lines, counted, f.read, f.load, f.compile, f.result, f.records, lines / f.compile,
              f.total / f.read, f.bytesPerLine, lines / f.compileWall, f.totalWall / f.readWall);
  std::fflush(stdout);
  return f;
}

// The language beside the moves: arcs, assignments, conditions, display statements.
std::string MixedLine(int i) {
  char buf[96];
  switch (i % 8) {
    case 0:
      std::snprintf(buf, sizeof buf, "N%d G1 X%.3f Y%.3f F%d", i, i * 0.01, -i * 0.02,
                    100 + i % 900);
      break;
    case 1: std::snprintf(buf, sizeof buf, "G2 X%.3f Y%.3f I5 J0", i * 0.01, i * 0.03); break;
    case 2: std::snprintf(buf, sizeof buf, "G3 X%.3f Y0 R12.5", i * 0.01); break;
    case 3: std::snprintf(buf, sizeof buf, "[P%d]=[P%d]+%d", i % 400, (i + 1) % 400, i % 17); break;
    case 4: std::snprintf(buf, sizeof buf, "IF[P%d]>=%dTHENN%d", i % 400, i % 50, i - 4); break;
    case 5:
      std::snprintf(buf, sizeof buf, "G0 X[P%d] Y-[P%d] Z5 (RAPID)", i % 400, (i + 3) % 400);
      break;
    case 6: std::snprintf(buf, sizeof buf, "DSP1,2,3,\"VALUE\",8,3,[P%d]", i % 400); break;
    default: std::snprintf(buf, sizeof buf, "M%d S%d", 3 + i % 2, 1000 + i % 3000); break;
  }
  return buf;
}

double MixedCompile(IsoChannel& ch, int lines) {
  ch.ClearSlot(SLOT_MAIN);
  for (int i = 0; i < lines; ++i) ch.Source(SLOT_MAIN).AddLine(MixedLine(i).c_str());
  Stopwatch watch;
  int result = ch.CompileProgram(SLOT_MAIN, 0, 0);
  double seconds = watch.Cpu();
  std::printf("mixed program: %d lines compiled in %.3f s of processor time (result %d): %.0f "
              "lines/s\n",
              lines, seconds, result, lines / seconds);
  ch.ClearSlot(SLOT_MAIN);
  return lines / seconds;
}

// The machine as the measured process starts it: ISO channel 1 on eight axes.
IsoChannel& StartMachine(const std::string& root) {
  krn::SetRoot(root);
  krn::Start({.manualClock = true});
  g_CNC.SetAxisLetters();
  g_CNC.SetParam(PAR_GENERAL, 0, 190, 8);
  for (int i = 0; i < 8; ++i) g_CNC.SetParam(PAR_GENERAL, 0, 191 + i, i);
  IsoChannel& ch = g_CNC.Iso().Channel(CH_ISO1);
  ch.Init(CH_ISO1, 1, 0);
  ch.Close();
  return ch;
}

// The measured process: start, load, compile, exit; 0 when the program compiled.
int CompileProcess(const char* root, const char* path) {
  IsoChannel& ch = StartMachine(root);
  int result = ch.LoadProgramFile(SLOT_MAIN, path) ? ch.CompileProgram(SLOT_MAIN, 0, 0) : -9;
  krn::Shutdown();
  return result == 0 ? 0 : 1;
}

struct ProcessTimes {
  double cpu = 0.0, wall = 0.0;
  int status = -1;
};

// Runs argv to its end; its processor time (user and system) and wall-clock time.
ProcessTimes RunProcess(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  ProcessTimes t;
  Stopwatch watch;
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    rusage usage{};
    if (wait4(pid, &t.status, 0, &usage) == pid) {
      t.wall = watch.Wall();
      t.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  return t;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n == 0 ? 0.0 : (n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]));
}

// The whole compile process over `wc -l` on the same file: processor times' medians, and the
// wall clock's in *wallRatio.
double ProcessRatio(const std::string& self, const std::string& root, int lines,
                    double* wallRatio) {
  std::string name = "PROC" + std::to_string(lines) + ".TXT";
  std::string hostPath = root + "/C/ISO/" + name;
  WriteCamProgram(hostPath, lines);
  long counted = 0;
  PlainRead(hostPath, &counted);  // into the page cache
  std::vector<double> cpu, wall, wcCpu, wcWall;
  int failed = 0;
  for (int k = 0; k < 5; ++k) {
    ProcessTimes p = RunProcess({self, "--process", root, "C:\\ISO\\" + name});
    ProcessTimes w = RunProcess({"wc", "-l", hostPath});
    failed += p.status != 0 || w.status != 0;
    cpu.push_back(p.cpu);
    wall.push_back(p.wall);
    wcCpu.push_back(w.cpu);
    wcWall.push_back(w.wall);
  }
  std::remove(hostPath.c_str());
  double ratio = Median(cpu) / std::max(Median(wcCpu), 1e-6);
  *wallRatio = Median(wall) / std::max(Median(wcWall), 1e-6);
  std::printf("%7d lines, whole process (medians of 5%s): compile process %.3f s processor time "
              "(%.3f s wall), wc -l %.4f s (%.4f s wall): %.1f x (wall clock %.1f x)\n",
              lines, failed ? ", SOME FAILED" : "", Median(cpu), Median(wall), Median(wcCpu),
              Median(wcWall), ratio, *wallRatio);
  std::fflush(stdout);
  return ratio;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--process") == 0) return CompileProcess(argv[2], argv[3]);
  std::string pattern =
      (std::filesystem::temp_directory_path() / "cnc-iso-compile-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const std::string root = pattern;
  std::filesystem::create_directories(root + "/C/ISO");
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<std::pair<int, std::pair<double, double>>> processRatios;
  const bool smoke = BenchSmoke();
  for (int lines : {100'000, 1'000'000}) {
    if (smoke && lines != 100'000) continue;
    if (smoke) lines = 2'000;
    double wallRatio = 0.0;
    double ratio = ProcessRatio(self, root, lines, &wallRatio);
    processRatios.push_back({lines, {ratio, wallRatio}});
  }
  IsoChannel& ch = StartMachine(root);
  malloc_trim(0);
  long emptyKb = StatusKb("VmRSS");

  std::vector<Figures> figures;
  for (int lines : {100'000, 300'000, 1'000'000}) {
    if (smoke && lines == 1'000'000) continue;
    if (smoke) lines /= 100;
    std::string name = "CAM" + std::to_string(lines) + ".TXT";
    figures.push_back(Measure(ch, root + "/C/ISO/" + name, ("C:\\ISO\\" + name).c_str(), lines,
                              emptyKb));
  }
  double mixed = MixedCompile(ch, smoke ? 3'000 : 300'000);
  krn::Shutdown();
  std::filesystem::remove_all(root);

  // Cost per line from the smallest to the largest program: 1.0 is linear.
  const Figures& small = figures.front();
  const Figures& large = figures.back();
  double linearity = (large.total / large.lines) / (small.total / small.lines);
  for (const Figures& f : figures)
    std::printf("compile_lines_per_s_%d: %.0f\n", f.lines, f.lines / f.compile);
  for (const Figures& f : figures)
    std::printf("compile_to_read_ratio_%d: %.1f\n", f.lines, f.total / f.read);
  for (const Figures& f : figures)
    std::printf("compile_bytes_per_line_%d: %.1f\n", f.lines, f.bytesPerLine);
  std::printf("compile_cost_per_line_1000000_to_100000: %.2f\n", linearity);
  std::printf("compile_mixed_lines_per_s_300000: %.0f\n", mixed);
  for (const auto& [lines, ratios] : processRatios) {
    std::printf("compile_process_to_wc_ratio_%d: %.1f\n", lines, ratios.first);
    std::printf("compile_process_to_wc_wall_ratio_%d: %.1f\n", lines, ratios.second);
  }
  return 0;
}
