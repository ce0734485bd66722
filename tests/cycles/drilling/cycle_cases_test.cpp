// The canned drilling cycles' cases of tests/cycles/drilling/cases, run by the cycle case driver
// (tests/cycles/CycleCases.h) as main programs of ISO 1.
#include "tests/cycles/CycleCases.h"
#include "tests/cycles/drilling/CannedFixture.h"
#include "tests/TestPaths.h"

namespace {

class CannedCases : public CannedFixture {
 protected:
  void RunFile(const char* name) {
    cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/" + name, CaseRunner());
  }
};

TEST_F(CannedCases, LevelsAndRepetitions) { RunFile("canned_levels.cases"); }

TEST_F(CannedCases, PecksAndTheirBackOff) { RunFile("canned_pecks.cases"); }

}  // namespace
