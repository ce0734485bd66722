/*
 * Keeps the table of open screens in step with the root window's title and soft keys, and decides
 * which screen gets the focus when one closes. Three records work together: the table holds titles
 * and keys, the order list remembers who registered last, and the cycle index says where a search
 * through the table starts. The rest posts messages on the GUI queue, answers small machine
 * queries through the frame's view, and connects the pocketing engine's progress to the graphic
 * channel's window.
 */
#include "ui/frame/MainFrame.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "core/params/GeneralParams.h"
#include "geometry/boolean/BoolProgress.h"
#include "io/plc/PlcBits.h"
#include "iso/IsoModule.h"
#include "platform/gui/gui.h"
#include "platform/kernel/files.h"
#include "ui/frame/FrameMachine.h"
#include "ui/frame/MainMenuAccess.h"
#include "ui/frame/MainWindow.h"
#include "ui/frame/ScreenRegistry.h"

MainFrame g_MainFrame;

namespace {

constexpr int32_t kBlank = 651;
constexpr int32_t kFirstWarningId = 3718;

uint16_t UserType(uint16_t type) { return type; }

}  // namespace

void MainFrame::SetViews(const ScreenViews& views) {
  std::lock_guard<std::mutex> lock(m_ViewsLock);
  m_Views = views;
}

// Returns a copy made under the lock, so the caller uses the views without holding it.
ScreenViews MainFrame::Views() const {
  std::lock_guard<std::mutex> lock(m_ViewsLock);
  return m_Views;
}

MainFrame::MainFrame() {
  // Text ids run on from the first: code 0 gets 3718 and code 49 gets 3767.
  for (int32_t k = 0; k < kWarningCount; ++k) m_WarningTextIds[k] = kFirstWarningId + k;
}

MainFrame::~MainFrame() = default;

void MainFrame::ResetForTest() {
  // The jobs are ended before any state is reset, so none still runs while the frame is cleared.
  StopReleaseJobs();
  for (ScreenEntry& e : m_Screens) e = ScreenEntry{};
  m_CycleIndex = 0;
  m_RestartSubLine = 0;
  m_EditorOpenFlag = 0;
  m_ScreenCount = 0;
  m_ScreenOrder.clear();
  m_CurrentScreen = nullptr;
  m_MainWindow = nullptr;
  m_MainMenuScreen = nullptr;
  m_MainMenuWindow = nullptr;
  m_MainMenuAccess = nullptr;
  m_MessageBox = nullptr;
  m_BusyWindow = nullptr;
  m_BusyBar = nullptr;
  m_Busy = false;
  m_GuiStarted = false;
  m_MessageShown = m_AlarmShown = m_WarningShown = 0;
  m_ProgressTarget = nullptr;
  m_MappingFileSaved = 0;
  m_MachineKind = 0;
  m_ScreenshotCounter = 0;  // a fresh program numbers its screenshots from 0
  // Taken only for the message state below and held to the end of the function.
  std::lock_guard<std::mutex> lock(m_MessageLock);
  m_ActiveMessages.clear();
  m_ShownMessageIndex = 0;
  m_PendingLines.clear();
  m_AlarmsWritten.clear();
}

// ---- Registry ---------------------------------------------------------------------------------

void MainFrame::RegisterScreen(PegThing* screen, int32_t title, int32_t key0, int32_t key1,
                               int32_t key2, int32_t key3, int32_t key4, int32_t key5,
                               int32_t key6, int32_t key7) {
  // Works in two passes: the first looks for the screen's own row, the second, for a new screen
  // only, looks for a free one. Updating a registered screen changes its captions but neither its
  // place in the order nor the current screen.
  const int32_t keys[8] = {key0, key1, key2, key3, key4, key5, key6, key7};
  int32_t at = -1;
  for (int32_t i = 0; i < kScreenTableSize && at < 0; ++i)
    if (m_Screens[i].screen == screen) at = i;
  if (at < 0) {
    // A full table refuses a new screen only: a registered one still updates its captions, so a
    // page change never leaves stale keys on show.
    if (m_ScreenCount >= kScreenLimit) return;
    // The limit is 19 and the table has 20 rows, so a free row is left for each screen that passes
    // the limit check.
    for (int32_t i = 0; i < kScreenTableSize && at < 0; ++i)
      if (!m_Screens[i].screen) at = i;
    if (at < 0) return;
    ++m_ScreenCount;
    // The newest goes in front; UnregisterScreen relies on this to find the screen to return to.
    m_ScreenOrder.insert(m_ScreenOrder.begin(), screen);
    m_CurrentScreen = screen;
    m_Screens[at].screen = screen;
  }
  m_Screens[at].title = title;
  std::copy(keys, keys + 8, m_Screens[at].keys);
  // The atomic pointer is loaded once, so the test and the call use the same window. Before the
  // root window exists the captions are only stored.
  if (MainWindow* w = m_MainWindow) w->SetTitleAndSoftKeys(keys, title);
  m_CycleIndex = 0;
}

// Focus and captions change at once; the posted message reaches the screen later, when the GUI
// loop takes it, and lets it refresh its own state.
void MainFrame::Reactivate(PegThing* screen) {
  screen->Invalidate();
  SetCurrentScreen(screen);
  ApplySoftKeys(screen);
  PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CURRENT, screen));
}

// With A, B and C registered in that order, closing C reactivates B. Closing A instead reactivates
// C, which is still in front.
void MainFrame::UnregisterScreen(PegThing* screen, int32_t flag) {
  auto it = std::find(m_ScreenOrder.begin(), m_ScreenOrder.end(), screen);
  if (it != m_ScreenOrder.end()) m_ScreenOrder.erase(it);
  bool found = false;
  for (int32_t i = 0; i < kScreenTableSize; ++i) {
    // Free rows hold null, so without the null test a null argument would match one of them and
    // lower the count.
    if (screen && m_Screens[i].screen == screen) {
      m_Screens[i] = ScreenEntry{};
      if (m_ScreenCount > 0) --m_ScreenCount;
      // The freed row becomes the starting point for SwitchToNextScreen below.
      m_CycleIndex = i;
      found = true;
      break;
    }
  }
  if (!found) m_CycleIndex = 0;
  if (m_CurrentScreen == screen) m_CurrentScreen = nullptr;
  bool reactivated = false;
  if (!m_ScreenOrder.empty()) {
    PegThing* front = m_ScreenOrder.front();
    for (const ScreenEntry& e : m_Screens)
      if (e.screen == front) {
        Reactivate(front);
        reactivated = true;
        break;
      }
  }
  // Reached when the order list gave no screen with a table row. Any other flag value then leaves
  // no current screen if the closed one was current.
  if (!reactivated && flag == 1) SwitchToNextScreen(nullptr);
}

// Not a pure query: it also moves the cycle index to the screen's row, or to 0 when the screen is
// unknown or null, and so changes where the next switch starts.
bool MainFrame::IsScreenRegistered(PegThing* screen) {
  for (int32_t i = 0; i < kScreenTableSize; ++i)
    if (m_Screens[i].screen == screen && screen) {
      m_CycleIndex = i;
      return true;
    }
  m_CycleIndex = 0;
  return false;
}

// Goes round the table once at most, from row 19 back to row 0. With screens in rows 5 and 8 and
// the index at 5, the first call shows row 5 and leaves 6; the next shows row 8 and leaves 9.
void MainFrame::SwitchToNextScreen(PegThing* skip) {
  const int32_t start = m_CycleIndex;
  do {
    PegThing* s = m_Screens[m_CycleIndex].screen;
    if (s && s != skip) {
      Reactivate(s);
      break;
    }
    m_CycleIndex = (m_CycleIndex + 1) % kScreenTableSize;
  } while (m_CycleIndex != start);
  // Steps past the screen just shown, so that a repeated call moves on instead of finding it
  // again.
  m_CycleIndex = (m_CycleIndex + 1) % kScreenTableSize;
}

// An unregistered screen leaves the captions on show unchanged.
void MainFrame::ApplySoftKeys(PegThing* screen) {
  if (!screen) return;
  for (const ScreenEntry& e : m_Screens)
    if (e.screen == screen) {
      if (MainWindow* w = m_MainWindow) w->SetTitleAndSoftKeys(e.keys, e.title);
      return;
    }
}

void MainFrame::ShowScreen(PegThing* screen) {
  ApplySoftKeys(screen);
  SetCurrentScreen(screen);
}

// Null clears the record of the current screen but leaves the focus where it is.
void MainFrame::SetCurrentScreen(PegThing* screen) {
  if (screen) PegThing::Presentation()->MoveFocusTree(screen);
  m_CurrentScreen = screen;
}

void MainFrame::FocusObject(PegThing* object) {
  if (object) PegThing::Presentation()->MoveFocusTree(object);
}

bool MainFrame::CheckWindowLimit(PegThing* returnTo) {
  if (m_ScreenCount < kScreenLimit) return false;
  ShowMessageBox(1060, 421, returnTo, PegTextThing::LookupString(kBlank));
  return true;
}

void MainFrame::SetMainMenuSoftKeys() {
  // The sixth and seventh keys depend on general parameters: each shows its caption if its bit is
  // set and is blank otherwise.
  const int32_t product =
      static_cast<int32_t>(gen::Get(gen::PRODUCTION_OPTIONS)) & gen::kProductionData ? 170 : kBlank;
  const int32_t power = static_cast<int32_t>(gen::Get(gen::MASK_GENERIC_INPUTS)) & 1 ? 171 : kBlank;
  PegThing* menu = m_MainMenuWindow;
  if (!menu) return;
  // Registering comes first, since it stores the captions; on later calls it only updates them, so
  // the focus has to be set separately below.
  RegisterScreen(menu, 644, 165, 166, 167, 168, 169, product, power, 172);
  ResetMainMenu();
  SetCurrentScreen(menu);
}

void MainFrame::SetMainMenu(ServiceScreen* screen, PegThing* window, MainMenuAccess* access) {
  m_MainMenuScreen = screen;
  m_MainMenuWindow = window;
  m_MainMenuAccess = access;
}

void MainFrame::ResetMainMenu() {
  if (m_MainMenuAccess) m_MainMenuAccess->ResetMenu();
}

void MainFrame::SetMainMenuValue(int32_t value) {
  if (m_MainMenuAccess) m_MainMenuAccess->SetValue(value);
}

void MainFrame::SetSoftKeyText(int32_t textId, int32_t index) {
  if (MainWindow* w = m_MainWindow) w->SetSoftKeyText(textId, index);
}

void MainFrame::SetSoftKeyString(const wchar_t* text, int32_t index) {
  if (MainWindow* w = m_MainWindow) w->SetSoftKeyString(text, index);
}

void MainFrame::ForwardToMainWindow(int32_t titleId, const wchar_t* text) {
  if (MainWindow* w = m_MainWindow) w->SetTitleWithText(titleId, text);
}

// ---- Posts ------------------------------------------------------------------------------------

void MainFrame::PostKey(int32_t key, int32_t data) {
  PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, static_cast<int16_t>(key), data));
  if (key == 13) {
    // The wait runs on the calling thread, which is held for 100 ms before the release is queued.
    // Other keys return at once and get no release here.
    FrameView().WaitMs(100);
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY_RELEASE, nullptr, 13, 0));
  }
}

void MainFrame::PostPegMessage(PegMessage message) { PegThing::MessageQueue()->Push(message); }

void MainFrame::PostUserMessage401D(int32_t word, int32_t data, PegThing* window) {
  // Without a window the message is dropped, so callers may pass a window that does not exist yet.
  if (!window) return;
  PegThing::MessageQueue()->Push(PegMessage(0x401D, window, static_cast<int16_t>(word), data));
}

void MainFrame::PostMainMenuMessage402D() {
  if (PegThing* menu = m_MainMenuWindow)
    PegThing::MessageQueue()->Push(PegMessage(UserType(0x402D), menu));
}

void MainFrame::PostMainMenuMessage404F() {
  if (PegThing* menu = m_MainMenuWindow)
    PegThing::MessageQueue()->Push(PegMessage(UserType(0x404F), menu));
}

// ---- Small queries ----------------------------------------------------------------------------

double MainFrame::GetMachineType() {
  // Parameter 7 gives 0, 8 gives 1, and 4 is returned as it is. The comparison with the truncated
  // value lets a fraction through unchanged: 7.5 selects case 7 but stays 7.5.
  double kind = gen::Get(gen::CNC_KEYBOARD);
  switch (static_cast<int32_t>(kind)) {
    case 3: case 5: case 7: case 9:
      if (kind == static_cast<int32_t>(kind)) kind = 0;
      break;
    case 6: case 8: case 10:
      if (kind == static_cast<int32_t>(kind)) kind = 1;
      break;
    default:
      break;
  }
  m_MachineKind = kind;
  return kind;
}

// 80, the standard code that cancels a canned cycle, lies just outside the range.
bool MainFrame::IsCannedCycleG(int32_t g) { return g == 73 || g == 74 || g == 76 || (g >= 81 && g <= 89); }

bool MainFrame::IsIoImageBit0() { return g_MainFrame.FrameView().Flag(plcbit::kMenuLock0) != 0; }
bool MainFrame::IsIoImageBit1() { return g_MainFrame.FrameView().Flag(plcbit::kMenuLock1) != 0; }
bool MainFrame::IsIoImageBit2() { return g_MainFrame.FrameView().Flag(plcbit::kMenuLock2) != 0; }
bool MainFrame::IsAnyIoImageBit0to2() { return IsIoImageBit0() || IsIoImageBit1() || IsIoImageBit2(); }

// The PLC asks in every real-time cycle: the editor kind's counter is looked up by its id only
// after a registration, not in each cycle.
int32_t MainFrame::GetEditorCount() {
  // The counter is stored before the generation, and the release and acquire pair keeps that
  // order: a thread that sees the new generation also sees its counter. An unregistered editor
  // kind stores null, which counts as 0 editors.
  const uint32_t generation = screens::Generation();
  if (generation != m_EditorKindGeneration.load(std::memory_order_acquire)) {
    const ScreenKind* kind = screens::Find("program.editor");
    m_EditorCounter.store(kind ? kind->count : nullptr, std::memory_order_relaxed);
    m_EditorKindGeneration.store(generation, std::memory_order_release);
  }
  int32_t (*count)() = m_EditorCounter.load(std::memory_order_relaxed);
  return count ? count() : 0;
}

bool MainFrame::IsUsbDiskInserted() { return g_MainFrame.FrameView().IsUsbKeyInserted() != 0; }

bool MainFrame::FileExists(const char* path) {
  // Tests by opening for reading, so a file that exists but cannot be opened counts as absent.
  FILE* f = krn::fopen(path, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

void MainFrame::WriteStartUpLog(int32_t level, const char* text) { g_MainFrame.FrameView().WriteStartUpLog(level, text); }

// The pocketing engine reports its sweeps on the graphic channel's progress window, in the CNC
// object's time base.
void MainFrame::InstallPocketProgress() {
  BoolProgressHooks hooks;
  // Each hook fetches the view when it is called and keeps no pointer to the machine, so it
  // follows a later SetViews.
  hooks.timeMs = [] { return static_cast<int64_t>(g_MainFrame.FrameView().GetTimeMs()); };
  hooks.pocketChannel = [] { return g_MainFrame.GetPocketChannel(); };
  hooks.postProgress = [](uint32_t step) {
    // May be null when the channel has no progress window; PostUserMessage401D then drops the
    // step.
    auto* window = static_cast<PegThing*>(g_MainFrame.FrameView().GetProgressWindow(3));
    g_MainFrame.PostUserMessage401D(1, static_cast<int32_t>(step), window);
  };
  SetBoolProgressHooks(hooks);
}
