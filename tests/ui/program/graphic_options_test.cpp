// What the path drawing shows by default, and the colour of each motion type, with and without
// the main frame's tool colours.
#include <gtest/gtest.h>

#include "tests/rig/SaveFaults.h"
#include "tests/ui/ScreenFixture.h"  // the data folder of the text tables
#include "tests/ui/program/GraphicsFixture.h"
#include "ui/frame/MainFrame.h"
#include "ui/program/graphics/GraphicOptions.h"

namespace {

using GraphicOptionsTest = GraphicsFixture;

TEST_F(GraphicOptionsTest, StartsWithRapidAndWorkDrawnAndEveryMacroMove) {
  const GraphicOptions o;
  const uint8_t expected[8] = {1, 1, 0, 1, 0, 1, 0, 0};
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&o);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bytes[i], expected[i]) << i;
}

TEST_F(GraphicOptionsTest, MotionTypesTakeTheirColoursAndTheToolColoursWhenEnabled) {
  // Types 2, 7 and 21 are the tool-coloured ones; the rest never change.
  const UCHAR fixed[24] = {PegColorWhite, 9,   9,   PegColorDarkCyan, 87,  87,
                           PegColorDarkBlue, PegColorDarkBlue, 82, PegColorYellow,
                           PegColorDarkMagenta, PegColorLightGray, 9, PegColorCyan, 9, 168,
                           51, PegColorLightGray, 195, PegColorWhite, 51, 82, PegColorDarkRed,
                           75};
  MainFrame::ToolColorTable table;
  table.enabled = 1;
  const int32_t tools[9] = {1, 2, 5, 5, 0, 0, 0, 0, 0};  // 5 first listed third
  const int32_t colors[9] = {12, 38, 44, 185, 76, 92, 108, 140, 156};
  std::copy(tools, tools + 9, table.tool);
  std::copy(colors, colors + 9, table.color);
  struct Case {
    uint8_t enabled;
    int32_t tool;
    UCHAR toolColour;  // for types 2, 7 and 21
  } cases[] = {{1, 5, 44}, {1, 9, 9}, {1, 0, 76}, {1, 1, 12}, {0, 5, 0}};
  for (const Case& c : cases) {
    table.enabled = c.enabled;
    g_MainFrame.SetToolColorTable(table);
    GraphicViewport vp(nullptr, 800, 495, ControllerScreenMachine(), ControllerScreenMachine());
    vp.SetToolNumber(c.tool);
    for (int type = 0; type < 24; ++type) {
      const bool toolColoured = type == 2 || type == 7 || type == 21;
      const UCHAR expected = c.enabled && toolColoured ? c.toolColour : fixed[type];
      EXPECT_EQ(vp.ColorOfMotionType(type), expected)
          << "type " << type << " tool " << c.tool << " enabled " << int(c.enabled);
    }
  }
  // The frame's loaded table is the one the viewport reads.
  EXPECT_EQ(&g_MainFrame.GetToolColorTable(), &g_MainFrame.GetToolColors());
}

// The tool colour table saved over an old one while the save fails, stops at each step or is
// killed (tests/rig/SaveFaults.h): the old table or the new one stays, whole.
TEST_F(GraphicOptionsTest, ToolColourTableSaveBrokenOffLeavesTheOldTableOrTheNewOne) {
  g_MainFrame.SaveToolColorTable();
  MainFrame::ToolColorTable table = g_MainFrame.GetToolColorTable();
  table.enabled = 1;
  for (int k = 0; k < MainFrame::kToolColors; ++k) table.tool[k] = 10 + k;
  g_MainFrame.SetToolColorTable(table);
  SaveFaults rounds("C:\\PAR\\TABLE_TOOL_COLOR.TXT", [] { g_MainFrame.SaveToolColorTable(); });
  const SaveRoundsResult r = rounds.Run(200, 20);
  EXPECT_EQ(r.damaged, 0);
  EXPECT_EQ(r.missing, 0);
}

}  // namespace
