#include "ui/frame/MainFrame.h"

#include <string>

#include "core/CNC.h"
#include "geometry/boolean/BoolProgress.h"
#include "platform/gui/PegMessageQueue.h"
#include "platform/gui/PegThing.h"

MainFrame g_MainFrame;

bool MainFrame::IsMainWindowReady() { return m_MainWindowReady; }

void MainFrame::ShowAlarm(int32_t number, const char* text) {
  m_Shown.push_back("A" + std::to_string(number) + " " + (text ? text : ""));
}

void MainFrame::ShowAlarmText(const wchar_t*) { m_Shown.push_back("A"); }

void MainFrame::ShowWarning(int32_t number, const char* text) {
  m_Shown.push_back("W" + std::to_string(number) + " " + (text ? text : ""));
}

void MainFrame::ShowWarningText(const wchar_t*) { m_Shown.push_back("W"); }

void MainFrame::ClearMessageLine() { ++m_LinesCleared; }

int32_t MainFrame::GetWarningState() { return 0; }

int32_t MainFrame::GetEditorCount() { return 0; }

void MainFrame::PostKey(int32_t key, int32_t data) { m_PostedKeys.push_back({key, data}); }

void MainFrame::SaveScreenshot() { ++m_Screenshots; }

void MainFrame::PostUserMessage401D(int32_t word, int32_t data, PegThing* window) {
  if (!window) return;
  PegMessage m(0x401D, window, static_cast<int16_t>(word), data);
  PegThing::MessageQueue()->Push(m);
}

// The pocketing engine reports its sweeps on the graphic channel's progress window, in the CNC
// object's time base.
void MainFrame::InstallPocketProgress() {
  BoolProgressHooks hooks;
  hooks.timeMs = [] { return static_cast<int64_t>(g_CNC.GetTimeMs()); };
  hooks.pocketChannel = [] { return g_MainFrame.GetPocketChannel(); };
  hooks.postProgress = [](uint32_t step) {
    auto* window = static_cast<PegThing*>(g_CNC.Iso().Channel(3).GetProgressWindow());
    g_MainFrame.PostUserMessage401D(1, static_cast<int32_t>(step), window);
  };
  SetBoolProgressHooks(hooks);
}
