#include "iso/PathRecordQueue.h"

#include <new>

PathRecordQueue::PathRecordQueue() { InitializeCriticalSection(&m_Lock); }

PathRecordQueue::~PathRecordQueue() { DeleteCriticalSection(&m_Lock); }

void PathRecordQueue::SetSnapshotCounter(SnapshotCounter counter, void* context) {
  m_Counter = counter;
  m_CounterContext = context;
}

int32_t PathRecordQueue::Add(PathRecord record) {
  EnterCriticalSection(&m_Lock);
  record.frameStamp = m_Counter ? m_Counter(m_CounterContext) : 0;
  int32_t ok = 1;
  try {
    m_Records.push_back(record);
  } catch (const std::bad_alloc&) {
    ok = 0;
  }
  if (ok) {
    for (int a = 0; a < CHANNEL_AXES; ++a) {
      if (record.end[a] > m_Maximum[a]) m_Maximum[a] = record.end[a];
      if (record.end[a] < m_Minimum[a]) m_Minimum[a] = record.end[a];
    }
  }
  LeaveCriticalSection(&m_Lock);
  return ok;
}

void PathRecordQueue::Clear() {
  EnterCriticalSection(&m_Lock);
  while (!m_Records.empty()) {
    m_Records.pop_front();
    Sleep(0);
  }
  LeaveCriticalSection(&m_Lock);
}
