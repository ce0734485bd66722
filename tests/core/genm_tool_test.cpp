// Tool change and the tool in the spindle.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/kernel/files.h"
#include "tests/core/genm_rig.h"
#include "tests/iso/IsoChannelProbe.h"

namespace {

// Runs tool changes on both channels and checks that four places agree afterwards: the coolant
// outputs, the channel's active tool, the general parameter holding the tool, and the parameter
// file on disk. ToolChange answers 1 after a manual change, 0 when the tool stays or the macro
// made the change, and 2 on failure. The changes without a macro go through Start and Finish,
// which move time for them; the macro cases call it on the test thread, where no time passes.
class GenmToolTest : public GenmRig {
 protected:
  void SetUp() override {
    GenmRig::SetUp();
    // Stored tools are looked for in a file in this directory, so it has to exist before the first
    // change.
    _mkdir("C:\\PAR");
  }

  std::string GenParFile() {
    // A file that is not there gives an empty string, so a search in it fails the expectation
    // instead of stopping the test.
    std::ifstream f(Host("C:\\PAR\\GENPAR.TXT"));
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
};

TEST_F(GenmToolTest, ManualChangeSwitchesCoolantOffAndStoresTheTool) {
  ch().SetToolNumber(3);
  plc().SetOutputBit(1, 5, 1);
  plc().SetOutputBit(1, 3, 1);
  Start([this] { return genm().ToolChange(1, 7, 0); });
  EXPECT_EQ(Finish(), 1);
  EXPECT_FALSE(Out(1, 5));
  EXPECT_FALSE(Out(1, 3));
  EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 112), 7.0);
  EXPECT_EQ(genm().GetChannelToolNumber(1), 7);
  EXPECT_EQ(ch().GetActiveTool(), 7);
  EXPECT_EQ(ch().GetCorrector(), 7);
  EXPECT_NE(GenParFile().find("112 = 7"), std::string::npos);
}

TEST_F(GenmToolTest, SameToolKeepsTheCoolantOn) {
  ch().SetToolNumber(4);
  plc().SetOutputBit(1, 5, 1);
  Start([this] { return genm().ToolChange(1, 4, 0); });
  EXPECT_EQ(Finish(), 0);
  EXPECT_TRUE(Out(1, 5));
  // The tool reaches the file even though nothing was changed.
  EXPECT_NE(GenParFile().find("112 = 4"), std::string::npos);
}

TEST_F(GenmToolTest, SecondChannelStoresInItsOwnParameter) {
  ch(2).SetToolNumber(1);
  Start([this] { return genm().ToolChange(2, 9, 0); });
  EXPECT_EQ(Finish(), 1);
  EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 542), 9.0);
  // Channel 2 must leave channel 1's stored tool at 0.
  EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 112), 0.0);
}

TEST_F(GenmToolTest, ToolOutOfRangeFailsAndKeepsTheTool) {
  ch().SetToolNumber(3);
  Gen(112, 3);
  plc().SetOutputBit(1, 5, 1);
  Start([this] { return genm().ToolChange(1, 300, 0); });
  EXPECT_EQ(Finish(), 2);
  // The refused change still switches the coolant off, so a failure is not free of side effects.
  EXPECT_FALSE(Out(1, 5));
  EXPECT_TRUE(Fmd(1, 0));
  EXPECT_EQ(ch().GetActiveTool(), 3);
  EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 112), 3.0);
}

// Regression: a tool put in by the SYS-M06 macro must survive a restart like a manual one.
TEST_F(GenmToolTest, ToolChangedByMacroIsStoredToo) {
  for (double answer : {0.0, 1.0}) {
    SCOPED_TRACE(answer);
    Macro(6, answer);
    // Each pass uses its own tool, so the second cannot pass on what the first one stored.
    int tool = answer == 0.0 ? 21 : 22;
    EXPECT_EQ(genm().ToolChange(1, tool, 0), 0);
    EXPECT_EQ(ch().GetActiveTool(), tool);
    EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 112), tool);
    EXPECT_NE(GenParFile().find("112 = " + std::to_string(tool)), std::string::npos);
  }
}

TEST_F(GenmToolTest, MacroErrorStoresNothing) {
  Gen(112, 5);
  ch().SetToolNumber(5);
  Macro(6, -1.0);
  EXPECT_EQ(genm().ToolChange(1, 8, 0), 2);
  EXPECT_EQ(ch().GetActiveTool(), 5);
  EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 112), 5.0);
}

TEST_F(GenmToolTest, StoredToolReadsBack) {
  struct Case {
    int channel;
    double stored;
    int tool;
  };
  // 251 and -3 lie outside the accepted range and read as 0; channels 0 and 3 read as 0 although
  // the parameter holds a valid 17.
  const Case cases[] = {{1, 17, 17}, {1, 251, 0}, {1, -3, 0}, {0, 17, 0}, {3, 17, 0}};
  for (const Case& c : cases) {
    Gen(112, c.stored);
    EXPECT_EQ(genm().GetChannelToolNumber(c.channel), c.tool) << c.channel << " " << c.stored;
  }
}

}  // namespace
