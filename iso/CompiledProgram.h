// Compiled form of one program slot: the block table and the statement list.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

#include "iso/IsoTypes.h"
#include "iso/SegmentedArray.h"
#include "platform/kernel/kernel.h"

class CompiledProgram {
 public:
  CompiledProgram();
  virtual ~CompiledProgram();
  CompiledProgram(const CompiledProgram&) = delete;
  CompiledProgram& operator=(const CompiledProgram&) = delete;

  // Block table. The index of GetBlock and SetBlock must be below the block count.
  int32_t AddBlock(int32_t sourceLine, int32_t count, int32_t first, int32_t fourth);
  // Under the lock, for any thread: the screens look up a block's line while "Free Memory" may
  // clear the table.
  BlockEntry GetBlock(int32_t index) const;
  // Without the lock, as the statements are read, for the threads that fill and run the table
  // (the block reader and the estimate, once per block): a clearing never runs beside them
  // ("Free Memory" is waited for by the next compile, the graphics' release follows the run).
  BlockEntry OwnBlock(int32_t index) const {
    return index < 0 || index >= GetBlockCount() ? BlockEntry{} : m_Blocks[index];
  }
  void SetBlock(int32_t index, int32_t sourceLine, int32_t count, int32_t first, int32_t fourth);
  // The estimated time at which the block is reached, written by the thread that runs the table
  // without the lock: the screens' GetBlock reads the word whole.
  void SetBlockTime(int32_t index, int32_t seconds) {
    if (index < 0 || index >= GetBlockCount()) return;
    std::atomic_ref<int32_t>(m_Blocks[index].fourth).store(seconds, std::memory_order_relaxed);
  }
  int32_t GetBlockCount() const { return m_Blocks.Size(); }
  int32_t GetBlockWordCount(int32_t block) const;

  // One compiled line at once: its records, then its block entry (the count of records stored
  // as the block's count when `complete`, else 0). 1 stored, 0 when no memory.
  int32_t AddLineBlock(int32_t sourceLine, const CompiledStatement* records, int32_t count,
                       bool complete);
  // Several compiled lines at once: their records, then their blocks, whose first statements
  // count from the first of these records. 1 stored, 0 when no memory.
  int32_t AddLineBlocks(const CompiledStatement* records, int32_t recordCount,
                        const BlockEntry* blocks, int32_t blockCount);

  // Statement list.
  int32_t AddStatement(const CompiledStatement& record);
  int32_t InsertStatement(int32_t position, const CompiledStatement& record, int32_t block);
  int32_t GetStatement(int32_t index, CompiledStatement* record) const {
    if (index < 0 || index >= GetStatementCount()) return 0;
    *record = Unpack(m_Statements[index]);
    return 1;
  }
  // Up to count records from index on into out; the number read (those that exist).
  int32_t GetStatements(int32_t index, int32_t count, CompiledStatement* out) const;
  int32_t SetStatement(int32_t index, const CompiledStatement& record);
  int32_t GetStatementCount() const { return m_Statements.Size(); }

  void ClearStatements();
  void ClearBlocks();

 private:
  // A record as stored: flags, code and the value's bytes, without padding.
  struct Packed {
    unsigned char bytes[2 + sizeof(double)];
  };
  static Packed Pack(const CompiledStatement& r) {
    Packed p;
    p.bytes[0] = r.flags;
    p.bytes[1] = r.code;
    std::memcpy(p.bytes + 2, &r.value, sizeof(double));
    return p;
  }
  static CompiledStatement Unpack(const Packed& p) {
    CompiledStatement r;
    r.flags = p.bytes[0];
    r.code = p.bytes[1];
    std::memcpy(&r.value, p.bytes + 2, sizeof(double));
    return r;
  }

  mutable CRITICAL_SECTION m_Lock;
  SegmentedArray<BlockEntry> m_Blocks;
  SegmentedArray<Packed, 12> m_Statements;
};
