// The frame's message boxes, busy window and confirmation (GUI thread), and its alarm and warning
// entries with the active message list (any thread).
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gui/gui.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/frame/WideText.h"

namespace {

constexpr int kBoxX = 100;
constexpr int kBoxY = 175;
constexpr size_t kTextLimit = 300;
constexpr int32_t kTextFilesWritten = 478;  // "Writing file done"

// An 8-bit text of a caller, cut at 300 characters.
std::string Cut(const char* text) {
  std::string out(text);
  if (out.size() > kTextLimit) out.resize(kTextLimit);
  return out;
}

// UTF-8 of a text of the tables, for the console.
std::string Utf8(const std::wstring& text) {
  std::string out;
  for (wchar_t w : text) {
    const uint32_t c = static_cast<uint32_t>(w);
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The line of a numbered message (its text cut at 300 characters) or of a wide text.
MainFrame::PendingLine LineOf(int32_t number, const char* text) {
  MainFrame::PendingLine line;
  line.code = number;
  line.hasText = text != nullptr;
  if (text) line.text = Cut(text);
  return line;
}

MainFrame::PendingLine LineOf(const wchar_t* text) {
  MainFrame::PendingLine line;
  line.code = -1;
  line.hasWide = text != nullptr;
  if (text) line.wide = text;
  return line;
}

// The busy window takes the keys while it is up; one pressed then is answered in the window
// ("PLC Compilation - Wait....") instead of being dropped without a word.
class BusyWindow : public PegProgressWindow {
 public:
  using PegProgressWindow::PegProgressWindow;
  SIGNED Message(const PegMessage& mesg) override {
    if (mesg.wType != gui::MSG_KEY) return PegProgressWindow::Message(mesg);
    PegPrompt* prompt = MessagePrompt();
    const std::wstring wait = std::wstring(L" - ") + PegTextThing::LookupString(485);
    std::wstring text = prompt->DataGet() ? prompt->DataGet() : L"";
    if (text.size() < wait.size() || text.compare(text.size() - wait.size(), wait.size(), wait) != 0) {
      prompt->DataSet((text + wait).c_str());
      prompt->Invalidate();
      if (prompt->IsVisible()) prompt->Draw();
    }
    return 0;
  }
};

}  // namespace

// ---- Message boxes ----------------------------------------------------------------------------

int32_t MainFrame::RunMessageBox(MessageBox* box, PegThing* returnTo) {
  m_MessageBox = box;
  PegThing::Presentation()->Add(box);
  // The screen to go back to may be closed while the box runs.
  PegPresentationManager::Watch back(returnTo);
  int32_t result = box->Execute();
  m_MessageBox = nullptr;
  if (back.Get()) ShowScreen(back.Get());
  return result;
}

int32_t MainFrame::ShowMessageBox(int32_t titleId, int32_t textId, PegThing* returnTo,
                                  const wchar_t* extra) {
  return RunMessageBox(new MessageBox(kBoxX, kBoxY, titleId, textId, extra), returnTo);
}

int32_t MainFrame::ShowFilesWritten(int32_t titleId, PegThing* returnTo, std::initializer_list<const char*> paths) {
  std::wstring where;
  for (const char* path : paths) {
    if (!where.empty()) where += L", ";
    where += WideText(path);
  }
  return ShowMessageBox(titleId, kTextFilesWritten, returnTo, where.c_str());
}

int32_t MainFrame::ShowMessageBoxNoReturn(int32_t titleId, int32_t textId, const wchar_t* extra) {
  return RunMessageBox(new MessageBox(kBoxX, kBoxY, titleId, textId, extra), nullptr);
}

int32_t MainFrame::ShowMessageBoxTitled(const wchar_t* title, int32_t textId, const wchar_t* extra) {
  return RunMessageBox(new MessageBox(kBoxX, kBoxY, title, textId, extra), nullptr);
}

int32_t MainFrame::ShowMessageBoxTitledReturn(const wchar_t* title, int32_t textId,
                                              PegThing* returnTo, const wchar_t* extra) {
  return RunMessageBox(new MessageBox(kBoxX, kBoxY, title, textId, extra), returnTo);
}

int32_t MainFrame::ShowStartupErrorReport(int32_t titleId, PegThing* returnTo) {
  return RunMessageBox(new MessageBox(kBoxX, kBoxY, titleId), returnTo);
}

// ---- Busy window ------------------------------------------------------------------------------

void MainFrame::ShowBusyWindow(int32_t textId) {
  if (m_Busy) return;
  m_Busy = true;
  auto* window = new BusyWindow(PegRect(0, 0, 450, 100), PegTextThing::LookupString(981),
                                PegTextThing::LookupString(textId), 4, 0x400, 0, 100);
  PegPresentationManager* pm = PegThing::Presentation();
  pm->Center(window);
  pm->Add(window);
  m_BusyWindow = window;
  m_BusyBar = window->ProgressBar();
  m_BusyBar->SetColor(0, PegColorRed);
  m_BusyBar->SetColor(1, 82);
}

void MainFrame::UpdateBusyWindow(int32_t value) {
  if (!m_Busy || !m_BusyBar) return;
  m_BusyBar->Update(value);
  PegThing::Presentation()->MoveFocusTree(m_BusyWindow);
}

// The busy window asked to close; false when none is up.
bool MainFrame::EndBusyWindow() {
  if (!m_Busy) return false;
  PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CANCEL, m_BusyWindow, 1003));
  m_Busy = false;
  m_BusyWindow = nullptr;
  m_BusyBar = nullptr;
  return true;
}

void MainFrame::CloseBusyWindow(PegThing* screen) {
  if (EndBusyWindow()) SetCurrentScreen(screen);
}

void MainFrame::CloseBusyWindowFocus(PegThing* object) {
  if (EndBusyWindow()) FocusObject(object);
}

// ---- Confirmation -----------------------------------------------------------------------------

bool MainFrame::ConfirmAction(int32_t titleId, PegThing* returnTo) {
  auto* dialog = new ConfirmDialog(kBoxX, kBoxY, titleId, 328, nullptr, returnTo);
  PegPresentationManager::Watch back(returnTo);
  int32_t result = dialog->Execute();
  if (returnTo && !back.Get()) return false;  // the answer was for a screen that is gone
  if (back.Get()) ShowScreen(back.Get());
  return result == 1002;
}

// ---- Alarms and warnings ----------------------------------------------------------------------

const wchar_t* MainFrame::WarningText(int32_t code) const {
  if (code < 0 || code >= kWarningCount) return L"";
  return PegTextThing::LookupString(m_WarningTextIds[code]);
}

int32_t MainFrame::WarningTextId(int32_t code) const {
  return code >= 0 && code < kWarningCount ? m_WarningTextIds[code] : 651;
}

std::wstring MainFrame::BuildWarning(const char* text, int32_t code) const {
  if (code == -1) return WideText(text ? Cut(text).c_str() : "");
  if (!text) return WarningText(code);
  return WideText(Cut(text).c_str()) + L": " + WarningText(code);
}

void MainFrame::PostToMainWindow(uint16_t type, int16_t word, PendingLine line) {
  MainWindow* window = m_MainWindow;
  if (!window) return;
  {
    std::lock_guard<std::mutex> lock(m_MessageLock);
    m_PendingLines.push_back(std::move(line));
  }
  PegThing::MessageQueue()->Push(PegMessage(type, window, word));
}

bool MainFrame::TakePendingLine(PendingLine* out) {
  std::lock_guard<std::mutex> lock(m_MessageLock);
  if (m_PendingLines.empty()) return false;
  *out = std::move(m_PendingLines.front());
  m_PendingLines.pop_front();
  return true;
}

void MainFrame::MarkLineShown(bool alarm) {
  m_MessageShown = 1;
  if (alarm) {
    m_AlarmShown = 1;
    m_WarningShown = 0;
  } else {
    m_WarningShown = 1;
    m_AlarmShown = 0;
  }
}

// The alarm line shown while none is: the history's texts begun again (with `first` when there
// is one) and the line posted. Otherwise the alarm behind the one on show is not shown, but the
// history keeps `first` (once per text).
void MainFrame::PostAlarm(uint16_t type, int16_t word, PendingLine line, const std::wstring* first) {
  MainWindow* window = m_MainWindow;
  if (!m_AlarmShown && window && m_GuiStarted) {
    MarkLineShown(true);
    {
      std::lock_guard<std::mutex> lock(m_MessageLock);
      m_AlarmsWritten.clear();
      if (first) m_AlarmsWritten.push_back(*first);
    }
    PostToMainWindow(type, word, std::move(line));
    return;
  }
  if (!m_AlarmShown || !window || !m_GuiStarted || !first || first->empty()) return;
  {
    std::lock_guard<std::mutex> lock(m_MessageLock);
    if (std::find(m_AlarmsWritten.begin(), m_AlarmsWritten.end(), *first) != m_AlarmsWritten.end())
      return;
    m_AlarmsWritten.push_back(*first);
  }
  window->WriteAlarmHistory(first->c_str(), 0);
}

void MainFrame::ShowAlarm(int32_t number, const char* text) {
  const std::wstring shown = MainWindow::AlarmLineText(number, text, nullptr);
  PostAlarm(ui::MSG_ALARM, static_cast<int16_t>(number), LineOf(number, text), &shown);
}

std::string MainFrame::AlarmLine(int32_t number, const char* text) {
  return Utf8(MainWindow::AlarmLineText(number, text, nullptr));
}

void MainFrame::ShowAlarmText(const wchar_t* text) {
  const std::wstring shown = text ? text : L"";
  PostAlarm(ui::MSG_ALARM_TEXT, -1, LineOf(text), text ? &shown : nullptr);
}

// A warning joins the active messages; a new one is shown when no line is on show. A text (a
// program's display message, whose next one replaces it) takes the place of a text on show: the
// line shows the newest, and the older ones stay in the list.
void MainFrame::PostWarning(uint16_t type, PendingLine line, const char* text, const wchar_t* wide) {
  {
    std::lock_guard<std::mutex> lock(m_MessageLock);
    if (m_ActiveMessages.empty()) m_ShownMessageIndex = 0;
  }
  if (AddActiveMessage(text, line.code, wide) != 0) return;
  if (m_AlarmShown || !m_MainWindow || !m_GuiStarted) return;
  if (m_WarningShown) {
    if (line.code != -1 || m_ShownWarningCode != -1) return;
    std::lock_guard<std::mutex> lock(m_MessageLock);
    m_ShownMessageIndex = static_cast<int32_t>(m_ActiveMessages.size()) - 1;
  }
  MarkLineShown(false);
  m_ShownWarningCode = line.code;
  const auto word = static_cast<int16_t>(line.code);
  PostToMainWindow(type, word, std::move(line));
}

void MainFrame::ShowWarning(int32_t number, const char* text) {
  PostWarning(ui::MSG_WARNING, LineOf(number, text), text, nullptr);
}

void MainFrame::ShowWarningText(const wchar_t* text) { PostWarning(ui::MSG_WARNING_TEXT, LineOf(text), nullptr, text); }

void MainFrame::ClearMessageLine() {
  if (!m_MessageShown) return;
  m_MessageShown = m_AlarmShown = m_WarningShown = 0;
  if (MainWindow* window = m_MainWindow)
    PegThing::MessageQueue()->Push(PegMessage(ui::MSG_CLEAR_LINE, window));
}

int32_t MainFrame::GetWarningState() {
  const bool alarm = m_AlarmShown, warning = m_WarningShown;
  if (alarm == warning) return 0;
  return alarm ? 2 : 1;
}

int32_t MainFrame::AddActiveMessage(const char* text, int32_t code, const wchar_t* wide) {
  std::wstring message;
  if (!wide) {
    if (code < -1 || code >= kWarningCount) return 1;
    message = BuildWarning(text, code);
  } else {
    message = wide;
  }
  std::lock_guard<std::mutex> lock(m_MessageLock);
  if (std::find(m_ActiveMessages.begin(), m_ActiveMessages.end(), message) != m_ActiveMessages.end())
    return 1;
  m_ActiveMessages.push_back(message);
  // The history line is written under the message lock (message lock, then history lock).
  if (MainWindow* window = m_MainWindow) window->WriteAlarmHistory(message.c_str(), 1);
  return 0;
}

std::wstring MainFrame::GetActiveMessage(int32_t index) {
  std::lock_guard<std::mutex> lock(m_MessageLock);
  if (index < 0 || index >= static_cast<int32_t>(m_ActiveMessages.size())) return {};
  m_ShownMessageIndex = index;
  return m_ActiveMessages[size_t(index)];
}

int32_t MainFrame::GetActiveMessageCount() {
  std::lock_guard<std::mutex> lock(m_MessageLock);
  return static_cast<int32_t>(m_ActiveMessages.size());
}

void MainFrame::ClearActiveMessages() {
  std::lock_guard<std::mutex> lock(m_MessageLock);
  m_ActiveMessages.clear();
}

const wchar_t* MainFrame::AlarmText(int32_t code) { return MainWindow::AlarmTextOf(code); }

std::string MainFrame::GetMessageLine() {
  MainWindow* window = m_MainWindow;
  if (!window) return {};
  std::wstring line = window->GetShownLine();
  std::string out;
  for (wchar_t c : line) {
    auto u = static_cast<uint32_t>(c);
    if (u < 0x80) {
      out += char(u);
    } else if (u < 0x800) {
      out += char(0xC0 | (u >> 6));
      out += char(0x80 | (u & 0x3F));
    } else {
      out += char(0xE0 | (u >> 12));
      out += char(0x80 | ((u >> 6) & 0x3F));
      out += char(0x80 | (u & 0x3F));
    }
  }
  return out;
}
