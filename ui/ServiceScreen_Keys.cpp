// The soft keys of the main menu's seventeen menus (the cycle menu's are in ServiceScreen_Cycle).
#include <cstring>

#include "commissioning/screens/CommissioningScreens.h"
#include "core/CNC.h"
#include "core/Maintenance.h"
#include "core/params/GeneralParams.h"
#include "commissioning/warmup/WarmUpCycle.h"
#include "iso/IsoChannel.h"
#include "motion/AxisHoming.h"
#include "net/servers/NetScreens.h"
#include "ui/AlarmHistoryScreen.h"
#include "ui/PasswordStore.h"
#include "ui/ServiceScreen.h"
#include "ui/dialogs/AccessLevelDialog.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/params/ParamScreens.h"
#include "ui/program/IsoEditorScreen.h"
#include "ui/program/ProgramScreens.h"
#include "ui/service/TestScreens.h"

namespace {

constexpr int32_t kBlank = 651;

bool AnyLock() { return MainFrame::IsAnyIoImageBit0to2(); }
bool Production(int32_t mask) { return gen::Bit(gen::PRODUCTION_OPTIONS, mask); }
int32_t MlinkWord() { return gen::Int(gen::MLINK_CONFIG); }
// Either of the two low bits is enough: 1, 2 and 3 give true, 4 gives false.
bool MlinkPresent() { return (MlinkWord() & 3) != 0; }

}  // namespace

// ---- Single-instance opening --------------------------------------------------------------------

template <class Make>
bool ServiceScreen::OpenScreen(int32_t slot, int32_t count, bool redraw, bool, Make make) {
  // Creates the slot's screen or brings back the one it holds. The flag, not the pointer, tells
  // whether the screen is open. When an instance exists but the slot's flag is 0, the screen was
  // opened by another way, so nothing is created or shown and the result is false.
  if (g_MainFrame.CheckWindowLimit(this)) return false;
  if (count == 0 && m_OpenFlag[slot] == 0) {
    // Set before make runs, because make hands the flag's address to the new screen, which may
    // write to it from then on.
    m_OpenFlag[slot] = 1;
    PegThing* screen = make(&m_OpenFlag[slot]);
    m_Kept[slot] = screen;
    m_Parent->Add(screen);
    return true;
  }
  if (m_OpenFlag[slot] == 1 && m_Kept[slot]) {
    g_MainFrame.ShowScreen(m_Kept[slot]);
    // Queued rather than sent, so the screen gets it after this soft key has been dealt with.
    if (redraw) MessageQueue()->Push(PegMessage(gui::MSG_CURRENT, m_Kept[slot]));
    return true;
  }
  return false;
}

// A kept pointer counts only while its flag is set. A slot outside 0..kSlotCount - 1 gives null as
// well, and is tested first so that neither array is read out of range.
PegThing* ServiceScreen::GetKeptScreen(int32_t slot) const {
  return slot >= 0 && slot < kSlotCount && m_OpenFlag[slot] ? m_Kept[slot] : nullptr;
}

// Least screens of a class: created with (0, 35, parent) and the slot's flag.
#define OPEN_LEAST(Slot, Class, Redraw)                                                  \
  OpenScreen(Slot, Class::GetInstanceCount(), Redraw, true, [&](uint8_t* flag) {        \
    auto* s = new Class(0, 35, m_Parent);                                                \
    s->SetOpenFlag(flag);                                                                \
    return static_cast<PegThing*>(s);                                                    \
  })

// ---- Access gate --------------------------------------------------------------------------------

int32_t ServiceScreen::GateServiceFunction(char* buffer, int32_t function) {
  // A function that is already allowed passes without a dialog. Otherwise the typed password stays
  // in the caller's buffer until OnSoftKey empties it at the end of the key.
  if (IsServiceFunctionAllowed(function)) return 1;
  auto* dialog = new PasswordDialog(200, 175, 3575, buffer, 8, 7);
  const SIGNED result = dialog->Execute();
  g_MainFrame.ShowScreen(this);
  if (result != gui::ID_OK) return 0;
  if (CheckServiceFunctionPassword(buffer, function)) return 1;
  // A wrong password is wiped at once and reported through a queued message to this screen, so the
  // caller sees a plain refusal and returns before the message is handled. Cancelling the dialog
  // takes the exit above and reports nothing.
  buffer[0] = 0;
  m_WrongPassword = 1;
  MessageQueue()->Push(PegMessage(menu::MSG_WRONG_PASSWORD, this, 0, menu::kWrongPasswordData));
  return 0;
}

// ---- Dispatch -----------------------------------------------------------------------------------

void ServiceScreen::OnSoftKey(int32_t key) {
  // At level 9 the soft keys are dead: no handler runs.
  if (m_Level == 9) return;
  // Key 650 becomes 1 and key 657 becomes 8, the numbering that all the handlers below use.
  const int32_t k = key - 649;  // soft key 1..8
  switch (m_MenuId) {
    case 0: TopMenuKey(k); break;
    case 3: CycleMenuKey(k); break;
    case 4: ProgramMenuKey(k); break;
    case 5: UtilityMenuKey(k); break;
    case 8: SetupMenuKey(k); break;
    case 82: TestMenuKey(k); break;
    case 821: AxisTestMenuKey(k); break;
    case 822: PlcMenuKey(k); break;
    case 826: DigitalBusMenuKey(k); break;
    case 83: ParametersMenuKey(k); break;
    case 831: ModifyParametersMenuKey(k); break;
    case 8313:
      // The eight keys stand for eight axes. Key 3 opens title 3379 with axis-plus-one 3, and
      // ParamList remembers axis 2, so that pressing the same key again finds the open list.
      ParamList(150, 3, 3377 + (k - 1), 1382, 1531, k, true);
      break;
    case 835: ConfigWizardMenuKey(k); break;
    case 84: BackupMenuKey(k); break;
    case 85: RestoreMenuKey(k); break;
    case 88: MaintenanceMenuKey(k); break;
    case 881:
      if (k == 6) SetSerialNumber();
      break;
    default: break;
  }
  // Reached after each handler, including those that return early, so a password typed for one
  // function never carries over to the next key.
  m_Password[0] = 0;
}

void ServiceScreen::TopMenuKey(int32_t k) {
  switch (k) {
    case 1:
      if (AskConfirmation(1126, 575, L" ")) AllAxeReference();
      break;
    case 2:
      OpenManualScreen();
      break;
    case 3:
      // With production data both kept and required, the cycle menu stays closed until production
      // has been started.
      if (Production(gen::kProductionData) && Production(gen::kProductionRequired) &&
          !g_CNC.Production().IsProdStarted())
        return;
      // A tool request from the utility menu's key 1 blocks the cycle menu for as long as it is
      // pending.
      if (m_ToolPending) return;
      // The warm-up object may be null, which counts as no warm-up due; a nonzero CheckDue keeps
      // the menu closed.
      if (WarmUpCycle* w = g_CNC.GetWarmUpCycle(); w && w->CheckDue(1)) return;
      EnterSubmenu(3);
      break;
    case 4:
      if (!AnyLock()) EnterSubmenu(4);
      break;
    case 5:
      // Refused only when bit 0 is set alone among the three bits. With bits 0 and 1 both set the
      // menu opens, although AnyLock would stop the neighbouring keys.
      if (!(MainFrame::IsIoImageBit0() && !MainFrame::IsIoImageBit1() && !MainFrame::IsIoImageBit2()))
        EnterSubmenu(5);
      break;
    case 6:
      if (AnyLock() || !Production(gen::kProductionData)) return;
      // Written out because this screen's constructor takes no parent, which OPEN_LEAST would
      // pass.
      OpenScreen(kProduction, ProductionDataScreen::GetInstanceCount(), true, true, [&](uint8_t* flag) {
        auto* s = new ProductionDataScreen(0, 35);
        s->SetOpenFlag(flag);
        return static_cast<PegThing*>(s);
      });
      break;
    case 7:
      if (AnyLock() || !gen::Bit(gen::MASK_GENERIC_INPUTS, 1)) return;
      PowerOffMachine();
      break;
    case 8:
      if (!AnyLock()) EnterSubmenu(8);
      break;
    default:
      break;
  }
}

void ServiceScreen::ProgramMenuKey(int32_t k) {
  switch (k) {
    case 1:
      if (g_MainFrame.CheckWindowLimit(this)) return;
      if (!g_MainFrame.IsEditFileNotOpen2()) {
        g_MainFrame.ShowMessageBox(983, 386, this, PegTextThing::LookupString(kBlank));
        return;
      }
      // Two editors are the limit; with both open the key does nothing.
      if (IsoEditorScreen::GetInstanceCount() < 2) g_MainFrame.OpenEditor(4);
      break;
    case 2:
      if (g_MainFrame.CheckWindowLimit(this)) return;
      // Kind -2 leaves m_FileKind as it was, so opening the CAD list doesn't disturb what the
      // other lists recorded there.
      OpenFileList(kFileCad, 0, 2, L"C:\\ISO\\TORCAD", 0, -2);
      break;
    case 3:
      OPEN_LEAST(kToolTable, ToolTableScreen, false);
      break;
    case 4:
      OPEN_LEAST(kOriginTable, OriginTableScreen, false);
      break;
    case 5: {
      auto* dialog = new GeneralDataScreen(100, 80, this);
      // Execute returns when the dialog has ended, and the menu must then be brought back to the
      // front. The other modal dialogs here follow the same pattern.
      dialog->Execute();
      g_MainFrame.ShowScreen(this);
      break;
    }
    case 6:
      // The end is exclusive: 10 and 100 give the variables #10 to #99.
      OpenVariablesScreen(kVariablesIso, 10, 100);
      break;
    case 7:
      if (g_MainFrame.CheckWindowLimit(this)) return;
      OpenFileList(kFileListC, 0, 0, L"C:\\ISO", 1, 0);
      break;
    case 8:
      if (g_MainFrame.CheckWindowLimit(this)) return;
      if (!MainFrame::IsUsbDiskInserted()) {
        g_MainFrame.ShowMessageBox(1067, 433, this, PegTextThing::LookupString(kBlank));
        return;
      }
      OpenFileList(kFileListD, 1, 0, L"D:", 0, 1);
      break;
    default:
      break;
  }
}

void ServiceScreen::UtilityMenuKey(int32_t k) {
  switch (k) {
    case 1:
      if (g_CNC.Genm().IsChannelFree(1)) return;
      // m_ToolLock is added only when a run or manual screen is open at the moment of the request;
      // m_ToolPending is set in either case.
      if (IsRunScreenOpen() || m_OpenFlag[kManual] || m_OpenFlag[kUnlockManual]) m_ToolLock = 1;
      m_ToolPending = 1;
      break;
    case 2:
      OpenUnlockManualScreen();
      break;
    case 3:
      OpenScreen(kFtpClient, FtpClientScreen::GetInstanceCount(), false, true, [&](uint8_t* flag) {
        auto* s = new FtpClientScreen(0, 35);
        s->SetOpenFlag(flag);
        return static_cast<PegThing*>(s);
      });
      break;
    case 4: {
      if (IsRunScreenOpen() || IsManualScreenOpen()) return;
      Maintenance* m = g_CNC.GetMaintenance();
      // The maintenance object can be null, so it is tested before its warm-up data is read.
      // Without it, or with warm-up disabled, the key does nothing.
      if (!m || !m->GetWarmUpData()->enable) return;
      auto* dialog = new WarmUpScreen(40, 40);
      dialog->Execute();
      g_MainFrame.ShowScreen(this);
      break;
    }
    case 5:
      OpenScreen(kAlarmHistory, AlarmHistoryScreen::GetInstanceCount(), false, false, [&](uint8_t*) {
        return static_cast<PegThing*>(new AlarmHistoryScreen(0, 35, m_Parent));
      });
      break;
    case 6:
      g_CNC.PostInternalEmergency();
      break;
    case 7:
      g_CNC.PostEvent10011(1);
      break;
    case 8:
      g_CNC.PostEvent10012(1);
      break;
    default:
      break;
  }
}

void ServiceScreen::SetupMenuKey(int32_t k) {
  switch (k) {
    case 1: {
      if (!CanOpenSubmenu()) return;
      auto* dialog = new AccessLevelDialog(290, 160);
      dialog->Execute();
      g_MainFrame.ShowScreen(this);
      break;
    }
    case 2: {
      const int32_t w = MlinkWord();
      // Refuses only when bit 3 or bit 4 is set and bits 0 to 2 are all clear: 8, 16 and 24 keep
      // the menu closed, while 0, 4 and 9 open it.
      if ((w & 0x1F) == 0 || (w & 4) || (w & 3)) EnterSubmenu(82);
      break;
    }
    case 3: EnterSubmenu(83); break;
    case 4: EnterSubmenu(84); break;
    case 5: EnterSubmenu(85); break;
    case 6:
      // The image update is a maintenance job: behind the maintenance page's function 2.
      if (g_CNC.IsUsbKeyInserted() && !GateServiceFunction(m_Password, 2)) return;
      // The password is asked only with a USB key inserted, and the update is called in both
      // cases. Its result picks text 3181 for success or 3180 for failure.
      if (UpdateProgramImage())
        g_MainFrame.ShowMessageBox(3573, 3181, this, PegTextThing::LookupString(kBlank));
      else
        g_MainFrame.ShowMessageBox(3573, 3180, this, PegTextThing::LookupString(kBlank));
      break;
    case 7:
      OpenLanguageScreen();
      break;
    case 8:
      if (GateServiceFunction(m_Password, 2)) EnterSubmenu(88);
      break;
    default:
      break;
  }
}

void ServiceScreen::TestMenuKey(int32_t k) {
  switch (k) {
    case 1: EnterSubmenu(821); break;
    case 2:
      if (GateServiceFunction(m_Password, 1)) EnterSubmenu(822);
      break;
    case 3: OPEN_LEAST(kKeyboardTest, KeyboardTestScreen, false); break;
    case 6: EnterSubmenu(826); break;
    case 7:
      // Written out because the screen also needs the FTP object, which stays owned by this menu.
      OpenScreen(kSystemDiag, SystemDiagnosticsScreen::GetInstanceCount(), false, true, [&](uint8_t* flag) {
        auto* s = new SystemDiagnosticsScreen(0, 35, m_Parent, m_Ftp.get());
        s->SetOpenFlag(flag);
        return static_cast<PegThing*>(s);
      });
      break;
    case 8: {
      auto* dialog = new VersionInfoScreen(200, 140, this);
      dialog->Execute();
      g_MainFrame.ShowScreen(this);
      break;
    }
    default:
      break;
  }
}

void ServiceScreen::AxisTestMenuKey(int32_t k) {
  switch (k) {
    case 1: OPEN_LEAST(kEncoderTest, EncoderTestScreen, false); break;
    case 2: OPEN_LEAST(kAnalogIn, AnalogInputTestScreen, false); break;
    case 3:
      // OpenScreen makes this test too, but here it comes before the gate, so that nobody types a
      // password for a screen that can't open.
      if (g_MainFrame.CheckWindowLimit(this)) return;
      if (GateServiceFunction(m_Password, 1)) OPEN_LEAST(kAnalogOut, AnalogOutputTestScreen, false);
      break;
    case 4: {
      auto* dialog = new ConfirmDialog(100, 175, 3574, 3088, L" ", this);
      const SIGNED result = dialog->Execute();
      g_MainFrame.ShowScreen(this);
      // The adjustment starts only on OK, and after the menu has been shown again, so its dialog
      // opens on top.
      if (result == gui::ID_OK) OpenOffsetAdjustDialog();
      break;
    }
    case 5: OPEN_LEAST(kJogTest, JogTestScreen, false); break;
    case 6: OPEN_LEAST(kHandwheelTest, HandwheelTestScreen, false); break;
    case 8:
      if (GateServiceFunction(m_Password, 5)) OPEN_LEAST(kManualTest, ManualTestScreen, false);
      break;
    default:
      break;
  }
}

void ServiceScreen::PlcMenuKey(int32_t k) {
  switch (k) {
    case 1: OPEN_LEAST(kPlcTest, PlcTestScreen, false); break;
    case 2: OPEN_LEAST(kDigitalIo, DigitalIoTestScreen, false); break;
    case 3: OpenTemporaryVariablesScreen(); break;
    case 4: OPEN_LEAST(kFlagTest, FlagTestScreen, false); break;
    case 5: OPEN_LEAST(kFmdTest, FmdTestScreen, false); break;
    case 6: OPEN_LEAST(kTimerTest, TimerTestScreen, false); break;
    case 7: OPEN_LEAST(kMFunctionTest, MFunctionTestScreen, false); break;
    case 8:
      OpenScreen(kOscilloscope, OscilloscopeScreen::GetInstanceCount(), true, true, [&](uint8_t* flag) {
        return static_cast<PegThing*>(new OscilloscopeScreen(0, 35, m_Parent, 0, 1, flag, 0));
      });
      break;
    default:
      break;
  }
}

void ServiceScreen::DigitalBusMenuKey(int32_t k) {
  switch (k) {
    case 1: OPEN_LEAST(kCanTest, CanDeviceTestScreen, false); break;
    case 2:
      if (MlinkPresent()) OPEN_LEAST(kMlinkTest, MlinkTestScreen, false);
      break;
    case 3:
      if (g_MainFrame.CheckWindowLimit(this)) return;
      if (MlinkPresent()) OPEN_LEAST(kMlinkAxisTest, MlinkAxisTestScreen, false);
      break;
    case 4:
      g_MainFrame.CheckWindowLimit(this);
      break;
    default:
      break;
  }
}

void ServiceScreen::ParametersMenuKey(int32_t k) {
  switch (k) {
    case 1:
      if (GateServiceFunction(m_Password, 1)) EnterSubmenu(831);
      break;
    case 2: {
      if (!GateServiceFunction(m_Password, 7)) return;
      g_MainFrame.ShowBusyWindow(329);
      // The busy window stays up for the whole conversion and must be closed before the result box
      // is shown. A result of 0 means success.
      const int32_t result = g_CNC.ConvertOldParamFile();
      g_MainFrame.CloseBusyWindow(this);
      if (result == 0)
        g_MainFrame.ShowMessageBox(1123, 388, this, L"PAR33.TXT");
      else
        g_MainFrame.ShowMessageBox(3573, 330, this, PegTextThing::LookupString(kBlank));
      break;
    }
    case 3:
      OpenVariablesScreen(kVariablesAll, 0, 500);
      break;
    case 5:
      EnterSubmenu(835);
      break;
    case 6:
    case 7:
      if (!GateServiceFunction(m_Password, 13)) return;
      // The gate's function 13 covers both defaults, and the box with text 3181 appears only when
      // the chosen call reports success.
      if (k == 6 ? g_MainFrame.SetMillingDefaults(this) : g_MainFrame.SetLatheDefaults(this))
        g_MainFrame.ShowMessageBox(3573, 3181, this, PegTextThing::LookupString(kBlank));
      break;
    default:
      break;
  }
}

void ServiceScreen::ParamList(int32_t count, int32_t file, int32_t title, int32_t first, int32_t last,
                              int32_t axisPlus1, bool rememberAxis) {
  if (g_MainFrame.CheckWindowLimit(this)) return;
  // All parameter lists share one slot, so only one can be open at a time. A request for another
  // file while one is open is ignored.
  if (ParamListScreen::GetInstanceCount() == 0 && m_OpenFlag[kParamList] == 0) {
    m_OpenFlag[kParamList] = 1;
    auto* s = new ParamListScreen(0, 35, m_Parent, count, file, title, first, last, axisPlus1);
    s->SetOpenFlag(&m_OpenFlag[kParamList]);
    m_Kept[kParamList] = s;
    m_ListKind = file;
    // Kept from 0, while the argument counts from 1 so that 0 can mean a list without an axis.
    if (rememberAxis) m_ListAxis = axisPlus1 - 1;
    m_Parent->Add(s);
    return;
  }
  if (m_OpenFlag[kParamList] != 1 || !m_Kept[kParamList] || m_ListKind != file) return;
  // An axis list is brought back only for the same axis. With the list of axis 2 open, a request
  // with axisPlus1 = 4 compares 2 with 3 and does nothing.
  if (rememberAxis && m_ListAxis != axisPlus1 - 1) return;
  g_MainFrame.ShowScreen(m_Kept[kParamList]);
}

void ServiceScreen::ModifyParametersMenuKey(int32_t k) {
  switch (k) {
    case 1: ParamList(100, 1, 3386, 1550, 1649, 0, false); break;
    case 2: ParamList(1000, 2, 3387, 1976, 2686, 0, false); break;
    case 3: EnterSubmenu(8313); break;
    case 4: {
      IsoChannel& ch = g_CNC.Iso().Channel(1);
      // The channel's spindle axis is turned into a machine axis first, since the list is opened
      // by machine axis plus one: a spindle on machine axis 3 passes 4.
      const int32_t s = ch.GetMachineAxis(ch.GetSpindleAxis());
      ParamList(150, 3, 3390, 1382, 1531, s + 1, false);
      break;
    }
    case 5: ParamList(24, 4, 3388, 2688, 2711, 0, false); break;
    case 6: ParamList(20, 5, 3391, 3440, 3452, 0, false); break;
    case 7: ParamList(2000, 8, 3392, 0, 1999, 0, false); break;
    case 8:
      if (!GateServiceFunction(m_Password, 8)) return;
      OpenScreen(kFtpConfig, FtpServerConfigScreen::GetInstanceCount(), false, true, [&](uint8_t* flag) {
        auto* s = new FtpServerConfigScreen(0, 35, m_Ftp.get());
        s->SetOpenFlag(flag);
        return static_cast<PegThing*>(s);
      });
      break;
    default:
      break;
  }
}

void ServiceScreen::ConfigWizardMenuKey(int32_t k) {
  switch (k) {
    case 1:
    case 2: {
      if (g_MainFrame.CheckWindowLimit(this)) return;
      // Key 1 first resets the parameters and asks for function 2; key 2 only opens the editor and
      // asks for function 1.
      if (!GateServiceFunction(m_Password, k == 1 ? 2 : 1)) return;
      if (ParameterEditorScreen::GetInstanceCount() == 0) {
        if (k == 1) {
          // Read before the defaults are written and put back after them, so the interface keeps
          // its language through the reset. Declining the confirmation leaves before any file has
          // been touched.
          const double language = g_CNC.GetParam(PAR_GENERAL, 0, gen::LANGUAGE);
          if (!AskConfirmation(1123, 3104, L" ")) return;
          for (int32_t file : {1, 2, 3, 4, 5, 6, 10, 7, 8}) g_CNC.SetDefaultParams(file);
          g_CNC.SetParam(PAR_GENERAL, 0, gen::LANGUAGE, language);
        }
        // The flag is set only after the confirmation, so a declined reset doesn't mark the editor
        // as open.
        m_OpenFlag[kParamEditor] = 1;
        auto* s = new ParameterEditorScreen(0, 35, m_Parent, &m_OpenFlag[kParamEditor], k == 1 ? 1 : 0);
        m_Kept[kParamEditor] = s;
        m_Parent->Add(s);
      } else if (m_OpenFlag[kParamEditor] == 1 && m_Kept[kParamEditor]) {
        g_MainFrame.ShowScreen(m_Kept[kParamEditor]);
      }
      break;
    }
    case 4:
      // The open-loop test needs the axes to itself: a run or manual screen, a pending tool
      // request or an open-loop screen already up refuses it before the password is asked.
      if (IsRunScreenOpen() || IsManualScreenOpen() || m_ToolPending || m_OpenFlag[kOpenLoopManual]) return;
      if (GateServiceFunction(m_Password, 1)) StartOpenLoopTest();
      break;
    case 5:
      if (!gen::Bit(gen::MOTION_MODE, 1)) {
        g_MainFrame.ShowMessageBox(1123, 3219, this, PegTextThing::LookupString(kBlank));
        return;
      }
      if (g_MainFrame.CheckWindowLimit(this)) return;
      if (GateServiceFunction(m_Password, 1)) OPEN_LEAST(kAutotune, AutotuneSettingsScreen, false);
      break;
    case 6:
      OpenLimitManualScreen();
      break;
    case 7:
      if (g_MainFrame.CheckWindowLimit(this)) return;
      // The same motion-mode bit is required as for autotuning; without it the operator gets
      // message 3219 and no password dialog.
      if (!gen::Bit(gen::MOTION_MODE, 1)) {
        g_MainFrame.ShowMessageBox(1123, 3219, this, PegTextThing::LookupString(kBlank));
        return;
      }
      if (!GateServiceFunction(m_Password, 1)) return;
      if (ScrewMappingTableScreen::GetInstanceCount() == 0) {
        m_OpenFlag[kScrewMapping] = 1;
        auto* s = new ScrewMappingTableScreen(0, 35, 0, &m_OpenFlag[kScrewMapping], m_Parent);
        m_Kept[kScrewMapping] = s;
        m_Parent->Add(s);
      } else if (m_OpenFlag[kScrewMapping] == 1 && m_Kept[kScrewMapping]) {
        g_MainFrame.ShowScreen(m_Kept[kScrewMapping]);
      }
      break;
    default:
      break;
  }
}

void ServiceScreen::MaintenanceMenuKey(int32_t k) {
  switch (k) {
    case 1:
      if (GateServiceFunction(m_Password, 6)) EnterSubmenu(881);
      break;
    case 2:
      // The gate comes first here, and ParamList then makes the window-limit test itself.
      if (!GateServiceFunction(m_Password, 14)) return;
      ParamList(250, 9, 3389, 2745, 2944, 0, false);
      break;
    case 3:
      if (g_MainFrame.CheckWindowLimit(this)) return;
      OpenFileList(kFileMaintC, 0, 1, L"C:", 0, 3);
      break;
    case 4:
      if (!MainFrame::IsUsbDiskInserted()) {
        g_MainFrame.ShowMessageBox(1067, 433, this, PegTextThing::LookupString(kBlank));
        return;
      }
      if (g_MainFrame.CheckWindowLimit(this)) return;
      OpenFileList(kFileMaintD, 1, 1, L"D:", 0, 4);
      break;
    case 8:
      // Queued, so that this handler returns and the password is wiped before the main window
      // starts to close. Without a main window nothing happens.
      if (MainWindow* root = g_MainFrame.GetMainWindow())
        MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, root));
      break;
    default:
      break;
  }
}

// kind -2: no file-list kind (the CAD list).
void ServiceScreen::OpenFileList(int32_t slot, int32_t drive, int32_t mode, const wchar_t* root, int32_t remember,
                             int32_t kind) {
  // Two limits hold together: at most two file managers overall, the cycle menu's lists included,
  // and one per slot.
  if (FileManagerScreen::GetInstanceCount() < 2 && m_OpenFlag[slot] == 0) {
    m_OpenFlag[slot] = 1;
    auto* s = new FileManagerScreen(0, 35, m_Parent, drive, mode, root, &m_OpenFlag[slot], remember);
    m_Kept[slot] = s;
    m_Parent->Add(s);
    if (kind != -2) m_FileKind = kind;
    return;
  }
  // An open list comes back only while m_FileKind still holds its kind; the CAD list, with -2,
  // skips that test.
  if (m_OpenFlag[slot] == 1 && m_Kept[slot] && (kind == -2 || m_FileKind == kind)) g_MainFrame.ShowScreen(m_Kept[slot]);
}
