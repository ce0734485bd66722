// Origin rotations, tilted planes and frame chains in C:\TEMP, and the set-up statements that
// compute them from probed points.
#include <atomic>
#include <cmath>
#include <functional>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/MATH_Module.h"
#include "core/StartUpReport.h"
#include "core/math/FrameSet.h"
#include "iso/FrameFileChecks.h"
#include "tests/core/CncProbe.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/rig/SaveFaults.h"
#include "tests/iso/RunFixture.h"

namespace {

class PlaneSetup : public BlockFixture {
 protected:
  void SetUp() override {
    BlockFixture::SetUp();
    ASSERT_EQ(g_CNC.Axes().Init_Module(1, 1.0), 1);
    // The axes' cycle answers the frame requests: the machine's cycle stays off, so the ticks
    // only count, and Drive plays the cycle.
    _mkdir("C:\\TEMP");
    ch->SetActiveOrigin(1);
  }
  int Now(const std::string& line) { return ExecStatement(line); }
  std::string Read(const char* path) {
    std::ifstream in(Host(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Exists(const std::string& path) { return std::ifstream(Host(path.c_str())).good(); }
  static std::string TempFile(const char* name, int origin) {
    char path[64];
    std::snprintf(path, sizeof path, "C:\\TEMP\\%s-%03d-1.TXT", name, origin);
    return path;
  }
  void Points(int n, const std::vector<double>& v) {
    for (size_t k = 0; k < v.size(); ++k) ch->SetVariable(n + static_cast<int>(k), v[k]);
  }
  // Runs fn on a worker while the clock and the axes' cycle run.
  int Worker(const std::function<int()>& fn) {
    int r = -1;
    Drive([&] { r = fn(); });
    return r;
  }
};

// ---- Origin rotations ----------------------------------------------------------------------------

TEST_F(PlaneSetup, OriginRotationsKeepOnlyNonZeroAnglesInOriginOrder) {
  ASSERT_EQ(ch->SaveOriginRotations(3, 12.5), 1);
  ASSERT_EQ(ch->SaveOriginRotations(1, -60.0), 1);
  EXPECT_EQ(Read("C:\\TEMP\\APP-ROT2D-1.TXT"),
            "#ROT_ORG001 = -60.000000\r\n#ROT_ORG003 = 12.500000\r\n");
  ASSERT_EQ(ch->SaveOriginRotations(3, 0.0), 1);
  EXPECT_EQ(Read("C:\\TEMP\\APP-ROT2D-1.TXT"), "#ROT_ORG001 = -60.000000\r\n");
  EXPECT_EQ(ch->SaveOriginRotations(251, 1.0), 0);
  EXPECT_EQ(ch->SaveOriginRotations(0, 1.0), 0);
}

TEST_F(PlaneSetup, RotationFileIgnoresOriginsOutsideTheTable) {
  WriteFile("C:\\TEMP\\APP-ROT2D-1.TXT",
            "#ROT_ORG000 = 5.0\n#ROT_ORG251 = 6.0\n#ROT_ORG250 = 7.5\n#ROT_ORG002\n");
  ASSERT_EQ(ch->LoadOriginRotations(), 1);
  EXPECT_EQ(ch->GetOriginRotation(250), 7.5);
  EXPECT_EQ(ch->GetOriginRotation(2), 0.0);
  EXPECT_EQ(ch->GetOriginRotation(1), 0.0);
}

// ---- Tilted plane file --------------------------------------------------------------------------

TEST_F(PlaneSetup, MissingPlaneFileKeepsThePlane) {
  WriteFile(TempFile("APP-PLANE3D", 1).c_str(), "#VERTEX_Z = 7\n");
  ASSERT_EQ(ch->LoadPlane3D(), 1);
  std::remove(Host(TempFile("APP-PLANE3D", 1).c_str()).c_str());
  EXPECT_EQ(ch->LoadPlane3D(), 0);
  EXPECT_EQ(IsoChannelProbe::Frames(*ch).m_Plane3D[14], 7.0);
}

TEST_F(PlaneSetup, PlaneFileStartsFromTheFlatPlane) {
  WriteFile(TempFile("APP-PLANE3D", 1).c_str(), "#ROT_X = 9\n#VERTEX_Z = 3\n");
  ASSERT_EQ(ch->LoadPlane3D(), 1);
  WriteFile(TempFile("APP-PLANE3D", 1).c_str(), "#VERTEX_Z = 10\n");
  ASSERT_EQ(ch->LoadPlane3D(), 1);
  const double want[15] = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10};
  for (int k = 0; k < 15; ++k) EXPECT_EQ(IsoChannelProbe::Frames(*ch).m_Plane3D[k], want[k]) << k;
  // A damaged file changes nothing of the plane in force.
  WriteFile(TempFile("APP-PLANE3D", 1).c_str(), "#NORM_X = 0.5\n#ROT_Y 3\n#VERTEX_X = 2\n");
  EXPECT_EQ(ch->LoadPlane3D(), 0);
  for (int k = 0; k < 15; ++k) EXPECT_EQ(IsoChannelProbe::Frames(*ch).m_Plane3D[k], want[k]) << k;
}

// Guards the fault where a plane file empty or cut after 8 of its 15 lines was neither taken nor
// named at the start-up, and a program asking for the plane later met it unannounced: such a file
// changes nothing of the plane in force, the start-up names it with what is done instead, and a
// program that asks for it is told which file.
TEST_F(PlaneSetup, EmptyRandomOrCutPlaneFilesAreNotTakenAndAreNamed) {
  _mkdir("C:\\SYS");
  g_CNC.Math().GetPlane3DData()->VERTEX.z = 7.0;
  ASSERT_EQ(ch->SavePlane3D(), 1);
  const std::string whole = Read(TempFile("APP-PLANE3D", 1).c_str());
  std::string eight;
  for (size_t at = 0, n = 0; n < 8; ++n) {
    const size_t end = whole.find('\n', at) + 1;
    eight += whole.substr(at, end - at);
    at = end;
  }
  std::string random;
  for (int i = 0; i < 400; ++i) random += static_cast<char>((i * 7919 + 13) % 256);
  struct Reported : StartUpReport {
    std::vector<std::string> lines;
    void Damaged(const char* path, const std::string& what) override { lines.push_back(std::string(path) + ": " + what); }
    void Missing(const char*, const std::string&) override {}
  };
  const struct {
    const char* name;
    std::string text;
    const char* named;
  } cases[] = {
      {"empty", "", "is empty, the plane is not taken"},
      {"random", random, "holds no plane value, the plane is not taken"},
      {"cut after 8 lines", eight, "cut short at line 8 (no #VERTEX_Z), the plane is not taken"},
      {"last line cut", whole.substr(0, whole.size() - 6), "cut short at line 15, the plane is not taken"},
  };
  const std::string path = TempFile("APP-PLANE3D", 1);
  for (const auto& c : cases) {
    ASSERT_EQ(ch->LoadPlane3D(), 1) << c.name;  // the plane in force, from the sound file
    WriteFile(path.c_str(), c.text);
    std::remove(Host("C:\\SYS\\CNC_STARTUP.LOG").c_str());
    Reported report;
    CheckChannelFrameFiles(report);
    ASSERT_EQ(report.lines.size(), 1u) << c.name;
    EXPECT_EQ(report.lines[0], path + ": " + c.named) << c.name;
    EXPECT_EQ(ch->LoadPlane3D(), 0) << c.name;
    EXPECT_EQ(IsoChannelProbe::Frames(*ch).m_Plane3D[14], 7.0) << c.name;
    // A program reading the plane gets the flag, and the file is named.
    ch->SetVariable(1, 0.0);
    ASSERT_EQ(Now("[P1]=SET33,0,100"), 0);
    EXPECT_EQ(ch->GetVariable(1), 1.0) << c.name;
    EXPECT_NE(ManualClockMachine::ReadText("C:\\SYS\\CNC_STARTUP.LOG").find("ERROR: ISO 1: " + path + " damaged: " + c.named),
              std::string::npos)
        << c.name;
    WriteFile(path.c_str(), whole);
  }
}

// A frame chain that is there but damaged is not taken and is told when the channel asks for it
// (a return to an interruption point, an origin set through the frame); a missing one is not.
TEST_F(PlaneSetup, ADamagedFrameChainAskedForIsNamed) {
  _mkdir("C:\\SYS");
  const std::string prg = TempFile("PRG-ROT3D", 1);
  EXPECT_EQ(ch->LoadProgramFrames(), 0);
  EXPECT_EQ(ManualClockMachine::ReadText("C:\\SYS\\CNC_STARTUP.LOG").find("PRG-ROT3D"), std::string::npos);
  WriteFile(prg.c_str(), "#START_HEADER\n#NR_TRASF = 2\n#END_HEADER\n#START_TRASF\n#ROT_Z = 5\n");
  EXPECT_EQ(ch->LoadProgramFrames(), 0);
  EXPECT_NE(ManualClockMachine::ReadText("C:\\SYS\\CNC_STARTUP.LOG")
                .find("ERROR: ISO 1: " + prg + " damaged: not a frame chain, not taken"),
            std::string::npos);
  EXPECT_STREQ(CncProbe::PendingMessage(), "Damaged, not taken: PRG-ROT3D-001-1.TXT");
}

// A table of no rotation is never an empty file: an empty one is damage. A save repairs a damaged
// file with what its sound lines held.
TEST_F(PlaneSetup, ARotationTableWithoutRotationsKeepsOneLine) {
  ASSERT_EQ(ch->SaveOriginRotations(3, 12.5), 1);
  ASSERT_EQ(ch->SaveOriginRotations(3, 0.0), 1);
  EXPECT_EQ(Read("C:\\TEMP\\APP-ROT2D-1.TXT"), "#ROT_ORG001 = 0.000000\r\n");
  EXPECT_EQ(ch->LoadOriginRotations(), 1);
  WriteFile("C:\\TEMP\\APP-ROT2D-1.TXT", "");
  EXPECT_EQ(ch->LoadOriginRotations(), 0);
  // A save over a file cut short keeps its whole lines, not the cut one, and makes it sound.
  WriteFile("C:\\TEMP\\APP-ROT2D-1.TXT", "#ROT_ORG003 = 1.000000\n#ROT_ORG005 = 12.5");
  EXPECT_EQ(ch->LoadOriginRotations(), 0);
  EXPECT_EQ(ch->GetOriginRotation(3), 0.0);
  ASSERT_EQ(ch->SaveOriginRotations(7, 2.0), 1);
  EXPECT_EQ(Read("C:\\TEMP\\APP-ROT2D-1.TXT"), "#ROT_ORG003 = 1.000000\r\n#ROT_ORG007 = 2.000000\r\n");
  EXPECT_EQ(ch->LoadOriginRotations(), 1);
}

// Guards the faults where NaN, infinities and absurd numbers in the channels' files were taken
// as rotations, plane vertices and frame shifts. Each is refused, the rest of the file kept
// (rotations) or the file not taken (plane, chain), and the start-up names the file and line.
TEST_F(PlaneSetup, StoredValuesThatAreNotAnglesOrCoordinatesAreRefusedAndReported) {
  struct Reported : StartUpReport {
    std::vector<std::string> lines;
    void Damaged(const char* path, const std::string& what) override { lines.push_back(std::string(path) + ": " + what); }
    void Missing(const char*, const std::string&) override {}
  };
  const char* const bad[] = {"nan", "inf", "-inf", "1e308", "1e+20", "5abc", "400"};
  for (const char* value : bad) {
    WriteFile("C:\\TEMP\\APP-ROT2D-1.TXT", std::string("#ROT_ORG001 = 10.5\n#ROT_ORG002 = ") + value + "\n");
    ASSERT_EQ(ch->LoadOriginRotations(), 1) << value;
    EXPECT_EQ(ch->GetOriginRotation(1), 10.5) << value;
    EXPECT_EQ(ch->GetOriginRotation(2), 0.0) << value;
    WriteFile(TempFile("APP-PLANE3D", 1).c_str(), std::string("#VERTEX_Z = 7\n#VERTEX_X = ") +
                                                      (std::string(value) == "400" ? "1e7" : value) + "\n");
    EXPECT_EQ(ch->LoadPlane3D(), 0) << value;
    EXPECT_NE(IsoChannelProbe::Frames(*ch).m_Plane3D[14], 7.0) << value;
    WriteFile(TempFile("APP-ROT3D", 1).c_str(),
              std::string("#START_HEADER\n#NR_TRASF = 1\n#END_HEADER\n#START_TRASF\n#ROT_Z = ") + value +
                  "\n#END_TRASF\n");
    FrameSet frames;
    EXPECT_EQ(frames.ReadFile(2, TempFile("APP-ROT3D", 1).c_str()), 0) << value;
    Reported report;
    CheckChannelFrameFiles(report);
    ASSERT_EQ(report.lines.size(), 3u) << value;
    EXPECT_EQ(report.lines[0].find("C:\\TEMP\\APP-PLANE3D-001-1.TXT: line 2 \"#VERTEX_X = "), 0u) << report.lines[0];
    EXPECT_EQ(report.lines[1].find("C:\\TEMP\\APP-ROT2D-1.TXT: line 2 \"#ROT_ORG002 = "), 0u) << report.lines[1];
    EXPECT_EQ(report.lines[2].find("C:\\TEMP\\APP-ROT3D-001-1.TXT: line 5 \"#ROT_Z="), 0u) << report.lines[2];
  }
  EXPECT_EQ(ch->SaveOriginRotations(1, std::nan("")), 0);
}

// Guards the fault where the channel's files were written in place: 200 kills during the saves
// left most of them empty, and a cut rotation table lost every origin's rotation.
TEST_F(PlaneSetup, SavesOfTheChannelsFilesBrokenOffLeaveTheOldFileOrTheNewOne) {
  ASSERT_EQ(ch->SaveOriginRotations(1, 10.0), 1);
  ASSERT_EQ(ch->SaveOriginRotations(7, -3.5), 1);
  ASSERT_EQ(ch->SavePlane3D(), 1);
  FrameSet chain;
  chain.AddTransform(0, 1, 2, 3, 0, 0, 45);
  ASSERT_EQ(chain.WriteFile(0, TempFile("PRG-ROT3D", 1).c_str()), 1);
  chain.AddTransform(0, 0, 0, 0, 10, 0, 0);
  struct Case {
    std::string path;
    std::function<void()> save;
  } cases[] = {
      {"C:\\TEMP\\APP-ROT2D-1.TXT", [&] { ch->SaveOriginRotations(3, 22.25); }},
      {TempFile("APP-PLANE3D", 1), [&] {
         g_CNC.Math().GetPlane3DData()->VERTEX.x = 12.5;
         ch->SavePlane3D();
       }},
      {TempFile("PRG-ROT3D", 1), [&] { chain.WriteFile(0, TempFile("PRG-ROT3D", 1).c_str()); }},
  };
  for (const Case& c : cases) {
    SaveFaults rounds(c.path, c.save);
    const SaveRoundsResult r = rounds.Run(60, 10);
    EXPECT_EQ(r.damaged, 0) << c.path;
    EXPECT_EQ(r.missing, 0) << c.path;
  }
  ASSERT_EQ(ch->LoadOriginRotations(), 1);
  EXPECT_EQ(ch->GetOriginRotation(1), 10.0);
  EXPECT_EQ(ch->GetOriginRotation(7), -3.5);
}

// ---- Frame chains ---------------------------------------------------------------------------------

TEST_F(PlaneSetup, FullFrameListReturnsZeroAndWritesNothing) {
  const std::string app = TempFile("APP-ROT3D", 1), prg = TempFile("PRG-ROT3D", 1);
  for (int k = 0; k < 20; ++k)
    ASSERT_EQ(Worker([&] { return ch->AddFrameTransform(0, 0, 0, 0, 0, 0, k); }), 1) << k;
  ASSERT_TRUE(Exists(app));
  std::remove(Host(app.c_str()).c_str());
  std::remove(Host(prg.c_str()).c_str());
  EXPECT_EQ(Worker([&] { return ch->AddFrameTransform(0, 0, 0, 0, 0, 0, 99); }), 0);
  EXPECT_FALSE(Exists(app));
  EXPECT_FALSE(Exists(prg));
}

TEST_F(PlaneSetup, ListOneTransformRewritesOnlyTheProgramFrames) {
  ASSERT_EQ(Worker([&] { return ch->AddFrameTransform(1, 0, 0, 0, 0, 0, 30.0); }), 1);
  EXPECT_FALSE(Exists(TempFile("APP-ROT3D", 1)));
  std::string prg = Read(TempFile("PRG-ROT3D", 1).c_str());
  EXPECT_NE(prg.find("#NR_TRASF = 1"), std::string::npos);
  EXPECT_NE(prg.find("#ROT_Z = 30.000000"), std::string::npos);
  const FrameData& d = g_CNC.Axes().Channel(g_CNC.Axes().GetAxisChannel(0)).Frames().Data();
  EXPECT_EQ(d.count[1], 1);
  EXPECT_EQ(d.count[2], 1);
  EXPECT_EQ(d.count[0], 0);
}

TEST_F(PlaneSetup, GraphicChannelKeepsItsOwnFramesAndSnapshots) {
  IsoChannel& g = Open(3);
  ASSERT_EQ(g.AddFrameTransform(0, 0, 0, 0, 0, 0, 90.0), 1);
  EXPECT_EQ(IsoChannelProbe::Frames(g).m_FrameSnapshots, 1);
  double x = 1.0, y = 0.0, z = 0.0;
  g.TransformPointForDisplay(&x, &y, &z, -1);
  EXPECT_EQ(x, 1.0);
  g.InverseTransformPointForDisplay(&x, &y, &z);
  EXPECT_NEAR(y, -1.0, 1e-6);
  ASSERT_EQ(g.ClearFrames(), 1);
  EXPECT_EQ(IsoChannelProbe::Frames(g).m_FrameSnapshots, 2);
  g.FreeFrameSnapshots();
  EXPECT_EQ(IsoChannelProbe::Frames(g).m_FrameSnapshots, 0);
}

// ---- Set-up statements -----------------------------------------------------------------------------

TEST_F(PlaneSetup, EdgeAngleFromProbedPoints) {
  Points(100, {0, 0, 10, 0, 5, 5, 0, 0});
  ASSERT_EQ(Now("[P1]=SET35,0,100"), 0);
  EXPECT_EQ(ch->GetVariable(1), 0.0);
  EXPECT_NEAR(ch->GetVariable(110), 0.0, 1e-9);
  EXPECT_NEAR(ch->GetVariable(108), 5.0, 1e-9);
  EXPECT_NEAR(ch->GetVariable(109), 0.0, 1e-9);
  ch->SetVariable(106, 1.0);
  ASSERT_EQ(Now("[P1]=SET35,0,100"), 0);
  EXPECT_NEAR(ch->GetVariable(110), -90.0, 1e-4);
  // A rising edge at 120 degrees, stored as the origin's rotation.
  Points(100, {0, 0, -5, 8.66, 3, 3, 0, 1});
  ASSERT_EQ(Now("[P1]=SET35,0,100"), 0);
  double angle = ch->GetVariable(110);
  EXPECT_NEAR(angle, -60.0, 1e-2);
  char line[64];
  std::snprintf(line, sizeof line, "#ROT_ORG001 = %f\r\n", angle);
  EXPECT_EQ(Read("C:\\TEMP\\APP-ROT2D-1.TXT"), line);
  Points(100, {1, 1, 1, 1, 5, 5});
  ASSERT_EQ(Now("[P1]=SET35,0,100"), 0);
  EXPECT_EQ(ch->GetVariable(1), 1.0);
  EXPECT_EQ(Now("[P1]=SET35,0,490"), 0);  // the area would pass #499
  EXPECT_EQ(ch->GetVariable(1), 1.0);
}

TEST_F(PlaneSetup, TiltedPlaneWithThePointBelowTurnsTheNormal) {
  // P0 P1 P2 in Z = 0, P3 below; Q0 Q1 along X, Q2 on the Y edge.
  Points(100, {0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0, -5, 0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0});
  ASSERT_EQ(Now("[P1]=SET36,0,100"), 0);
  EXPECT_EQ(ch->GetVariable(1), 0.0);
  EXPECT_NEAR(ch->GetVariable(133), 179.999995, 1e-6);  // ROT_X
  EXPECT_NEAR(ch->GetVariable(138), -1.0, 1e-12);      // NORM_Z
  EXPECT_FALSE(Exists(TempFile("APP-PLANE3D", 1)));
  ch->SetVariable(121, 1.0);
  ASSERT_EQ(Now("[P1]=SET36,0,100"), 0);
  std::string plane = Read(TempFile("APP-PLANE3D", 1).c_str());
  EXPECT_EQ(plane.rfind("#NORM_X = ", 0), 0u);
  EXPECT_NE(plane.find("#ROT_X = 179.999995\r\n"), std::string::npos);
  EXPECT_NE(plane.find("#VERTEX_Z = "), std::string::npos);
}

// A box of 10 x 10 with its top face at Z 10, probed on all five faces.
std::vector<double> Box(double base) {
  return {0, 0, 10,  10, 0, 10,  0, 10, 10,  0, 0, 20,   // A B C D
          2, 0, 5,   8, 0, 5,                            // E1 E2 (Y = 0)
          10, 2, 5,  10, 8, 5,                           // F1 G1 (X = 10)
          8, 10, 5,  2, 10, 5,                           // G2 H1 (Y = 10)
          0, 8, 5,   0, 2, 5,                            // K1 L1 (X = 0)
          1, 1, 1, 1, 1, base};
}

TEST_F(PlaneSetup, FiveFaceSetUpWritesTheFacesFiles) {
  Points(100, Box(3));
  EXPECT_EQ(Worker([&] { return ch->Rotate3D(100); }), 0);
  EXPECT_FALSE(Exists(TempFile("APP-PLANE3D", 1)));
  Points(100, Box(0));
  ASSERT_EQ(Worker([&] { return ch->Rotate3D(100); }), 1);
  for (int o = 1; o <= 5; ++o) {
    EXPECT_TRUE(Exists(TempFile("APP-PLANE3D", o))) << o;
    EXPECT_TRUE(Exists(TempFile("APP-ROT3D", o))) << o;
  }
  EXPECT_FALSE(Exists(TempFile("APP-PLANE3D", 6)));
  EXPECT_EQ(ch->GetActiveOrigin(), 1);
  std::string side1 = Read(TempFile("APP-PLANE3D", 2).c_str());
  EXPECT_NE(side1.find("#NORM_Y = -1.000000"), std::string::npos) << side1;
}

TEST_F(PlaneSetup, FiveFaceSetUpCopiesToTwelveOrigins) {
  Points(100, Box(6));
  ASSERT_EQ(Worker([&] { return ch->Rotate3D(100); }), 1);
  for (int o = 6; o <= 17; ++o) {
    EXPECT_TRUE(Exists(TempFile("APP-ROT3D", o))) << o;
    EXPECT_EQ(Read(TempFile("APP-PLANE3D", o).c_str()),
              Read(TempFile("APP-PLANE3D", o < 10 ? 1 : 2 + (o - 10) / 2).c_str()))
        << o;
  }
}

TEST_F(PlaneSetup, FiveFaceSetUpStopsAtABadFaceChoice) {
  std::vector<double> box = Box(0);
  box[38] = 3;  // side face 2
  Points(100, box);
  EXPECT_EQ(Worker([&] { return ch->Rotate3D(100); }), 0);
  EXPECT_TRUE(Exists(TempFile("APP-PLANE3D", 1)));
  EXPECT_TRUE(Exists(TempFile("APP-PLANE3D", 2)));
  EXPECT_FALSE(Exists(TempFile("APP-PLANE3D", 3)));
}

}  // namespace
