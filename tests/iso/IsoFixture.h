// A fresh CNC object with the axis letters X Y Z C A B U W and ISO channel 1 set up on 8 axes,
// plane X/Y and tool axis Z; channels are initialised and their threads stopped again, so that
// the tests drive them from the test thread.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "tests/core/CncFixture.h"
#include "tests/core/CncProbe.h"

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

class IsoFixture : public CncFixture {
 protected:
  void SetUp() override {
    CncFixture::SetUp();
    g_CNC.SetAxisLetters();
    SetGen(190, 8);
    for (int i = 0; i < 8; ++i) SetGen(191 + i, i);
    SetGen(67, 0);
    SetGen(68, 1);
    SetGen(65, 2);
    // A spindle without gear ranges: an S word sends its speed without a gear change.
    SetGen(130, -1);
    // Rapid speed of every axis (the channel's rapid feed at a run's start).
    for (int a = 0; a < 8; ++a) SetAxis(a, 58, 60.0);
  }

  static void SetGen(int n, double v) { g_CNC.SetParam(PAR_GENERAL, 0, n, v); }
  static void SetAxis(int a, int n, double v) { g_CNC.SetParam(PAR_AXIS, a, n, v); }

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
    CncProbe::TickPeriod() = 1.0;
    CncProbe::CycleEnable() = 0;
    krn::SetEventHook(krn::EVENT_TIMER_TICK, &CNC::RealTimeTickHook, &g_CNC, 1);
    std::atomic<bool> done{false};
    std::thread worker([&] {
      fn();
      done = true;
    });
    while (!done) {
      krn::AdvanceTicks(1);
      std::this_thread::yield();
    }
    worker.join();
  }

  // A file under the machine root.
  void WriteFile(const char* path, const std::string& bytes) {
    FILE* f = krn::fopen(path, "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
};
