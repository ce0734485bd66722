// The mapping trace viewer on the headless GUI over result files written here: its curves on
// the screen, the choice of test and direction, and the copy of a trace into the pitch-error
// file that the compensation then loads.
#include <string>
#include <vector>

#include "commissioning/mapping/MappingTraceViewer.h"
#include "core/CNC.h"
#include "motion/AXES_Module.h"
#include "motion/channel/MotionChannel.h"
#include "platform/gui/PegPresentationManager.h"
#include "tests/commissioning/EngineMachine.h"
#include "tests/commissioning/BenchScreenFixture.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/program/DialogScript.h"

namespace {

class TraceViewer : public BenchScreenFixture<BenchAxes::kChannelMode> {
 protected:
  void SetUpBench() override {
    // Three bidirectional tests over 100 from 0: forward files ascending, return files
    // descending, errors that grow along the screw (and a little more on the way back).
    for (int t = 0; t < 3; ++t) {
      std::string forward, back;
      for (int k = 0; k <= 4; ++k) {
        char line[64];
        std::snprintf(line, sizeof line, "%0.6f;%0.6f\n", 25.0 * k, 0.002 * k * (t + 1));
        forward += line;
        std::snprintf(line, sizeof line, "%0.6f;%0.6f\n", 100.0 - 25.0 * k, -0.003 * k);
        back += line;
      }
      WriteBytes(MappingResultPath(0, t, true).c_str(), forward);
      WriteBytes(MappingResultPath(0, t, false).c_str(), back);
    }
  }
  void TearDown() override {
    if (viewer) {
      viewer->Message(PegMessage(gui::MSG_CLOSE, viewer));
      Run();
    }
    ScreenFixture::TearDown();
  }
  void Open(int32_t tests, int32_t bidirectional) {
    record.testCount = tests;
    record.bidirectional = bidirectional;
    record.axis = 0;
    record.totalLength = 0.0;
    viewer = new MappingTraceViewer(0, 35, &record, EngineCommissioning());
    Pm()->Add(viewer);
    Run();
  }
  void Press(int code) {
    viewer->Message(PegMessage(gui::MSG_KEY, viewer, int16_t(code)));
    Run();
  }
  static UCHAR ColourOf(int32_t kind) {
    GraphicViewport v(nullptr, 800, 495);
    return v.ColorOfMotionType(kind);
  }
  static int Drawn(UCHAR colour) { return CountColor(PegRect(0, 35, 799, 529), colour); }

  MappingRunInfo record;
  MappingTraceViewer* viewer = nullptr;
  Dialogs dialogs;
};

TEST_F(TraceViewer, TheCurvesAreDrawnAndTheSelectionWrapsRoundTheTests) {
  Open(3, 1);
  EXPECT_EQ(viewer->Trace(2, true).size(), 5u);
  EXPECT_EQ(viewer->Trace(1, false).size(), 5u);
  EXPECT_DOUBLE_EQ(record.totalLength, 100.0);  // the span of the first file
  EXPECT_DOUBLE_EQ(viewer->GetMaxError(), 0.024);
  EXPECT_DOUBLE_EQ(viewer->GetMinError(), -0.012);
  const UCHAR selected = ColourOf(13);
  EXPECT_GT(Drawn(selected), 100);  // test 0, thick
  EXPECT_GT(Drawn(ColourOf(23)), 50);  // test 1 in its own colour
  // The selected curve starts at the middle-left: u = 0 lies 400 - 800 / 1.3 / 2 pixels in.
  const int left = 400 - static_cast<int>(800.0 / 1.3 / 2.0);
  EXPECT_GT(CountColor(PegRect(left - 3, 35, left + 3, 529), selected), 0);
  // A repaint of the screen by the kit (the mapping window's live values below refresh 40 times
  // a second) leaves the curves on show.
  const int before = Drawn(selected);
  Pm()->InvalidateArea(Pm()->mReal);
  Pm()->Redraw();
  EXPECT_EQ(Drawn(selected), before);

  Press(653);  // back from test 0: the last test
  EXPECT_EQ(viewer->GetSelected(), 2);
  Press(652);  // on from the last: test 0
  EXPECT_EQ(viewer->GetSelected(), 0);
  Press(652);
  EXPECT_EQ(viewer->GetSelected(), 1);
  Press(651);  // the negative traces: back to test 0
  EXPECT_FALSE(viewer->IsPositive());
  EXPECT_EQ(viewer->GetSelected(), 0);
  EXPECT_GT(Drawn(selected), 100);
}

// A result file with lines that are no finite numbers: those lines are no points, the others
// draw as ever and the viewer answers its keys. Regression: a NaN point went to the screen as a
// line of 2^31 pixels, drawn for minutes under the drawing lock, in which no key (not the
// panel's emergency either) got through.
TEST_F(TraceViewer, LinesThatAreNoNumbersAreNoPointsAndTheRestIsDrawn) {
  WriteBytes(MappingResultPath(0, 0, true).c_str(),
             "0.000000;0.000000\n25.000000;nan\n50.000000;0.004000\ninf;0.001000\n75.000000;-inf\n"
             "100.000000;0.008000\n");
  Open(1, 0);
  ASSERT_EQ(viewer->Trace(0, true).size(), 3u);
  EXPECT_DOUBLE_EQ(viewer->Trace(0, true)[1].position, 50.0);
  EXPECT_DOUBLE_EQ(record.totalLength, 100.0);
  EXPECT_DOUBLE_EQ(viewer->GetMaxError(), 0.008);
  EXPECT_DOUBLE_EQ(viewer->GetMinError(), 0.0);
  EXPECT_GT(Drawn(ColourOf(13)), 100);
  PegPresentationManager::Watch alive(viewer);
  Press(gui::KEY_ESC);
  EXPECT_EQ(alive.Get(), nullptr);
  viewer = nullptr;
}

TEST_F(TraceViewer, SavingTheNegativeTraceOfTestOneCopiesItAndTheCompensationLoadsItDescending) {
  Open(3, 1);
  Press(651);
  Press(652);
  ASSERT_EQ(viewer->GetSelected(), 1);
  g_MainFrame.SetMappingFileSaved(false);
  dialogs.Arm();
  Press(657);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0], LS(478) + L" C:\\PAR\\0AXEPERR.TXT");
  EXPECT_EQ(Bytes("C:\\PAR\\0AXEPERR.TXT"), Bytes(MappingResultPath(0, 1, false).c_str()));
  EXPECT_TRUE(g_MainFrame.IsMappingFileSaved());
  AXES_Module& axes = g_CNC.Axes();
  const MotionAxisRecord& r = axes.Channel(axes.GetAxisChannel(0)).Axis(axes.GetAxisSlot(0));
  EXPECT_EQ(r.Pitch.Count, 5);
  EXPECT_EQ(r.Pitch.Direction, -1);
}

// A one-way record reads the P files only: no negative trace to draw or to save.
TEST_F(TraceViewer, AOneWayRunHasNoNegativeTraceToSave) {
  Open(2, 0);
  EXPECT_TRUE(viewer->Trace(0, false).empty());
  Press(651);
  EXPECT_EQ(Drawn(ColourOf(13)), 0);
  g_MainFrame.SetMappingFileSaved(false);
  dialogs.Arm();
  Press(657);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0], LS(1125) + L" ");
  EXPECT_FALSE(g_MainFrame.IsMappingFileSaved());
  EXPECT_EQ(Bytes("C:\\PAR\\0AXEPERR.TXT"), "");
}

}  // namespace
