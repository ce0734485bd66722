#include "platform/hw/SimMachine.h"

#include <pthread.h>
#include <strings.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"

namespace hw {
namespace {

constexpr const char* kAxisNames[hw::SIM_AXES] = {"X", "Y", "Z", "S", "A", "B", "U", "W"};

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

bool ParseNumber(const std::string& text, double* value) {
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

bool ParseBool(const std::string& text, bool* value) {
  double v;
  if (!ParseNumber(text, &v) || (v != 0.0 && v != 1.0)) return false;
  *value = v != 0.0;
  return true;
}

// "byte.bit" with a byte below `bytes`, or "-1" for none (byte -1).
bool ParseByteBit(const std::string& text, int bytes, int* byte, int* bit) {
  *byte = -1;
  *bit = 0;
  if (text == "-1") return true;
  size_t dot = text.find('.');
  if (dot == std::string::npos) return false;
  double by, bi;
  if (!ParseNumber(text.substr(0, dot), &by) || !ParseNumber(text.substr(dot + 1), &bi)) return false;
  if (by < 0 || by >= bytes || bi < 0 || bi > 7 || by != std::floor(by) || bi != std::floor(bi)) return false;
  *byte = static_cast<int>(by);
  *bit = static_cast<int>(bi);
  return true;
}

// "byte.bit" of the machine's inputs, or -1 for none.
bool ParseInput(const std::string& text, int* signal) {
  int byte, bit;
  if (!ParseByteBit(text, hw::MACHINE_INPUT_BYTES, &byte, &bit)) return false;
  *signal = byte < 0 ? -1 : hw::InputSignal(byte, bit);
  return true;
}

// "byte.bit" of the machine's outputs, or -1 for none.
bool ParseOutput(const std::string& text, int* signal) {
  int byte, bit;
  if (!ParseByteBit(text, hw::MACHINE_OUTPUT_BYTES, &byte, &bit)) return false;
  *signal = byte < 0 ? -1 : byte * 8 + bit;
  return true;
}

// "byte.bit" of the panel's extension bytes, or -1 for none.
bool ParsePanelBit(const std::string& text, int* signal) {
  int s;
  if (!ParseInput(text, &s)) return false;
  if (s >= hw::PANEL_EXTENSION_BYTES * 8) return false;
  *signal = s;
  return true;
}

bool ParseFamily(const std::string& text, hw::DriveFamily* family) {
  if (strcasecmp(text.c_str(), "SGDV") == 0)
    *family = hw::DriveFamily::SGDV;
  else if (strcasecmp(text.c_str(), "SGDH") == 0)
    *family = hw::DriveFamily::SGDH;
  else if (strcasecmp(text.c_str(), "SJDE") == 0)
    *family = hw::DriveFamily::SJDE;
  else
    return false;
  return true;
}

// One "<axis>_<key>" setting; false when the key or the value is not one of them.
bool SetAxisKey(SimAxisSettings& a, const std::string& key, const std::string& value) {
  double v;
  if (strcasecmp(key.c_str(), "NEG_LIMIT_INPUT") == 0)
    return ParseInput(value, &a.negativeLimitInput);
  if (strcasecmp(key.c_str(), "POS_LIMIT_INPUT") == 0)
    return ParseInput(value, &a.positiveLimitInput);
  if (strcasecmp(key.c_str(), "HOME_INPUT") == 0) return ParseInput(value, &a.homeInput);
  if (strcasecmp(key.c_str(), "FORWARD_OUTPUT") == 0) return ParseOutput(value, &a.forwardOutput);
  if (strcasecmp(key.c_str(), "REVERSE_OUTPUT") == 0) return ParseOutput(value, &a.reverseOutput);
  if (hw::SetScaleKey(a.scale, key, value)) return true;
  if (!ParseNumber(value, &v)) return false;
  if (strcasecmp(key.c_str(), "STATION") == 0) {
    if (v < 0 || v > hw::SimMlinkBoard::kMaxStations || v != std::floor(v)) return false;
    a.station = static_cast<int>(v);
    return true;
  }
  // The axis's numbers: the least value each takes.
  enum class Least { kAny, kZero, kAboveZero };
  struct NumberKey {
    const char* key;
    double SimAxisSettings::*field;
    Least least;
  };
  static constexpr NumberKey kNumbers[] = {
      {"COUNTS_PER_UNIT", &SimAxisSettings::countsPerUnit, Least::kAboveZero},
      {"NEG_LIMIT", &SimAxisSettings::negativeLimit, Least::kAny},
      {"POS_LIMIT", &SimAxisSettings::positiveLimit, Least::kAny},
      {"HOME", &SimAxisSettings::homePosition, Least::kAny},
      {"HOME_WINDOW", &SimAxisSettings::homeWindow, Least::kZero},
      {"MARKER_PITCH", &SimAxisSettings::markerPitch, Least::kZero},
      {"MARKER", &SimAxisSettings::markerPosition, Least::kAny},
      {"START", &SimAxisSettings::startPosition, Least::kAny},
      {"FULL_SPEED", &SimAxisSettings::fullSpeed, Least::kZero},
  };
  for (const NumberKey& n : kNumbers) {
    if (strcasecmp(key.c_str(), n.key) != 0) continue;
    if ((n.least == Least::kZero && v < 0) || (n.least == Least::kAboveZero && v <= 0)) return false;
    a.*n.field = v;
    return true;
  }
  return false;
}

bool SetKey(SimMachineSettings& s, const std::string& key, const std::string& value) {
  double v;
  if (strcasecmp(key.c_str(), "EMERGENCY_INPUT") == 0) return ParseInput(value, &s.emergencyInput);
  if (strcasecmp(key.c_str(), "DRIVES_READY_INPUT") == 0)
    return ParseInput(value, &s.drivesReadyInput);
  if (strcasecmp(key.c_str(), "PANEL_EMERGENCY_BIT") == 0)
    return ParsePanelBit(value, &s.panelEmergencyBit);
  if (strcasecmp(key.c_str(), "FEED_KNOB") == 0)
    return ParseNumber(value, &v) && v >= 0 && v <= 100 && (s.feedKnob = v, true);
  if (strcasecmp(key.c_str(), "SPINDLE_KNOB") == 0)
    return ParseNumber(value, &v) && v >= 0 && v <= 100 && (s.spindleKnob = v, true);
  if (strcasecmp(key.c_str(), "DISK_FREE_C") == 0)
    return ParseNumber(value, &v) && v >= 0 && v < 9e18 && (s.diskFreeC = static_cast<int64_t>(v), true);
  if (strcasecmp(key.c_str(), "CAN_CARD") == 0) return ParseBool(value, &s.canCard);
  if (strcasecmp(key.c_str(), "FIELD_BUS") == 0) return ParseBool(value, &s.fieldBus);
  if (strcasecmp(key.c_str(), "DRIVE_FAMILY") == 0) return ParseFamily(value, &s.driveFamily);
  if (strcasecmp(key.c_str(), "DRIVE_GAIN") == 0)
    return ParseNumber(value, &v) && v > 0 && (s.driveGain = v, true);
  if (strcasecmp(key.c_str(), "AXES_STEP_MS") == 0)
    return ParseNumber(value, &v) && v >= 0.1 && v <= 100 && (s.axesStepMs = v, true);
  if (hw::SetProbeKey(s.probe, key, value, &ParseInput)) return true;
  size_t underscore = key.find('_');
  if (underscore == std::string::npos) return false;
  std::string name = key.substr(0, underscore);
  for (int a = 0; a < hw::SIM_AXES; ++a)
    if (strcasecmp(name.c_str(), kAxisNames[a]) == 0)
      return SetAxisKey(s.axis[a], key.substr(underscore + 1), value);
  return false;
}

SimAxisSettings LinearAxis(int station, double negative, double positive, int negInput,
                           int posInput, int homeInput) {
  SimAxisSettings a;
  a.station = station;
  a.negativeLimit = negative;
  a.positiveLimit = positive;
  a.homePosition = positive - 10.0;
  a.homeWindow = 10.0;
  a.markerPitch = 10.0;
  a.markerPosition = positive - 15.0;
  a.startPosition = (negative + positive) / 2;
  a.negativeLimitInput = negInput;
  a.positiveLimitInput = posInput;
  a.homeInput = homeInput;
  return a;
}

}  // namespace

SimMachineSettings DefaultSimMachineSettings() {
  SimMachineSettings s;
  using hw::InputSignal;
  // Limit switches where the control's built-in logic reads them: axis a's positive one on
  // input 0.(2 + a), its negative one on 1.a; the home switches on 3.0, 3.1 and 1.7, inputs
  // the built-in logic gives no meaning (1.4-1.6 are lubrication and door inputs).
  s.axis[0] = LinearAxis(1, -5.0, 505.0, InputSignal(1, 0), InputSignal(0, 2), InputSignal(3, 0));
  s.axis[1] = LinearAxis(2, -5.0, 405.0, InputSignal(1, 1), InputSignal(0, 3), InputSignal(3, 1));
  s.axis[2] = LinearAxis(3, -305.0, 5.0, InputSignal(1, 2), InputSignal(0, 4), InputSignal(1, 7));
  s.axis[2].startPosition = -100.0;
  SimAxisSettings spindle;
  spindle.station = 4;
  spindle.countsPerUnit = 1048576.0 / 360.0;  // one motor turn per spindle turn, in degrees
  spindle.negativeLimit = -1e12;
  spindle.positiveLimit = 1e12;
  s.axis[3] = spindle;
  return s;
}

bool ReadSimMachineSettings(const std::string& path, SimMachineSettings* settings,
                            std::vector<std::string>* warnings) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    size_t comment = line.find_first_of(";#");
    if (comment != std::string::npos) line.erase(comment);
    line = Trim(line);
    if (line.empty()) continue;
    size_t equals = line.find('=');
    std::string key = equals == std::string::npos ? line : Trim(line.substr(0, equals));
    std::string value = equals == std::string::npos ? "" : Trim(line.substr(equals + 1));
    if (equals == std::string::npos || !SetKey(*settings, key, value))
      warnings->push_back(path + " line " + std::to_string(number) + ": " + line);
  }
  return true;
}

SimMachine::~SimMachine() { Remove(); }

hw::SimServoDrive* SimMachine::Drive(int station) {
  for (auto& d : m_Drives)
    if (d->Address() == 0x40 + station) return d.get();
  return nullptr;
}

bool SimMachine::Install(const SimMachineSettings& settings, std::string* error) {
  Remove();
  m_Settings = settings;
  if (settings.canCard && !InstallCan()) {
    *error = "the simulated CAN card's memory window is taken";
    return false;
  }
  ConfigureAxes();
  if (settings.fieldBus && !InstallFieldBus()) {
    Remove();
    *error = "the simulated field-bus board's memory window is taken";
    return false;
  }
  if (settings.diskFreeC >= 0) krn::SetFreeSpaceOverride('C', settings.diskFreeC);
  // Power on: the emergency chain closed, the drives ready, the override knobs where they stand
  // (the panel reads its knobs as 0-225).
  m_Powered = true;
  SetEmergencyChain(true);
  hw::Machine().SetPotentiometer(0, static_cast<uint8_t>(std::lround(settings.feedKnob * 2.25)));
  hw::Machine().SetPotentiometer(1, static_cast<uint8_t>(std::lround(settings.spindleKnob * 2.25)));
  if (settings.drivesReadyInput >= 0)
    hw::Machine().SetInput(settings.drivesReadyInput / 8, settings.drivesReadyInput % 8, true);
  m_Stop = false;
  m_AxesThread = std::thread([this] {
    pthread_setname_np(pthread_self(), "Sim Axes");
    RunAxes();
  });
  return true;
}

bool SimMachine::InstallCan() {
  if (!m_CanCard.Install()) return false;
  m_CanInstalled = true;
  // CAN bus 1 is the card's first controller; the panel carries the remote card No. 1.
  m_Panel = std::make_unique<hw::SimCanPanel>(m_CanCard.Bus(0), hw::UnitWiring{});
  m_PanelKeys = std::make_unique<hw::SimPanelKeys>(hw::Machine(), m_Settings.panelEmergencyBit);
  m_PanelKeys->Install();
  return true;
}

void SimMachine::ConfigureAxes() {
  for (int a = 0; a < hw::SIM_AXES; ++a) {
    const SimAxisSettings& s = m_Settings.axis[a];
    hw::SimAxisConfig c;
    c.used =
        s.station > 0 || s.negativeLimitInput >= 0 || s.positiveLimitInput >= 0 || s.homeInput >= 0;
    c.negativeLimit = s.negativeLimit;
    c.positiveLimit = s.positiveLimit;
    c.negativeLimitInput = s.negativeLimitInput;
    c.positiveLimitInput = s.positiveLimitInput;
    c.homePosition = s.homePosition;
    c.homeWindow = s.homeWindow;
    c.homeInput = s.homeInput;
    m_Axes.Configure(a, c);
    m_Axes.SetPosition(a, s.startPosition);
    m_Scales[a].Configure(s.scale);
  }
  m_Probe.Configure(m_Settings.probe);
  UpdateInstruments();
}

void SimMachine::UpdateInstruments() {
  for (int a = 0; a < hw::SIM_AXES; ++a)
    if (m_Scales[a].IsFitted()) m_Scales[a].Update(m_Axes.GetPosition(a));
  const int probeAxis = m_Settings.probe.axis;
  if (probeAxis >= 0 && probeAxis < hw::SIM_AXES) m_Probe.Update(probeAxis, m_Axes.GetPosition(probeAxis));
}

// One drive per station; the clock paces the network. The drives' encoders are incremental:
// they count from 0 wherever the axis stands at power-on.
bool SimMachine::InstallFieldBus() {
  if (!m_Board.Install()) return false;
  m_BoardInstalled = true;
  for (int a = 0; a < hw::SIM_AXES; ++a) {
    const SimAxisSettings& s = m_Settings.axis[a];
    if (s.station <= 0 || Drive(s.station)) continue;
    auto drive = std::make_unique<hw::SimServoDrive>(m_Settings.driveFamily,
                                                     static_cast<uint8_t>(0x40 + s.station));
    drive->SetPositionGain(m_Settings.driveGain);
    if (s.fullSpeed > 0) drive->SetMaxSpeed(s.fullSpeed / 60.0 * s.countsPerUnit);
    if (s.markerPitch > 0) {
      // Counts start at 0 at the power-on position.
      auto pitch = static_cast<int64_t>(std::llround(s.markerPitch * s.countsPerUnit));
      drive->SetMarker(pitch, std::llround((s.markerPosition - s.startPosition) * s.countsPerUnit));
    }
    m_Board.Attach(drive.get());
    m_Drives.push_back(std::move(drive));
  }
  m_WatchedPositions.assign(m_Drives.size(), 0);
  WireRunInputs();
  m_Clock.SetCycleObserver([this] {
    WireRunInputs();
    WatchDrives();
  });
  m_Clock.Start();
  return true;
}

// A drive that moved in this network cycle carries its slide with it: the slide's limit and
// home switches change in the same cycle, as cams on the slide do, however late the host runs
// the axes model. A switch that lagged the drive would let a loaded host search past it.
void SimMachine::WatchDrives() {
  bool moved = false;
  for (size_t k = 0; k < m_Drives.size(); ++k) {
    int64_t p = m_Drives[k]->Position();
    moved = moved || p != m_WatchedPositions[k];
    m_WatchedPositions[k] = p;
  }
  if (!moved) return;
  FollowDrives();
  m_Axes.Step(0.0);
  UpdateInstruments();
}

void SimMachine::WireRunInputs() {
  auto output = [](int signal) { return signal >= 0 && hw::Machine().GetOutput(signal / 8, signal % 8); };
  for (const SimAxisSettings& s : m_Settings.axis) {
    if (s.station <= 0 || (s.forwardOutput < 0 && s.reverseOutput < 0)) continue;
    if (hw::SimServoDrive* d = Drive(s.station)) d->SetRunInputs(output(s.forwardOutput), output(s.reverseOutput));
  }
}

void SimMachine::Remove() {
  m_Stop = true;
  m_Axes.NoteChange();  // wakes the model if it rests
  if (m_AxesThread.joinable()) m_AxesThread.join();
  m_Clock.Stop();
  for (auto& d : m_Drives) m_Board.Detach(d.get());
  m_Drives.clear();
  if (m_BoardInstalled) m_Board.Remove();
  m_BoardInstalled = false;
  m_PanelKeys.reset();
  m_Panel.reset();
  if (m_CanInstalled) m_CanCard.Remove();
  m_CanInstalled = false;
  if (m_Powered) hw::Machine().Clear();
  if (m_Powered && m_Settings.diskFreeC >= 0) krn::SetFreeSpaceOverride('C', -1);
  m_Powered = false;
}

void SimMachine::SetEmergencyChain(bool closed) {
  hw::MachineIo& io = hw::Machine();
  if (m_Settings.emergencyInput >= 0)
    io.SetInput(m_Settings.emergencyInput / 8, m_Settings.emergencyInput % 8, closed);
  int bit = m_Settings.panelEmergencyBit;
  if (bit >= 0) {
    uint8_t byte = io.GetPanelExtension(bit / 8);
    uint8_t mask = static_cast<uint8_t>(1u << (bit % 8));
    io.SetPanelExtension(bit / 8, static_cast<uint8_t>(closed ? byte | mask : byte & ~mask));
  }
}

void SimMachine::FollowDrives() {
  for (int a = 0; a < hw::SIM_AXES; ++a) {
    const SimAxisSettings& s = m_Settings.axis[a];
    if (s.station <= 0) continue;
    if (hw::SimServoDrive* d = Drive(s.station))
      m_Axes.SetPosition(a, s.startPosition + static_cast<double>(d->Position()) / s.countsPerUnit);
  }
}

// The axes model on the host's clock: positions from the drives, then the switches. A step
// after which nothing changed (no drive moved, no switch moved, no analogue axis) would set the
// same switches again: the model then rests until the next change (a drive that moves in a
// network cycle, a position or a switch set from outside) and steps on its period from there.
void SimMachine::RunAxes() {
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::microseconds(static_cast<int64_t>(m_Settings.axesStepMs * 1000));
  const bool canRest = m_Axes.CanRest();
  Clock::time_point next = Clock::now();
  uint64_t seen = m_Axes.ChangeCount();
  // The network cycle moves the drives' slides; the model would only set older positions.
  const bool followDrives = !m_BoardInstalled;
  while (!m_Stop) {
    if (followDrives) FollowDrives();
    m_Axes.Step(m_Settings.axesStepMs);
    UpdateInstruments();
    uint64_t changes = m_Axes.ChangeCount();
    bool quiet = changes == seen;
    seen = changes;
    if (canRest && quiet) {
      m_Axes.WaitForChange(seen);
      next = Clock::now();
      continue;
    }
    next += period;
    if (Clock::now() > next + period) next = Clock::now();
    std::this_thread::sleep_until(next);
  }
}

bool InstallSimMachine(const std::string& root, SimMachine* machine) {
  SimMachineSettings settings = DefaultSimMachineSettings();
  std::vector<std::string> warnings;
  ReadSimMachineSettings(root + "/" + kSimMachineFile, &settings, &warnings);
  for (const std::string& w : warnings)
    krn::Console("Simulated machine: setting not read: %s\n", w.c_str());
  std::string error;
  if (machine->Install(settings, &error)) return true;
  krn::Console("Simulated machine: %s\n", error.c_str());
  return false;
}

}  // namespace hw
