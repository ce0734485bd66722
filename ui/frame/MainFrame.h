// The main frame: soft keys, open screens, message boxes, alarms and warnings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PegThing;

class MainFrame {
 public:
  MainFrame() = default;
  virtual ~MainFrame() = default;
  bool IsMainWindowReady();
  void ShowAlarm(int32_t number, const char* text);
  void ShowAlarmText(const wchar_t* text);
  void ShowWarning(int32_t number, const char* text);
  void ShowWarningText(const wchar_t* text);
  void ClearMessageLine();
  int32_t GetWarningState();
  int32_t GetEditorCount();
  void PostKey(int32_t key, int32_t data);
  void SaveScreenshot();
  // Posts user message 0x401D (word, data) to a window; nothing without a window.
  void PostUserMessage401D(int32_t word, int32_t data, PegThing* window);
  // User message 0x404F to the main menu screen (all axes referenced); counted until that
  // screen exists.
  void PostMainMenuMessage404F() { ++m_MainMenu404F; }
  int32_t m_MainMenu404F = 0;
  // Type of the channel running the current pocket-on-profile cycle (3 = graphic).
  int32_t GetPocketChannel() const { return m_PocketChannel; }
  void SetPocketChannel(int32_t type) { m_PocketChannel = type; }
  // Plugs the pocketing engine's progress into the machine (start-up, before any cycle runs).
  static void InstallPocketProgress();

  // Until the operator interface runs headless, what would be shown is recorded.
  struct PostedKey {
    int32_t key;
    int32_t data;
  };
  std::vector<PostedKey> m_PostedKeys;
  std::vector<std::string> m_Shown;
  int32_t m_Screenshots = 0;
  // Set once the main window exists and the GUI has started.
  bool m_MainWindowReady = false;
  int32_t m_LinesCleared = 0;

 private:
  int32_t m_PocketChannel = 0;
};

extern MainFrame g_MainFrame;
