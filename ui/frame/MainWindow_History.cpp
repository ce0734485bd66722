// The alarm and warning history C:\SYS\STORY-WRN-ALR.TXT: UTF-16LE with the mark FF FE, one
// "kind#date#time#text" line per entry ending with CR LF, at most 300 characters with it. Lines
// are appended; at the GUI's start an 8-bit file is converted and a file of more than 1000 lines
// is cut to its newest 500. Every access holds the frame's history lock.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "ui/frame/ScreenMachine.h"
#include "core/ReplacementFile.h"
#include "platform/kernel/files.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/frame/WideText.h"

namespace {

constexpr size_t kLineLimit = 300;  // characters of a line with its CR LF

enum class FileState { Missing, Empty, Other };

FileState StateOf(const char* path) {
  FILE* f = krn::fopen(path, "rb");
  if (!f) return FileState::Missing;
  int c = std::fgetc(f);
  std::fclose(f);
  return c == EOF ? FileState::Empty : FileState::Other;
}

std::string Utf16(const std::wstring& text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (wchar_t c : text) {
    auto u = static_cast<uint32_t>(c);
    bytes += char(u & 0xFF);
    bytes += char((u >> 8) & 0xFF);
  }
  return bytes;
}

bool PutUtf16(const std::wstring& text, FILE* f) {
  const std::string bytes = Utf16(text);
  return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
}

// The whole file saved as one (core/ReplacementFile): a failure leaves the old file as it was.
bool ReplaceHistory(const char* path, const std::vector<std::wstring>& pieces) {
  ReplacementFile out(path, true);
  out.Open();
  out.Write("\xFF\xFE", 2);
  for (const std::wstring& piece : pieces) {
    const std::string bytes = Utf16(piece);
    out.Write(bytes.data(), bytes.size());
  }
  return out.Commit(false) == 1;
}

// A file that is not a history keeps its content under the first free name of
// <path>.TXT, <path>.1.TXT, <path>.2.TXT ...; the name it went to, or empty.
std::string MoveAside(const char* path) {
  for (int n = 0; n < 100; ++n) {
    char target[300];
    if (n == 0)
      std::snprintf(target, sizeof target, "%s.TXT", path);
    else
      std::snprintf(target, sizeof target, "%s.%d.TXT", path, n);
    if (StateOf(target) != FileState::Missing) continue;
    if (krn::rename(path, target) == 0) return target;
    return {};
  }
  return {};
}

}  // namespace

void MainWindow::WriteAlarmHistory(const wchar_t* text, int32_t kind) {
  char date[16] = {}, time[16] = {};
  _strdate(date);
  _strtime(time);
  std::wstring body = text ? text : L"";
  if (body.size() > kLineLimit) body.resize(kLineLimit);
  std::wstring line = std::wstring(kind == 0 ? L"A" : L"W") + L"#" + WideText(date) + L"#" +
                      WideText(time) + L"#" + body;
  if (line.size() > kLineLimit - 2) line.resize(kLineLimit - 2);
  line += L"\r\n";
  bool failed = false;
  g_MainFrame.Lock();
  FILE* f = m_Machine.OpenUnicodeFile(kAlarmHistoryPath, "ab");
  if (!f) {
    // Only a missing or empty file is created; a file that lost its mark is never overwritten.
    FileState state = StateOf(kAlarmHistoryPath);
    if (state != FileState::Other) {
      f = krn::fopen(kAlarmHistoryPath, "wb");
      if (f && std::fwrite("\xFF\xFE", 1, 2, f) != 2) failed = true;
    }
  }
  if (!f) {
    failed = true;
  } else {
    if (!PutUtf16(line, f)) failed = true;
    if (std::fflush(f) != 0 || std::ferror(f)) failed = true;
    if (std::fclose(f) != 0) failed = true;
  }
  g_MainFrame.Unlock();
  ReportHistoryFailure(failed);
}

// The first failure of a run goes to the start-up log, the next to one message box, shown by the
// GUI thread; later ones are silent.
void MainWindow::ReportHistoryFailure(bool failed) {
  if (!failed) return;
  if (!m_HistoryErrorLogged.exchange(true)) {
    m_Machine.WriteStartUpLog(3, "Can not open file history!");
    return;
  }
  if (m_HistoryBoxShown.exchange(true)) return;
  MessageQueue()->Push(PegMessage(ui::MSG_HISTORY_FAILED, this));
}

void MainWindow::ShowHistoryFailureBox() {
  g_MainFrame.ShowMessageBox(1123, 437, g_MainFrame.GetCurrentScreen(),
                             PegTextThing::LookupString(651));
}

void MainWindow::LoadAlarmHistory() {
  bool failed = false;
  bool noMemory = false;
  g_MainFrame.Lock();
  FILE* f = m_Machine.OpenUnicodeFile(kAlarmHistoryPath, "rb");
  if (f) {
    std::fclose(f);
  } else if (StateOf(kAlarmHistoryPath) == FileState::Other) {
    // An 8-bit history: kept aside, its lines copied into a new UTF-16 file with CR LF ends.
    std::string moved = MoveAside(kAlarmHistoryPath);
    FILE* old = moved.empty() ? nullptr : krn::fopen(moved.c_str(), "r");
    if (!old) {
      failed = true;
    } else {
      std::vector<std::wstring> pieces;
      char buffer[kLineLimit + 1];
      while (krn::fgets(buffer, sizeof buffer, old)) {
        std::wstring piece = WideText(buffer);
        if (piece.size() < kLineLimit && !piece.empty() && piece.back() == L'\n') {
          piece.pop_back();
          piece += L"\r\n";
        }
        pieces.push_back(std::move(piece));
      }
      std::fclose(old);
      if (!ReplaceHistory(kAlarmHistoryPath, pieces)) failed = true;
    }
  }
  f = m_Machine.OpenUnicodeFile(kAlarmHistoryPath, "rb");
  if (!f) {
    if (StateOf(kAlarmHistoryPath) != FileState::Other) {
      FILE* created = krn::fopen(kAlarmHistoryPath, "wb");
      if (!created || std::fwrite("\xFF\xFE", 1, 2, created) != 2) failed = true;
      if (created && std::fclose(created) != 0) failed = true;
    } else {
      failed = true;
    }
  } else {
    std::fseek(f, 2, SEEK_SET);
    wchar_t line[kLineLimit + 2];
    try {
      while (m_Machine.ReadUnicodeLine(line, int32_t(kLineLimit + 1), f)) {
        std::wstring text = line;
        if (!text.empty() && text.back() == L'\r') text.pop_back();
        m_HistoryList.push_back(std::move(text));
      }
    } catch (const std::bad_alloc&) {
      noMemory = true;
    }
    std::fclose(f);
  }
  g_MainFrame.Unlock();
  if (noMemory) MessageQueue()->Push(PegMessage(ui::MSG_NO_MEMORY, this));
  ReportHistoryFailure(failed);
}

void MainWindow::SaveAlarmHistory() {
  if (m_HistoryList.size() <= 1000) return;
  std::vector<std::wstring> pieces;
  for (size_t i = m_HistoryList.size() - 500; i < m_HistoryList.size(); ++i) {
    std::wstring line = m_HistoryList[i];
    if (line.size() >= kLineLimit - 2) line.resize(kLineLimit - 2);
    pieces.push_back(line + L"\r\n");
  }
  g_MainFrame.Lock();
  bool ok = ReplaceHistory(kAlarmHistoryPath, pieces);
  g_MainFrame.Unlock();
  ReportHistoryFailure(!ok);
}
