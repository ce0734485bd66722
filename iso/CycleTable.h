// The machining cycles as the channel sees them: a table that the cycles' libraries fill at
// start-up (InstallMachiningCycles, app/MachiningCycles.h). The channel knows the cycles' G
// numbers; a cycle whose entry is empty answers "function not available" (4), and without a
// canned-cycle manager every block runs as the channel reads it.
#pragma once

#include <cstdint>

class CompiledProgram;
class IsoChannel;

// One entry of the table of block words that the block scan fills.
struct BlockWordEntry {
  double value = 0.0;
  uint8_t letter = 0;
};
constexpr int32_t BLOCK_WORD_ENTRIES = 256;

// The modal canned cycles of a channel (G73, G74, G76, G81 to G89): the manager that the
// channel's block context owns.
class CannedCycles {
 public:
  virtual ~CannedCycles() = default;
  virtual IsoChannel* GetChannel() const = 0;
  virtual int32_t GetKind() const = 0;
  virtual void ResetWords() = 0;
  virtual void ResetParams() = 0;
  virtual void ResetStatus() = 0;
  virtual void ResetMotion() = 0;
  // 1 when the manager takes the block over, 3 on error, anything else: the block runs normally.
  virtual int32_t ScanBlock(CompiledProgram* programs, int32_t slot, int32_t block, int32_t mode,
                            BlockWordEntry* entries) = 0;
  // 1 when the cycle in force ran, 3 on error, anything else: the channel executes the block.
  virtual int32_t Dispatch() = 0;
};

// A machining cycle run on its channel: the result code of the block executor.
using CycleRun = int32_t (*)(IsoChannel&);
// A new canned-cycle manager for a channel of the given kind (nullptr when memory runs out).
using CannedCyclesFactory = CannedCycles* (*)(int32_t kind, IsoChannel* channel);

// Cycle numbers the table holds: G100 to G299.
constexpr int32_t kFirstCycleNumber = 100;
constexpr int32_t kLastCycleNumber = 299;

// Sets the run of cycle `number` (outside G100 to G299: ignored).
void SetCycleRun(int32_t number, CycleRun run);
// The run of cycle `number`: nullptr while no cycle library filled it.
CycleRun GetCycleRun(int32_t number);
void SetCannedCyclesFactory(CannedCyclesFactory factory);
// A new manager from the factory installed; nullptr without one.
CannedCycles* CreateCannedCycles(int32_t kind, IsoChannel* channel);
