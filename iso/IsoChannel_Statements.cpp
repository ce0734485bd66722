// The statement executor: dispatch of the statement codes 14-62, assignments, operators and
// functions. Every result is checked before the target is written, so a statement that fails
// leaves its target as it was and no infinite or undefined value reaches a variable.
#include <cmath>

#include "core/CNC.h"
#include "iso/IsoChannel.h"

namespace {

// Pi rounded to single precision, about 8.7e-8 too large, so SIN of 180 gives about -8.7e-8 and
// not exactly 0.
constexpr double kPi = 3.1415927410125732;

// The order matters: UsesTarget and ExecuteStatement test ranges of these codes. Unassigned names
// count on from the last number, so ST_TIM is 41 and ST_ORN is 48; a code put in between shifts
// the ones after it.
enum : uint8_t {
  ST_SQR = 26, ST_POW, ST_ABS, ST_INT, ST_NEI, ST_RMD, ST_MOD, ST_SIN, ST_COS, ST_TAN,
  ST_ASIN, ST_ACOS, ST_ATAN, ST_LOG, ST_LOG10, ST_TIM,
  ST_AND = 44, ST_OR, ST_NOT, ST_ANDN, ST_ORN, ST_COUNT, ST_SET, ST_GET,
  ST_RESET = 53, ST_FILT = 56, ST_TIMGET = 59, ST_TIMEND = 60,
};

// Seconds, the unit TIM works in: a clock of 12500 ms reads as 12.5.
double Now() { return g_CNC.GetTimeMs() / 1000.0; }

// One-input functions of a; false when a is outside the function's domain.
bool Function1(uint8_t code, double a, double* r) {
  switch (code) {
    case ST_SQR: *r = std::sqrt(a); return a >= 0.0;
    case ST_ABS: *r = std::fabs(a); return true;
    case ST_INT: *r = TruncInt(a); return true;
    // Halves go away from zero: 2.5 is passed on as 3.0 and -2.5 as -3.0.
    case ST_NEI: *r = a >= 0.0 ? TruncInt(a + 0.5) : TruncInt(a - 0.5); return true;
    case ST_RMD: *r = a - TruncInt(a); return true;
    case ST_SIN: *r = std::sin(a * kPi / 180.0); return true;
    case ST_COS: *r = std::cos(a * kPi / 180.0); return true;
    case ST_TAN: {
      double m = std::fabs(a);
      *r = std::tan(a * kPi / 180.0);
      // With this kPi the tangent of 90 is a finite number near -22.9 million, which the finite
      // check before the write would let through, so these angles are refused by their value.
      return m != 90.0 && m != 270.0;
    }
    case ST_ASIN: *r = std::asin(a) * 180.0 / kPi; return a >= -1.0 && a <= 1.0;
    case ST_ACOS: *r = std::acos(a) * 180.0 / kPi; return a >= -1.0 && a <= 1.0;
    case ST_ATAN: *r = std::atan(a) * 180.0 / kPi; return true;
    case ST_LOG: *r = a > 0.0 ? std::log(a) : 0.0; return a > 0.0;
    case ST_LOG10: *r = a > 0.0 ? std::log10(a) : 0.0; return a > 0.0;
    case ST_TIM: {
      double now = Now();
      *r = now - a;
      // The operand is an earlier reading of the same clock; one that lies ahead of it fails, so
      // no negative time is stored.
      return a <= now;
    }
    case ST_NOT: *r = a == 0.0 ? 1.0 : 0.0; return true;
    default: return false;
  }
}

// Functions of the target's value t and a.
bool Function2(uint8_t code, double t, double a, double* r) {
  int32_t ti = TruncInt(t), ai = TruncInt(a);
  switch (code) {
    // No domain test here: 0 to the power -1 or a root of a negative number gives an infinite or
    // undefined result, which WriteStatementTarget refuses.
    case ST_POW: *r = std::pow(t, a); return true;
    case ST_MOD: *r = a != 0.0 ? std::fmod(t, a) : 0.0; return a != 0.0;
    case ST_AND: *r = ti & ai; return true;
    case ST_OR: *r = ti | ai; return true;
    // The operand is negated as a truth value, not bit by bit: a target of 3 gives 1 when the
    // operand is 0, and 0 when it is 5.
    case ST_ANDN: *r = ti & (ai == 0 ? 1 : 0); return true;
    case ST_ORN: *r = ti | (ai == 0 ? 1 : 0); return true;
    default: return false;
  }
}

bool Operator(uint8_t code, double a, double b, double* r) {
  switch (code) {
    case ST_ADD: *r = a + b; return true;
    case ST_SUB: *r = a - b; return true;
    case ST_MUL: *r = a * b; return true;
    case ST_DIV: *r = b != 0.0 ? a / b : 0.0; return b != 0.0;
    default: return false;
  }
}

// Must agree with the cases of Function2. ST_NOT lies inside the AND to ORN range but takes one
// input, so it is left out and goes to Function1.
bool UsesTarget(uint8_t code) {
  return code == ST_POW || code == ST_MOD || (code >= ST_AND && code <= ST_ORN && code != ST_NOT);
}

}  // namespace

// Word 0 of a block is the statement code, word 1 the target, words 2 and 3 the operands. Any
// failure of ReadOperand becomes 3.
int32_t IsoChannel::ReadStatementWord(int32_t k, double* out, int32_t code) {
  const BlockWord& w = m_BlockWords[k];
  return ReadOperand(w.letter, w.flags, w.value, out, code) == 0 ? 0 : 3;
}

int32_t IsoChannel::WriteStatementTarget(double value) {
  // The language never stores an infinite or undefined value.
  if (!std::isfinite(value)) return EXEC_INVALID;
  const BlockWord& w = m_BlockWords[1];
  return WriteOperand(w.letter, w.flags, TruncInt(w.value), value) == 0 ? 0 : 3;
}

int32_t IsoChannel::ExecuteAssignment(uint8_t code) {
  int32_t count = GetWordCount(m_BlockWords);
  bool twoOperands = code >= ST_ADD && code <= ST_DIV;
  // The count includes the code and the target, so one operand makes three words and two make
  // four.
  if (count < (twoOperands ? 4 : 3)) return EXEC_INVALID;
  double a = 0.0, b = 0.0, t = 0.0, r = 0.0;
  // PT and NT store what they read just as a plain assignment does; their difference lies in the
  // code handed to ReadOperand.
  int32_t readCode = (code == ST_PT || code == ST_NT) ? code : 0;
  if (ReadStatementWord(2, &a, readCode)) return EXEC_INVALID;
  if (twoOperands && ReadStatementWord(3, &b, 0)) return EXEC_INVALID;
  // The old target value is the left input here: with 2 in the target and 3 as operand, POW writes
  // 8.
  if (UsesTarget(code) && ReadStatementWord(1, &t, 0)) return EXEC_INVALID;
  bool ok = true;
  if (code == ST_ASSIGN || code == ST_PT || code == ST_NT) r = a;
  else if (twoOperands) ok = Operator(code, a, b, &r);
  else if (UsesTarget(code)) ok = Function2(code, t, a, &r);
  else if (code == ST_SET || code == ST_RESET) {
    if (a == 0.0) return EXEC_OK;  // a latch that is not triggered leaves the target alone
    r = code == ST_SET ? 1.0 : 0.0;
  } else ok = Function1(code, a, &r);
  if (!ok) return EXEC_INVALID;
  return WriteStatementTarget(r);
}

int32_t IsoChannel::ExecuteStatement() {
  uint8_t code = m_BlockWords[0].letter;
  switch (code) {
    case ST_IF:
    case ST_ELSEIF: return ExecuteIf(code);
    case ST_ASSIGN: return ExecuteAssignment(code);
    case 43:
      return EXEC_INVALID;
    case ST_COUNT:
      if (m_Kind == CH_GRAPHIC) return EXEC_INVALID;
      return ExecuteOtherStatement(code);
    // The word count tells the two forms apart: three words are the latch (code, target, trigger),
    // five go to ExecuteSet, and other counts fail.
    case ST_SET:
      if (GetWordCount(m_BlockWords) == 3) return ExecuteAssignment(code);
      if (GetWordCount(m_BlockWords) != 5) return EXEC_INVALID;
      return ExecuteOtherStatement(code);
    case ST_RESET:
    case ST_PT:
    case ST_NT: return ExecuteAssignment(code);
    default: break;
  }
  // Codes 42 and 43 fall between the two ranges, so neither is taken for an assignment.
  if ((code >= ST_ADD && code <= ST_TIM) || (code >= ST_AND && code <= ST_ORN))
    return ExecuteAssignment(code);
  if (code == ST_DSP || code == ST_WARN || code == ST_ALARM || code == ST_TEXT ||
      code == ST_GET || (code >= ST_FILT && code <= ST_TIMEND))
    return ExecuteOtherStatement(code);
  return EXEC_INVALID;
}

// Display, timer, filter, counter and system-access statements.
int32_t IsoChannel::ExecuteOtherStatement(uint8_t code) {
  switch (code) {
    case ST_DSP: return ExecuteDisplay();
    case ST_WARN: return ExecuteWarn();
    case ST_ALARM: return ExecuteAlarm();
    case ST_TEXT: return ExecuteText();
    case ST_COUNT: return ExecuteCount();
    case ST_SET: return ExecuteSet();
    case ST_GET: return ExecuteGet();
    case ST_FILT: return ExecuteFilter();
    case ST_TIMSET:
    case ST_TIMRES:
    case ST_TIMGET:
    case ST_TIMEND: return ExecuteTimerStatement(code);
    default:
      return EXEC_INVALID;
  }
}
