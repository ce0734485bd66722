// The X connection under an SDL window, apart from the window code: X's headers define names
// (Expose, None) that the window code uses for its own.
#pragma once

struct SDL_Window;

namespace gui {

// The descriptor of the X server connection that shows the window; -1 when it is not on X.
int XConnectionOf(SDL_Window* window);

}  // namespace gui
