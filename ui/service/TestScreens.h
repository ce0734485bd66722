// The service and diagnostic screens that the main menu opens, each the least screen of its kind
// (instance count, title, Esc) until the screen itself is built.
#pragma once

#include "ui/frame/LeastScreen.h"

class FtpServer;

#define CNC_TEST_SCREEN(Name, Title)                                                   \
  class Name : public LeastScreen<Name> {                                              \
   public:                                                                             \
    Name(int x, int y, PegThing* /*parent*/) : LeastScreen<Name>(x, y, Title) {}      \
  }

CNC_TEST_SCREEN(AnalogInputTestScreen, 3413);   // "Analog Test: input"
CNC_TEST_SCREEN(AnalogOutputTestScreen, 3414);  // "Analog test: output"
CNC_TEST_SCREEN(CanDeviceTestScreen, 3417);     // "Device CAN test"
CNC_TEST_SCREEN(DigitalIoTestScreen, 3422);     // "24V DC digital inputs/outputs test"
CNC_TEST_SCREEN(EncoderTestScreen, 3418);       // "Encoder test"
CNC_TEST_SCREEN(FlagTestScreen, 3419);          // "FLAG test"
CNC_TEST_SCREEN(FmdTestScreen, 3420);           // "FMD test"
CNC_TEST_SCREEN(HandwheelTestScreen, 3427);     // "Handwheel test"
CNC_TEST_SCREEN(JogTestScreen, 3401);           // "Test jog"
CNC_TEST_SCREEN(KeyboardTestScreen, 3402);      // "Keyboard test and display codes"
CNC_TEST_SCREEN(MFunctionTestScreen, 3421);     // "M functions test"
CNC_TEST_SCREEN(MlinkTestScreen, 3424);         // "Mechatrolink Test "
CNC_TEST_SCREEN(PlcTestScreen, 3425);           // "PLC Test"
CNC_TEST_SCREEN(TimerTestScreen, 3426);         // "Timer Test"
#undef CNC_TEST_SCREEN

#include "ui/service/SystemDiagnosticsScreen.h"

#include "ui/service/GeneralDataScreen.h"
#include "ui/service/VersionInfoScreen.h"
