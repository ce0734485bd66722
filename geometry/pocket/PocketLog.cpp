/*
 * Turns each move into one G-code text line. All the move writers go through WriteLine, which
 * formats the numbers and drops the line when the log is off or has no file.
 */
#include "geometry/pocket/PocketLog.h"

#include <cmath>

#include "platform/kernel/files.h"

PocketLog::PocketLog(const char* fileName, int32_t numberMode, bool enabled)
    : m_numberMode(numberMode), m_enabled(enabled) {
  if (m_enabled) m_file = krn::fopen(fileName, "w");
}

PocketLog::~PocketLog() {
  if (m_file != nullptr) std::fclose(m_file);
}

std::string PocketLog::FormatNumber(double v) const {
  char text[64];
  if (m_numberMode != 1) {
    std::snprintf(text, sizeof(text), "%g", v);
    return text;
  }
  double magnitude = std::fabs(v);
  // The cap keeps the whole part within five digits, so the fixed width holds.
  if (magnitude > 99999.0) magnitude = 99999.0;
  magnitude = std::floor(magnitude * 1000.0 + 0.5) / 1000.0;
  // The sign comes from v and the nine characters from the magnitude, so -12.5 becomes -00012.500.
  std::snprintf(text, sizeof(text), "%c%09.3f", v < 0 ? '-' : '+', magnitude);
  return text;
}

void PocketLog::WriteLine(const char* code, std::initializer_list<Word> words) {
  if (!m_enabled || m_file == nullptr) return;
  std::string line = code;
  // Words follow without spaces; in mode 1 a feed to (12.5, -3) reads G1X+00012.500Y-00003.000.
  for (const Word& w : words) line += w.letter + FormatNumber(w.value);
  std::fprintf(m_file, "%s\n", line.c_str());
}

void PocketLog::WriteRapidZ(double z) { WriteLine("G0", {{"Z", z}}); }

void PocketLog::WriteRapidXY(double x, double y) { WriteLine("G0", {{"X", x}, {"Y", y}}); }

void PocketLog::WriteFeedZ(double z) { WriteLine("G1", {{"Z", z}}); }

void PocketLog::WriteFeedXY(double x, double y) { WriteLine("G1", {{"X", x}, {"Y", y}}); }

void PocketLog::WriteArcCcw(double x, double y, double i, double j) {
  WriteLine("G3", {{"X", x}, {"Y", y}, {"I", i}, {"J", j}});
}

void PocketLog::WriteArcCw(double x, double y, double i, double j) {
  WriteLine("G2", {{"X", x}, {"Y", y}, {"I", i}, {"J", j}});
}
