// The editor's text: a queue of heap lines, each ending in one line feed, read from and saved to
// a program file, changed by the editing keys. A change that needs a new block takes it before
// the old one is let go, so that running out of memory refuses the one edit and loses nothing.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "core/ReplacementFile.h"
#include "core/params/GeneralParams.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/kernel/files.h"
#include "ui/dialogs/FindDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/program/IsoEditorScreen.h"
#include "ui/program/PercentSteps.h"
#include "ui/widgets/ScreenDialog.h"

namespace {
constexpr const char* NoLineText = "No line program!\n";
constexpr uint16_t kMsgFindAnswer = 0x401E;

bool KeepCase() { return gen::Bit(gen::ISO_OPTIONS, gen::kIsoKeepCase); }
}  // namespace

const char* IsoEditorScreen::GetLine(int32_t index) const {
  if (index < 0 || index >= GetLineCount()) return NoLineText;
  return m_Lines[static_cast<size_t>(index)];
}

const char* IsoEditorScreen::LineText(int32_t line) const {
  if (!m_OnStoredLine && line == m_LastLine) return m_EditBuf;
  return GetLine(line);
}

int32_t IsoEditorScreen::Length(int32_t line) const { return static_cast<int32_t>(std::strlen(LineText(line))); }

void IsoEditorScreen::SyncLastLine() {
  m_LastLine = std::max(GetLineCount() - (m_OnStoredLine ? 1 : 0), 0);
}

// The edit buffer takes the cursor line again (after a move or a change of the store).
void IsoEditorScreen::LoadCursorLine() {
  if (!m_OnStoredLine) return;
  std::snprintf(m_EditBuf, sizeof m_EditBuf, "%s", GetLine(m_CurLine));
  m_EditLen = static_cast<int32_t>(std::strlen(m_EditBuf));
  if (m_EditLen == 0 || m_EditBuf[m_EditLen - 1] != '\n') {
    m_EditBuf[m_EditLen > kMaxChars ? kMaxChars : m_EditLen] = '\n';
    m_EditLen = std::min(m_EditLen + 1, kMaxChars + 1);
    m_EditBuf[m_EditLen] = '\0';
  }
  m_CharCount = m_EditLen - 1;
  m_ExtraRows = (m_EditLen - 1) / m_Columns;
  CommentBounds(m_EditBuf);
}

// An empty new last line below the text that the store takes only once a key commits it.
void IsoEditorScreen::OpenPendingLine() {
  m_OnStoredLine = 0;
  m_LineDirty = 1;
  std::strcpy(m_EditBuf, "\n");
  m_EditLen = 1;
  m_CharCount = 0;
  m_ExtraRows = 0;
  m_CurLine = GetLineCount();
  SyncLastLine();
  SetPos(0);
}

// A pending line that a key has touched becomes a stored line (empty: typing commits it first).
void IsoEditorScreen::CommitLine() {
  if (m_OnStoredLine || !m_LineDirty) return;
  if (!AppendLine(m_EditBuf)) return;
  m_OnStoredLine = 1;
  m_LineDirty = 0;
  m_CurLine = GetLineCount() - 1;
  SyncLastLine();
  LoadCursorLine();
}

// Lines coming from other windows go around the cursor line: it must be in the store then,
// even in a new text that no key has touched yet.
void IsoEditorScreen::CommitPendingNow() {
  if (m_OnStoredLine) return;
  m_LineDirty = 1;
  CommitLine();
}

char* IsoEditorScreen::AllocLine(const char* text) {
  if (s_AllocsLeft == 0) return nullptr;
  if (s_AllocsLeft > 0) --s_AllocsLeft;
  size_t n = std::strlen(text);
  auto* line = static_cast<char*>(std::calloc(n + 1, 1));
  if (line) std::memcpy(line, text, n);
  return line;
}

void IsoEditorScreen::ShowOutOfMemory() { g_MainFrame.ShowMessageBox(1073, 294, this, nullptr); }

void IsoEditorScreen::ShowRefusedLine(int32_t why, int32_t line) {
  const std::wstring where = std::to_wstring(line);
  g_MainFrame.ShowMessageBox(1123, why, this, where.c_str());
}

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

// The cursor line takes a new text, stored anew and copied back into the edit buffer.
bool IsoEditorScreen::ReplaceCursorLine(const char* text) {
  if (!ReplaceLine(m_CurLine, text)) return false;
  LoadCursorLine();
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
  SyncLastLine();
  return true;
}

void IsoEditorScreen::EraseLine(int32_t index) {
  std::free(m_Lines[static_cast<size_t>(index)]);
  m_Lines.erase(m_Lines.begin() + index);
  SyncLastLine();
}

void IsoEditorScreen::EraseLines(int32_t first, int32_t last) {
  for (int32_t k = first; k <= last; ++k) {
    m_ByteCount -= Length(k);
    std::free(m_Lines[static_cast<size_t>(k)]);
  }
  m_Lines.erase(m_Lines.begin() + first, m_Lines.begin() + last + 1);
  SyncLastLine();
}

bool IsoEditorScreen::FileExists() const {
  struct _stat status;
  return _stat(m_Path.c_str(), &status) == 0;
}

char IsoEditorScreen::ToStored(char c) const {
  if (c >= 'a' && c <= 'z' && !KeepCase()) return static_cast<char>(c - 'a' + 'A');
  return c;
}

// Each line of the file becomes one stored line (upper case unless the machine keeps lower case,
// with its line feed) handed to `store`. A line longer than a stored line, or one holding a zero
// byte (which would end its text there), is never taken in part: that would change the program,
// so reading stops there. Returns kReadWhole, kReadRefused when `store` refused a line, or the
// 1-based number of the line that cannot be taken, with the text id that says why in `why`.
int32_t IsoEditorScreen::ReadProgram(FILE* f, const std::function<bool(const std::string&, size_t)>& store,
                                     int32_t* why) const {
  char buffer[kMaxChars + 2];
  std::string piece;
  int32_t number = 1;
  *why = kTextLineTooLong;
  auto give = [&](std::string text) {
    const size_t bytes = text.size();
    if (!KeepCase())
      for (char& c : text) c = ToStored(c);
    if (text.empty() || text.back() != '\n') text += '\n';
    return store(text, bytes);
  };
  for (;;) {
    std::memset(buffer, 1, sizeof buffer);  // fgets writes no zero behind its text's own
    if (!krn::fgets(buffer, sizeof buffer, f)) break;
    const size_t got = std::strlen(buffer);
    if (std::memchr(buffer + got + 1, 0, sizeof buffer - got - 1) != nullptr) {
      *why = kTextZeroByte;
      return number;
    }
    piece += buffer;
    const bool ended = !piece.empty() && piece.back() == '\n';
    if (piece.size() - (ended ? 1 : 0) > static_cast<size_t>(kMaxChars)) return number;
    if (!ended) continue;
    if (!give(piece)) return kReadRefused;
    piece.clear();
    ++number;
  }
  if (!piece.empty() && !give(piece)) return kReadRefused;  // the last line had no line end
  return kReadWhole;
}

bool IsoEditorScreen::LoadFile() {
  g_MainFrame.ShowBusyWindow(382);
  long length = 0;
  if (FILE* probe = krn::fopen(m_Path.c_str(), "rb")) {
    std::fseek(probe, 0, SEEK_END);
    length = std::max(std::ftell(probe), 0L);
    std::fclose(probe);
  }
  FILE* f = krn::fopen(m_Path.c_str(), "r");
  if (!f) {
    g_MainFrame.CloseBusyWindow(this);
    if (m_Path == m_UntitledPath) return false;
    PegPresentationManager::Watch self(this);
    if (m_Mode != 6) g_MainFrame.ShowMessageBox(983, 387, this, nullptr);
    if (self.Get() && m_Mode == 4) Close();
    return false;
  }
  PercentSteps steps(static_cast<uint64_t>(length), 5);
  uint64_t read = 0;
  int32_t why = 0;
  const int32_t result = ReadProgram(f, [&](const std::string& text, size_t bytes) {
    if (!AppendLine(text.c_str())) return false;
    m_ByteCount += static_cast<int32_t>(text.size());
    read += bytes;
    if (int32_t percent = steps.Next(read); percent >= 0) g_MainFrame.UpdateBusyWindow(percent);
    return true;
  }, &why);
  std::fclose(f);
  g_MainFrame.CloseBusyWindow(this);
  if (result > 0) {
    PegPresentationManager::Watch self(this);
    ShowRefusedLine(why, result);
    if (self.Get()) Close();
    return false;
  }
  if (result != kReadWhole) {
    Close();
    return false;
  }
  return !m_Lines.empty();
}

// The file is replaced only once the whole text is written: a failed save leaves the old file.
bool IsoEditorScreen::SaveFile() {
  g_MainFrame.ShowBusyWindow(383);
  if (m_Lines.empty()) {
    g_MainFrame.CloseBusyWindow(this);
    return false;
  }
  ReplacementFile file(m_Path.c_str());
  if (!file.Open()) {
    g_MainFrame.CloseBusyWindow(this);
    g_MainFrame.ShowMessageBox(1125, 574, this, nullptr);
    return false;
  }
  PercentSteps steps(m_Lines.size(), 5);
  uint64_t written = 0;
  for (const char* line : m_Lines) {
    file.Printf("%s", line);
    if (int32_t percent = steps.Next(++written); percent >= 0) g_MainFrame.UpdateBusyWindow(percent);
  }
  const bool whole = file.Commit(false) == 1;
  g_MainFrame.CloseBusyWindow(this);
  if (!whole) {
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
// A pending line becomes an empty stored line first.
void IsoEditorScreen::TypeChar(char c) {
  if (m_CharCount >= kMaxChars) return;
  if (!AutoBlank(c)) return;
  if (m_CharCount >= kMaxChars) return;
  m_LineDirty = 1;
  CommitLine();
  if (!m_OnStoredLine) return;  // no memory for it
  InsertChar(c);
}

// True when the cursor stands in a comment (after a "(") or inside a quoted text, which keep
// their text as typed.
static bool InText(const char* line, int32_t pos) {
  bool quoted = false;
  for (int32_t i = 0; i < pos && line[i]; ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == '(') return true;
  }
  return quoted;
}

// A blank before a letter typed after a digit or "]" on a line that holds text, outside comments
// and quoted texts; false when the line could not take it (out of memory).
bool IsoEditorScreen::AutoBlank(char c) {
  const int32_t pos = Pos();
  c = ToStored(c);
  if (!m_OnStoredLine || m_CharCount == 0 || c < 'A' || c > 'Z' || pos == 0) return true;
  const char before = m_EditBuf[pos - 1];
  if (!((before >= '0' && before <= '9') || before == ']')) return true;
  if (InText(m_EditBuf, pos)) return true;
  std::string line = m_EditBuf;
  line.insert(static_cast<size_t>(pos), 1, ' ');
  if (!ReplaceCursorLine(line.c_str())) return false;
  ++m_ByteCount;
  m_Modified = 1;
  SetPos(pos + 1);
  return true;
}

// The character at the cursor, the rest of the line shifted right; the cursor one cell on.
// The new text is stored before the old line is let go.
void IsoEditorScreen::InsertChar(char c) {
  std::string text = m_EditBuf;
  const int32_t pos = Pos();
  text.insert(static_cast<size_t>(pos), 1, ToStored(c));
  if (!ReplaceCursorLine(text.c_str())) return;
  ++m_ByteCount;
  m_Modified = 1;
  SetPos(pos + 1);
}

// Enter never splits a line: at the start of a line it opens one above, on a line end one
// below. Below the last line the new line stays pending until a key commits it.
void IsoEditorScreen::NewLine() {
  if (!m_OnStoredLine) {
    if (!AppendLine(m_EditBuf)) return;
    OpenPendingLine();
    ++m_ByteCount;
    return;
  }
  const int32_t pos = Pos();
  const bool onEnd = pos == m_EditLen - 1;
  if (onEnd && m_CurLine == m_LastLine) {
    OpenPendingLine();
    ++m_ByteCount;
    return;
  }
  int32_t at;
  int32_t cursor;
  if (pos == 0) {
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
  LoadCursorLine();
}

// Del: the character under the cursor; on the line feed the one before it.
void IsoEditorScreen::DeleteChar() {
  CommitLine();
  if (!m_OnStoredLine) return;
  const int32_t pos = Pos();
  if (pos >= m_EditLen - 1) {
    DeleteCharBefore();
    return;
  }
  EraseChar(pos, false);
}

// The cursor line's character at `at` taken out; `back` puts the cursor on its cell.
void IsoEditorScreen::EraseChar(int32_t at, bool back) {
  std::string text = m_EditBuf;
  text.erase(static_cast<size_t>(at), 1);
  if (!ReplaceCursorLine(text.c_str())) return;
  if (back) SetPos(at);
  --m_ByteCount;
  m_Modified = 1;
}

// The character before the cursor, the cursor one cell back; an empty line goes only with F5.
void IsoEditorScreen::DeleteCharBefore() {
  const int32_t pos = Pos();
  if (m_CharCount == 0 || pos == 0) return;
  EraseChar(pos - 1, true);
}

void IsoEditorScreen::Backspace() {
  const int32_t pos = Pos();
  if (pos == 0) return;
  CommitLine();
  EraseChar(pos - 1, true);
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
    m_RowInLine = 0;
  } else {
    if (m_BlockStart > m_BlockEnd) {
      std::swap(m_BlockStart, m_BlockEnd);
      std::swap(m_BlockStartRow, m_BlockEndRow);
    }
    if (m_CurLine < m_BlockStart || m_CurLine > m_BlockEnd) return;
    if (m_BlockEnd == last) {
      if (!InsertLine("\n", last + 1)) return;
      ++m_ByteCount;
    }
    EraseLines(m_BlockStart, m_BlockEnd);
    m_CurLine = std::min(m_BlockStart, GetLineCount() - 1);
    m_RowInLine = 0;
    m_Col = 0;
    // The text closes up where the block began on the screen.
    PlaceAtRow(std::max(m_BlockStartRow, 0));
    m_BlockStart = m_BlockEnd = -1;
    m_BlockStartRow = m_BlockEndRow = -1;
  }
  SetPos(0);
  LoadCursorLine();
  m_Modified = 1;
  m_Marking = 0;
  SoftKeys();
}

void IsoEditorScreen::MarkBlock() {
  if (m_BlockStart == -1) {
    m_BlockStart = m_CurLine;
    m_BlockStartRow = m_Row - m_RowInLine;
    m_Marking = 1;
  } else if (m_BlockEnd == -1) {
    if (m_CurLine == m_BlockStart) {
      m_BlockStart = -1;
      m_Marking = 0;
    } else {
      m_BlockEnd = m_CurLine;
      m_BlockEndRow = m_Row - m_RowInLine;
    }
  } else if (m_CurLine == m_BlockEnd) {
    m_BlockEnd = -1;
    m_BlockEndRow = -1;
  } else {
    m_BlockStart = m_BlockEnd = -1;
    m_BlockStartRow = m_BlockEndRow = -1;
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
  PegPresentationManager::Watch self(this);  // the box of a line without memory may see the editor closed
  for (int32_t k = first; k <= last; ++k)
    if (!g_MainFrame.AppendProgramLine(GetLine(k), this)) break;
  if (!self.Get()) return;
  m_BlockStart = m_BlockEnd = -1;
  m_BlockStartRow = m_BlockEndRow = -1;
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
  CommitPendingNow();
  if (!m_OnStoredLine) return;
  std::deque<char*>& list = g_MainFrame.ProgramLines();
  m_Lines.insert(m_Lines.begin() + m_CurLine, list.begin(), list.end());
  SyncLastLine();
  m_ByteCount += g_MainFrame.GetProgramLineBytes();
  PegPresentationManager::Watch self(this);  // the box of a line without memory may see the editor closed
  g_MainFrame.CopyProgramLines(this);
  if (!self.Get()) return;
  SetPos(0);
  m_Modified = 1;
}

void IsoEditorScreen::Search() {
  const std::optional<SIGNED> answer =
      RunOverScreen(new FindDialog(200, 175, this, m_FindText, &m_GotoLine, 1104), this);
  if (!answer) return;
  MessageQueue()->Push(PegMessage(kMsgFindAnswer, this, 0, *answer));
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
    m_Row = 0;
    return;
  }
}

void IsoEditorScreen::GotoLine() {
  if (m_GotoLine < 1 || m_GotoLine > GetLineCount()) return;
  m_CurLine = m_GotoLine - 1;
  SetPos(0);
  m_TopLine = m_CurLine;
  m_TopSkip = 0;
  m_Row = 0;
}
