// DSP, EDT, WARN, ALARM, TEXT, TIMSET and TIMRES: the header keeps the source line index, from
// which the executor takes the quoted texts, so that they keep their blanks.
#include <cstdio>
#include <cstring>

#include "core/CNC.h"
#include "io/plc/PLC_Module.h"
#include "iso/IsoChannel.h"
#include "iso/IsoLex.h"

namespace {

// The character after the closing quote of a text that starts after an opening quote at p;
// null when there is no opening quote at p or no closing one.
const char* SkipQuoted(const char* p) {
  if (*p != '"') return nullptr;
  const char* close = std::strchr(p + 1, '"');
  return close ? close + 1 : nullptr;
}

// An integer followed by ",".
const char* IntegerComma(const char* p, int64_t* v) {
  p = isolex::ScanInteger(p, v);
  return (p != nullptr && *p == ',') ? p + 1 : nullptr;
}

}  // namespace

int32_t IsoChannel::CompileDisplay(int32_t slot, int32_t mode, const char* text, int32_t line) {
  if (mode == 1) return -1;
  if (!Emit(slot, CS_GROUP, ST_DSP, line)) return -2;
  int32_t count = 1;
  const char* p = text + 3;
  if (*p != '"') {
    int64_t pos[3];
    for (int64_t& v : pos)
      if ((p = IntegerComma(p, &v)) == nullptr) return -1;
    if (*p != '"') return -1;
    for (int64_t v : pos)
      if (!Emit(slot, 0, 'N', static_cast<double>(v))) return -2;
    count += 3;
  }
  p = SkipQuoted(p);
  if (p == nullptr) return -1;
  if (*p != ',') return count;
  int64_t width = 0, decimals = 0, index = 0;
  if ((p = IntegerComma(p + 1, &width)) == nullptr) return -1;
  if ((p = IntegerComma(p, &decimals)) == nullptr) return -1;
  if (p[0] != '[' || !isolex::IsUpper(p[1])) return -1;
  uint8_t letter = static_cast<uint8_t>(p[1]);
  p = isolex::ScanInteger(p + 2, &index);
  if (p == nullptr || *p != ']') return -1;
  if (!Emit(slot, 0, 'N', static_cast<double>(width)) ||
      !Emit(slot, 0, 'N', static_cast<double>(decimals)) ||
      !Emit(slot, CS_VARIABLE, letter, static_cast<double>(index)))
    return -2;
  return count + 3;
}

namespace {

int32_t CompileMessage(IsoChannel* ch, int32_t slot, const char* p, uint8_t code, int32_t line,
                       int32_t (IsoChannel::*emit)(int32_t, uint8_t, uint8_t, double)) {
  p = SkipQuoted(p);
  if (p == nullptr) return -1;
  if (!(ch->*emit)(slot, CS_GROUP, code, line)) return -2;
  if (*p != ',') return 1;
  CompiledStatement op;
  if (!IsoChannel::ParseOperand(p + 1, &op.code, &op.flags, &op.value)) return -1;
  return (ch->*emit)(slot, op.flags, op.code, op.value) ? 2 : -2;
}

}  // namespace

int32_t IsoChannel::CompileWarn(int32_t slot, const char* text, int32_t line) {
  return CompileMessage(this, slot, text + 4, ST_WARN, line, &IsoChannel::Emit);
}

int32_t IsoChannel::CompileAlarm(int32_t slot, const char* text, int32_t line) {
  return CompileMessage(this, slot, text + 5, ST_ALARM, line, &IsoChannel::Emit);
}

int32_t IsoChannel::CompileText(int32_t slot, const char* text, int32_t line) {
  const char* p = SkipQuoted(text + 4);
  if (p == nullptr) return -1;
  if (!Emit(slot, CS_GROUP, ST_TEXT, line)) return -2;
  if (*p != ',') return 1;
  p = SkipQuoted(p + 1);
  if (p == nullptr) return -1;
  if (*p != ',') return 1;
  ++p;
  CompiledStatement words[3];
  std::string operand;
  for (int k = 0; k < 3; ++k) {
    if (k > 0 && *p++ != ',') return -1;
    if (!isolex::IsUpper(*p)) return -1;
    words[k].code = static_cast<uint8_t>(*p++);
    size_t n = std::strcspn(p, ",");
    operand.assign(p, n);
    p += n;
    if (ParseWordValue(operand.c_str(), &words[k].flags, &words[k].value)) return -1;
  }
  for (const CompiledStatement& w : words)
    if (!Emit(slot, w.flags, w.code, w.value)) return -2;
  return 4;
}

// TIMSET (four operands) and TIMRES (two), the operands separated by commas after the keyword:
// the group statement, then the operands; the count of statements written.
int32_t IsoChannel::CompileTimerSet(int32_t slot, const char* text, int32_t line) {
  return CompileTimer(slot, text, line, ST_TIMSET, 4);
}

int32_t IsoChannel::CompileTimerReset(int32_t slot, const char* text, int32_t line) {
  return CompileTimer(slot, text, line, ST_TIMRES, 2);
}

int32_t IsoChannel::CompileTimer(int32_t slot, const char* text, int32_t line, uint8_t code,
                                 int32_t operands) {
  CompiledStatement ops[4];
  const char* p = text + 6;
  for (int k = 0; k < operands; ++k) {
    if (k > 0 && *p++ != ',') return -1;
    p = ParseOperand(p, &ops[k].code, &ops[k].flags, &ops[k].value);
    if (p == nullptr) return -1;
  }
  if (!Emit(slot, CS_GROUP, code, line)) return -2;
  for (int k = 0; k < operands; ++k)
    if (!Emit(slot, ops[k].flags, ops[k].code, ops[k].value)) return -2;
  return 1 + operands;
}

// ---- Execution -------------------------------------------------------------------------------------

namespace {

constexpr size_t kMessageChars = 60;
constexpr int32_t kCauseAlarm = 4, kCauseAlarmText = 5;

int32_t Cause() { return g_CNC.Plc().GetTemporary(3); }
void SetCause(int32_t v) { g_CNC.Plc().SetTemporary(3, v); }

// Appends text to a zero-terminated buffer of size characters, cutting what does not fit.
void Append(char* buffer, size_t size, const char* text) {
  size_t n = std::strlen(buffer);
  if (n + 1 >= size) return;
  size_t length = strnlen(text, size - n - 1);
  std::memcpy(buffer + n, text, length);
  buffer[n + length] = 0;
}

}  // namespace

// Quoted string `which` (0 first, 1 second) of the statement's source line; 1 when the line has
// no such string.
int32_t IsoChannel::StatementText(char* out, size_t size, int32_t which) {
  out[0] = 0;
  int32_t slot = m_ExecPos.slot;
  if (slot < 0 || slot >= PROGRAM_SLOTS) return 1;
  const char* line = m_Sources[slot].GetLine(TruncInt(m_BlockWords[0].value));
  const char* open = line ? std::strchr(line, '"') : nullptr;
  for (int32_t k = 0; open != nullptr && k < which; ++k) {
    const char* close = std::strchr(open + 1, '"');
    open = close ? std::strchr(close + 1, '"') : nullptr;
  }
  if (open == nullptr) return 1;
  ++open;
  size_t n = std::strcspn(open, "\"");
  if (n >= size) n = size - 1;
  std::memcpy(out, open, n);
  out[n] = 0;
  return 0;
}

// "MSG#n" with n 1..100 names an entry of the PLC message table: its index, else -1.
int32_t IsoChannel::SelectPlcMessage(const char* text) {
  if (std::strncmp(text, "MSG#", 4) != 0) return -1;
  int64_t id = 0;
  if (isolex::ScanInteger(text + 4, &id) == nullptr || id < 1 || id > 100) return -1;
  for (int32_t k = 0; k < m_MessageCount && k < PLC_MESSAGES; ++k)
    if (m_Messages[k].id == id) return k;
  return -1;
}

// A text that names one of the PLC's messages raises that message, as a warning (kind 0) or an
// alarm (1); false when it names none.
bool IsoChannel::RaisePlcMessage(const char* text, int32_t kind) {
  int32_t k = SelectPlcMessage(text);
  if (k < 0) return false;
  m_Messages[k].active = 1;
  m_Messages[k].kind = kind;
  return true;
}

// The pending message; from a macro it is shown at once (the PLC channel leaves it pending).
void IsoChannel::PostMessageText(const char* text) {
  g_CNC.SetPendingMessage(text);
  if (text[0] == 0) {
    if (m_ExecPos.inMacro || m_BlockWords[0].letter == ST_DSP) g_CNC.ClearMessages();
    return;
  }
  if (m_ExecPos.inMacro && m_Kind != CH_PLC) g_CNC.ShowChannelMessages();
}

int32_t IsoChannel::ExecuteDisplay() {
  if (m_Kind == CH_GRAPHIC) return EXEC_OK;
  char text[512];
  if (StatementText(text, kMessageChars + 1, 0)) return EXEC_INVALID;
  if (GetWordCount(m_BlockWords) == 4) {
    const BlockWord& var = m_BlockWords[3];
    if (var.letter != 'P') return EXEC_INVALID;
    double v = 0.0;
    if (ReadStatementWord(3, &v, 0)) return EXEC_INVALID;
    // Width and decimals come from the program: kept to what a message line can show.
    int32_t w = TruncInt(m_BlockWords[1].value), d = TruncInt(m_BlockWords[2].value);
    w = w < -100 ? -100 : (w > 100 ? 100 : w);
    d = d < 0 ? 0 : (d > 30 ? 30 : d);
    char number[512];
    std::snprintf(number, sizeof number, "%*.*f%20s", static_cast<int>(w), static_cast<int>(d),
                  v, "");
    Append(text, kMessageChars + 1, number);
  }
  text[kMessageChars] = 0;
  if (RaisePlcMessage(text, Cause() == kCauseAlarm ? 1 : 0)) {
    if (Cause() == kCauseAlarm) SetCause(kCauseAlarmText);
    return EXEC_OK;
  }
  if (Cause() == kCauseAlarm) {
    g_CNC.SetEmergencyText(text);
    SetCause(kCauseAlarmText);
    return EXEC_OK;
  }
  PostMessageText(text);
  return EXEC_OK;
}

// The text of a WARN or ALARM statement with its optional condition word: 0 with the text, -1
// when nothing is to be shown (graphic channel, condition 0, another word count), 3 on error.
int32_t IsoChannel::TakeMessageText(char* text, size_t size) {
  if (m_Kind == CH_GRAPHIC) return -1;
  int32_t count = GetWordCount(m_BlockWords);
  double c = 1.0;
  if (count == 2 && ReadStatementWord(1, &c, 0)) return EXEC_INVALID;
  if ((count != 1 && count != 2) || c == 0.0) return -1;
  return StatementText(text, size, 0) ? 3 : 0;
}

int32_t IsoChannel::ExecuteWarn() {
  char text[kMessageChars + 1];
  if (int32_t r = TakeMessageText(text, sizeof text); r != 0) return r < 0 ? 0 : r;
  if (!RaisePlcMessage(text, 0)) PostMessageText(text);
  return EXEC_OK;
}

int32_t IsoChannel::ExecuteAlarm() {
  char text[kMessageChars + 1];
  if (int32_t r = TakeMessageText(text, sizeof text); r != 0) return r < 0 ? 0 : r;
  if (RaisePlcMessage(text, 1)) {
    if (Cause() == 0) SetCause(kCauseAlarm);
  } else if (Cause() == 0) {
    SetCause(kCauseAlarm);
    g_CNC.SetEmergencyText(text);
  }
  g_CNC.Plc().SetFlagBit(0, 7, 1);
  return EXEC_OK;
}

int32_t IsoChannel::ExecuteText() {
  char s[sizeof m_TextOperand];
  if (StatementText(s, sizeof s, 0)) return EXEC_INVALID;
  if (s[0] == 0) {
    m_TextOperand[0] = 0;
  } else {
    char part[64];
    const char* add = s;
    int64_t n = 0;
    if (std::strlen(s) >= 4 && s[0] == '[' && (s[1] == 'P' || s[1] == 'C')) {
      if (isolex::ScanInteger(s + 2, &n) == nullptr) n = 0;
      if (s[1] == 'P') {
        double v = (n >= 0 && n < CHANNEL_VARIABLES) ? GetVariable(static_cast<int32_t>(n)) : 0.0;
        if (v == static_cast<double>(TruncInt(v)))
          std::snprintf(part, sizeof part, "%ld", static_cast<long>(TruncInt(v)));
        else
          std::snprintf(part, sizeof part, "%.3f", v);
      } else {
        std::snprintf(part, sizeof part, "%c", static_cast<char>(n));
      }
      add = part;
    }
    Append(m_TextOperand, sizeof m_TextOperand, add);
  }
  char font[sizeof m_FontName];
  if (StatementText(font, sizeof font, 1) == 0) std::snprintf(m_FontName, sizeof m_FontName, "%s", font);
  if (GetWordCount(m_BlockWords) != 4) {
    m_TextPlaneAxes[0] = static_cast<uint8_t>(GetPlaneAxis1());
    m_TextPlaneAxes[1] = static_cast<uint8_t>(GetPlaneAxis2());
    m_TextPlaneAxes[2] = static_cast<uint8_t>(GetToolAxis());
    for (double& k : m_TextScales) k = 1.0;
    return EXEC_OK;
  }
  for (int32_t k = 0; k < 3; ++k)
    m_TextPlaneAxes[k] = static_cast<uint8_t>(GetAxisIndexOfLetter(m_BlockWords[k + 1].letter));
  for (int32_t k = 0; k < 3; ++k) {
    // The scale words are numbers or [Pn], whatever their axis letter.
    const BlockWord& w = m_BlockWords[k + 1];
    double v = w.value;
    if (w.flags & BW_VARIABLE) {
      int32_t index = TruncInt(w.value);
      int32_t abs = index < 0 ? -index : index;
      if (abs >= CHANNEL_VARIABLES) return EXEC_INVALID;
      v = index < 0 ? -GetVariable(abs) : GetVariable(abs);
    }
    m_TextScales[k] = v;
  }
  return EXEC_OK;
}
