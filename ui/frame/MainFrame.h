// The main frame: soft keys, open screens, message boxes, alarms and warnings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

  // Until the operator interface runs headless, what would be shown is recorded.
  struct PostedKey {
    int32_t key;
    int32_t data;
  };
  std::vector<PostedKey> m_PostedKeys;
  std::vector<std::string> m_Shown;
  int32_t m_Screenshots = 0;
};

extern MainFrame g_MainFrame;
