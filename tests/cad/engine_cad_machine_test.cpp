// CAD's machine over the controller, call by call (tests/rig/EngineForwards.h).
#include <gtest/gtest.h>

#include <cstring>

#include "cad/EngineCadMachine.h"
#include "core/CNC.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "tests/core/CncProbe.h"
#include "tests/rig/EngineForwards.h"
#include "tests/rig/Machine.h"
#include "ui/frame/MainFrame.h"

namespace cad_forwards {

using cad::CadMachine;
using engine_forwards::Engine;
using engine_forwards::Nothing;
using Row = engine_forwards::Row<CadMachine>;
using CadForwards = engine_forwards::Forwards<CadMachine>;

// Each row names the CadMachine methods it covers and holds two functions, one that prepares the
// controller and one that calls the machine and compares. The parameterised test runs them in that
// order for each row, with a new EngineCadMachine over the global g_CNC. Controller and main frame
// are shared by the rows, so a row that counts program lines has to start from a known list.
const Row kRows[] = {
    {"Services", Nothing,
     [](Engine&, CadMachine& m) { EXPECT_EQ(&m.Services(), static_cast<ControllerServices*>(&g_CNC)); }},
    {"Plane",
     [](Engine&) {
       IsoTools::SetUpChannels();
       // Plane Z/C (channel axes 2 and 3), tool axis Y; each plane axis its own settings.
       IsoTools::SetGens({{gen::PLANE_AXIS1_ISO1, 2}, {gen::PLANE_AXIS2_ISO1, 3}, {gen::TOOL_AXIS_ISO1, 1}});
       // The two plane axes get opposite diameter and direction settings, so mixing them up shows
       // in the check.
       IsoTools::SetAxis(2, axp::DIAMETER, 1.0);
       IsoTools::SetAxis(2, axp::DIRECTION, -1.0);
       IsoTools::SetAxis(3, axp::DIAMETER, 0.0);
       IsoTools::SetAxis(3, axp::DIRECTION, 1.0);
       IsoTools::Open(1);
     },
     [](Engine&, CadMachine& m) {
       const cad::CadPlane p = m.Plane();
       EXPECT_EQ(p.axis[0], 2);
       EXPECT_EQ(p.axis[1], 3);
       EXPECT_EQ(p.toolAxis, 1);
       EXPECT_EQ(p.letter[0], 'Z');
       EXPECT_EQ(p.letter[1], 'C');
       EXPECT_TRUE(p.diameter[0]);
       EXPECT_FALSE(p.diameter[1]);
       EXPECT_EQ(p.direction[0], -1);
       EXPECT_EQ(p.direction[1], 1);
       // The expected letters come from the channel itself, asked by channel axis 2 and 3 and not
       // by plane position 0 and 1.
       EXPECT_EQ(p.centre[0], uint8_t(g_CNC.Iso().Channel(1).GetCentreLetter(2)));
       EXPECT_EQ(p.centre[1], uint8_t(g_CNC.Iso().Channel(1).GetCentreLetter(3)));
       // If both letters were equal, the two comparisons above could not notice an exchange.
       EXPECT_NE(p.centre[0], p.centre[1]);
     }},
    {"ToolRadius",
     [](Engine&) {
       // Tool numbers count from one and records from zero, so tool 7 is read from record 6.
       // Record 7 holds another radius to expose an index that is off by one.
       g_CNC.GetToolRecord(6)->R = 4.25;
       g_CNC.GetToolRecord(7)->R = 1.5;
     },
     [](Engine&, CadMachine& m) { EXPECT_EQ(m.ToolRadius(7), 4.25); }},
    {"AppendProgramLine ProgramLineCount ProgramLine", Nothing,
     [](Engine&, CadMachine& m) {
       // The main frame is global and may still hold lines, which would upset the count and the
       // indices below.
       g_MainFrame.ClearProgramLines();
       EXPECT_TRUE(m.AppendProgramLine("G1 X5", nullptr));
       EXPECT_TRUE(m.AppendProgramLine("G1 Y7", nullptr));
       ASSERT_EQ(g_MainFrame.GetProgramLineCount(), 2);
       EXPECT_STREQ(g_MainFrame.GetProgramLine(1), "G1 Y7");
       EXPECT_EQ(m.ProgramLineCount(), 2);
       EXPECT_STREQ(m.ProgramLine(0), "G1 X5");
       EXPECT_STREQ(m.ProgramLine(1), "G1 Y7");
       g_MainFrame.ClearProgramLines();
     }},
    {"ClearProgramLines", [](Engine&) { g_MainFrame.AppendProgramLine("G1 X5", nullptr); },
     [](Engine&, CadMachine& m) {
       // The row's preparation appended a line, so a count of zero shows that the call reached the
       // main frame.
       m.ClearProgramLines();
       EXPECT_EQ(g_MainFrame.GetProgramLineCount(), 0);
     }},
};

TEST_P(CadForwards, ForwardsToTheEngine) {
  // The machine is created before the row prepares the controller, so it has to read the settings
  // when it is called; values copied on construction would be out of date.
  cad::EngineCadMachine machine(g_CNC);
  GetParam().set(*this);
  GetParam().check(*this, machine);
}

INSTANTIATE_TEST_SUITE_P(EngineCadMachine, CadForwards, ::testing::ValuesIn(kRows),
                         engine_forwards::RowName<CadMachine>);

}  // namespace cad_forwards
