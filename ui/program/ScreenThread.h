// The threads a screen runs beside the GUI thread (the simulation's drawing and replay, the
// automatic screen's refresh): each started and registered with the machine under its name,
// then waited for and let go again by the GUI thread.
#pragma once

#include "platform/kernel/kernel.h"

// `machine` is the screen's view of the machine (its RegisterThread and UnregisterThread).

// Starts entry(arg) on a stack of `stack` bytes into `thread`; false (thread 0) when none could
// be started.
template <class Machine>
bool StartScreenThread(Machine& machine, HANDLE& thread, ThreadStart entry, void* arg,
                       unsigned stack, const char* name) {
  thread = _beginthreadex(nullptr, stack, entry, arg, 0, nullptr);
  if (thread == 0) return false;
  machine.RegisterThread(thread, name);
  return true;
}

// Waits for the thread to end and lets it go (thread 0 after); none is no wait.
template <class Machine>
void EndScreenThread(Machine& machine, HANDLE& thread) {
  if (thread == 0) return;
  WaitForSingleObject(thread, INFINITE);
  machine.UnregisterThread(thread);
  CloseHandle(thread);
  thread = 0;
}
