// SIGINT and SIGTERM ask the program to stop; the threads that run until the end poll the request.
#pragma once

namespace app {

// handler, when given, runs in the signal context and must only set an atomic flag.
void InstallStopSignals(void (*handler)() = nullptr);
bool StopRequested();
void RequestStop();

}  // namespace app
