// Where the engine's sweeps take their time base and send their progress. The machine plugs its
// own services in once at start-up (the CNC object's millisecond time base, the main frame's
// record of the pocket channel and its progress message to the graphic channel's window); until
// then time comes from the kernel's high-resolution counter and no progress is shown.
#pragma once

#include <cstdint>

struct BoolProgressHooks {
  // Milliseconds of the machine's time base; null: the kernel counter in milliseconds.
  int64_t (*timeMs)() = nullptr;
  // Type of the channel that runs the current pocket cycle (3 = graphic); null: none (0).
  int32_t (*pocketChannel)() = nullptr;
  // Shows the step count (1..100) in the graphic channel's progress window; null: not shown.
  void (*postProgress)(uint32_t step) = nullptr;
};

// The hooks every new engine starts with. Set before any engine runs (start-up); not guarded.
void SetBoolProgressHooks(const BoolProgressHooks& hooks);
const BoolProgressHooks& GetBoolProgressHooks();

// Time and channel through a set of hooks, with the defaults above.
int64_t BoolProgressTimeMs(const BoolProgressHooks& hooks);
int32_t BoolProgressPocketChannel(const BoolProgressHooks& hooks);
