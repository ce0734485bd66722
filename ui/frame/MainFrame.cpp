#include "ui/frame/MainFrame.h"

#include <string>
#include <utility>

#include "core/CNC.h"
#include "geometry/boolean/BoolProgress.h"
#include "platform/gui/PegMessageQueue.h"
#include "platform/gui/PegThing.h"

MainFrame g_MainFrame;

bool MainFrame::IsMainWindowReady() { return m_MainWindowReady; }

namespace {

// "A12 text": the letter, the number, a blank and the text (appended piece by piece: GCC 12
// reports a false overlap on the concatenation of a literal and a string).
std::string NumberedLine(char letter, int32_t number, const char* text) {
  std::string line(1, letter);
  line += std::to_string(number);
  line += ' ';
  if (text) line += text;
  return line;
}

}  // namespace

void MainFrame::ShowAlarm(int32_t number, const char* text) {
  PutAlarm(NumberedLine('A', number, text));
}

void MainFrame::ShowAlarmText(const wchar_t*) { PutAlarm("A"); }

void MainFrame::ShowWarning(int32_t number, const char* text) {
  PutWarning(NumberedLine('W', number, text));
}

void MainFrame::ShowWarningText(const wchar_t*) { PutWarning("W"); }

void MainFrame::ClearMessageLine() {
  std::lock_guard<std::mutex> lock(m_LineLock);
  ++m_LinesCleared;
  m_Line.clear();
  m_AlarmShown = m_WarningShown = false;
  m_ActiveMessages.clear();
}

int32_t MainFrame::GetWarningState() {
  std::lock_guard<std::mutex> lock(m_LineLock);
  if (m_AlarmShown == m_WarningShown) return 0;
  return m_AlarmShown ? 2 : 1;
}

std::string MainFrame::GetMessageLine() {
  std::lock_guard<std::mutex> lock(m_LineLock);
  return m_Line;
}

void MainFrame::Record(std::string message) {
  if (m_Shown.size() >= kShownLimit)
    m_Shown.erase(m_Shown.begin(), m_Shown.begin() + kShownLimit / 2);
  m_Shown.push_back(std::move(message));
}

// Only the root window shows an alarm; while one is on show the next is dropped.
void MainFrame::PutAlarm(std::string line) {
  std::lock_guard<std::mutex> lock(m_LineLock);
  if (!m_AlarmShown && IsMainWindowReady()) {
    m_Line = line;
    m_AlarmShown = true;
    m_WarningShown = false;
  }
  Record(std::move(line));
}

void MainFrame::PutWarning(std::string line) {
  std::lock_guard<std::mutex> lock(m_LineLock);
  bool known = false;
  for (const std::string& m : m_ActiveMessages) known |= m == line;
  if (!known) {
    m_ActiveMessages.push_back(line);
    if (!m_AlarmShown && !m_WarningShown && IsMainWindowReady()) {
      m_Line = line;
      m_WarningShown = true;
    }
  }
  Record(std::move(line));
}

int32_t MainFrame::GetEditorCount() { return 0; }

void MainFrame::PostKey(int32_t key, int32_t data) { m_PostedKeys.push_back({key, data}); }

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
