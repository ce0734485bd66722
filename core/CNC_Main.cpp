// The controller's main sequence: start-up, the GUI thread, shut-down.
#include <string>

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

// A thread that outlived the stop: the process must end without destroying what it uses.
int StopLeftThreads() {
  std::string running;
  krn::WaitForOtherThreads(0, &running);
  krn::Console("\nCNC stop: threads still running (%s): ending without the clean-up\n",
               running.c_str());
  return CNC_STOP_LEFT_THREADS;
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
  // Without an operator interface there is no GUI thread to wait for. It runs until the stop,
  // then ends within the stop's time (its screens end their threads with them).
  if (gui != 0) {
    g_CNC.RegisterThread(gui, "Main");
    display.RunGui();
    krn::WaitForObjectOrStop(gui, INFINITE);
    if (!g_CNC.EndStoppedThread(gui, "Main")) return StopLeftThreads();
    display.EndGui();
  }
  g_CNC.WaitMs(100);
  g_CNC.Stop();
  if (!krn::WaitForOtherThreads(CNC::kStopWaitMs)) return StopLeftThreads();
  krn::Console("\nCNC stopped\n");
  return 0;
}
