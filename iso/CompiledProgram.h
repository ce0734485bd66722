// Compiled form of one program slot: the block table and the statement list.
#pragma once

#include <cstdint>
#include <vector>

#include "iso/IsoTypes.h"
#include "platform/kernel/kernel.h"

class CompiledProgram {
 public:
  CompiledProgram();
  virtual ~CompiledProgram();
  CompiledProgram(const CompiledProgram&) = delete;
  CompiledProgram& operator=(const CompiledProgram&) = delete;

  // Block table. The index of GetBlock and SetBlock must be below the block count.
  int32_t AddBlock(int32_t sourceLine, int32_t count, int32_t first, int32_t fourth);
  BlockEntry GetBlock(int32_t index) const;
  void SetBlock(int32_t index, int32_t sourceLine, int32_t count, int32_t first, int32_t fourth);
  int32_t GetBlockCount() const { return static_cast<int32_t>(m_Blocks.size()); }
  int32_t GetBlockWordCount(int32_t block) const;

  // Statement list.
  int32_t AddStatement(const CompiledStatement& record);
  int32_t InsertStatement(int32_t position, const CompiledStatement& record, int32_t block);
  int32_t GetStatement(int32_t index, CompiledStatement* record) const;
  int32_t SetStatement(int32_t index, const CompiledStatement& record);
  int32_t GetStatementCount() const { return static_cast<int32_t>(m_Statements.size()); }

  void ClearStatements();
  void ClearBlocks();

 private:
  CRITICAL_SECTION m_Lock;
  std::vector<BlockEntry> m_Blocks;
  std::vector<CompiledStatement> m_Statements;
};
