// One source line of a PLC listing in the debugger: its text, its breakpoint and run marks and up
// to three operands that it reads or writes, with the text of their present values (read from
// the line's channel each time the text is asked for). Copied by value; GUI thread.
#pragma once

#include <cstdint>

class ServicePlcMachine;

class PlcListingLine {
 public:
  static constexpr int32_t kTextSize = 301;  // 300 characters and the terminator
  static constexpr int32_t kWatches = 3;

  PlcListingLine() = default;
  virtual ~PlcListingLine() = default;
  PlcListingLine(const PlcListingLine&) = default;
  PlcListingLine& operator=(const PlcListingLine&) = default;

  // Cut to 300 characters; one more display row. A null text changes nothing.
  void SetText(const char* text);
  void SetChannel(int32_t channel) { m_Channel = channel; }
  // A new operand (number truncated toward zero); nothing when three are watched or the same
  // letter and number is.
  void AddWatch(double number, char letter, uint8_t flags);
  bool HasWatch(double number, char letter) const;
  // The operands of the line as the compiler sees them: the line compiled alone into `slot` of
  // channel `compiler` (a scratch channel); a line that does not compile watches nothing.
  void FindWatches(ServicePlcMachine& machine, int32_t compiler, int32_t slot);
  // The values read now, "  [P12]=3.500000 [D100]=7\n"; null when nothing is watched.
  const char* GetWatchText(ServicePlcMachine& machine);

  const char* GetText() const { return m_Text; }
  int32_t GetRowCount() const { return m_RowCount; }
  int32_t GetChannel() const { return m_Channel; }
  int32_t GetWatchCount() const { return m_WatchCount; }
  char GetWatchLetter(int32_t k) const { return m_WatchLetter[k]; }
  int32_t GetWatchIndex(int32_t k) const { return m_WatchIndex[k]; }
  uint8_t GetBreakpointMark() const { return m_BreakpointMark; }
  void SetBreakpointMark(uint8_t mark) { m_BreakpointMark = mark; }
  int32_t GetRunMark() const { return m_RunMark; }
  void SetRunMark(int32_t mark) { m_RunMark = mark; }

 private:
  void FormatWatches(ServicePlcMachine& machine);

  char m_Text[kTextSize] = {};
  char m_WatchText[kTextSize] = {};
  int32_t m_WatchCount = 0;
  int32_t m_WatchIndex[kWatches] = {};
  char m_WatchLetter[kWatches] = {};
  double m_WatchValue[kWatches] = {};
  uint8_t m_WatchFlags[kWatches] = {};
  int32_t m_RunMark = 0;
  uint8_t m_BreakpointMark = 0;
  int32_t m_Channel = 1;
  int32_t m_RowCount = 0;
};
