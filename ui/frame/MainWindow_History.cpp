// The alarm and warning history C:\SYS\STORY-WRN-ALR.TXT: UTF-16LE with the mark FF FE, one
// "kind#date#time#text" line per entry ending with CR LF, at most 300 characters with it. Lines
// are appended; at the GUI's start an 8-bit file is converted and a file of more than 1000 lines
// is cut to its newest 500. Every access holds the frame's history lock.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "ui/frame/FrameMachine.h"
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

// The history's bytes as they are, mark included, saved as one.
bool ReplaceHistoryBytes(const char* path, const std::string& bytes) {
  ReplacementFile out(path, true);
  out.Open();
  out.Write(bytes.data(), bytes.size());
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

// The whole file's bytes; false when it cannot be read.
bool ReadBytes(const char* path, std::string* out) {
  FILE* f = krn::fopen(path, "rb");
  if (!f) return false;
  char buffer[8192];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) out->append(buffer, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

// Text an 8-bit history can hold: printable characters, tabs and line ends.
bool IsText(const std::string& bytes) {
  for (unsigned char c : bytes)
    if (c < 0x20 && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

// A UTF-16 history whose last entry stops short of its CR LF (or of a character's second byte):
// the length of its whole entries, with the mark; the size itself when it is whole.
size_t WholeLength(const std::string& bytes) {
  static const std::string kEnd("\r\0\n\0", 4);
  if (bytes.size() <= 2 || (bytes.size() % 2 == 0 && bytes.compare(bytes.size() - 4, 4, kEnd) == 0))
    return bytes.size();
  for (size_t at = bytes.rfind(kEnd); at != std::string::npos && at >= 2; at = bytes.rfind(kEnd, at - 1))
    if (at % 2 == 0) return at + 4;
  return 2;
}

// A damaged history's whole content is kept under the first free name of
// C:\SYS\STORY-WRN-ALR-DAMAGED.TXT, -DAMAGED.1.TXT ...; the name, or empty.
std::string KeepDamaged(const std::string& bytes) {
  for (int n = 0; n < 100; ++n) {
    char target[64];
    if (n == 0)
      std::snprintf(target, sizeof target, "C:\\SYS\\STORY-WRN-ALR-DAMAGED.TXT");
    else
      std::snprintf(target, sizeof target, "C:\\SYS\\STORY-WRN-ALR-DAMAGED.%d.TXT", n);
    if (StateOf(target) != FileState::Missing) continue;
    ReplacementFile out(target, true);
    out.Open();
    out.Write(bytes.data(), bytes.size());
    return out.Commit(false) == 1 ? target : std::string();
  }
  return {};
}

}  // namespace

// A history cut short (a power cut while an entry was appended) is kept whole aside and goes on
// from its whole entries, so that the next entry does not join the cut one; the text for the
// start-up log names both files (empty when the history is whole).
std::string MainWindow::MendCutHistory() {
  std::string bytes;
  if (!ReadBytes(kAlarmHistoryPath, &bytes) || bytes.compare(0, 2, "\xFF\xFE") != 0) return {};
  const size_t whole = WholeLength(bytes);
  if (whole == bytes.size()) return {};
  const std::string kept = KeepDamaged(bytes);
  char text[400];
  if (kept.empty() || !ReplaceHistoryBytes(kAlarmHistoryPath, bytes.substr(0, whole))) {
    std::snprintf(text, sizeof text, "%s damaged: cut short, and it could not be mended", kAlarmHistoryPath);
  } else {
    std::snprintf(text, sizeof text, "%s damaged: cut short, kept whole as %s; the history goes on from its whole entries",
                  kAlarmHistoryPath, kept.c_str());
  }
  return text;
}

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
  std::string damage;  // logged once the lock is given back
  bool failed = false;
  bool noMemory = false;
  g_MainFrame.Lock();
  FILE* f = m_Machine.OpenUnicodeFile(kAlarmHistoryPath, "rb");
  if (f) {
    std::fclose(f);
  } else if (StateOf(kAlarmHistoryPath) == FileState::Other) {
    // An 8-bit history: kept aside, its lines copied into a new UTF-16 file with CR LF ends.
    std::string bytes;
    const bool text = ReadBytes(kAlarmHistoryPath, &bytes) && IsText(bytes);
    std::string moved = MoveAside(kAlarmHistoryPath);
    FILE* old = moved.empty() ? nullptr : krn::fopen(moved.c_str(), "r");
    if (!old) {
      failed = true;
    } else if (!text) {
      // Not a history of either form: kept as it is, never copied into the new one.
      std::fclose(old);
      char line[400];
      std::snprintf(line, sizeof line, "%s damaged: neither UTF-16 nor text, kept as %s; a new history is started",
                    kAlarmHistoryPath, moved.c_str());
      damage = line;
      if (!ReplaceHistory(kAlarmHistoryPath, {})) failed = true;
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
  if (damage.empty()) damage = MendCutHistory();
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
  if (!damage.empty()) m_Machine.WriteStartUpLog(3, damage.c_str());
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
