// The debugger's annotated copy of one PLC program: its source lines (index = line index from
// 0), each with its marks and watched operands, the record of the program, and where the source
// view stood when it last left this program. Lines are read as copies; their marks change only
// through the mark operations. GUI thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/service/plcdebug/PlcFileRecord.h"
#include "ui/service/plcdebug/PlcListingLine.h"

class PlcFileListing {
 public:
  PlcFileListing() = default;
  explicit PlcFileListing(const PlcFileRecord& record) : m_Record(record) {}
  virtual ~PlcFileListing() = default;

  int32_t GetLineCount() const { return static_cast<int32_t>(m_Lines.size()); }
  // 1 and a copy of line `index`; 0 and `out` untouched outside the listing.
  int32_t GetLine(int32_t index, PlcListingLine& out) const;
  void AddLine(const PlcListingLine& line) { m_Lines.push_back(line); }
  // Marks outside the listing are ignored.
  void SetBreakpointMark(int32_t index, uint8_t mark);
  void ClearBreakpointMarks();
  void SetRunMark(int32_t index, int32_t mark);
  // The first line halted on (run mark 1), -1 none.
  int32_t FindRunMark() const;

  PlcFileRecord GetRecord() const { return m_Record; }
  void SetRecord(const PlcFileRecord& record) { m_Record = record; }
  int32_t GetSavedLine() const { return m_SavedLine; }
  void SetSavedLine(int32_t line) { m_SavedLine = line; }
  int32_t GetSavedRow() const { return m_SavedRow; }
  void SetSavedRow(int32_t row) { m_SavedRow = row; }

 private:
  bool Holds(int32_t index) const { return index >= 0 && index < GetLineCount(); }

  std::vector<PlcListingLine> m_Lines;
  PlcFileRecord m_Record;
  int32_t m_SavedRow = 0;
  int32_t m_SavedLine = 0;
};
