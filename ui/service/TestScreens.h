// The service and diagnostic screens that the main menu opens: the test screens built on the
// common frame (their own headers) and the least screens of the others (instance count, title,
// Esc).
#pragma once

#include "ui/frame/LeastScreen.h"
#include "ui/service/AnalogInputTestScreen.h"
#include "ui/service/AnalogOutputTestScreen.h"
#include "ui/service/BitTestScreens.h"
#include "ui/service/CanDeviceTestScreen.h"
#include "ui/service/DigitalIoTestScreen.h"
#include "ui/service/EncoderTestScreen.h"
#include "ui/service/HandwheelTestScreen.h"
#include "ui/service/JogTestScreen.h"
#include "ui/service/KeyboardTestScreen.h"
#include "ui/service/MFunctionTestScreen.h"
#include "ui/service/TimerTestScreen.h"

class FtpServer;

#define CNC_TEST_SCREEN(Name, Title)                                                   \
  class Name : public LeastScreen<Name> {                                              \
   public:                                                                             \
    Name(int x, int y, PegThing* /*parent*/) : LeastScreen<Name>(x, y, Title) {}      \
  }

CNC_TEST_SCREEN(MlinkTestScreen, 3424);  // "Mechatrolink Test "
CNC_TEST_SCREEN(PlcTestScreen, 3425);    // "PLC Test"
#undef CNC_TEST_SCREEN

#include "ui/service/SystemDiagnosticsScreen.h"

#include "ui/service/GeneralDataScreen.h"
#include "ui/service/VersionInfoScreen.h"
