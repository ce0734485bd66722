// The canned drilling cycles' cases of tests/cycles/drilling/cases, run by the cycle case driver
// (tests/cycles/CycleCases.h) as main programs of ISO 1.
#include "tests/cycles/CycleCases.h"
#include "tests/cycles/drilling/CannedFixture.h"

namespace {

class CannedCases : public CannedFixture {
 protected:
  void RunFile(const char* name) {
    cycle_cases::Runner r;
    r.channel = [this](const std::string& name) { return name.empty() ? ch : nullptr; };
    r.setGen = [](gen::Number n, double v) { g_CNC.SetParam(PAR_GENERAL, 0, n, v); };
    r.clear = [this] { moves.clear(); };
    r.run = [this](IsoChannel& c, const std::vector<std::string>& lines) {
      return RunLines(c, lines);
    };
    r.targets = [this](int axis) { return AxisTargets(axis); };
    cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/" + name, r);
  }
};

TEST_F(CannedCases, LevelsAndRepetitions) { RunFile("canned_levels.cases"); }

TEST_F(CannedCases, PecksAndTheirBackOff) { RunFile("canned_pecks.cases"); }

}  // namespace
