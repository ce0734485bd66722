#include "iso/BlockContext.h"

#include "iso/ArcBlockAnalyzer.h"
#include "iso/CompiledProgram.h"

BlockContext::BlockContext(IsoChannel* channel) : m_Channel(channel) {}

BlockContext::~BlockContext() { delete m_Arc; }

void BlockContext::Create(int32_t kind, int32_t /*isoNumber*/) {
  delete m_Arc;
  m_Arc = new ArcBlockAnalyzer(kind, m_Channel);
}

void BlockContext::Reset() {
  if (m_Arc) m_Arc->Reset();
}

int32_t BlockContext::AnalyseArc(BlockWord* words, int32_t modal, const AxisRecord* records) {
  if (m_Arc == nullptr) return 0;
  return m_Arc->Analyse(words, modal, records);
}

// The block must exist and hold 1 to 40 statements; without a canned-cycle manager every such
// block goes to the block executor.
int32_t BlockContext::ScanCannedCycle(int32_t slot, int32_t block, int32_t /*bytesRead*/,
                                      int32_t* /*group*/, CompiledProgram* programs,
                                      BlockWord* /*words*/) {
  if (slot < 0 || slot >= PROGRAM_SLOTS || programs == nullptr) return 2;
  const CompiledProgram& p = programs[slot];
  if (block < 0 || block >= p.GetBlockCount()) return 2;
  int32_t count = p.GetBlockWordCount(block);
  if (count < 1 || count > BLOCK_WORDS) return 2;
  return 1;
}

int32_t BlockContext::RunCannedCycle() { return 1; }
