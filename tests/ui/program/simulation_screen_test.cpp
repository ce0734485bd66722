// The simulation screen: from the editor's lines through the graphic channel's compile and run to
// the drawn path, its errors, the bitmap of the screen, the views and their fit, axes that count
// the other way, and the editor's view kept between openings.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

#include "core/params/AxisParams.h"
#include "platform/gui/PegFont.h"
#include "motion/AXES_Module.h"
#include "tests/rig/Runs.h"
#include "tests/ui/ScreenFixture.h"  // the data folder of the text tables
#include "tests/ui/frame/MainWindowProbe.h"
#include "tests/ui/program/SimulationFixture.h"
#include "ui/widgets/DrawGuard.h"

namespace {

using P = SimulationScreenProbe;

class SimulationScreenTest : public SimulationFixture {
 protected:
  // True when a pixel of `colour` lies within `r` pixels of the model point as the main view
  // shows it.
  static bool LitNear(SimulationScreen* s, double x, double y, double z, UCHAR colour, int r = 2) {
    ViewTransform& v = P::Main(s);
    v.TransformPoint(x, y, z, false);
    const int col = static_cast<int>(v.GetScreenOriginX() + x);
    const int row = static_cast<int>(v.GetScreenOriginY() - y);
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        const int cx = col + dx, cy = row + dy;
        if (cx >= 0 && cx < 800 && cy >= 0 && cy < 600 && gui::Screen()->GetPixel(cx, cy) == colour)
          return true;
      }
    return false;
  }
  static std::wstring Caption(MainWindow* w, int k) { return Text(MainWindowProbe::SoftKey(w, k)); }
  static constexpr UCHAR kWorked = 9;  // drawing type 2 with the tool colours off
  // A mode-2 screen on a small path, drawn and past its real simulation: the view is the test's.
  SimulationScreen* OpenIdleOnASmallPath() {
    FeedLinesFromOrigin({{10, 10}});
    SimulationScreen* s = OpenMode2();
    if (!s) return nullptr;
    Drawn(s);
    Key(gui::KEY_ESC);
    return s;
  }
};

// Show, compile on the graphic channel, take-over, isometric fit and the drawing of each move.
TEST_F(SimulationScreenTest, TheEditorsProgramIsCompiledTakenOverAndDrawn) {
  SimulationScreen* s = OpenFromEditor("G0 X0 Y0 Z0\nG1 X100 F30\nG1 Y50\nG1 X0\nM2\n");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(prepareBox, L"");
  EXPECT_EQ(optionsShown, 1);
  EXPECT_EQ(SimulationScreen::GetInstanceCount(), 1);
  // The three feed moves, each at its middle.
  EXPECT_TRUE(LitNear(s, 50, 0, 0, kWorked));
  EXPECT_TRUE(LitNear(s, 100, 25, 0, kWorked));
  EXPECT_TRUE(LitNear(s, 50, 50, 0, kWorked));
  // Inside the rectangle nothing is drawn.
  EXPECT_FALSE(LitNear(s, 50, 25, 0, kWorked, 4));
  EXPECT_EQ(Text(MainWindowProbe::TitleField(g_MainFrame.GetMainWindow())), LS(640) + L"C:\\ISO\\P1.TXT");
}

// Key 613 writes the screen next to the program as an 800 x 600 8-bit bitmap with the GUI's
// palette; a program file whose name leaves no room for ".BMP" is refused. The soft keys are
// as before (the plane keys 2-4 were blank after the box).
TEST_F(SimulationScreenTest, TheScreenIsSavedAsABitmapNextToTheProgram) {
  SimulationScreen* s = OpenFromEditor("G1 X10 Y10 F30\nM2\n");
  ASSERT_NE(s, nullptr);
  std::wstring keys[8];
  for (int k = 0; k < 8; ++k) keys[k] = KeyShown(k);
  ASSERT_FALSE(keys[1].empty() || keys[1] == L" ");
  Box box = KeyWithBox(613);
  EXPECT_TRUE(box.shown);
  EXPECT_EQ(box.text, LS(478) + L" C:\\ISO\\P1.TXT.BMP");
  for (int k = 0; k < 8; ++k) EXPECT_EQ(KeyShown(k), keys[k]) << k;
  const std::string bmp = Bytes("C:\\ISO\\P1.TXT.BMP");
  ASSERT_EQ(bmp.size(), 14u + 40u + 1024u + 800u * 600u);
  auto u32 = [&](size_t at) {
    return uint32_t(uint8_t(bmp[at])) | uint32_t(uint8_t(bmp[at + 1])) << 8 |
           uint32_t(uint8_t(bmp[at + 2])) << 16 | uint32_t(uint8_t(bmp[at + 3])) << 24;
  };
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(u32(18), 800u);
  EXPECT_EQ(u32(22), 600u);
  EXPECT_EQ(uint8_t(bmp[28]), 8);
  for (int k = 16; k <= 231; ++k) {
    const size_t at = 54 + 4 * size_t(k);  // blue, green, red, 0
    EXPECT_EQ(uint8_t(bmp[at + 2]), 51 * ((k - 16) % 6)) << k;
    EXPECT_EQ(uint8_t(bmp[at + 1]), 51 * (((k - 16) / 6) % 6)) << k;
    EXPECT_EQ(uint8_t(bmp[at]), 51 * ((k - 16) / 36)) << k;
  }
}

TEST_F(SimulationScreenTest, AProgramNameOf251CharactersGivesNoBitmap) {
  const std::string path = "C:\\ISO\\" + std::string(251 - 7, 'A');
  ASSERT_EQ(path.size(), 251u);
  SimulationScreen* s = OpenFromEditor("G1 X10 Y10 F30\nM2\n", path.c_str());
  ASSERT_NE(s, nullptr);
  Box box = KeyWithBox(613);
  EXPECT_TRUE(box.shown);
  EXPECT_EQ(box.title, LS(1123));
  EXPECT_EQ(box.text, LS(360) + L" ");
  EXPECT_TRUE(Bytes((path + ".BMP").c_str()).empty());
}

// Stages without a line show their message and leave the screen open.
TEST_F(SimulationScreenTest, StagesOutsideTheRunShowTheirMessage) {
  SimulationScreen* s = OpenFromEditor("G1 X10 Y10 F30\nM2\n");
  ASSERT_NE(s, nullptr);
  const struct {
    int16_t stage;
    int text;
  } cases[] = {{-7, 359}, {-9, 396}, {-1, 351}, {-2, 401}, {-3, 294}, {-4, 401}};
  for (const auto& c : cases) {
    Box box = StageWithBox(s, c.stage);
    EXPECT_TRUE(box.shown) << c.stage;
    EXPECT_EQ(box.title, LS(1123)) << c.stage;
    EXPECT_EQ(box.text, LS(c.text) + L" ") << c.stage;
    EXPECT_EQ(SimulationScreen::GetInstanceCount(), 1) << c.stage;
  }
}

// A syntax error in the edited program: the message names the line, the screen closes and the
// editor is told to stand on that line.
TEST_F(SimulationScreenTest, ASyntaxErrorInTheProgramClosesTheScreenAtItsLine) {
  std::string text;
  for (int i = 1; i <= 11; ++i) text += "G1 X" + std::to_string(i) + " F30\n";
  text += "XX5\n";
  text += "M2\n";
  ASSERT_NE(OpenFromEditor(text), nullptr);
  EXPECT_EQ(prepareBox, LS(502) + L" " + LS(409) + L" 12");
  EXPECT_EQ(SimulationScreen::GetInstanceCount(), 0);
  EXPECT_EQ(editor->gotoLine, 12);
  EXPECT_EQ(editor->gotoMessages, 1);
  EXPECT_EQ(editor->forgotten, 1);
}

// A compile thread that cannot start is reported as the channel's failure: the screen takes
// keys again instead of preparing for ever.
TEST_F(SimulationScreenTest, ACompileThatCannotStartIsReported) {
  struct NoCompileThread {
    NoCompileThread() {
      krn::SetThreadCreateFilter([](void* arg) { return arg != &g_CNC.Iso().Channel(3); });
    }
    ~NoCompileThread() { krn::SetThreadCreateFilter(nullptr); }
  };
  SimulationScreen* s = nullptr;
  {
    NoCompileThread refused;
    s = OpenFromEditor("G1 X10 Y10 F30\nM2\n");
  }
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(prepareBox, LS(401) + L" ");
  EXPECT_EQ(P::Preparing(s), 0);
  EXPECT_EQ(P::Paths(s), 0u);
  EXPECT_EQ(SimulationScreen::GetInstanceCount(), 1);
}

// While the graphic channel prepares the drawing every key is ignored, Esc included; before the
// preparation message was handled Esc does nothing either.
TEST_F(SimulationScreenTest, KeysWaitForThePreparation) {
  SetLines("G1 X10 Y10 F30\nM2\n");
  auto* s = static_cast<SimulationScreen*>(
      OpenSimulationFromEditor(Root(), editor, &lines, -1, -1, "C:\\ISO\\P1.TXT"));
  ASSERT_NE(s, nullptr);
  s->Message(PegMessage(gui::MSG_KEY, s, gui::KEY_ESC, 0));
  ConfirmOptionsOnTheWay();
  // The keys are queued as the compile thread is created, so they reach the screen before the
  // channel's end of preparation can, however fast the compile runs.
  struct KeysAtTheCompile {
    static SimulationScreen*& Screen() {
      static SimulationScreen* screen = nullptr;
      return screen;
    }
    static int& PreparingThen() {
      static int preparing = -1;
      return preparing;
    }
    explicit KeysAtTheCompile(SimulationScreen* s) {
      Screen() = s;
      PreparingThen() = -1;
      krn::SetThreadCreateFilter([](void* arg) {
        if (arg == &g_CNC.Iso().Channel(3) && PreparingThen() < 0) {
          PreparingThen() = P::Preparing(Screen());
          for (int key : {gui::KEY_ESC, 658, 655, 604})
            PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, Screen(), int16_t(key), 0));
        }
        return true;
      });
    }
    ~KeysAtTheCompile() { krn::SetThreadCreateFilter(nullptr); }
  } keys(s);
  Run();  // the preparation message: the options, then the channel compiles
  ASSERT_EQ(KeysAtTheCompile::PreparingThen(), 1);
  Graphic().WaitCompileThread();
  ASSERT_TRUE(WaitUntil([] { return Graphic().IsProgramActive() == 0; }));
  Run();
  EXPECT_EQ(SimulationScreen::GetInstanceCount(), 1);
  EXPECT_EQ(P::Preparing(s), 0);
  Drawn(s);
}

// Zoom in twice and out twice gives the main view back exactly; arrows and Tab act on it.
TEST_F(SimulationScreenTest, ZoomPanAndRotateActOnTheMainView) {
  FeedLinesFromOrigin({{100, 50}});
  SimulationScreen* s = OpenMode2();
  ASSERT_NE(s, nullptr);
  Drawn(s);  // Esc during a drawing (the kit's repaint) would stop only the drawing
  Key(gui::KEY_ESC);  // ends the real simulation the mode starts by itself
  const std::vector<double> before = P::Matrix(P::Main(s));
  Key(604), Drawn(s), Key(604), Drawn(s);
  EXPECT_DOUBLE_EQ(P::Matrix(P::Main(s))[0], before[0] * 4);
  Key(605), Drawn(s), Key(605), Drawn(s);
  EXPECT_EQ(P::Matrix(P::Main(s)), before);
  Key(gui::KEY_UP), Drawn(s);
  EXPECT_DOUBLE_EQ(P::Main(s).GetTranslationY(), before[7] + 50);
  Key(gui::KEY_LEFT), Drawn(s);
  EXPECT_DOUBLE_EQ(P::Main(s).GetTranslationX(), before[3] - 50);
  // Tab without a selected axis changes nothing; with X selected it turns the view.
  const std::vector<double> panned = P::Matrix(P::Main(s));
  Key(gui::KEY_TAB), Drawn(s);
  EXPECT_EQ(P::Matrix(P::Main(s)), panned);
  Key('X'), Drawn(s), Key(gui::KEY_TAB), Drawn(s);
  EXPECT_NE(P::Matrix(P::Main(s)), panned);
}

// The fit: a path 450 high gives exactly 1; a single point keeps the scale; one zero width lets
// the other decide; no point on the plane axes gives -50..50.
TEST_F(SimulationScreenTest, FitToExtentsScalesTheMainView) {
  SimulationScreen* s = OpenIdleOnASmallPath();
  ASSERT_NE(s, nullptr);
  auto& e = P::Extents(s);
  const struct {
    const char* name;
    double x0, x1, y0, y1;
    double scale, tx, ty;
  } cases[] = {
      {"450 high", 0, 100, 0, 450, 1.0, -50, -225},
      {"one point", 5, 5, 7, 7, 1.0, -5, -7},
      {"zero width", 10, 10, 0, 450, 1.0, -10, -225},
      {"no point", 1, -1, 1, -1, 495.0 / 110.0, 0, 0},
  };
  for (const auto& c : cases) {
    e.minimum[0] = c.x0, e.maximum[0] = c.x1, e.minimum[1] = c.y0, e.maximum[1] = c.y1;
    e.minimum[2] = 0, e.maximum[2] = 0;
    P::SetViewMode(s, 1);
    P::Fit(s);
    const std::vector<double> m = P::Matrix(P::Main(s));
    EXPECT_DOUBLE_EQ(m[5], c.scale) << c.name;
    EXPECT_DOUBLE_EQ(m[0], c.scale) << c.name;
    EXPECT_DOUBLE_EQ(m[3], c.tx * c.scale) << c.name;
    EXPECT_DOUBLE_EQ(m[7], c.ty * c.scale) << c.name;
    EXPECT_TRUE(std::isfinite(m[0])) << c.name;
  }
}

// The isometric fit keeps the whole turned path in the drawing area, centred, also when the
// path lies far from Z 0 or is deeper than it is wide.
TEST_F(SimulationScreenTest, TheIsometricFitShowsTheWholePath) {
  SimulationScreen* s = OpenIdleOnASmallPath();
  ASSERT_NE(s, nullptr);
  auto& e = P::Extents(s);
  const struct {
    double x0, x1, y0, y1, z0, z1;
  } cases[] = {{80, 220, 80, 180, -155, -100}, {0, 100, 0, 100, 0, 0}, {0, 10, 0, 10, -300, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "z " << c.z0 << ".." << c.z1 << " x " << c.x1);
    e.minimum[0] = c.x0, e.maximum[0] = c.x1, e.minimum[1] = c.y0, e.maximum[1] = c.y1;
    e.minimum[2] = c.z0, e.maximum[2] = c.z1;
    P::SetViewMode(s, 0);
    double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
    for (int k = 0; k < 8; ++k) {
      double x = k & 1 ? c.x1 : c.x0, y = k & 2 ? c.y1 : c.y0, z = k & 4 ? c.z1 : c.z0;
      P::Main(s).TransformPoint(x, y, z, false);
      lo[0] = std::fmin(lo[0], x), hi[0] = std::fmax(hi[0], x);
      lo[1] = std::fmin(lo[1], y), hi[1] = std::fmax(hi[1], y);
    }
    EXPECT_GE(lo[0], -400);
    EXPECT_LE(hi[0], 400);
    EXPECT_GE(lo[1], -247.5);
    EXPECT_LE(hi[1], 247.5);
    EXPECT_NEAR(lo[0] + hi[0], 0, 0.01);
    EXPECT_NEAR(lo[1] + hi[1], 0, 0.01);
    // One side fills the area up to the margin.
    EXPECT_NEAR(std::fmax((hi[0] - lo[0]) * 1.1 / 800, (hi[1] - lo[1]) * 1.1 / 495), 1, 0.001);
  }
}

// X counts the other way: its coordinates are drawn negated and a G2 turns the other way round,
// so the picture is the mirror of the program's. The records stay as the channel recorded them,
// and a second opening from the automatic screen draws the same.
TEST_F(SimulationScreenTest, OneReversedPlaneAxisTurnsTheArcs) {
  SetAxis(0, axp::DIRECTION, -1);
  ClearRecords();
  AddRecord(0, 10, 0);
  AddRecord(2, 0, 10, 0, 0, 0);  // G2 from (10, 0) to (0, 10) about (0, 0): three quarters
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    SimulationScreen* s = OpenMode2();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(P::RealSimulation(s), 1);  // started by itself once the path was drawn
    Drawn(s);
    Key(gui::KEY_ESC);
    ASSERT_EQ(SimulationScreen::GetInstanceCount(), 1);
    // Drawn at x negated: from (-10, 0) through (0, -10) and (10, 0) to (0, 10).
    EXPECT_TRUE(LitNear(s, 0, -10, 0, kWorked));
    EXPECT_TRUE(LitNear(s, 10, 0, 0, kWorked));
    EXPECT_FALSE(LitNear(s, -7.07, 7.07, 0, kWorked, 1));
    EXPECT_EQ(SimulationMode2Drawn.load(), 1);
    Key(gui::KEY_ESC);
    EXPECT_EQ(SimulationScreen::GetInstanceCount(), 0);
  }
  const PathRecord& first = Graphic().PathRecords().GetRecords().front();
  EXPECT_EQ(first.end[0], 10.0);
  EXPECT_EQ(Graphic().PathRecords().GetRecords().back().motionKind, 2);
}

// Reopened from the editor the screen shows the view it was left with: zoom, rotation, view mode
// and grid; the first opening keeps the fitted view.
TEST_F(SimulationScreenTest, TheEditorsViewIsRestoredOnTheNextOpening) {
  const std::string program = "G0 X0 Y0 Z0\nG1 X100 F30\nG1 Y50 Z-5\nM2\n";
  SimulationScreen* s = OpenFromEditor(program);
  ASSERT_NE(s, nullptr);
  Key(651), Drawn(s);  // plane X-Y
  Key(604), Drawn(s);
  Key('Y'), Drawn(s), Key(gui::KEY_TAB), Drawn(s);
  Key(654), Drawn(s);  // grid off
  const std::vector<double> main = P::Matrix(P::Main(s));
  const std::vector<double> triad = P::Matrix(P::Triad(s));
  CloseAll();
  ASSERT_EQ(SimulationScreen::GetInstanceCount(), 0);
  s = OpenFromEditor(program);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(P::ViewMode(s), 1);
  EXPECT_EQ(P::Grid(s), 0);
  EXPECT_EQ(P::Matrix(P::Main(s)), main);
  EXPECT_EQ(P::Matrix(P::Triad(s)), triad);
}

// The soft keys of the idle page name the view planes by their axes.
TEST_F(SimulationScreenTest, ThePlaneKeysNameTheirAxes) {
  SimulationScreen* s = OpenFromEditor("G1 X10 Y10 Z1 F30\nM2\n");
  ASSERT_NE(s, nullptr);
  MainWindow* w = g_MainFrame.GetMainWindow();
  EXPECT_EQ(Caption(w, 0), LS(127));
  EXPECT_EQ(Caption(w, 1), L"X-Y");
  EXPECT_EQ(Caption(w, 2), L"X-Z");
  EXPECT_EQ(Caption(w, 3), L"Y-Z");
  EXPECT_EQ(Caption(w, 7), LS(140));
}

}  // namespace

namespace {

class SimulationKeys : public SimulationScreenTest {};

// The replay's feed percent: 10 up to 100, then hundreds, then thousands; "Max|Feed" 100000.
// Esc ends the replay and gives the idle keys back.
TEST_F(SimulationKeys, FeedPercentKeysDuringTheReplay) {
  FeedLinesFromOrigin({{100, 0}, {100, 50}});
  SimulationScreen* s = OpenMode2();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(P::RealSimulation(s), 1);
  Drawn(s);
  Key(gui::KEY_ESC);
  Key(657);  // the replay waits on the manual clock in its first move
  ASSERT_EQ(P::Simulating(s), 1);
  const struct {
    int key;
    int32_t percent;
  } steps[] = {{651, 90}, {650, 100}, {650, 200}, {651, 100}, {651, 90}};
  for (const auto& step : steps) {
    Key(step.key);
    EXPECT_EQ(P::FeedPercent(s), step.percent) << step.key;
  }
  for (int i = 0; i < 12; ++i) Key(651);
  EXPECT_EQ(P::FeedPercent(s), 10);
  Key(652);
  EXPECT_EQ(P::FeedPercent(s), 100000);
  EXPECT_EQ(P::Viewport(s).GetAnimationPercent(), 100000);
  Key(651);
  EXPECT_EQ(P::FeedPercent(s), 99000);
  Key(gui::KEY_ESC);
  Run();
  EXPECT_EQ(P::Simulating(s), 0);
  EXPECT_EQ(Caption(g_MainFrame.GetMainWindow(), 0), LS(127));
  EXPECT_EQ(SimulationScreen::GetInstanceCount(), 1);
}

// "Stop|Reading|Profile" without a recording under way leaves no profile to draw.
TEST_F(SimulationKeys, StopReadingProfileWithoutARecordingDoesNothing) {
  FeedLinesFromOrigin({{10, 10}});
  SimulationScreen* s = OpenMode2();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(P::RealSimulation(s), 1);
  Key(653);
  EXPECT_EQ(P::ProfileRecorded(s), 0);
  Drawn(s);  // Esc during a drawing (the kit's repaint) would stop only the drawing
  Key(gui::KEY_ESC);  // ends the real simulation: nothing was recorded, nothing is copied
  EXPECT_EQ(P::RealSimulation(s), 0);
  EXPECT_EQ(P::ProfileRecorded(s), 0);
}

}  // namespace

namespace {

class SimulationPaths : public SimulationScreenTest {
 protected:
  void TearDown() override {
    CloseAll();
    SetGen(gen::TOOL_AXIS_ISO1, toolAxis);
    g_CNC.SetParam(PAR_GENERAL, 0, gen::ISO_OPTIONS, 0);
    for (int n = 0; n < 2; ++n)
      for (int a = 0; a < 3; ++a) g_CNC.SetParam(PAR_ORIGIN, n, Graphic().GetMachineAxis(a), 0);
    SimulationScreenTest::TearDown();
  }
  static void AddAt(int kind, double x, double y, int32_t origin) {
    PathRecord r;
    r.motionKind = kind;
    r.end[0] = x, r.end[1] = y;
    r.origin = origin;
    r.moveValue = 1000;
    r.flags = 0x02;
    Graphic().AddPathRecord(r);
  }
  const double toolAxis = g_CNC.GetParam(PAR_GENERAL, 0, gen::TOOL_AXIS_ISO1);
  static constexpr UCHAR kMirrored = 82;  // drawing type 8
};

// A channel without a tool axis is shown on two axes: the path is drawn a second time mirrored
// about the first axis in drawing type 8, unless general parameter 88 has 0x40. The first pass
// stays in the worked colour.
TEST_F(SimulationPaths, TheTwoAxisViewDrawsTheMirroredSecondPass) {
  const struct {
    int32_t options;
    bool mirrored;
  } cases[] = {{0, true}, {gen::kIsoNoMirroredPass, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    CloseAll();
    gui::Screen()->Clear();
    g_CNC.SetParam(PAR_GENERAL, 0, gen::ISO_OPTIONS, c.options);
    // A machine set up without a tool axis: the channel takes it at its start.
    SetGen(gen::TOOL_AXIS_ISO1, -1);
    Open(CH_GRAPHIC, 1);
    FeedLinesFromOrigin({{100, 20}, {100, 40}});
    SimulationScreen* s = OpenMode2();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(P::TwoAxis(s), 1);
    EXPECT_TRUE(LitNear(s, 100, 30, 0, kWorked));
    EXPECT_FALSE(LitNear(s, 100, 30, 0, kMirrored));
    EXPECT_EQ(LitNear(s, 100, -30, 0, kMirrored), c.mirrored);
    EXPECT_EQ(LitNear(s, 50, -10, 0, kMirrored), c.mirrored);
    EXPECT_FALSE(LitNear(s, 100, -30, 0, kWorked));
    // Idle, the keys of the planes with the missing third axis do nothing.
    Key(gui::KEY_ESC);  // ends the real simulation begun by itself
    ASSERT_EQ(P::RealSimulation(s), 0);
    for (int k : {652, 653}) {
      Key(k);
      EXPECT_EQ(P::ViewMode(s), 0) << k;
    }
    Key(651);
    EXPECT_EQ(P::ViewMode(s), 4);
  }
}

// A lathe's two-axis view: Z across and X up (plane axes Z, X; no tool axis). The replay draws a
// quarter arc from (Z 10, X 0) to (Z 0, X 10) about the origin through its middle point and not
// the other way round, whether the record names its plane Z, X (a G3 there) or X, Z (the same
// turn is a G2 seen from that side).
TEST_F(SimulationPaths, TheTwoAxisReplayDrawsArcsOfTheLathePlaneThroughTheirPoints) {
  constexpr int X = 0, Z = 2;
  const struct {
    const char* name;
    int p, q, kind;
  } cases[] = {{"plane Z, X", Z, X, 3}, {"plane X, Z", X, Z, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CloseAll();
    g_CNC.SetParam(PAR_GENERAL, 0, gen::ISO_OPTIONS, gen::kIsoNoMirroredPass);
    RunTools::SetUpLine(Graphic(), "G16");  // the lathe plane Z, X: the tool length on X
    ASSERT_EQ(Graphic().GetToolAxis(), -1);
    ClearRecords();
    // Fast enough that no step of the replay waits for the clock.
    auto add = [&](int kind, double z, double x) {
      PathRecord r;
      r.motionKind = kind;
      r.end[Z] = z, r.end[X] = x;
      r.planeAxis1 = c.p;
      r.planeAxis2 = c.q;
      r.moveValue = 1e7;
      r.flags = 0x02;
      Graphic().AddPathRecord(r);
    };
    add(0, 10, 0);
    add(c.kind, 0, 10);
    add(1, -10, 10);  // a line that widens the view beyond the arc
    SimulationScreen* s = OpenMode2();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(P::TwoAxis(s), 1);
    Key(gui::KEY_ESC);  // ends the real simulation begun by itself
    ASSERT_EQ(P::RealSimulation(s), 0);
    Key(657);  // the replay clears the view and draws the path anew
    ASSERT_TRUE(WaitUntil([&] { return P::Simulating(s) == 0; }));
    {
      DrawGuard guard(nullptr);
      EXPECT_TRUE(LitNear(s, 7.07, 7.07, 0, kWorked));
      EXPECT_TRUE(LitNear(s, 9.24, 3.83, 0, kWorked));
      EXPECT_TRUE(LitNear(s, 3.83, 9.24, 0, kWorked));
      EXPECT_FALSE(LitNear(s, -7.07, -7.07, 0, kWorked));
      EXPECT_FALSE(LitNear(s, 5, 5, 0, kWorked));
    }
    Run();
  }
}

// Three axes shown, an arc whose plane is named X, Z (first and third view axis): a G3 from
// (X 10, Z 0) to (X 0, Z 10) about the origin turns a quarter, in the drawing and in the replay,
// seen in the X-Z view.
TEST_F(SimulationPaths, AnArcOfThePlaneXZTurnsItsQuarterInTheDrawingAndTheReplay) {
  constexpr int X = 0, Y = 1, Z = 2;
  RunTools::SetUpLine(Graphic(), "G17");
  ASSERT_EQ(Graphic().GetPlaneAxis1(), X);
  ASSERT_EQ(Graphic().GetPlaneAxis2(), Y);
  ASSERT_EQ(Graphic().GetToolAxis(), Z);
  ClearRecords();
  auto add = [&](int kind, double x, double z) {
    PathRecord r;
    r.motionKind = kind;
    r.end[X] = x, r.end[Z] = z;
    r.planeAxis1 = X;
    r.planeAxis2 = Z;
    r.moveValue = 1e7;  // no step of the replay waits for the clock
    r.flags = 0x02;
    Graphic().AddPathRecord(r);
  };
  add(0, 10, 0);
  add(3, 0, 10);
  add(1, -10, 10);
  SimulationScreen* s = OpenMode2();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(P::TwoAxis(s), 0);
  Key(gui::KEY_ESC);  // ends the real simulation begun by itself
  ASSERT_EQ(P::RealSimulation(s), 0);
  auto quarter = [&] {
    DrawGuard guard(nullptr);
    EXPECT_TRUE(LitNear(s, 7.07, 0, 7.07, kWorked));
    EXPECT_TRUE(LitNear(s, 9.24, 0, 3.83, kWorked));
    EXPECT_FALSE(LitNear(s, -7.07, 0, -7.07, kWorked));
    EXPECT_FALSE(LitNear(s, 0, 0, -10, kWorked));
  };
  Key(652);  // the X-Z view, drawn anew
  Drawn(s);
  ASSERT_EQ(P::ViewMode(s), 2);
  {
    SCOPED_TRACE("drawing");
    quarter();
  }
  Key(657);
  ASSERT_TRUE(WaitUntil([&] { return P::Simulating(s) == 0; }));
  {
    SCOPED_TRACE("replay");
    quarter();
  }
  Run();
}

// With the origins shown each record is drawn at its origin's offset. A block that programs
// only X after the change from origin 1 to origin 2 keeps Y where origin 1 put it; the origins
// met are marked at the end. Without the option the records are drawn as recorded.
// The screen keeps the records it took over: a drawing after the channel has cleared its queue
// (a new run, or the release of the drawing memory) draws them, and not what the channel holds
// since. (The screen kept pointers into the queue's decoded copy, which the clear freed.)
TEST_F(SimulationPaths, ThePathTakenOverIsDrawnAfterTheChannelClearedItsQueue) {
  ClearRecords();
  AddAt(0, 0, 0, 0);
  AddAt(1, 100, 0, 0);
  AddAt(1, 100, 60, 0);
  SimulationScreen* s = OpenMode2();
  ASSERT_NE(s, nullptr);
  Key(gui::KEY_ESC);  // ends the real simulation begun by itself
  ASSERT_EQ(P::RealSimulation(s), 0);
  ClearRecords();
  AddAt(0, 0, 0, 0);
  AddAt(1, 0, 60, 0);
  gui::Screen()->Clear();
  Key(650);  // the view anew: a drawing from the records taken over
  Drawn(s);
  EXPECT_TRUE(LitNear(s, 50, 0, 0, kWorked));
  EXPECT_TRUE(LitNear(s, 100, 30, 0, kWorked));
  EXPECT_FALSE(LitNear(s, 0, 30, 0, kWorked));
}

// A record made under a frame is drawn through the frame it names: a move along X under a frame
// turned 90 degrees about Z is drawn along Y; the moves before the frame are drawn as they are.
TEST_F(SimulationPaths, ARecordIsDrawnThroughTheFrameItNames) {
  ClearRecords();
  AddAt(0, -100, -100, 0);
  AddAt(1, 100, 100, 0);
  ASSERT_EQ(Graphic().AddFrameTransform(0, 0, 0, 0, 0, 0, 90.0), 1);
  AddAt(0, 0, 0, 0);
  AddAt(1, 60, 0, 0);
  SimulationScreen* s = OpenMode2();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(LitNear(s, 50, 50, 0, kWorked));
  EXPECT_TRUE(LitNear(s, 0, 40, 0, kWorked));
  EXPECT_FALSE(LitNear(s, 40, 0, 0, kWorked));
  CloseAll();
  Graphic().ClearFrames();
  Graphic().FreeFrameSnapshots();
}

TEST_F(SimulationPaths, OriginOffsetsShiftTheRecordsAndKeepTheUnprogrammedAxes) {
  for (int a = 0; a < 3; ++a) {
    g_CNC.SetParam(PAR_ORIGIN, 0, Graphic().GetMachineAxis(a), a == 0 ? 10 : a == 1 ? 5 : 0);
    g_CNC.SetParam(PAR_ORIGIN, 1, Graphic().GetMachineAxis(a), a == 0 ? 30 : a == 1 ? 40 : 0);
  }
  const struct {
    uint8_t offsets;
    double x1, y1, x2, y2;  // the middles of the two worked moves
  } cases[] = {{1, 35, 5, 85, 5}, {0, 25, 0, 65, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.offsets));
    CloseAll();
    gui::Screen()->Clear();
    g_GraphicOptions.OriginOffset = c.offsets;
    ClearRecords();
    AddAt(0, 0, 0, 1);
    AddAt(1, 50, 0, 1);
    AddAt(1, 80, 0, 2);  // Y not programmed: 0 as the previous block left it
    SimulationScreen* s = OpenMode2();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(LitNear(s, c.x1, c.y1, 0, kWorked));
    EXPECT_TRUE(LitNear(s, c.x2, c.y2, 0, kWorked));
    if (c.offsets) {
      // Origin 2 alone would have put the last move at Y 40.
      EXPECT_FALSE(LitNear(s, 85, 25, 0, kWorked, 4));
      EXPECT_EQ(P::UsedOrigin(s, 1), 1);
      EXPECT_EQ(P::UsedOrigin(s, 2), 2);
      EXPECT_EQ(P::UsedOrigin(s, 3), -1);
    }
  }
}

}  // namespace

namespace {

class RealSimulation : public SimulationScreenTest {
 protected:
  void TearDown() override {
    CloseAll();
    for (int a = 0; a < 3; ++a) {
      const int m = Iso1().GetMachineAxis(a);
      SetAxis(m, axp::DISPLAY_MODE, 0);
      SetAxis(m, axp::DIAMETER, 0);
      AxisAt(m, 0, 0);
    }
    for (int a = 0; a < Iso1().GetAxisCount() && a < CHANNEL_AXES; ++a)
      if (Iso1().GetMachineAxis(a) >= 0)
        SetAxis(Iso1().GetMachineAxis(a), axp::DISPLAY_ENABLE, displayed[a]);
    SimulationScreenTest::TearDown();
  }
  static IsoChannel& Iso1() { return g_CNC.Iso().Channel(1); }
  void SetUp() override {
    SimulationScreenTest::SetUp();
    for (int a = 0; a < Iso1().GetAxisCount() && a < CHANNEL_AXES; ++a)
      if (Iso1().GetMachineAxis(a) >= 0)
        displayed[a] = axp::Get(Iso1().GetMachineAxis(a), axp::DISPLAY_ENABLE);
  }
  double displayed[CHANNEL_AXES] = {};
  // The commanded and the measured position of a machine axis (the simulated drive's).
  static void AxisAt(int m, double command, double measured) {
    auto& r = const_cast<DirectAxisRecord&>(g_CNC.Axes().Direct().Axis(m));
    r.CommandPosition = command;
    r.MeasuredPosition = measured;
  }
  // One step of the real simulation (timer 22), once a drawing under way has ended (a step
  // waits for it).
  static void Step(SimulationScreen* s) {
    Drawn(s);
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_TIMER, s, 22, 0));
    Run();
  }
  // A diagonal path whose extents take in the machine's moves along X.
  SimulationScreen* OpenOnALine() {
    FeedLinesFromOrigin({{100, 100}});
    SimulationScreen* s = OpenMode2();
    EXPECT_EQ(P::RealSimulation(s), 1);  // started by itself after the first drawing
    return s;
  }
  static constexpr UCHAR kTrack = PegColorCyan;  // drawing type 13
  static constexpr UCHAR kActual = 87;           // drawing type 4
};

// The panel's position of an ISO 1 axis: the target in display modes 1 and 3, else the target
// less the following error; a diameter axis shows both doubled.
TEST_F(RealSimulation, ThePanelShowsTargetOrTargetLessTheFollowingError) {
  SimulationScreen* s = OpenOnALine();
  ASSERT_NE(s, nullptr);
  const int m = Iso1().GetMachineAxis(0);
  AxisAt(m, 10, 9.99);
  const struct {
    int mode, diameter;
    double shown;
  } cases[] = {{0, 0, 9.99}, {1, 0, 10}, {2, 0, 9.99}, {3, 0, 10}, {5, 0, 9.99},
               {0, 1, 19.98}, {1, 1, 20}};
  for (const auto& c : cases) {
    SetAxis(m, axp::DISPLAY_MODE, c.mode);
    SetAxis(m, axp::DIAMETER, c.diameter);
    EXPECT_NEAR(P::AxisDisplayPosition(s, 0, m), c.shown, 1e-9) << c.mode << " " << c.diameter;
  }
  // The panel lists the ISO 1 axes shown (axis parameter 92), in channel order, between the
  // queued segments and the feeds.
  for (int a = 0; a < Iso1().GetAxisCount(); ++a)
    if (Iso1().GetMachineAxis(a) >= 0)
      SetAxis(Iso1().GetMachineAxis(a), axp::DISPLAY_ENABLE, a == 0 || a == 2 ? 1 : 0);
  AxisAt(Iso1().GetMachineAxis(2), -2.5, -2.5);
  SetAxis(m, axp::DISPLAY_MODE, 0);
  SetAxis(m, axp::DIAMETER, 1);
  const std::vector<std::wstring> panel = P::Panel(s);
  ASSERT_EQ(panel.size(), 9u);
  EXPECT_EQ(panel[0].substr(0, 3), L"N: ");
  EXPECT_EQ(panel[1], L"X:    19.980");
  EXPECT_EQ(panel[2], L"Z:    -2.500");
  EXPECT_EQ(panel[3].substr(0, 3), L"F: ");
  EXPECT_EQ(panel[8].substr(0, 3), L"H: ");
}

// A panel line drawn over a longer one, or over the summary texts, leaves none of their pixels.
TEST_F(RealSimulation, APanelLineLeavesNoPixelsOfTheTextBeforeIt) {
  SimulationScreen* s = OpenOnALine();
  ASSERT_NE(s, nullptr);
  const int left = P::Main(s).GetScreenOriginX() - 390, top = P::Main(s).GetScreenOriginY() - 247;
  const auto litBeyond = [&](const std::wstring& shorter) {
    const int from = left + gui::Screen()->TextWidth(shorter.c_str(), &Font16) + 1;
    for (int y = top; y < top + 20; ++y)
      for (int x = from; x < left + 140; ++x)
        if (gui::Screen()->GetPixel(x, y) != PegColorBlack) return true;
    return false;
  };
  for (const wchar_t* before : {L"F:  10000.00", L"Working time:"}) {
    P::DrawPanel(s, {before});
    ASSERT_TRUE(litBeyond(L"F:")) << "the first text is drawn";
    P::DrawPanel(s, {L"F:"});
    EXPECT_FALSE(litBeyond(L"F:")) << "left of " << testing::PrintToString(std::wstring(before));
  }
}

// The machine's track follows ISO 1 in drawing type 13; a diameter axis, doubled in the panel,
// is drawn at its radius. With "Track" off only the marker moves.
TEST_F(RealSimulation, TheTrackFollowsTheMachineAndADiameterIsDrawnAtItsRadius) {
  const struct {
    int diameter;
    bool track;
    double lit, dark;  // X of a point on the track and of one beyond it (Y 0)
  } cases[] = {{0, true, 60, 90}, {1, true, 30, 60}, {0, false, -1, 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "diameter " << c.diameter << " track " << c.track);
    CloseAll();
    gui::Screen()->Clear();
    const int m = Iso1().GetMachineAxis(0);
    SetAxis(m, axp::DISPLAY_MODE, 1);
    SetAxis(m, axp::DIAMETER, c.diameter);
    AxisAt(m, 0, 0);
    SimulationScreen* s = OpenOnALine();
    ASSERT_NE(s, nullptr);
    if (!c.track) Key(650);
    Step(s);  // the first step only places the marker
    AxisAt(m, c.diameter ? 40 : 80, c.diameter ? 40 : 80);
    Step(s);
    if (c.lit >= 0) {
      EXPECT_TRUE(LitNear(s, c.lit, 0, 0, kTrack));
    }
    EXPECT_FALSE(LitNear(s, c.dark, 0, 0, kTrack));
  }
}

// "Start|Reading|Profile" arms the recorder on the view axes and lights its key; "Stop" and
// Esc take the ring, and the next drawing shows the commanded profile in drawing type 13 and
// the actual one in drawing type 4.
TEST_F(RealSimulation, ARecordedProfileIsDrawnAfterThePath) {
  const int mx = Iso1().GetMachineAxis(0), my = Iso1().GetMachineAxis(1);
  SimulationScreen* s = OpenOnALine();
  ASSERT_NE(s, nullptr);
  Key(650);  // no track: the cyan is the profile's
  Key(652);
  MainWindow* w = g_MainFrame.GetMainWindow();
  EXPECT_EQ(Caption(w, 2), LS(3622));
  // The machine runs along X; Y lags 20 behind its command.
  AxisAt(mx, 40, 40);
  AxisAt(my, 0, 20);
  g_CNC.SampleTrace();
  AxisAt(mx, 80, 80);
  g_CNC.SampleTrace();
  {
    // The stop waits 100 ms of the machine's time.
    std::atomic<bool> stopped{false};
    std::thread clock([&] {
      while (!stopped) {
        krn::AdvanceTicks(1);
        std::this_thread::yield();
      }
    });
    Key(653);
    stopped = true;
    clock.join();
  }
  EXPECT_EQ(P::ProfileRecorded(s), 1);
  EXPECT_FALSE(LitNear(s, 60, 20, 0, kActual));
  Drawn(s);
  Key(gui::KEY_ESC);  // ends the real simulation and takes the profile
  EXPECT_EQ(P::RealSimulation(s), 0);
  EXPECT_FALSE(LitNear(s, 60, 20, 0, kActual));  // drawn by the next drawing only
  PegThing::MessageQueue()->Push(PegMessage(SimulationScreen::kMsgRepaint, s));
  Run();
  Drawn(s);
  EXPECT_TRUE(LitNear(s, 60, 0, 0, kTrack));
  EXPECT_TRUE(LitNear(s, 60, 20, 0, kActual));
  EXPECT_FALSE(LitNear(s, 60, 10, 0, kActual, 1));
}

}  // namespace
