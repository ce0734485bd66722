/*
 * Selects the display by name; without CNC_GUI_SDL, local stubs make "sdl" fail while "none" still
 * succeeds.
 */
#include "platform/gui/Display.h"

namespace gui {

#ifdef CNC_GUI_SDL
bool OpenSdlDisplay();
void CloseSdlDisplay();
bool HasSdlDisplay() { return true; }
#else
static bool OpenSdlDisplay() { return false; }
static void CloseSdlDisplay() {}
bool HasSdlDisplay() { return false; }
#endif

bool OpenDisplay(const std::string& name) {
  if (name == "none") return true;
  if (name == "sdl") return OpenSdlDisplay();
  return false;
}

// Also runs after "none", which opened nothing.
void CloseDisplay() { CloseSdlDisplay(); }

}  // namespace gui
