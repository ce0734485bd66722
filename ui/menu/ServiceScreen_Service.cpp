// The machine-service actions of the main menu: program image update, serial number, power-off
// with the stored positions, the open-loop drive test, the offset calibration, confirmations.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/params/ParamSource.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PlcBits.h"
#include "motion/AxisSettings.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "ui/menu/ServiceScreen.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/widgets/ScreenDialog.h"

namespace {

constexpr int32_t kBlank = 651;
// Written by "Power OFF|Machine" next to the positions it stored; a start presets the axes only
// while it is there, and removes it.
constexpr const char* kPowerOffMark = "C:\\SYS\\POWEROFF.MRK";
bool Exists(const char* path) { return MainFrame::FileExists(path); }

}  // namespace

bool ServiceScreen::AskConfirmation(int32_t titleId, int32_t questionId, const wchar_t* extra) {
  return RunOverScreen(new ConfirmDialog(100, 175, titleId, questionId, extra, this), this) == gui::ID_OK;
}

void ServiceScreen::OpenOffsetAdjustDialog() {
  ScreenArgs args;
  args.opener = this;
  screens::Run("commissioning.offset_adjust", args, this);
}

// ---- Program image -------------------------------------------------------------------------------

// Both files or neither: each is copied into a side file first (krn::SideFilePath "NEW", a name
// no user file can have), then the two are renamed over the image, the previous ones set aside
// as side files "OLD"; a failed rename puts the previous files back.
bool ServiceScreen::UpdateProgramImage() {
  if (!m_Machine.IsUsbKeyInserted()) {
    g_MainFrame.ShowMessageBox(1067, 433, this, PegTextThing::LookupString(kBlank));
    return false;
  }
  static const char* const kFrom[2] = {"D:\\krx78.exe", "D:\\diskmon.bin"};
  static const char* const kTo[2] = {"C:\\krx78.exe", "C:\\diskmon.bin"};
  const std::string newPaths[2] = {krn::SideFilePath(kTo[0], "NEW"), krn::SideFilePath(kTo[1], "NEW")};
  const std::string oldPaths[2] = {krn::SideFilePath(kTo[0], "OLD"), krn::SideFilePath(kTo[1], "OLD")};
  const char* const kNew[2] = {newPaths[0].c_str(), newPaths[1].c_str()};
  const char* const kOld[2] = {oldPaths[0].c_str(), oldPaths[1].c_str()};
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
  if (AskText(number, sizeof number, 3585, 20) != gui::ID_OK) return;
  if (FILE* f = krn::fopen(path, "w")) {
    if (number[0]) std::fputs(number, f);
    std::fclose(f);
  }
}

// ---- Power off and the stored positions -------------------------------------------------------------

void ServiceScreen::PowerOffMachine() {
  for (int32_t axis = 0; axis < 8; ++axis)
    m_Machine.SetParam(PAR_GENERAL, 0, gen::At(gen::POWER_OFF_POSITION_FIRST, axis),
                   m_Machine.GetAxisActualPosition(axis));
  bool saved = m_Machine.SaveParamFile(PAR_GENERAL) == 1;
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
    m_Machine.WriteStartUpLog(2, "Axis positions not preset: the machine was not powered off from the main menu");
    return;
  }
  for (int32_t axis = 0; axis < 8; ++axis)
    m_Machine.PresetAxisPosition(axis, gen::Get(gen::At(gen::POWER_OFF_POSITION_FIRST, axis)));
  DeleteFileA(kPowerOffMark);
}

// ---- Open-loop drive test ---------------------------------------------------------------------------

double ServiceScreen::GetOpenLoopSaved(int32_t axis, int32_t id) const {
  return m_OpenLoop.GetSaved(axis, id);
}

// Output 1.0 asks for the manual screen of the test, on the GUI thread.
bool ServiceScreen::StartOpenLoopTest() {
  return m_OpenLoop.Start(
      [this] { MessageQueue()->Push(PegMessage(menu::MSG_OPEN_LOOP_MANUAL, this)); });
}

void ServiceScreen::EndOpenLoopTest() { m_OpenLoop.End(); }
