#include "iso/CompiledProgram.h"

#include <new>

CompiledProgram::CompiledProgram() { InitializeCriticalSection(&m_Lock); }

CompiledProgram::~CompiledProgram() { DeleteCriticalSection(&m_Lock); }

int32_t CompiledProgram::AddBlock(int32_t sourceLine, int32_t count, int32_t first,
                                  int32_t fourth) {
  EnterCriticalSection(&m_Lock);
  int32_t ok = 1;
  try {
    m_Blocks.push_back(BlockEntry{sourceLine, count, first, fourth});
  } catch (const std::bad_alloc&) {
    ok = 0;
  }
  LeaveCriticalSection(&m_Lock);
  return ok;
}

BlockEntry CompiledProgram::GetBlock(int32_t index) const {
  if (index < 0 || index >= GetBlockCount()) return BlockEntry{};
  return m_Blocks[static_cast<size_t>(index)];
}

void CompiledProgram::SetBlock(int32_t index, int32_t sourceLine, int32_t count, int32_t first,
                               int32_t fourth) {
  if (index < 0 || index >= GetBlockCount()) return;
  EnterCriticalSection(&m_Lock);
  m_Blocks[static_cast<size_t>(index)] = BlockEntry{sourceLine, count, first, fourth};
  LeaveCriticalSection(&m_Lock);
}

int32_t CompiledProgram::GetBlockWordCount(int32_t block) const {
  if (block < 0 || block >= GetBlockCount()) return 0;
  return m_Blocks[static_cast<size_t>(block)].statementCount;
}

int32_t CompiledProgram::AddStatement(const CompiledStatement& record) {
  EnterCriticalSection(&m_Lock);
  int32_t ok = 1;
  try {
    m_Statements.push_back(record);
  } catch (const std::bad_alloc&) {
    ok = 0;
  }
  LeaveCriticalSection(&m_Lock);
  return ok;
}

// The record goes before the statement at the position; the block grows by one and every later
// block starts one statement further on.
int32_t CompiledProgram::InsertStatement(int32_t position, const CompiledStatement& record,
                                         int32_t block) {
  if (position < 0 || position > GetStatementCount()) return 0;
  if (block < 0 || block >= GetBlockCount()) return 0;
  EnterCriticalSection(&m_Lock);
  int32_t ok = 1;
  try {
    m_Statements.insert(m_Statements.begin() + position, record);
    m_Blocks[static_cast<size_t>(block)].statementCount += 1;
    for (size_t b = static_cast<size_t>(block) + 1; b < m_Blocks.size(); ++b)
      m_Blocks[b].firstStatement += 1;
  } catch (const std::bad_alloc&) {
    ok = 0;
  }
  LeaveCriticalSection(&m_Lock);
  return ok;
}

int32_t CompiledProgram::GetStatement(int32_t index, CompiledStatement* record) const {
  if (index < 0 || index >= GetStatementCount()) return 0;
  *record = m_Statements[static_cast<size_t>(index)];
  return 1;
}

int32_t CompiledProgram::SetStatement(int32_t index, const CompiledStatement& record) {
  if (index < 0 || index >= GetStatementCount()) return 0;
  EnterCriticalSection(&m_Lock);
  m_Statements[static_cast<size_t>(index)] = record;
  LeaveCriticalSection(&m_Lock);
  return 1;
}

// Both clears give the processor away between entries, as a long program takes a while.
void CompiledProgram::ClearStatements() {
  EnterCriticalSection(&m_Lock);
  for (size_t i = 0; i < m_Statements.size(); ++i) Sleep(0);
  std::vector<CompiledStatement>().swap(m_Statements);
  LeaveCriticalSection(&m_Lock);
}

void CompiledProgram::ClearBlocks() {
  EnterCriticalSection(&m_Lock);
  for (size_t i = 0; i < m_Blocks.size(); ++i) Sleep(0);
  std::vector<BlockEntry>().swap(m_Blocks);
  LeaveCriticalSection(&m_Lock);
}
