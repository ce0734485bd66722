#include "platform/gui/sdl/SdlXConnection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11) && defined(CNC_GUI_X11)
#include <X11/Xutil.h>
#endif

namespace gui {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// The window's X display and window, when it is on X (the display null otherwise).
SDL_SysWMinfo X11Info(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) info.info.x11.display = nullptr;
  return info;
}

}  // namespace
#endif

int XConnectionOf(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (Display* display = X11Info(window).info.x11.display) return ConnectionNumber(display);
#endif
  return -1;
}

#if defined(SDL_VIDEO_DRIVER_X11) && defined(CNC_GUI_X11)

std::unique_ptr<XWindowImage> XWindowImage::Open(SDL_Window* window, int width, int height) {
  const SDL_SysWMinfo info = X11Info(window);
  Display* display = info.info.x11.display;
  if (!display) return nullptr;
  const Window xwindow = info.info.x11.window;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, xwindow, &attributes) || !attributes.visual) return nullptr;
  const Visual* visual = attributes.visual;
  // A direct-colour window (Xvfb's default visual) has SDL's linear colour ramp: its pixels read
  // as true colour's do.
  if ((visual->c_class != TrueColor && visual->c_class != DirectColor) ||
      (attributes.depth != 24 && attributes.depth != 32) ||
      visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF)
    return nullptr;
  std::unique_ptr<XWindowImage> image(new XWindowImage());
  image->m_pixels.assign(size_t(width) * size_t(height), 0xFF000000u);
  image->m_width = width;
  XImage* x = XCreateImage(display, attributes.visual, unsigned(attributes.depth), ZPixmap, 0,
                           reinterpret_cast<char*>(image->m_pixels.data()), unsigned(width), unsigned(height), 32,
                           width * 4);
  if (!x) return nullptr;
  // The pixels are this machine's 32-bit words; Xlib reorders them for a server of the other order.
  x->byte_order = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
  image->m_image = x;
  image->m_display = display;
  image->m_window = xwindow;
  image->m_gc = XCreateGC(display, xwindow, 0, nullptr);
  if (!image->m_gc) return nullptr;
  return image;
}

XWindowImage::~XWindowImage() {
  auto* display = static_cast<Display*>(m_display);
  if (auto* x = static_cast<XImage*>(m_image)) {
    x->data = nullptr;  // the pixels are the vector's
    XDestroyImage(x);
  }
  if (m_gc) XFreeGC(display, static_cast<GC>(m_gc));
}

void XWindowImage::Put(int x, int y, int w, int h) {
  XPutImage(static_cast<Display*>(m_display), m_window, static_cast<GC>(m_gc), static_cast<XImage*>(m_image), x, y,
            x, y, unsigned(w), unsigned(h));
}

void XWindowImage::Flush() { XFlush(static_cast<Display*>(m_display)); }

#else

std::unique_ptr<XWindowImage> XWindowImage::Open(SDL_Window*, int, int) { return nullptr; }
XWindowImage::~XWindowImage() = default;
void XWindowImage::Put(int, int, int, int) {}
void XWindowImage::Flush() {}

#endif

}  // namespace gui
