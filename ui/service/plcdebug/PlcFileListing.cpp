/*
 * Gives bounded access to a listing's lines: the methods that take an index check it with Holds,
 * so callers may pass -1 or a line past the end.
 */
#include "ui/service/plcdebug/PlcFileListing.h"

int32_t PlcFileListing::GetLine(int32_t index, PlcListingLine& out) const {
  if (!Holds(index)) return 0;
  out = m_Lines[size_t(index)];
  return 1;
}

void PlcFileListing::SetBreakpointMark(int32_t index, uint8_t mark) {
  if (Holds(index)) m_Lines[size_t(index)].SetBreakpointMark(mark);
}

void PlcFileListing::ClearBreakpointMarks() {
  for (PlcListingLine& line : m_Lines) line.SetBreakpointMark(0);
}

void PlcFileListing::SetRunMark(int32_t index, int32_t mark) {
  if (Holds(index)) m_Lines[size_t(index)].SetRunMark(mark);
}

int32_t PlcFileListing::FindRunMark() const {
  // A line being stepped carries mark 2 and is not found.
  for (size_t k = 0; k < m_Lines.size(); ++k)
    if (m_Lines[k].GetRunMark() == 1) return static_cast<int32_t>(k);
  return -1;
}
