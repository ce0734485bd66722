// The set-up the benchmarks share: a fresh machine root with the CNC object built afresh on the
// started kernel, and eight axes in channel order, plane X/Y with Z as tool axis.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <new>
#include <string>

#include "core/CNC.h"
#include "iso/IsoChannel.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"

// Starts the kernel on a fresh root under the temporary folder named after the benchmark and
// builds the CNC object afresh (the modules reach it through g_CNC); "" when no root was made.
inline std::string StartBenchMachine(const char* name, bool manualClock = true) {
  std::string root =
      (std::filesystem::temp_directory_path() / (std::string("cnc-bench-") + name + "-XXXXXX")).string();
  if (mkdtemp(root.data()) == nullptr) return "";
  krn::Start({.manualClock = manualClock});
  krn::SetRoot(root);
  g_CNC.~CNC();
  new (&g_CNC) CNC();
  return root;
}

// Stops the machine and the kernel and removes the root.
inline void StopBenchMachine(const std::string& root) {
  g_CNC.Stop();
  krn::Shutdown();
  std::filesystem::remove_all(root);
}

inline void SetUpMillAxes() {
  g_CNC.SetAxisLetters();
  g_CNC.SetParam(PAR_GENERAL, 0, 190, 8);
  for (int i = 0; i < 8; ++i) g_CNC.SetParam(PAR_GENERAL, 0, 191 + i, i);
  g_CNC.SetParam(PAR_GENERAL, 0, 67, 0);  // plane X/Y, tool axis Z
  g_CNC.SetParam(PAR_GENERAL, 0, 68, 1);
  g_CNC.SetParam(PAR_GENERAL, 0, 65, 2);
}

// Runs the compiled program of the main slot from its start on a channel opened without its
// thread: the run's result, and its wall time in `seconds`.
inline int RunMainFromStart(IsoChannel& ch, double* seconds) {
  ch.SetExecutionPosition(0, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
  ch.ResetState(-1, 0, 1, 0);
  const auto t0 = std::chrono::steady_clock::now();
  const int result = ch.RunPartProgram();
  *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return result;
}
