// The GUI thread and the message loop.
//
// The program starts the kit with StartGuiThread: the new thread runs the start routine (which
// builds the root window) and then the message loop until StopGuiThread. Tests that need no
// thread of their own call RunPending on the test thread, which then acts as the GUI thread.
#pragma once

#include "platform/kernel/kernel.h"

namespace gui {

typedef void (*GuiStartRoutine)(void* arg);

// One turn of the loop: due timers, one message (waiting up to waitMs host milliseconds for one),
// deferred deletions, and the redraw of invalid areas when the queue is empty. Returns the number
// of messages dispatched (0 or 1).
int RunOnce(int waitMs);
// The same turn, waiting until program time deadlineUs (real clock): the GUI thread's own loop
// sleeps to its next timer's tick this way.
int RunUntil(int64_t deadlineUs);
// Due timers once, then dispatches until the queue is empty and redraws; returns the number of
// messages dispatched.
int RunPending();

// Any thread (once): builds the fonts, connects the keyboard and starts the GUI thread "Main".
// With `suspended` the thread waits for ResumeThread on the returned handle.
HANDLE StartGuiThread(GuiStartRoutine start, void* arg, bool suspended = false);
// Ends the loop and waits for the GUI thread.
void StopGuiThread();
// Asks the loop to end without waiting (from the GUI thread itself or a signal handler: it only
// sets a flag, which the loop sees within 50 milliseconds).
void EndGuiLoop();
// On the GUI thread, once its loop has been asked to end: every modal loop (PegWindow::Execute)
// ends too, so that a stop never waits for a box that no one will answer. Other threads (a test
// that drives the kit itself) are never told to end.
bool IsGuiLoopEnding();
bool IsGuiThread();
// For a test that drives the kit on its own thread (RunPending): a modal run there that turns
// `turns` times in a row without a message (each turn waits up to 10 ms for one) ends unanswered
// (result 0), as on the loop's stop, once `ended(context)` has been told; 0 turns: no bound, the
// default. The GUI thread's modal runs never have one.
void SetModalIdleBound(int turns, void (*ended)(void* context), void* context);
// PegWindow::Execute: whether its run, `idleTurns` in a row without a message, ends here.
bool ModalIdleBoundReached(int idleTurns);

}  // namespace gui
