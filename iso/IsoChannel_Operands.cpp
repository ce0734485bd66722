// Operands of the language: their syntax, the assignment statement, and their run-time access.
#include <cstdlib>
#include <cstring>

#include "core/CNC.h"
#include "core/params/AxisParams.h"
#include "io/plc/PLC_Module.h"
#include "iso/IsoChannel.h"
#include "iso/IsoLex.h"

using isolex::IsDigit;
using isolex::IsUpper;

namespace {

struct Function {
  const char* name;
  uint8_t code;
  int32_t operands;  // 0: one, or three separated by ","
};

// Matched as prefixes in this order: LOG10 before LOG, TIMGET and TIMEND before TIM, ANDN
// before AND, ORN before OR.
const Function kFunctions[] = {
    {"SQR", 26, 1},    {"POW", 27, 1},    {"ABS", 28, 1},   {"INT", 29, 1},   {"NEI", 30, 1},
    {"RMD", 31, 1},    {"MOD", 32, 1},    {"SIN", 33, 1},   {"COS", 34, 1},   {"TAN", 35, 1},
    {"ASIN", 36, 1},   {"ACOS", 37, 1},   {"ATAN", 38, 1},  {"LOG10", 40, 1}, {"LOG", 39, 1},
    {"TIMGET", 59, 1}, {"TIMEND", 60, 1}, {"TIM", 41, 1},   {"ANDN", 47, 1},  {"ORN", 48, 1},
    {"AND", 44, 1},    {"OR", 45, 1},     {"NOT", 46, 1},   {"COUNT", 49, 1}, {"SET", 50, 0},
    {"GET", 51, 3},    {"RESET", 53, 1},  {"PT", 54, 1},    {"NT", 55, 1},    {"FILT", 56, 3},
};

// The operand's letter goes into `code`, the field that holds the operation in a header record, so
// CompileAssignment can emit operands and headers through the same record type.
const char* ParseInto(const char* p, CompiledStatement* r) {
  return IsoChannel::ParseOperand(p, &r->code, &r->flags, &r->value);
}

// count operands separated by ","; null when one is missing.
const char* ParseList(const char* p, int32_t count, CompiledStatement* out) {
  for (int32_t k = 0; k < count; ++k) {
    if (k > 0) {
      if (*p != ',') return nullptr;
      ++p;
    }
    p = ParseInto(p, &out[k]);
    if (p == nullptr) return nullptr;
  }
  return p;
}

// The line ends after the last operand (a comment may follow).
bool AtEnd(const char* p) { return p != nullptr && (*p == 0 || *p == '('); }

// The right side of an assignment: header code and operands; -1 on a syntax error.
int32_t ParseRightSide(const char* p, uint8_t* code, CompiledStatement* ops) {
  // No operand starts with an upper-case letter (they start with a digit, sign, point or bracket),
  // so a name that matches no row is a syntax error.
  if (IsUpper(*p)) {
    for (const Function& f : kFunctions) {
      size_t n = std::strlen(f.name);
      // The first prefix that matches is final: when its operands then fail to parse, the line is
      // refused and no later row is tried.
      if (std::strncmp(p, f.name, n) != 0) continue;
      *code = f.code;
      p += n;
      if (f.operands == 3) return AtEnd(ParseList(p, 3, ops)) ? 3 : -1;
      p = ParseInto(p, &ops[0]);
      if (p == nullptr) return -1;
      // Only a row with 0 operands, SET, gets past this line, and only on a comma. Without one,
      // SET ends here with a single operand.
      if (f.operands == 1 || *p != ',') return AtEnd(p) ? 1 : -1;
      return AtEnd(ParseList(p + 1, 2, ops + 1)) ? 3 : -1;
    }
    return -1;
  }
  p = ParseInto(p, &ops[0]);
  if (p == nullptr) return -1;
  static const char kOperators[] = "+-*/";
  if (AtEnd(p)) {
    *code = ST_ASSIGN;
    return 1;
  }
  // AtEnd has already taken the terminating 0, which strchr would otherwise report as found. The
  // position in the string is added to ST_ADD, so the characters must keep the order of the codes:
  // "*" stands at 2 and gives ST_ADD + 2.
  const char* op = std::strchr(kOperators, *p);
  if (op == nullptr) return -1;
  *code = static_cast<uint8_t>(ST_ADD + (op - kOperators));
  // One operator is the limit: in "[P1]+[P2]+[P3]" the second "+" is not an end of line, and the
  // result is -1.
  return AtEnd(ParseInto(p + 1, &ops[1])) ? 2 : -1;
}

PLC_Module& Plc() { return g_CNC.Plc(); }

}  // namespace

// Returns the position after the operand, or null on a syntax error. A constant gets the letter
// 'V' and no flags. A variable keeps its index in `value`, and a leading minus is stored as the
// sign of that index: "-[P5]" gives 'P', CS_VARIABLE and -5, which ReadIndexedOperand turns into
// the negated content of P5.
const char* IsoChannel::ParseOperand(const char* text, uint8_t* letter, uint8_t* flags,
                                     double* value) {
  const char* p = text;
  if (*p == '+' || *p == '.' || IsDigit(*p) || (*p == '-' && p[1] != '[')) {
    double v = 0.0;
    p = isolex::ScanDecimal(p, &v);
    if (p == nullptr) return nullptr;
    *letter = 'V';
    *flags = 0;
    *value = v;
    return p;
  }
  bool minus = *p == '-';
  if (minus) ++p;
  // The test of p[1] keeps the jump by two below from passing the end of the text.
  if (*p != '[' || p[1] == 0) return nullptr;
  char l = p[1];
  p += 2;
  uint8_t f = CS_VARIABLE;
  if (*p == '[') {
    // Both levels of "[P[P5]]" must name the same letter, because the record stores one letter and
    // the run-time access uses it for both reads.
    if (p[1] != l) return nullptr;
    p += 2;
    f |= CS_INDIRECT;
  }
  int64_t index = 0;
  p = isolex::ScanIndex(p, &index);
  if (*p++ != ']') return nullptr;
  if ((f & CS_INDIRECT) && *p++ != ']') return nullptr;
  *letter = static_cast<uint8_t>(l);
  *flags = f;
  *value = minus ? -static_cast<double>(index) : static_cast<double>(index);
  return p;
}

// Returns 0 when the value is good and 1 when it is not. The text must be used up exactly: as far
// as `end`, or to its terminator when `end` is null. Of the variables only the direct form "[P5]"
// or "-[P5]" is accepted.
int32_t IsoChannel::ParseWordValue(const char* text, uint8_t* flags, double* value,
                                   const char* end) {
  if (text == end || *text == 0) return 1;
  if (*text == '[' || (*text == '-' && text[1] == '[')) {
    bool minus = *text == '-';
    const char* p = text + (minus ? 2 : 1);
    if (*p++ != 'P') return 1;
    int64_t index = 0;
    p = isolex::ScanIndex(p, &index);
    if (*p != ']' || (end ? p + 1 != end : p[1] != 0)) return 1;
    *flags = CS_VARIABLE;
    *value = minus ? -static_cast<double>(index) : static_cast<double>(index);
    return 0;
  }
  // A stray operator or character would otherwise pass as 0 or be dropped: "X*" moved to X0.
  double v = 0.0;
  const char* last = isolex::ScanDecimal(text, &v);
  if (last == nullptr || (end ? last != end : *last != 0)) return 1;
  *flags = 0;
  *value = v;
  return 0;
}

// Returns the number of records emitted, -1 on a syntax error, -2 when Emit fails. "[P1]=[P2]+3"
// gives a header with ST_ADD, the target P1, then P2 and the constant 3, so 4. The whole line is
// parsed before the first Emit, so a syntax error emits nothing.
int32_t IsoChannel::CompileAssignment(int32_t slot, const char* text) {
  if (slot < 0 || slot >= PROGRAM_SLOTS || *text != '[') return -1;
  CompiledStatement target;
  const char* p = ParseInto(text, &target);
  if (p == nullptr || *p != '=') return -1;
  uint8_t code = 0;
  CompiledStatement ops[3];
  int32_t n = ParseRightSide(p + 1, &code, ops);
  if (n < 0) return -1;
  if (!Emit(slot, CS_GROUP, code, 0.0) || !Emit(slot, target.flags, target.code, target.value))
    return -2;
  for (int32_t k = 0; k < n; ++k)
    if (!Emit(slot, ops[k].flags, ops[k].code, ops[k].value)) return -2;
  return 2 + n;
}

// ---- Run-time access -------------------------------------------------------------------------------

int32_t IsoChannel::ReadIndexedOperand(uint8_t letter, uint8_t flags, double value,
                                       double* out) {
  int64_t n = TruncInt(value);
  int64_t range = letter == 'P' ? CHANNEL_VARIABLES : (letter == 'D' ? 2000 : 400);
  auto read = [&](int64_t i) {
    if (letter == 'P') return GetVariable(static_cast<int32_t>(i));
    if (letter == 'D') return g_CNC.GetParamByNumber(static_cast<int32_t>(i));
    return static_cast<double>(Plc().GetTemporary(static_cast<int32_t>(i)));
  };
  // The sign belongs to the result, not to the index: -5 reads element 5 and the value is negated
  // at the end.
  int64_t index = n < 0 ? -n : n;
  if (index >= range) return 1;
  double v = read(index);
  if (flags & BW_INDIRECT) {
    // The content of the first element becomes the index of the second read, so it needs its own
    // range check; 12.7 reads element 12. The negated form also refuses NaN, which must not reach
    // the cast.
    if (!(v >= 0.0 && v < static_cast<double>(range))) return 1;
    v = read(static_cast<int64_t>(v));
  }
  *out = value < 0.0 ? -v : v;
  return 0;
}

int32_t IsoChannel::ReadBitOperand(uint8_t letter, int32_t n, double* out, int32_t code) {
  // Bits are numbered from 1, which leaves 0 free: [O0] reads the active origin and [F0] the
  // programmed feed.
  if (n <= 0 && letter == 'O') {
    *out = m_ActiveOrigin;
    return 0;
  }
  if (n <= 0 && letter == 'F') {
    *out = m_ProgrammedFeed;
    return 0;
  }
  if (n <= 0) return 1;
  // Number 10 is byte 1, bit 1.
  int32_t byte = (n - 1) / 8, bit = (n - 1) % 8;
  int32_t bytes = letter == 'I' ? 24 : letter == 'O' ? 20 : letter == 'F' ? 50 : 3;
  if (byte >= bytes) return 1;
  const ChannelPlcImage& e = m_PlcImage;
  // PT and NT take their bit from the edge images of the channel; M has none there and gives its
  // present level.
  bool edge = (code == ST_PT || code == ST_NT) && letter != 'M';
  int32_t v = 0;
  if (edge) {
    bool rise = code == ST_PT;
    const uint8_t* image = letter == 'I'   ? (rise ? e.inputRising : e.inputFalling)
                           : letter == 'O' ? (rise ? e.outputRising : e.outputFalling)
                                           : (rise ? e.flagRising : e.flagFalling);
    v = (image[byte] >> bit) & 1;
  } else if (letter == 'I') {
    v = Plc().GetInputBit(byte, bit);
  } else if (letter == 'O') {
    v = Plc().GetPhysicalOutputBit(byte, bit);
  } else if (letter == 'F') {
    v = Plc().GetFlagBit(byte, bit);
  } else {
    v = Plc().GetFmdBit(byte, bit);
  }
  *out = v ? 1.0 : 0.0;
  return 0;
}

int32_t IsoChannel::ReadOperand(uint8_t letter, uint8_t flags, double value, double* out,
                                int32_t code) {
  if (!(flags & BW_VARIABLE)) {
    *out = value;
    return 0;
  }
  int32_t n = TruncInt(value);
  switch (letter) {
    case 'P':
    case 'D':
    case 'U': return ReadIndexedOperand(letter, flags, value, out);
    case 'I':
    case 'O':
    case 'F':
    case 'M': return ReadBitOperand(letter, n, out, code);
    case 'S': *out = m_SpindleSpeed; return 0;
    case 'T': *out = m_ToolNumber; return 0;
    case 'R': *out = m_Corrector < 1 ? 0.0 : GetCorrectorRadius(m_Corrector + m_CorrectorBase - 1); return 0;
    case 'L': *out = m_Corrector < 1 ? 0.0 : GetCurrentToolWidth(); return 0;
    default: break;
  }
  // Letters not handled above can only be axes. On a diameter axis the position is doubled, so 15
  // reads as 30.
  int32_t axis = ChannelAxisOfLetter(letter);
  if (axis < 0) return 1;
  double position = GetAxisPosition(axis);
  int32_t m = GetMachineAxis(axis);
  if (m >= 0 && axp::Get(m, axp::DIAMETER) == 1.0) position *= 2.0;
  *out = position;
  return 0;
}

// P is handled before the simulation test, so a simulated program still calculates with its
// variables.
int32_t IsoChannel::WriteOperand(uint8_t letter, uint8_t flags, int32_t index, double value) {
  if (letter == 'P') {
    if (index < 0 || index >= CHANNEL_VARIABLES) return 1;
    if (flags & BW_INDIRECT) index = TruncInt(GetVariable(index));
    SetVariable(index, value);
    return 0;
  }
  // The simulation never changes parameters, PLC words or the I/O image.
  if (m_Kind == CH_GRAPHIC) return 0;
  if (letter == 'D') {
    if (index < 0 || index >= 2000) return 1;
    if (flags & BW_INDIRECT) index = TruncInt(g_CNC.GetParamByNumber(index));
    g_CNC.SetParamByNumber(index, value);
    return 0;
  }
  if (letter == 'U') {
    if (index < 0 || index >= 400) return 1;
    if (flags & BW_INDIRECT) index = Plc().GetTemporary(index);
    // The index may have just been replaced by the content of a PLC word, hence the second range
    // check.
    if (index >= 0 && index < 400) Plc().SetTemporary(index, TruncInt(value));
    return 0;
  }
  if (letter != 'F' && letter != 'M' && letter != 'O') return 0;
  if (index < 1) return 0;
  int32_t byte = (index - 1) / 8, bit = (index - 1) % 8;
  int32_t bytes = letter == 'F' ? 50 : letter == 'M' ? 3 : 20;
  if (byte >= bytes) return 1;
  // Only the lowest bit counts: 3 writes 1, 2 writes 0.
  int32_t v = TruncInt(value) & 1;
  if (letter == 'F') Plc().SetFlagBit(byte, bit, v);
  else if (letter == 'M') Plc().SetFmdBit(byte, bit, v);
  else {
    Plc().SetOutputBit(byte, bit, v);
    // While flag F8 (byte 0, bit 7) is set, the physical output is left as it is. ReadBitOperand
    // reads the physical bit, so it may then differ from the value written here.
    if (!Plc().GetFlagBit(0, 7)) Plc().SetPhysicalOutputBit(byte, bit, v);
  }
  return 0;
}
