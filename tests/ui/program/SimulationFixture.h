// The rig of the simulation screen's tests: the GUI started as the program starts it, an editor
// stand-in that opens the screen (mode 0) and hears from it, the automatic screen's opening
// (mode 2) on records put into the graphic channel, and a probe into the screen's views.
#pragma once

#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/params/AxisParams.h"
#include "iso/PathRecordQueue.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/ui/program/GraphicsFixture.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/program/GraphicOptionsScreen.h"
#include "ui/program/MacroComposedDialog.h"
#include "ui/program/SimulationOpener.h"
#include "ui/program/SimulationScreen.h"
#include "ui/program/graphics/GraphicOptions.h"

class SimulationScreenProbe {
 public:
  static ViewTransform& Main(SimulationScreen* s) { return s->m_MainView; }
  static ViewTransform& Triad(SimulationScreen* s) { return s->m_TriadView; }
  static ViewTransform& GridView(SimulationScreen* s) { return s->m_GridView; }
  static GraphicViewport& Viewport(SimulationScreen* s) { return s->m_Viewport; }
  static SimulationScreen::Extents& Extents(SimulationScreen* s) { return s->m_Extents; }
  static int32_t ViewMode(SimulationScreen* s) { return s->m_ViewMode; }
  static uint8_t Grid(SimulationScreen* s) { return s->m_Grid; }
  static uint8_t TwoAxis(SimulationScreen* s) { return s->m_TwoAxis; }
  static int32_t UsedOrigin(SimulationScreen* s, int32_t n) { return s->m_UsedOrigins[n - 1]; }
  static std::vector<std::wstring> Panel(SimulationScreen* s) { return s->RealSimulationPanel(); }
  static void DrawPanel(SimulationScreen* s, const std::vector<std::wstring>& l) { s->DrawPanelLines(l); }
  static double AxisDisplayPosition(SimulationScreen* s, int32_t axis, int32_t machineAxis) {
    return s->GetAxisDisplayPosition(axis, machineAxis);
  }
  static bool Drawing(SimulationScreen* s) { return s->IsDrawing(); }
  static size_t Paths(SimulationScreen* s) { return s->m_PathList.size(); }
  static uint8_t Preparing(SimulationScreen* s) { return s->m_Preparing; }
  static uint8_t Simulating(SimulationScreen* s) { return s->m_Simulating; }
  static uint8_t RealSimulation(SimulationScreen* s) { return s->m_RealSimulation; }
  static uint8_t AutoRealSimulation(SimulationScreen* s) { return s->m_AutoRealSimulation; }
  static uint8_t ProfileRecorded(SimulationScreen* s) { return s->m_ProfileRecorded; }
  static int32_t FeedPercent(SimulationScreen* s) { return s->m_FeedPercent; }
  static void SetViewMode(SimulationScreen* s, int32_t mode) { s->SetViewMode(mode); }
  static void Fit(SimulationScreen* s) { s->FitToExtents(); }
  static void ResetSavedView() {
    SimulationScreen::s_SavedView = SimulationScreen::SavedView();
  }
  static std::vector<double> Matrix(const ViewTransform& v) {
    std::vector<double> m(12);
    v.GetMatrix(m.data());
    return m;
  }
};

// Queued, leaves the graphics a modal dialog hosts: Esc stops a drawing still running, then
// leaves; it looks again while the drawing ran.
class LeaveHostedGraphics : public Probe {
 public:
  explicit LeaveHostedGraphics(std::function<SimulationScreen*()> hosted)
      : Probe([this] { Leave(); }), hosted_(std::move(hosted)) {}

 private:
  void Leave() {
    SimulationScreen* g = hosted_();
    if (!g) return;
    const bool drawing = SimulationScreenProbe::Drawing(g);
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, g, gui::KEY_ESC, 0));
    if (drawing) Queue();
  }
  std::function<SimulationScreen*()> hosted_;
};

// The graphics of a "MACRO COMPOSED" dialog in front, null without one.
inline SimulationScreen* ComposedDialogGraphics() {
  auto* dialog = dynamic_cast<MacroComposedDialog*>(FrontWindow());
  return dialog ? dialog->HostedGraphics() : nullptr;
}

// Drives a simulation screen's preparation from the message queue, behind whatever queued it
// (the screen's show, or the key that opens it): answers the options dialog with `optionsKey`,
// notes a message box on the way in `box` and closes it, and looks again until the graphic
// channel has finished and the screen prepares no more. `screen` names the screen while it is
// open (nullptr before it opens and after it closes). `done` runs on the last look: a screen
// hosted in a modal dialog is answered from there.
class SimulationPreparation {
 public:
  explicit SimulationPreparation(int optionsKey = 658) : optionsKey_(optionsKey) {}
  void Drive(const std::function<SimulationScreen*()>& screen,
             const std::function<void()>& done = {}) {
    PegThing* lastOptions = nullptr;
    int looks = 0;
    Probe probe([&] {
      if (auto* b = dynamic_cast<MessageBox*>(FrontWindow())) {
        // The box closes behind this look; a second look could answer the screen itself.
        box = b->GetText();
        Press(gui::KEY_ESC);
        return;
      }
      if (auto* d = dynamic_cast<GraphicOptionsScreen*>(FrontWindow())) {
        if (d != lastOptions) ++optionsShown;
        lastOptions = d;
        Press(optionsKey_);
        probe_->Queue();
        return;
      }
      SimulationScreen* s = screen();
      const bool running = Graphic().IsGraphCompileRunning() != 0 ||
                           Graphic().IsProgramActive() != 0 ||
                           (s && SimulationScreenProbe::Preparing(s));
      if ((running || ++looks < 3) && looks < 1000000) {
        std::this_thread::yield();
        probe_->Queue();
      } else if (done) {
        done();
      }
    });
    probe_ = &probe;
    probe.Queue();
    gui::RunPending();
    Graphic().WaitCompileThread();
    EXPECT_TRUE(WaitUntil([] { return Graphic().IsProgramActive() == 0; }));
    gui::RunPending();
    probe_ = nullptr;
  }
  std::wstring box;
  int optionsShown = 0;

  // Waits for the drawing to end and handles its end.
  // (a repaint that the kit asked for meanwhile draws once more).
  static void Drawn(SimulationScreen* s) {
    for (int i = 0; i < 10; ++i) {
      EXPECT_TRUE(WaitUntil([&] { return !SimulationScreenProbe::Drawing(s); }));
      gui::RunPending();
      if (SimulationScreen::GetInstanceCount() == 0 || !SimulationScreenProbe::Drawing(s)) return;
    }
  }
  static IsoChannel& Graphic() { return g_CNC.Iso().Channel(3); }
  // Bounded wait (host time) for another thread.
  static bool WaitUntil(const std::function<bool()>& condition) { return ScreenTools::WaitOnHost(condition, 30); }

 private:
  static void Press(int code) {
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, int16_t(code), 0));
  }
  int optionsKey_;
  Probe* probe_ = nullptr;
};

// The ISO editor as the simulation sees it.
class EditorStub : public TestScreen, public SimulationOpener {
 public:
  EditorStub() : TestScreen(637) {}
  void ForgetSimulationScreen() override { ++forgotten; }
  bool IsMacroCallLine(int32_t line) override { return line == macroLine; }
  void SetGotoLine(int32_t line) override { gotoLine = line; }
  SIGNED Message(const PegMessage& mesg) override {
    if (mesg.wType == kMsgSimulationGotoLine) ++gotoMessages;
    return TestScreen::Message(mesg);
  }
  int forgotten = 0;
  int32_t macroLine = -1;
  int32_t gotoLine = 0;
  int gotoMessages = 0;
};

class SimulationFixture : public ScreenFixture, public FrameReads {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    ClearForDrawing();
    ASSERT_NE(StartGui(), nullptr);
    Open(CH_GRAPHIC, 1);  // the axes of ISO 1, as the program sets it up
    Open(CH_ISO1);
    // Every axis counts positive; a feed of 30 is below the rapid speed of 60.
    for (int a = 0; a < 8; ++a) SetAxis(a, axp::DIRECTION, 1);
    SimulationScreenProbe::ResetSavedView();
    g_GraphicOptions = GraphicOptions();
    SimulationPathDrawn = 0;
    SimulationMode2Drawn = 0;
    editor = new EditorStub();
    Root()->Add(editor);
    Run();
  }
  void TearDown() override {
    CloseAll();
    FreeLines();
    Graphic().WaitCompileThread();
    ScreenFixture::TearDown();
  }

  static IsoChannel& Graphic() { return SimulationPreparation::Graphic(); }
  static bool WaitUntil(const std::function<bool()>& condition) {
    return SimulationPreparation::WaitUntil(condition);
  }

  static SimulationScreen* Current() {
    return dynamic_cast<SimulationScreen*>(g_MainFrame.GetCurrentScreen());
  }

  // Opens the screen from the editor on `text`'s lines, lets the graphic channel compile and run
  // them, and handles the take-over and the first drawing.
  SimulationScreen* OpenFromEditor(const std::string& text, const char* path = "C:\\ISO\\P1.TXT",
                                   int32_t first = -1, int32_t last = -1) {
    SetLines(text);
    auto* s = static_cast<SimulationScreen*>(
        OpenSimulationFromEditor(Root(), editor, &lines, first, last, path));
    if (!s) return nullptr;
    Prepare(s);
    return s;
  }
  void SetLines(const std::string& text) {
    FreeLines();
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(at, end - at);
      char* copy = new char[line.size() + 1];
      std::memcpy(copy, line.c_str(), line.size() + 1);
      lines.push_back(copy);
      at = end + 1;
    }
  }
  void FreeLines() {
    for (char* l : lines) delete[] l;
    lines.clear();
  }
  // The queued show and options, the channel's compile and run, the take-over and the drawing.
  void Prepare(SimulationScreen* s) {
    SimulationPreparation run(optionsKey);
    run.Drive([s] { return SimulationScreen::GetInstanceCount() != 0 ? s : nullptr; });
    prepareBox = run.box;
    optionsShown = run.optionsShown;
    if (SimulationScreen::GetInstanceCount() != 0) Drawn(s);
  }
  // Queued behind the screen's preparation message: confirms the options dialog it opens.
  void ConfirmOptionsOnTheWay() {
    auto* probe = new Probe([] {
      if (dynamic_cast<GraphicOptionsScreen*>(FrontWindow())) QueueKey(658);
    });
    probes.emplace_back(probe);
    probe->Queue();
  }
  std::vector<std::unique_ptr<Probe>> probes;
  std::wstring prepareBox;
  int optionsShown = 0;
  int optionsKey = 658;  // confirms the options dialog on the way
  static void Drawn(SimulationScreen* s) { SimulationPreparation::Drawn(s); }

  // The automatic screen's opening (mode 2) on the path the graphic channel holds.
  SimulationScreen* OpenMode2(PegThing* opener = nullptr) {
    ScreenArgs args;
    args.parent = Root();
    args.opener = opener;
    args.path = "C:\\ISO\\P2.TXT";
    args.values[0] = -1;
    args.values[1] = -1;
    args.values[2] = 2;
    args.values[3] = 1;
    auto* s = static_cast<SimulationScreen*>(screens::Open("program.simulation", args));
    Run();
    Drawn(s);
    // The mode starts the real simulation by itself once its first drawing ended whole; the
    // drawing's end reaches the screen as a message after the thread has let go, and the start
    // as a key the screen posts then. A drawing that was stopped starts nothing: bounded wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (SimulationScreen::GetInstanceCount() > 0 && SimulationScreenProbe::AutoRealSimulation(s) &&
           std::chrono::steady_clock::now() < end) {
      gui::RunPending();
      std::this_thread::yield();
    }
    Drawn(s);
    return s;
  }
  // The records anew: a rapid to the origin, then straight feed moves to each (x, y).
  static void FeedLinesFromOrigin(std::initializer_list<std::pair<double, double>> ends) {
    ClearRecords();
    AddRecord(0, 0, 0);
    for (const auto& [x, y] : ends) AddRecord(1, x, y);
  }
  static void AddRecord(int kind, double x, double y, double z = 0, double cx = 0, double cy = 0,
                        uint8_t flags = 0x02, int plane1 = 0, int plane2 = 1) {
    PathRecord r;
    r.motionKind = kind;
    r.end[0] = x, r.end[1] = y, r.end[2] = z;
    r.centre[0] = cx, r.centre[1] = cy;
    r.planeAxis1 = plane1;
    r.planeAxis2 = plane2;
    r.moveValue = 1000;
    r.flags = flags;
    Graphic().AddPathRecord(r);
  }
  static void ClearRecords() {
    PathRecordQueue& q = Graphic().PathRecords();
    q.Clear();
    for (int a = 0; a < CHANNEL_AXES; ++a) {
      q.m_Minimum[a] = 1000000.0;
      q.m_Maximum[a] = -1000000.0;
      q.m_LastPosition[a] = 0;
    }
  }

  // Closes every simulation screen with Esc, waiting for what it draws.
  // The release of the channel's path memory that a close starts is waited for.
  void CloseAll() {
    for (int i = 0; i < 5 && SimulationScreen::GetInstanceCount() != 0; ++i) {
      auto* s = Current();
      if (!s) break;
      Drawn(s);
      const bool releases = !s->GetReusePath();
      const int32_t before = g_MainFrame.GetDrawReleaseCount();
      Key(gui::KEY_ESC);
      if (SimulationScreen::GetInstanceCount() == 0 && releases) {
        EXPECT_TRUE(WaitUntil([&] { return g_MainFrame.GetDrawReleaseCount() != before; }));
      }
    }
  }

  // Runs `key` with a probe behind it that reads the message box it opens and closes it.
  using Box = ShownBox;
  Box KeyWithBox(int key) {
    BoxReader probe;
    QueueKey(key);
    probe.Queue();
    Run();
    return probe.box;
  }
  // The same for a progress message that ends in a box.
  Box StageWithBox(SimulationScreen* s, int16_t stage) {
    BoxReader probe;
    PegThing::MessageQueue()->Push(PegMessage(SimulationScreen::kMsgProgress, s, stage, 0));
    probe.Queue();
    Run();
    return probe.box;
  }

  EditorStub* editor = nullptr;
  std::deque<char*> lines;
};
