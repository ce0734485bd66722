// One ISO channel: 0 PLC, 1 ISO 1, 2 ISO 2, 3 graphic.
#pragma once

#include <cstdint>

#include "platform/kernel/kernel.h"

constexpr int CHANNEL_EVENTS = 16;

class IsoChannel {
 public:
  IsoChannel();
  virtual ~IsoChannel();
  int32_t Init(int32_t index, int32_t type, int32_t flags);
  void Close();

  // Event list of the channel, filled by the "Bios" thread and screens, emptied by the service
  // step. Returns 0 when the list is full (the code is dropped).
  int32_t PostEvent(int32_t code);
  int32_t TakeEvent();
  void Service();
  void CycleStart();
  void CycleStop();
  void HoldOrStep();
  int32_t IsProgramActive();
  int32_t IsInMacroCall() const { return m_InMacro; }

  int32_t GetIndex() const { return m_Index; }
  double GetVariable(int32_t n) const;
  void SetVariable(int32_t n, double value);

 private:
  int32_t m_Index = 0;
  int32_t m_Events[CHANNEL_EVENTS] = {};
  int32_t m_EventCount = 0;
  int32_t m_InMacro = 0;
  double m_Variables[500] = {};
  CRITICAL_SECTION m_Lock;
};
