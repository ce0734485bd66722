// Per-channel block context: the canned-cycle manager and the arc-block analyser.
#pragma once

#include <cstdint>

#include "iso/IsoTypes.h"

class ArcBlockAnalyzer;
class CompiledProgram;
class IsoChannel;

class BlockContext {
 public:
  explicit BlockContext(IsoChannel* channel);
  virtual ~BlockContext();
  BlockContext(const BlockContext&) = delete;
  BlockContext& operator=(const BlockContext&) = delete;

  void Create(int32_t kind, int32_t isoNumber);
  void Reset();
  int32_t AnalyseArc(BlockWord* words, int32_t modal, const AxisRecord* records);
  ArcBlockAnalyzer* GetArcAnalyzer() { return m_Arc; }

  // The canned cycles hook in here (their manager comes with the drilling cycles): until then
  // every block goes to the block executor.
  int32_t ScanCannedCycle(int32_t slot, int32_t block, int32_t bytesRead, int32_t* group,
                          CompiledProgram* programs, BlockWord* words);
  int32_t RunCannedCycle();

 private:
  IsoChannel* m_Channel;
  ArcBlockAnalyzer* m_Arc = nullptr;
};
