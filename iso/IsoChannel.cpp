#include "iso/IsoChannel.h"

IsoChannel::IsoChannel() { InitializeCriticalSection(&m_Lock); }

IsoChannel::~IsoChannel() { DeleteCriticalSection(&m_Lock); }

int32_t IsoChannel::Init(int32_t index, int32_t, int32_t) {
  m_Index = index;
  return 1;
}

void IsoChannel::Close() {}

int32_t IsoChannel::PostEvent(int32_t code) {
  EnterCriticalSection(&m_Lock);
  int32_t ok = m_EventCount < CHANNEL_EVENTS;
  if (ok) m_Events[m_EventCount++] = code;
  LeaveCriticalSection(&m_Lock);
  return ok;
}

int32_t IsoChannel::TakeEvent() {
  EnterCriticalSection(&m_Lock);
  int32_t code = 0;
  if (m_EventCount > 0) {
    code = m_Events[0];
    for (int i = 1; i < m_EventCount; ++i) m_Events[i - 1] = m_Events[i];
    --m_EventCount;
  }
  LeaveCriticalSection(&m_Lock);
  return code;
}

void IsoChannel::Service() {}

void IsoChannel::CycleStart() {}

void IsoChannel::CycleStop() {}

void IsoChannel::HoldOrStep() {}

int32_t IsoChannel::IsProgramActive() { return 0; }

double IsoChannel::GetVariable(int32_t n) const {
  return (n >= 0 && n < 500) ? m_Variables[n] : 0.0;
}

void IsoChannel::SetVariable(int32_t n, double value) {
  if (n >= 0 && n < 500) m_Variables[n] = value;
}
