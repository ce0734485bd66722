// The offset adjustment's modal window: the axis being trimmed and its following error while the
// "Offset" thread trims every axis at rest (commissioning/offset/OffsetAdjust.h); Esc or the
// confirm key interrupts, the end shows "Offset finished", "Offset interrupted!" or the failed
// save, and closes the window. Opened by the main menu's service functions at (200, 175).
// Threads: the GUI thread; the trim's reports reach the prompts inside the kit's drawing lock.
//
// Uses: CommissioningAxes (the axis letters), and for the trim it owns CommissioningControl.
#pragma once

#include <cstdint>
#include <memory>

#include "commissioning/offset/OffsetAdjust.h"
#include "platform/gui/gui.h"

class OffsetAdjustDialog : public PegDecoratedWindow, private OffsetAdjustView {
 public:
  static constexpr uint16_t kEnded = 0x4031;

  OffsetAdjustDialog(int x, int y, PegThing* owner, CommissioningControl& control, CommissioningAxes& axes);
  ~OffsetAdjustDialog() override;
  SIGNED Message(const PegMessage& mesg) override;

  void ShowAxis(const PEGCHAR* axis, const PEGCHAR* error);
  PegPrompt* AxisPrompt() const { return m_Axis; }
  PegPrompt* ErrorPrompt() const { return m_Error; }
  OffsetAdjust& Adjust() { return *m_Adjust; }

 private:
  void ShowAxis(int32_t axis, double error) override;
  void Ended(int32_t outcome) override;
  void ShowOutcome();

  CommissioningAxes& m_Axes;
  PegPrompt* m_Axis = nullptr;
  PegPrompt* m_Error = nullptr;
  std::unique_ptr<OffsetAdjust> m_Adjust;
};
