// The manual screen's page operations: preset moves (G90, G91), the reference positions G28 and
// G29, the software-limit page, and the selection of the current axis. Nothing moves here: the
// operation leaves its data and a command for the "Cycle Manual" worker.
#include <cwchar>

#include "core/params/ParamSource.h"
#include "core/GENM_Module.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "iso/IsoTypes.h"
#include "ui/manual/ManualChannel.h"
#include "ui/manual/ManualMachine.h"
#include "motion/AxisSettings.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/dialogs/PresetDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/manual/ManualScreen.h"

namespace {

constexpr int32_t kAxisFile = PAR_AXIS;

// The last preset values of every channel and axis, and the two speeds, for the whole run.
double s_PresetG90[4][8] = {};
double s_PresetG91[4][8] = {};
double s_PresetG90Speed = 0.0;
double s_PresetG91Speed = 0.0;


}  // namespace

// The page's soft keys again, no command, the jog selector read afresh.
void ManualScreen::ResumePage() {
  ShowPageSoftKeys();
  SetManualCommand(0);
  ForgetJogSelection();
}

void ManualScreen::BackToPageZero() {
  m_Page = 0;
  ResumePage();
}

SIGNED ManualScreen::OnPresetPageKey(const PegMessage& mesg) {
  if (mesg.iData == gui::KEY_F1) PresetMoveG90();
  if (mesg.iData == gui::KEY_F1 + 1) PresetMoveG91();
  return 0;
}

SIGNED ManualScreen::OnLearnPageKey(const PegMessage& mesg) {
  const int32_t key = mesg.iData - gui::KEY_F1;
  if (key >= 0 && key <= 3) {
    if (m_Iso.GetToolAxis(m_Channel) == -1) return 0;
    static const int32_t kPages[4] = {4, 5, 7, 9};
    m_Page = kPages[key];
    ShowPageSoftKeys();
  } else if (key == 6 || key == 7) {
    MemoReferencePositions(key == 6 ? 28 : 29);
  }
  return 0;
}

SIGNED ManualScreen::OnSafetyLimitPageKey(const PegMessage& mesg) {
  switch (mesg.iData) {
    case gui::KEY_F1: ToggleSoftwareLimit(axp::SW_LIMIT_PLUS_ON, 0, 213); break;
    case gui::KEY_F1 + 1: ToggleSoftwareLimit(axp::SW_LIMIT_MINUS_ON, 1, 214); break;
    case gui::KEY_F1 + 2: MemoSoftwareLimit(axp::SW_LIMIT_PLUS); break;
    case gui::KEY_F1 + 3: MemoSoftwareLimit(axp::SW_LIMIT_MINUS); break;
    case gui::KEY_UP: SelectPreviousAxis(); break;
    case gui::KEY_DOWN: SelectNextAxis(); break;
    default: break;
  }
  return 0;
}

void ManualScreen::PresetMoveG90() { PresetMove(false); }
void ManualScreen::PresetMoveG91() { PresetMove(true); }

// One axis to a value (G90) or by an amount (G91): the preset dialog on the kept value, shown as a
// diameter on a diameter axis; the worker moves on command 31 or 32.
void ManualScreen::PresetMove(bool incremental) {
  const int32_t axis = m_Control.m_HandwheelAxis;
  const int32_t channel = m_Channel & 3;
  const int32_t machine = CurrentMachineAxis();
  if (axis < 0 || axis >= 8) return;
  double& stored = (incremental ? s_PresetG91 : s_PresetG90)[channel][axis];
  double& storedSpeed = incremental ? s_PresetG91Speed : s_PresetG90Speed;
  m_Control.m_PresetValue = 0.0;
  m_Control.m_PresetFeed = 0.0;
  const bool diameter = AxisParam(machine, axp::DIAMETER) != 0.0;
  double value = diameter ? 2.0 * stored : stored;
  double speed = storedSpeed;
  double low = -PresetDialog::kNoLimit, high = PresetDialog::kNoLimit;
  if (machine >= 0) PresetRange(axis, machine, incremental, diameter, low, high);
  // The title names the axis: "Preset G90 X".
  const std::wstring suffix = std::wstring(incremental ? L" G91 " : L" G90 ") +
                              static_cast<wchar_t>(m_Iso.GetAxisLetter(m_Channel, axis));
  const std::optional<SIGNED> result = RunModal(
      [&] { return new PresetDialog(200, 200, &value, &speed, suffix.c_str(), low, high); }, ModalBack::FrontWithKeys);
  if (!result) return;
  // The dialog confirms only numbers in their ranges: no empty field, no negative speed, no
  // target past the travel.
  if (*result == gui::ID_OK) {
    double feed = speed;
    if (speed == 0.0) {
      feed = AxisParam(machine, axp::RAPID_JOG_SPEED);
      m_Control.m_PresetMoveMode = 1;
    } else {
      m_Control.m_PresetMoveMode = 0;
      if (feed > AxisParam(machine, axp::ISO_MAX_SPEED))
        feed = AxisParam(machine, axp::ISO_MAX_SPEED);
      storedSpeed = feed;
    }
    stored = diameter ? value / 2.0 : value;
    m_Control.m_JogAxis = axis;
    m_Control.m_PresetValue = stored;
    m_Control.m_PresetFeed = feed;
    SetManualCommand(incremental ? 32 : 31);
    m_Page = 0;
    ShowPageSoftKeys();
    ForgetJogSelection();
    return;
  }
  BackToPageZero();
}

// What a preset value may be so that the move's machine target stays within the axis's travel
// (each software limit that is on), in the coordinates it is typed in: the limits as positions of
// the active origin, its offset and the tool length (the worker's move converts the target back
// through them), for G91 less where the axis stands, doubled on a diameter axis.
void ManualScreen::PresetRange(int32_t axis, int32_t machine, bool incremental, bool diameter, double& low,
                               double& high) {
  const double from = incremental ? m_Iso.GetTargetPosition(m_Channel, axis) : 0.0;
  const double scale = diameter ? 2.0 : 1.0;
  auto typed = [&](double limit) { return scale * (m_Iso.MachineToProgramPosition(m_Channel, axis, limit) - from); };
  // A tool axis that counts against the machine's sense turns the limits round.
  const bool reversed = typed(1.0) < typed(0.0);
  if (m_Machine.GetAxisParam(machine, axs::SW_LIMIT_PLUS_ON) != 0.0)
    (reversed ? low : high) = typed(m_Machine.GetAxisParam(machine, axs::SW_LIMIT_PLUS));
  if (m_Machine.GetAxisParam(machine, axs::SW_LIMIT_MINUS_ON) != 0.0)
    (reversed ? high : low) = typed(m_Machine.GetAxisParam(machine, axs::SW_LIMIT_MINUS));
}

// G28 (AXIS 76) or G29 (AXIS 77) of every channel axis: where the axis stands now.
void ManualScreen::MemoReferencePositions(int32_t code) {
  if (code != 28 && code != 29) return;
  for (int32_t a = 0; a < m_Iso.GetAxisCount(m_Channel) && a < 8; ++a) {
    const int32_t machine = m_Iso.GetMachineAxisOfLetter(m_Channel, m_Iso.GetAxisLetter(m_Channel, a));
    if (machine < 0 || machine >= 8) continue;
    m_Machine.SetParam(PAR_AXIS, machine, code == 28 ? axp::G28_POSITION : axp::G29_POSITION,
                   m_Machine.GetAxisPosition(machine));
  }
  m_Machine.SaveParamFile(kAxisFile);
  BackToPageZero();
}

// Only exactly 1.0 counts as on: the key is marked green ("OK" colour) while it is.
void ManualScreen::ToggleSoftwareLimit(axp::Number param, int32_t key, int32_t textId) {
  if (m_Control.m_NoJogAxis) return;
  const int32_t machine = CurrentMachineAxis();
  if (machine < 0) return;
  const bool on = AxisParam(machine, param) == 1.0;
  m_Machine.SetParam(PAR_AXIS, machine, param, on ? 0.0 : 1.0);
  g_MainFrame.SetSoftKeyText(textId, key);
  if (!on && m_MainWindow) m_MainWindow->SetSoftKeyColorForId(key, 653);
  m_Machine.ApplyParamFile(kAxisFile);
  m_LimitsChanged = 1;
}

void ManualScreen::MemoSoftwareLimit(axp::Number param) {
  if (m_Control.m_NoJogAxis) return;
  const int32_t machine = CurrentMachineAxis();
  if (machine < 0) return;
  m_Machine.SetParam(PAR_AXIS, machine, param, m_Machine.GetAxisPosition(machine));
  m_Machine.ApplyParamFile(kAxisFile);
  m_LimitsChanged = 1;
}

bool ManualScreen::SaveAxisParams() {
  m_Machine.StopAllSpindles();
  m_Machine.ApplyParamFile(kAxisFile);
  m_Machine.StopAllSpindles();
  if (m_Machine.SaveParamFile(kAxisFile) == 0) {
    g_MainFrame.ShowMessageBox(1098, 482, this, nullptr);
    return false;
  }
  return true;
}

void ManualScreen::SelectPreviousAxis() { StepAxis(-1); }
void ManualScreen::SelectNextAxis() { StepAxis(+1); }

// The current axis one shown axis further; a running jog goes on with the new axis.
void ManualScreen::StepAxis(int32_t step) {
  if (m_EntryBusy || m_Control.m_NoJogAxis || AreAxisLabelsDirty() || m_AxisCount <= 0) return;
  std::lock_guard<std::recursive_mutex> lock(m_Control.m_HandwheelLock);
  const int32_t command = GetManualCommand();
  if (!(command != 4 || (GenInt(gen::MASK_GENERIC_INPUTS) & 8192) || m_OtUnlockMode != 0)) return;
  if (command == 4) m_Control.StopHandwheel(m_Control.m_HandwheelAxis);
  int32_t axis = m_Control.m_HandwheelAxis;
  for (int32_t n = 0; n < m_AxisCount; ++n) {
    axis = (axis + step + m_AxisCount) % m_AxisCount;
    if (m_AxisVisible[axis] != 0 && m_AxisVisible[axis] <= 1) break;
  }
  m_Control.m_HandwheelAxis = axis;
  m_Control.m_JogAxis = axis;
  SetAxisLabelsDirty(true);
  if (command == 4) {
    const bool usable =
        m_Machine.GetAxisParam(m_AxisMachine[axis], axs::FOLLOWING_ALARM) != 0.0 && !m_Control.m_NoJogAxis;
    m_Control.StartHandwheel(usable ? axis : -1);
  }
  ForgetJogSelection();
}
