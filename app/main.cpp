// Program entry: the frame (command line, machine root, single instance, signals), then the
// controller's main sequence until the GUI thread ends.
#include <cstdio>
#include <cstdlib>

#include "app/frame.h"
#include "app/long_program.h"
#include "app/MachineFeatures.h"
#include "app/OperatorScreens.h"
#include "motion/AXES_Module.h"
#include "platform/hw/SimMachine.h"
#include "core/CNC.h"
#include "app/MachiningCycles.h"
#include "platform/kernel/files.h"
#include "ui/frame/GuiStartUp.h"

int main(int argc, char** argv) {
  app::Frame frame;
  // SIGINT or SIGTERM: the GUI loop ends, and so does every wait of a start-up still running.
  frame.SetStopHandler(RequestControllerStop);
  int exitCode = 0;
  if (!frame.Open(argc, argv, &exitCode)) return exitCode;
  ConfigureGui(frame.options().display == app::Display::Sdl ? "sdl" : "none", app::DataDir());
  InstallMachiningCycles(g_CNC);
  InstallMachineFeatures();
  InstallOperatorScreens();
  app::EnsureLongProgram(krn::Root());
  hw::SimMachine machine;
  if (!hw::InstallSimMachine(krn::Root(), &machine)) return 1;
  krn::Start();
  exitCode = CNC_Main();
  std::fflush(stdout);
  // A failed start leaves the "Bios" thread and the hooks running, a failed stop a thread that
  // outlived it: end without unwinding them.
  if (exitCode != 0) std::_Exit(exitCode);
  // With the field bus on, the real-time cycle ran only on its driver thread (the tick skips it).
  if (g_CNC.GetMLinkFlags() & 3)
    krn::Console(
        "\nSimulated machine: %u network cycles, %ld real-time cycles on the field-bus driver "
        "thread, operator panel %s, emergency %s\n",
        machine.Board().CycleCount(), static_cast<long>(g_CNC.Axes().GetCycleCount()),
        machine.PanelConfigured() ? "configured" : "not configured",
        g_CNC.IsEmergency() ? "on" : "off");
  CloseGuiKit();
  machine.Remove();
  krn::Shutdown();
  return 0;
}
