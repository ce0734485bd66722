// Tests' view of the manual-mode screen's private state, and the rig that runs its worker in
// step with the manual clock.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PLC_Module.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/manual/control/RecordingCouplings.h"
#include "ui/manual/ManualScreen.h"
#include "ui/widgets/TextReadout.h"

class ManualScreenProbe {
 public:
  static HANDLE Worker() { return ManualScreen::s_CycleThread; }
  static int32_t Page(ManualScreen* s) { return s->m_Page; }
  static int32_t Command(ManualScreen* s) { return s->GetManualCommand(); }
  static void SetCommand(ManualScreen* s, int32_t c) { s->SetManualCommand(c); }
  static bool Running(ManualScreen* s) { return s->m_CycleThreadRunning != 0; }
  static void SetModalChildOpen(ManualScreen* s, bool open) { s->m_ModalChildOpen = open ? 1 : 0; }
  static bool ModalChildOpen(ManualScreen* s) { return s->m_ModalChildOpen != 0; }
  static int32_t JogSelector(ManualScreen* s) { return s->m_Control.m_JogSelector; }
  static void SetJogSelector(ManualScreen* s, int32_t v) { s->m_Control.m_JogSelector = v; }
  static int32_t JogMode(ManualScreen* s) { return s->m_Control.m_JogMode; }
  static double JogStep(ManualScreen* s) { return s->m_Control.m_JogStep; }
  static int32_t JogInhibit(ManualScreen* s) { return s->m_Control.m_JogInhibit; }
  static int32_t JogAxis(ManualScreen* s) { return s->m_Control.m_JogAxis; }
  static int32_t HandwheelAxis(ManualScreen* s) { return s->m_Control.m_HandwheelAxis; }
  static bool NoJogAxis(ManualScreen* s) { return s->m_Control.m_NoJogAxis != 0; }
  static bool CouplingActive(ManualScreen* s) {
    std::lock_guard<std::recursive_mutex> lock(s->m_Control.m_HandwheelLock);
    return s->m_Control.m_CouplingActive;
  }
  static void SetLimitsChanged(ManualScreen* s, bool changed = true) {
    s->m_LimitsChanged = changed ? 1 : 0;
  }
  static void SetIsoLinesMemorised(ManualScreen* s) { s->m_IsoLinesMemorised = 1; }
  static void SetPreset(ManualScreen* s, double value, double feed, int32_t mode, int32_t command) {
    s->m_Control.m_PresetValue = value;
    s->m_Control.m_PresetFeed = feed;
    s->m_Control.m_PresetMoveMode = mode;
    s->SetManualCommand(command);
  }
  static int32_t JogKeyAxis(ManualScreen* s, int i) { return s->m_Control.m_JogKeyAxis[i]; }
  static bool FeedModeSwitched(ManualScreen* s) { return s->m_FeedModeSwitched != 0; }
  static int32_t OtUnlockMode(ManualScreen* s) { return s->m_OtUnlockMode; }
  static PegPrompt* GearText(ManualScreen* s) { return s->m_GearText; }
  static PegPrompt* OrientationText(ManualScreen* s) { return s->m_ToolOrientationText; }
  static PegWindow* RightPanel(ManualScreen* s) { return s->m_RightPanel; }
  static TextReadout* AxisValue(ManualScreen* s, int row) { return s->m_AxisValues[row]; }
  static PegPrompt* AxisLabel(ManualScreen* s, int row) { return s->m_AxisLabels[row]; }
  static std::wstring StepText(ManualScreen* s) { return s->m_StepText; }
  static double MoveFeed(ManualScreen* s) { return s->m_Control.m_MoveFeed; }
  static int32_t WorkerBox(ManualScreen* s, int32_t title, int32_t text, const std::wstring& extra = {}) {
    return s->RunBoxOnGuiThread(title, text, extra);
  }
  static void DrawGuarded(ManualScreen* s, const std::function<void()>& fn) {
    DrawGuard guard(s);
    fn();
  }
};

// The opener of the screen: records the user messages it receives.
class OpenerScreen : public TestScreen {
 public:
  OpenerScreen() : TestScreen(644) {}
  uint8_t openFlag = 1;
};

// The machine on the manual clock with the GUI, and a manual screen driven in step with it.
class ManualFixture : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    StartGui();
    // ISO 1 on the machine axes X Y Z C A B U W again (the start-up read the shipped files).
    g_CNC.SetAxisLetters();
    SetGen(gen::CHANNEL1_AXES, 8);
    for (int i = 0; i < 8; ++i) SetGen(gen::At(gen::CHANNEL1_AXIS_FIRST, i), i);
    IsoFixture::Open(1);
    for (int k = 0; k < 3; ++k) g_CNC.Iso().Channel(k).SetPlcEnabled(false);
    // No emergency chain on the bench: the machine stays out of emergency unless a test says so.
    g_CNC.Plc().SetLogicOption50(0);
    krn::AdvanceTicks(2);
    g_CNC.Plc().SetFlagBit(40, 0, 0);
    g_CNC.Plc().SetFlagBit(0, 7, 0);
    for (int b = 0; b < 8; ++b) g_CNC.Plc().SetFlagBit(10, b, 0);  // no handwheel selection
    for (int a = 0; a < 8; ++a) {
      // X, Y, Z shown in their own rows. Nothing follows the set-points on the bench: the axes
      // run on their commanded positions, so the following-error alarm is out of reach.
      SetAxisValues(a, {{axp::DISPLAY_ENABLE, a < 3 ? 1 : 0}, {axp::SLOW_JOG_SPEED, 1000}, {axp::RAPID_JOG_SPEED, 3000},
                        {axp::SLOW_JOG_RAMP, 0.01}, {axp::RAPID_JOG_RAMP, 0.01}, {axp::MANUAL_RAMP2, 0.01},
                        {axp::FOLLOWING_ALARM, 1e6}});
      g_CNC.ApplyAxisParams(a);
    }
    // The panel's keys and selectors come from the PLC flags that the tests set.
    SetGen(gen::MASK_GENERIC_INPUTS, kP93);
    g_CNC.ApplyParamFile(PAR_GENERAL);
    g_CNC.SetEmergency(0);
    krn::AdvanceTicks(2);
  }
  // General parameter 93 of the bench: flags 23, 24 and byte 10 are not decoded from inputs.
  static constexpr int kP93 = 0x8800;

  void TearDown() override {
    if (m_Screen) Close();
    ManualControl::SetCouplings(nullptr);
    ScreenFixture::TearDown();
  }

  ManualScreen* Open(int32_t isoMemo = 0, int32_t ot = 0, uint8_t openLoop = 0,
                     const std::function<void(ManualScreen*)>& before = nullptr) {
    m_Opener = new OpenerScreen();
    Root()->Add(m_Opener);
    Run();
    m_Opener->openFlag = 1;
    auto& machine = ControllerScreenMachine();
    m_Screen = new ManualScreen(0, 35, Root(), isoMemo, ot, 1, &m_Opener->openFlag, m_Opener, openLoop,
                                machine, machine, machine);
    if (before) before(m_Screen);
    ShowAsCurrent(m_Screen);  // as its openers do
    return m_Screen;
  }

  // One tick of the machine, then the worker's next full turn, then the GUI's queue.
  void Tick() {
    krn::AdvanceTicks(1);
    const uint64_t t = krn::TickCount();
    const HANDLE h = ManualScreenProbe::Worker();
    for (int i = 0; h && i < 5'000'000 && !krn::PolledSinceTick(h, t); ++i) std::this_thread::yield();
    Run();
  }
  // Ticks until the condition holds (at most `limit` ticks).
  bool Until(const std::function<bool()>& cond, int limit = 20000) {
    for (int i = 0; i < limit; ++i) {
      if (cond()) return true;
      Tick();
    }
    return cond();
  }
  bool ScreenAlive() { return ManualScreen::GetInstanceCount() > 0; }
  // Closes the screen through Esc on its first page.
  void Close() {
    SetFlagBit(0, 0, 0);
    for (int i = 0; i < 10 && ScreenAlive(); ++i) {
      Key(gui::KEY_ESC);
      Until([&] { return !ScreenAlive(); }, 2000);
    }
    m_Screen = nullptr;
  }
  // Channel and tool-table state that the worker's readouts read, changed by the test while the
  // worker runs: under the drawing lock, as the screen's own writers do.
  void Locked(const std::function<void()>& fn) { ManualScreenProbe::DrawGuarded(m_Screen, fn); }
  static void SetFlagBit(int byte, int bit, int v) { g_CNC.Plc().SetFlagBit(byte, bit, v); }
  static double Target(int axis) { return g_CNC.Iso().Channel(1).GetTargetPosition(axis); }

  OpenerScreen* m_Opener = nullptr;
  ManualScreen* m_Screen = nullptr;
};
