// What the tool data editor ("program.tool_data", modal) edits: a copy of the tool table, the
// tool shown first, the caller's modified byte and one touched byte per record; the editor only
// ever writes 1 into them. The opener hands it over as the registry's `service`.
#pragma once

#include <cstdint>

#include "core/ToolRecord.h"

struct ToolDataEdit {
  ToolRecord* tools = nullptr;
  int32_t toolIndex = 0;
  uint8_t* changed = nullptr;
  uint8_t* changedFlags = nullptr;
};

// Every field of two records the same (the description as text).
bool SameToolRecord(const ToolRecord& a, const ToolRecord& b);
