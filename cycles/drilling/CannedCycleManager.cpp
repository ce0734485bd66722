// The canned-cycle manager as far as the channel needs it: until the drilling cycles come, it
// holds no cycle, takes no block over and leaves every block to the channel.
#include "cycles/drilling/CannedCycleManager.h"

CannedCycleManager::CannedCycleManager(int32_t kind, IsoChannel* channel)
    : m_Channel(channel), m_Kind(kind) {
  ResetWords();
  ResetParams();
  ResetStatus();
  ResetMotion();
}

void CannedCycleManager::ResetWords() {}
void CannedCycleManager::ResetParams() {}
void CannedCycleManager::ResetStatus() {}
void CannedCycleManager::ResetMotion() {}

int32_t CannedCycleScanBlock(CannedCycleManager* /*manager*/, CompiledProgram* /*programs*/,
                             int32_t /*slot*/, int32_t /*block*/, int32_t /*mode*/,
                             BlockWordEntry* /*entries*/) {
  return 0;
}

int32_t CannedCycleDispatch(CannedCycleManager* /*manager*/) { return 0; }

int32_t CannedCycleManager::ScanBlock(CompiledProgram* programs, int32_t slot, int32_t block,
                                      int32_t mode, BlockWordEntry* entries) {
  return CannedCycleScanBlock(this, programs, slot, block, mode, entries);
}

int32_t CannedCycleManager::Dispatch() { return CannedCycleDispatch(this); }
