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
  if (magnitude > 99999.0) magnitude = 99999.0;
  magnitude = std::floor(magnitude * 1000.0 + 0.5) / 1000.0;
  std::snprintf(text, sizeof(text), "%c%09.3f", v < 0 ? '-' : '+', magnitude);
  return text;
}

void PocketLog::WriteLine(const char* code, const char* const* letters, const double* values,
                          int count) {
  if (!m_enabled || m_file == nullptr) return;
  std::string line = code;
  for (int k = 0; k < count; k++) line += letters[k] + FormatNumber(values[k]);
  std::fprintf(m_file, "%s\n", line.c_str());
}

void PocketLog::WriteRapidZ(double z) {
  static const char* const letters[] = {"Z"};
  WriteLine("G0", letters, &z, 1);
}

void PocketLog::WriteRapidXY(double x, double y) {
  static const char* const letters[] = {"X", "Y"};
  const double values[] = {x, y};
  WriteLine("G0", letters, values, 2);
}

void PocketLog::WriteFeedZ(double z) {
  static const char* const letters[] = {"Z"};
  WriteLine("G1", letters, &z, 1);
}

void PocketLog::WriteFeedXY(double x, double y) {
  static const char* const letters[] = {"X", "Y"};
  const double values[] = {x, y};
  WriteLine("G1", letters, values, 2);
}

void PocketLog::WriteArcCcw(double x, double y, double i, double j) {
  static const char* const letters[] = {"X", "Y", "I", "J"};
  const double values[] = {x, y, i, j};
  WriteLine("G3", letters, values, 4);
}

void PocketLog::WriteArcCw(double x, double y, double i, double j) {
  static const char* const letters[] = {"X", "Y", "I", "J"};
  const double values[] = {x, y, i, j};
  WriteLine("G2", letters, values, 4);
}
