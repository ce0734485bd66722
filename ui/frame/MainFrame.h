// The main frame: soft keys, open screens, message boxes, alarms and warnings.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/OperatorDisplay.h"

class PegThing;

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
  // Set by the channel thread that runs the cycle, read by the boolean engine on any channel's.
  int32_t GetPocketChannel() const { return m_PocketChannel.load(std::memory_order_relaxed); }
  void SetPocketChannelType(int32_t type) {
    m_PocketChannel.store(type, std::memory_order_relaxed);
  }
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

  std::atomic<int32_t> m_PocketChannel{0};
  // The message line: the first alarm stays until the line is cleared; a warning enters the
  // active list once and is shown when nothing else is. Callers run on any thread.
  std::mutex m_LineLock;
  std::string m_Line;
  bool m_AlarmShown = false;
  bool m_WarningShown = false;
  std::vector<std::string> m_ActiveMessages;
};

extern MainFrame g_MainFrame;
