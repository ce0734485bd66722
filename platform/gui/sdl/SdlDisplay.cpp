// The SDL2 back end: an 800 x 600 window that shows the frame buffer through the palette, and
// whose keys reach the kernel layer as PC set-1 scan codes. It runs on its own thread, which
// owns every SDL call.
//
// The window is shown with no renderer, on X through an image of the program's own sent with
// Xlib, elsewhere through SDL's window surface: only the areas of the frame that changed since
// the last showing are converted and sent, and nothing at all while the screen stays the same
// (an idle controller costs next to nothing).
// The thread sleeps until a window event or a drawing wakes it. On X it waits on the X
// connection and on an event counter of its own: a drawing's wake is then one write to the
// counter, not an event sent through the X server and back (which cost the drawing thread more
// than the drawing of the main menu's animation frame).
#include <cstdlib>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/gui/Display.h"
#include "platform/gui/FrameChanges.h"
#include "platform/gui/GuiPalette.h"
#include "platform/gui/PegMessageQueue.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/PegScreen.h"
#include "platform/gui/sdl/SdlXConnection.h"
#include "platform/kernel/kernel.h"

namespace gui {

namespace {

struct SdlKey {
  SDL_Scancode sdl;
  uint16_t scan;
};

constexpr SdlKey kKeys[] = {
    {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38}, {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A}, {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E}, {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42}, {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44}, {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49}, {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E}, {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51}, {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58}, {SDL_SCANCODE_KP_ENTER, 0xE01C},
    {SDL_SCANCODE_RCTRL, 0xE01D}, {SDL_SCANCODE_KP_DIVIDE, 0xE035}, {SDL_SCANCODE_RALT, 0xE038},
    {SDL_SCANCODE_HOME, 0xE047}, {SDL_SCANCODE_UP, 0xE048}, {SDL_SCANCODE_PAGEUP, 0xE049},
    {SDL_SCANCODE_LEFT, 0xE04B}, {SDL_SCANCODE_RIGHT, 0xE04D}, {SDL_SCANCODE_END, 0xE04F},
    {SDL_SCANCODE_DOWN, 0xE050}, {SDL_SCANCODE_PAGEDOWN, 0xE051}, {SDL_SCANCODE_INSERT, 0xE052},
    {SDL_SCANCODE_DELETE, 0xE053}, {SDL_SCANCODE_PRINTSCREEN, 0xE037},
};

uint16_t ScanCodeOf(SDL_Scancode sdl) {
  for (const SdlKey& k : kKeys)
    if (k.sdl == sdl) return k.scan;
  return 0;
}

uint32_t ModifiersOf(uint16_t sdlMod) {
  uint32_t m = 0;
  if (sdlMod & KMOD_SHIFT) m |= krn::MOD_SHIFT;
  if (sdlMod & KMOD_CTRL) m |= krn::MOD_CTRL;
  if (sdlMod & KMOD_LALT) m |= krn::MOD_ALT;
  if (sdlMod & KMOD_RALT) m |= krn::MOD_ALTGR;
  return m;
}

struct SdlState {
  std::thread thread;
  std::atomic<bool> stop{false};
  std::atomic<int> opened{0};  // 0 opening, 1 open, -1 failed
  std::atomic<uint32_t> wakeEvent{0};  // the event type that wakes the thread (0: none yet)
  std::atomic<int> wakeFd{-1};  // the thread's own event counter, when it waits on X itself
  std::atomic<bool> wakePending{false};  // a wake is on its way: one is enough until it is seen
};
SdlState g_sdl;

// Any thread: ends the SDL thread's wait for events (SDL_PushEvent may be called from any).
void WakeSdlThread() {
  const int fd = g_sdl.wakeFd.load();
  const uint32_t type = g_sdl.wakeEvent.load();
  if ((fd < 0 && type == 0) || g_sdl.wakePending.exchange(true)) return;
  if (fd >= 0) {
    const uint64_t one = 1;
    if (write(fd, &one, sizeof one) < 0) {
      // Only a full counter refuses a write, and then a wake is already waiting.
    }
    return;
  }
  SDL_Event e{};
  e.type = type;
  SDL_PushEvent(&e);
}

// Waits up to timeoutMs (-1: no limit) for the X connection to have input or for a wake.
// True when the X connection has something to read (or has failed: SDL is then to hear of it).
bool WaitOnX(int xFd, int wakeFd, int timeoutMs) {
  pollfd fds[2] = {{xFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
  if (poll(fds, 2, timeoutMs) <= 0) return false;
  if (fds[1].revents & POLLIN) {
    uint64_t count;
    if (read(wakeFd, &count, sizeof count) < 0) {
      // Another read took it: nothing left to clear.
    }
  }
  return fds[0].revents != 0;
}

// The frame on show and the window's picture it went to: the program's own image sent through
// Xlib on X (no wait for the X server after a showing), SDL's window surface elsewhere.
class Presenter {
 public:
  explicit Presenter(SDL_Window* window)
      : m_window(window), m_shown(kPixels), m_frame(kPixels), m_argb(kPixels), m_rows(SCREEN_HEIGHT) {
    const PaletteEntry* pal = GuiPalette::Table();
    for (int i = 0; i < 256; ++i)
      m_colors[i] = 0xFF000000u | uint32_t(pal[i].r) << 16 | uint32_t(pal[i].g) << 8 | pal[i].b;
  }
  bool Open() {
    m_x = XWindowImage::Open(m_window, SCREEN_WIDTH, SCREEN_HEIGHT);
    return m_x || (m_surface = SDL_GetWindowSurface(m_window)) != nullptr;
  }
  // Before the window goes: the image holds X resources of SDL's connection.
  void Close() { m_x.reset(); }

  // Whether the frame buffer has been drawn into since the last showing (or must go whole).
  bool Due() const { return Ready() && (m_whole || Screen()->Generation() != m_generation); }

  // Shows what changed in the frame buffer since the last call (all of it the first time). Only
  // the rows drawn meanwhile are copied and compared: the main menu's animation changes a few
  // rows of the screen 25 times a second, and the rest of the frame stays as it is.
  // The frame is taken without waiting for the drawing lock: while a drawing holds it (however
  // long), this thread goes on delivering the keys, the panel's emergency among them, and shows
  // the frame at a later pass.
  void Update() {
    const uint64_t generation = Screen()->Generation();
    if (!Ready() || (!m_whole && generation == m_generation)) return;
    if (!Screen()->TryTakeDrawnRows(m_frame.data(), m_rows.data())) return;
    m_generation = generation;
    std::vector<PegRect> areas;
    if (m_whole) {
      if (!Screen()->TryCopyFrameBuffer(m_shown.data())) return;  // still whole: the next pass
      areas.push_back(PegRect(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1));
    } else {
      areas = ChangedAreas(m_shown.data(), m_frame.data(), m_rows.data());
      if (areas.empty()) return;
    }
    std::vector<SDL_Rect> rects;
    const Target t = Begin();
    for (const PegRect& a : areas) rects.push_back(m_whole ? Convert(t, a) : ConvertChanged(t, a));
    End();
    m_whole = false;
    if (!m_x) return void(SDL_UpdateWindowSurfaceRects(m_window, rects.data(), int(rects.size())));
    for (const SDL_Rect& r : rects) m_x->Put(r.x, r.y, r.w, r.h);
    m_x->Flush();
  }

  // The window was uncovered: the X server asks for its picture again.
  void Expose() {
    if (!m_x) return void(SDL_UpdateWindowSurface(m_window));
    m_x->Put(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    m_x->Flush();
  }
  // The window's surface was replaced (its size or state changed): everything goes again.
  void Renew() {
    if (!m_x) m_surface = SDL_GetWindowSurface(m_window);
    m_whole = Ready();
  }

 private:
  static constexpr size_t kPixels = size_t(SCREEN_WIDTH) * SCREEN_HEIGHT;

  // Where the converted pixels go: rows of `pitch` bytes in `format`, `bytes` a pixel.
  struct Target {
    uint8_t* pixels;
    int pitch;
    uint32_t format;
    int bytes;
  };

  bool Ready() const { return m_x || m_surface; }
  Target Begin() {
    if (m_x) return Target{reinterpret_cast<uint8_t*>(m_x->Pixels()), m_x->Pitch(), SDL_PIXELFORMAT_ARGB8888, 4};
    if (SDL_MUSTLOCK(m_surface)) SDL_LockSurface(m_surface);
    return Target{static_cast<uint8_t*>(m_surface->pixels), m_surface->pitch, m_surface->format->format,
                  m_surface->format->BytesPerPixel};
  }
  void End() {
    if (!m_x && SDL_MUSTLOCK(m_surface)) SDL_UnlockSurface(m_surface);
  }

  // The pixels of one area that differ between the frame taken and the frame on show go to the
  // window and on show, eight at a time: the animation's tool moves a few pixels a frame, and
  // the window's image costs most by the pixels written into it.
  SDL_Rect ConvertChanged(const Target& t, const PegRect& a) {
    if (t.format != SDL_PIXELFORMAT_ARGB8888 && t.format != SDL_PIXELFORMAT_RGB888) {
      const size_t first = size_t(a.wTop) * SCREEN_WIDTH, end = size_t(a.wBottom + 1) * SCREEN_WIDTH;
      std::copy(m_frame.begin() + ptrdiff_t(first), m_frame.begin() + ptrdiff_t(end), m_shown.begin() + ptrdiff_t(first));
      return Convert(t, a);
    }
    const uint32_t keep = t.format == SDL_PIXELFORMAT_ARGB8888 ? 0xFFFFFFFFu : 0x00FFFFFFu;
    auto* dst = t.pixels + size_t(a.wTop) * size_t(t.pitch);
    constexpr int kWord = 8;
    for (int y = a.wTop; y <= a.wBottom; ++y, dst += t.pitch) {
      const size_t row = size_t(y) * SCREEN_WIDTH;
      const UCHAR* now = m_frame.data() + row;
      UCHAR* shown = m_shown.data() + row;
      auto* out = reinterpret_cast<uint32_t*>(dst);
      for (int x = a.wLeft / kWord * kWord; x <= a.wRight; x += kWord) {
        if (std::memcmp(now + x, shown + x, kWord) == 0) continue;
        for (int i = x; i < x + kWord; ++i) out[i] = m_colors[now[i]] & keep;
        std::memcpy(shown + x, now + x, kWord);
      }
    }
    return SDL_Rect{a.wLeft, a.wTop, a.Width(), a.Height()};
  }

  // The palette indexes of one area of the frame on show, as window pixels. 32-bit RGB pixels
  // (the usual X visual) take the palette's colours as they are; any other format goes through
  // SDL's conversion.
  SDL_Rect Convert(const Target& t, const PegRect& a) {
    const int w = a.Width(), h = a.Height();
    SDL_Rect rect{a.wLeft, a.wTop, w, h};
    auto* dst = t.pixels + size_t(a.wTop) * size_t(t.pitch) + size_t(a.wLeft) * size_t(t.bytes);
    if (t.format == SDL_PIXELFORMAT_ARGB8888 || t.format == SDL_PIXELFORMAT_RGB888) {
      const uint32_t keep = t.format == SDL_PIXELFORMAT_ARGB8888 ? 0xFFFFFFFFu : 0x00FFFFFFu;
      for (int y = a.wTop; y <= a.wBottom; ++y, dst += t.pitch) {
        const UCHAR* src = m_shown.data() + size_t(y) * SCREEN_WIDTH + a.wLeft;
        auto* out = reinterpret_cast<uint32_t*>(dst);
        for (int x = 0; x < w; ++x) out[x] = m_colors[src[x]] & keep;
      }
    } else {
      for (int y = a.wTop; y <= a.wBottom; ++y) {
        const size_t row = size_t(y) * SCREEN_WIDTH;
        for (int x = a.wLeft; x <= a.wRight; ++x) m_argb[row + size_t(x)] = m_colors[m_shown[row + size_t(x)]];
      }
      const uint32_t* src = m_argb.data() + size_t(a.wTop) * SCREEN_WIDTH + a.wLeft;
      SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, src, SCREEN_WIDTH * 4, t.format, dst, t.pitch);
    }
    return rect;
  }

  SDL_Window* m_window;
  std::unique_ptr<XWindowImage> m_x;
  SDL_Surface* m_surface = nullptr;
  std::vector<UCHAR> m_shown, m_frame;
  std::vector<uint32_t> m_argb;
  std::vector<uint8_t> m_rows;  // the rows taken from the screen in the last update
  uint32_t m_colors[256];
  uint64_t m_generation = 0;
  bool m_whole = true;
};

// Closing the window ends the operator interface as its close key would.
void PostClose() {
  PegThing* front = PegThing::Presentation()->First();
  PegThing::MessageQueue()->Push(PegMessage(MSG_CLOSE, front));
}

void HandleEvent(const SDL_Event& e, Presenter& presenter) {
  if (e.type == SDL_WINDOWEVENT) {
    if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
      presenter.Expose();
    } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESTORED) {
      presenter.Renew();
    }
    return;
  }
  if (e.type == SDL_QUIT) return PostClose();
  if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return;
  uint16_t scan = ScanCodeOf(e.key.keysym.scancode);
  if (scan) krn::InjectKey(scan, e.type == SDL_KEYDOWN, ModifiersOf(e.key.keysym.mod));
}

// The events SDL has read or can read without waiting.
void HandlePendingEvents(Presenter& presenter) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e, presenter);
}

// Sleeps until a window event, a drawing (the screen's change hook wakes it) or, with a frame
// waiting, its showing time; the frame is shown at most once per TIMER_PERIOD_MS. An idle
// screen wakes the thread for nothing.
void RunEvents(Presenter& presenter, int xFd) {
  const int wakeFd = g_sdl.wakeFd.load();
  uint32_t nextShow = SDL_GetTicks();
  bool shown = true;  // a showing (or the start) since the events were last taken
  while (!g_sdl.stop) {
    // Xlib may hold events it read meanwhile (a showing's writes and round trips read them): they
    // are taken before the wait on the connection, which would not see them. Otherwise the
    // events are taken only when the connection has some: each look costs SDL several reads.
    if (wakeFd >= 0 && shown) HandlePendingEvents(presenter);
    shown = false;
    // With a frame waiting for its showing time the wake stays pending: the drawings meanwhile
    // (a worker redraws its readouts every tick) need not wake the thread, whose wait ends at
    // that time anyway. With nothing waiting it is cleared before the frame is looked at again,
    // so that a drawing counted after the look always wakes the thread (cleared at the showing,
    // a wake spent on a frame already shown left it set and the next drawing woke nobody: the
    // window stood still).
    if (!presenter.Due()) g_sdl.wakePending = false;
    // Without a wake of its own (no counter, no event type left to register) the thread looks
    // every period.
    int timeout = wakeFd >= 0 || g_sdl.wakeEvent != 0 ? -1 : TIMER_PERIOD_MS;
    if (presenter.Due()) {
      const int32_t left = int32_t(nextShow - SDL_GetTicks());
      timeout = left > 0 ? left : 0;
    }
    if (wakeFd >= 0) {
      if (WaitOnX(xFd, wakeFd, timeout)) HandlePendingEvents(presenter);
    } else {
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, timeout)) {
        do HandleEvent(e, presenter);
        while (SDL_PollEvent(&e));
      }
    }
    if (!presenter.Due() || int32_t(nextShow - SDL_GetTicks()) > 0) continue;
    presenter.Update();
    shown = true;
    nextShow = SDL_GetTicks() + TIMER_PERIOD_MS;
  }
}

void SdlThread() {
  // Each drawing of "Main" wakes this thread: on the machine's core with it, the wake is no
  // interprocessor interrupt and no other core's return from idle.
  krn::KeepCallerOnMachineCore();
  // The window's own surface, not a texture of the GL driver: the frame is drawn by the CPU, and a
  // few changed rows sent as they are cost less than a texture upload of the whole frame.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return void(g_sdl.opened = -1);
  SDL_Window* window = SDL_CreateWindow("CNC", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, SCREEN_WIDTH,
                                        SCREEN_HEIGHT, 0);
  Presenter presenter(window);
  const bool open = window && presenter.Open();
  const int xFd = open ? XConnectionOf(window) : -1;
  if (open) {
    // The counter is the program's and stays open: a wake that read it just before the window
    // closed must not write into a descriptor given to another file meanwhile.
    static const int counter = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (xFd >= 0) g_sdl.wakeFd = counter;
    if (g_sdl.wakeFd < 0) {
      const uint32_t type = SDL_RegisterEvents(1);
      g_sdl.wakeEvent = type == uint32_t(-1) ? 0 : type;
    }
    Screen()->SetChangeHook(&WakeSdlThread);
  }
  g_sdl.opened = open ? 1 : -1;
  if (open) RunEvents(presenter, xFd);
  Screen()->SetChangeHook(nullptr);
  g_sdl.wakeEvent = 0;
  g_sdl.wakeFd = -1;
  presenter.Close();
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
}

}  // namespace

// Without a display to talk to, SDL is not asked at all (it would only print its own error).
bool HasDisplayToOpen() {
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
}

bool OpenSdlDisplay() {
  if (g_sdl.thread.joinable()) return g_sdl.opened == 1;
  if (!HasDisplayToOpen()) return false;
  g_sdl.stop = false;
  g_sdl.opened = 0;
  g_sdl.thread = std::thread(SdlThread);
  while (g_sdl.opened == 0) std::this_thread::yield();
  if (g_sdl.opened == 1) return true;
  g_sdl.thread.join();
  return false;
}

void CloseSdlDisplay() {
  if (!g_sdl.thread.joinable()) return;
  g_sdl.stop = true;
  g_sdl.wakePending = false;
  WakeSdlThread();
  g_sdl.thread.join();
}

}  // namespace gui
