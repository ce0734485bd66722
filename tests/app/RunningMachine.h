// The running machine for end-to-end tests: the controller started as the program starts it,
// on its real threads and the real clock, against the shipped simulated machine.
//
// The controller is one global object, so the machine starts once per test program and stops
// after the last test: including this header registers a gtest Environment that does both.
// Tests reach it through e2e::Machine() and run in the order they are written in.
//
// Start (RunningMachine::SetUp):
//   a fresh root filled from data/ (with the long program written), the simulated machine of
//   <root>/SIMMACHINE.TXT installed, the kernel on the real clock, CNC_Main on its own thread
//   with the "none" display; waits until the main window is shown, the machine cycle and the
//   supervision run, the field bus has started and the PLC programs are loaded; then closes the
//   emergency chain, gives the reset from the panel (see Reset), waits until the emergency is
//   off, gives the power start (see PowerStart) and waits until every drive has its servo on.
//   A failure there skips every test (the environment's SetUp fails). With FieldBusUpAtStart()
//   false it waits for the failed network start instead and stops after closing the chain.
// Stop (TearDown): asks the GUI thread to end, joins CNC_Main (which stops the controller),
//   closes the display, removes the simulated machine, stops the kernel and removes the root.
//
// Panel: every command goes through the simulated operator panel on CAN bus 1, so it takes the
// machine's road: panel key -> PLC key table -> event ring -> "Bios" -> channel event.
//   PressKey(key)  holds the key until the PLC has taken it, then releases it.
//   CycleStart()   key 138 (event 10021) on the current channel (ISO 1).
//   Reset()        shift (key 63) then key 59: event 612, the reset after an emergency.
//   PowerStart()   key 128 (event 10011): drive power and machine ready, drives servo on.
// The simulated panel's override knobs stand at 100 % (SIMMACHINE.TXT).
// Waiting: WaitFor(condition, seconds) polls every 2 ms on the real clock; a false result means
// the time-out passed. The times are generous: the sanitizers slow everything down.
// Homing: WaitHomingEnd() waits for the end of the homing run, not only for its flag 1.0.
// Programs: RunProgram(name) compiles C:\ISO\<name> on ISO 1, gives the cycle start from the
//   panel and waits for the end of the run; it returns the channel's result (11 = the run ended
//   normally or was abandoned, 9 = ended by an emergency, 10 = an axis on a limit), or -1 when the
//   compile or the run did not end in time.
// Program end: M30 does not end a compiled run. It sets flag 0.6 (the end-of-program mark),
//   switches coolant and spindle off, stops the cycle and rewinds the run to block 0 of the main
//   program, which starts again at the next cycle start; the run stays active. AtProgramEnd()
//   tells that state as the operator's screen shows it; EndRun() is the operator's abort that then
//   ends the run (result 11; the end of the run clears flag 0.6). A cycle start clears flag 0.6.
// Screens: SoftKey(n) presses soft key n (1..8) as F1..F8 on the keyboard, through the kernel's
//   key injection, so that it reaches the screen that holds the focus as the operator's key does.
//   OnGuiThread(fn) runs fn on the GUI thread between two of its messages (also while a modal box
//   runs) and waits for it; CurrentScreen() and CurrentScreenIs<T>() read the frame's current
//   screen there.
// Window: a test program that sets WindowedMachine() to true before the start gets the real SDL
//   window under a virtual X server that the start runs (Xvfb, 1024 x 768, its DISPLAY set for
//   the whole program) and the stop ends; X() runs an xdotool command line on it (keys go to the
//   window as the operator's keyboard gives them), false when xdotool failed.
// Holds: M6 to another tool is a manual change (the shipped SYS-M06 moves Z up and leaves the
//   change to the control, which stops the cycle). HeldBeforeEnd() tells a run held with its cycle
//   stopped short of its end; Restart() is the operator's cycle start after the change.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/long_program.h"
#include "app/machine_root.h"
#include "iso/IsoModule.h"
#include "motion/AXES_Module.h"
#include "platform/hw/SimMachine.h"
#include "core/CNC.h"
#include "app/MachineFeatures.h"
#include "app/OperatorScreens.h"
#include "app/MachiningCycles.h"
#include "io/mlink/MLinkDriver.h"
#include "iso/IsoChannel.h"
#include "platform/hw/MachineIo.h"
#include "platform/kernel/files.h"
#include "platform/gui/gui.h"
#include "platform/kernel/kernel.h"
#include "ui/frame/GuiStartUp.h"
#include "ui/frame/MainFrame.h"
#include "tests/core/CncProbe.h"
#include "tests/io/plc/PlcProbe.h"
#include "tests/TestPaths.h"

namespace e2e {

namespace detail {
// A call for the GUI thread, carried by a message to the one probe object. A caller that gives
// up cancels it under its lock, so that a late run never touches the caller's gone locals.
struct GuiJob {
  std::mutex lock;
  std::function<void()> fn;
  bool done = false;
  bool cancelled = false;
};
class GuiProbe : public PegThing {
 public:
  static constexpr uint16_t kCall = 0x7001;
  SIGNED Message(const PegMessage& mesg) override {
    if (mesg.wType != kCall) return PegThing::Message(mesg);
    auto* job = static_cast<std::shared_ptr<GuiJob>*>(mesg.pData);
    {
      std::lock_guard<std::mutex> guard((*job)->lock);
      if (!(*job)->cancelled) (*job)->fn();
      (*job)->done = true;
    }
    delete job;
    return 0;
  }
  // Lives as long as the program: messages to it may still be queued at the end.
  static GuiProbe* Instance() {
    static GuiProbe* const probe = new GuiProbe;
    return probe;
  }
};
}  // namespace detail

// Panel keys of the shipped layout (GEN 49 = 0).
constexpr uint8_t kKeyCycleStart = 138;  // event 10021
constexpr uint8_t kKeyCycleStop = 139;   // event 10022
constexpr uint8_t kKeyCycleHold = 140;   // event 10023
constexpr uint8_t kKeyPowerStart = 128;  // event 10011
constexpr uint8_t kKeyShift = 63;
constexpr uint8_t kKeyReset = 59;  // with shift: event 612

// Channel results at the end of a run.
constexpr int kResultEnded = 11;
constexpr int kResultEmergency = 9;
constexpr int kResultLimit = 10;

// Set before the start (a namespace-scope initialiser of the test program) for the real window.
inline bool& WindowedMachine() {
  static bool windowed = false;
  return windowed;
}

// Set before the start (a namespace-scope initialiser of the test program): changes the fresh
// root's files before the controller reads them (a setting, a program).
inline std::function<void(const std::string& root)>& PrepareRootBeforeStart() {
  static std::function<void(const std::string&)> prepare;
  return prepare;
}

// Set to false before the start (a namespace-scope initialiser of the test program) for a machine
// whose field bus does not come up (a drive missing): the start then waits for the failed network
// start instead, closes the emergency chain and leaves the reset and the power start to the test.
inline bool& FieldBusUpAtStart() {
  static bool up = true;
  return up;
}

class RunningMachine : public ::testing::Environment {
 public:
  // ---- Waiting --------------------------------------------------------------------------------
  // Polls the condition on the real clock; false when it did not come within the seconds.
  static bool WaitFor(const std::function<bool()>& condition, double seconds = 30.0) {
    auto end = std::chrono::steady_clock::now() +
               std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return condition();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // Lets the real-time cycle run n more times (at least), false when it does not.
  static bool WaitCycles(int n, double seconds = 10.0) {
    int32_t start = g_CNC.Axes().GetCycleCount();
    return WaitFor([&] { return g_CNC.Axes().GetCycleCount() - start >= n; }, seconds);
  }

  // ---- Operator panel -------------------------------------------------------------------------
  // Holds the key until the PLC's key handling has taken it, then releases it and waits until
  // the PLC has seen the release. False when the PLC never took it.
  // The key state is the cycle's: read under the scheduler lock, as the machine's threads do.
  static int32_t HeldKey() {
    krn::SchedulerGuard rt;
    return PlcProbe::KeyState().held;
  }
  static bool PressKey(uint8_t key) {
    hw::Machine().SetPanelKey(key);
    bool taken = WaitFor([&] { return HeldKey() == key; }, 10.0);
    hw::Machine().SetPanelKey(0);
    bool released = WaitFor([] { return HeldKey() == 0; }, 10.0);
    return taken && released;
  }
  static bool CycleStart() { return PressKey(kKeyCycleStart); }
  static bool CycleStop() { return PressKey(kKeyCycleStop); }
  // The reset after an emergency (the emergency chain must be closed for it to hold).
  static bool Reset() { return PressKey(kKeyShift) && PressKey(kKeyReset); }
  // The power start (key 128, event 10011): drive power (output 1.4) and the machine ready
  // (output 1.0); waits for both.
  // Then every field-bus station has its servo on and runs no sequence any more.
  static bool PowerStart(double seconds = 30.0) {
    if (!PressKey(kKeyPowerStart)) return false;
    return WaitFor([] { return PlcOutput(1, 4) && PlcOutput(1, 0) && DrivesReady(); }, seconds);
  }
  static bool DrivesReady() {
    krn::SchedulerGuard rt;  // the driver's records are the cycle's
    MLINK_Module& m = g_CNC.MLink();
    for (int32_t i = 0; i < m.stationCount; ++i)
      if (!m.frame[i].statusFlags.servoOn || m.seq[i].sequence != MLINK_SEQ_NONE) return false;
    return true;
  }
  // Reset, then waits until the emergency is off.
  static bool ResetAndWait(double seconds = 30.0) {
    if (!Reset()) return false;
    return WaitFor([] { return g_CNC.IsEmergency() == 0; }, seconds);
  }

  // ---- Screens ---------------------------------------------------------------------------------
  // Soft key n (1..8): F1..F8 (scan codes 0x3B..0x42) pressed and released on the keyboard.
  static void SoftKey(int n) {
    const uint16_t scan = static_cast<uint16_t>(0x3B + n - 1);
    krn::InjectKey(scan, true, 0);
    krn::InjectKey(scan, false, 0);
  }
  // Runs fn on the GUI thread and waits for it; false when the GUI thread did not get to it.
  static bool OnGuiThread(const std::function<void()>& fn, double seconds = 10.0) {
    auto job = std::make_shared<detail::GuiJob>();
    job->fn = fn;
    PegMessage m(detail::GuiProbe::kCall, detail::GuiProbe::Instance());
    m.pData = new std::shared_ptr<detail::GuiJob>(job);
    PegThing::MessageQueue()->Push(m);
    bool done = WaitFor([&] {
      std::lock_guard<std::mutex> guard(job->lock);
      return job->done;
    }, seconds);
    std::lock_guard<std::mutex> guard(job->lock);
    job->cancelled = true;
    return done;
  }
  // The frame's current screen (null when none, or when the GUI thread did not answer); only
  // for comparing: the screen may be gone by the time the caller looks.
  static PegThing* CurrentScreen() {
    PegThing* screen = nullptr;
    OnGuiThread([&] { screen = g_MainFrame.GetCurrentScreen(); });
    return screen;
  }
  // Whether the frame's current screen is a T.
  template <class T>
  static bool CurrentScreenIs() {
    bool is = false;
    OnGuiThread([&] { is = dynamic_cast<T*>(g_MainFrame.GetCurrentScreen()) != nullptr; });
    return is;
  }

  // Runs "xdotool <args>" on the virtual X server of a windowed machine.
  bool X(const std::string& args) const {
    if (m_XvfbPid.empty()) return false;
    return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
  }

  // ---- Machine state ---------------------------------------------------------------------------
  hw::SimMachine& Sim() { return m_Sim; }
  const std::string& Root() const { return m_Root; }
  static IsoChannel& Iso1() { return g_CNC.Iso().Channel(1); }
  // Position of a machine axis as the control measures it (after homing: machine coordinates).
  static double Position(int axis) { return g_CNC.Axes().GetAxisPosition(axis); }
  // Position of the simulated axis (the simulator's own frame, from the drive's counts).
  double SimPosition(int axis) { return m_Sim.Axes().GetPosition(axis); }
  // An output bit of the PLC image (what the control drives; PLC byte n is machine byte n - 1).
  static bool PlcOutput(int byte, int bit) { return g_CNC.Plc().GetOutputBit(byte, bit) != 0; }
  static bool PlcFlag(int byte, int bit) { return g_CNC.Plc().GetFlagBit(byte, bit) != 0; }
  // An output bit on the machine's terminals, as the remote unit wrote it.
  static bool MachineOutput(int byte, int bit) { return hw::Machine().GetOutput(byte, bit); }
  static bool Emergency() { return g_CNC.IsEmergency() != 0; }
  // Flag 1.0: every axis referenced by the homing.
  static bool AxesHomed() { return PlcFlag(1, 0); }
  // The homing of all axes, once asked for: waits until it has run (flag 3.5 set, then clear
  // again) and tells whether it referenced every axis. Flag 1.0 alone comes too early: the run
  // sets it, and the main menu opens the manual screen, before the run's end stops every axis it
  // homed (a move started meanwhile stops with them) and clears flag 3.5.
  static bool WaitHomingEnd(double seconds = 120.0) {
    if (!WaitFor([] { return PlcFlag(3, 5); }, 10.0)) return false;
    return WaitFor([] { return !PlcFlag(3, 5); }, seconds) && AxesHomed();
  }

  // ---- Programs --------------------------------------------------------------------------------
  // Compiles C:\ISO\<name> on ISO 1 (streamed: run line by line from its file) and waits until
  // the run is requested; false when the compile did not get there.
  static bool Compile(const std::string& name, bool streamed = false, double seconds = 60.0) {
    IsoChannel& ch = Iso1();
    if (!WaitFor([&] { return ch.IsProgramActive() == 0; }, seconds)) return false;
    std::string path = "C:\\ISO\\" + name;
    if (ch.StartProgramCompile(path.c_str(), nullptr, 0, 0, 0, 0, streamed ? 1 : 0, 0) != 1)
      return false;
    return WaitFor([&] { return ch.IsProgramActive() == 1 && ch.IsProgramCompileRunning() == 0; },
                   seconds);
  }
  // Waits for the end of the run on ISO 1; its result, or -1 after the time-out.
  static int WaitRunEnd(double seconds = 120.0) {
    IsoChannel& ch = Iso1();
    if (!WaitFor([&] { return ch.IsProgramActive() == 0; }, seconds)) return -1;
    return ch.GetResult();
  }
  // The run stands at the end of its program (M30): flag 0.6, cycle stopped, block 0 of slot 91.
  static bool AtProgramEnd() {
    IsoChannel& ch = Iso1();
    if (ch.IsProgramActive() != 1 || ch.IsCycleStarted() != 0 || !PlcFlag(0, 6)) return false;
    ExecutionPosition pos;
    ch.GetExecutionPosition(&pos);
    return pos.block == 0 && pos.slot == SLOT_MAIN && pos.inMacro == 0;
  }
  // The run holds with its cycle stopped before the end of its program and not aborted (flag 4.6
  // is the abort mark).
  static bool HeldBeforeEnd() {
    IsoChannel& ch = Iso1();
    return ch.IsProgramActive() == 1 && ch.IsCycleStarted() == 0 && !PlcFlag(0, 6) &&
           !PlcFlag(4, 6);
  }
  // The operator's cycle start for a held run; waits until the channel has taken it, so that no
  // second start is left waiting for the rewound program.
  static bool Restart(double seconds = 10.0) {
    if (!CycleStart()) return false;
    return WaitFor([] { return Iso1().IsCycleStarted() == 1 || Iso1().IsProgramActive() == 0; },
                   seconds);
  }
  // The operator's abort of the run on ISO 1; its result, or -1 when it did not end in time.
  static int EndRun(double seconds = 30.0) {
    Iso1().Abort();
    return WaitRunEnd(seconds);
  }
  // Compile, cycle start from the panel, wait for the end: the run's result, -1 on a time-out.
  static int RunProgram(const std::string& name, bool streamed = false, double seconds = 120.0) {
    if (!Compile(name, streamed)) return -1;
    if (!CycleStart()) return -1;
    return WaitRunEnd(seconds);
  }

  // ---- Environment -----------------------------------------------------------------------------
  void SetUp() override {
    char tmpl[] = "/tmp/cnc-e2e-XXXXXX";
    const char* base = mkdtemp(tmpl);
    ASSERT_NE(base, nullptr);
    m_Base = base;
    m_Root = m_Base + "/machine";
    std::string error;
    ASSERT_TRUE(app::PrepareMachineRoot(m_Root, CNC_TEST_DATA_DIR, &error)) << error;
    krn::SetRoot(m_Root);
    if (PrepareRootBeforeStart()) PrepareRootBeforeStart()(m_Root);
    if (WindowedMachine()) {
      ASSERT_TRUE(StartXvfb()) << "no virtual X server (scripts/setup.sh installs xvfb)";
    }
    ConfigureGui(WindowedMachine() ? "sdl" : "none", CNC_TEST_DATA_DIR);
    InstallMachiningCycles(g_CNC);
    InstallMachineFeatures();
    InstallOperatorScreens();
    app::EnsureLongProgram(m_Root);
    ASSERT_TRUE(hw::InstallSimMachine(m_Root, &m_Sim));
    krn::Start();
    m_KernelStarted = true;
    m_Main = std::thread([this] {
      m_ExitCode = CNC_Main();
      m_MainEnded = true;
    });
    ASSERT_TRUE(WaitFor(
        [this] {
          return m_MainEnded ||
                 (g_MainFrame.IsMainWindowReady() && CncProbe::CycleEnable() == 1 &&
                  CncProbe::SupervisionEnable() == 1 &&
                  ((g_CNC.GetMLinkFlags() & 3) != 0) == FieldBusUpAtStart() &&
                  g_CNC.Iso().Channel(0).ArePlcProgramsLoaded() &&
                  g_CNC.Iso().Channel(1).ArePlcProgramsLoaded() && m_Sim.PanelConfigured());
        },
        120.0))
        << "the controller did not come up: " << UpState();
    ASSERT_FALSE(m_MainEnded) << "the controller ended at start, exit code " << m_ExitCode;
    ASSERT_TRUE(WaitCycles(50)) << "no real-time cycle";
    m_Sim.SetEmergencyChain(true);
    if (!FieldBusUpAtStart()) {
      m_Up = true;
      return;
    }
    ASSERT_TRUE(ResetAndWait()) << "the reset did not clear the emergency: " << EmergencyState();
    ASSERT_TRUE(PowerStart()) << "the power start did not switch the drives on: "
                              << EmergencyState();
    m_Up = true;
  }

  void TearDown() override {
    // A program still running is aborted, and a homing still running is ended by the
    // operator's abort (flag 23.7), before the controller stops.
    if (m_Up && Iso1().IsProgramActive()) {
      Iso1().Abort();
      WaitFor([] { return Iso1().IsProgramActive() == 0; }, 30.0);
    }
    if (m_Up && PlcFlag(3, 5)) {
      g_CNC.Plc().SetFlagBit(23, 7, 1);
      WaitFor([] { return !PlcFlag(3, 5); }, 30.0);
      g_CNC.Plc().SetFlagBit(23, 7, 0);
    }
    if (m_Main.joinable()) {
      RequestGuiExit();
      m_Main.join();
      CloseGuiKit();
    }
    m_Sim.Remove();
    if (m_KernelStarted) krn::Shutdown();
    if (!m_XvfbPid.empty()) std::system(("kill " + m_XvfbPid + " 2>/dev/null").c_str());
    std::error_code ignored;
    if (!m_Base.empty()) std::filesystem::remove_all(m_Base, ignored);
  }

  bool IsUp() const { return m_Up; }
  // CNC_Main has returned (the GUI thread ended and the controller stopped), and its exit code.
  bool MainEnded() const { return m_MainEnded; }
  int ExitCode() const { return m_ExitCode; }

  // Starts Xvfb on a free display and points DISPLAY at it.
  bool StartXvfb() {
    const std::string dpy = m_Base + "/dpy", pid = m_Base + "/xvfb.pid";
    std::string cmd = "Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>'" + dpy + "' 2>'" +
                      m_Base + "/xvfb.log' & echo $! >'" + pid + "'";
    if (std::system(cmd.c_str()) != 0) return false;
    std::string number;
    WaitFor([&] {
      number = ReadLine(dpy);
      return !number.empty();
    }, 30.0);
    m_XvfbPid = ReadLine(pid);
    if (number.empty()) return false;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    return true;
  }
  static std::string ReadLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
  }

  // The emergency's cause and the signals of the chain, for failure messages.
  static std::string EmergencyState() {
    PLC_Module& plc = g_CNC.Plc();
    char text[200];
    std::snprintf(text, sizeof text,
                  "emergency=%d cause=%d key=%d I2.0=%d I2.1=%d I22.4=%d F0.7=%d O1.4=%d O1.0=%d",
                  g_CNC.IsEmergency(), plc.GetTemporary(PLC_U_ALARM), PlcProbe::KeyState(plc).held,
                  plc.GetInputBit(2, 0), plc.GetInputBit(2, 1), plc.GetInputBit(22, 4),
                  plc.GetFlagBit(0, 7), plc.GetOutputBit(1, 4), plc.GetOutputBit(1, 0));
    return text;
  }

  // What the start waits for, for the failure message.
  std::string UpState() {
    std::string s;
    auto add = [&](const char* name, bool v) { s += std::string(name) + (v ? "=1 " : "=0 "); };
    add("window", g_MainFrame.IsMainWindowReady());
    add("cycle", CncProbe::CycleEnable() == 1);
    add("supervision", CncProbe::SupervisionEnable() == 1);
    add("fieldbus", (g_CNC.GetMLinkFlags() & 3) != 0);
    add("plc0", g_CNC.Iso().Channel(0).ArePlcProgramsLoaded());
    add("plc1", g_CNC.Iso().Channel(1).ArePlcProgramsLoaded());
    add("panel", m_Sim.PanelConfigured());
    return s;
  }

 private:
  hw::SimMachine m_Sim;
  std::string m_Base;
  std::string m_Root;
  std::thread m_Main;
  std::atomic<bool> m_MainEnded{false};
  int m_ExitCode = 0;
  bool m_KernelStarted = false;
  bool m_Up = false;
  std::string m_XvfbPid;
};

// The machine of this test program, started before the first test and stopped after the last.
inline RunningMachine& Machine() {
  static RunningMachine* const machine = [] {
    auto* m = new RunningMachine;
    ::testing::AddGlobalTestEnvironment(m);  // gtest owns it
    return m;
  }();
  return *machine;
}

namespace detail {
inline RunningMachine& kRegistered = Machine();
}  // namespace detail

// The operator's way out of an emergency: the chain closed (the PLC sees it), the reset, the
// power start.
inline void CloseChainResetAndPowerStart() {
  Machine().Sim().SetEmergencyChain(true);
  ASSERT_TRUE(RunningMachine::WaitFor([] {
    return g_CNC.Plc().GetInputBit(2, 0) && g_CNC.Plc().GetInputBit(22, 4);
  })) << RunningMachine::EmergencyState();
  ASSERT_TRUE(RunningMachine::ResetAndWait()) << RunningMachine::EmergencyState();
  ASSERT_TRUE(RunningMachine::PowerStart()) << RunningMachine::EmergencyState();
}

}  // namespace e2e
