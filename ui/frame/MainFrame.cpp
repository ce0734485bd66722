#include "ui/frame/MainFrame.h"

#include <string>

MainFrame g_MainFrame;

bool MainFrame::IsMainWindowReady() { return false; }

void MainFrame::ShowAlarm(int32_t number, const char* text) {
  m_Shown.push_back("A" + std::to_string(number) + " " + (text ? text : ""));
}

void MainFrame::ShowAlarmText(const wchar_t*) { m_Shown.push_back("A"); }

void MainFrame::ShowWarning(int32_t number, const char* text) {
  m_Shown.push_back("W" + std::to_string(number) + " " + (text ? text : ""));
}

void MainFrame::ShowWarningText(const wchar_t*) { m_Shown.push_back("W"); }

void MainFrame::ClearMessageLine() {}

int32_t MainFrame::GetWarningState() { return 0; }

int32_t MainFrame::GetEditorCount() { return 0; }

void MainFrame::PostKey(int32_t key, int32_t data) { m_PostedKeys.push_back({key, data}); }

void MainFrame::SaveScreenshot() { ++m_Screenshots; }
