/*
 * Keeps a newest-first list of commands in memory and mirrors it to a text file. A command the
 * channel accepts is held as pending under its line number until that line's end is reported;
 * success then adds it as a new entry or selects the existing one, and failure drops it. Add and
 * Insert rewrite the file, while Remove and Select change memory alone.
 */
#include "ui/frame/MdiHistory.h"

#include <cstdio>
#include <cstring>

#include "core/ReplacementFile.h"
#include "platform/kernel/files.h"

MdiHistory::MdiHistory() { std::snprintf(m_Path, sizeof m_Path, "%s\\%s", "C:\\TEMP", "MDI.TXT"); }

// 8-bit characters widened one by one (Latin-1), cut to the entry's limit.
std::wstring MdiHistory::Widen(const char* command) {
  std::wstring out;
  for (size_t i = 0; command[i] && i < kMaxLength; ++i)
    out += static_cast<wchar_t>(static_cast<unsigned char>(command[i]));
  return out;
}

// At 50 entries the oldest is dropped first. CommitPending passes a pointer into m_PendingText, so
// the command must be copied into the list before the pending text is cleared.
void MdiHistory::Add(const char* command) {
  if (!command || !*command) return;
  if (GetCount() >= kMaxEntries) m_Entries.pop_back();
  m_Entries.insert(m_Entries.begin(), Widen(command));
  m_Selected = 0;
  Save();
  m_PendingText.clear();
  m_PendingIndex = -1;
}

// Appends rather than inserting in front, because the file is already newest first.
void MdiHistory::AddLoaded(const char* command) {
  if (!command || !*command) return;
  if (GetCount() >= kMaxEntries) m_Entries.pop_back();
  m_Entries.push_back(Widen(command));
}

void MdiHistory::Load() {
  FILE* in = ReplacementFile::OpenRead(m_Path);
  if (!in) return;
  char line[301];
  bool any = false;
  while (krn::fgets(line, sizeof line, in)) {
    if (char* lf = std::strchr(line, '\n')) *lf = '\0';
    if (!line[0]) continue;
    AddLoaded(line);
    any = true;
  }
  std::fclose(in);
  if (any) m_Selected = 0;
}

// The whole file anew, beside the old one and renamed over it, so that a failed write leaves
// the previous history.
void MdiHistory::Save() {
  ReplacementFile file(m_Path);
  file.Open();
  for (const std::wstring& entry : m_Entries) {
    std::string narrow;
    // Widen yields no character above 0xFF, so the low byte restores the original exactly.
    for (wchar_t c : entry) narrow += static_cast<char>(c & 0xFF);
    narrow += '\n';
    file.Write(narrow.data(), narrow.size());
  }
  file.Commit(false);
}

void MdiHistory::Remove(int32_t index) {
  if (index < 0 || index >= GetCount()) return;
  m_Entries.erase(m_Entries.begin() + index);
}

void MdiHistory::Select(int32_t index) {
  if (index >= 0 && index < GetCount()) m_Selected = index;
}

const wchar_t* MdiHistory::Get(int32_t index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_Entries[static_cast<size_t>(index)].c_str();
}

void MdiHistory::Insert(const char* command, int32_t index) {
  if (!command || !*command || index < 0 || index >= GetCount()) return;
  m_Entries.insert(m_Entries.begin() + index, Widen(command));
  if (GetCount() > kMaxEntries) m_Entries.pop_back();
  Save();
  m_PendingText.clear();
  m_PendingIndex = -1;
}

// A command the channel does not take (a line is still queued or running) never runs: the line
// already queued keeps its record.

void MdiHistory::SetPendingCommand(const std::function<int32_t(const char*)>& post,
                                   const char* command, int32_t index) {
  std::string text = command ? std::string(command).substr(0, 300) : std::string();
  int32_t line = 0;
  if (!text.empty()) {
    line = post(text.c_str());
    // Returning here leaves an earlier pending command and its line number intact, so that its end
    // can still be filed.
    if (line == 0) {
      m_RefusedText = std::move(text);
      return;
    }
  }
  m_PendingFlag = 1;
  m_PendingText = std::move(text);
  m_PendingIndex = static_cast<int8_t>(index);
  m_PendingLine = line;
}

std::string MdiHistory::TakeRefusedCommand() {
  std::string text;
  text.swap(m_RefusedText);
  return text;
}

void MdiHistory::FileLineEnd(int32_t end) {
  if (m_PendingLine == 0 || end / 2 != m_PendingLine) return;
  m_PendingLine = 0;
  if (end % 2 == 0)
    CommitPending();
  else
    DropPending();
}

void MdiHistory::CommitPending() {
  if (m_PendingFlag != 1) return;
  if (m_PendingIndex == -1) {
    if (!m_PendingText.empty()) Add(m_PendingText.c_str());
  } else {
    Select(m_PendingIndex);
  }
}

void MdiHistory::DropPending() {
  m_PendingText.clear();
  m_PendingIndex = -1;
}

void MdiHistory::Clear() {
  krn::remove(m_Path);
  m_Entries.clear();
  m_PendingText.clear();
  m_PendingIndex = -1;
  m_PendingLine = 0;
}
