// 3D frame and head/table kinematics codes against kinematics files in C:\PAR\TBKIN.
#include <string>

#include "motion/AxisSettings.h"
#include "tests/iso/ChannelSetup.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/RunFixture.h"

namespace {

// Writes small kinematics files and runs the G60 to G69 and G97 to G99 codes against them,
// checking the result code and the state the axes module then reports. KinematicsFile builds the
// text, Table stores it under its number, and Exec runs the line that looks for it. A file of type
// 1 serves as the head and is held at index 1, type 2 as the table at index 0; their state reads 0
// when off, 1 when prepared and 2 when active. Frame3D initialises the axes module first, while
// Frame3DDirect does not and sees the codes refused.
std::string KinematicsFile(int type, int origin = 1, int tcp = 1) {
  return "#START_HEADER\n#TYPE = " + std::to_string(type) + "\n#NORG = " +
         std::to_string(origin) + "\n#DYNAMIC_TCP_AUTO_ALLOWED = " + std::to_string(tcp) +
         "\n#DYNAMIC_TCP_MAN_ALLOWED = " + std::to_string(tcp) +
         "\n#NR_TRASF = 0\n#END_HEADER\n";
}

class Frame3D : public BlockFixture {
 protected:
  void SetUp() override {
    BlockFixture::SetUp();
    ASSERT_EQ(axes().Init_Module(1, 1.0), 1);
    for (int a = 0; a < 8; ++a) axes().SetAxisParam(a, axs::SLOT, a);
    // Kinematics on and off are answered by the real-time cycle, which the test drives.
    ChannelSetup::StartCycleOnFieldBus();  // the test steps the axes itself
    _mkdir("C:\\PAR");
    _mkdir("C:\\PAR\\TBKIN");
  }
  // The number picks the file, so 2 writes TBKIN2-1.TXT; tests call this again with the same
  // number to replace the earlier text.
  void Table(int n, const std::string& text) {
    WriteFile(("C:\\PAR\\TBKIN\\TBKIN" + std::to_string(n) + "-1.TXT").c_str(), text);
  }
  static AXES_Module& axes() { return g_CNC.Axes(); }
  // Runs an axes call inside Drive, since activation waits for an answer from the real-time cycle.
  // The preset -1 differs from the 1 the callers expect, so a call that never finished fails their
  // check.
  static int OnTick(const std::function<int()>& fn) {
    int r = -1;
    Drive([&] { r = fn(); });
    return r;
  }
  static int State(int table) { return g_CNC.Axes().GetKinematicsState(table, 0); }
};

TEST_F(Frame3D, SubCodeSelectsTheKinematicsFile) {
  Table(2, KinematicsFile(1));
  EXPECT_EQ(Exec("G68"), 4);  // TBKIN1-1.TXT does not exist
  EXPECT_EQ(Exec("G68.0"), 4);
  // The digit after the point is the file number, and a missing digit or 0 means file 1.
  ASSERT_EQ(Exec("G68.2"), 0);
  EXPECT_EQ(axes().GetKinematicsType(1, 0), 1);
  EXPECT_EQ(State(1), 1);  // prepared
  EXPECT_EQ(Exec("G68.2 Q5"), 4);
}

TEST_F(Frame3D, HeadFileMustBeAHeadWithAnOrigin) {
  Table(1, KinematicsFile(2));
  EXPECT_EQ(Exec("G68"), 4);  // a table file
  // Each rewrite changes one header value to a refused one, so every 4 has a single cause.
  Table(1, KinematicsFile(1, 0));
  EXPECT_EQ(Exec("G68"), 4);  // origin 0
  Table(1, KinematicsFile(1, 251));
  EXPECT_EQ(Exec("G68"), 4);
}

TEST_F(Frame3D, HeadAndTableExcludeEachOther) {
  Table(1, KinematicsFile(1));
  Table(2, KinematicsFile(2));
  ASSERT_EQ(axes().LoadKinematicsTable(0, "C:\\PAR\\TBKIN\\TBKIN2-1.TXT", 0), 1);
  ASSERT_EQ(OnTick([] { return g_CNC.Axes().ActivateKinematics(0, 0); }), 1);
  EXPECT_EQ(Exec("G68"), 4);  // the table kinematics is active
  // The table kinematics goes off before the head comes on, so the 4 from G69.2 can only come from
  // the head.
  ASSERT_EQ(OnTick([] { return g_CNC.Axes().DeactivateKinematics(0, 0); }), 1);
  ASSERT_EQ(axes().LoadKinematicsTable(1, "C:\\PAR\\TBKIN\\TBKIN1-1.TXT", 0), 1);
  ASSERT_EQ(OnTick([] { return g_CNC.Axes().ActivateKinematics(1, 0); }), 1);
  EXPECT_EQ(Exec("G69.2"), 4);  // the head kinematics is active
}

TEST_F(Frame3D, G69PreparesTheTableKinematics) {
  Table(2, KinematicsFile(2));
  ASSERT_EQ(Exec("G69.2"), 0);
  EXPECT_EQ(State(0), 1);
  EXPECT_EQ(Exec("G69.2 X1"), 4);
  ASSERT_EQ(Exec("G67"), 0);
  EXPECT_EQ(State(0), 0);
}

TEST_F(Frame3D, G64WithTwoHeadFilesIsRefused) {
  Table(1, KinematicsFile(1));
  Table(2, KinematicsFile(1));
  EXPECT_EQ(Exec("G64"), 4);
  // Two table files are refused as well: G64 needs one file of each type.
  Table(1, KinematicsFile(2));
  Table(2, KinematicsFile(2));
  EXPECT_EQ(Exec("G64"), 4);
}

TEST_F(Frame3D, G64ActivatesHeadAndTableWithToolCentrePoint) {
  Table(1, KinematicsFile(1));
  Table(2, KinematicsFile(2));
  ASSERT_EQ(Exec("G64"), 0);
  EXPECT_EQ(State(1), 2);
  EXPECT_EQ(State(0), 2);
  ASSERT_EQ(Exec("G97"), 0);
  EXPECT_EQ(State(1), 0);
  EXPECT_EQ(State(0), 0);
}

TEST_F(Frame3D, G64WithTheTableFileFirst) {
  Table(1, KinematicsFile(2));
  Table(2, KinematicsFile(1));
  ASSERT_EQ(Exec("G64"), 0);
  // The type in the file decides the index, not the file number: file 1 lands at index 0 and file
  // 2 at index 1.
  EXPECT_EQ(axes().GetKinematicsType(0, 0), 2);
  EXPECT_EQ(axes().GetKinematicsType(1, 0), 1);
  EXPECT_EQ(State(1), 2);
  EXPECT_EQ(State(0), 2);
}

TEST_F(Frame3D, ToolCentrePointNeedsThePermission) {
  // The last argument writes 0 to both DYNAMIC_TCP lines; the same file with 1 there lets G98 run.
  Table(1, KinematicsFile(1, 1, 0));
  EXPECT_EQ(Exec("G98"), 4);
  Table(1, KinematicsFile(1, 1, 1));
  EXPECT_EQ(Exec("G98 A1"), 4);
  ASSERT_EQ(Exec("G98 X0 Y0 Z10"), 0);
  EXPECT_EQ(State(1), 2);
}

TEST_F(Frame3D, ClampCodesAreRecordedDuringASearch) {
  ch->ResetState(5, 0, 1, 0);  // a block search up to line 5
  ASSERT_EQ(Exec("G62"), 0);
  ASSERT_EQ(Exec("G66"), 0);
  // Entry 0 belongs to G62 and entry 1 to G66, and the code that came second is stored times ten.
  // G62 then G66 gives 62 and 660, the reverse order 620 and 66, so the order can be told from the
  // records.
  EXPECT_EQ(IsoChannelProbe::Search(*ch).m_ClampRecords[0], 62);
  EXPECT_EQ(IsoChannelProbe::Search(*ch).m_ClampRecords[1], 660);
  ch->ResetState(5, 0, 1, 0);  // a new search: nothing recorded
  ASSERT_EQ(Exec("G66"), 0);
  ASSERT_EQ(Exec("G62"), 0);
  EXPECT_EQ(IsoChannelProbe::Search(*ch).m_ClampRecords[0], 620);
  EXPECT_EQ(IsoChannelProbe::Search(*ch).m_ClampRecords[1], 66);
}

TEST_F(Frame3D, G97ClearsTheSimulationFlagsOfTheGraphicChannel) {
  IsoChannel& g = Open(3, 1);
  ReadyLine(g, "G98");
  EXPECT_EQ(g.ExecuteBlock(0), 0);
  ReadyLine(g, "G99");
  EXPECT_EQ(g.ExecuteBlock(0), 0);
  EXPECT_EQ(IsoChannelProbe::Frames(g).m_ToolCentreSimulation[0], 1);
  EXPECT_EQ(IsoChannelProbe::Frames(g).m_ToolCentreSimulation[1], 1);
  ReadyLine(g, "G97");
  EXPECT_EQ(g.ExecuteBlock(0), 0);
  EXPECT_EQ(IsoChannelProbe::Frames(g).m_ToolCentreSimulation[0], 0);
  EXPECT_EQ(IsoChannelProbe::Frames(g).m_ToolCentreSimulation[1], 0);
}

TEST_F(Frame3D, G61MakesOneOrFourTransforms) {
  _mkdir("C:\\TEMP");
  // Counts the transforms in list 2 of the channel that holds axis 0, the list that G61 fills and
  // G60 empties.
  auto applied = [] {
    AXES_Module& a = g_CNC.Axes();
    return a.Channel(a.GetAxisChannel(0)).Frames().Data().count[2];
  };
  ASSERT_EQ(Exec("G61 X10 Y0 Z5 Z30"), 0);
  EXPECT_EQ(applied(), 1);
  ASSERT_EQ(Exec("G60"), 0);
  EXPECT_EQ(applied(), 0);
  // Six values give four transforms, where the four values above gave one.
  ASSERT_EQ(Exec("G61 X10 Y0 Z5 X10 Y20 Z30"), 0);
  EXPECT_EQ(applied(), 4);
  EXPECT_EQ(Exec("G61 X10 Y0 A5"), 4);
  EXPECT_EQ(Exec("G61 X10 Y0"), 3);
  // All six values 0: the origin frame file, which does not exist.
  EXPECT_EQ(Exec("G61 X0 Y0 Z0 X0 Y0 Z0"), 3);
}

class Frame3DDirect : public BlockFixture {};

TEST_F(Frame3DDirect, KinematicsCodesNeedChannelMode) {
  for (const char* line : {"G61", "G63 A1", "G64", "G67", "G68", "G69", "G97", "G98", "G99"})
    EXPECT_EQ(Exec(line), 4) << line;
  // G65 is refused too, but with 3 instead of 4.
  EXPECT_EQ(Exec("G65"), 3);
}

}  // namespace
