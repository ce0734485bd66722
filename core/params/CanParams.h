// CAN parameters (C:\PAR\CANPAR.TXT) by name: the CAN ports, the operator panels, the remote
// cards and their resource mapping.
#pragma once

#include <cstdint>

namespace canp {

enum Number : int32_t {
  CARD_TYPE = 0,          // type of the CAN card on the PC (0: none), set to 0 before the load
  BUS1_SPEED = 1,         // speed of CAN port 1, kbit/s (500-1000)
  BUS2_SPEED = 2,         // speed of CAN port 2, kbit/s (500-1000)
  BUS1_TIMEOUT = 3,       // receive time-out of port 1, ms (0 none)
  BUS2_TIMEOUT = 4,       // receive time-out of port 2, ms (0 none)
  PANEL_SERIAL_PORT = 5,  // serial port of the operator panel (0: CAN), set to 0 before the load
  PANEL1_TYPE = 10,       // operator panel 1: type, port, base identifier, EPLD frequency
  PANEL1_BUS = 11,
  PANEL1_BASE_ID = 12,
  PANEL1_EPLD = 13,  // EPLD frequency setting, 0-7 (0 = 12 MHz, 1 = 6 MHz, ...)
  PANEL2_TYPE = 15,  // operator panel 2: the same four (base identifier 0: none)
  PANEL2_BUS = 16,
  PANEL2_BASE_ID = 17,
  PANEL2_EPLD = 18,
  CARD1_TYPE = 20,  // remote card 1: type, port, base identifier, EPLD frequency
  CARD1_BUS = 21,
  CARD1_BASE_ID = 22,
  CARD1_EPLD = 23,
  CARD2_TYPE = 25,  // remote card 2: the same four
  CARD2_BUS = 26,
  CARD2_BASE_ID = 27,
  CARD2_EPLD = 28,
  CARD3_TYPE = 30,  // remote card 3: the same four
  CARD3_BUS = 31,
  CARD3_BASE_ID = 32,
  CARD3_EPLD = 33,
  CARD1_MAP_FIRST = 50,  // 50-54 card 1: first input, output, encoder, analogue in and out
  CARD2_MAP_FIRST = 60,  // 60-64 the same for card 2
  CARD3_MAP_FIRST = 70,  // 70-74 the same for card 3 (-1: none)
};

constexpr Number At(Number first, int32_t n) { return static_cast<Number>(first + n); }

// The value in the store.
double Get(Number n);
// Its integer value: truncated toward zero, saturated to 32 bits, NaN 0.
int32_t Int(Number n);

}  // namespace canp
