// The root window: 800 x 600, behind every screen. Its top band shows the PLC state, the title of
// the current screen, the free memory, the date, the time, an over-temperature field and the page
// number; the message line (alarms, warnings) lies over the band while a message is on show; the
// bottom row holds the eight soft keys. It also owns the alarm and warning history file's writer,
// start-up load and trim.
#pragma once

#include <atomic>
#include <mutex>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/gui.h"

class ServiceScreen;
class PegTextButton;

// User messages to the root window.
namespace ui {
constexpr uint16_t MSG_ALARM = 0x4016;
constexpr uint16_t MSG_WARNING = 0x4017;
constexpr uint16_t MSG_CLEAR_LINE = 0x4018;
constexpr uint16_t MSG_NO_MEMORY = 0x401A;
constexpr uint16_t MSG_STARTUP_TASKS = 0x4024;
constexpr uint16_t MSG_ALARM_TEXT = 0x404C;
constexpr uint16_t MSG_WARNING_TEXT = 0x404D;
// The history file could not be written from another thread: the GUI thread shows the box.
constexpr uint16_t MSG_HISTORY_FAILED = 0x40F0;
constexpr int32_t kHalfSecondTimer = 3;
}  // namespace ui

// The history's machine path.
constexpr const char* kAlarmHistoryPath = "C:\\SYS\\STORY-WRN-ALR.TXT";

class FrameMachine;

class MainWindow : public PegWindow {
 public:
  MainWindow(int x = 0, int y = 0);
  ~MainWindow() override;
  SIGNED Message(const PegMessage& mesg) override;

  // ---- Soft keys and title ---------------------------------------------------------------------
  void SetSoftKeyText(int32_t textId, int32_t index);
  void SetSoftKeyString(const wchar_t* text, int32_t index);
  void SetSoftKeyColor(int32_t index, UCHAR color);
  void SetSoftKeyColorForId(int32_t index, int32_t textId);
  void SetTitleAndSoftKeys(const int32_t keys[8], int32_t titleId);
  void SetTitleWithText(int32_t titleId, const wchar_t* text);
  void DrawSoftKeyLabel(int32_t index);
  void ShowMessageText(const wchar_t* text);

  // ---- Message line ----------------------------------------------------------------------------
  void ShowAlarmLine(int32_t code, const char* text, const wchar_t* wide);
  void ShowWarningLine(int32_t code, const char* text, const wchar_t* wide);
  void ClearMessageLine();
  void SetMessageLine(const wchar_t* text);
  void SetMessageLineColor(int32_t index, UCHAR color);
  void EnableBlink() { m_BlinkOn = true; }
  void DisableBlink() { m_BlinkOn = false; }
  void SetBlinkColor(UCHAR color) { m_BlinkColor = color; }
  // The text id of an alarm code 0..571 (-1 outside), and its text.
  static int32_t AlarmTextId(int32_t code);
  static const wchar_t* AlarmTextOf(int32_t code);
  // The line an alarm shows: the wide text, or the 8-bit text (code -1), or the code's text with
  // the 8-bit text and ": " before it; empty when there is nothing to show.
  static std::wstring AlarmLineText(int32_t code, const char* text, const wchar_t* wide);
  // The line as shown, with its index suffix (any thread).
  std::wstring GetShownLine();
  bool IsMessageLineShown() const { return m_MessageLine->Parent() == this; }

  // ---- Top band --------------------------------------------------------------------------------
  void RefreshTopBand();
  void ShowTemperature();
  void HideTemperature();
  void RefreshStatusFields();
  void RefreshTemperature();
  void RefreshPlcState();
  bool IsTemperatureShown() const { return m_TemperatureShown; }

  // ---- Alarm and warning history ---------------------------------------------------------------
  // Appends "A" (kind 0) or "W" (kind 1) with date and time; any thread.
  void WriteAlarmHistory(const wchar_t* text, int32_t kind);
  std::string MendCutHistory();
  void LoadAlarmHistory();
  void SaveAlarmHistory();
  void FreeHistoryList() { m_HistoryList.clear(); }
  size_t GetHistoryCount() const { return m_HistoryList.size(); }

 private:
  FrameMachine& m_Machine;  // the frame's, handed at install
  friend class MainWindowProbe;  // the tests' view of the band and the soft keys

  void FirstShow();
  void StartUpTasks();
  void ReportHistoryFailure(bool failed);
  void ShowHistoryFailureBox();
  std::wstring LineWithSuffix() const;

  PegPrompt* m_PlcState;
  PegPrompt* m_Temperature;
  PegPrompt* m_Page;
  PegPrompt* m_MessageLine;
  PegPrompt* m_Time;
  PegPrompt* m_Date;
  PegPrompt* m_Memory;
  PegPrompt* m_Title;
  PegTextButton* m_Keys[8];
  std::wstring m_MessageText;
  std::wstring m_TitleText = L" ";
  std::vector<std::wstring> m_HistoryList;
  bool m_TemperatureAlarm = false;
  bool m_TemperatureShown = false;
  bool m_WarningMode = false;
  bool m_BlinkOn = false;
  bool m_BlinkPhase = false;
  UCHAR m_BlinkColor = PegColorLightGray;
  int32_t m_AlarmTextIds[572];
  PegThing* m_MainMenu = nullptr;
  bool m_Shown = false;
  // Set by writers on any thread.
  std::atomic<bool> m_HistoryErrorLogged{false};
  std::atomic<bool> m_HistoryBoxShown{false};
  // The shown line for other threads.
  std::mutex m_ShownLineLock;
  std::wstring m_ShownLine;
};

// Globals of the start-up: the language and the end of the root window's first showing.
extern int32_t CurrentLanguage;
