// A channel's execution position changed in one of its parts, the others kept, as a macro call
// or a jump of the program leaves it.
#pragma once

#include "iso/IsoChannel.h"

struct PositionSetup {
  // Inside (1) or out of (0) an M-function macro.
  static void InMacro(IsoChannel& ch, int32_t on) {
    ExecutionPosition p;
    ch.GetExecutionPosition(&p);
    ch.SetExecutionPosition(p.block, p.slot, on, p.callKind, p.reserved, p.file, p.fileSize,
                            p.bytesRead);
  }
  // At a block of a slot.
  static void At(IsoChannel& ch, int32_t slot, int32_t block) {
    ExecutionPosition p;
    ch.GetExecutionPosition(&p);
    ch.SetExecutionPosition(block, slot, p.inMacro, p.callKind, p.reserved, p.file, p.fileSize,
                            p.bytesRead);
  }
};
