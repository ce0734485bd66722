// The channel's PLC message table from C:\PLC\SYS-MSG-<kind>, 8-bit or UTF-16 texts.
#include <cstring>
#include <cwchar>

#include "core/CNC.h"
#include "iso/IsoChannel.h"
#include "platform/kernel/files.h"
#include "core/OperatorDisplay.h"

namespace {

// The cut length lies two below kTextLong, so a text that reaches the limit ends at 58 characters,
// not 59 or 60.
constexpr int32_t kTextCut = 58;   // kept of a text of 60 characters or more
constexpr int32_t kTextLong = 60;

// The id right after the first "[": digits only.
template <typename Char>
int32_t MessageId(const Char* open) {
  // Returns 0 when no digit follows the bracket, and the readers skip such a line. The loop stops
  // once id has reached 1000, so "[12345]" gives 1234: no overflow, and still outside the 1 to 99
  // that the readers accept.
  int32_t id = 0;
  const Char* p = open + 1;
  if (*p < '0' || *p > '9') return 0;
  for (; *p >= '0' && *p <= '9' && id < 1000; ++p) id = id * 10 + (*p - '0');
  return id;
}

// The text after "=" up to the line end, cut when it is long; length counts the line end.
template <typename Char>
void CopyText(const Char* text, Char* out, size_t size, bool hadLineEnd) {
  size_t n = 0;
  while (text[n] && text[n] != '\n' && text[n] != '\r') ++n;
  // fgets leaves the line end in the buffer, where text[n] finds it; the wide reader passes
  // hadLineEnd instead. A text of 59 characters plus its line end counts 60 and is cut to 58,
  // while one of 58 counts 59 and stays whole.
  size_t counted = n + (hadLineEnd || text[n] ? 1 : 0);
  if (counted >= static_cast<size_t>(kTextLong)) n = kTextCut;
  if (n >= size) n = size - 1;
  for (size_t i = 0; i < n; ++i) out[i] = text[i];
  out[n] = 0;
}

}  // namespace

void IsoChannel::LoadPlcMessages() {
  char name[32], path[MAX_PATH];
  std::snprintf(name, sizeof name, "SYS-MSG-%ld", static_cast<long>(m_Kind));
  // When no file is found or it can't be opened, the function returns before the reset below, so
  // the table loaded earlier stays in use.
  if (!FindProgramFile(path, "C:\\PLC", name) &&
      !(m_Kind == CH_ISO1 && FindProgramFile(path, "C:\\PLC", "SYS-MSG")))
    return;
  FILE* f = krn::fopen(path, "rb");
  if (f == nullptr) return;
  unsigned char bom[2] = {0, 0};
  size_t got = std::fread(bom, 1, 2, f);
  std::fclose(f);
  // FF FE is the UTF-16 little-endian mark. A file shorter than two bytes counts as 8-bit.
  // PostPendingMessage later uses the same field to choose between text and wideText.
  m_MessageEncoding = (got == 2 && bom[0] == 0xFF && bom[1] == 0xFE) ? 1 : 0;
  m_MessageCount = 0;
  for (PlcMessage& m : m_Messages) m.id = m.active = m.shownAsMessage = m.shownAsAlarm = 0;
  if (m_MessageEncoding == 1) ReadWideMessages(path);
  else ReadNarrowMessages(path);
  // An empty or random file leaves the PLC's WARN and ALARM statements without their texts.
  if (m_MessageCount == 0) {
    char text[400];
    std::snprintf(text, sizeof text,
                  "CNC: %s damaged: holds no message line \"[nn]=text\", the PLC messages of channel %ld show no text",
                  path, static_cast<long>(m_Kind));
    g_CNC.WriteStartUpLog(3, text);
  }
}

void IsoChannel::ReadNarrowMessages(const char* path) {
  FILE* f = krn::fopen(path, "r");
  if (f == nullptr) return;
  // fgets takes at most 74 characters at a time. The rest of a longer line comes back as a line of
  // its own and is skipped unless it holds both brackets and "=".
  char line[75];
  while (m_MessageCount < PLC_MESSAGE_LOADED && std::fgets(line, sizeof line, f)) {
    char* open = std::strchr(line, '[');
    char* eq = std::strchr(line, '=');
    if (open == nullptr || std::strchr(line, ']') == nullptr || eq == nullptr) continue;
    int32_t id = MessageId(open);
    if (id < 1 || id > 99) continue;
    // A slot is taken only after every check has passed, so the used entries are contiguous from 0
    // in file order. Two lines with the same id take two slots.
    PlcMessage& m = m_Messages[m_MessageCount++];
    CopyText(eq + 1, m.text, sizeof m.text, false);
    m.id = id;
  }
  std::fclose(f);
}

void IsoChannel::ReadWideMessages(const char* path) {
  FILE* f = g_CNC.OpenUnicodeFile(path, "rb");
  if (f == nullptr) return;
  std::fgetc(f);
  std::fgetc(f);
  wchar_t line[76];
  while (m_MessageCount < PLC_MESSAGE_LOADED && g_CNC.ReadUnicodeLine(line, 75, f)) {
    // Forces an end into the last element, so the searches below can't run past the buffer.
    line[75] = 0;
    wchar_t* open = std::wcschr(line, L'[');
    wchar_t* eq = std::wcschr(line, L'=');
    if (open == nullptr || std::wcschr(line, L']') == nullptr || eq == nullptr) continue;
    int32_t id = MessageId(open);
    if (id < 1 || id > 99) continue;
    PlcMessage& m = m_Messages[m_MessageCount++];
    CopyText(eq + 1, m.wideText, sizeof m.wideText / sizeof m.wideText[0], true);
    m.id = id;
  }
  std::fclose(f);
}

// Posts at most one message per call, the lowest slot first, and returns 1 if it did. The shown
// marks keep an active message from being posted again until ClearMessageStates resets them.
int32_t IsoChannel::PostPendingMessage() {
  for (int32_t k = 0; k < m_MessageCount && k < PLC_MESSAGES; ++k) {
    PlcMessage& m = m_Messages[k];
    if (m.active != 1) continue;
    if (m.kind != 0 && !m.shownAsAlarm) {
      if (m_MessageEncoding == 0) GetOperatorDisplay().ShowAlarm(-1, m.text);
      else GetOperatorDisplay().ShowAlarmText(m.wideText);
      m.shownAsAlarm = 1;
      return 1;
    }
    if (m.kind == 0 && !m.shownAsMessage) {
      // The CNC's message line: the main frame's warning, then the message-shown mark.
      if (m_MessageEncoding == 0) GetOperatorDisplay().ShowWarning(-1, m.text);
      else GetOperatorDisplay().ShowWarningText(m.wideText);
      g_CNC.SetMessageShown(1);
      m.shownAsMessage = 1;
      return 1;
    }
  }
  return 0;
}

void IsoChannel::ClearMessageStates() {
  for (int32_t k = 0; k < m_MessageCount && k < PLC_MESSAGES; ++k)
    m_Messages[k].active = m_Messages[k].shownAsMessage = m_Messages[k].shownAsAlarm = 0;
  // PostLimitWarning stays silent while its text equals m_LimitWarningShown, so emptying it here
  // lets the same limit warning appear again.
  std::lock_guard<std::mutex> lock(m_LimitWarningLock);
  m_LimitWarningShown.clear();
}
