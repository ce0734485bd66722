// The controller's main sequence: start-up, the GUI thread, shut-down.
#include "core/CNC.h"
#include "core/OperatorDisplay.h"

namespace {

struct ErrorLine {
  uint32_t bit;
  const char* text;
};

const ErrorLine kErrorLines[] = {
    {STARTUP_BIOS, "\n  BIOS    INIT ERROR !"},   {STARTUP_ISO, "\n  ISO     INIT ERROR !"},
    {STARTUP_CANBUS, "\n  CANBUS  INIT ERROR !"}, {STARTUP_AXE, "\n  AXE     INIT ERROR !"},
    {STARTUP_PLC, "\n  PLC     INIT ERROR !"},   {STARTUP_GENM, "\n  GENM    INIT ERROR !"},
    {STARTUP_MATH, "\n  MATH    INIT ERROR !"},   {STARTUP_MLINK, "\n  MLINK   INIT ERROR !"},
};

// A stop signal during the start-up: the controller stops before its GUI starts.
int StopAfterStartUp() {
  krn::Console("\nCNC stopped during the start-up\n");
  g_CNC.Stop();
  return 0;
}

// The process exit code carries the mask; a mask whose low byte is 0 (MLINK alone) must not
// read as success to the shell.
}  // namespace

int ExitCodeOf(uint32_t mask) { return mask <= 255 ? static_cast<int>(mask) : 255; }

void ReportStartUpError(uint32_t r) {
  krn::Console("\nStartup ERROR nr. %ld :", static_cast<long>(r));
  for (const ErrorLine& line : kErrorLines)
    if (r & line.bit) krn::Console("%s", line.text);
  krn::Console("\n\n");
}

int CNC_Main() {
  krn::Console("\nCNC Initializing ...");
  uint32_t r = g_CNC.CNC_StartUp();
  if (r == STARTUP_PARAM_FILE) {
    // Only the files that were missing: a file that exists, damaged or not, stays as it is.
    krn::Console("\nParameters RESET !");
    g_CNC.WriteMissingParamFiles();
  } else if (r == 0 && !g_CNC.GetMissingFiles().empty()) {
    g_CNC.WriteMissingParamFiles();  // settings files that are not parameters (passwords)
  }
  g_CNC.PrintStartUpFindings();
  if (r != 0 && r != STARTUP_PARAM_FILE) {
    ReportStartUpError(r);
    return ExitCodeOf(r);
  }
  if (CNC::IsStopRequested()) return StopAfterStartUp();
  OperatorDisplay& display = GetOperatorDisplay();
  HANDLE gui = display.StartGui();
  // Without an operator interface there is no GUI thread to wait for.
  if (gui != 0) {
    g_CNC.RegisterThread(gui, "Main");
    display.RunGui();
    WaitForSingleObject(gui, INFINITE);
    g_CNC.UnregisterThread(gui);
    CloseHandle(gui);
  }
  g_CNC.WaitMs(100);
  g_CNC.Stop();
  krn::Console("\nCNC stopped\n");
  return 0;
}
