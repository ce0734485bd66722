// The machine-service actions of the main menu: program image update, serial number, power-off
// with the stored positions, the open-loop drive test, the offset calibration, confirmations.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/CNC.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PlcBits.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "ui/menu/ServiceScreen.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/frame/MainFrame.h"

namespace {

constexpr int32_t kBlank = 651;
// Written by "Power OFF|Machine" next to the positions it stored; a start presets the axes only
// while it is there, and removes it.
constexpr const char* kPowerOffMark = "C:\\SYS\\POWEROFF.MRK";
// The open-loop settings, in the order they are saved, and the order they are put back.
constexpr axs::Id kOpenLoopIds[11] = {
    axs::PID_GAIN,           axs::PID_DERIVATIVE,  axs::PID_INTEGRAL,
    axs::PID_INTEGRAL_LIMIT, axs::FEED_FORWARD,    axs::SPEED_FEED_FORWARD,
    axs::ACCEL_FEED_FORWARD, axs::FOLLOWING_ALARM, axs::COUNTS_NUMERATOR,
    axs::OUTPUT_OFFSET,      axs::BACKLASH};
constexpr axs::Id kRestoreOrder[11] = {
    axs::FOLLOWING_ALARM, axs::ACCEL_FEED_FORWARD, axs::FEED_FORWARD,       axs::SPEED_FEED_FORWARD,
    axs::PID_DERIVATIVE,  axs::PID_INTEGRAL,       axs::PID_INTEGRAL_LIMIT, axs::PID_GAIN,
    axs::BACKLASH,        axs::COUNTS_NUMERATOR,   axs::OUTPUT_OFFSET};
// A new test waits this long for an earlier supervision thread before it gives up.
constexpr DWORD kPreviousTestWaitMs = 1000;

int32_t SavedIndex(int32_t id) {
  for (int32_t i = 0; i < 11; ++i)
    if (kOpenLoopIds[i] == id) return i;
  return -1;
}

bool Exists(const char* path) { return MainFrame::FileExists(path); }

unsigned OpenLoopEntry(void* arg) { return static_cast<ServiceScreen*>(arg)->OpenLoopThread(); }

}  // namespace

bool ServiceScreen::AskConfirmation(int32_t titleId, int32_t questionId, const wchar_t* extra) {
  auto* dialog = new ConfirmDialog(100, 175, titleId, questionId, extra, this);
  const SIGNED result = dialog->Execute();
  g_MainFrame.ShowScreen(this);
  return result == gui::ID_OK;
}

void ServiceScreen::OpenOffsetAdjustDialog() {
  ScreenArgs args;
  args.opener = this;
  screens::Run("commissioning.offset_adjust", args, this);
}

// ---- Program image -------------------------------------------------------------------------------

// Both files or neither: each is copied under a temporary name first, then the two are renamed
// over the image; a failed rename puts the previous files back.
bool ServiceScreen::UpdateProgramImage() {
  if (!g_CNC.IsUsbKeyInserted()) {
    g_MainFrame.ShowMessageBox(1067, 433, this, PegTextThing::LookupString(kBlank));
    return false;
  }
  static const char* const kFrom[2] = {"D:\\krx78.exe", "D:\\diskmon.bin"};
  static const char* const kTo[2] = {"C:\\krx78.exe", "C:\\diskmon.bin"};
  static const char* const kNew[2] = {"C:\\krx78.exe.new", "C:\\diskmon.bin.new"};
  static const char* const kOld[2] = {"C:\\krx78.exe.old", "C:\\diskmon.bin.old"};
  if (!Exists(kFrom[0]) || !Exists(kFrom[1])) {
    g_MainFrame.ShowMessageBox(3573, 3076, this, PegTextThing::LookupString(kBlank));
    return false;
  }
  g_MainFrame.ShowBusyWindow(333);
  bool ok = true;
  for (int i = 0; i < 2 && ok; ++i) ok = CopyFileA(kFrom[i], kNew[i], FALSE) != 0;
  bool hadOld[2] = {false, false};
  int moved = 0;
  for (int i = 0; i < 2 && ok; ++i) {
    DeleteFileA(kOld[i]);
    hadOld[i] = Exists(kTo[i]);
    if (hadOld[i] && !MoveFileA(kTo[i], kOld[i])) {
      ok = false;
      break;
    }
    if (!MoveFileA(kNew[i], kTo[i])) {
      if (hadOld[i]) MoveFileA(kOld[i], kTo[i]);
      ok = false;
      break;
    }
    ++moved;
  }
  if (!ok) {
    for (int i = 0; i < moved; ++i) {
      DeleteFileA(kTo[i]);
      if (hadOld[i]) MoveFileA(kOld[i], kTo[i]);
    }
  }
  for (int i = 0; i < 2; ++i) {
    DeleteFileA(kNew[i]);
    if (ok) DeleteFileA(kOld[i]);
  }
  g_MainFrame.CloseBusyWindow(this);
  return ok;
}

// ---- Serial number --------------------------------------------------------------------------------

void ServiceScreen::SetSerialNumber() {
  char path[64];
  std::snprintf(path, sizeof path, "%s%s", "C:\\SYS", "\\SN.TXT");
  char number[301] = {};
  if (FILE* f = krn::fopen(path, "r")) {
    if (!std::fgets(number, 300, f)) number[0] = 0;
    std::fclose(f);
    number[std::strcspn(number, "\r\n")] = 0;
  }
  auto* dialog = new TextEntryDialog(200, 175, number, this, this, 3585, 20);
  const SIGNED result = dialog->Execute();
  g_MainFrame.ShowScreen(this);
  if (result != gui::ID_OK) return;
  if (FILE* f = krn::fopen(path, "w")) {
    if (number[0]) std::fputs(number, f);
    std::fclose(f);
  }
}

// ---- Power off and the stored positions -------------------------------------------------------------

void ServiceScreen::PowerOffMachine() {
  for (int32_t axis = 0; axis < 8; ++axis)
    g_CNC.SetParam(PAR_GENERAL, 0, gen::At(gen::POWER_OFF_POSITION_FIRST, axis),
                   g_CNC.Axes().GetAxisActualPosition(axis));
  bool saved = g_CNC.SaveParamFile(PAR_GENERAL) == 1;
  if (saved) {
    FILE* f = krn::fopen(kPowerOffMark, "w");
    saved = f && std::fputs("1\n", f) >= 0;
    if (f) saved = std::fclose(f) == 0 && saved;
  }
  g_MainFrame.ShowMessageBox(1074, saved ? 483 : 482, this, PegTextThing::LookupString(kBlank));
}

// Only positions that "Power OFF|Machine" stored since the last start are taken: after a power
// loss general parameters 1-8 hold old positions and would give wrong machine coordinates.
void ServiceScreen::PresetAxesFromParameters() {
  if (!Exists(kPowerOffMark)) {
    g_CNC.WriteStartUpLog(2, "Axis positions not preset: the machine was not powered off from the main menu");
    return;
  }
  for (int32_t axis = 0; axis < 8; ++axis)
    g_CNC.Axes().PresetAxisPosition(axis, gen::Get(gen::At(gen::POWER_OFF_POSITION_FIRST, axis)));
  DeleteFileA(kPowerOffMark);
}

// ---- Open-loop drive test ---------------------------------------------------------------------------

double ServiceScreen::GetOpenLoopSaved(int32_t axis, int32_t id) const {
  const int32_t i = SavedIndex(id);
  return axis >= 0 && axis < 8 && i >= 0 ? m_OpenLoopSaved[axis][i] : 0.0;
}

bool ServiceScreen::StartOpenLoopTest() {
  g_CNC.PostEvent10012(1);
  for (int32_t tries = 0; plcbit::PhysicalOutput(g_CNC.Plc(), plcbit::kMachineOnOutput);) {
    Sleep(100);
    if (++tries >= 20) return false;
  }
  // Only one supervision at a time; an earlier one that does not end soon refuses the start.
  if (m_OpenLoopThread) {
    if (WaitForSingleObject(m_OpenLoopThread, kPreviousTestWaitMs) != WAIT_OBJECT_0) return false;
    g_CNC.UnregisterThread(m_OpenLoopThread);
    CloseHandle(m_OpenLoopThread);
    m_OpenLoopThread = 0;
  }
  AXES_Module& axes = g_CNC.Axes();
  for (int32_t axis = 0; axis < 8; ++axis) {
    for (int32_t i = 0; i < 11; ++i) m_OpenLoopSaved[axis][i] = axes.GetAxisParam(axis, kOpenLoopIds[i]);
    axes.SetAxisParam(axis, axs::PID_GAIN, 0.0);
    axes.SetAxisParam(axis, axs::FOLLOWING_ALARM, 1000000.0);
    for (axs::Id id : {axs::PID_DERIVATIVE, axs::PID_INTEGRAL, axs::PID_INTEGRAL_LIMIT})
      axes.SetAxisParam(axis, id, 0.0);
    axes.SetAxisParam(axis, axs::FEED_FORWARD, 100.0);
    for (axs::Id id : {axs::SPEED_FEED_FORWARD, axs::ACCEL_FEED_FORWARD, axs::BACKLASH})
      axes.SetAxisParam(axis, id, 0.0);
  }
  g_CNC.PostInternalEmergency();
  g_CNC.PostEvent10011(1);
  m_OpenLoopRunning = 1;
  m_OpenLoopStop = 0;
  m_OpenLoopThread = _beginthreadex(nullptr, 32768, OpenLoopEntry, this, 0, nullptr);
  if (!m_OpenLoopThread) {
    EndOpenLoopTest();
    m_OpenLoopRunning = 0;
    return false;
  }
  g_CNC.RegisterThread(m_OpenLoopThread, "OPEN LOOP");
  return true;
}

// The supervision: one look per kernel tick. Not armed (output 1.4) within the time limit, the
// test ends and the settings go back.
unsigned ServiceScreen::OpenLoopThread() {
  bool armed = false;
  const int64_t start = krn::NowUs();
  PLC_Module& plc = g_CNC.Plc();
  for (;;) {
    if (m_OpenLoopStop.load()) break;
    if (g_CNC.IsEmergency() && armed) {
      EndOpenLoopTest();
      break;
    }
    if (plcbit::Output(plc, plcbit::kPowerOutput)) {
      MessageQueue()->Push(PegMessage(menu::MSG_OPEN_LOOP_MANUAL, this));
      break;
    }
    if (plcbit::Output(plc, plcbit::kMachineOnOutput)) armed = true;
    if (!armed && krn::NowUs() - start >= int64_t{menu::kOpenLoopArmSeconds} * 1'000'000) {
      EndOpenLoopTest();
      break;
    }
    krn::WaitForTicks(1);
  }
  m_OpenLoopRunning = 0;
  return 0;
}

void ServiceScreen::EndOpenLoopTest() {
  g_CNC.PostEvent10012(1);
  Sleep(500);
  AXES_Module& axes = g_CNC.Axes();
  for (int32_t axis = 0; axis < 8; ++axis)
    for (axs::Id id : kRestoreOrder)
      axes.SetAxisParam(axis, id, m_OpenLoopSaved[axis][SavedIndex(id)]);
}
