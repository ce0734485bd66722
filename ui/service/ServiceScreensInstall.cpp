// Test screens: (parent) only; the system screen shows the FTP server handed as `service`; the
// list dialog writes its choice into `service`.
#include "ui/service/ServiceScreensInstall.h"

#include <string>

#include "ui/frame/ScreenRegistry.h"
#include "ui/service/SelectListDialog.h"
#include "ui/service/TestScreens.h"
#include "ui/service/plcdebug/PlcFilesScreen.h"

namespace {

using namespace screens;

PegThing* MakeSystem(const ScreenArgs& a) {
  auto* s = new SystemDiagnosticsScreen(0, 35, a.parent, static_cast<FtpServer*>(a.service), a.views.Get<ServiceSystemMachine>());
  s->SetOpenFlag(a.openFlag);
  return s;
}

// The list dialog: values {title id (-1: the command templates), x, y}; `service` the caller's
// 301-byte result buffer; `text` a plain list's entries, one per line, the first selected.
PegThing* MakeSelectList(const ScreenArgs& a) {
  auto* dialog = new SelectListDialog(a.values[1], a.values[2], static_cast<char*>(a.service), a.values[0]);
  if (a.text && a.values[0] != -1) {
    std::string entry;
    for (const wchar_t* c = a.text; *c; ++c) {
      if (*c != L'\n') {
        entry += static_cast<char>(*c & 0xFF);
        continue;
      }
      dialog->AddItem(entry.c_str());
      entry.clear();
    }
    dialog->SelectFirstItem();
  }
  return dialog;
}

// In registration order, after the test screens. The PLC files screen is the way into the PLC
// debugger, opened by the PLC test screen with its open flag.
const ScreenKind kServiceKinds[] = {
    {.id = "service.system", .title = 3411, .make = MakeSystem, .count = Live<SystemDiagnosticsScreen>, .file = "ui/service/SystemDiagnosticsScreen.h"},
    {.id = "service.select_list", .title = 969, .modal = true, .make = MakeSelectList, .file = "ui/service/SelectListDialog.h"},
    {.id = "service.plc_files", .title = 3372, .make = [](const ScreenArgs& a) -> PegThing* { return new PlcFilesScreen(0, 35, a.parent, a.openFlag, a.views.Get<ServicePlcMachine>()); }, .count = Live<PlcFilesScreen>, .file = "ui/service/plcdebug/PlcFilesScreen.h"},
};

}  // namespace

void InstallServiceScreens() {
  RegisterLeast<KeyboardTestScreen>("service.keyboard", 3402, "ui/service/KeyboardTestScreen.h");
  RegisterLeast<EncoderTestScreen>("service.encoder", 3418, "ui/service/EncoderTestScreen.h");
  RegisterLeast<AnalogInputTestScreen>("service.analog_in", 3413, "ui/service/AnalogInputTestScreen.h");
  RegisterLeast<AnalogOutputTestScreen>("service.analog_out", 3414, "ui/service/AnalogOutputTestScreen.h", 1);
  RegisterLeast<JogTestScreen>("service.jog", 3401, "ui/service/JogTestScreen.h");
  RegisterLeast<HandwheelTestScreen>("service.handwheel", 3427, "ui/service/HandwheelTestScreen.h");
  RegisterLeast<PlcTestScreen>("service.plc", 3425, "ui/service/PlcTestScreen.h");
  RegisterLeast<DigitalIoTestScreen>("service.digital_io", 3422, "ui/service/DigitalIoTestScreen.h");
  RegisterLeast<FlagTestScreen>("service.flag", 3419, "ui/service/BitTestScreens.h");
  RegisterLeast<FmdTestScreen>("service.fmd", 3420, "ui/service/BitTestScreens.h");
  RegisterLeast<TimerTestScreen>("service.timer", 3426, "ui/service/TimerTestScreen.h");
  RegisterLeast<MFunctionTestScreen>("service.m_functions", 3421, "ui/service/MFunctionTestScreen.h");
  RegisterLeast<CanDeviceTestScreen>("service.can", 3417, "ui/service/CanDeviceTestScreen.h");
  RegisterLeast<MlinkTestScreen>("service.mlink", 3424, "ui/service/MlinkTestScreen.h");

  for (const ScreenKind& kind : kServiceKinds) Register(kind);
  RegisterModal<GeneralDataScreen, 100, 80>("service.general_data", 1053, "ui/service/GeneralDataScreen.h");
  RegisterModal<VersionInfoScreen, 200, 140>("service.version", 1111, "ui/service/VersionInfoScreen.h");
}
