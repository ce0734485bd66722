// Origin rotations, tilted planes and frame chains in C:\TEMP, and the set-up statements that
// compute them from probed points.
#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/iso/IsoChannelProbe.h"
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
  WriteFile(TempFile("APP-PLANE3D", 1).c_str(), "#ROT_X = 9\n");
  ASSERT_EQ(ch->LoadPlane3D(), 1);
  WriteFile(TempFile("APP-PLANE3D", 1).c_str(), "#VERTEX_Z = 10\n");
  ASSERT_EQ(ch->LoadPlane3D(), 1);
  const double want[15] = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10};
  for (int k = 0; k < 15; ++k) EXPECT_EQ(IsoChannelProbe::Frames(*ch).m_Plane3D[k], want[k]) << k;
  WriteFile(TempFile("APP-PLANE3D", 1).c_str(), "#NORM_X = 0.5\n#ROT_Y 3\n#VERTEX_X = 2\n");
  EXPECT_EQ(ch->LoadPlane3D(), 0);
  EXPECT_EQ(IsoChannelProbe::Frames(*ch).m_Plane3D[0], 0.5);
  EXPECT_EQ(IsoChannelProbe::Frames(*ch).m_Plane3D[12], 0.0);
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
