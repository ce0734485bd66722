// A CNC object on the manual clock whose machine functions run on a worker thread, as they do on
// the channel and "Bios" threads, while the test plays the PLC image and moves time one tick at
// a time in lock-step with the worker's polls.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "core/GENM_Module.h"
#include "iso/IsoModule.h"
#include "tests/core/CncFixture.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/core/RecordingDisplay.h"
#include "tests/core/CncProbe.h"
#include "tests/io/plc/PlcProbe.h"
#include "tests/rig/WaitedTicks.h"

class GenmRig : public CncFixture {
 protected:
  void SetUp() override {
    CncFixture::SetUp();
    ManualClockMachine::StartTimeBase();
    krn::SetEventHook(krn::EVENT_TIMER_TICK, &CNC::RealTimeTickHook, &g_CNC, 1);
    RecordingDisplay::Installed().m_Shown.clear();
    RecordingDisplay::Installed().m_LinesCleared = 0;
  }

  void TearDown() override {
    if (worker_.joinable()) EndSequence();
    CncFixture::TearDown();
  }

  GENM_Module& genm() { return g_CNC.Genm(); }
  PLC_Module& plc() { return g_CNC.Plc(); }
  IsoChannel& ch(int k = 1) { return g_CNC.Iso().Channel(k); }

  void Gen(int n, double v) { g_CNC.SetParam(PAR_GENERAL, 0, n, v); }
  void Axis(int a, int n, double v) { g_CNC.SetParam(PAR_AXIS, a, n, v); }
  // The test plays the cycle's inputs: written under the scheduler lock, as the cycle writes them.
  void In(int byte, int bit, int v = 1) {
    krn::SchedulerGuard rt;
    uint8_t m = static_cast<uint8_t>(1u << bit);
    const int32_t was = plc().GetInputByte(byte);
    plc().SetInputByte(byte, v ? (was | m) : (was & ~m));
  }
  bool Out(int byte, int bit) { return plc().GetOutputBit(byte, bit) != 0; }
  bool Flag(int byte, int bit) { return plc().GetFlagBit(byte, bit) != 0; }
  bool Fmd(int byte, int bit) { return plc().GetFmdBit(byte, bit) != 0; }
  // A temporary word, read and written between two cycles as the machine's threads do.
  struct TempWord {
    int n;
    operator int32_t() const { return g_CNC.Plc().GetTemporary(n); }
    TempWord& operator=(int32_t v) {
      g_CNC.Plc().SetTemporary(n, v);
      return *this;
    }
  };
  TempWord U(int n) { return TempWord{n}; }
  int32_t Now() { return g_CNC.GetTimeMs(); }

  // A macro SYS-M<slot> compiled into its slot as the loader does; its run answers #100.
  void Macro(int slot, double answer, int k = 1) {
    ProgramSource& src = ch(k).Source(slot);
    ch(k).ClearSlot(slot);
    std::string line = "[P100]=" + std::to_string(static_cast<int>(answer));
    src.AddLine(line.c_str());
    ASSERT_EQ(ch(k).CompileProgram(slot, 2, 1), 0);
    ch(k).SetVariable(100, answer == -1.0 ? 0.0 : -1.0);  // what a macro that did not run leaves
  }

  // ISO 1 set up from its general parameters, as the start-up sets it up: eight channel axes on
  // the machine axes of their number (letters X Y Z C A B U W), the spindle on channel axis
  // `spindleAxis`, the spindle options (GEN 60) and the ramp time at full speed (GEN 62, ms).
  // The channel starts afresh with them, without its thread.
  void Iso1Spindle(int spindleAxis, int options, int rampMs = 0) {
    g_CNC.SetAxisLetters();
    Gen(gen::CHANNEL1_AXES, 8);
    for (int i = 0; i < 8; ++i) Gen(gen::At(gen::CHANNEL1_AXIS_FIRST, i), i);
    Gen(gen::SPINDLE_AXIS_ISO1, spindleAxis);
    Gen(gen::SPINDLE_OPTIONS_ISO1, options);
    Gen(gen::SPINDLE_RAMP_ISO1, rampMs);
    IsoTools::Open(CH_ISO1);
  }
  // The channel's spindle is machine axis 3 (letter C), channel axis 3.
  void SpindleOnAxis3(int options = 0) { Iso1Spindle(3, options); }

  // The PLC channel's programs loaded as a power start loads them (C:\PLC holds none here): the
  // loader waits on the time base, which this thread moves.
  void LoadPlcPrograms() {
    std::atomic<bool> loaded{false};
    int32_t result = 0;
    std::thread loader([&] {
      int32_t failed = 0;
      result = ch(0).LoadPlcPrograms(&failed);
      loaded = true;
    });
    while (!loaded) {
      krn::AdvanceTicks(1);
      std::this_thread::yield();
    }
    loader.join();
    ASSERT_EQ(result, 1);
    ASSERT_TRUE(ch(0).ArePlcProgramsLoaded());
  }

  // Runs the sequence on the worker; its result goes to result().
  void Start(std::function<int32_t()> body) {
    done_ = false;
    worker_ = std::thread([this, body] {
      workerHandle_ = GetCurrentThread();
      result_ = body();
      done_ = true;
    });
  }

  // One tick, then the worker polls at least once more on the new time (or ends).
  void Step() {
    uint32_t polls = GENM_Module::GetPollCount();
    krn::AdvanceTicks(1);
    for (int i = 0; i < 20000000 && !done_ && GENM_Module::GetPollCount() < polls + 2; ++i)
      std::this_thread::yield();
  }

  // Ticks until the condition holds or maxMs pass; true when it held.
  bool RunUntil(const std::function<bool()>& cond, int maxMs = 100000) {
    for (int t = 0; t < maxMs; ++t) {
      if (cond()) return true;
      Step();
    }
    return cond();
  }

  // Waits for the worker to end (ticking meanwhile); the sequence's result.
  int32_t Finish(int maxMs = 100000) {
    RunUntil([this] { return done_.load(); }, maxMs);
    EXPECT_TRUE(done_.load()) << "the sequence did not end";
    EndSequence();
    return result_;
  }

  // The emergency ends any wait of a sequence still running, within a few ticks it waits for; one
  // that does not end on it fails the test and gets the program's stop (WaitedTicks).
  void EndSequence() {
    if (!done_) {
      g_CNC.SetEmergency(1);
      WaitedTicks waited(1000);
      waited.Watch(workerHandle_.load());
      while (!done_) {
        waited.BeforeTick();
        krn::AdvanceTicks(1);
        std::this_thread::yield();
      }
    }
    worker_.join();
  }

  bool Done() { return done_; }

  // The PLC program's side of the reset request: acknowledge M-function record 0 when posted.
  void AckResetRequests() {
    if (plc().GetMFunctionStatus(0)) plc().SetMFunctionStatus(0, 0);
  }

  std::thread worker_;
  std::atomic<HANDLE> workerHandle_{0};
  std::atomic<bool> done_{true};
  std::atomic<int32_t> result_{-99};
};
