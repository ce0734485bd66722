// The shipped machine: its programs compile on the channels that run them, its parameter files
// and the simulated machine's settings describe the same machine, the long demo program is long
// enough to run line by line and stays inside the travel, and the simulated machine installs and
// removes its devices cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/long_program.h"
#include "app/machine_root.h"
#include "iso/IsoModule.h"
#include "platform/hw/SimMachine.h"
#include "iso/IsoChannel.h"
#include "platform/kernel/hardware.h"
#include "tests/core/CncFixture.h"
#include "tests/core/CncProbe.h"
#include "tests/TestPaths.h"
#include "tests/core/RecordingDisplay.h"
#include "io/plc/PLC_Module.h"
#include "motion/AXES_Module.h"

namespace {

namespace fs = std::filesystem;

// A machine root filled from data/ as on the first start, with the shipped parameters loaded.
class ShippedMachine : public CncFixture {
 protected:
  void SetUp() override {
    CncFixture::SetUp();
    std::string error;
    ASSERT_TRUE(app::PrepareMachineRoot(root_, CNC_TEST_DATA_DIR, &error)) << error;
    for (int32_t code : {PAR_GENERAL, PAR_AXIS, PAR_CAN}) ASSERT_EQ(g_CNC.LoadParamFile(code), 1);
    g_CNC.SetAxisLetters();
  }

  // A channel set up from the parameters, without its thread.
  static IsoChannel& Open(int kind) { return IsoTools::Open(kind); }

  // Runs fn on a worker while this thread moves the manual clock (the loader waits on it).
  static void WithTicks(const std::function<void()>& fn) {
    ManualClockMachine::StartTimeBase();  // 1 ms a tick, whatever the shipped GEN 21
    krn::SetEventHook(krn::EVENT_TIMER_TICK, &CNC::RealTimeTickHook, &g_CNC, 1);
    ManualClockMachine::TickWhile(fn);
  }

  static double Axis(int axis, int n) { return g_CNC.GetParam(PAR_AXIS, axis, n); }
};

// Every program shipped in C:\ISO compiles on ISO 1: sub-programs (P<n>) as called programs,
// the others as main programs.
TEST_F(ShippedMachine, DemoProgramsCompileOnIso1) {
  IsoChannel& iso1 = Open(1);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(root_) / "C" / "ISO"))
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  for (const char* expected : {"CONTOUR.ISO", "DRILLING.ISO", "STATEMENTS.ISO", "P100"})
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  for (const std::string& name : names) {
    bool called = name[0] == 'P' && std::isdigit(static_cast<unsigned char>(name[1]));
    int slot = called ? SLOT_FIRST_CALL : SLOT_MAIN;
    std::string path = "C:\\ISO\\" + name;
    ASSERT_EQ(iso1.LoadProgramFile(slot, path.c_str()), 1) << name;
    EXPECT_EQ(iso1.CompileProgram(slot, called ? 2 : 0, called ? 3 : 0), 0) << name;
    EXPECT_GT(iso1.Program(slot).GetBlockCount(), 5) << name;
  }
}

// The loader compiles every system program of a channel and stops at the first that fails.
TEST_F(ShippedMachine, PlcAndMFunctionProgramsLoadWithTheirMessages) {
  const struct {
    int kind;
    bool plcProgram;
    std::vector<int> macros;
    int messages;
  } channels[] = {
      {0, true, {}, 3},
      {1, false, {3, 4, 5, 6, 8, 9, 18}, 4},
  };
  for (const auto& c : channels) {
    IsoChannel& ch = Open(c.kind);
    int failed = 0, result = 0;
    WithTicks([&] { result = ch.LoadPlcPrograms(&failed); });
    ASSERT_EQ(result, 1) << "channel " << c.kind << " failed at slot " << failed;
    EXPECT_EQ(ch.IsMacroLoaded(-1), c.plcProgram) << "channel " << c.kind;
    for (int m : c.macros) EXPECT_TRUE(ch.IsMacroLoaded(m)) << "M" << m;
    EXPECT_EQ(ch.GetMessageCount(), c.messages) << "channel " << c.kind;
  }
}

// Each ALARM/WARN "MSG#n" of a system program names a message of its channel's table.
TEST_F(ShippedMachine, EveryMessageNumberUsedHasItsText) {
  const fs::path plc = fs::path(root_) / "C" / "PLC";
  for (const auto& entry : fs::directory_iterator(plc)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("SYS-PLC-", 0) != 0 && name.rfind("SYS-M", 0) != 0) continue;
    if (name.rfind("SYS-MSG", 0) == 0) continue;
    std::string kind = name.substr(name.rfind('-') + 1);
    std::ifstream messages(plc / ("SYS-MSG-" + kind));
    std::string table((std::istreambuf_iterator<char>(messages)), {});
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      size_t at = line.find("\"MSG#");
      if (at == std::string::npos) continue;
      int n = std::atoi(line.c_str() + at + 5);
      EXPECT_NE(table.find("[" + std::to_string(n) + "]="), std::string::npos)
          << name << ": " << line;
    }
  }
}

// The settings of the simulated machine and the axis parameter files agree: each drive axis has
// its station, the drive counts per unit are the encoder pulses over the units per revolution,
// and the software limits lie inside the limit switches.
// The shipped drives keep their feedback through an emergency, so the machine keeps its homing
// (flag 1.0 and the software limits): each emergency cost 14-20 s of homing again.
TEST_F(ShippedMachine, AnEmergencyKeepsTheHoming) {
  g_CNC.ApplyParamFile(PAR_GENERAL);
  RecordingDisplay::Installed().m_MainWindowReady = true;
  CncProbe::SupervisionEnable() = 1;
  g_CNC.Plc().SetFlagBit(1, 0, 1);
  g_CNC.Axes().EnableSoftLimits(1);
  g_CNC.SetEmergency(1);
  g_CNC.SuperviseMachine();
  RecordingDisplay::Installed().m_MainWindowReady = false;
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(1, 0), 1);
  EXPECT_EQ(g_CNC.Axes().AreSoftLimitsEnabled(), 1);
  g_CNC.SetEmergency(0);
}

TEST_F(ShippedMachine, SimulatedMachineMatchesTheParameters) {
  hw::SimMachineSettings s = hw::DefaultSimMachineSettings();
  std::vector<std::string> warnings;
  ASSERT_TRUE(hw::ReadSimMachineSettings(root_ + "/" + hw::kSimMachineFile, &s, &warnings));
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  EXPECT_EQ(g_CNC.GetParam(PAR_CAN, 0, 0), 1.0);       // the CAN card
  EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 33), 2.0);  // the field bus
  for (int a = 0; a < hw::SIM_AXES; ++a) {
    SCOPED_TRACE(a);
    int word = static_cast<int>(Axis(a, 89));
    EXPECT_EQ(s.axis[a].station, word & 31);
    if (s.axis[a].station == 0) continue;
    EXPECT_NEAR(s.axis[a].countsPerUnit, Axis(a, 26) / Axis(a, 25), 1e-3);
    // The position commands to the drive use the same scale as its feedback.
    EXPECT_NEAR(s.axis[a].countsPerUnit, Axis(a, 84) / Axis(a, 25) * Axis(a, 86) / Axis(a, 85),
                1e-3);
    if (Axis(a, 8) != 0.0) {
      EXPECT_LT(Axis(a, 6), s.axis[a].positiveLimit);
    }
    if (Axis(a, 9) != 0.0) {
      EXPECT_GT(Axis(a, 7), s.axis[a].negativeLimit);
    }
    // The switches sit where the control reads them: the built-in logic takes axis a's
    // positive limit from PLC input 2.(2 + a) and its negative one from 3.a, the homing its
    // switch from AXIS 34 (port) and 35 (bit); PLC input byte = machine input byte + 2.
    if (Axis(a, 4) != 0.0) {
      EXPECT_EQ(s.axis[a].positiveLimitInput, hw::InputSignal(0, 2 + a));
    }
    if (Axis(a, 5) != 0.0) {
      EXPECT_EQ(s.axis[a].negativeLimitInput, hw::InputSignal(1, a));
    }
    if (s.axis[a].homeInput >= 0) {
      EXPECT_EQ(s.axis[a].homeInput,
                hw::InputSignal(static_cast<int>(Axis(a, 34)) - 2, static_cast<int>(Axis(a, 35))));
      EXPECT_GT(s.axis[a].homePosition, s.axis[a].negativeLimit);
      EXPECT_LT(s.axis[a].homePosition, s.axis[a].positiveLimit);
    }
  }
}

// Long enough to run line by line, every sampled line compiles, and every point lies inside the
// software limits of X and Z.
TEST_F(ShippedMachine, LongProgramRunsLineByLineInsideTheTravel) {
  app::EnsureLongProgram(root_);
  const fs::path path = fs::path(root_) / "C" / "ISO" / "LONG.ISO";
  ASSERT_TRUE(fs::exists(path));
  EXPECT_GE(static_cast<int64_t>(fs::file_size(path)), app::kLongProgramBytes);
  IsoChannel& iso1 = Open(1);
  std::ifstream in(path);
  int n = 0, compiled = 0;
  for (std::string line; std::getline(in, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t x = line.find('X'), z = line.find('Z');
    if (x != std::string::npos && line[0] == 'G' && line[1] == '1') {
      double v = std::atof(line.c_str() + x + 1);
      ASSERT_TRUE(v >= Axis(0, 7) && v <= Axis(0, 6)) << line;
    }
    if (z != std::string::npos && line[0] == 'G') {
      double v = std::atof(line.c_str() + z + 1);
      ASSERT_TRUE(v >= Axis(2, 7) && v <= Axis(2, 6)) << line;
    }
    if (n > 20 && n % 499 != 0) continue;
    // A line-by-line run compiles each line alone as block 0.
    iso1.ClearSlot(SLOT_MAIN);
    iso1.Source(SLOT_MAIN).AddLine(line.c_str());
    int32_t comp = 0;
    ASSERT_EQ(iso1.CompileLine(SLOT_MAIN, line.c_str(), 0, -1, comp), 0) << line;
    ++compiled;
  }
  EXPECT_GT(compiled, 100);
  // Written once: a second call leaves the file alone.
  fs::file_time_type written = fs::last_write_time(path);
  app::EnsureLongProgram(root_);
  EXPECT_EQ(fs::last_write_time(path), written);
}

// ---- The settings file ------------------------------------------------------------------------

class SimMachineSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/cnc-sim-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Reads a file of one line over the defaults.
  bool Read(const std::string& text, hw::SimMachineSettings* s, std::vector<std::string>* w) {
    std::ofstream(dir_ + "/S.TXT") << text;
    *s = hw::DefaultSimMachineSettings();
    return hw::ReadSimMachineSettings(dir_ + "/S.TXT", s, w);
  }

  std::string dir_;
};

TEST_F(SimMachineSettingsTest, LinesAreReadOrReported) {
  using S = hw::SimMachineSettings;
  const struct {
    const char* line;
    bool taken;
    std::function<bool(const S&)> check;
  } cases[] = {
      {"X_STATION = 7", true, [](const S& s) { return s.axis[0].station == 7; }},
      {"  y_pos_limit=123.5   ; comment", true,
       [](const S& s) { return s.axis[1].positiveLimit == 123.5; }},
      {"Z_HOME_INPUT = 2.7", true,
       [](const S& s) { return s.axis[2].homeInput == hw::InputSignal(2, 7); }},
      {"X_HOME_INPUT = -1", true, [](const S& s) { return s.axis[0].homeInput == -1; }},
      {"DRIVE_FAMILY = sjde", true,
       [](const S& s) { return s.driveFamily == hw::DriveFamily::SJDE; }},
      {"EMERGENCY_INPUT = 2.3", true,
       [](const S& s) { return s.emergencyInput == hw::InputSignal(2, 3); }},
      {"PANEL_EMERGENCY_BIT = 0.7", true, [](const S& s) { return s.panelEmergencyBit == 7; }},
      {"CAN_CARD = 0", true, [](const S& s) { return !s.canCard; }},
      {"# only a comment", true, [](const S& s) { return s.axis[0].station == 1; }},
      {"X_SCALE_ENCODER = 5", true, [](const S& s) { return s.axis[0].scale.encoder == 5; }},
      {"Y_SCALE_LEAD_ERROR = 0.0001", true,
       [](const S& s) { return s.axis[1].scale.leadError == 0.0001; }},
      {"PROBE_READY_INPUT = 3.5", true,
       [](const S& s) { return s.probe.readyInput == hw::InputSignal(3, 5); }},
      {"PROBE_DIRECTION = -1", true, [](const S& s) { return s.probe.direction == -1; }},
      // Refused: the setting keeps its value.
      {"X_STATION = 31", false, [](const S& s) { return s.axis[0].station == 1; }},
      {"X_STATION = 1.5", false, [](const S& s) { return s.axis[0].station == 1; }},
      {"X_COUNTS_PER_UNIT = 0", false,
       [](const S& s) { return s.axis[0].countsPerUnit == 10000.0; }},
      {"Z_HOME_INPUT = 16.0", false,
       [](const S& s) { return s.axis[2].homeInput == hw::InputSignal(1, 7); }},
      {"Z_HOME_INPUT = 1.8", false,
       [](const S& s) { return s.axis[2].homeInput == hw::InputSignal(1, 7); }},
      {"Y_NEG_LIMIT = -5mm", false, [](const S& s) { return s.axis[1].negativeLimit == -5.0; }},
      {"DRIVE_FAMILY = SGDX", false,
       [](const S& s) { return s.driveFamily == hw::DriveFamily::SGDV; }},
      {"PANEL_EMERGENCY_BIT = 5.0", false, [](const S& s) { return s.panelEmergencyBit == 36; }},
      {"FIELD_BUS = 2", false, [](const S& s) { return s.fieldBus; }},
      {"Q_STATION = 1", false, [](const S& s) { return s.axis[0].station == 1; }},
      {"X_STATION", false, [](const S& s) { return s.axis[0].station == 1; }},
      {"AXES_STEP_MS = 0", false, [](const S& s) { return s.axesStepMs == 1.0; }},
      {"X_SCALE_ENCODER = 8", false, [](const S& s) { return s.axis[0].scale.encoder == -1; }},
      {"X_SCALE_WAVE_PERIOD = 0", false,
       [](const S& s) { return s.axis[0].scale.wavePeriod == 10.0; }},
      {"PROBE_DIRECTION = 2", false, [](const S& s) { return s.probe.direction == 1; }},
  };
  for (const auto& c : cases) {
    S s;
    std::vector<std::string> warnings;
    ASSERT_TRUE(Read(std::string(c.line) + "\n", &s, &warnings));
    EXPECT_EQ(warnings.empty(), c.taken) << c.line;
    EXPECT_TRUE(c.check(s)) << c.line;
  }
}

TEST_F(SimMachineSettingsTest, MissingFileKeepsTheShippedMachine) {
  hw::SimMachineSettings s = hw::DefaultSimMachineSettings();
  std::vector<std::string> warnings;
  EXPECT_FALSE(hw::ReadSimMachineSettings(dir_ + "/NONE.TXT", &s, &warnings));
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(s.axis[0].station, 1);
  EXPECT_EQ(s.axis[3].station, 4);
  EXPECT_EQ(s.axis[4].station, 0);
}

// ---- Installing the devices --------------------------------------------------------------------

// Something else in the field-bus board's memory window.
class Occupant : public krn::IoDevice {
 public:
  uint8_t Read8(uint32_t) override { return 0; }
  void Write8(uint32_t, uint8_t) override {}
};

TEST(SimMachineDevices, InstallTakesTheWindowsAndRemoveFreesThem) {
  hw::SimMachineSettings settings = hw::DefaultSimMachineSettings();
  {
    hw::SimMachine machine;
    std::string error;
    ASSERT_TRUE(machine.Install(settings, &error)) << error;
    for (int station : {1, 2, 3, 4}) {
      ASSERT_NE(machine.Drive(station), nullptr) << station;
      EXPECT_EQ(machine.Drive(station)->Family(), hw::DriveFamily::SGDV);
    }
    EXPECT_EQ(machine.Drive(5), nullptr);
    // Power on: emergency chain closed (input 0.0 and the panel's button), drives ready (0.1).
    hw::MachineIo& io = hw::Machine();
    EXPECT_EQ(io.GetInputByte(0) & 3, 3);
    EXPECT_EQ(io.GetPanelExtension(4) & 0x10, 0x10);
    machine.SetEmergencyChain(false);
    EXPECT_EQ(io.GetInputByte(0) & 3, 2);
    EXPECT_EQ(io.GetPanelExtension(4) & 0x10, 0);
    machine.SetEmergencyChain(true);
    EXPECT_EQ(io.GetInputByte(0) & 3, 3);
    // Incremental encoders: the drives count from 0 where the axes stand at power-on.
    EXPECT_EQ(machine.Drive(1)->Position(), 0);
    EXPECT_EQ(machine.Drive(3)->Position(), 0);
    EXPECT_EQ(machine.Axes().GetPosition(0), 250.0);
    EXPECT_EQ(machine.Axes().GetPosition(2), -100.0);
    // A second machine finds the windows taken and leaves the first one's signals alone.
    hw::SimMachine second;
    EXPECT_FALSE(second.Install(settings, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(io.GetInputByte(0) & 3, 3);
    machine.Remove();
    EXPECT_EQ(hw::Machine().GetInputByte(0), 0);
    EXPECT_TRUE(second.Install(settings, &error)) << error;
  }
  // A taken board window fails the machine and leaves the CAN card's window free again.
  Occupant occupant;
  ASSERT_TRUE(krn::AttachMemoryWindow(hw::SimMlinkBoard::kDefaultBase, hw::SimMlinkBoard::kWindow,
                                      &occupant));
  hw::SimMachine machine;
  std::string error;
  EXPECT_FALSE(machine.Install(settings, &error));
  EXPECT_NE(error.find("field-bus"), std::string::npos) << error;
  hw::SimCanCard card;
  EXPECT_TRUE(card.Install());
  card.Remove();
  krn::DetachMemoryWindow(&occupant);
  // Without CAN card and field bus nothing is attached at all.
  settings.canCard = false;
  settings.fieldBus = false;
  ASSERT_TRUE(machine.Install(settings, &error)) << error;
  EXPECT_EQ(machine.Drive(1), nullptr);
  EXPECT_TRUE(card.Install());
  card.Remove();
}

// The axes model rests while nothing moves: a drive that moves afterwards (here set by hand, as
// the board's cycle does) wakes it, and the axis and its home switch follow the drive.
TEST(SimMachineDevices, TheRestingAxesModelFollowsADriveThatMoves) {
  hw::SimMachineSettings settings = hw::DefaultSimMachineSettings();
  hw::SimMachine machine;
  std::string error;
  ASSERT_TRUE(machine.Install(settings, &error)) << error;
  krn::Start();  // the kernel's timer thread runs the network cycle that moves the drives
  const hw::SimAxisSettings& x = settings.axis[0];
  const uint8_t home = 1u << (x.homeInput % 8);
  auto waitFor = [&](double position) {
    // Real time bounds the wait only so that a model that never wakes fails instead of hanging.
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::fabs(machine.Axes().GetPosition(0) - position) > 1e-6 &&
           std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return machine.Axes().GetPosition(0);
  };
  EXPECT_EQ(hw::Machine().GetInputByte(x.homeInput / 8) & home, 0);
  for (double target : {x.homePosition, x.startPosition, x.homePosition}) {
    machine.Drive(x.station)->SetPosition(std::llround((target - x.startPosition) * x.countsPerUnit));
    EXPECT_NEAR(waitFor(target), target, 1e-6);
    // The home switch follows in the step that takes the position.
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool on = target == x.homePosition;
    while (((hw::Machine().GetInputByte(x.homeInput / 8) & home) != 0) != on &&
           std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ((hw::Machine().GetInputByte(x.homeInput / 8) & home) != 0, on) << target;
  }
  machine.Remove();
  krn::Shutdown();
}

}  // namespace
