// What the tool data editor ("program.tool_data", modal) edits: a copy of the tool table, the
// tool shown first, the caller's change flag and one changed flag per record. The opener hands it
// over as the registry's `service`.
#pragma once

#include <cstdint>

#include "core/ToolRecord.h"

struct ToolDataEdit {
  ToolRecord* tools = nullptr;
  int32_t toolIndex = 0;
  bool* changed = nullptr;
  bool* changedFlags = nullptr;
};
