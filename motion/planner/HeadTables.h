// Built-in configuration tables of tool heads (by head type and configuration row) and of rotary
// tables (by table type).
#pragma once

#include <cstdint>

constexpr int kHeadTypes = 5;
constexpr int kHeadRows = 48;
constexpr int kHeadColumns = 14;
constexpr int kTableTypes = 6;
constexpr int kTableColumns = 8;

// Columns: role permutation (3), negate flags (3), driven and driver coherence and one unused
// value (3), arm and distance signs (3), driven and driver reference codes (2). Null outside.
const int32_t* HeadTableRow(int32_t type, int32_t row);
// Columns: role permutation (3), negate flags (3), driven and driver coherence (2).
const int32_t* TableTypeRow(int32_t type);
