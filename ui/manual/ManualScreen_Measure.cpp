// The manual screen's measuring pages (rectangle from four points, circle from three, inclined
// rectangle and inclined plane) and the tool memo page (tool length learning, radius corrector,
// tool data), with the radius mode a lathe tool's type selects. GUI thread; the moves they ask
// for (command 35) are the worker's.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/params/ParamSource.h"
#include "core/MATH_Module.h"
#include "core/params/AxisParams.h"
#include "geometry/constructions/GeomHelper.h"
#include "iso/IsoTypes.h"
#include "ui/manual/ManualChannel.h"
#include "ui/manual/ManualMachine.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/dialogs/MoveToPointDialog.h"
#include "ui/dialogs/PresetDialog.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/manual/ManualScreen.h"
#include "ui/widgets/NumberEntry.h"
#include "ui/program/ToolDataEdit.h"
#include "ui/program/ToolTableShown.h"

namespace {

// Where the measuring data lie in m_MeasurePoints: x1..x3, y1..y3, the result (x, y, third value,
// which the worker's point move takes), angle and foot, and the inclined figures' three points.
constexpr int kX = 0;
constexpr int kY = 3;
constexpr int kResult = 6;
constexpr int kAngle = 9;
constexpr int kInclined = 12;

// Remembered radius mode of a lathe tool and the tool it came from, for every manual screen.
std::atomic<int32_t> s_RememberedRadiusMode{0};
std::atomic<int32_t> s_RadiusModeTool{-1};


// The position a tool's measured axis is to read, as the operator types it.
constexpr NumberField kToolPosition{.caption = 1075, .min = -99999999, .max = 99999999};
const NumberFieldTable kNumberFields("ManualScreen tool measure", {&kToolPosition});

double IntoHalfTurn(double angle) {
  if (angle > 90.0) return angle - 180.0;
  if (angle < -90.0) return angle + 180.0;
  return angle;
}

}  // namespace

// The position of a channel axis, less the following error when the actual position is asked.
double ManualScreen::ActualPosition(int32_t channelAxis) {
  double p = m_Iso.GetTargetPosition(m_Channel, channelAxis);
  const int32_t machine = m_Iso.GetMachineAxis(m_Channel, channelAxis);
  if (m_Control.m_JogInhibit == 1 && machine >= 0) p -= m_Machine.GetFollowingError(machine);
  return p;
}

void ManualScreen::MemoPlanePoint(double* x, double* y) {
  *x = ActualPosition(m_Iso.GetPlaneAxis1(m_Channel));
  *y = ActualPosition(m_Iso.GetPlaneAxis2(m_Channel));
}

// The move-to-point dialog on the result, run over the screen: its result, or nothing when the
// screen went or the worker stopped meanwhile.
std::optional<SIGNED> ManualScreen::RunMoveDialog(int32_t mode) {
  const std::optional<SIGNED> result = RunModal([&]() -> PegWindow* {
    return m_MoveDialog = new MoveToPointDialog(200, 175, m_MeasurePoints[kResult], m_MeasurePoints[kResult + 1],
                                                m_MeasurePoints[kResult + 2], this, mode, m_Channel, m_Dialogs);
  }, ModalBack::Stay);
  if (result) m_MoveDialog = nullptr;
  return result;
}

// Back from the move dialog: the screen in front on its first page, the jog selection forgotten.
void ManualScreen::BackFromMoveDialog() {
  g_MainFrame.ShowScreen(this);
  m_Page = 0;
  ShowPageSoftKeys();
  ForgetJogSelection();
}

// The move-to-point question on the result; a confirmation asks the worker for the move.
void ManualScreen::AskMoveToResult(int32_t mode, bool cancelClears) {
  const std::optional<SIGNED> result = RunMoveDialog(mode);
  if (!result) return;
  if (*result == gui::ID_OK) {
    m_Control.SetPointTargets(m_MeasurePoints[kResult], m_MeasurePoints[kResult + 1]);
    SetManualCommand(35);
  } else if (cancelClears) {
    SetManualCommand(0);
  }
  BackFromMoveDialog();
}

// The plane questions: a confirmation runs "M1 V50" or "M1 V51" on the channel.
void ManualScreen::AskPlaneConfirmation(int32_t mode, int32_t v) {
  const std::optional<SIGNED> result = RunMoveDialog(mode);
  if (!result) return;
  if (*result == gui::ID_OK) {
    char line[32];
    std::snprintf(line, sizeof line, "M%ld V%ld", 1L, long(v));
    m_Iso.PostImmediateLine(m_Channel, line);
  }
  SetManualCommand(0);
  BackFromMoveDialog();
}

SIGNED ManualScreen::OnRectangle4PKey(const PegMessage& mesg) {
  const int32_t key = mesg.iData - gui::KEY_F1;
  if (key >= 0 && key <= 3) {
    const int32_t axis = key < 2 ? m_Iso.GetPlaneAxis1(m_Channel) : m_Iso.GetPlaneAxis2(m_Channel);
    m_MeasurePoints[(key < 2 ? kX : kY) + key % 2] = ActualPosition(axis);
    BackToPageZero();
  } else if (key == 4) {
    m_MeasurePoints[kResult] = (m_MeasurePoints[kX] + m_MeasurePoints[kX + 1]) / 2.0;
    m_MeasurePoints[kResult + 1] = (m_MeasurePoints[kY] + m_MeasurePoints[kY + 1]) / 2.0;
    m_MeasurePoints[kResult + 2] = 0.0;
    AskMoveToResult(0, true);
  }
  return 0;
}

SIGNED ManualScreen::OnCircle3PKey(const PegMessage& mesg) {
  const int32_t key = mesg.iData - gui::KEY_F1;
  if (key >= 0 && key <= 2) {
    MemoPlanePoint(&m_MeasurePoints[kX + key], &m_MeasurePoints[kY + key]);
    BackToPageZero();
  } else if (key == 3) {
    const double* x = &m_MeasurePoints[kX];
    const double* y = &m_MeasurePoints[kY];
    double r = 0.0, cx = 0.0, cy = 0.0;
    GeomHelper geometry;
    if (geometry.CircleFromThreePoints(x[0], y[0], x[1], y[1], x[2], y[2], &r, &cx, &cy) == 1) {
      BackToPageZero();  // collinear: no circle, no move
      return 0;
    }
    m_MeasurePoints[kResult] = cx;
    m_MeasurePoints[kResult + 1] = cy;
    m_MeasurePoints[kResult + 2] = r;
    AskMoveToResult(1, false);
  }
  return 0;
}

// Angle and foot point of the inclined points P1, P2, P3; false when they give none.
bool ManualScreen::CalcInclination() {
  const double* p = &m_MeasurePoints[kInclined];
  double angle = 0.0, fx = 0.0, fy = 0.0;
  if (MATH_Module::CalcRotation2D(p[0], p[1], p[2], p[3], p[4], p[5], angle, fx, fy) != 0) return false;
  m_MeasurePoints[kAngle] = angle;
  m_MeasurePoints[kAngle + 1] = fx;
  m_MeasurePoints[kAngle + 2] = fy;
  return true;
}

SIGNED ManualScreen::OnRectangle3PKey(const PegMessage& mesg) {
  const int32_t key = mesg.iData - gui::KEY_F1;
  if (key >= 0 && key <= 2) {
    MemoPlanePoint(&m_MeasurePoints[kInclined + 2 * key], &m_MeasurePoints[kInclined + 2 * key + 1]);
    BackToPageZero();
    return 0;
  }
  if (key != 3 && key != 4) return 0;
  const int32_t origin = m_Iso.GetActiveOrigin(m_Channel);
  if (!CalcInclination() || origin < 1 || origin > 250) {
    BackToPageZero();
    return 0;
  }
  double angle = m_MeasurePoints[kAngle] + (key == 4 ? 90.0 : 0.0);
  angle = IntoHalfTurn(angle);
  m_MeasurePoints[kAngle] = angle;
  m_Iso.SaveOriginRotations(m_Channel, origin, angle);
  m_MeasurePoints[kResult] = m_MeasurePoints[kAngle + 1];
  m_MeasurePoints[kResult + 1] = m_MeasurePoints[kAngle + 2];
  m_MeasurePoints[kResult + 2] = angle;
  AskMoveToResult(2, false);
  return 0;
}

SIGNED ManualScreen::OnPlane7PKey(const PegMessage& mesg) {
  const int32_t key = mesg.iData - gui::KEY_F1;
  if (key < 0 || key > 7) return 0;
  auto position = [&](int32_t channelAxis) {
    const int32_t m = channelAxis >= 0 ? m_Iso.GetMachineAxis(m_Channel, channelAxis) : -1;
    return m >= 0 ? m_Machine.GetAxisPosition(m) : 0.0;
  };
  const Vec3 point{position(m_Iso.GetPlaneAxis1(m_Channel)), position(m_Iso.GetPlaneAxis2(m_Channel)), position(m_Iso.GetToolAxis(m_Channel))};
  Plane3DData* plane = m_Machine.GetPlane3DData();
  Vec3* const groups[7] = {&plane->P0, &plane->P1, &plane->P2, &plane->P3, &plane->Q0, &plane->Q1, &plane->Q2};
  if (key <= 6) *groups[key] = point;
  if (key <= 2) {
    BackToPageZero();
  } else if (key == 3) {
    double rotX = 0.0, rotY = 0.0;
    if (m_Machine.Plane3DFromPoints(rotX, rotY) != 1) return 0;  // page 9 stays
    plane->VERTEX = Vec3{0.0, 0.0, 0.0};
    if (m_Machine.SavePlane3D(m_Channel) == 1) {
      m_Machine.AddFrameTransform(m_Channel, 0, 0.0, 0.0, 0.0, rotX, 0.0, 0.0);
      m_Machine.AddFrameTransform(m_Channel, 0, 0.0, 0.0, 0.0, 0.0, rotY, 0.0);
    }
    LeaveHandwheelForOperation(0);
    m_MeasurePoints[kResult] = rotX;
    m_MeasurePoints[kResult + 1] = rotY;
    m_MeasurePoints[kResult + 2] = 0.0;
    AskPlaneConfirmation(3, 50);
  } else if (key <= 6) {
    MemoPlanePoint(&m_MeasurePoints[kInclined + 2 * (key - 4)], &m_MeasurePoints[kInclined + 2 * (key - 4) + 1]);
    BackToPageZero();
  } else {
    LeaveHandwheelForOperation(0);
    if (!CalcInclination()) {
      BackToPageZero();
      return 0;
    }
    plane->VERTEX = Vec3{m_MeasurePoints[kAngle + 1], m_MeasurePoints[kAngle + 2], 0.0};
    if (m_Machine.SavePlane3D(m_Channel) != 1) {
      BackToPageZero();
      return 0;
    }
    const double angle = IntoHalfTurn(m_MeasurePoints[kAngle] + 90.0);
    m_MeasurePoints[kResult] = m_MeasurePoints[kAngle + 1];
    m_MeasurePoints[kResult + 1] = m_MeasurePoints[kAngle + 2];
    m_MeasurePoints[kResult + 2] = angle;
    AskPlaneConfirmation(2, 51);
  }
  return 0;
}

// ---- Tool memo page -------------------------------------------------------------------------------

SIGNED ManualScreen::OnToolMemoPageKey(const PegMessage& mesg) {
  m_LearnAxes[0] = m_Iso.GetThirdAxis(m_Channel);
  m_LearnAxes[1] = m_Iso.GetFourthAxis(m_Channel);
  const int32_t key = mesg.iData - gui::KEY_F1;
  if (ToolTableShown != 1 || key < 0 || key > 3) return 0;
  if (key <= 1) {
    if (m_LearnAxes[key] < 0) return 0;
    m_LearnFlags[key] = true;
    m_LearnLetter = char(m_Iso.GetAxisLetter(m_Channel, m_LearnAxes[key]));
    LearnToolLength();
  } else if (key == 2) {
    EditRadiusCorrector();
  } else {
    OpenToolData();
  }
  return 0;
}

// Writes the tool file and reloads the channel's correctors; false (box shown) when not saved.
bool ManualScreen::SaveToolsAndReload(int32_t record) {
  const bool saved = record < 0 ? m_Machine.SaveParamFile(PAR_TOOLS) != 0 : m_Machine.SaveToolFile(record) != 0;
  PegPresentationManager::Watch self(this);
  if (!saved) g_MainFrame.ShowMessageBox(1068, 436, this, nullptr);
  if (!self.Get()) return false;
  ReloadCorrectors();
  return saved;
}

// The worker reads the tool records and the channel's corrector tables in its refresh, inside
// the drawing lock: the GUI thread changes them under the same lock.
void ManualScreen::ReloadCorrectors() {
  DrawGuard guard(this);
  m_Iso.LoadCorrectorTables(m_Channel);
}

void ManualScreen::EndLearning() {
  m_LearnAxes[0] = m_LearnAxes[1] = -1;
  m_LearnFlags[0] = m_LearnFlags[1] = false;
  BackToPageZero();
}

// The tool's length made such that the learnt axis, touching the reference, reads the typed value.
void ManualScreen::LearnToolLength() {
  const int32_t h = m_Iso.GetLengthCorrector(m_Channel);
  const int index = m_LearnFlags[0] ? 0 : 1;
  const int32_t axis = m_LearnAxes[index];
  wchar_t title[301];
  std::swprintf(title, 301, L"%ls %ld (%lc)", PegTextThing::LookupString(1075), long(h),
                wchar_t(static_cast<unsigned char>(m_LearnLetter)));
  char text[301] = "0";
  PegPresentationManager::Watch self(this);
  const std::optional<int32_t> result = RunEntryDialog(text, sizeof text, kToolPosition, title, 23, true);
  if (!result) return;
  double v = 0.0;
  if (*result == gui::ID_OK && h >= 1 && h <= TOOL_RECORDS && axis >= 0 &&
      TakeNumber(kToolPosition, std::string_view(text), v, this, title)) {
    const int32_t machine = m_Iso.GetMachineAxis(m_Channel, axis);
    if (AxisParam(machine, axp::DIAMETER) != 0.0) v /= 2.0;
    const int32_t mode = axis < kRows ? m_RadiusDisplay[axis].load() : 0;
    const double r = mode != 0 ? m_Iso.GetRadiusCompensation(m_Channel, axis) : 0.0;
    const double p = m_Iso.GetTargetPosition(m_Channel, axis);
    double d = mode == 1 ? v - p + r : (mode == 2 ? v - p - r : v - p);
    if (m_Control.m_JogInhibit == 1 && machine >= 0) d += m_Machine.GetFollowingError(machine);
    ToolRecord* record = m_Machine.GetToolRecord(h - 1);
    {
      DrawGuard guard(this);
      if (index == 0)
        record->LEN1 -= d;
      else
        record->LEN2 -= d;
    }
    const bool saved = SaveToolsAndReload(h - 1);
    if (!self.Get()) return;
    if (!saved && !m_CycleThreadRunning) return;
  }
  if (!self.Get()) return;  // closed while a refusal was shown
  EndLearning();
}

void ManualScreen::EditRadiusCorrector() {
  const int32_t d = m_Iso.GetCorrector(m_Channel);
  ToolRecord* record = d >= 1 && d <= TOOL_RECORDS ? m_Machine.GetToolRecord(d - 1) : nullptr;
  double radius = record ? record->R : 0.0;
  double offset = record ? record->OR : 0.0;
  PegPresentationManager::Watch self(this);
  const std::optional<SIGNED> result = RunModal([&] {
    return new PresetDialog(200, 200, &radius, &offset, d, PegTextThing::LookupString(965),
                            PegTextThing::LookupString(545), PegTextThing::LookupString(543));
  }, ModalBack::Front);
  if (!result) return;
  if (*result == gui::ID_OK && record) {
    {
      DrawGuard guard(this);
      record->R = radius;
      record->OR = offset;
    }
    SaveToolsAndReload(d - 1);
    if (!self.Get()) return;
  }
  BackToPageZero();
}

void ManualScreen::OpenToolData() {
  const int32_t tool = m_Iso.GetActiveTool(m_Channel);
  if (tool < 1) return;
  for (int32_t k = 0; k < TOOL_RECORDS; ++k) {
    m_ToolTableCopy[k] = *m_Machine.GetToolRecord(k);
    m_ToolChanged[k] = 0;
  }
  uint8_t changed = 0;
  m_ModalChildOpen = 1;
  // The editor works on this frame's copies: the screen may be closed while it runs.
  std::vector<ToolRecord> tools(m_ToolTableCopy, m_ToolTableCopy + TOOL_RECORDS);
  std::vector<uint8_t> touched(m_ToolChanged, m_ToolChanged + TOOL_RECORDS);
  ToolDataEdit edit{tools.data(), tool - 1, &changed, touched.data()};
  const ScreenArgs args = ChildArgs(&edit);
  PegPresentationManager::Watch self(this);
  const SIGNED result = screens::Run("program.tool_data", args, this);
  if (!self.Get()) return;
  std::copy(tools.begin(), tools.end(), m_ToolTableCopy);
  std::copy(touched.begin(), touched.end(), m_ToolChanged);
  m_ModalChildOpen = 0;
  if (!m_CycleThreadRunning) return;
  if (result == gui::ID_OK && changed) {
    for (int32_t k = 0; k < TOOL_RECORDS; ++k) {
      if (!m_ToolChanged[k]) continue;
      {
        DrawGuard guard(this);
        *m_Machine.GetToolRecord(k) = m_ToolTableCopy[k];
      }
      if (m_Machine.SaveToolFile(k) == 0) {
        g_MainFrame.ShowMessageBox(1068, 436, this, nullptr);
        if (!self.Get()) return;
        break;
      }
    }
    ReloadCorrectors();
  }
  BackToPageZero();
}

// ---- Radius mode from a lathe tool's type ---------------------------------------------------------

void ManualScreen::UpdateRadiusModeFromTool(int32_t takeFromTool) {
  const int32_t tool = m_Iso.GetActiveTool(m_Channel);
  if (tool < 1 || tool > TOOL_RECORDS) return;
  if (takeFromTool) {
    s_RadiusModeTool = tool;
    g_RememberedTool = tool;
    const int32_t type = m_Machine.GetToolRecord(tool - 1)->TYPE_TOOL;
    s_RememberedRadiusMode = type == 2 ? 1 : (type == 1 ? 2 : 0);
    g_RememberedToolType = s_RememberedRadiusMode;
  }
  for (int32_t planeAxis : {m_Iso.GetPlaneAxis1(m_Channel), m_Iso.GetPlaneAxis2(m_Channel)}) {
    if (planeAxis < 0) continue;
    const int32_t machine = m_Iso.GetMachineAxis(m_Channel, planeAxis);
    if (AxisParam(machine, axp::DIAMETER) == 0.0) continue;
    for (int32_t a = 0; a < m_AxisCount; ++a)
      if (m_AxisMachine[a] == machine) SetRadiusDisplay(a, s_RememberedRadiusMode);
  }
}

void ManualScreen::RememberRadiusMode(int32_t channelAxis, int32_t mode) {
  const int32_t p1 = m_Iso.GetPlaneAxis1(m_Channel), p2 = m_Iso.GetPlaneAxis2(m_Channel);
  int32_t diameterAxis = -1;
  if (p1 >= 0 && AxisParam(m_Iso.GetMachineAxis(m_Channel, p1), axp::DIAMETER) != 0.0)
    diameterAxis = p1;
  else if (p2 >= 0 && AxisParam(m_Iso.GetMachineAxis(m_Channel, p2), axp::DIAMETER) != 0.0)
    diameterAxis = p2;
  if (channelAxis == diameterAxis) s_RememberedRadiusMode = mode;
}
