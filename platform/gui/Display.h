// Display back ends: "none" keeps the frame buffer only (tests, servers); "sdl" shows it in an
// SDL2 window of 800 x 600 through the palette and feeds the window's keys to the kernel layer as
// PC scan codes. Closing the window posts the close message (6) to the front top-level window.
#pragma once

#include <string>

namespace gui {

// Opens a back end by name ("none" or "sdl"); false for an unknown name, or when SDL is not
// built in or cannot open its window.
bool OpenDisplay(const std::string& name);
void CloseDisplay();
// Whether this build has the SDL back end.
bool HasSdlDisplay();

}  // namespace gui
