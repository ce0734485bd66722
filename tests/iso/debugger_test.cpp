// The PLC debugger (breakpoints and run states of the system programs) and the PLC image that
// the channel updates before each scan of its PLC program.
#include <memory>

#include "io/plc/PLC_Module.h"
#include "tests/iso/ChannelSetup.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/RunFixture.h"

namespace {

class Debugger : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    ch = &Open(1);
    // A live channel: a halted program ends on the stop request
    IsoChannelProbe::Threads(*ch).m_StopRequest = 0;
    ch->ResetState(-1, 0, 1, 0);
    for (int v = 30; v <= 32; ++v) ch->SetVariable(v, 0);
  }
  void LoadSystem(int slot, const std::vector<std::string>& lines) {
    Load(*ch, slot, lines);
    ASSERT_EQ(ch->CompileProgram(slot, 2, 1), 0);
  }
  void TearDown() override {
    run.reset();
    RunFixture::TearDown();
  }
  // Runs macro 6 on a worker while the test plays the debugger screen and drives the clock.
  void StartMacro() {
    run = std::make_unique<PlayedRun>([this] { result = ch->ExecuteSystemProgram(6); });
  }
  // The macro's end, once it runs on.
  int EndMacro() {
    run->Finish();
    return result;
  }
  int FinishMacro() {
    ch->DebugRun(6);
    return EndMacro();
  }
  bool Until(const std::function<bool()>& cond) { return run->Until(cond); }
  bool Halted() { return ch->GetDebugState(6) == 1 && ch->IsProgramExecuting(6) == 1; }
  // The state reads 1 as soon as a step begins, while the step's word group still runs: the
  // step is done once the macro's thread (the only one waiting on ticks here) waits again.
  // The wait count is an atomic the thread raises after the group, so the group's writes
  // are seen by the reads that follow.
  bool Parked() { return Halted() && krn::TickWaiterCount() > 0; }

  IsoChannel* ch = nullptr;
  std::unique_ptr<PlayedRun> run;
  std::atomic<int> result{-2};
};

TEST_F(Debugger, TenBreakpointsPerProgram) {
  for (int line = 0; line < 11; ++line) ch->AddBreakpoint(5, line);
  EXPECT_EQ(ch->GetBreakpointCount(5), 10);
  EXPECT_EQ(ch->IsBreakpoint(5, 9), 1);
  EXPECT_EQ(ch->IsBreakpoint(5, 10), 0);  // the eleventh is ignored
  ch->ClearBreakpoints(5);
  ch->AddBreakpoint(-1, 4);
  ch->AddBreakpoint(-1, 4);
  ch->RemoveBreakpoint(-1, 4);  // only the first entry goes
  EXPECT_EQ(ch->GetBreakpointCount(-1), 1);
  EXPECT_EQ(ch->IsBreakpoint(-1, 4), 1);
  ch->RemoveBreakpoint(-1, 7);  // not present
  EXPECT_EQ(ch->GetBreakpointCount(-1), 1);
  ch->AddBreakpoint(-1, -1);
  ch->AddBreakpoint(90, 1);
  EXPECT_EQ(ch->GetBreakpointCount(-1), 1);
  EXPECT_EQ(ch->GetBreakpointCount(90), 0);
  EXPECT_EQ(ch->IsBreakpoint(-2, 4), 0);
  ch->ClearAllBreakpoints();
  EXPECT_EQ(ch->GetBreakpointCount(-1), 0);
}

TEST_F(Debugger, RunStatesAndTheirRange) {
  ch->DebugStep(3);
  EXPECT_EQ(ch->GetDebugState(3), 2);
  ch->DebugStop(3);
  EXPECT_EQ(ch->GetDebugState(3), 3);
  ch->DebugRun(3);
  EXPECT_EQ(ch->GetDebugState(3), 0);
  EXPECT_EQ(ch->GetDebugState(90), 1);
  EXPECT_EQ(ch->GetDebugState(-2), 1);
  ch->DebugStep(90);  // nothing
}

TEST_F(Debugger, BreakpointOnTheFirstLineHaltsBeforeTheFirstBlock) {
  LoadSystem(6, {"[P30]=1", "[P31]=1", "[P32]=1"});
  ch->AddBreakpoint(6, 0);
  StartMacro();
  EXPECT_TRUE(Until([&] { return Halted(); }));
  EXPECT_EQ(ch->GetVariable(30), 0.0);
  EXPECT_EQ(FinishMacro(), 0);
  EXPECT_EQ(ch->GetVariable(32), 1.0);
}

TEST_F(Debugger, StepRunsExactlyOneWordGroup) {
  LoadSystem(6, {"[P30]=1", "F50 G91", "[P31]=1", "[P32]=1"});
  ch->SetProgrammedFeed(10.0);
  ch->SetIncrementalMode(0);  // absolute
  ch->AddBreakpoint(6, 1);
  StartMacro();
  EXPECT_TRUE(Until([&] { return Parked() && ch->GetVariable(30) == 1.0; }));
  EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_ProgrammedFeed, 10.0);
  ch->DebugStep(6);  // F50; the breakpoint halts again before G91 of the same line
  EXPECT_TRUE(
      Until([&] { return Parked() && IsoChannelProbe::Feeds(*ch).m_ProgrammedFeed == 50.0; }));
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_AbsoluteMode, 1);
  ch->DebugStep(6);  // G91, then halted before the next line
  EXPECT_TRUE(Until([&] { return Parked() && IsoChannelProbe::Modal(*ch).m_AbsoluteMode == 0; }));
  EXPECT_EQ(ch->GetVariable(31), 0.0);
  EXPECT_EQ(FinishMacro(), 0);
  EXPECT_EQ(ch->GetVariable(32), 1.0);
}

TEST_F(Debugger, StopEndsTheProgramAndLeavesItHalted) {
  LoadSystem(6, {"[P30]=1", "[P31]=1"});
  ch->SetExecutionPosition(4, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
  ch->AddBreakpoint(6, 1);
  StartMacro();
  EXPECT_TRUE(Until([&] { return Halted(); }));
  ch->DebugStop(6);
  EXPECT_TRUE(Until([&] { return run->Done(); }));
  EXPECT_EQ(EndMacro(), 0);
  EXPECT_EQ(ch->GetDebugState(6), 1);
  EXPECT_EQ(ch->GetVariable(31), 0.0);
  // The macro's frame is dropped
  EXPECT_EQ(IsoChannelProbe::Position(*ch).m_ExecPos.slot, SLOT_MAIN);
  EXPECT_EQ(IsoChannelProbe::Position(*ch).m_ExecPos.block, 4);
  EXPECT_EQ(ch->IsProgramExecuting(6), 0);
}

TEST_F(Debugger, ScanSkippedInsideAMacroAndRefusedWithAFullStack) {
  LoadSystem(SLOT_PLC, {"[P30]=[P30]+1"});
  LoadSystem(6, {"[P31]=1"});
  ch->SetPlcEnabled(true);
  ch->SetVariable(0, 0);
  ch->SetExecutionPosition(0, 6, 1, 2, 0, nullptr, 0, 0);
  EXPECT_EQ(ch->ExecuteSystemProgram(-1), 0);
  EXPECT_EQ(ch->GetVariable(30), 0.0);
  EXPECT_EQ(ch->GetVariable(0), 0.0);
  ch->SetExecutionPosition(0, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
  ChannelSetup::EnterCalls(*ch, CALL_STACK);
  EXPECT_EQ(ch->ExecuteSystemProgram(6), 4);
  EXPECT_EQ(ch->GetVariable(31), 0.0);
  ChannelSetup::ReturnFromCalls(*ch);
}

TEST_F(Debugger, ImageTakesEdgesOfInputsOutputsAndFlags) {
  PLC_Module& plc = g_CNC.Plc();
  plc.SetInputByte(2, 0x01);
  plc.SetOutputByte(1, 0x80);
  plc.SetFlagBit(7, 4, 1);
  ch->InitPlcImage();  // the present bytes are no edge
  EXPECT_EQ(IsoChannelProbe::PlcDebug(*ch).m_PlcImage.inputRising[2], 0);
  plc.SetInputByte(2, 0x03);
  plc.SetPhysicalOutputBit(1, 7, 1);
  plc.SetFlagBit(7, 4, 0);
  ch->UpdatePlcImage();
  EXPECT_EQ(IsoChannelProbe::PlcDebug(*ch).m_PlcImage.inputRising[2], 0x02);
  EXPECT_EQ(IsoChannelProbe::PlcDebug(*ch).m_PlcImage.inputFalling[2], 0x00);
  // Already on in the logical image
  EXPECT_EQ(IsoChannelProbe::PlcDebug(*ch).m_PlcImage.outputRising[1], 0x00);
  EXPECT_EQ(IsoChannelProbe::PlcDebug(*ch).m_PlcImage.flagFalling[7], 0x10);
  ch->UpdatePlcImage();
  EXPECT_EQ(IsoChannelProbe::PlcDebug(*ch).m_PlcImage.inputRising[2], 0x00);
  EXPECT_EQ(IsoChannelProbe::PlcDebug(*ch).m_PlcImage.flagFalling[7], 0x00);
}

// Timers run down and filters follow their bit only when a scan updates the image.
TEST_F(Debugger, ScanUpdatesTimersAndFiltersFirst) {
  LoadSystem(SLOT_PLC, {"[P30]=1"});
  ch->InitPlcImage();
  // Timer 1 of 50 ms, running at the previous image update; filter 1 on input 17 (byte 2,
  // bit 0) with 10 ms, the input off when it was set.
  ChannelSetup::Lines(*ch, {"TIMSET1,0.05,1,0", "[P40]=FILT1,[I17],0.01"});
  ch->UpdatePlcImage();
  const auto& t = IsoChannelProbe::Timers(*ch).m_Timers[0];
  const auto& f = IsoChannelProbe::Timers(*ch).m_Filters[0];
  ASSERT_EQ(t.state & 3, 3);  // running, and running at the previous update
  g_CNC.Plc().SetInputByte(2, 0x01);
  WithTicks([] { Sleep(100); });
  EXPECT_EQ(t.state & 1, 1);  // no scan yet
  ch->SetPlcEnabled(true);
  int r = -2;
  WithTicks([&] { r = ch->ExecuteSystemProgram(-1); });
  ASSERT_EQ(r, 0);
  EXPECT_EQ(t.remaining, 0.0);
  EXPECT_EQ(t.state & 1, 0);
  EXPECT_NE(t.state & 8, 0);  // ended in this scan
  EXPECT_EQ(f.state & 2, 2);  // the raw bit follows at once, the filtered one after its time
  EXPECT_EQ(f.state & 1, 0);
}

}  // namespace
