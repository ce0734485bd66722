// The service and diagnostic screens that the main menu opens, each in its own header.
#pragma once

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
#include "ui/service/MlinkTestScreen.h"
#include "ui/service/PlcTestScreen.h"
#include "ui/service/TimerTestScreen.h"

class FtpServer;

#include "ui/service/SystemDiagnosticsScreen.h"

#include "ui/service/GeneralDataScreen.h"
#include "ui/service/VersionInfoScreen.h"
