// The X connection under an SDL window, apart from the window code: X's headers define names
// (Expose, None) that the window code uses for its own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Window;

namespace gui {

// The descriptor of the X server connection that shows the window; -1 when it is not on X.
int XConnectionOf(SDL_Window* window);

// The window's picture kept in the program's memory as 32-bit pixels 0xAARRGGBB and sent to the
// X server area by area, with no wait for its reply: SDL's own surface update waits for the X
// server after every showing, a second wake of the window's thread for each frame. Used on the
// window's thread only, which owns every SDL and X call.
class XWindowImage {
 public:
  // Null when the window is not on X or its visual does not take 8 bits a channel in the usual
  // places (SDL's surface serves the others).
  static std::unique_ptr<XWindowImage> Open(SDL_Window* window, int width, int height);
  ~XWindowImage();
  XWindowImage(const XWindowImage&) = delete;
  XWindowImage& operator=(const XWindowImage&) = delete;

  uint32_t* Pixels() { return m_pixels.data(); }
  int Pitch() const { return m_width * 4; }
  // One area of the picture to the window, then all of them on their way.
  void Put(int x, int y, int w, int h);
  void Flush();

 private:
  XWindowImage() = default;
  std::vector<uint32_t> m_pixels;
  int m_width = 0;
  void* m_display = nullptr;
  unsigned long m_window = 0;
  void* m_gc = nullptr;
  void* m_image = nullptr;
};

}  // namespace gui
