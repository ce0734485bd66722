/*
 * Fills and edits the block table and the statement list it points into: a block holds the index
 * of its first statement and how many belong to it. The methods that change either list take
 * m_Lock, while GetBlockWordCount and GetStatements read without it. Records are packed on the way
 * in and unpacked on the way out, and a change that shifts statements has to shift the blocks'
 * firstStatement as well.
 */
#include "iso/CompiledProgram.h"

CompiledProgram::CompiledProgram() { InitializeCriticalSection(&m_Lock); }

CompiledProgram::~CompiledProgram() { DeleteCriticalSection(&m_Lock); }

int32_t CompiledProgram::AddBlock(int32_t sourceLine, int32_t count, int32_t first,
                                  int32_t fourth) {
  EnterCriticalSection(&m_Lock);
  int32_t ok = m_Blocks.PushBack(BlockEntry{sourceLine, count, first, fourth});
  LeaveCriticalSection(&m_Lock);
  return ok;
}

BlockEntry CompiledProgram::GetBlock(int32_t index) const {
  EnterCriticalSection(&m_Lock);
  BlockEntry entry;
  // The range test stands inside the lock, so ClearBlocks cannot empty the table between the test
  // and the read. An index outside the table returns the entry as constructed.
  if (index >= 0 && index < GetBlockCount()) {
    const BlockEntry& e = m_Blocks[index];
    entry.sourceLine = e.sourceLine;
    entry.statementCount = e.statementCount;
    entry.firstStatement = e.firstStatement;
    // The time word is written by the run without the lock (SetBlockTime).
    entry.fourth = std::atomic_ref<const int32_t>(e.fourth).load(std::memory_order_relaxed);
  }
  LeaveCriticalSection(&m_Lock);
  return entry;
}

void CompiledProgram::SetBlock(int32_t index, int32_t sourceLine, int32_t count, int32_t first,
                               int32_t fourth) {
  if (index < 0 || index >= GetBlockCount()) return;
  EnterCriticalSection(&m_Lock);
  m_Blocks[index] = BlockEntry{sourceLine, count, first, fourth};
  LeaveCriticalSection(&m_Lock);
}

int32_t CompiledProgram::GetBlockWordCount(int32_t block) const {
  if (block < 0 || block >= GetBlockCount()) return 0;
  return m_Blocks[block].statementCount;
}

int32_t CompiledProgram::AddLineBlock(int32_t sourceLine, const CompiledStatement* records,
                                      int32_t count, bool complete) {
  // An incomplete line still stores its records, but its block counts 0 of them. The first
  // statement is 0 because AddLineBlocks counts it from the first record passed.
  const BlockEntry block{sourceLine, complete ? count : 0, 0, 0};
  return AddLineBlocks(records, count, &block, 1);
}

int32_t CompiledProgram::AddLineBlocks(const CompiledStatement* records, int32_t recordCount,
                                       const BlockEntry* blocks, int32_t blockCount) {
  EnterCriticalSection(&m_Lock);
  int32_t first = GetStatementCount();
  // Records go first: if they cannot be stored, no block is added that would point at them. With
  // 40 statements already stored, a block whose first statement is 3 is entered with 43.
  bool ok = m_Statements.AppendEach(recordCount, [&](int32_t k) { return Pack(records[k]); }) &&
            m_Blocks.AppendEach(blockCount, [&](int32_t k) {
              BlockEntry e = blocks[k];
              e.firstStatement += first;
              return e;
            });
  LeaveCriticalSection(&m_Lock);
  return ok ? 1 : 0;
}

int32_t CompiledProgram::AddStatement(const CompiledStatement& record) {
  EnterCriticalSection(&m_Lock);
  int32_t ok = m_Statements.PushBack(Pack(record));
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
  int32_t ok = m_Statements.PushBack(Pack(record));
  if (ok) {
    // The append only makes room; the shift runs from the end down so that no statement is
    // overwritten before it is copied. Inserting R at 1 into A B C gives A B C R, then A B B C,
    // then A R B C.
    for (int32_t i = GetStatementCount() - 1; i > position; --i)
      m_Statements[i] = m_Statements[i - 1];
    m_Statements[position] = Pack(record);
    m_Blocks[block].statementCount += 1;
    for (int32_t b = block + 1; b < GetBlockCount(); ++b) m_Blocks[b].firstStatement += 1;
  }
  LeaveCriticalSection(&m_Lock);
  return ok;
}

int32_t CompiledProgram::GetStatements(int32_t index, int32_t count,
                                       CompiledStatement* out) const {
  int32_t size = GetStatementCount();
  if (index < 0 || index >= size || count <= 0) return 0;
  // Cuts the count to what is left: 5 wanted from index 8 of 10 gives 2. Comparing with size -
  // index avoids an overflow of index + count.
  int32_t n = count < size - index ? count : size - index;
  m_Statements.Visit(index, n, [&](const Packed& p) { *out++ = Unpack(p); });
  return n;
}

int32_t CompiledProgram::SetStatement(int32_t index, const CompiledStatement& record) {
  if (index < 0 || index >= GetStatementCount()) return 0;
  EnterCriticalSection(&m_Lock);
  m_Statements[index] = Pack(record);
  LeaveCriticalSection(&m_Lock);
  return 1;
}

void CompiledProgram::ClearStatements() {
  EnterCriticalSection(&m_Lock);
  m_Statements.Clear();
  LeaveCriticalSection(&m_Lock);
}

void CompiledProgram::ClearBlocks() {
  EnterCriticalSection(&m_Lock);
  m_Blocks.Clear();
  LeaveCriticalSection(&m_Lock);
}
