// The main frame: the one object through which every screen reaches the rest of the operator
// interface: the registry of open screens and their soft keys, the posts on the GUI kit's queue,
// message boxes, the busy window and confirmations, alarms, warnings and the active message
// list. It implements the engine's operator display.
//
// Threads: the registry, focus, soft-key and message-box operations run on the GUI thread; the
// posts and the alarm and warning entries run on any thread (they queue messages and set flags).
// Locks: the message lock (active message list) may be held while the history lock is taken,
// never the other way round.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/MemPool.h"
#include "core/OperatorDisplay.h"
#include "ui/frame/MdiHistory.h"
#include "ui/frame/ScreenViews.h"

class PegThing;
class PegPrompt;
struct PegBitmap;
class PegWindow;
class PegProgressBar;
class PegProgressWindow;
struct PegMessage;
class MainWindow;
class ServiceScreen;
class MessageBox;
class MainMenuAccess;

class MainFrame : public OperatorDisplay {
 public:
  MainFrame();
  ~MainFrame() override;
  MainFrame(const MainFrame&) = delete;
  MainFrame& operator=(const MainFrame&) = delete;

  static constexpr int32_t kScreenTableSize = 20;
  static constexpr int32_t kScreenLimit = 19;
  static constexpr int32_t kWarningCount = 50;

  // ---- Registry of open screens and focus (GUI thread) -----------------------------------------
  // Enters a new screen or updates a registered one's title and keys (key 0 leftmost) and shows
  // them; at 19 screens a new screen is refused.
  void RegisterScreen(PegThing* screen, int32_t title, int32_t key0, int32_t key1, int32_t key2,
                      int32_t key3, int32_t key4, int32_t key5, int32_t key6, int32_t key7);
  // Removes the screen; the screen registered before it takes the focus again (type 14); with
  // `flag` 1 the next screen in table order does when none can.
  void UnregisterScreen(PegThing* screen, int32_t flag);
  bool IsScreenRegistered(PegThing* screen);
  void SwitchToNextScreen(PegThing* skip);
  void ApplySoftKeys(PegThing* screen);
  void ShowScreen(PegThing* screen);
  void SetCurrentScreen(PegThing* screen);
  void FocusObject(PegThing* object);
  PegThing* GetCurrentScreen() const { return m_CurrentScreen; }
  int32_t GetScreenCount() const { return m_ScreenCount; }
  int32_t GetCycleIndex() const { return m_CycleIndex; }
  // True (after the message box 1060 / 421) when no further screen may be opened.
  bool CheckWindowLimit(PegThing* returnTo);
  void SetMainMenuSoftKeys();

  // ---- Root window and main menu
  // ------------------------------------------------------------------
  void SetMainWindow(MainWindow* window) { m_MainWindow = window; }
  MainWindow* GetMainWindow() const { return m_MainWindow; }
  // Set once the root window's first showing is complete; alarms are shown from then on.
  void SetGuiStarted(bool started) { m_GuiStarted = started; }
  bool IsGuiStarted() const { return m_GuiStarted; }
  bool IsMainWindowReady() override { return m_GuiStarted; }
  // The main menu sets itself as it is built (null when it goes): the screen, its window and
  // what the frame asks of it.
  void SetMainMenu(ServiceScreen* screen, PegThing* window, MainMenuAccess* access);
  ServiceScreen* GetMainMenuScreen() const { return m_MainMenuScreen; }
  // The main menu as a window, for the screens that post it their answers.
  PegThing* GetMainMenuWindow() const { return m_MainMenuWindow; }
  void ResetMainMenu();
  void SetMainMenuValue(int32_t value);
  // The line inside the called sub-program ("M98P") from which a restart goes on; 0 none.
  void SetRestartSubLine(int32_t line) { m_RestartSubLine = line; }
  void ResetRestartSubLine() { m_RestartSubLine = 0; }
  int32_t GetRestartSubLine() const { return m_RestartSubLine; }
  void SetSoftKeyText(int32_t textId, int32_t index);
  void SetSoftKeyString(const wchar_t* text, int32_t index);
  void ForwardToMainWindow(int32_t titleId, const wchar_t* text);

  // ---- Posts on the GUI kit's queue (any thread) ----------------------------------------------
  // Key down; for Enter (13) the key up follows 100 ms later.
  void PostKey(int32_t key, int32_t data) override;
  void PostPegMessage(PegMessage message);
  void PostUserMessage401D(int32_t word, int32_t data, PegThing* window);
  void PostUserMessage401D(int32_t word, int32_t data, void* window) override {
    PostUserMessage401D(word, data, static_cast<PegThing*>(window));
  }
  void PostMainMenuMessage402D() override;
  void PostMainMenuMessage404F() override;

  // ---- Small queries
  // ------------------------------------------------------------------------------ General
  // parameter 49 reduced to a machine kind: 0 milling, 1 lathe, others unchanged.
  double GetMachineType();
  static bool IsCannedCycleG(int32_t g);
  static bool IsIoImageBit0();
  static bool IsIoImageBit1();
  static bool IsIoImageBit2();
  static bool IsAnyIoImageBit0to2();
  int32_t GetEditorCount() override;
  // The hardware address of "ether0", handed over by the FTP server's interface set-up.
  void SetMacAddress(const uint8_t address[6]) {
    for (int i = 0; i < 6; ++i) m_MacAddress[i] = address[i];
  }
  void GetMacAddress(uint8_t address[6]) const {
    for (int i = 0; i < 6; ++i) address[i] = m_MacAddress[i];
  }
  static bool IsUsbDiskInserted();
  static bool FileExists(const char* path);
  static void WriteStartUpLog(int32_t level, const char* text);
  // The history lock (the alarm and warning history file).
  void Lock() { m_HistoryLock.lock(); }
  void Unlock() { m_HistoryLock.unlock(); }
  int32_t GetAccessLevel() const { return m_AccessLevel; }
  void SetAccessLevel(int32_t level) { m_AccessLevel = level; }
  int32_t GetEditorHandOver() const { return m_EditorHandOver; }
  void SetEditorHandOver(int32_t n) { m_EditorHandOver = n; }
  void ResetEditorHandOver() { m_EditorHandOver = 0; }
  PegThing* GetProgressTarget() const { return m_ProgressTarget; }
  void SetProgressTarget(PegThing* target) { m_ProgressTarget = target; }
  // A trace was copied into a pitch-error file while the automatic mapping was open: the
  // pitch-error table reloads its file.
  bool IsMappingFileSaved() const { return m_MappingFileSaved != 0; }
  void SetMappingFileSaved(bool saved) { m_MappingFileSaved = saved ? 1 : 0; }

  // ---- Message boxes, busy window, confirmation (GUI thread) -----------------------------------
  // Each runs the box modally and returns its result once the operator has closed it; the focus
  // then goes back to `returnTo` unless that screen was closed meanwhile.
  int32_t ShowMessageBox(int32_t titleId, int32_t textId, PegThing* returnTo, const wchar_t* extra);
  int32_t ShowMessageBoxNoReturn(int32_t titleId, int32_t textId, const wchar_t* extra);
  int32_t ShowMessageBoxTitled(const wchar_t* title, int32_t textId, const wchar_t* extra);
  int32_t ShowMessageBoxTitledReturn(const wchar_t* title, int32_t textId, PegThing* returnTo,
                                     const wchar_t* extra);
  // "Writing file done" (text 478) under the title, followed by where the files went (their
  // paths, ", " between them).
  int32_t ShowFilesWritten(int32_t titleId, PegThing* returnTo,
                           std::initializer_list<const char*> paths);
  int32_t ShowStartupErrorReport(int32_t titleId, PegThing* returnTo);
  void ShowBusyWindow(int32_t textId);
  void UpdateBusyWindow(int32_t value);
  void CloseBusyWindow(PegThing* screen);
  void CloseBusyWindowFocus(PegThing* object);
  bool IsBusy() const { return m_Busy; }
  // True when confirmed, never for a `returnTo` that was closed while the question ran.
  bool ConfirmAction(int32_t titleId, PegThing* returnTo);

  // ---- Alarms, warnings and the active message list (any thread) --------------------------------
  void ShowAlarm(int32_t number, const char* text) override;
  void ShowAlarmText(const wchar_t* text) override;
  void ShowWarning(int32_t number, const char* text) override;
  void ShowWarningText(const wchar_t* text) override;
  std::string AlarmLine(int32_t number, const char* text) override;
  void ClearMessageLine() override;
  // 0 nothing on show, 1 a warning, 2 an alarm.
  int32_t GetWarningState() override;
  bool IsAlarmShown() const { return m_AlarmShown; }
  bool IsWarningShown() const { return m_WarningShown; }
  bool IsMessageShown() const { return m_MessageShown; }
  // 0 added, 1 refused (bad code, or a text already listed).
  int32_t AddActiveMessage(const char* text, int32_t code, const wchar_t* wide);
  // The entry (a copy), which becomes the shown one; empty outside the list.
  std::wstring GetActiveMessage(int32_t index);
  int32_t GetActiveMessageCount();
  int32_t GetShownMessageIndex() const { return m_ShownMessageIndex; }
  void ClearActiveMessages();
  // The text of a warning code 0..49 or an alarm code 0..571 (LS of its text id).
  const wchar_t* WarningText(int32_t code) const;
  // The text id of a warning (the blank text 651 for a number without one).
  int32_t WarningTextId(int32_t code) const;
  static const wchar_t* AlarmText(int32_t code);
  // The message line as shown (with its index suffix), as UTF-8; any thread.
  std::string GetMessageLine();

  // A line queued for the root window with its alarm or warning message.
  struct PendingLine {
    int32_t code = 0;
    bool hasText = false;
    std::string text;
    bool hasWide = false;
    std::wstring wide;
  };
  // The root window takes the line of each 0x4016, 0x4017, 0x404C, 0x404D in queue order.
  bool TakePendingLine(PendingLine* out);

  // ---- Start of the GUI (GuiStartUp) ------------------------------------------------------------
  HANDLE StartGui() override;
  void RunGui() override;
  void EndGui() override;
  // Type of the channel running the current pocket-on-profile cycle (3 = graphic).
  // Set by the channel thread that runs the cycle, read by the boolean engine on any channel's.
  int32_t GetPocketChannel() const { return m_PocketChannel.load(std::memory_order_relaxed); }
  void SetPocketChannel(int32_t kind) override { SetPocketChannelType(kind); }
  void SetPocketChannelType(int32_t type) {
    m_PocketChannel.store(type, std::memory_order_relaxed);
  }
  // Plugs the pocketing engine's progress into the machine (start-up, before any cycle runs).
  static void InstallPocketProgress();
  // Screenshot of the PLC's event 613 (the picture files' part of the frame).
  void SaveScreenshot() override;

  // Tests: back to the state after construction (no window, no screens, empty lists).
  void ResetForTest();

  // What the screens and the frame's parts read and command on the machine: one object that
  // implements every folder's view (the controller's EngineScreenMachine, a test's fake), handed
  // at install (start-up, before the GUI starts); it outlives the frame. Any thread (the
  // pocketing progress reads it on the channels' threads).
  template <class AllViews>
  void SetMachine(AllViews& machine) {
    SetViews(ScreenViews::Of(machine));
  }
  void SetViews(const ScreenViews& views);
  // Each feature folder's view of it (ui/frame/ScreenViews.h).
  ScreenViews Views() const;
  // The frame's own view of the machine (its parts' reads and commands).
  FrameMachine& FrameView() const { return Views().Get<FrameMachine>(); }

  // ---- The widgets half of the frame (clipboard, editor slots, MDI history, shared files,
  // pictures): its members and operations go in this block. ----------------------------------
  // BEGIN widgets block
  // ==== Clipboard and release jobs, editor slots, MDI history, shared files, pictures =========
  // (MainFrame_Clipboard.cpp, MainFrame_Editors.cpp, MainFrame_Files.cpp,
  // MainFrame_Screenshots.cpp)

  // Program-line clipboard (GUI thread): 8-bit lines, each a block of the frame's pool.
  bool AppendProgramLine(const char* text, PegThing* returnTo);
  void ClearProgramLines();
  int32_t GetProgramLineCount() const { return static_cast<int32_t>(m_Clipboard.size()); }
  const char* GetProgramLine(int32_t index) const;
  int32_t GetProgramLineBytes() const { return m_ClipboardBytes; }
  // After a paste: the editor owns the blocks of the clipboard's lines; the clipboard takes
  // fresh copies of them and forgets the originals (never frees them).
  void CopyProgramLines(PegThing* returnTo);
  // The direct list, for the editor's paste (it inserts these pointers into its program).
  std::deque<char*>& ProgramLines() { return m_Clipboard; }

  // Background release of program lines ("Del. mem. prog. ISO") and of the graphic channel's
  // last simulated program ("Del. mem. draw").
  void StartDeleteIsoProgramMemory();
  // Any thread: hands the lines over (the caller's list receives what was still queued).
  void QueueLinesForRelease(std::deque<char*>& lines);
  void StartDeleteDrawMemory();
  // Frame destruction: ends the release job and waits for it and the last draw release.
  void StopReleaseJobs();
  unsigned DeleteIsoProgramMemoryJob();
  unsigned DeleteDrawMemoryJob();
  // Lines queued and not yet released (for tests and the benchmark).
  size_t GetPendingReleaseCount();
  int32_t GetDrawReleaseCount() const { return m_DrawReleases.load(); }

  // Editor slots and the last open program (C:\SYS\CNC_DATA.TXT).
  void SetEditFileName(const wchar_t* path);
  void SetEditSuffix(const wchar_t* text);
  void SetLastOpenFile(const wchar_t* path);
  char* GetFilePath() { return m_EditName; }
  char* GetLastOpenFile() { return m_LastOpenFile; }
  void OpenEditor(int32_t mode);
  void ReleaseEditorSlot(int32_t slot);
  bool HasFreeEditorSlot() const { return !m_EditorSlot[0] || !m_EditorSlot[1]; }
  bool IsEditFileNotOpen() const;
  bool IsEditFileNotOpen2() const;
  void SetEditorLocked(uint8_t flag) { m_EditorOpenFlag = flag; }
  void SaveLastOpenFile();
  void LoadLastOpenFile();
  // The editor screens (ui/program/IsoEditorScreen.h, cad/CadEditorWindow.h).
  PegThing* GetEditorSlot(int32_t slot) const {
    return slot == 1 || slot == 2 ? m_EditorSlot[slot - 1] : nullptr;
  }
  PegThing* GetCadEditor() const { return m_CadEditor; }
  // The CAD editor's destructor: the editor it names is gone.
  void ReleaseCadEditor(PegThing* editor) {
    if (m_CadEditor == editor) m_CadEditor = nullptr;
  }

  // MDI command history (C:\TEMP\MDI.TXT).
  MdiHistory& GetMdiHistory() { return m_MdiHistory; }

  // Shared small files.
  void LoadSysTags();
  const char* GetSysTag(int32_t n) const;
  struct ManualListRecord {
    int32_t id = 0;
    wchar_t caption[301] = {};
    char text[301] = {};
    PegPrompt* item = nullptr;
    uint8_t flag = 0;
  };
  std::vector<ManualListRecord>& GetManualList() { return m_ManualList; }
  void SaveManualListActive();
  void LoadManualListActive();
  // Empties the list; items that no screen has added anywhere are deleted.
  void ClearManualList();
  static constexpr int kToolColors = 9;
  struct ToolColorTable {
    uint8_t enabled = 0;
    int32_t tool[kToolColors] = {};
    int32_t color[kToolColors] = {};
  };
  ToolColorTable& GetToolColors() { return m_ToolColors; }
  // The names the graphics use: the viewport reads the table in place, the dialog copies it.
  ToolColorTable& GetToolColorTable() { return m_ToolColors; }
  void SetToolColorTable(const ToolColorTable& table) { m_ToolColors = table; }
  void LoadToolColorTable();
  void SaveToolColorTable();
  bool SetMillingDefaults(PegThing* returnTo);
  bool SetLatheDefaults(PegThing* returnTo);

  // Screenshots (the macro screens' picture files are macros/MacroPictures.h).
  // The whole screen as a BMP file; false when the file could not be written.
  bool SaveScreenBitmap(const char* path);
  // Screenshots saved in this run (C:\TEMP\IMG<n>.BMP).
  int32_t GetScreenshotCount() const { return m_ScreenshotCounter.load(); }

  // The last message box these parts showed (title, text).
  std::pair<int32_t, int32_t> m_LastFileBox{0, 0};

 private:
  friend class MainFrameProbe;
  mutable std::mutex m_ViewsLock;
  ScreenViews m_Views;  // under m_ViewsLock
  void ShowFileBox(int32_t title, int32_t text, PegThing* returnTo);
  bool SetMachineSet(bool lathe, PegThing* returnTo);
  char* AllocLine(const char* text);

  MemPool m_LinePool;
  int32_t m_LineAllocsLeft = -1;  // tests: allocations that succeed before the pool fails
  std::deque<char*> m_Clipboard;
  int32_t m_ClipboardBytes = 0;
  std::mutex m_ReleaseLock;
  std::deque<char*> m_ReleaseQueue;
  std::atomic<size_t> m_ReleaseHeld{0};  // lines the job has taken and not yet released
  std::atomic<uint8_t> m_ReleaseRun{1};
  HANDLE m_ReleaseThread = 0;
  HANDLE m_ReleaseWake = 0;
  std::mutex m_DrawReleaseLock;
  HANDLE m_DrawReleaseThread = 0;
  std::atomic<int32_t> m_DrawReleases{0};

  PegThing* m_EditorSlot[2] = {nullptr, nullptr};
  PegThing* m_CadEditor = nullptr;
  char m_EditName[256] = {};
  std::wstring m_EditSuffix = L"\\UNTITLED.TXT";
  char m_LastOpenFile[256] = {};
  char m_SlotFile[2][256] = {};
  uint8_t m_EditorOpenFlag = 0;
  int32_t m_RestartSubLine = 0;

  MdiHistory m_MdiHistory;
  std::vector<std::string> m_SysTags;
  std::vector<ManualListRecord> m_ManualList;
  ToolColorTable m_ToolColors;
  std::atomic<int32_t> m_ScreenshotCounter{0};
  // Constructed after the members above and destroyed before them: ends the release jobs.
  struct JobsGuard {
    MainFrame* frame;
    ~JobsGuard() {
      frame->StopReleaseJobs();
      frame->ClearManualList();
    }
  } m_JobsGuard{this};
  // ==== end of clipboard, editor slots, MDI history, shared files, pictures ====================
 public:
  // END widgets block

 private:
  struct ScreenEntry {
    PegThing* screen = nullptr;
    int32_t title = 0;
    int32_t keys[8] = {};
  };
  void Reactivate(PegThing* screen);
  bool EndBusyWindow();
  void MarkLineShown(bool alarm);
  void PostAlarm(uint16_t type, int16_t word, PendingLine line, const std::wstring* first);
  void PostWarning(uint16_t type, PendingLine line, const char* text, const wchar_t* wide);
  void PostToMainWindow(uint16_t type, int16_t word, PendingLine line);
  int32_t RunMessageBox(MessageBox* box, PegThing* returnTo);
  std::wstring BuildWarning(const char* text, int32_t code) const;

  int32_t m_AccessLevel = 0;
  ScreenEntry m_Screens[kScreenTableSize];
  int32_t m_CycleIndex = 0;
  std::atomic<MainWindow*> m_MainWindow{nullptr};
  ServiceScreen* m_MainMenuScreen = nullptr;
  PegThing* m_MainMenuWindow = nullptr;
  MainMenuAccess* m_MainMenuAccess = nullptr;
  int32_t m_ScreenCount = 0;
  MessageBox* m_MessageBox = nullptr;
  PegProgressWindow* m_BusyWindow = nullptr;
  PegProgressBar* m_BusyBar = nullptr;
  PegThing* m_CurrentScreen = nullptr;
  int32_t m_EditorHandOver = 0;
  PegThing* m_ProgressTarget = nullptr;
  uint8_t m_MappingFileSaved = 0;
  double m_MachineKind = 0;
  std::atomic<uint8_t> m_MacAddress[6] = {};
  int32_t m_WarningTextIds[kWarningCount];
  std::vector<PegThing*> m_ScreenOrder;  // most recently registered first
  bool m_Busy = false;
  // Polled across threads: the GUI started, and what the message line shows.
  std::atomic<bool> m_GuiStarted{false};
  std::atomic<uint8_t> m_MessageShown{0};
  std::atomic<uint8_t> m_AlarmShown{0};
  // The editor kind's live counter, as the screen registry had it at this registration count.
  std::atomic<uint32_t> m_EditorKindGeneration{0};
  std::atomic<int32_t (*)()> m_EditorCounter{nullptr};
  std::atomic<uint8_t> m_WarningShown{0};
  // The code of the warning on show (-1: a text, such as a program's display message).
  std::atomic<int32_t> m_ShownWarningCode{0};
  std::atomic<int32_t> m_PocketChannel{0};

  // The message lock: the active message list, the shown index, the queued lines and the texts
  // of the alarms already written while the first one stays on show.
  std::mutex m_MessageLock;
  std::vector<std::wstring> m_ActiveMessages;
  std::atomic<int32_t> m_ShownMessageIndex{0};
  std::deque<PendingLine> m_PendingLines;
  std::vector<std::wstring> m_AlarmsWritten;
  std::mutex m_HistoryLock;
};

extern MainFrame g_MainFrame;
