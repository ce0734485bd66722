// SIGINT and SIGTERM ask the program to stop; the threads that run until the end poll the request.
// A stop that has not ended 5 s after the signal ends the process (status 1), and so does a
// second signal (status 128 + the signal).
#pragma once

namespace app {

// handler, when given, runs in the signal context and must only set an atomic flag.
void InstallStopSignals(void (*handler)() = nullptr);
bool StopRequested();
void RequestStop();

}  // namespace app
