// Per-channel block context: the words of the block being executed as the modal canned cycles
// want them, the channel's canned-cycle manager (from the cycle table) and its arc-block
// analyser.
#pragma once

#include <cstdint>

#include "iso/CycleTable.h"
#include "iso/IsoTypes.h"

class ArcBlockAnalyzer;
class CompiledProgram;
class IsoChannel;

class BlockContext {
 public:
  BlockContext();
  virtual ~BlockContext();
  BlockContext(const BlockContext&) = delete;
  BlockContext& operator=(const BlockContext&) = delete;

  // A new manager and analyser for the channel; either stays empty when memory runs out.
  void Create(IsoChannel* channel, int32_t kind);
  void Reset();

  // 0 the canned-cycle manager took the block (the record then holds one empty word and the
  // toggle flips), 1 the block runs normally, 2 error.
  int32_t ScanCannedCycle(int32_t slot, int32_t block, int32_t mode, int32_t* toggle,
                          CompiledProgram* programs, BlockWord* record);
  // 0 the cycle in force ran, 1 the block is for the block executor, 2 error.
  int32_t RunCannedCycle();
  // 0 without analyser, else the analyser's result for the words.
  int32_t AnalyseArc(BlockWord* words, int32_t modal, const AxisRecord* records);

  // The manager's answers as the channel sees them.
  static int32_t TakeScanResult(int32_t r, int32_t* toggle, BlockWord* record);
  static int32_t TakeDispatchResult(int32_t r);

  ArcBlockAnalyzer* GetArcAnalyzer() { return m_ArcAnalyser; }
  CannedCycles* GetCycleManager() { return m_CycleManager; }
  const BlockEntry& GetBlockEntry() const { return m_BlockEntry; }
  const CompiledStatement* GetWords() const { return m_Words; }
  const BlockWordEntry* GetEntries() const { return m_Entries; }

 private:
  BlockEntry m_BlockEntry;
  CompiledStatement m_Words[BLOCK_WORDS];
  CannedCycles* m_CycleManager = nullptr;
  ArcBlockAnalyzer* m_ArcAnalyser = nullptr;
  BlockWordEntry m_Entries[BLOCK_WORD_ENTRIES];
};
