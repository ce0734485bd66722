// One PLC program loaded in a channel, as the debugger lists it: its channel (0..2), its slot
// (-1 the channel's SYS-PLC program, 0..89 an M-function macro), its full and shown names, and
// the row of the active PLC files screen that shows it (not owned). Copied by value.
#pragma once

#include <cstdint>

class PlcDebugLineRow;

class PlcFileRecord {
 public:
  static constexpr int32_t kProgramNameSize = 256;
  static constexpr int32_t kDisplayNameSize = 101;

  PlcFileRecord();
  // The names are cut to 255 and 100 characters.
  PlcFileRecord(int32_t slot, const char* displayName, const char* programName, int32_t channel, PlcDebugLineRow* row);
  virtual ~PlcFileRecord() = default;
  PlcFileRecord(const PlcFileRecord&) = default;
  PlcFileRecord& operator=(const PlcFileRecord&) = default;

  int32_t GetSlot() const { return m_Slot; }
  int32_t GetChannel() const { return m_Channel; }
  PlcDebugLineRow* GetRow() const { return m_Row; }
  const char* GetDisplayName() const { return m_DisplayName; }
  const char* GetProgramName() const { return m_ProgramName; }
  // The channel's program slot that holds it (90 for the SYS-PLC program).
  int32_t GetProgramSlot() const;

 private:
  char m_ProgramName[kProgramNameSize];
  char m_DisplayName[kDisplayNameSize];
  int32_t m_Slot = 0;
  int32_t m_Channel = 0;
  PlcDebugLineRow* m_Row = nullptr;
};
