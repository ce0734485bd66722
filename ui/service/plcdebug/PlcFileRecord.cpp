/*
 * Fills a program's record with bounded copies of its names, so the caller's strings need not live
 * on.
 */
#include "ui/service/plcdebug/PlcFileRecord.h"

#include <cstdio>

#include "iso/IsoTypes.h"

PlcFileRecord::PlcFileRecord() {
  std::snprintf(m_ProgramName, sizeof m_ProgramName, " ");
  std::snprintf(m_DisplayName, sizeof m_DisplayName, " ");
}

PlcFileRecord::PlcFileRecord(int32_t slot, const char* displayName, const char* programName, int32_t channel,
                             PlcDebugLineRow* row)
    : m_Slot(slot), m_Channel(channel), m_Row(row) {
  // A null name is stored as an empty string; snprintf cuts long names and still terminates them.
  std::snprintf(m_ProgramName, sizeof m_ProgramName, "%s", programName ? programName : "");
  std::snprintf(m_DisplayName, sizeof m_DisplayName, "%s", displayName ? displayName : "");
}

int32_t PlcFileRecord::GetProgramSlot() const { return m_Slot == -1 ? SLOT_PLC : m_Slot; }
