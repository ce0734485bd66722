#include "ui/service/plcdebug/PlcListingLine.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "ui/service/ServicePlcMachine.h"
#include "iso/IsoTypes.h"

namespace {

constexpr int32_t kWordRecords = 40;

// IF, ELSEIF, the assignments and the functions name the kind of each operand themselves; in
// any other block a variable word refers to a channel variable.
bool NamesItsOperands(uint8_t code) { return code >= ST_IF && code <= ST_ALARM; }

// Letters whose value the watch shows as a whole number.
bool ShownWhole(char letter) { return std::strchr("DFIMOU", letter) != nullptr && letter != 0; }

}  // namespace

void PlcListingLine::SetText(const char* text) {
  if (!text) return;
  std::snprintf(m_Text, sizeof m_Text, "%s", text);
  ++m_RowCount;
}

bool PlcListingLine::HasWatch(double number, char letter) const {
  for (int32_t k = 0; k < m_WatchCount; ++k)
    if (m_WatchLetter[k] == letter && double(m_WatchIndex[k]) == number) return true;
  return false;
}

void PlcListingLine::AddWatch(double number, char letter, uint8_t flags) {
  if (m_WatchCount >= kWatches || HasWatch(number, letter)) return;
  m_WatchIndex[m_WatchCount] = static_cast<int32_t>(number);
  m_WatchLetter[m_WatchCount] = letter;
  m_WatchFlags[m_WatchCount] = flags;
  m_WatchValue[m_WatchCount] = 0.0;
  ++m_WatchCount;
  if (m_RowCount < 2) ++m_RowCount;
}

void PlcListingLine::FindWatches(ServicePlcMachine& machine, int32_t compiler, int32_t slot) {
  int32_t compensation = 0;
  if (machine.CompileLine(compiler, slot, m_Text, 0, -1, compensation) == -1) return;
  BlockWord words[kWordRecords];
  AxisRecord records[8];
  if (machine.ReadBlockWords(compiler, slot, 0, 0, words, 0, records, 1) <= 0) return;
  const int32_t count = GetWordCount(words);
  const bool ownKinds = NamesItsOperands(words[0].letter);
  for (int32_t k = 0; k < count && k < kWordRecords; ++k)
    if (words[k].flags & BW_VARIABLE) AddWatch(words[k].value, ownKinds ? char(words[k].letter) : 'P', words[k].flags);
}

void PlcListingLine::FormatWatches(ServicePlcMachine& machine) {
  char pieces[kWatches][kTextSize];
  for (int32_t k = 0; k < m_WatchCount; ++k) {
    const uint8_t flags = static_cast<uint8_t>(m_WatchFlags[k] & ~BW_INDIRECT);  // the operand itself
    const char letter = m_WatchLetter[k];
    double value = 0.0;
    if (machine.ReadOperand(m_Channel, static_cast<uint8_t>(letter), flags, m_WatchIndex[k], &value, 0) != 0) {
      std::snprintf(pieces[k], kTextSize, " ");
      continue;
    }
    m_WatchValue[k] = value;
    if (letter == 'P') {
      std::snprintf(pieces[k], kTextSize, "[%c%d]=%.6f", letter, int(m_WatchIndex[k]), value);
    } else {
      if (!ShownWhole(letter)) m_WatchValue[k] = 0.0;
      std::snprintf(pieces[k], kTextSize, "[%c%d]=%ld", letter, int(m_WatchIndex[k]), long(m_WatchValue[k]));
    }
  }
  std::string text = "  ";
  for (int32_t k = 0; k < m_WatchCount; ++k) {
    if (k > 0) text += ' ';
    text += pieces[k];
  }
  text += '\n';
  std::snprintf(m_WatchText, sizeof m_WatchText, "%s", text.substr(0, kTextSize - 1).c_str());
}

const char* PlcListingLine::GetWatchText(ServicePlcMachine& machine) {
  if (m_WatchCount == 0) return nullptr;
  FormatWatches(machine);
  return m_WatchText;
}
