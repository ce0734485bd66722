// Statement timers, bit filters and the pulse counter, driven scan by scan on the program clock.
#include "io/plc/PLC_Module.h"
#include "tests/iso/IsoFixture.h"
#include "tests/rig/Runs.h"

namespace {

// Time moves only through Scan, and a timer or filter changes state there; a statement executed
// between two scans reads what the last one left.
class TimerStatements : public IsoFixture {
 protected:
  void SetUp() override {
    IsoFixture::SetUp();
    ch = &Open(1);
    // One tick a millisecond, the clock 100 s on.
    ManualClockMachine::StartRunClock();
    krn::AdvanceTicks(100000);
  }
  int Exec(const std::string& line) {
    RunTools::ReadyLine(*ch, line);
    return ch->ExecuteStatement();
  }
  // Variable 1 is preset to -1, so a statement that writes nothing cannot pass with the value of
  // an earlier read.
  double Get(const std::string& line) {
    ch->SetVariable(1, -1.0);
    EXPECT_EQ(Exec(line), 0) << line;
    return ch->GetVariable(1);
  }
  // The image update that runs before each scan of the channel's PLC program.
  void Scan(int ms = 0) {
    // The clock moves before the updates, so both count the elapsed time in this same scan.
    krn::AdvanceTicks(ms);
    ch->UpdateStatementTimers();
    ch->UpdateBitFilters();
  }
  // Inputs count from 1, so I3 is bit 2 of byte 0. The whole byte is written, which clears its
  // other inputs.
  void SetI3(int on) { g_CNC.Plc().SetInputByte(0, on ? 1 << 2 : 0); }
  IsoChannel* ch = nullptr;
};

TEST_F(TimerStatements, TimerRunsForItsTimeAndReportsItsEndForOneScan) {
  ASSERT_EQ(Exec("TIMSET5,2.0,1,0"), 0);
  Scan();
  EXPECT_EQ(Get("[P1]=TIMGET5"), 1.0);
  // 1990 ms is just short of the 2.0 s; the 20 ms scan below brings it to 2010 and ends the timer.
  Scan(1990);
  EXPECT_EQ(Get("[P1]=TIMGET5"), 1.0);
  EXPECT_EQ(Get("[P1]=TIMEND5"), 0.0);
  Scan(20);
  EXPECT_EQ(Get("[P1]=TIMGET5"), 0.0);
  EXPECT_EQ(Get("[P1]=TIMEND5"), 1.0);
  Scan(10);
  EXPECT_EQ(Get("[P1]=TIMEND5"), 0.0);
}

TEST_F(TimerStatements, HoldFreezesTheTimeAndResetEndsWithoutAnEnd) {
  ASSERT_EQ(Exec("TIMSET5,2.0,1,0"), 0);
  Scan(500);
  ASSERT_EQ(Exec("TIMSET5,2.0,0,1"), 0);  // hold only
  Scan(5000);
  EXPECT_EQ(Get("[P1]=TIMGET5"), 1.0);
  ASSERT_EQ(Exec("TIMSET5,0,0,0"), 0);  // hold released, no restart
  Scan(1000);
  EXPECT_EQ(Get("[P1]=TIMGET5"), 1.0);
  // Timer 5 sits at index 4. Of its 2.0 s, 0.5 ran before the hold and 1.0 after it, while the 5 s
  // held do not count: 0.5 is left.
  EXPECT_NEAR(IsoChannelProbe::Timers(*ch).m_Timers[4].remaining, 0.5, 1e-9);
  ASSERT_EQ(Exec("TIMRES5,1"), 0);
  Scan(10);
  EXPECT_EQ(Get("[P1]=TIMGET5"), 0.0);
  EXPECT_EQ(Get("[P1]=TIMEND5"), 0.0);
}

TEST_F(TimerStatements, NumbersOutsideOneToHundredEndWithThree) {
  EXPECT_EQ(Exec("TIMSET0,1,1,0"), 3);
  EXPECT_EQ(Exec("TIMRES101,1"), 3);
  // The 7 must survive: a refused statement leaves its target alone.
  ch->SetVariable(1, 7.0);
  EXPECT_EQ(Exec("[P1]=TIMGET101"), 3);
  EXPECT_EQ(Exec("[P1]=TIMEND0"), 3);
  EXPECT_EQ(ch->GetVariable(1), 7.0);
}

TEST_F(TimerStatements, FilterPassesOnlyALevelHeldLongerThanItsTime) {
  SetI3(0);
  EXPECT_EQ(Get("[P1]=FILT1,[I3],0.5"), 0.0);
  SetI3(1);
  Scan(10);
  Scan(300);
  EXPECT_EQ(Get("[P1]=FILT1,[I3],0.5"), 0.0);
  SetI3(0);  // a glitch restarts the time
  Scan(10);
  SetI3(1);
  Scan(10);
  // Without the restart, the 300 ms from before the glitch plus these 450 would exceed the 0.5 s.
  // Counted afresh they fall short, and the next 60 ms pass it.
  Scan(450);
  EXPECT_EQ(Get("[P1]=FILT1,[I3],0.5"), 0.0);
  Scan(60);
  EXPECT_EQ(Get("[P1]=FILT1,[I3],0.5"), 1.0);
  // A short drop never reaches the target either.
  SetI3(0);
  Scan(200);
  SetI3(1);
  Scan(10);
  EXPECT_EQ(Get("[P1]=FILT1,[I3],0.5"), 1.0);
}

TEST_F(TimerStatements, FilterBitMustBeAnImageBitWithinItsBytes) {
  // F400 is the last flag accepted. P3 is refused because it is a variable, not a bit of the
  // image.
  EXPECT_EQ(Exec("[P1]=FILT2,[F400],0.1"), 0);
  EXPECT_EQ(Exec("[P1]=FILT2,[F401],0.1"), 3);
  EXPECT_EQ(Exec("[P1]=FILT2,[P3],0.1"), 3);
  EXPECT_EQ(Exec("[P1]=FILT2,[I193],0.1"), 3);
  EXPECT_EQ(Exec("[P1]=FILT0,[I1],0.1"), 3);
  EXPECT_EQ(Exec("[P1]=FILT101,[I1],0.1"), 3);
}

TEST_F(TimerStatements, CountHandsItsJobToThePlcRuntime) {
  PLC_Module& plc = g_CNC.Plc();
  ASSERT_EQ(Exec("[O5]=COUNT[I3]"), 0);
  EXPECT_EQ(plc.GetTemporary(39 + 4), 5);  // ISO 1: output number
  EXPECT_EQ(plc.GetTemporary(39 + 3), 3);  // input number
  EXPECT_NE(plc.GetMFunctionStatus(2), 0);
  // Output 0 cancels the job: the status goes back to 0.
  ASSERT_EQ(Exec("[O0]=COUNT[I3]"), 0);
  EXPECT_EQ(plc.GetMFunctionStatus(2), 0);
  EXPECT_EQ(Exec("[O161]=COUNT[I3]"), 3);
  EXPECT_EQ(Exec("[P5]=COUNT[I3]"), 3);
}

}  // namespace
