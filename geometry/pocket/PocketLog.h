// The pocket path log: the generated moves as G-code lines in a text file, written only while
// the log's pocket debug switch is on. The switch belongs to the log of one run (the pocket cycle
// leaves it off), so two pocket runs at once never share it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "geometry/pocket/PocketPathSink.h"

class PocketLog : public PocketPathSink {
 public:
  // Opens (and empties) the file when the switch is on; number mode 1 writes the fixed form.
  PocketLog(const char* fileName, int32_t numberMode, bool enabled = false);
  ~PocketLog() override;
  PocketLog(const PocketLog&) = delete;
  PocketLog& operator=(const PocketLog&) = delete;

  void WriteRapidZ(double z) override;
  void WriteRapidXY(double x, double y) override;
  void WriteFeedZ(double z) override;
  void WriteFeedXY(double x, double y) override;
  void WriteArcCcw(double x, double y, double i, double j) override;
  void WriteArcCw(double x, double y, double i, double j) override;

  // The switch; turned on later it writes nothing, as no file was opened.
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  bool Enabled() const { return m_enabled; }

  // "+00012.500" in mode 1 (sign, five digits, point, three digits), "%g" otherwise.
  std::string FormatNumber(double v) const;

 private:
  // A letter and its number.
  struct Word {
    const char* letter;
    double value;
  };
  void WriteLine(const char* code, std::initializer_list<Word> words);

  FILE* m_file = nullptr;
  int32_t m_numberMode;
  bool m_enabled;
};
