// The turning cycles' cases of tests/cycles/turning/cases, run by the cycle case driver
// (tests/cycles/CycleCases.h) as single blocks on ISO 1 or on the graphic channel.
#include "tests/cycles/CycleCases.h"
#include "tests/cycles/turning/TurningFixture.h"
#include "tests/TestPaths.h"

namespace {

class TurningCases : public TurningFixture {
 protected:
  void RunFile(const char* name) {
    cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/" + name, CaseRunner());
  }
};

// The cycle ends cleanly: no abort, its scratch value cleared, its end on the path record.
TEST_F(TurningCases, OutsideTurningRoughsToTheAllowanceThenFinishesAndFacesOut) {
  RunFile("shoulder_moves.cases");
  EXPECT_EQ(iso1->IsAbortRequested(), 0);
  EXPECT_EQ(iso1->GetCycleScratchValue(), 0.0);
  EXPECT_EQ(iso1->GetPathRecord()->flags & 0x7e, kPathCycleEnded);
}

TEST_F(TurningCases, ShoulderRefusedBlocksMoveNothing) {
  iso1->SetToolAndCorrectors(1);
  RunFile("shoulder_refused.cases");
}

TEST_F(TurningCases, TaperRefusedBlocksMoveNothing) {
  iso1->SetToolAndCorrectors(1);
  RunFile("taper_refused.cases");
}

TEST_F(TurningCases, RoundingRefusedBlocksMoveNothing) {
  iso1->SetToolAndCorrectors(1);
  RunFile("rounding_refused.cases");
}

// Each refused before anything moves and without counting a drilling.
TEST_F(TurningCases, DrillingDischargeRefusedBlocksMoveNothingAndCountNothing) {
  iso1->SetToolAndCorrectors(1);
  RunFile("drilling_discharge_refused.cases");
  EXPECT_EQ(iso1->GetOperationCount(OP_DRILLING), 0);
}

TEST_F(TurningCases, GroovingRefusedBlocks) {
  iso1->SetToolAndCorrectors(1);
  RunFile("grooving_refused.cases");
}

TEST_F(TurningCases, ArcSwellRefusedBlocks) { RunFile("arc_swell_refused.cases"); }

}  // namespace
