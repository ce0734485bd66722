// DSP, EDT, WARN, ALARM, TEXT, TIMSET and TIMRES: the header keeps the source line index, from
// which the executor takes the quoted texts.
#include <cstring>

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

int32_t IsoChannel::CompileTimerSet(int32_t slot, const char* text, int32_t line) {
  CompiledStatement ops[4];
  const char* p = text + 6;
  for (int k = 0; k < 4; ++k) {
    if (k > 0 && *p++ != ',') return -1;
    p = ParseOperand(p, &ops[k].code, &ops[k].flags, &ops[k].value);
    if (p == nullptr) return -1;
  }
  if (!Emit(slot, CS_GROUP, ST_TIMSET, line)) return -2;
  for (const CompiledStatement& o : ops)
    if (!Emit(slot, o.flags, o.code, o.value)) return -2;
  return 5;
}

int32_t IsoChannel::CompileTimerReset(int32_t slot, const char* text, int32_t line) {
  CompiledStatement ops[2];
  const char* p = text + 6;
  for (int k = 0; k < 2; ++k) {
    if (k > 0 && *p++ != ',') return -1;
    p = ParseOperand(p, &ops[k].code, &ops[k].flags, &ops[k].value);
    if (p == nullptr) return -1;
  }
  if (!Emit(slot, CS_GROUP, ST_TIMRES, line)) return -2;
  for (const CompiledStatement& o : ops)
    if (!Emit(slot, o.flags, o.code, o.value)) return -2;
  return 3;
}
