// The main frame: soft keys, open screens, message boxes, alarms and warnings.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/MemPool.h"
#include "core/OperatorDisplay.h"
#include "ui/frame/MdiHistory.h"

class PegThing;
class PegPrompt;
class IsoEditorScreen;
class CadEditorWindow;
struct PegBitmap;

// The operator interface's side of the engine's reports.
class MainFrame : public OperatorDisplay {
 public:
  MainFrame() = default;
  ~MainFrame() override = default;
  bool IsMainWindowReady() override;
  void ShowAlarm(int32_t number, const char* text) override;
  void ShowAlarmText(const wchar_t* text) override;
  void ShowWarning(int32_t number, const char* text) override;
  void ShowWarningText(const wchar_t* text) override;
  void ClearMessageLine() override;
  // 0 nothing on show, 1 a warning, 2 an alarm.
  int32_t GetWarningState() override;
  // The message line as the operator reads it ("A<code> <text>" or "W<code> <text>"), empty
  // while nothing is on show.
  std::string GetMessageLine();
  int32_t GetEditorCount() override;
  void PostKey(int32_t key, int32_t data) override;
  void SaveScreenshot() override;
  // Posts user message 0x401D (word, data) to a window; nothing without a window.
  void PostUserMessage401D(int32_t word, int32_t data, PegThing* window);
  void PostUserMessage401D(int32_t word, int32_t data, void* window) override {
    PostUserMessage401D(word, data, static_cast<PegThing*>(window));
  }
  // User message 0x404F to the main menu screen (all axes referenced); counted until that
  // screen exists.
  void PostMainMenuMessage404F() override { ++m_MainMenu404F; }
  int32_t m_MainMenu404F = 0;
  // User message 0x402D to the main menu screen (the M95 request ran the M15 sequence); counted
  // until that screen exists.
  void PostMainMenuMessage402D() override { ++m_MainMenu402D; }
  int32_t m_MainMenu402D = 0;
  // Type of the channel running the current pocket-on-profile cycle (3 = graphic).
  int32_t GetPocketChannel() const { return m_PocketChannel; }
  void SetPocketChannel(int32_t type) { m_PocketChannel = type; }
  // The GUI kit's thread and root window (GuiStartUp).
  HANDLE StartGui() override;
  void RunGui() override;
  // Plugs the pocketing engine's progress into the machine (start-up, before any cycle runs).
  static void InstallPocketProgress();

  // Until the operator interface runs headless, what would be shown is recorded: every call,
  // the oldest half dropped when the record is full (the supervision repeats its alarms on
  // every turn of the "Bios" thread).
  struct PostedKey {
    int32_t key;
    int32_t data;
  };
  static constexpr size_t kShownLimit = 4096;
  std::vector<PostedKey> m_PostedKeys;
  std::vector<std::string> m_Shown;
  int32_t m_Screenshots = 0;
  // Set once the main window exists and the GUI has started.
  std::atomic<bool> m_MainWindowReady{false};  // set by the GUI thread, read by "Bios"
  int32_t m_LinesCleared = 0;

 private:
  void Record(std::string message);
  void PutAlarm(std::string line);
  void PutWarning(std::string line);

  int32_t m_PocketChannel = 0;
  // The message line: the first alarm stays until the line is cleared; a warning enters the
  // active list once and is shown when nothing else is. Callers run on any thread.
  std::mutex m_LineLock;
  std::string m_Line;
  bool m_AlarmShown = false;
  bool m_WarningShown = false;
  std::vector<std::string> m_ActiveMessages;
 public:
  // ==== Clipboard and release jobs, editor slots, MDI history, shared files, pictures =========
  // (MainFrame_Clipboard.cpp, MainFrame_Editors.cpp, MainFrame_Files.cpp, MainFrame_Pictures.cpp)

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
  IsoEditorScreen* GetEditorSlot(int32_t slot) const {
    return slot == 1 || slot == 2 ? m_EditorSlot[slot - 1] : nullptr;
  }
  CadEditorWindow* GetCadEditor() const { return m_CadEditor; }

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
  void LoadToolColorTable();
  void SaveToolColorTable();
  bool SetMillingDefaults(PegThing* returnTo);
  bool SetLatheDefaults(PegThing* returnTo);

  // Pictures and screenshots.
  PegBitmap* LoadImageBin(const char* name, int32_t defaultKind, int32_t gNumber);
  PegBitmap* LoadImageBinPlc(const char* name, int32_t defaultKind) {
    return LoadImageBin(name, defaultKind, -1);
  }
  // Releases a picture of LoadImageBin (its pixels unless they are a built-in substitute's).
  static void FreeImageBin(PegBitmap* bitmap);
  // The whole screen as a BMP file; false when the file could not be written.
  bool SaveScreenBitmap(const char* path);
  // Screenshots saved in this run (C:\TEMP\IMG<n>.BMP).
  int32_t GetScreenshotCount() const { return m_ScreenshotCounter.load(); }

  // The last message box asked for by these parts (title, text), until the frame's message
  // boxes take them over.
  std::pair<int32_t, int32_t> m_LastFileBox{0, 0};
  // Modal dialogs shown (each blanks the soft keys), until the frame's soft keys take them over.
  std::atomic<int32_t> m_SoftKeysBlanked{0};

 private:
  friend class MainFrameProbe;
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

  IsoEditorScreen* m_EditorSlot[2] = {nullptr, nullptr};
  CadEditorWindow* m_CadEditor = nullptr;
  char m_EditName[256] = {};
  std::wstring m_EditSuffix = L"\\UNTITLED.TXT";
  char m_LastOpenFile[256] = {};
  char m_SlotFile[2][256] = {};
  uint8_t m_EditorOpenFlag = 0;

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
};

extern MainFrame g_MainFrame;
