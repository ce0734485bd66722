// Messages the CAD editor's main panel receives from the file manager it opened.
#pragma once

#include <cstdint>

namespace cad {

// A drawing was chosen: its path is the main frame's edit file name.
constexpr uint16_t MSG_FILE_CHOSEN = 0x404A;
// The choice was left with Esc.
constexpr uint16_t MSG_FILE_CANCELLED = 0x404B;

}  // namespace cad
