// The screen object: the 800 x 600 frame buffer of palette indexes and every drawing operation.
// One recursive lock serialises all drawing, from the GUI thread and from worker threads alike:
// BeginDraw takes it (and the clip of the object that draws), EndDraw releases it. Drawing for an
// object is clipped to the part of the screen where that object is visible.
// Any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/gui/PegTypes.h"

class PegFont;

class PegScreen {
 public:
  PegScreen();

  // Drawing bracket for `who` (null: the whole screen); `area` narrows the clip further.
  void BeginDraw(PegThing* who);
  void BeginDraw(PegThing* who, const PegRect& area);
  void EndDraw();

  // Line between two pixels, both included; width > 1 draws a square pen.
  void Line(PegThing* who, int x1, int y1, int x2, int y2, const PegColor& color, int width = 1);
  // Outline of `width` in the foreground (none for width 0); CF_FILL fills the inside with the
  // background.
  void Rectangle(PegThing* who, const PegRect& rect, const PegColor& color, int width = 1);
  // Text with its top-left corner at `where`; count -1 draws the whole text. CF_FILL paints each
  // character cell in the background first (not for the background PegColorNone).
  void DrawText(PegThing* who, PegPoint where, const PEGCHAR* text, const PegColor& color,
                PegFont* font, int count = -1);
  // Circle outline of `width` around (x, y); CF_FILL fills the inside with the background.
  void Circle(PegThing* who, int x, int y, int radius, const PegColor& color, int width = 1);
  // Filled sector between two angles in degrees, counter-clockwise from +x (y up on the screen):
  // in the background with CF_FILL, otherwise in the foreground.
  void Sector(PegThing* who, int x, int y, int radius, int startAngle, int endAngle,
              const PegColor& color, int width = 1);
  // A bitmap with its top-left corner at `where` (raw or run-length, 8 bits per pixel).
  void Bitmap(PegThing* who, PegPoint where, const PegBitmap* bitmap);
  void SetPixel(PegThing* who, int x, int y, const PegColor& color);

  int TextWidth(const PEGCHAR* text, PegFont* font, int count = -1);
  int TextHeight(const PEGCHAR* text, PegFont* font);

  // Inside a drawing bracket: whether nothing of `r` can be drawn (a child wholly outside its
  // parent's clip is skipped). Outside any bracket: false.
  bool IsClippedOut(const PegRect& r);

  UCHAR GetPixel(int x, int y);
  // The whole frame buffer, copied under the lock.
  void CopyFrameBuffer(UCHAR* dst);
  // The rows drawn into since the last call (a row counts when a drawing changed one of its
  // pixels), copied under the lock into the same rows of `dst` (a whole frame; the other rows are
  // left alone), and marked in `rows` (SCREEN_HEIGHT flags, 1 for a row copied, 0 for one that was
  // not drawn): a display compares and sends only those.
  void TakeDrawnRows(UCHAR* dst, uint8_t* rows);
  // The same two without waiting for the lock: false, with nothing copied or cleared, while
  // another thread draws. The display's thread, which also delivers the keys, never waits on a
  // drawing, however long it takes.
  bool TryCopyFrameBuffer(UCHAR* dst);
  bool TryTakeDrawnRows(UCHAR* dst, uint8_t* rows);
  // Counts finished drawing brackets that changed a pixel, so that a display knows when to show
  // the buffer again.
  uint64_t Generation() const { return m_generation.load(); }
  // Called (on the drawing thread, outside the lock) after each count: a display that sleeps
  // until something is drawn is woken by it. Null: none.
  void SetChangeHook(void (*hook)()) { m_changeHook.store(hook); }

  // A Windows BMP file (8 bits per pixel with the palette) of a rectangle of the screen.
  std::vector<uint8_t> CaptureBmp(const PegRect& rect);
  // The same in a buffer of new[] bytes that the caller releases with delete[].
  uint8_t* Capture(const PegRect& rect, uint32_t* length);

  // Clears the whole buffer to black (tests and start-up).
  void Clear();

 private:
  void PushClip(PegThing* who, const PegRect* area);
  const std::vector<PegRect>& Clip() const { return m_clips.back(); }
  void Plot(int x, int y, UCHAR c, bool xorMode);
  void FillRect(PegRect r, UCHAR c, bool xorMode);
  void HLine(int x1, int x2, int y, UCHAR c, bool xorMode);
  void Pen(int x, int y, int width, UCHAR c, bool xorMode);
  void Glyphs(PegPoint where, const PEGCHAR* text, int count, const PegColor& color, PegFont* font);

  std::recursive_mutex m_lock;
  std::vector<std::vector<PegRect>> m_clips;
  std::vector<PegThing*> m_owners;  // the object of each bracket (null: the whole screen)
  void MarkRows(int top, int bottom);

  std::vector<UCHAR> m_buffer;
  std::vector<UCHAR> m_decoded;  // a row of the last run-length bitmap drawn, decoded
  std::vector<uint8_t> m_drawnRows;  // rows changed since the last TakeDrawnRows
  bool m_changed = false;  // a pixel changed since the last counted bracket
  std::atomic<uint64_t> m_generation{0};
  std::atomic<void (*)()> m_changeHook{nullptr};
};

namespace gui {
PegScreen* Screen();
}
