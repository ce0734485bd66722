// The macro call line: composed from the window's type, option states and field texts, and read
// back into them. The G value's first decimal is the type (1 for the first), decimal k + 1 the
// state + 1 of the option button whose digit index is k; the words fill the fields by position.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ui/program/ProgramMachine.h"
#include "iso/CompiledProgram.h"
#include "iso/IsoModule.h"
#include "ui/program/ProgramMacroScreen.h"
#include "ui/widgets/EditField.h"

namespace {

// The value after the line's first "G"; 0 without one.
double GValue(const char* line) {
  const char* g = std::strchr(line, 'G');
  return g ? std::strtod(g + 1, nullptr) : 0.0;
}

// The operand texts of the line's words, as the compiler splits them: blanks dropped, the line
// cut at its end or comment; a name is a run of capitals, its operand runs to the next capital
// outside brackets.
std::vector<std::string> WordOperands(const char* line) {
  std::string text;
  for (const char* p = line; *p && *p != '\r' && *p != '\n' && *p != '('; ++p)
    if (*p != ' ' && *p != '\t') text += *p;
  std::vector<std::string> out;
  size_t p = 0;
  while (p < text.size()) {
    while (p < text.size() && ((text[p] >= 'A' && text[p] <= 'Z') || text[p] == ')')) ++p;
    const size_t start = p;
    for (int depth = 0; p < text.size(); ++p) {
      if (text[p] == '[') ++depth;
      else if (text[p] == ']') depth = depth > 0 ? depth - 1 : 0;
      else if (depth == 0 && text[p] >= 'A' && text[p] <= 'Z') break;
    }
    out.push_back(text.substr(start, p - start));
  }
  return out;
}

}  // namespace

int32_t ProgramMacroScreen::GetLineDigit(const char* text, int32_t position, int32_t button) const {
  const char* point = std::strchr(text, '.');
  if (!point || static_cast<int32_t>(std::strlen(point + 1)) < position + 1) return 0;
  const int32_t digit = point[1 + position] - '0';
  const int32_t limit = position == 0 ? F().pageCount : F().dials[m_CurrentType][button].stateCount;
  return digit >= 1 && digit <= limit ? digit - 1 : 0;
}

void ProgramMacroScreen::ReadLine(const char* line) {
  const double value = GValue(line);
  char text[64];
  std::snprintf(text, sizeof text, "%f", value);
  m_CurrentType = GetLineDigit(text, 0, 0);
  const int32_t t = m_CurrentType;
  const int32_t n = F().dialCount[t];
  std::snprintf(text, sizeof text, "%.*f", n + 1, value);
  for (int32_t o = 1; o <= n; ++o)
    for (int32_t k = 0; k < n && k < kMacroElements; ++k) {
      if (F().dials[t][k].id != o) continue;
      m_IconState[t][k] = GetLineDigit(text, o, k);
      if (F().dials[t][k].selector == 1) m_PictureVariant[t] = m_IconState[t][k];
    }

  // The words through the graphic channel's compiler: a variable reference shows as such.
  constexpr int32_t kGraphic = 3;
  auto slot = m_Machine.LockImmediateSlot(kGraphic);
  CompiledProgram& program = m_Machine.Program(kGraphic, SLOT_IMMEDIATE);
  program.ClearStatements();
  program.ClearBlocks();
  int32_t compensation = 0;
  if (m_Machine.CompileLine(kGraphic, SLOT_IMMEDIATE, line, 0, -1, compensation) < 0) return;
  const std::vector<std::string> operands = WordOperands(line);
  const BlockEntry block = program.GetBlock(0);
  const int32_t words = program.GetBlockWordCount(0);
  for (int32_t i = 1; i < words && i - 1 < kMacroElements; ++i) {
    CompiledStatement s;
    if (!program.GetStatement(block.firstStatement + i, &s)) continue;
    char field[320];
    if (s.flags & CS_VARIABLE)
      std::snprintf(field, sizeof field, "[P%d]", TruncInt(s.value));
    else
      std::snprintf(field, sizeof field, "%s", size_t(i) < operands.size() ? operands[size_t(i)].c_str() : "");
    FieldText(i - 1, field);
  }
}

// One decimal per state, so a state beyond the ninth is written as the ninth.
bool ProgramMacroScreen::ComposeLine() {
  const int32_t t = m_CurrentType;
  const int32_t n = F().dialCount[t];
  const char* g = std::strchr(F().name, 'G');
  std::string line = "G";
  line += std::to_string(g ? std::atoi(g + 1) : 0);
  line += '.';
  line += std::to_string(t + 1 < 9 ? t + 1 : 9);
  for (int32_t o = 1; o <= n; ++o)
    for (int32_t k = 0; k < n && k < kMacroElements; ++k)
      if (F().dials[t][k].id == o) {
        const int32_t s = m_IconState[t][k] + 1;
        line += char('0' + (s < 9 ? s : 9));
      }
  for (int32_t i = 0; i < F().editCount[t] && i < kMacroElements; ++i) {
    const std::string text = FieldText8(i);
    line += " ";
    line += F().letters[t][i];
    line += text.empty() ? "0" : text;
  }
  line += "\n";
  if (line.size() >= kLineLimit) {
    m_ResultLine.clear();
    return false;
  }
  m_ResultLine = line;
  return true;
}
