// Start of the operator interface: the GUI thread and the root window.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kernel/kernel.h"

// Display back end ("none" or "sdl") and the folder of the text tables; set before the start.
// Installs the main frame as the engine's operator display.
void ConfigureGui(const std::string& display, const std::string& dataFolder);
// Starts the GUI kit; its GUI thread waits until GUI_StartUp has built the root window.
// Returns the thread's handle (0 on failure).
HANDLE StartGuiKit();
// The presentation manager of the GUI kit.
void* GetPresentationManager();
// Sets the fonts and the language and creates the root window, whose first showing starts the
// machine cycle; then lets the GUI thread run.
void GUI_StartUp(void* presentationManager);
// General parameter 48 as a language index; outside 0..10 English (0).
int32_t SelectLanguage();
// Closes the display back end once the GUI thread has ended.
void CloseGuiKit();
// Asks the GUI thread to end (operator shut-down, the stop); any thread but a signal handler.
void RequestGuiExit();
// The controller's stop, as a stop signal asks for it: the program's stop request (every
// stop-aware wait ends) and the end of the GUI thread, after which CNC_Main stops the machine.
void RequestControllerStop();
