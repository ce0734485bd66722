// The machine every rig stands on: a fresh CNC object on a fresh machine root with the kernel's
// manual clock (ManualClockMachine), and the tools over its ISO channels that the channel, cycle
// and screen tests share (IsoTools): the standard set-up of ISO 1 on eight axes, parameters,
// channels opened without their threads, lines loaded and compiled, files under the root.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/CNC.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "tests/core/CncProbe.h"
#include "tests/rig/WaitedTicks.h"

// Started in a fixture's SetUp, stopped in its TearDown.
// The kernel on the manual clock over a fresh machine root in the host's temporary folder (the
// pattern's XXXXXX made unique), removed again at the stop.
class ManualClockRoot {
 public:
  void Start(const char* pattern = "/tmp/cnc-test-XXXXXX") {
    krn::Start({.manualClock = true});
    std::string tmpl = pattern;
    root = mkdtemp(tmpl.data());
    krn::SetRoot(root);
  }
  void Stop() {
    krn::Shutdown();
    std::filesystem::remove_all(root);
  }
  std::string root;
};

class ManualClockMachine : public ManualClockRoot {
 public:
  void Start() {
    ManualClockRoot::Start();
    // The modules reach the CNC object through g_CNC: rebuild it in place for each test.
    g_CNC.~CNC();
    new (&g_CNC) CNC();
  }
  void Stop() {
    g_CNC.Stop();
    ManualClockRoot::Stop();
    // The stop asked for by this machine's Stop is not the next test's (which may build no CNC).
    krn::ResetStopRequest();
  }

  // Host path of a machine path, for checks on the bytes stored.
  static std::string Host(const char* path) {
    std::string host;
    krn::HostPath(path, &host);
    return host;
  }

  // The machine's time base as the start-up takes it from the cycle time (GEN 21): one tick of
  // the manual clock is one millisecond of the program's time.
  static void StartTimeBase() {
    g_CNC.SetParam(PAR_GENERAL, 0, gen::CYCLE_TIME_MS, 1.0);
    g_CNC.CorrectGeneralParams();
  }
  // The time base on the kernel's tick, the real-time cycle's stages off: they are left to the
  // played cycle.
  static void StartRunClock() {
    StartTimeBase();
    g_CNC.StopMachineCycle();
    krn::SetEventHook(krn::EVENT_TIMER_TICK, &CNC::RealTimeTickHook, &g_CNC, 1);
  }

  // Runs fn on a worker while the test thread advances the manual clock tick by tick, and
  // returns when fn has returned; `eachTick` runs on the test thread before each tick. A run
  // that waits longer than `waitedTicks` (0: the rig's default) fails the test and is stopped
  // (WaitedTicks).
  static void TickWhile(const std::function<void()>& fn, const std::function<void()>& eachTick = {},
                        uint64_t waitedTicks = 0) {
    std::atomic<bool> done{false};
    WaitedTicks waited(waitedTicks);
    std::thread worker([&] {
      waited.Watch();
      fn();
      done = true;
    });
    while (!done) {
      waited.BeforeTick();
      if (eachTick) eachTick();
      krn::AdvanceTicks(1);
      std::this_thread::yield();
    }
    worker.join();
  }

  // A machine file read in text mode (line ends as "\n") or as its bytes; none when it does not
  // exist.
  static std::optional<std::string> ReadMachineFile(const char* path, bool textMode) {
    FILE* f = krn::fopen(path, textMode ? "r" : "rb");
    if (!f) return std::nullopt;
    std::string out;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, f)) out.append(buffer, n);
    std::fclose(f);
    return out;
  }
  // In text mode; "" when it does not exist.
  static std::string ReadText(const char* path) { return ReadMachineFile(path, true).value_or(""); }
};

// A compiled statement as the tests compare it.
struct Rec {
  int flags;
  int code;
  double value;
  bool operator==(const Rec& o) const {
    return flags == o.flags && code == o.code && value == o.value;
  }
};

inline std::ostream& operator<<(std::ostream& os, const Rec& r) {
  return os << "{" << r.flags << "," << r.code << "," << r.value << "}";
}

struct IsoTools {
  // The axis letters X Y Z C A B U W and ISO 1 on 8 axes, plane X/Y and tool axis Z.
  static void SetUpChannels() {
    g_CNC.SetAxisLetters();
    SetGen(gen::CHANNEL1_AXES, 8);
    for (int i = 0; i < 8; ++i) SetGen(gen::At(gen::CHANNEL1_AXIS_FIRST, i), i);
    SetGen(gen::PLANE_AXIS1_ISO1, 0);
    SetGen(gen::PLANE_AXIS2_ISO1, 1);
    SetGen(gen::TOOL_AXIS_ISO1, 2);
    // A spindle without gear ranges: an S word sends its speed without a gear change.
    SetGen(gen::GEAR_CHANGE_TYPE, -1);
    // Rapid speed of every axis (the channel's rapid feed at a run's start).
    for (int a = 0; a < 8; ++a) SetAxis(a, axp::ISO_MAX_SPEED, 60.0);
  }

  static void SetGen(int n, double v) { g_CNC.SetParam(PAR_GENERAL, 0, n, v); }
  // General parameters, a number and its value a row.
  static void SetGens(std::initializer_list<std::pair<int, double>> values) {
    for (const auto& [n, v] : values) SetGen(n, v);
  }
  static void SetAxis(int a, int n, double v) { g_CNC.SetParam(PAR_AXIS, a, n, v); }
  // Parameters of axis a, a number and its value a row.
  static void SetAxisValues(int a, std::initializer_list<std::pair<int, double>> values) {
    for (const auto& [n, v] : values) SetAxis(a, n, v);
  }

  // A channel initialised without its thread.
  static IsoChannel& Open(int kind, int isoNumber = -1) {
    IsoChannel& ch = g_CNC.Iso().Channel(kind);
    ch.Init(kind, isoNumber < 0 ? kind : isoNumber, 0);
    ch.Close();
    return ch;
  }

  // Lines put into a slot as they would be loaded.
  static void Load(IsoChannel& ch, int slot, const std::vector<std::string>& lines) {
    ch.ClearSlot(slot);
    for (const std::string& l : lines) ch.Source(slot).AddLine(l.c_str());
  }

  static std::vector<Rec> Records(IsoChannel& ch, int slot, int block) {
    std::vector<Rec> out;
    BlockEntry e = ch.Program(slot).GetBlock(block);
    for (int k = 0; k < e.statementCount; ++k) {
      CompiledStatement s;
      ch.Program(slot).GetStatement(e.firstStatement + k, &s);
      out.push_back({s.flags, s.code, s.value});
    }
    return out;
  }

  // One line compiled alone into slot 93 as block 0.
  static int CompileOne(IsoChannel& ch, const std::string& line) {
    Load(ch, SLOT_IMMEDIATE, {line});
    int comp = 0;
    return ch.CompileLine(SLOT_IMMEDIATE, line.c_str(), 0, -1, comp);
  }

  // The program time base runs on the kernel tick: runs fn on a worker while the test thread
  // advances the manual clock, and returns when fn has returned.
  static void WithTicks(const std::function<void()>& fn) {
    ManualClockMachine::StartRunClock();
    ManualClockMachine::TickWhile(fn);
  }

  // Host path of a machine path, for checks on the bytes stored.
  static std::string Host(const char* path) { return ManualClockMachine::Host(path); }

  // A file under the machine root.
  static void WriteFile(const char* path, const std::string& bytes) {
    FILE* f = krn::fopen(path, "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
};
