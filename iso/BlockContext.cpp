/*
 * Loads the current block's statements, offers them to the channel's canned-cycle manager and
 * turns the manager's answers into the channel's codes. ScanCannedCycle comes first for a block
 * and RunCannedCycle then dispatches the cycle in force; arc groups take a separate path through
 * AnalyseArc. The context owns both helpers and works without either: blocks then run normally and
 * arcs pass unchecked.
 */
#include "iso/BlockContext.h"

#include <new>

#include "iso/ArcBlockAnalyzer.h"
#include "iso/CompiledProgram.h"

BlockContext::BlockContext() = default;

BlockContext::~BlockContext() {
  delete m_ArcAnalyser;
  delete m_CycleManager;
}

void BlockContext::Create(IsoChannel* channel, int32_t kind) {
  // Both pointers are cleared before anything new is made, so a failed allocation leaves null,
  // which the other methods test for, and not a deleted object.
  delete m_CycleManager;
  m_CycleManager = nullptr;
  delete m_ArcAnalyser;
  m_ArcAnalyser = nullptr;
  m_CycleManager = CreateCannedCycles(kind, channel);
  m_ArcAnalyser = new (std::nothrow) ArcBlockAnalyzer(kind, channel);
}

// The block entry and its words stay as they are; the next successful scan overwrites them.
void BlockContext::Reset() {
  for (BlockWordEntry& e : m_Entries) e = BlockWordEntry{};
  if (m_CycleManager) {
    m_CycleManager->ResetWords();
    m_CycleManager->ResetParams();
    m_CycleManager->ResetStatus();
    m_CycleManager->ResetMotion();
  }
  if (m_ArcAnalyser) m_ArcAnalyser->Reset();
}

int32_t BlockContext::AnalyseArc(BlockWord* words, int32_t modal, const AxisRecord* records) {
  if (m_ArcAnalyser == nullptr) return 0;
  return m_ArcAnalyser->Analyse(words, modal, records);
}

int32_t BlockContext::ScanCannedCycle(int32_t slot, int32_t block, int32_t mode, int32_t* toggle,
                                      CompiledProgram* programs, BlockWord* record) {
  if (slot < 0 || slot >= PROGRAM_SLOTS || programs == nullptr) return 2;
  const CompiledProgram& program = programs[slot];
  if (block < 0 || block >= program.GetBlockCount()) return 2;
  m_BlockEntry = program.OwnBlock(block);
  int32_t count = m_BlockEntry.statementCount;
  // The count is checked before the read because m_Words holds only BLOCK_WORDS statements.
  if (count < 1 || count > BLOCK_WORDS) return 2;
  int32_t read = program.GetStatements(m_BlockEntry.firstStatement, count, m_Words);
  // Blanks what a short read left over, so no statement of the previous block shows through: 3
  // read of 5 clears words 3 and 4, and a negative result clears all 5.
  for (int32_t i = read < 0 ? 0 : read; i < count; ++i) m_Words[i] = CompiledStatement{};
  if (m_CycleManager == nullptr) return 1;
  int32_t r = m_CycleManager->ScanBlock(programs, slot, block, mode, m_Entries);
  return TakeScanResult(r, toggle, record);
}

// A block the manager took leaves the block reader one empty word, and its group index
// alternates so that the block runs once and is then left.
int32_t BlockContext::TakeScanResult(int32_t r, int32_t* toggle, BlockWord* record) {
  if (r == 1) {
    if (record) {
      record[0].flags = 4;
      record[0].letter = 0;
    }
    // The toggle flips only for a block the manager took; with any other answer it keeps its
    // value.
    if (toggle) *toggle = *toggle == 0 ? 1 : 0;
    return 0;
  }
  // The manager's 3 is an error and becomes 2; anything else hands the block to normal execution
  // as 1.
  return r == 3 ? 2 : 1;
}

int32_t BlockContext::RunCannedCycle() {
  if (m_CycleManager == nullptr) return 1;
  return TakeDispatchResult(m_CycleManager->Dispatch());
}

int32_t BlockContext::TakeDispatchResult(int32_t r) {
  if (r == 1) return 0;
  return r == 3 ? 2 : 1;
}
