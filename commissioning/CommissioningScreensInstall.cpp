// Drive commissioning screens: the least screens take (parent) and the opener's flag.
#include "commissioning/CommissioningScreensInstall.h"

#include "commissioning/CommissioningMachine.h"
#include "commissioning/screens/CommissioningScreens.h"
#include "commissioning/touchprobe/TouchProbeScreen.h"
#include "commissioning/warmup/WarmUpScreen.h"
#include "ui/frame/ScreenRegistry.h"

void InstallCommissioningScreens(CommissioningMachine& machine) {
  using namespace screens;
  InstallCommissioningMachine(machine);
  constexpr const char* kFile = "commissioning/screens/CommissioningScreens.h";
  RegisterLeast<AutotuneSettingsScreen>("commissioning.autotune", 1679, "commissioning/tuning/AutotuneSettingsScreen.h", 1);
  RegisterLeast<ManualTestScreen>("commissioning.manual_test", 3517, kFile, 5);
  RegisterLeast<MlinkAxisTestScreen>("commissioning.mlink_axis", 1694, kFile);

  ScreenKind scope;
  scope.id = "commissioning.oscilloscope";
  scope.title = 3468;
  // Values {axis, mode}: the parameter list's axis in mode 0, the main menu's analyser in mode 1.
  scope.make = [](const ScreenArgs& a) -> PegThing* {
    return new OscilloscopeScreen(0, 35, a.parent, a.values[0], a.values[1], a.openFlag, nullptr);
  };
  scope.count = [] { return OscilloscopeScreen::GetInstanceCount(); };
  scope.file = "commissioning/oscilloscope/OscilloscopeScreen.h";
  Register(scope);

  ScreenKind mapping;
  mapping.id = "commissioning.screw_mapping";
  mapping.title = 1681;
  mapping.access = 1;
  mapping.make = [](const ScreenArgs& a) -> PegThing* { return new ScrewMappingTableScreen(0, 35, 0, a.openFlag, a.parent); };
  mapping.count = [] { return ScrewMappingTableScreen::GetInstanceCount(); };
  mapping.file = "commissioning/mapping/ScrewMappingTableScreen.h";
  Register(mapping);

  RegisterModal<OffsetAdjustDialog, 200, 175>("commissioning.offset_adjust", 3574, "commissioning/tuning/OffsetAdjustDialog.h");
  ScreenKind warmUp;
  warmUp.id = "commissioning.warm_up";
  warmUp.title = 703;
  warmUp.modal = true;
  warmUp.make = [](const ScreenArgs&) -> PegThing* { return new WarmUpScreen(40, 40); };
  warmUp.file = "commissioning/warmup/WarmUpScreen.h";
  Register(warmUp);

  // The manual screen's probing: values {channel, preset machine axis + 1 (0 none)}, the opener
  // its owner.
  ScreenKind probe;
  probe.id = "commissioning.touch_probe";
  probe.title = 232;
  probe.modal = true;
  probe.make = [](const ScreenArgs& a) -> PegThing* {
    auto* dialog = new TouchProbeScreen(200, 100, a.opener, a.values[0]);
    dialog->SetAxis(a.values[1] - 1);
    return dialog;
  };
  probe.file = "commissioning/touchprobe/TouchProbeScreen.h";
  Register(probe);
}
