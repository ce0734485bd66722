// The short forms G191, G193-G196: their checks, and the full block of the macro cycle they
// write where the axes stand.
#include <cstdio>

#include "core/params/GeneralParams.h"
#include "iso/CycleTable.h"
#include "tests/cycles/CycleHarness.h"
#include "tests/TestPaths.h"

namespace {

class ShortForms : public CycleHarness {
 protected:
  void SetUp() override {
    CycleHarness::SetUp();
    ASSERT_EQ(RunGraphic("G0 X10 Y20 Z50"), 0);
    gr->SetToolAndCorrectors(3);
    gr->SetSpindleSpeed(800);
  }
  // The block as the macro cycle got it: "G181.133 X10 ..." with values as %g.
  std::string Block() {
    BlockWord* w = gr->GetBlockWords();
    char text[64];
    std::snprintf(text, sizeof text, "G%.10g", w[0].value);
    std::string out = text;
    for (int k = 1; k < GetWordCount(w); ++k) {
      std::snprintf(text, sizeof text, " %c%g", w[k].letter, w[k].value);
      out += text;
    }
    return out;
  }
};

TEST_F(ShortForms, RewriteIntoTheMacroBlock) {
  const struct {
    const char* line;
    const char* block;
  } cases[] = {
      {"G191 Z2 Z-10 F0 S0 K0", "G181.133 X10 Y20 Z50 Z2 Z-10 K0 T3 D3 F500 S800"},
      {"G191.5 Z2 Z-10 F200 S100 K1", "G181.133 X10 Y20 Z50 Z2 Z-10 K1 T3 D3 F200 S100"},
      {"G193 Z2 Z-10 F0 S0 K0 Z2 Z1 Z0.5 Z0 Z0",
       "G183.1331 X10 Y20 Z50 Z2 Z-10 Z2 Z1 Z0.5 K0 Z1 Z0 T3 D3 F500 S800 Z0"},
      {"G194 Z2 Z-10 Z-1.25 S0 K0 Z0 K0",
       "G184.1231 X10 Y20 Z50 Z2 Z-10 Z1.25 K0 Z0 K0 T3 D3 S800"},
      {"G194 Z2 Z-10 Z1.5 S300 K0 Z0 K0",
       "G184.1131 X10 Y20 Z50 Z2 Z-10 Z1.5 K0 Z0 K0 T3 D3 S300"},
      {"G195 Z2 Z-10 F0 S0 K0 F50", "G185.1331 X10 Y20 Z50 Z2 Z-10 K0 F50 T3 D3 F500 S800"},
  };
  for (const auto& c : cases) {
    gr->SetSpindleSpeed(800);  // a cycle's S stays in force
    RunGraphic(c.line);
    EXPECT_EQ(Block(), c.block) << c.line;
  }
}

// G196 restarts the spindle the way its outputs show it turning; digit 2 picks the axis.
TEST_F(ShortForms, BoringTakesTheSpindleDirectionFromTheOutputs) {
  const struct {
    uint8_t outputs;
    const char* line;
    const char* g;
  } cases[] = {{0x10, "G196.11", "G186.11131"}, {0x01, "G196.12", "G186.12231"},
               {0x00, "G196.11", "G186.11331"}, {0x11, "G196.12", "G186.12131"}};
  for (const auto& c : cases) {
    g_CNC.Plc().SetOutputByte(0, c.outputs);
    RunGraphic(std::string(c.line) + " Z2 Z-10 F0 S0 K0 X1 F50");
    EXPECT_EQ(Block(), std::string(c.g) + " X10 Y20 Z50 Z2 Z-10 K0 X1 T3 D3 F500 S800")
        << int(c.outputs);
  }
}

// Refusals: the result and the faulty record, before anything is rewritten or drawn
// (tests/cycles/drilling/cases).
TEST_F(ShortForms, RefusalsNameTheirRecord) {
  cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/short_forms_refused.cases", CaseRunner());
}

// A tool axis that is one of the plane axes leaves no tool axis: every form refuses.
TEST_F(ShortForms, PlaneWithoutToolAxisIsRefused) {
  SetGen(gen::TOOL_AXIS_ISO1, 0);  // tool axis X, as the first plane axis
  IsoChannel& g = Open(3, 1);
  g.ResetState(-1, 0, 1, 0);
  ASSERT_LT(g.GetToolAxis(), 0);
  gr = &g;
  for (const char* line : {"G191 Z2 Z-10 F0 S0 K0", "G195 Z2 Z-10 F0 S0 K0 F50",
                           "G196.11 Z2 Z-10 F0 S0 K0 X1 F50"}) {
    EXPECT_EQ(RunGraphic(line), 3) << line;
    EXPECT_EQ(g.GetCycleErrorParameter(), 0) << line;
  }
}

}  // namespace

namespace {

class UnsupportedNumbers : public CycleHarness {};

TEST_F(UnsupportedNumbers, G282AndG292NameNoCycle) {
  EXPECT_EQ(GetCycleRun(282)(*gr), -1);
  EXPECT_EQ(GetCycleRun(292)(*gr), -1);
}

}  // namespace
