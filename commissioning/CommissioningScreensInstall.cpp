// Drive commissioning screens: each kind builds its tool with the views of the machine handed at
// start-up that the tool uses, and the parent and the opener's flag where it takes them.
#include "commissioning/CommissioningScreensInstall.h"

#include <optional>

#include "commissioning/CommissioningMachine.h"
#include "commissioning/screens/CommissioningScreens.h"
#include "commissioning/touchprobe/TouchProbeScreen.h"
#include "commissioning/warmup/WarmUpScreen.h"
#include "ui/frame/ScreenRegistry.h"

namespace {

// The machine handed at start-up, kept for the kinds' factories (plain functions, which take no
// capture); set before the first screen opens.
std::optional<CommissioningMachine> s_Machine;

CommissioningMachine& M() { return *s_Machine; }

// A least screen with the opener's flag.
template <class Screen>
PegThing* WithFlag(Screen* s, const ScreenArgs& a) {
  s->SetOpenFlag(a.openFlag);
  return s;
}

}  // namespace

void InstallCommissioningScreens(const CommissioningMachine& machine) {
  s_Machine.emplace(machine);

  ScreenKind autotune;
  autotune.id = "commissioning.autotune";
  autotune.title = 1679;
  autotune.access = 1;
  autotune.make = [](const ScreenArgs& a) -> PegThing* {
    return WithFlag(new AutotuneSettingsScreen(0, 35, a.parent, M().control, M().axes, M().channel, M().plc,
                                               M().trace, M().drives),
                    a);
  };
  autotune.count = [] { return AutotuneSettingsScreen::GetInstanceCount(); };
  autotune.file = "commissioning/tuning/AutotuneSettingsScreen.h";
  screens::Register(autotune);

  ScreenKind manual;
  manual.id = "commissioning.manual_test";
  manual.title = 3517;
  manual.access = 5;
  manual.make = [](const ScreenArgs& a) -> PegThing* {
    return WithFlag(new ManualTestScreen(0, 35, a.parent, M().control, M().axes, M().plc, M().trace), a);
  };
  manual.count = [] { return static_cast<int32_t>(ManualTestScreen::GetInstanceCount()); };
  manual.file = "commissioning/screens/CommissioningScreens.h";
  screens::Register(manual);

  ScreenKind mlink;
  mlink.id = "commissioning.mlink_axis";
  mlink.title = 1694;
  mlink.make = [](const ScreenArgs& a) -> PegThing* {
    return WithFlag(new MlinkAxisTestScreen(0, 35, a.parent, M().control, M().axes, M().plc, M().drives), a);
  };
  mlink.count = [] { return static_cast<int32_t>(MlinkAxisTestScreen::GetInstanceCount()); };
  mlink.file = "commissioning/screens/CommissioningScreens.h";
  screens::Register(mlink);

  ScreenKind scope;
  scope.id = "commissioning.oscilloscope";
  scope.title = 3468;
  // Values {axis, mode}: the parameter list's axis in mode 0, the main menu's analyser in mode 1.
  scope.make = [](const ScreenArgs& a) -> PegThing* {
    return new OscilloscopeScreen(0, 35, a.parent, a.values[0], a.values[1], a.openFlag, nullptr, M().control,
                                  M().axes, M().channel, M().plc, M().trace);
  };
  scope.count = [] { return OscilloscopeScreen::GetInstanceCount(); };
  scope.file = "commissioning/oscilloscope/OscilloscopeScreen.h";
  screens::Register(scope);

  ScreenKind mapping;
  mapping.id = "commissioning.screw_mapping";
  mapping.title = 1681;
  mapping.access = 1;
  mapping.make = [](const ScreenArgs& a) -> PegThing* {
    return new ScrewMappingTableScreen(0, 35, 0, a.openFlag, a.parent, M().control, M().axes, M().channel, M().plc);
  };
  mapping.count = [] { return ScrewMappingTableScreen::GetInstanceCount(); };
  mapping.file = "commissioning/mapping/ScrewMappingTableScreen.h";
  screens::Register(mapping);

  ScreenKind offset;
  offset.id = "commissioning.offset_adjust";
  offset.title = 3574;
  offset.modal = true;
  offset.make = [](const ScreenArgs& a) -> PegThing* {
    return new OffsetAdjustDialog(200, 175, a.opener, M().control, M().axes);
  };
  offset.file = "commissioning/tuning/OffsetAdjustDialog.h";
  screens::Register(offset);

  ScreenKind warmUp;
  warmUp.id = "commissioning.warm_up";
  warmUp.title = 703;
  warmUp.modal = true;
  warmUp.make = [](const ScreenArgs&) -> PegThing* { return new WarmUpScreen(40, 40, M().axes, M().channel); };
  warmUp.file = "commissioning/warmup/WarmUpScreen.h";
  screens::Register(warmUp);

  // The manual screen's probing: values {channel, preset machine axis + 1 (0 none)}, the opener
  // its owner.
  ScreenKind probe;
  probe.id = "commissioning.touch_probe";
  probe.title = 232;
  probe.modal = true;
  probe.make = [](const ScreenArgs& a) -> PegThing* {
    auto* dialog = new TouchProbeScreen(200, 100, a.opener, a.values[0], M().control, M().axes, M().channel, M().plc);
    dialog->SetAxis(a.values[1] - 1);
    return dialog;
  };
  probe.file = "commissioning/touchprobe/TouchProbeScreen.h";
  screens::Register(probe);
}
