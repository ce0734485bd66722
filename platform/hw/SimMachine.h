// The simulated machine of the running program: the CAN card with the operator panel and its
// built-in remote I/O card on CAN bus 1, the field-bus board with one servo drive per station
// paced on the host's clock, and the axes whose positions follow the drives and work the
// travel-limit and home switches. Its settings come from <root>/SIMMACHINE.TXT ("key = value"
// lines; ';' or '#' starts a comment; axis keys start with the axis name X, Y, Z, S, A, B, U or
// W for machine axes 0-7); a missing file or key keeps the shipped value.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/hw/SimAxes.h"
#include "platform/hw/SimCanCard.h"
#include "platform/hw/SimCanPanel.h"
#include "platform/hw/SimLinearScale.h"
#include "platform/hw/SimPanelKeys.h"
#include "platform/hw/SimTouchProbe.h"
#include "platform/hw/mlink/SimMlinkBoard.h"
#include "platform/hw/mlink/SimMlinkClock.h"
#include "platform/hw/mlink/SimServoDrive.h"

namespace hw {

constexpr const char* kSimMachineFile = "SIMMACHINE.TXT";

struct SimAxisSettings {
  int station = 0;                 // field-bus station of the axis's drive (1-30); 0: no drive
  double countsPerUnit = 10000.0;  // drive counts per mm (per degree for a rotary axis)
  double negativeLimit = -1000.0;
  double positiveLimit = 1000.0;
  double homePosition = 0.0;
  double homeWindow = 0.5;
  // The encoder's reference markers: one every markerPitch (one motor turn; 0 = the drive's
  // own pitch), one of them at markerPosition, fixed on the machine whatever the power-on
  // position.
  double markerPitch = 0.0;
  double markerPosition = 0.0;
  int negativeLimitInput = -1;  // machine input byte * 8 + bit; -1: not wired
  int positiveLimitInput = -1;
  int homeInput = -1;
  double startPosition = 0.0;
  // A speed-controlled drive: the speed of its full speed reference (units per minute; 0: the
  // drive's own maximum), and the machine outputs (byte * 8 + bit) wired to its forward and
  // reverse run inputs (-1: none; with neither wired the motor turns on its reference alone).
  double fullSpeed = 0.0;
  int forwardOutput = -1;
  int reverseOutput = -1;
  SimScaleSettings scale;  // a linear scale on the slide, read on an encoder input
};

struct SimMachineSettings {
  // The cabinet: inputs on while the emergency chain is closed and while the drives are ready
  // (machine input byte * 8 + bit), and the operator panel's emergency button (panel extension
  // byte * 8 + bit, on while released); -1: not wired.
  int emergencyInput = hw::InputSignal(0, 0);
  int drivesReadyInput = hw::InputSignal(0, 1);
  int panelEmergencyBit = 4 * 8 + 4;
  // The panel's two override knobs (feed, spindle) at power-on, percent of their travel.
  double feedKnob = 100.0;
  double spindleKnob = 100.0;
  // Free space of the disk of drive C, bytes; 0 is a full disk on which every write fails;
  // -1: the host's.
  int64_t diskFreeC = -1;
  bool canCard = true;
  bool fieldBus = true;
  hw::DriveFamily driveFamily = hw::DriveFamily::SGDV;
  double driveGain = 100.0;  // position loop gain of the drives, 1/s
  double axesStepMs = 1.0;   // period of the axes model
  SimProbeSettings probe;    // the touch probe in the spindle and the face it meets
  SimAxisSettings axis[hw::SIM_AXES];
};

// The shipped machine: X, Y and Z on stations 1-3 with limits and home switches, the spindle
// (axis 4) on station 4. The home switch of a linear axis is a cam over the last 20 mm before
// its positive limit switch; the encoder markers lie every 10 mm, one 5 mm inside the cam, so
// that the marker search after leaving the cam always finds the same one.
SimMachineSettings DefaultSimMachineSettings();

// Reads the settings over *settings; false when the file cannot be opened (settings untouched).
// Lines that cannot be read are listed in *warnings.
bool ReadSimMachineSettings(const std::string& path, SimMachineSettings* settings,
                            std::vector<std::string>* warnings);

class SimMachine {
 public:
  SimMachine() = default;
  ~SimMachine();
  SimMachine(const SimMachine&) = delete;
  SimMachine& operator=(const SimMachine&) = delete;

  // Installs the devices; false (with *error) when a device window is taken.
  bool Install(const SimMachineSettings& settings, std::string* error);
  // Stops the clocks and removes every device; harmless when nothing is installed.
  void Remove();

  hw::SimMlinkBoard& Board() { return m_Board; }
  hw::SimCanCard& CanCard() { return m_CanCard; }
  hw::SimAxes& Axes() { return m_Axes; }
  hw::SimLinearScale& Scale(int axis) { return m_Scales[axis < 0 || axis >= hw::SIM_AXES ? 0 : axis]; }
  hw::SimTouchProbe& Probe() { return m_Probe; }
  // Opens or closes the emergency chain: the cabinet's input and the panel's button together.
  void SetEmergencyChain(bool closed);
  // The operator panel on CAN bus 1 took its configuration from the control.
  bool PanelConfigured() const { return m_Panel && m_Panel->IsConfigured(); }
  // The drive of a station, null when the station has none.
  hw::SimServoDrive* Drive(int station);
  // The panel's keys on the PC keyboard (Ctrl+Alt combinations), null without the CAN card.
  hw::SimPanelKeys* PanelKeys() { return m_PanelKeys.get(); }

 private:
  bool InstallCan();
  void ConfigureAxes();
  bool InstallFieldBus();
  void RunAxes();
  void FollowDrives();
  void WatchDrives();
  // The scales and the probe read the slides where the axes model put them.
  void UpdateInstruments();
  // The drives' run inputs follow the machine outputs wired to them.
  void WireRunInputs();

  SimMachineSettings m_Settings;
  hw::SimCanCard m_CanCard;
  std::unique_ptr<hw::SimCanPanel> m_Panel;
  std::unique_ptr<hw::SimPanelKeys> m_PanelKeys;
  hw::SimMlinkBoard m_Board;
  hw::SimMlinkClock m_Clock{m_Board};
  std::vector<std::unique_ptr<hw::SimServoDrive>> m_Drives;
  hw::SimAxes m_Axes;
  hw::SimLinearScale m_Scales[hw::SIM_AXES];
  hw::SimTouchProbe m_Probe;
  std::thread m_AxesThread;
  std::atomic<bool> m_Stop{false};
  // The drives' positions at the last network cycle (the timer thread's own, in the cycle).
  std::vector<int64_t> m_WatchedPositions;
  bool m_CanInstalled = false;
  bool m_BoardInstalled = false;
  bool m_Powered = false;  // the machine's signals are this machine's
};

// Reads <root>/SIMMACHINE.TXT and installs the machine, telling the console of lines it could
// not read; false when the machine cannot be installed.
bool InstallSimMachine(const std::string& root, SimMachine* machine);

}  // namespace hw
