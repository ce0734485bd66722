// SIGINT and SIGTERM ask the program to stop. Their handler only wakes a thread of its own,
// which runs the stop as a thread's call, never in a signal handler: it may wake the waits it
// ends. A stop that has not ended 5 s after the signal ends the process (status 1), and so does
// a second signal (status 128 + the signal).
#pragma once

namespace app {

// Starts the thread that takes the signals and installs their handler; handler, when given,
// runs on that thread at the first signal.
void InstallStopSignals(void (*handler)() = nullptr);
// Ends that thread (the program's last step: the stop's time limit runs until here).
void EndStopSignals();
bool StopRequested();

}  // namespace app
