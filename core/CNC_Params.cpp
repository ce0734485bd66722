// The parameter store: numbered doubles per parameter file code, the applied copies read by the
// real-time side, and the flat numbering 0-1999 of the ISO language.
#include "core/CNC.h"
#include "core/Maintenance.h"
#include "core/ParamCell.h"
#include "core/ParamValue.h"

namespace {

bool InRange(int32_t value, int32_t count) { return value >= 0 && value < count; }

// The entry of the store under a code, index and number; null for an address outside the table
// and for the codes not held in the tables (7 tools, 9 maintenance).
double* StoreEntry(ParamTables& p, int32_t file, int32_t index, int32_t number) {
  switch (file) {
    case PAR_CAN: return InRange(number, 100) ? &p.can[number] : nullptr;
    case PAR_GENERAL: return InRange(number, 1000) ? &p.general[number] : nullptr;
    case PAR_AXIS:
      return InRange(index, CNC_AXES) && InRange(number, 150) ? &p.axis[index][number] : nullptr;
    case PAR_INPUT: return InRange(number, 24) ? &p.input[number] : nullptr;
    case PAR_OUTPUT: return InRange(number, 20) ? &p.output[number] : nullptr;
    case PAR_ORIGIN:
      return InRange(index, 250) && InRange(number, 8) ? &p.origin[index][number] : nullptr;
    case PAR_ORIGIN_OFFSET:
      return InRange(index, 250) && InRange(number, 8) ? &p.originOffset[index][number] : nullptr;
    case PAR_USER: return InRange(number, 2000) ? &p.user[number] : nullptr;
    default: return nullptr;
  }
}

// What a flat number addresses: a double, or the integer NPOS of a tool record.
struct FlatEntry {
  double* value = nullptr;
  int32_t* integer = nullptr;
};

FlatEntry ToolEntry(ToolRecord& tool, int32_t field) {
  switch (field) {
    case 0: return {&tool.LEN1, nullptr};
    case 1: return {&tool.R, nullptr};
    case 2: return {&tool.LEN2, nullptr};
    case 3: return {&tool.S, nullptr};
    default: return {nullptr, &tool.NPOS};
  }
}

FlatEntry ToolOffsetEntry(ToolRecord& tool, int32_t field) {
  switch (field) {
    case 0: return {&tool.OLEN1, nullptr};
    case 1: return {&tool.OR, nullptr};
    default: return {&tool.OLEN2, nullptr};
  }
}

// The flat numbering; also the layout of the older model's single parameter file.
FlatEntry FlatLookup(ParamTables& p, ToolRecord* tools, int32_t n) {
  if (n < 0 || n > 1999) return {};
  if (n < 200) return {&p.general[n], nullptr};
  if (n < 1000) return {&p.axis[(n - 200) / 100][(n - 200) % 100], nullptr};
  if (n < 1144) return {&p.origin[(n - 1000) / 6][(n - 1000) % 6], nullptr};
  if (n >= 1150 && n < 1470) return ToolEntry(tools[(n - 1150) / 5], (n - 1150) % 5);
  if (n >= 1500 && n < 1700) return {&p.user[n], nullptr};
  if (n >= 1700 && n < 1892) return ToolOffsetEntry(tools[(n - 1700) / 3], (n - 1700) % 3);
  if (n >= 1900) return {&p.user[n], nullptr};
  return {};
}

}  // namespace

// Called per block by the compilers and the graphic channel: the cells are read lock-free, so a
// reader never waits for the real-time cycle (which holds the scheduler lock while it runs).
double CNC::GetParam(int32_t file, int32_t index, int32_t number) {
  if (file == PAR_MAINTENANCE) {
    krn::SchedulerGuard rt;
    return m_Maintenance ? m_Maintenance->GetValue(number) : 0.0;
  }
  const double* entry = StoreEntry(m_Params, file, index, number);
  return entry ? LoadParamCell(*entry) : 0.0;
}

void CNC::SetParam(int32_t file, int32_t index, int32_t number, double value) {
  krn::SchedulerGuard rt;  // the real-time cycle reads the store
  if (file == PAR_MAINTENANCE) {
    if (m_Maintenance) m_Maintenance->SetValue(value, number);
    return;
  }
  if (double* entry = StoreEntry(m_Params, file, index, number)) StoreParamCell(*entry, value);
}

double CNC::GetAppliedParam(int32_t file, int32_t index, int32_t number) {
  krn::SchedulerGuard rt;  // the real-time cycle reads the store
  if (file == PAR_GENERAL && InRange(number, 1000)) return m_Params.appliedGeneral[number];
  if (file == PAR_AXIS && InRange(index, CNC_AXES) && InRange(number, 150))
    return m_Params.appliedAxis[index][number];
  return 0.0;
}

double CNC::GetParamByNumber(int32_t n) {
  krn::SchedulerGuard rt;  // the real-time cycle reads the store
  FlatEntry entry = FlatLookup(m_Params, m_Tools, n);
  if (entry.value) return LoadParamCell(*entry.value);
  if (entry.integer) return static_cast<double>(*entry.integer);
  return 0.0;
}

void CNC::SetParamByNumber(int32_t n, double value) {
  krn::SchedulerGuard rt;  // the real-time cycle reads the store
  FlatEntry entry = FlatLookup(m_Params, m_Tools, n);
  if (entry.value) StoreParamCell(*entry.value, value);
  if (entry.integer) *entry.integer = TruncToInt32(value);
}

ToolRecord* CNC::GetToolRecord(int32_t record) {
  return InRange(record, TOOL_RECORDS) ? &m_Tools[record] : nullptr;
}
