// The modal canned cycles of a channel (G73, G74, G76, G81 to G89): the manager that the
// channel's block context owns, its block scan and its dispatch.
#pragma once

#include <cstdint>

#include "iso/CycleTable.h"

class CompiledProgram;
class IsoChannel;

class CannedCycleManager : public CannedCycles {
 public:
  CannedCycleManager(int32_t kind, IsoChannel* channel);
  CannedCycleManager(const CannedCycleManager&) = delete;
  CannedCycleManager& operator=(const CannedCycleManager&) = delete;

  void ResetWords() override;
  void ResetParams() override;
  void ResetStatus() override;
  void ResetMotion() override;
  int32_t ScanBlock(CompiledProgram* programs, int32_t slot, int32_t block, int32_t mode,
                    BlockWordEntry* entries) override;
  int32_t Dispatch() override;

  IsoChannel* GetChannel() const override { return m_Channel; }
  int32_t GetKind() const override { return m_Kind; }

 private:
  IsoChannel* m_Channel;
  int32_t m_Kind;
};

// 1 when the manager takes the block over, 3 on error, anything else: the block runs normally.
int32_t CannedCycleScanBlock(CannedCycleManager* manager, CompiledProgram* programs, int32_t slot,
                             int32_t block, int32_t mode, BlockWordEntry* entries);
// 1 when the cycle in force ran, 3 on error, anything else: the channel executes the block.
int32_t CannedCycleDispatch(CannedCycleManager* manager);
