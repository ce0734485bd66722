// The service and diagnostic screens that the main menu opens: the test screens built on the
// common frame (their own headers), the frame alone for those whose contents are still to come,
// and the least screens of the others (instance count, title, Esc).
#pragma once

#include "ui/frame/LeastScreen.h"
#include "ui/service/AnalogInputTestScreen.h"
#include "ui/service/BitTestScreens.h"
#include "ui/service/DigitalIoTestScreen.h"
#include "ui/service/JogTestScreen.h"
#include "ui/service/KeyboardTestScreen.h"
#include "ui/service/MFunctionTestScreen.h"
#include "ui/service/MlinkTestScreen.h"
#include "ui/service/PlcTestScreen.h"
#include "ui/service/TestScreenFrame.h"

class FtpServer;

#define CNC_TEST_SCREEN(Name, Title)                                                   \
  class Name : public LeastScreen<Name> {                                              \
   public:                                                                             \
    Name(int x, int y, PegThing* /*parent*/) : LeastScreen<Name>(x, y, Title) {}      \
  }

// Test screens on the common frame whose own contents are still to come.
#define CNC_FRAME_SCREEN(Name, Title, FirstKey, Timer)                                          \
  class Name : public TestScreenFrame<Name> {                                                   \
   public:                                                                                      \
    Name(int x, int y, PegThing* owner) : TestScreenFrame<Name>(x, y, owner, Title, FirstKey, Timer) {} \
  }

CNC_FRAME_SCREEN(AnalogOutputTestScreen, 3414, 1366, 0);  // "Analog test: output"
CNC_FRAME_SCREEN(CanDeviceTestScreen, 3417, 3523, 18);    // "Device CAN test"
CNC_FRAME_SCREEN(EncoderTestScreen, 3418, 1932, 6);       // "Encoder test"
CNC_TEST_SCREEN(HandwheelTestScreen, 3427);               // "Handwheel test"
CNC_TEST_SCREEN(TimerTestScreen, 3426);                   // "Timer Test"
#undef CNC_FRAME_SCREEN
#undef CNC_TEST_SCREEN

#include "ui/service/SystemDiagnosticsScreen.h"

#include "ui/service/GeneralDataScreen.h"
#include "ui/service/VersionInfoScreen.h"
