// The statement compiler: one source line into the compiled records of one block.
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "core/CNC.h"
#include "iso/IsoChannel.h"
#include "iso/IsoLex.h"
#include "iso/IsoModule.h"

using isolex::IsUpper;

namespace {

enum LineKind { LK_SKIP, LK_IF, LK_ELSEIF, LK_DSP, LK_WARN, LK_ALARM, LK_EDT, LK_TEXT,
                LK_TIMSET, LK_TIMRES, LK_ASSIGN, LK_WORDS };

bool StartsWith(const char* s, const char* prefix) {
  return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

// What the preparation does with a character: keeps it, drops it (blanks and tabs) or ends the
// line there (its end, a line end, the comment's bracket).
// A kept character counts 1, a dropped one 0.
enum CharRole : uint8_t { DROP, KEEP, END };

constexpr struct CharRoles {
  CharRole role[256] = {};
  constexpr CharRoles() {
    for (CharRole& r : role) r = KEEP;
    role[uint8_t(' ')] = role[uint8_t('\t')] = DROP;
    role[0] = role[uint8_t('\r')] = role[uint8_t('\n')] = role[uint8_t('(')] = END;
  }
} kRoles;

CharRole RoleOf(char c) { return kRoles.role[static_cast<unsigned char>(c)]; }

// The line cut at its end, without blanks and tabs, and cut at the comment; held on the stack
// unless it is longer than any line the loaders store.
class PreparedLine {
 public:
  explicit PreparedLine(const char* text) {
    // Every character is written, and counted only when kept: blanks cost no branch. Two at a
    // time while both fit: the second is read only after the first was no line end.
    size_t n = 0;
    auto take = [&](char c) {
      CharRole role = RoleOf(c);
      if (role == END) return false;
      m_Small[n] = c;
      n += role;
      return true;
    };
    const char* p = text;
    for (; n + 2 < sizeof m_Small - 1; p += 2) {
      if (!take(p[0]) || !take(p[1])) {
        m_Small[n] = 0;
        m_Text = m_Small;
        return;
      }
    }
    for (;; ++p) {
      CharRole role = RoleOf(*p);
      if (role == END) break;
      if (n == sizeof m_Small - 1) {
        Large(text);
        return;
      }
      m_Small[n] = *p;
      n += role;
    }
    m_Small[n] = 0;
    m_Text = m_Small;
  }
  PreparedLine(const PreparedLine&) = delete;
  PreparedLine& operator=(const PreparedLine&) = delete;
  const char* Text() const { return m_Text; }

 private:
  void Large(const char* text) {
    for (const char* p = text; RoleOf(*p) != END; ++p)
      if (RoleOf(*p) == KEEP) m_Large += *p;
    m_Text = m_Large.c_str();
  }

  char m_Small[LINE_CHARS + 2];
  std::string m_Large;
  const char* m_Text = nullptr;
};

LineKind Classify(const char* t) {
  static const struct {
    const char* keyword;
    LineKind kind;
  } kStatements[] = {{"IF", LK_IF},       {"ELSEIF", LK_ELSEIF}, {"DSP", LK_DSP},
                     {"WARN", LK_WARN},   {"ALARM", LK_ALARM},   {"EDT", LK_EDT},
                     {"TEXT", LK_TEXT},   {"TIMSET", LK_TIMSET}, {"TIMRES", LK_TIMRES}};
  switch (*t) {
    case 0: case '%': case ':': case '#': case '(': return LK_SKIP;
    case 'O': if (t[1] != 'U') return LK_SKIP; break;
    case 'A': case 'D': case 'E': case 'I': case 'T': case 'W':
      for (const auto& s : kStatements)
        if (StartsWith(t, s.keyword)) return s.kind;
      break;
    default: break;
  }
  if (std::strchr(t, '=')) return LK_ASSIGN;
  return LK_WORDS;
}

struct Keyword {
  const char* name;
  uint8_t code;
  enum { JUMP, BARE, GROUP } form;
};

// Keywords that may stand anywhere in a word line.
const Keyword kKeywords[] = {
    {"GOTO", ST_GOTO, Keyword::JUMP},   {"GOSUB", ST_GOSUB, Keyword::JUMP},
    {"BREAK", ST_BREAK, Keyword::JUMP}, {"RETURN", ST_RETURN, Keyword::BARE},
    {"ELSE", ST_ELSE, Keyword::BARE},   {"ENDIF", ST_ENDIF, Keyword::BARE},
    {"NEXT", ST_NEXT, Keyword::BARE},   {"STOP", ST_STOP, Keyword::BARE},
    {"FOR", ST_FOR, Keyword::GROUP},    {"WAIT", ST_WAIT, Keyword::GROUP},
    {"OUT", ST_OUT, Keyword::GROUP},
};

bool ValidSlot(int32_t slot) { return slot >= 0 && slot < PROGRAM_SLOTS; }

// The records of the line this thread compiles, stored with its block in one go; several
// threads compile (each its own slot) at once, so the collection is the thread's own.
thread_local std::vector<CompiledStatement>* t_LineRecords = nullptr;

class LineRecords {
 public:
  explicit LineRecords(std::vector<CompiledStatement>* records) : m_Outer(t_LineRecords) {
    t_LineRecords = records;
  }
  ~LineRecords() { t_LineRecords = m_Outer; }
  LineRecords(const LineRecords&) = delete;
  LineRecords& operator=(const LineRecords&) = delete;

 private:
  std::vector<CompiledStatement>* m_Outer;
};

std::vector<CompiledStatement>& LineBuffer() {
  thread_local std::vector<CompiledStatement> buffer;
  return buffer;
}

}  // namespace

int32_t IsoChannel::Emit(int32_t slot, uint8_t flags, uint8_t code, double value) {
  if (t_LineRecords == nullptr)
    return m_Programs[slot].AddStatement(CompiledStatement{flags, code, value});
  try {
    // Filled in place: a record put together on the stack is read back whole before its bytes
    // have landed.
    CompiledStatement& record = t_LineRecords->emplace_back();
    record.flags = flags;
    record.code = code;
    record.value = value;
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

int32_t IsoChannel::AppendFillers(int32_t slot) {
  return Emit(slot, CS_GROUP | CS_FILLER, 0, 0.0) && Emit(slot, CS_FILLER, 0, 0.0) &&
         Emit(slot, CS_FILLER, 0, 0.0);
}

// They follow from the eight axis letters alone: the thread keeps the table it made last.
const IsoChannel::LetterAxes& IsoChannel::MakeLetterAxes(uint64_t axes) const {
  static_assert(CHANNEL_AXES == sizeof(uint64_t));
  LetterAxes table = {};
  auto name = [&](uint8_t letter, int32_t axis) {
    if (!IsUpper(static_cast<char>(letter))) return;
    table.letters |= 1u << (letter - 'A');
    table.axes[letter - 'A'] |= static_cast<uint8_t>(1u << axis);
  };
  for (int32_t i = 0; i < CHANNEL_AXES; ++i) {
    name(GetAxisLetter(i), i);
    name(GetCentreLetter(i), i);
  }
  t_LetterAxesOf = axes;
  t_LetterAxes = table;
  return t_LetterAxes;
}

bool IsoChannel::IsPlainAxisLetter(char c) const {
  if (IsUpper(c)) return (PlainAxisLetters() >> (c - 'A')) & 1u;
  for (int32_t i = 0; i < CHANNEL_AXES; ++i)
    if (GetAxisLetter(i) == static_cast<uint8_t>(c) || GetCentreLetter(i) == c) return true;
  return false;
}

int32_t IsoChannel::CompileKeyword(int32_t slot, std::string_view name, const char* operand,
                                   const char* operandEnd) {
  for (const Keyword& k : kKeywords) {
    if (name != k.name) continue;
    if (k.form == Keyword::BARE) {
      if (operand != operandEnd && *operand) return -1;
      return Emit(slot, 0, k.code, 0.0) ? 0 : -2;
    }
    uint8_t flags = 0;
    double value = 0.0;
    if (ParseWordValue(operand, &flags, &value, operandEnd)) return -1;
    if (!Emit(slot, CS_GROUP | flags, k.code, value)) return -2;
    // The empty record after a jump receives the resolved target block.
    if (k.form == Keyword::JUMP && !Emit(slot, 0, 0, 0.0)) return -2;
    return 0;
  }
  return -1;
}

int32_t IsoChannel::CompileWord(int32_t slot, std::string_view name, const char* operand,
                                const char* operandEnd, const WordLineState& line,
                                bool* cycleText, int32_t& compensation) {
  if (name.size() != 1) return CompileKeyword(slot, name, operand, operandEnd);
  char c = name[0];
  if (!IsUpper(c)) return -1;
  uint8_t flags = 0;
  double value = 0.0;
  if (ParseWordValue(operand, &flags, &value, operandEnd)) return -1;
  return CompileLetterWord(slot, c, flags, value, line, cycleText, compensation);
}

int32_t IsoChannel::CompileLetterWord(int32_t slot, char c, uint8_t flags, double value,
                                      const WordLineState& line, bool* cycleText,
                                      int32_t& compensation) {
  uint8_t group = CS_GROUP;
  if (line.plainLetters >> (c - 'A') & 1u) group = 0;
  else if (c == 'F' || c == 'S' || c == 'T' || c == 'D' || c == 'H')
    group = *cycleText ? 0 : CS_GROUP;
  else if (c != 'G' && c != 'M') group = 0;
  if (!Emit(slot, group | flags, static_cast<uint8_t>(c), value)) return -2;
  if (c != 'G' || group == 0 || (flags & CS_VARIABLE)) return 0;
  if (line.cycleAllowed && IsoModule::IsCycleGNumber(TruncInt(value))) *cycleText = true;
  if (value == 41.0 || value == 42.0 || value == 39.0) compensation = 1;
  else if (value == 40.0) compensation = 0;
  return 0;
}

// Words are a name (a run of capitals) and an operand (up to the next capital outside brackets).
int32_t IsoChannel::CompileWordLine(int32_t slot, const char* text, bool inPlace,
                                    int32_t& compensation) {
  bool cycleText = false;
  WordLineState line{PlainAxisLetters(), true};
  char shortOperand[32];
  std::string longOperand;
  for (const char* p = text;;) {
    // Most words are a capital and a plain number that ends where the next word starts: read
    // in one pass, with the value the general reading gives.
    if (IsUpper(*p)) {
      double value = 0.0;
      const char* end = isolex::ScanShortDecimal(p + 1, &value);
      if (end != nullptr && end > p + 1 && (*end == 0 || IsUpper(*end))) {
        int32_t r = CompileLetterWord(slot, *p, 0, value, line, &cycleText, compensation);
        if (r < 0) return r;
        line.cycleAllowed = !inPlace;
        p = end;
        continue;
      }
    }
    const char* n0 = p;
    while (IsUpper(*p) || *p == ')') ++p;
    const char* o0 = p;
    for (int depth = 0; *p; ++p) {
      if (*p == '[') ++depth;
      else if (*p == ']') depth = depth > 0 ? depth - 1 : 0;
      else if (depth == 0 && IsUpper(*p)) break;
    }
    if (n0 == o0 && o0 == p) return 0;
    if (n0 == o0) return -1;
    // The operand on its own, terminated, as the number scanner reads up to the end. A number
    // after a one-letter name is read where it stands: the scanner stops at the capital that
    // ends the operand, unless an E there would make it an exponent.
    size_t length = static_cast<size_t>(p - o0);
    const char* operand = shortOperand;
    const char* operandEnd = nullptr;
    if (n0 + 1 == o0 && o0 < p && *p != 'E' &&
        (isolex::IsDigit(*o0) || *o0 == '.' || *o0 == '-' || *o0 == '+')) {
      operand = o0;
      operandEnd = p;
    } else if (length < sizeof shortOperand) {
      std::memcpy(shortOperand, o0, length);
      shortOperand[length] = 0;
    } else {
      longOperand.assign(o0, length);
      operand = longOperand.c_str();
    }
    int32_t r = CompileWord(slot, std::string_view(n0, static_cast<size_t>(o0 - n0)), operand,
                            operandEnd, line, &cycleText, compensation);
    if (r < 0) return r;
    line.cycleAllowed = !inPlace;
  }
}

int32_t IsoChannel::CompileByKind(int32_t slot, const char* t, int32_t line,
                                  int32_t& compensation) {
  switch (Classify(t)) {
    case LK_SKIP: return 0;
    case LK_IF: return CompileIf(slot, t, line, 0);
    case LK_ELSEIF: return CompileIf(slot, t + 4, line, 1);
    case LK_DSP: return CompileDisplay(slot, 0, t, line);
    case LK_WARN: return CompileWarn(slot, t, line);
    case LK_ALARM: return CompileAlarm(slot, t, line);
    case LK_EDT: return CompileDisplay(slot, 1, t, line);
    case LK_TEXT: return CompileText(slot, t, line);
    case LK_TIMSET: return CompileTimerSet(slot, t, line);
    case LK_TIMRES: return CompileTimerReset(slot, t, line);
    case LK_ASSIGN: return CompileAssignment(slot, t);
    case LK_WORDS: return CompileWordLine(slot, t, false, compensation);
  }
  return -1;
}

// Only word lines are rebuilt in place; their records are checked whole before any is written,
// and a line that would need more records than its block holds is refused.
int32_t IsoChannel::RecompileInPlace(int32_t slot, const char* t, int32_t line, int32_t block,
                                     int32_t& compensation) {
  if (Classify(t) != LK_WORDS) return 0;
  CompiledProgram& p = m_Programs[slot];
  if (block >= p.GetBlockCount()) return -1;
  BlockEntry e = p.GetBlock(block);
  std::vector<CompiledStatement> records;
  int32_t r;
  {
    LineRecords collect(&records);
    r = CompileWordLine(slot, t, true, compensation);
    if (r >= 0 && compensation == 1 && !AppendFillers(slot)) r = -2;
  }
  if (r < 0) return r;
  if (static_cast<int32_t>(records.size()) > e.statementCount) return -2;
  for (size_t k = 0; k < records.size(); ++k)
    p.SetStatement(e.firstStatement + static_cast<int32_t>(k), records[k]);
  p.SetBlock(block, line, static_cast<int32_t>(records.size()), e.firstStatement, e.fourth);
  return 0;
}

int32_t IsoChannel::CompileLine(int32_t slot, const char* text, int32_t line, int32_t block,
                                int32_t& compensation) {
  if (!ValidSlot(slot) || text == nullptr) return -1;
  if (block >= 0) {
    if (std::strchr(text, isolex::kZeroByteMark) != nullptr) return -1;
    PreparedLine prepared(text);
    return RecompileInPlace(slot, prepared.Text(), line, block, compensation);
  }
  std::vector<CompiledStatement>& records = LineBuffer();
  records.clear();
  int32_t r = CompileLineRecords(slot, text, line, compensation, records);
  if (r == -2) return -2;
  // A line in error keeps its block, with no records counted.
  if (!m_Programs[slot].AddLineBlock(line, records.data(), static_cast<int32_t>(records.size()),
                                     r >= 0))
    return -2;
  return r < 0 ? r : 0;
}

int32_t IsoChannel::CompileLineRecords(int32_t slot, const char* text, int32_t line,
                                       int32_t& compensation,
                                       std::vector<CompiledStatement>& records) {
  if (std::strchr(text, isolex::kZeroByteMark) != nullptr) return -1;  // a zero byte in the file
  PreparedLine prepared(text);
  LineRecords collect(&records);
  int32_t r = CompileByKind(slot, prepared.Text(), line, compensation);
  if (r >= 0 && compensation == 1 && !AppendFillers(slot)) r = -2;
  return r;
}

int32_t IsoChannel::CompileIf(int32_t slot, const char* text, int32_t line, int32_t isElseIf) {
  if (!ValidSlot(slot) || !StartsWith(text, "IF")) return -1;
  CompiledStatement op[3];
  const char* p = ParseOperand(text + 2, &op[0].code, &op[0].flags, &op[0].value);
  if (p == nullptr) return -1;
  static const struct {
    const char* text;
    uint8_t code;
  } kComparisons[] = {{">=", ST_GREATER_EQUAL}, {"<=", ST_LESS_EQUAL}, {"<>", ST_NOT_EQUAL},
                      {"=", ST_ASSIGN},         {">", ST_GREATER},     {"<", ST_LESS}};
  uint8_t comparison = 0;
  for (const auto& c : kComparisons) {
    if (!StartsWith(p, c.text)) continue;
    comparison = c.code;
    p += std::strlen(c.text);
    break;
  }
  if (comparison == 0) return -1;
  p = ParseOperand(p, &op[1].code, &op[1].flags, &op[1].value);
  if (p == nullptr || !StartsWith(p, "THEN")) return -1;
  p += 4;
  double label = 0.0;
  if (*p == 'N' && isolex::ScanDecimal(p + 1, &label)) {
    op[2] = CompiledStatement{0, 'N', label};
  } else if (!ParseOperand(p, &op[2].code, &op[2].flags, &op[2].value)) {
    // A block IF: its target is the next ELSE, ELSEIF or ENDIF line.
    int32_t next = slot == SLOT_IMMEDIATE ? 0 : FindElseOrEndif(slot, line + 1);
    if (next < 0) return -1;
    op[2] = CompiledStatement{0, 'A', static_cast<double>(next)};
  }
  const CompiledStatement records[6] = {
      {CS_GROUP, static_cast<uint8_t>(isElseIf ? ST_ELSEIF : ST_IF), 0.0},
      op[0], {0, comparison, 0.0}, op[1], op[2], {0, 0, 0.0}};
  for (const CompiledStatement& r : records)
    if (!Emit(slot, r.flags, r.code, r.value)) return -2;
  return 6;
}
