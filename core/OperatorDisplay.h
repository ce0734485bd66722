// How the engine reports to the operator: alarms and warnings on the message line, keys and
// user messages to the screens, and the start of the GUI thread. The operator interface
// implements it (MainFrame, installed by ConfigureGui); tests install a recording fake. With
// nothing installed, nothing is shown and no GUI runs.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kernel/kernel.h"

class OperatorDisplay {
 public:
  virtual ~OperatorDisplay() = default;

  virtual bool IsMainWindowReady() { return false; }
  virtual void ShowAlarm(int32_t number, const char* text) {}
  virtual void ShowAlarmText(const wchar_t* text) {}
  virtual void ShowWarning(int32_t number, const char* text) {}
  virtual void ShowWarningText(const wchar_t* text) {}
  // The alarm as the message line reads it (UTF-8); empty when no operator interface knows it.
  virtual std::string AlarmLine(int32_t number, const char* text) { return {}; }
  virtual void ClearMessageLine() {}
  // 0 nothing on show, 1 a warning, 2 an alarm.
  virtual int32_t GetWarningState() { return 0; }
  virtual int32_t GetEditorCount() { return 0; }
  virtual void PostKey(int32_t key, int32_t data) {}
  virtual void SaveScreenshot() {}
  // User message 0x401D (word, data) to a window of the operator interface (a channel's
  // progress window); nothing without a window.
  virtual void PostUserMessage401D(int32_t word, int32_t data, void* window) {}
  // User message 0x404F to the main menu screen: all axes referenced.
  virtual void PostMainMenuMessage404F() {}
  // User message 0x402D to the main menu screen: the M95 request ran the M15 sequence.
  virtual void PostMainMenuMessage402D() {}
  // The kind of the channel whose pocket engine runs now: its sweeps are shown on that
  // channel's progress window.
  virtual void SetPocketChannel(int32_t kind) {}

  // The GUI thread, started suspended (0 when there is none).
  virtual HANDLE StartGui() { return 0; }
  // Builds the root window, whose first showing starts the machine cycle, and lets the GUI
  // thread started by StartGui run.
  virtual void RunGui() {}
  // Once the GUI thread has ended: the threads the operator interface still runs end too.
  virtual void EndGui() {}
};

// The display installed (a display that shows nothing while none is).
OperatorDisplay& GetOperatorDisplay();
// Installs `display` (nullptr: none). Done at start-up, before the machine's threads run.
void InstallOperatorDisplay(OperatorDisplay* display);
