// The touch-probe dialog: until the probing cycle exists, the least dialog of its kind. It asks
// "Press a JOG key to indicate" the axis and direction to touch; run modally, Esc ends it with
// 1003. GUI thread.
#pragma once

#include <cstdint>

#include "platform/gui/gui.h"

class TouchProbeScreen : public PegDecoratedWindow {
 public:
  TouchProbeScreen(int x, int y, PegThing* owner, int32_t channel);
  SIGNED Message(const PegMessage& mesg) override;

  static int32_t GetInstanceCount() { return s_Instances; }
  int32_t GetChannel() const { return m_Channel; }
  PegPrompt* Question() const { return m_Question; }
  ~TouchProbeScreen() override;

 private:
  static int32_t s_Instances;
  PegThing* m_Owner;
  int32_t m_Channel;
  PegPrompt* m_Question;
};
