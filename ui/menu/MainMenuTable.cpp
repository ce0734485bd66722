// The main menu as a table: for each menu (its id is the digit path of the soft keys pressed from
// the top menu) and soft key, the guard that may refuse the key and the action it runs. Screens
// open by their registered ids (ui/frame/ScreenRegistry.h); the cycle menu's actions are in
// ServiceScreen_Cycle.cpp, the service functions in ServiceScreen_Service.cpp.
#include "core/GENM_Module.h"
#include "core/Maintenance.h"
#include "core/ProductionLog.h"
#include "core/WarmUpCheck.h"
#include "core/params/GeneralParams.h"
#include "iso/IsoModule.h"
#include "motion/AxisHoming.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/menu/ServiceScreen.h"

namespace {

// Text id looked up for the last argument of ShowMessageBox where a box has no detail to add; the
// parameter conversion key passes a file name there instead.
constexpr int32_t kBlank = 651;

// Closes keys 4, 6, 7 and 8 of the top menu while one of the I/O image bits 0 to 2 is set. Key 5
// tests the bits one by one because it is refused just when bit 0 is set alone: bits 0 and 1
// together still let it through.
bool AnyLock() { return MainFrame::IsAnyIoImageBit0to2(); }
bool Production(int32_t mask) { return gen::Bit(gen::PRODUCTION_OPTIONS, mask); }
// Read again on each call and not stored in the static table, so a guard judges the configuration
// as it is when the key is pressed.
int32_t MlinkWord() { return gen::Int(gen::MLINK_CONFIG); }
// Either of the two lowest bits is enough: a word of 2 or 5 counts as present, a word of 4 does
// not.
bool MlinkPresent() { return (MlinkWord() & 3) != 0; }

// Like every guard of the table, it returns true to let the action run. The unused parameters are
// there because all guards share one signature.
bool NoLock(ServiceScreen&, int32_t) { return !AnyLock(); }
// CheckWindowLimit answers true when the key must be refused, hence the negation. It is given the
// screen that asks.
bool BelowWindowLimit(ServiceScreen& m, int32_t) { return !g_MainFrame.CheckWindowLimit(&m); }
// Needs the axes' motion mode 1 (the drive commissioning screens).
bool MotionModeOne(ServiceScreen& m, int32_t) {
  // With the bit set the guard passes without a word; otherwise the operator gets a message box
  // before the key is refused.
  if (gen::Bit(gen::MOTION_MODE, 1)) return true;
  g_MainFrame.ShowMessageBox(1123, 3219, &m, PegTextThing::LookupString(kBlank));
  return false;
}
// Shows its own message box on refusal, so the order in a combined guard decides what the operator
// sees. Key 8 of the program menu tests the window limit first, key 4 of the maintenance menu
// tests the disk first, and the second test is skipped when the first one fails.
bool UsbInserted(ServiceScreen& m, int32_t) {
  if (MainFrame::IsUsbDiskInserted()) return true;
  g_MainFrame.ShowMessageBox(1067, 433, &m, PegTextThing::LookupString(kBlank));
  return false;
}

}  // namespace

// The lambdas capture nothing and receive the screen as a parameter, so a single table serves
// whichever ServiceScreen calls it. They are written inside a member function, which gives them
// access to the private members of the class.
const std::vector<ServiceScreen::MenuRow>& ServiceScreen::MenuTable() {
  using M = ServiceScreen;
  // Built on the first call and kept until the program ends. OnSoftKey takes the first row that
  // matches, so a row with key 0 placed before other rows of the same menu would hide them.
  static const std::vector<MenuRow> rows = {
      // ---- Top menu ----------------------------------------------------------------------------
      {0, 1, nullptr,
       [](M& m, int32_t) {
         // The question is part of the action here, while key 4 of the axis test menu asks it in
         // the guard. The effect is the same, since a guard that returns false stops the action.
         if (m.AskConfirmation(1126, 575, L" ")) AllAxeReference();
       }},
      {0, 2, nullptr, [](M& m, int32_t) { m.OpenManualScreen(); }},
      {0, 3,
       [](M& m, int32_t) {
         // A started production is demanded when both option bits are set. With either bit clear
         // the test is passed over and the cycle menu does not depend on production.
         if (Production(gen::kProductionData) && Production(gen::kProductionRequired) &&
             !m.m_Machine.IsProductionStarted())
           return false;
         // Key 1 of the utility menu sets this flag, and the cycle menu stays closed for as long
         // as it is set.
         if (m.m_ToolPending) return false;
         // The pointer may be null, and then no warm-up holds the key back. This refusal and the
         // two above it show no message from here.
         if (WarmUpCheck* w = m.m_Machine.GetWarmUpCheck(); w && w->CheckDue(1)) return false;
         return true;
       },
       [](M& m, int32_t) { m.EnterSubmenu(3); }},
      {0, 4, NoLock, [](M& m, int32_t) { m.EnterSubmenu(4); }},
      {0, 5, [](M&, int32_t) { return !(MainFrame::IsIoImageBit0() && !MainFrame::IsIoImageBit1() && !MainFrame::IsIoImageBit2()); },
       [](M& m, int32_t) { m.EnterSubmenu(5); }},
      {0, 6, [](M&, int32_t) { return !AnyLock() && Production(gen::kProductionData); },
       [](M& m, int32_t) { m.OpenKept(kProduction, "net.production", true); }},
      {0, 7, [](M&, int32_t) { return !AnyLock() && gen::Bit(gen::MASK_GENERIC_INPUTS, 1); },
       [](M& m, int32_t) { m.PowerOffMachine(); }},
      {0, 8, NoLock, [](M& m, int32_t) { m.EnterSubmenu(8); }},

      // ---- Cycle menu --------------------------------------------------------------------------
      {3, 1, nullptr, [](M& m, int32_t k) { m.StartRun(k); }},
      {3, 7, nullptr, [](M& m, int32_t k) { m.StartRun(k); }},
      {3, 2, nullptr, [](M& m, int32_t k) { m.StartFromEditor(k); }},
      {3, 3, nullptr, [](M& m, int32_t k) { m.StartFromEditor(k); }},
      {3, 4, nullptr, [](M& m, int32_t k) { m.ChooseProgram(k); }},
      {3, 5, nullptr, [](M& m, int32_t k) { m.ChooseProgram(k); }},
      {3, 6, nullptr, [](M& m, int32_t k) { m.ChooseProgram(k); }},
      {3, 8, nullptr, [](M& m, int32_t k) { m.ChooseProgram(k); }},

      // ---- Program menu ------------------------------------------------------------------------
      {4, 1,
       [](M& m, int32_t) {
         // Tested before the edit file, so when the window limit refuses the key the message about
         // the file is not shown as well.
         if (g_MainFrame.CheckWindowLimit(&m)) return false;
         if (!g_MainFrame.IsEditFileNotOpen2()) {
           g_MainFrame.ShowMessageBox(983, 386, &m, PegTextThing::LookupString(kBlank));
           return false;
         }
         return true;
       },
       [](M&, int32_t) {
         // Allows two live editors: with none or one a further editor opens, with two the key does
         // nothing and shows no message.
         if (screens::LiveCount("program.editor") < 2) g_MainFrame.OpenEditor(4);
       }},
      {4, 2, BelowWindowLimit, [](M& m, int32_t) { m.OpenFileList(kFileCad, 0, 2, L"C:\\ISO\\TORCAD", 0, -2); }},
      {4, 3, nullptr, [](M& m, int32_t) { m.OpenKept(kToolTable, "program.tool_table", false); }},
      {4, 4, nullptr, [](M& m, int32_t) { m.OpenKept(kOriginTable, "program.origin_table", false); }},
      {4, 5, nullptr,
       [](M& m, int32_t) {
         ScreenArgs a;
         a.opener = &m;
         screens::Run("service.general_data", a, &m);
       }},
      {4, 6, nullptr, [](M& m, int32_t) { m.OpenVariablesScreen(kVariablesIso, 10, 100); }},
      {4, 7, BelowWindowLimit, [](M& m, int32_t) { m.OpenFileList(kFileListC, 0, 0, L"C:\\ISO", 1, 0); }},
      {4, 8,
       [](M& m, int32_t k) { return BelowWindowLimit(m, k) && UsbInserted(m, k); },
       [](M& m, int32_t) { m.OpenFileList(kFileListD, 1, 0, L"D:", 0, 1); }},

      // ---- Utility menu ------------------------------------------------------------------------
      {5, 1, [](M& m, int32_t) { return !m.m_Machine.IsChannelFree(1); },
       [](M& m, int32_t) {
         // The lock is added when a run screen or one of the two manual screens is open at this
         // moment. The pending flag below is set in either case, and it is the one that the guards
         // of the cycle menu and of the open-loop test look at.
         if (m.IsRunScreenOpen() || m.m_OpenFlag[kManual] || m.m_OpenFlag[kUnlockManual]) m.m_ToolLock = 1;
         m.m_ToolPending = 1;
       }},
      {5, 2, nullptr, [](M& m, int32_t) { m.OpenUnlockManualScreen(); }},
      {5, 3, nullptr, [](M& m, int32_t) { m.OpenKept(kFtpClient, "program.ftp_client", false); }},
      {5, 4,
       [](M& m, int32_t) {
         // The warm-up turns the spindle: not beside a program run or the manual screen's moves.
         if (m.IsRunScreenOpen() || m.IsManualScreenOpen()) {
           // The run screen takes precedence: if both kinds of screen are open, text 4010 is shown
           // and not 4009.
           g_MainFrame.ShowMessageBox(1123, m.IsRunScreenOpen() ? 4010 : 4009, &m, PegTextThing::LookupString(kBlank));
           return false;
         }
         Maintenance* maintenance = m.m_Machine.GetMaintenance();
         // The null test must come first. Without a Maintenance object, or with its warm-up not
         // enabled, the key is refused with no message.
         return maintenance && maintenance->GetWarmUpData()->enable;
       },
       [](M& m, int32_t) { screens::Run("commissioning.warm_up", ScreenArgs{}, &m); }},
      {5, 5, nullptr, [](M& m, int32_t) { m.OpenKept(kAlarmHistory, "ui.alarm_history", false); }},
      {5, 6, nullptr, [](M& m, int32_t) { m.m_Machine.PostInternalEmergency(); }},
      {5, 7, nullptr, [](M& m, int32_t) { m.m_Machine.PostEvent10011(1); }},
      {5, 8, nullptr, [](M& m, int32_t) { m.m_Machine.PostEvent10012(1); }},

      // ---- Set-up menu -------------------------------------------------------------------------
      {8, 1, [](M& m, int32_t) { return m.CanOpenSubmenu(); },
       [](M& m, int32_t) { screens::Run("menu.access_level", ScreenArgs{}, &m); }},
      {8, 2,
       [](M&, int32_t) {
         // Looks at the five lowest bits: the test menu opens when all of them are clear or when
         // one of bits 0 to 2 is set. So 0, 0x20 and 0x09 pass, while 0x08, 0x10 and 0x18 are
         // refused.
         const int32_t w = MlinkWord();
         return (w & 0x1F) == 0 || (w & 4) || (w & 3);
       },
       [](M& m, int32_t) { m.EnterSubmenu(82); }},
      {8, 3, nullptr, [](M& m, int32_t) { m.EnterSubmenu(83); }},
      {8, 4, nullptr, [](M& m, int32_t) { m.EnterSubmenu(84); }},
      {8, 5, nullptr, [](M& m, int32_t) { m.EnterSubmenu(85); }},
      // The image update is a maintenance job: behind the maintenance page's function 2.
      {8, 6, [](M& m, int32_t) { return !m.m_Machine.IsUsbKeyInserted() || m.GateServiceFunction(m.m_Password, 2); },
       [](M& m, int32_t) {
         // Both outcomes are reported: text 3181 when the update returns true, 3180 when it
         // returns false. The keys that set the milling and lathe defaults use 3181 for their
         // success too.
         if (m.UpdateProgramImage())
           g_MainFrame.ShowMessageBox(3573, 3181, &m, PegTextThing::LookupString(kBlank));
         else
           g_MainFrame.ShowMessageBox(3573, 3180, &m, PegTextThing::LookupString(kBlank));
       }},
      {8, 7, nullptr, [](M& m, int32_t) { m.OpenLanguageScreen(); }},
      {8, 8, [](M& m, int32_t) { return m.GateServiceFunction(m.m_Password, 2) != 0; },
       [](M& m, int32_t) { m.EnterSubmenu(88); }},

      // ---- Test menu ---------------------------------------------------------------------------
      {82, 1, nullptr, [](M& m, int32_t) { m.EnterSubmenu(821); }},
      {82, 2, [](M& m, int32_t) { return m.GateServiceFunction(m.m_Password, 1) != 0; },
       [](M& m, int32_t) { m.EnterSubmenu(822); }},
      {82, 3, nullptr, [](M& m, int32_t) { m.OpenKept(kKeyboardTest, "service.keyboard", false); }},
      {82, 6, nullptr, [](M& m, int32_t) { m.EnterSubmenu(826); }},
      {82, 7, nullptr,
       [](M& m, int32_t) {
         ScreenArgs a;
         // Lends the bare pointer; m_Ftp remains the owner, so the opened screen must neither
         // delete the object nor use it after m_Ftp has let it go.
         a.service = m.m_Ftp.get();
         m.OpenKept(kSystemDiag, "service.system", false, a);
       }},
      {82, 8, nullptr,
       [](M& m, int32_t) {
         ScreenArgs a;
         a.opener = &m;
         screens::Run("service.version", a, &m);
       }},

      // ---- Axis test menu ----------------------------------------------------------------------
      {821, 1, nullptr, [](M& m, int32_t) { m.OpenKept(kEncoderTest, "service.encoder", false); }},
      {821, 2, nullptr, [](M& m, int32_t) { m.OpenKept(kAnalogIn, "service.analog_in", false); }},
      {821, 3, BelowWindowLimit, [](M& m, int32_t) { m.OpenKept(kAnalogOut, "service.analog_out", false); }},
      {821, 4, [](M& m, int32_t) { return m.AskConfirmation(3574, 3088, L" "); },
       [](M& m, int32_t) { m.OpenOffsetAdjustDialog(); }},
      {821, 5, nullptr, [](M& m, int32_t) { m.OpenKept(kJogTest, "service.jog", false); }},
      {821, 6, nullptr, [](M& m, int32_t) { m.OpenKept(kHandwheelTest, "service.handwheel", false); }},
      {821, 8, nullptr, [](M& m, int32_t) { m.OpenKept(kManualTest, "commissioning.manual_test", false); }},

      // ---- PLC menu ----------------------------------------------------------------------------
      {822, 1, nullptr, [](M& m, int32_t) { m.OpenKept(kPlcTest, "service.plc", false); }},
      {822, 2, nullptr, [](M& m, int32_t) { m.OpenKept(kDigitalIo, "service.digital_io", false); }},
      {822, 3, nullptr, [](M& m, int32_t) { m.OpenTemporaryVariablesScreen(); }},
      {822, 4, nullptr, [](M& m, int32_t) { m.OpenKept(kFlagTest, "service.flag", false); }},
      {822, 5, nullptr, [](M& m, int32_t) { m.OpenKept(kFmdTest, "service.fmd", false); }},
      {822, 6, nullptr, [](M& m, int32_t) { m.OpenKept(kTimerTest, "service.timer", false); }},
      {822, 7, nullptr, [](M& m, int32_t) { m.OpenKept(kMFunctionTest, "service.m_functions", false); }},
      {822, 8, nullptr,
       [](M& m, int32_t) {
         ScreenArgs a;
         // Index 1 is set while the other values keep the defaults of ScreenArgs.
         a.values[1] = 1;  // the I/O analyser, on axis 0
         m.OpenKept(kOscilloscope, "commissioning.oscilloscope", true, a);
       }},

      // ---- Digital bus menu --------------------------------------------------------------------
      {826, 1, nullptr, [](M& m, int32_t) { m.OpenKept(kCanTest, "service.can", false); }},
      {826, 2, [](M&, int32_t) { return MlinkPresent(); },
       [](M& m, int32_t) { m.OpenKept(kMlinkTest, "service.mlink", false); }},
      {826, 3, [](M& m, int32_t k) { return BelowWindowLimit(m, k) && MlinkPresent(); },
       [](M& m, int32_t) { m.OpenKept(kMlinkAxisTest, "commissioning.mlink_axis", false); }},
      {826, 4, nullptr, [](M& m, int32_t) { g_MainFrame.CheckWindowLimit(&m); }},

      // ---- Parameters menu ---------------------------------------------------------------------
      {83, 1, [](M& m, int32_t) { return m.GateServiceFunction(m.m_Password, 1) != 0; },
       [](M& m, int32_t) { m.EnterSubmenu(831); }},
      {83, 2, [](M& m, int32_t) { return m.GateServiceFunction(m.m_Password, 7) != 0; },
       [](M& m, int32_t) {
         // The busy window spans the conversion and is closed on every result before a message box
         // opens, so that the two are not on the screen together.
         g_MainFrame.ShowBusyWindow(329);
         const int32_t result = m.m_Machine.ConvertOldParamFile();
         g_MainFrame.CloseBusyWindow(&m);
         // Zero selects the message that names PAR33.TXT; any other result, a negative one
         // included, selects text 330.
         if (result == 0)
           g_MainFrame.ShowMessageBox(1123, 388, &m, L"PAR33.TXT");
         else
           g_MainFrame.ShowMessageBox(3573, 330, &m, PegTextThing::LookupString(kBlank));
       }},
      {83, 3, nullptr, [](M& m, int32_t) { m.OpenVariablesScreen(kVariablesAll, 0, 500); }},
      {83, 5, nullptr, [](M& m, int32_t) { m.EnterSubmenu(835); }},
      {83, 6, [](M& m, int32_t) { return m.GateServiceFunction(m.m_Password, 13) != 0; },
       [](M& m, int32_t) {
         // A false result ends the key without a message from here, so a box appears for success
         // alone.
         if (g_MainFrame.SetMillingDefaults(&m))
           g_MainFrame.ShowMessageBox(3573, 3181, &m, PegTextThing::LookupString(kBlank));
       }},
      {83, 7, [](M& m, int32_t) { return m.GateServiceFunction(m.m_Password, 13) != 0; },
       [](M& m, int32_t) {
         // Reports as the milling key above does and passes the same gate, function 13.
         if (g_MainFrame.SetLatheDefaults(&m))
           g_MainFrame.ShowMessageBox(3573, 3181, &m, PegTextThing::LookupString(kBlank));
       }},

      // ---- Modify parameters menu --------------------------------------------------------------
      {831, 1, nullptr, [](M& m, int32_t) { m.ParamList(100, 1, 3386, 1550, 1649, 0, false); }},
      {831, 2, nullptr, [](M& m, int32_t) { m.ParamList(1000, 2, 3387, 1976, 2686, 0, false); }},
      {831, 3, nullptr, [](M& m, int32_t) { m.EnterSubmenu(8313); }},
      {831, 4, nullptr,
       [](M& m, int32_t) {
         // The spindle is looked up in two steps, first its axis in channel 1 and then the machine
         // axis for that. The result counts from 0, but ParamList takes axes counted from 1, as
         // the per-axis keys below pass them, hence s + 1: machine axis 5 is passed as 6.
         const int32_t s = m.m_Machine.GetMachineAxis(1, m.m_Machine.GetSpindleAxis(1));
         m.ParamList(150, 3, 3390, 1382, 1531, s + 1, false);
       }},
      {831, 5, nullptr, [](M& m, int32_t) { m.ParamList(24, 4, 3388, 2688, 2711, 0, false); }},
      {831, 6, nullptr, [](M& m, int32_t) { m.ParamList(20, 5, 3391, 3440, 3452, 0, false); }},
      {831, 7, nullptr, [](M& m, int32_t) { m.ParamList(2000, 8, 3392, 0, 1999, 0, false); }},
      {831, 8, nullptr,
       [](M& m, int32_t) {
         ScreenArgs a;
         a.service = m.m_Ftp.get();
         m.OpenKept(kFtpConfig, "net.ftp_config", false, a);
       }},
      // One axis's parameters per key.
      {8313, 0, nullptr, [](M& m, int32_t k) { m.ParamList(150, 3, 3377 + (k - 1), 1382, 1531, k, true); }},

      // ---- Configuration wizard menu -----------------------------------------------------------
      {835, 1, BelowWindowLimit, [](M& m, int32_t) { m.OpenParameterEditor(true); }},
      {835, 2, BelowWindowLimit, [](M& m, int32_t) { m.OpenParameterEditor(false); }},
      {835, 4,
       [](M& m, int32_t) {
         // These states refuse the key before the password gate is called, so the gate is not
         // troubled for a test that could not start. The last one keeps a second open-loop screen
         // from being started while the first is flagged open.
         if (m.IsRunScreenOpen() || m.IsManualScreenOpen() || m.m_ToolPending || m.m_OpenFlag[kOpenLoopManual])
           return false;
         return m.GateServiceFunction(m.m_Password, 1) != 0;
       },
       [](M& m, int32_t) { m.StartOpenLoopTest(); }},
      {835, 5, [](M& m, int32_t k) { return MotionModeOne(m, k) && BelowWindowLimit(m, k); },
       [](M& m, int32_t) { m.OpenKept(kAutotune, "commissioning.autotune", false); }},
      {835, 6, nullptr, [](M& m, int32_t) { m.OpenLimitManualScreen(); }},
      {835, 7, [](M& m, int32_t k) { return BelowWindowLimit(m, k) && MotionModeOne(m, k); },
       [](M& m, int32_t) { m.OpenKept(kScrewMapping, "commissioning.screw_mapping", false); }},

      // ---- Backup and restore menus (ServiceScreen_Backup.cpp) ----------------------------------
      {84, 0, nullptr, [](M& m, int32_t k) { m.BackupMenuKey(k); }},
      {85, 0, nullptr, [](M& m, int32_t k) { m.RestoreMenuKey(k); }},

      // ---- Maintenance menu --------------------------------------------------------------------
      {88, 1, [](M& m, int32_t) { return m.GateServiceFunction(m.m_Password, 6) != 0; },
       [](M& m, int32_t) { m.EnterSubmenu(881); }},
      {88, 2, [](M& m, int32_t) { return m.GateServiceFunction(m.m_Password, 14) != 0; },
       [](M& m, int32_t) { m.ParamList(250, 9, 3389, 2745, 2944, 0, false); }},
      {88, 3, BelowWindowLimit, [](M& m, int32_t) { m.OpenFileList(kFileMaintC, 0, 1, L"C:", 0, 3); }},
      {88, 4, [](M& m, int32_t k) { return UsbInserted(m, k) && BelowWindowLimit(m, k); },
       [](M& m, int32_t) { m.OpenFileList(kFileMaintD, 1, 1, L"D:", 0, 4); }},
      {88, 8, nullptr,
       [](M&, int32_t) {
         // The close is queued and not carried out here, so this key's handler can return before
         // the main window acts on it. Without a main window nothing is posted.
         if (MainWindow* root = g_MainFrame.GetMainWindow())
           PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, root));
       }},
      {881, 6, nullptr, [](M& m, int32_t) { m.SetSerialNumber(); }},
  };
  return rows;
}

// Finds the row for the current menu and key, asks its guard and runs its action. A key without a
// row does nothing except that the password buffer is still emptied at the end.
void ServiceScreen::OnSoftKey(int32_t key) {
  // On level 9 soft keys are ignored altogether, and the password buffer is left as it is.
  if (m_Level == 9) return;
  // Key code 650 becomes 1 and 657 becomes 8. Guards and actions receive this small number, not
  // the code.
  const int32_t k = key - 649;  // soft key 1..8
  PegPresentationManager::Watch self(this);  // the frame may close while a key's dialog runs
  for (const MenuRow& row : MenuTable()) {
    // Key 0 in a row stands for every key of its menu, and the action then works from k. In menu
    // 8313, key 3 matches such a row and opens the parameters of axis 3 under title 3377 + 2 =
    // 3379.
    if (row.menu != m_MenuId || (row.key != 0 && row.key != k)) continue;
    // A null guard leaves the key open. The loop must end after the first match because the action
    // may change m_MenuId or destroy this screen: key 4 of the top menu leads to menu 4, and if
    // the search went on, the row for key 4 of that menu would match as well and open the origin
    // table.
    if (!row.guard || row.guard(*this, k)) row.action(*this, k);
    break;
  }
  // The watch is asked first because writing to m_Password after the screen is gone would touch
  // freed memory. Emptying the buffer after each key, refused or not, means that a password typed
  // for one function is not still there when the next key reaches its gate.
  if (self.Get()) m_Password[0] = 0;
}
