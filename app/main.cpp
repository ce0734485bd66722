// Program entry: the frame (command line, machine root, single instance, signals), then the
// controller's main sequence until the GUI thread ends.
#include <cstdio>
#include <cstdlib>

#include "app/frame.h"
#include "core/CNC.h"
#include "ui/frame/GuiStartUp.h"

int main(int argc, char** argv) {
  app::Frame frame;
  frame.SetStopHandler(RequestGuiExit);
  int exitCode = 0;
  if (!frame.Open(argc, argv, &exitCode)) return exitCode;
  ConfigureGui(frame.options().display == app::Display::Sdl ? "sdl" : "none", app::DataDir());
  krn::Start();
  exitCode = CNC_Main();
  std::fflush(stdout);
  // A failed start leaves the "Bios" thread and the hooks running: end without unwinding them.
  if (exitCode != 0) std::_Exit(exitCode);
  CloseGuiKit();
  krn::Shutdown();
  return 0;
}
