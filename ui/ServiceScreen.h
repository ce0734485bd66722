// The main menu screen. Until the main menu's pages exist it is the least the frame needs: a
// screen of 800 x 495 under the top band that starts the release job of program memory, registers
// the top menu, puts itself back on its first page, and runs the start-up's PLC-program load once.
#pragma once

#include <cstdint>

#include "platform/gui/gui.h"

class ServiceScreen : public PegWindow {
 public:
  ServiceScreen(int x, int y, PegThing* parent);
  SIGNED Message(const PegMessage& mesg) override;

  // Back to the first page (current and previous page 0).
  void ResetMenu();
  // A value that the ISO editor hands to the main menu.
  void SetValue(int32_t value) { m_Value = value; }
  int32_t GetValue() const { return m_Value; }
  int32_t GetPage() const { return m_Page; }
  PegThing* GetParentScreen() const { return m_Parent; }
  // User messages 0x402D and 0x404F received.
  int32_t GetReceivedCount(uint16_t type) const;

 private:
  PegThing* m_Parent;
  int32_t m_Page = 0;
  int32_t m_PreviousPage = 0;
  int32_t m_Value = 0;
  bool m_Started = false;
  int32_t m_Received402D = 0;
  int32_t m_Received404F = 0;
};

// Loads the PLC program and the M-function programs of channels 0, 1 and 2 and enables the PLC
// execution of each channel that loaded; reports failures on the console.
void LoadChannelPlcPrograms();
