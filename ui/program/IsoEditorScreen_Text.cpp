// The editor's text: a queue of heap lines, each ending in one line feed, read from and saved to
// a program file, changed by the editing keys. A change that needs a new block takes it before
// the old one is let go, so that running out of memory refuses the one edit and loses nothing.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "core/ReplacementFile.h"
#include "core/params/GeneralParams.h"
#include "platform/kernel/files.h"
#include "ui/dialogs/FindDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/program/IsoEditorScreen.h"

namespace {
constexpr const char* NoLineText = "No line program!\n";
constexpr uint16_t kMsgFindAnswer = 0x401E;

bool KeepCase() { return gen::Bit(gen::ISO_OPTIONS, gen::kIsoKeepCase); }
}  // namespace

const char* IsoEditorScreen::GetLine(int32_t index) const {
  if (index < 0 || index >= GetLineCount()) return NoLineText;
  return m_Lines[static_cast<size_t>(index)];
}

int32_t IsoEditorScreen::Length(int32_t line) const { return static_cast<int32_t>(std::strlen(GetLine(line))); }

char* IsoEditorScreen::AllocLine(const char* text) {
  if (s_AllocsLeft == 0) return nullptr;
  if (s_AllocsLeft > 0) --s_AllocsLeft;
  size_t n = std::strlen(text);
  auto* line = static_cast<char*>(std::calloc(n + 1, 1));
  if (line) std::memcpy(line, text, n);
  return line;
}

void IsoEditorScreen::ShowOutOfMemory() { g_MainFrame.ShowMessageBox(1073, 294, this, nullptr); }

bool IsoEditorScreen::ReplaceLine(int32_t index, const char* text) {
  char* line = AllocLine(text);
  if (!line) {
    ShowOutOfMemory();
    return false;
  }
  std::free(m_Lines[static_cast<size_t>(index)]);
  m_Lines[static_cast<size_t>(index)] = line;
  return true;
}

bool IsoEditorScreen::AppendLine(const char* text) { return InsertLine(text, GetLineCount()); }

bool IsoEditorScreen::InsertLine(const char* text, int32_t index) {
  char* line = AllocLine(text);
  if (!line) {
    ShowOutOfMemory();
    return false;
  }
  m_Lines.insert(m_Lines.begin() + index, line);
  return true;
}

void IsoEditorScreen::EraseLine(int32_t index) {
  std::free(m_Lines[static_cast<size_t>(index)]);
  m_Lines.erase(m_Lines.begin() + index);
}

void IsoEditorScreen::EraseLines(int32_t first, int32_t last) {
  for (int32_t k = first; k <= last; ++k) {
    m_ByteCount -= Length(k);
    std::free(m_Lines[static_cast<size_t>(k)]);
  }
  m_Lines.erase(m_Lines.begin() + first, m_Lines.begin() + last + 1);
}

bool IsoEditorScreen::FileExists() const {
  struct _stat status;
  return _stat(m_Path.c_str(), &status) == 0;
}

char IsoEditorScreen::ToStored(char c) const {
  if (c >= 'a' && c <= 'z' && !KeepCase()) return static_cast<char>(c - 'a' + 'A');
  return c;
}

// Lines longer than a stored line are cut into stored lines of kMaxChars characters each, so
// every character of the file comes back when it is saved. Each stored line (upper case unless
// the machine keeps lower case, with its line feed) goes to `store`; false when it refused one.
bool IsoEditorScreen::ReadProgram(FILE* f, const std::function<bool(const std::string&, size_t)>& store) const {
  char buffer[kMaxChars + 2];
  std::string piece;
  size_t taken = 0;  // bytes of the file in `piece`
  auto give = [&](std::string text, size_t bytes) {
    if (!KeepCase())
      for (char& c : text) c = ToStored(c);
    text += '\n';
    return store(text, bytes);
  };
  while (krn::fgets(buffer, sizeof buffer, f)) {
    piece += buffer;
    taken += std::strlen(buffer);
    size_t n = piece.size();
    bool ended = n > 0 && piece[n - 1] == '\n';
    if (ended) piece.pop_back();
    while (piece.size() > static_cast<size_t>(kMaxChars)) {
      if (!give(piece.substr(0, kMaxChars), kMaxChars)) return false;
      piece.erase(0, kMaxChars);
      taken -= kMaxChars;
    }
    if (ended) {
      if (!give(piece, taken)) return false;
      piece.clear();
      taken = 0;
    }
  }
  if (!piece.empty()) return give(piece, taken);  // the last line had no line end
  return true;
}

bool IsoEditorScreen::LoadFile() {
  FILE* f = krn::fopen(m_Path.c_str(), "r");
  if (!f) {
    if (m_Path == m_UntitledPath) return false;
    if (m_Mode != 6) g_MainFrame.ShowMessageBox(983, 387, this, nullptr);
    if (m_Mode == 4) Close();
    return false;
  }
  const bool ok = ReadProgram(f, [this](const std::string& text, size_t) {
    if (!AppendLine(text.c_str())) return false;
    m_ByteCount += static_cast<int32_t>(text.size());
    return true;
  });
  std::fclose(f);
  if (!ok) {
    Close();
    return false;
  }
  return !m_Lines.empty();
}

// The file is replaced only once the whole text is written: a failed save leaves the old file.
bool IsoEditorScreen::SaveFile() {
  if (m_Lines.empty()) return false;
  ReplacementFile file(m_Path.c_str());
  if (!file.Open()) {
    g_MainFrame.ShowMessageBox(1125, 574, this, nullptr);
    return false;
  }
  for (const char* line : m_Lines) file.Printf("%s", line);
  if (file.Commit(false) != 1) {
    g_MainFrame.ShowMessageBox(1125, 574, this, nullptr);
    return false;
  }
  m_LastSavedPath = m_Path;
  for (char& c : m_LastSavedPath)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  std::wstring wide(m_Path.begin(), m_Path.end());
  g_MainFrame.SetEditFileName(wide.c_str());
  return true;
}

// ---- Editing keys --------------------------------------------------------------------------

// A typed character: refused on a full line; a letter after a number or "]" starts a new word.
void IsoEditorScreen::TypeChar(char c) {
  if (Length(m_CurLine) - 1 >= kMaxChars) return;
  if (!AutoBlank(c)) return;
  if (Length(m_CurLine) - 1 >= kMaxChars) return;
  InsertChar(c);
}

// A blank before a letter typed after a digit or "]" on a line that holds text; false when the
// line could not take it (out of memory).
bool IsoEditorScreen::AutoBlank(char c) {
  const char* text = GetLine(m_CurLine);
  const int32_t pos = Pos();
  c = ToStored(c);
  if (std::strlen(text) <= 1 || c < 'A' || c > 'Z' || pos == 0) return true;
  const char before = text[pos - 1];
  if (!((before >= '0' && before <= '9') || before == ']')) return true;
  std::string line = text;
  line.insert(static_cast<size_t>(pos), 1, ' ');
  if (!ReplaceLine(m_CurLine, line.c_str())) return false;
  ++m_ByteCount;
  m_Modified = 1;
  SetPos(pos + 1);
  return true;
}

// The character at the cursor, the rest of the line shifted right; the cursor one cell on.
void IsoEditorScreen::InsertChar(char c) {
  std::string text = GetLine(m_CurLine);
  const int32_t pos = Pos();
  text.insert(static_cast<size_t>(pos), 1, ToStored(c));
  if (!ReplaceLine(m_CurLine, text.c_str())) return;
  ++m_ByteCount;
  m_Modified = 1;
  SetPos(pos + 1);
}

// Enter never splits a line: at the start of a line it opens one above, on a line end one below.
void IsoEditorScreen::NewLine() {
  int32_t pos = Pos();
  int32_t len = Length(m_CurLine);
  int32_t last = GetLineCount() - 1;
  bool onEnd = pos == len - 1;
  int32_t at;
  int32_t cursor;
  if (onEnd && m_CurLine == last) {
    at = m_CurLine + 1;
    cursor = at;
  } else if (pos == 0) {
    at = m_CurLine;
    cursor = m_CurLine + 1;
  } else if (onEnd) {
    at = m_CurLine + 1;
    cursor = at;
  } else {
    return;
  }
  if (!InsertLine("\n", at)) return;
  if (m_BlockStart >= at) ++m_BlockStart;
  if (m_BlockEnd >= at) ++m_BlockEnd;
  ++m_ByteCount;
  m_CurLine = cursor;
  SetPos(0);
}

// Del: the character under the cursor; on the line feed the one before it.
void IsoEditorScreen::DeleteChar() {
  std::string text = GetLine(m_CurLine);
  int32_t pos = Pos();
  if (pos == static_cast<int32_t>(text.size()) - 1) {
    DeleteCharBefore();
    return;
  }
  text.erase(static_cast<size_t>(pos), 1);
  if (!ReplaceLine(m_CurLine, text.c_str())) return;
  --m_ByteCount;
  m_Modified = 1;
}

// The character before the cursor, the cursor one cell back; an empty line goes only with F5.
void IsoEditorScreen::DeleteCharBefore() {
  std::string text = GetLine(m_CurLine);
  int32_t pos = Pos();
  if (text.size() <= 1 || pos == 0) return;
  text.erase(static_cast<size_t>(pos - 1), 1);
  if (!ReplaceLine(m_CurLine, text.c_str())) return;
  SetPos(pos - 1);
  --m_ByteCount;
  m_Modified = 1;
}

void IsoEditorScreen::Backspace() {
  int32_t pos = Pos();
  if (pos == 0) return;
  std::string text = GetLine(m_CurLine);
  text.erase(static_cast<size_t>(pos - 1), 1);
  if (!ReplaceLine(m_CurLine, text.c_str())) return;
  SetPos(pos - 1);
  --m_ByteCount;
  m_Modified = 1;
}

// F5: the cursor line, or the marked block when the cursor is inside it. The text never
// becomes empty: deleting the last line leaves an empty last line.
void IsoEditorScreen::DeleteLines() {
  if (m_Lines.empty()) return;
  int32_t last = GetLineCount() - 1;
  if (m_BlockEnd == -1) {
    if (m_CurLine == last) {
      if (!InsertLine("\n", last + 1)) return;
      ++m_ByteCount;
    }
    m_ByteCount -= Length(m_CurLine);
    EraseLine(m_CurLine);
    last = GetLineCount() - 1;
    if (m_CurLine > last) m_CurLine = last;
    if (m_CurLine == m_BlockStart) m_BlockStart = -1;
  } else {
    if (m_BlockStart > m_BlockEnd) std::swap(m_BlockStart, m_BlockEnd);
    if (m_CurLine < m_BlockStart || m_CurLine > m_BlockEnd) return;
    if (m_BlockEnd == last) {
      if (!InsertLine("\n", last + 1)) return;
      ++m_ByteCount;
    }
    EraseLines(m_BlockStart, m_BlockEnd);
    m_CurLine = std::min(m_BlockStart, GetLineCount() - 1);
    m_BlockStart = m_BlockEnd = -1;
  }
  SetPos(0);
  m_Modified = 1;
  m_Marking = 0;
  SoftKeys();
}

void IsoEditorScreen::MarkBlock() {
  if (m_BlockStart == -1) {
    m_BlockStart = m_CurLine;
    m_Marking = 1;
  } else if (m_BlockEnd == -1) {
    if (m_CurLine == m_BlockStart) {
      m_BlockStart = -1;
      m_Marking = 0;
    } else {
      m_BlockEnd = m_CurLine;
    }
  } else if (m_CurLine == m_BlockEnd) {
    m_BlockEnd = -1;
  } else {
    m_BlockStart = m_BlockEnd = -1;
    g_MainFrame.ClearProgramLines();
    m_Marking = 0;
  }
  SoftKeys();
}

void IsoEditorScreen::CopyOrPaste() {
  if (m_Marking) CopyBlock();
  else PasteLines();
}

// The marked lines go to the frame's program-line list, the clipboard of both editors.
void IsoEditorScreen::CopyBlock() {
  if (m_BlockStart == -1) return;
  int32_t first = m_BlockStart;
  int32_t last = m_BlockEnd == -1 ? m_BlockStart : m_BlockEnd;
  if (first > last) std::swap(first, last);
  if (g_MainFrame.GetProgramLineCount() > 0) g_MainFrame.ClearProgramLines();
  for (int32_t k = first; k <= last; ++k)
    if (!g_MainFrame.AppendProgramLine(GetLine(k), this)) break;
  m_BlockStart = m_BlockEnd = -1;
  m_Marking = 0;
  SoftKeys();
}

// The list's lines become the editor's; the list takes fresh copies, so the block can be pasted
// again.
void IsoEditorScreen::PasteLines() {
  if (g_MainFrame.GetProgramLineCount() == 0) {
    g_MainFrame.ShowMessageBox(960, 304, this, nullptr);
    return;
  }
  std::deque<char*>& list = g_MainFrame.ProgramLines();
  m_Lines.insert(m_Lines.begin() + m_CurLine, list.begin(), list.end());
  m_ByteCount += g_MainFrame.GetProgramLineBytes();
  g_MainFrame.CopyProgramLines(this);
  SetPos(0);
  m_Modified = 1;
}

void IsoEditorScreen::Search() {
  auto* dialog = new FindDialog(200, 175, this, m_FindText, &m_GotoLine, 1104);
  int32_t answer = dialog->Execute();
  g_MainFrame.ShowScreen(this);
  MessageQueue()->Push(PegMessage(kMsgFindAnswer, this, 0, answer));
}

// Downwards from the line after the cursor; the search does not wrap.
void IsoEditorScreen::SearchString() {
  m_FindText[300] = '\0';
  for (int32_t k = m_CurLine + 1; k < GetLineCount(); ++k) {
    if (!std::strstr(GetLine(k), m_FindText)) continue;
    m_CurLine = k;
    SetPos(0);
    m_TopLine = k;
    m_TopSkip = 0;
    return;
  }
}

void IsoEditorScreen::GotoLine() {
  if (m_GotoLine < 1 || m_GotoLine > GetLineCount()) return;
  m_CurLine = m_GotoLine - 1;
  SetPos(0);
  m_TopLine = m_CurLine;
  m_TopSkip = 0;
}
