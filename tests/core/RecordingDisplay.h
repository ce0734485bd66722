// The operator display of the engine's tests: it records every report instead of showing it.
// Lines read as on the message line ("A<code> <text>", "W<code> <text>"); an alarm outranks a
// warning until the line is cleared, and nothing counts as shown before the main window.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/OperatorDisplay.h"

class RecordingDisplay : public OperatorDisplay {
 public:
  // The one recording display, installed as the operator display on every call.
  static RecordingDisplay& Installed() {
    static RecordingDisplay display;
    InstallOperatorDisplay(&display);
    return display;
  }

  bool IsMainWindowReady() override { return m_MainWindowReady; }
  void ShowAlarm(int32_t number, const char* text) override { Put(2, Line('A', number, text)); }
  void ShowAlarmText(const wchar_t*) override { Put(2, "A"); }
  void ShowWarning(int32_t number, const char* text) override { Put(1, Line('W', number, text)); }
  void ShowWarningText(const wchar_t*) override { Put(1, "W"); }
  void ClearMessageLine() override {
    std::lock_guard<std::mutex> lock(m_Lock);
    ++m_LinesCleared;
    m_State = 0;
  }
  int32_t GetWarningState() override {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_State;
  }
  void PostKey(int32_t key, int32_t data) override { m_PostedKeys.push_back({key, data}); }
  void SaveScreenshot() override { ++m_Screenshots; }
  // Posted from the compile threads: kept under the lock until TakePosts.
  void PostUserMessage401D(int32_t word, int32_t data, void* window) override {
    if (window == nullptr) return;
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Posts.push_back({word, data, window});
  }
  void PostMainMenuMessage404F() override { ++m_MainMenu404F; }
  void PostMainMenuMessage402D() override { ++m_MainMenu402D; }

  struct Post {
    int32_t word;
    int32_t data;
    void* window;
  };
  // The 0x401D messages posted since the last call, oldest first.
  std::vector<Post> TakePosts() {
    std::lock_guard<std::mutex> lock(m_Lock);
    std::vector<Post> out;
    out.swap(m_Posts);
    return out;
  }

  struct PostedKey {
    int32_t key;
    int32_t data;
  };
  std::vector<std::string> m_Shown;
  std::vector<PostedKey> m_PostedKeys;
  int32_t m_Screenshots = 0;
  int32_t m_LinesCleared = 0;
  int32_t m_MainMenu404F = 0;
  int32_t m_MainMenu402D = 0;
  bool m_MainWindowReady = false;

 private:
  static std::string Line(char letter, int32_t number, const char* text) {
    std::string line(1, letter);
    line += std::to_string(number);
    line += ' ';
    if (text) line += text;
    return line;
  }
  void Put(int32_t state, std::string line) {
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_MainWindowReady && state > m_State) m_State = state;
    m_Shown.push_back(std::move(line));
  }

  std::mutex m_Lock;
  int32_t m_State = 0;
  std::vector<Post> m_Posts;
};
