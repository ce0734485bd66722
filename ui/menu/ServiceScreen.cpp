/*
 * Runs the main menu window: its tree of soft-key menus, the animated picture, the start-up
 * progress and the user messages sent by other screens and threads. Message is the entry point;
 * one timer drives both the picture and the start-up steps, and OnUserMessage hands backups,
 * program starts and open-loop results to their methods. The menu tree is walked with a stack
 * indexed by m_Level, whose entries hold the keys and title to show again on the way up. The
 * built-in pictures are made once and shared by all instances.
 */
#include "ui/menu/ServiceScreen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/GENM_Module.h"
#include "core/ProductionLog.h"
#include "core/params/GeneralParams.h"
#include "iso/IsoModule.h"
#include "net/servers/NetServers.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/PlcReload.h"
#include "ui/frame/MainWindow.h"
#include "ui/widgets/NumberEntry.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/widgets/ScreenDialog.h"

namespace {

// The tool in the spindle, one of the table.
constexpr NumberField kMountedTool{.caption = 957, .min = 1, .max = 250, .kind = NumberField::Kind::Whole};
const NumberFieldTable kNumberFields("ServiceScreen mounted tool", {&kMountedTool});

constexpr int32_t kBlank = 651;
constexpr int kPictureWidth = 300;
constexpr int kPictureHeight = 150;
constexpr int kFrames = 50;

// The built-in pictures: 50 animation frames (a tool going round the outline of a part, on a
// dark field) and seven start pictures (frame 0 replaced when general parameter 44 asks for one).
// Two frames in a row differ only where the tool was and is, so that the window shows a few
// changed rows 25 times a second, not the whole picture.
constexpr int kPartLeft = 30, kPartTop = 30, kPartRight = 269, kPartBottom = 119;
// The tool is a square of 11 by 11 pixels, the centre and five on each side.
constexpr int kToolHalf = 5;

// The tool's centre in frame i: the outline's length in 50 equal steps, clockwise from the part's
// top-left corner.
struct Spot {
  int x, y;
};
// The sides are 239 and 89 long, so the outline measures 656. Frame 19 gives d = 19 * 656 / 50 =
// 249; less the top side that leaves 10, which is the spot (269, 40) on the right side.
// Multiplying before dividing keeps the rounding from adding up over the frames.
Spot ToolPosition(int i) {
  constexpr int w = kPartRight - kPartLeft, h = kPartBottom - kPartTop;
  int d = i * 2 * (w + h) / kFrames;
  if (d < w) return Spot{kPartLeft + d, kPartTop};
  d -= w;
  if (d < h) return Spot{kPartRight, kPartTop + d};
  d -= h;
  if (d < w) return Spot{kPartRight - d, kPartBottom};
  return Spot{kPartLeft, kPartBottom - (d - w)};
}

// The tool is tested first, so its square covers the outline it travels on.
UCHAR FramePixel(const Spot& tool, int x, int y) {
  if (std::abs(x - tool.x) <= kToolHalf && std::abs(y - tool.y) <= kToolHalf) return PegColorCyan;
  const bool inside = x >= kPartLeft && x <= kPartRight && y >= kPartTop && y <= kPartBottom;
  const bool outline = inside && (x == kPartLeft || x == kPartRight || y == kPartTop || y == kPartBottom);
  if (outline) return PegColorLightGray;
  return inside ? PegColorDarkGray : PegColorDarkBlue;
}

// The bitmaps are made over the encoded bytes in data, so both are kept in one object, and the
// bitmaps are built after the last picture has been encoded.
struct Pictures {
  std::vector<std::vector<UCHAR>> data;
  std::vector<PegBitmap> bitmaps;
  Pictures() {
    data.reserve(kFrames + 7);
    std::vector<UCHAR> pixels(size_t(kPictureWidth) * kPictureHeight);
    for (int i = 0; i < kFrames + 7; ++i) {
      const Spot tool = ToolPosition(i);
      for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x) {
          UCHAR c = PegColorDarkBlue;
          if (i < kFrames) {
            c = FramePixel(tool, x, y);
          } else if ((x / 30 + y / 30 + i) % 2) {
            // Start pictures are chequerboards of 30-pixel squares. Adding i to the sum swaps the
            // coloured and dark squares from one picture to the next, and the colour moves on by
            // one each time.
            c = UCHAR(PegColorDarkRed + (i - kFrames));
          }
          pixels[size_t(y) * kPictureWidth + x] = c;
        }
      data.push_back(gui::RleEncode(pixels.data(), kPictureWidth, kPictureHeight));
    }
    for (auto& d : data) bitmaps.push_back(gui::MakeBitmap(kPictureWidth, kPictureHeight, d.data(), BMF_RLE));
  }
};
const Pictures& BuiltInPictures() {
  // Built at the first call and kept until the program ends, so the frame pointers given to an
  // animation window stay valid after a menu is destroyed.
  static const Pictures pictures;
  return pictures;
}

}  // namespace

// ---- Menus --------------------------------------------------------------------------------------

const ServiceScreen::MenuDef* ServiceScreen::FindMenu(int32_t id) {
  // Each row holds the menu's id, its title text and its eight key texts; kBlank marks a key
  // without a function.
  static const MenuDef menus[] = {
      {3, 636, {65, 66, 67, 68, 69, 70, 71, 72}},
      {4, 646, {683, 684, 685, 686, 687, 688, 689, 690}},
      {5, 647, {700, 701, 702, 703, 704, 705, 706, 707}},
      {8, 3428, {3012, 3015, 3018, 3021, 3024, 3027, 3030, 3033}},
      {82, 3412, {3539, 3540, 3541, 3542, kBlank, 3544, 3545, 3546}},
      {821, 3415, {3510, 3511, 3512, 3513, 3514, 3515, 3516, 3517}},
      {822, 3407, {3461, 3462, 3463, 3464, 3465, 3466, 3467, 3468}},
      {826, 3399, {1692, 1693, 1694, 1695, 1696, 1697, 1698, 1699}},
      {83, 3406, {3453, 3454, 3455, 3456, 3457, 3458, 3459, kBlank}},
      {831, 3376, {1650, 1651, 1652, 1653, 1654, 1655, 1656, 1657}},
      {8313, 3408, {1532, 1533, 1534, 1535, 1536, 1537, 1538, 1539}},
      {835, 3397, {1675, 1676, 1677, 1678, 1679, 1680, 1681, 1682}},
      {84, 3564, {1542, 1543, 1544, 1545, 1546, 1547, 1548, 1549}},
      {85, 3578, {3475, 3476, 3477, 3478, 3479, 3480, 3481, 3482}},
      {88, 641, {2995, 2996, 2997, 2998, 2999, 3000, 3001, 3002}},
      {881, 3396, {kBlank, kBlank, kBlank, kBlank, kBlank, 1672, kBlank, kBlank}},
  };
  for (const MenuDef& m : menus)
    if (m.id == id) return &m;
  return nullptr;
}

ServiceScreen::ServiceScreen(int x, int y, PegThing* parent, NetMachine& net, MenuMachine& machine,
                             CommissioningControl& control, CommissioningAxes& axes,
                             CommissioningPlc& plc)
    : PegWindow(PegRect(x, y, x + 799, y + 494), gui::FF_NONE),
      m_Machine(machine),
      m_Parent(parent),
      m_OpenLoop(control, axes, plc) {
  SetColor(0, PegColorBlack);
  const Pictures& pictures = BuiltInPictures();
  m_Animation = new PegAnimationWindow(PegRect(x + 250, y + 185, x + 549, y + 334), gui::FF_NONE, kFrames);
  for (int i = 0; i < kFrames; ++i) m_Animation->SetFrame(i, &pictures.bitmaps[size_t(i)]);
  m_Animation->ShowFrame(0);
  Add(m_Animation, false);
  // Must follow the loop above, because it may replace frame 0 with a start picture.
  SelectMenuPicture();

  static const char* const kUsbDefaults[6] = {"D:\\PARBAK", "D:\\PLCBAK", "D:\\PLCBAK\\IMGBIN",
                                              "D:\\PARBAK\\DRIVE", "D:\\PARBAK\\TBKIN", "D:\\PARBAK\\FONT"};
  for (int i = 0; i < 6; ++i) std::snprintf(m_UsbPath[i], sizeof m_UsbPath[i], "%s", kUsbDefaults[i]);
  ResetRestoreOptions();

  m_Ftp = std::make_unique<FtpServer>(net);
  if (gen::Bit(gen::SCREENSHOT_OPTIONS, gen::kAxisStreamOn)) {
    m_Stream = new AxisStreamServer(net);
    // When the set-up fails the object stays, unstarted, until the destructor deletes it.
    if (m_Stream->SetupEther0()) m_Stream->Start();
  }
  if (gen::Bit(gen::SCREENSHOT_OPTIONS, gen::kDncServerOn)) {
    m_Dnc = new DncEtherServer(net);
    m_Dnc->Start();
  }
  g_MainFrame.StartDeleteIsoProgramMemory();
}

ServiceScreen::~ServiceScreen() {
  // Supervision ends before the servers and the members go.
  m_OpenLoop.StopSupervision();
  delete m_Stream;
  delete m_Dnc;
  // The registration is cleared just when it still points here, so destroying an old menu does not
  // remove a newer one.
  if (g_MainFrame.GetMainMenuScreen() == this) g_MainFrame.SetMainMenu(nullptr, nullptr, nullptr);
}

// Writes the entry of the current m_Level, with the title in slot 8 behind the eight keys. The
// level must therefore be right before the call.
void ServiceScreen::StoreMenuKeys(const int32_t keys[8], int32_t title) {
  for (int i = 0; i < 8; ++i) m_KeyStack[m_Level][i] = keys[i];
  m_KeyStack[m_Level][8] = title;
}

// Resets the position in the tree without registering any keys; the soft keys on show stay as they
// are.
void ServiceScreen::ResetMenu() { m_Level = m_MenuId = 0; }

void ServiceScreen::RegisterTopMenu() {
  const bool production = gen::Bit(gen::PRODUCTION_OPTIONS, gen::kProductionData);
  // Keys whose option is off are registered as blank, so the other keys keep their places.
  const int32_t keys[8] = {165, 166, 167, 168, 169, production ? 170 : kBlank,
                           gen::Bit(gen::MASK_GENERIC_INPUTS, 1) ? 171 : kBlank, 172};
  g_MainFrame.RegisterScreen(this, 644, keys[0], keys[1], keys[2], keys[3], keys[4], keys[5], keys[6], keys[7]);
  m_MenuStack[m_Level] = 0;
  StoreMenuKeys(keys, 644);
}

void ServiceScreen::EnterSubmenu(int32_t id) {
  const MenuDef* m = FindMenu(id);
  // An unknown id, or a moment when no submenu may open, leaves the keys and the stack untouched.
  if (!m || !CanOpenSubmenu()) return;
  g_MainFrame.RegisterScreen(this, m->title, m->keys[0], m->keys[1], m->keys[2], m->keys[3], m->keys[4],
                             m->keys[5], m->keys[6], m->keys[7]);
  // The level goes up before anything is stored, otherwise the parent's entry would be overwritten
  // and MenuUp could not restore it.
  ++m_Level;
  m_MenuId = id;
  m_MenuStack[m_Level] = id;
  StoreMenuKeys(m->keys, m->title);
}

void ServiceScreen::MenuUp() {
  // Esc has no effect at the top menu, nor while the open-loop test runs.
  if (m_OpenLoop.IsRunning() || m_Level <= 0) return;
  --m_Level;
  const int32_t* k = m_KeyStack[m_Level];
  // From menu 821 opened inside 82, the level falls from 2 to 1 and the title 3412 and keys of 82
  // are registered again.
  g_MainFrame.RegisterScreen(this, k[8], k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7]);
  m_MenuId = m_MenuStack[m_Level];
}

void ServiceScreen::BrowseMessages(int32_t key) {
  if (g_MainFrame.IsAlarmShown()) return;
  const int32_t n = g_MainFrame.GetActiveMessageCount();
  if (n == 0) {
    g_MainFrame.GetActiveMessage(0);
    return;
  }
  int32_t index = g_MainFrame.GetShownMessageIndex();
  // 606 steps back and 607 forward, both wrapping round: with three messages, back from index 0
  // gives 2 and forward from 2 gives 0.
  if (key == 606) {
    if (--index < 0) index = n - 1;
  } else if (++index >= n) {
    index = 0;
  }
  std::wstring text = g_MainFrame.GetActiveMessage(index);
  if (MainWindow* w = g_MainFrame.GetMainWindow()) w->ShowMessageText(text.c_str());
}

// ---- Messages -----------------------------------------------------------------------------------

SIGNED ServiceScreen::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case gui::MSG_SHOW:
      // With production data switched off, a production still marked as started gets event 2 in
      // the records when the menu is shown.
      if (!gen::Bit(gen::PRODUCTION_OPTIONS, gen::kProductionData) &&
          m_Machine.IsProductionStarted())
        m_Machine.LogProductionEvent(2, 0);
      RegisterTopMenu();
      g_MainFrame.SetCurrentScreen(this);
      SetTimer(0, 2, 2);  // 50 GUI ticks a second / 25: 40 ms
      return PegWindow::Message(mesg);
    case gui::MSG_CURRENT:
      g_MainFrame.ApplySoftKeys(this);
      return 0;
    case gui::MSG_CLOSE:
      KillTimer(0);
      g_MainFrame.UnregisterScreen(this, 1);
      return PegWindow::Message(mesg);
    case gui::MSG_TIMER:
      if (m_Starting) StepStartupProgress();
      // ShowFrame draws the frame when the picture is on show: one drawing per tick.
      m_Animation->ShowFrame(m_Frame);
      // The picture moves while the parameter is 0. With any other value frame 0 is held, which
      // may be a start picture.
      if (gen::Get(gen::MENU_PICTURE) == 0.0)
        ++m_Frame;
      else
        m_Frame = 0;
      if (m_Frame > kFrames - 1) m_Frame = 0;
      return 0;
    case gui::MSG_KEY:
      // Keys are swallowed while the start-up steps run or the tool lock is set, so no menu can
      // open in between.
      if (m_Starting || m_ToolLock) return 0;
      if (mesg.iData >= 650 && mesg.iData <= 657) {
        OnSoftKey(mesg.iData);
      } else if (mesg.iData == 606 || mesg.iData == 607) {
        BrowseMessages(mesg.iData);
      } else if (mesg.iData == 660) {
        g_MainFrame.SwitchToNextScreen(this);
      } else if (mesg.iData == gui::KEY_ESC) {
        MenuUp();
      } else if (mesg.iData == 659) {
        g_MainFrame.SetMainMenuSoftKeys();
      }
      return 0;
    case menu::MSG_WRONG_PASSWORD:
      // The message counts as a wrong password when its data fits and the flag is set; otherwise
      // it goes on to the window. Clearing the flag before the box opens gives one box for each
      // time it was set.
      if (mesg.lData == menu::kWrongPasswordData && m_WrongPassword) {
        m_WrongPassword = 0;
        g_MainFrame.ShowMessageBox(3588, 3192, this, PegTextThing::LookupString(kBlank));
        return 0;
      }
      return PegWindow::Message(mesg);
    default:
      // User messages end here: one that OnUserMessage does not know is dropped and not passed to
      // the base window.
      if (mesg.wType >= gui::MSG_USER) {
        OnUserMessage(mesg);
        return 0;
      }
      return PegWindow::Message(mesg);
  }
}

void ServiceScreen::OnUserMessage(const PegMessage& mesg) {
  switch (mesg.wType) {
    case menu::MSG_NO_USB:
      g_MainFrame.ShowMessageBox(1067, 433, this, PegTextThing::LookupString(kBlank));
      return;
    case menu::MSG_BACKUP_PAR_C: case menu::MSG_BACKUP_PLC_C: case menu::MSG_BACKUP_ALL_C:
    case menu::MSG_BACKUP_PAR_D: case menu::MSG_BACKUP_PLC_D: case menu::MSG_BACKUP_ALL_D:
    case menu::MSG_RESTORE_PAR_C: case menu::MSG_RESTORE_PLC_C: case menu::MSG_RESTORE_PAR_D:
    case menu::MSG_RESTORE_PLC_D: case menu::MSG_RESTORE_ALL_C: case menu::MSG_RESTORE_ALL_D:
      RunBackupJob(mesg.wType);
      return;
    case menu::MSG_PROGRAM_START:
      ProgramStart(mesg.lData);
      return;
    case menu::MSG_CHOOSE_LINE:
      ChooseRestartLine(mesg.lData);
      return;
    case menu::MSG_STARTUP_DONE: {
      // 0 means the start-up was interrupted and 1 that it ran to its end; StepStartupProgress
      // queues both. The manual list is loaded and m_StartupDone set in either case.
      if (mesg.lData == 0) {
        std::wstring title = PegTextThing::LookupString(1123);
        g_MainFrame.ShowMessageBoxTitledReturn(title.c_str(), 448, this, PegTextThing::LookupString(kBlank));
      } else {
        LoadChannelPlcPrograms();
        if (gen::Bit(gen::MASK_GENERIC_INPUTS, 1)) PresetAxesFromParameters();
        if (m_Machine.HasStartupErrors()) g_MainFrame.ShowStartupErrorReport(1123, this);
      }
      g_MainFrame.LoadManualListActive();
      if (gen::Bit(gen::MASK_GENERIC_INPUTS, 0x1000)) g_MainFrame.ShowScreen(this);
      m_StartupDone = 1;
      return;
    }
    case menu::MSG_TOOL_QUESTION:
      AskToolNumber();
      return;
    case menu::MSG_OPEN_LOOP_MANUAL:
    case menu::MSG_OPEN_LOOP_END:
    case menu::MSG_HOMED:
      OnManualMessage(mesg.wType);
      return;
    default:
      return;
  }
}

// The text entry dialog over the menu on the caller's text (a number of `number` when given): its
// result, or nothing when the menu went meanwhile; the menu is in front again after it when
// `front`.
std::optional<SIGNED> ServiceScreen::AskText(char* text, size_t size, int32_t titleId, int32_t maxLength,
                                            bool front, const NumberField* number) {
  auto* dialog = new TextEntryDialog(200, 175, text, size, this, this, titleId, maxLength);
  if (number) dialog->SetNumber(*number);
  // Both ways return an empty result when this menu was destroyed while the dialog was open, so a
  // caller must test the result before it uses any member.
  return front ? RunOverScreen(dialog, this) : RunOverInPlace(this, dialog);
}

// The kernel's question after a channel's tool-change sequence: which tool is in the spindle.
void ServiceScreen::AskToolNumber() {
  // The lock is released before the dialog opens, so a cancelled question does not leave the menu
  // deaf to keys.
  m_ToolLock = 0;
  m_ToolPending = 0;
  char text[16];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(m_Machine.GetActiveTool(1)));
  // An empty result also differs from ID_OK, so the method returns here without touching members
  // when the menu has gone.
  if (AskText(text, sizeof text, 957, 5, true, &kMountedTool) != gui::ID_OK) return;
  int32_t n = 0;
  // The tool number reaches channel 1 when TakeNumber accepts the text; a refused entry changes
  // nothing on the machine.
  if (TakeNumber(kMountedTool, std::string_view(text), n, this)) m_Machine.SetChannelToolNumber(1, n);
}

// ---- Start-up steps -----------------------------------------------------------------------------

void ServiceScreen::StepStartupProgress() {
  // The value 0 marks the first step, which opens the busy window; later steps update it.
  if (m_Progress == 0.0) g_MainFrame.ShowBusyWindow(325);
  const bool interrupted = plcreload::IsStopRequested(m_Machine);
  bool ended = false;
  if (interrupted) {
    // An interrupted step queues the interruption only: the PLC programs are not loaded.
    m_Starting = 0;
    // The message is queued and not handled at once, so the busy window is already closed when its
    // handler shows a box or loads the PLC programs.
    MessageQueue()->Push(PegMessage(menu::MSG_STARTUP_DONE, this, 0, 0));
    ended = true;
  } else {
    g_MainFrame.UpdateBusyWindow(static_cast<int32_t>(m_Progress));
    m_Progress += 2.3;
    // Counted from 0, 43 steps give 98.9 and the 44th gives 101.2, which ends the start-up after
    // about 1.8 seconds at 40 ms a tick.
    if (static_cast<int32_t>(m_Progress) >= 100) {
      MessageQueue()->Push(PegMessage(menu::MSG_STARTUP_DONE, this, 0, 1));
      m_Starting = 0;
      ended = true;
    }
  }
  if (ended) {
    g_MainFrame.CloseBusyWindow(this);
    g_MainFrame.SetCurrentScreen(this);
  }
}

void ServiceScreen::LoadChannelPlcPrograms() { plcreload::LoadChannels(m_Machine, this, true); }

void ServiceScreen::SelectMenuPicture() {
  const double value = gen::Get(gen::MENU_PICTURE);
  // A start picture is asked for by a negative value; zero and positive values leave the
  // animation's own frame 0. Written as a negation, the test also turns away a value that is not a
  // number.
  if (!(value < 0.0)) return;
  const int32_t n = static_cast<int32_t>(value < 0 ? -static_cast<int64_t>(value) : static_cast<int64_t>(value));
  // The fraction is cut off first, so -0.5 becomes 0 and is refused here, as is -8.
  if (n < 1 || n > 7) return;
  m_Picture = n;
  // The start pictures lie behind the 50 animation frames: a parameter of -3 gives n = 3 and takes
  // bitmap 52.
  m_Animation->SetFrame(0, &BuiltInPictures().bitmaps[size_t(kFrames + n - 1)]);
}
