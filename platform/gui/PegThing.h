// The base of every object of the GUI kit: rectangle and client area, id, type, style, status,
// four colours, children, signals, timers, invalidation and drawing.
//
// Children: Add puts a child in front of its siblings (first in the child list, drawn last, first
// in tab order); AddToEnd puts it behind them. An object added to a visible parent becomes visible
// and receives the show message (8); removed, it receives hide (7).
// Colours by index: 0 background, 1 background with the focus, 2 text, 3 text with the focus.
// Signals: a child reports to its parent with message 128 + 16 * id + signal (parameter word = id)
// when the signal's bit (1 << signal) is in its signal mask; signals are sent at once.
// GUI thread, unless an operation says otherwise.
#pragma once

#include <atomic>
#include <vector>

#include "platform/gui/PegTypes.h"

class PegFont;
class PegScreen;
class PegMessageQueue;
class PegPresentationManager;

class PegThing {
 public:
  explicit PegThing(const PegRect& rect, uint16_t id = 0, uint16_t style = gui::FF_NONE);
  explicit PegThing(uint16_t id = 0, uint16_t style = gui::FF_NONE);
  // Removes the object from its parent and deletes its children; messages and timers of the
  // object die with it.
  virtual ~PegThing();
  PegThing(const PegThing&) = delete;
  PegThing& operator=(const PegThing&) = delete;

  // Handles a message; unhandled keys go on to the parent. Returns the handler's result.
  virtual SIGNED Message(const PegMessage& mesg);
  // Draws the object and its children (frame, background, children) between BeginDraw/EndDraw.
  virtual void Draw();

  virtual void Add(PegThing* what, bool draw = true);
  virtual void AddToEnd(PegThing* what, bool draw = true);
  virtual PegThing* Remove(PegThing* what, bool draw = true);
  // Removes `what` from its parent and deletes it once the message being handled is done.
  void Destroy(PegThing* what);
  // New rectangle; the client area follows the frame. Children stay where they are.
  virtual void Resize(const PegRect& rect);
  // Moves the object and all its children.
  void Shift(int dx, int dy);

  uint16_t Id() const { return m_id; }
  void Id(uint16_t id) { m_id = id; }
  UCHAR Type() const { return m_type; }
  void Type(UCHAR type) { m_type = type; }
  uint16_t Style() const { return m_style; }
  virtual void Style(uint16_t style) { m_style = style; }
  uint16_t GetStatus() const { return m_status; }
  void AddStatus(uint16_t bits) { m_status |= bits; }
  void RemoveStatus(uint16_t bits) { m_status &= uint16_t(~bits); }
  // Takes the input focus, is selectable and a tab stop while `on`; none of them otherwise.
  void SetFocusable(bool on) {
    constexpr uint16_t kFocusable = gui::PS_ACCEPTS_FOCUS | gui::PS_SELECTABLE | gui::PS_TAB_STOP;
    if (on) {
      AddStatus(kFocusable);
    } else {
      RemoveStatus(kFocusable);
    }
  }
  bool StatusIs(uint16_t bits) const { return (m_status & bits) == bits; }
  bool IsVisible() const { return m_status & gui::PS_VISIBLE; }
  bool HasFocus() const { return m_status & gui::PS_CURRENT; }
  UCHAR GetColor(int index) const { return index >= 0 && index < 4 ? m_colors[index] : 0; }
  virtual void SetColor(int index, UCHAR color);
  uint16_t GetSignals() const { return m_signals; }
  void SetSignals(uint16_t mask) { m_signals = mask; }
  void SetSignalsOn(uint16_t mask) { m_signals |= mask; }
  // Sends the signal to the parent when its bit is in the mask and the object is visible.
  bool CheckSendSignal(int signal, int32_t data = 0, void* pointer = nullptr);

  PegThing* Parent() const { return m_parent; }
  // The first child, and the child after this one in the parent's list (null at the end).
  PegThing* First() const { return m_children.empty() ? nullptr : m_children.front(); }
  PegThing* Next() const;
  PegThing* Previous() const;
  const std::vector<PegThing*>& Children() const { return m_children; }
  PegThing* Find(uint16_t id, bool recursive = true) const;
  bool IsAncestorOf(const PegThing* other) const;
  // Whether the object can take the input focus now (visible, accepts focus).
  virtual bool AcceptsFocus() const;
  // The control below `within` nearest under (down) or over `from` that takes the focus (the
  // nearer column first); null when there is none.
  static PegThing* NearestFocusable(PegThing* within, const PegThing* from, bool down);
  // Where the children may draw (a list keeps them off its scroll bar).
  virtual PegRect ChildArea() const { return mReal; }

  // Drawing through the screen object, clipped to where the object is visible.
  void BeginDraw();
  void BeginDraw(const PegRect& area);
  void EndDraw();
  // Marks an area (default: the whole object) for redrawing when the message loop is idle.
  void Invalidate();
  void Invalidate(const PegRect& area);
  void Line(int x1, int y1, int x2, int y2, const PegColor& color, int width = 1);
  void Rectangle(const PegRect& rect, const PegColor& color, int width = 1);
  void DrawText(PegPoint where, const PEGCHAR* text, const PegColor& color, PegFont* font, int count = -1);
  void DrawCircle(int x, int y, int radius, const PegColor& color, int width = 1);
  void DrawSector(int x, int y, int radius, int start, int end, const PegColor& color, int width = 1);
  void Bitmap(PegPoint where, const PegBitmap* bitmap);
  int TextWidth(const PEGCHAR* text, PegFont* font, int count = -1) const;
  int TextHeight(const PEGCHAR* text, PegFont* font) const;
  // The frame of the style and the background in colour `fill` (index 0 by default).
  void StandardBorder(UCHAR fill);
  void StandardBorder();
  void DrawChildren();

  // Timers in ticks of 20 ms: first after `count` ticks, then every `reload` ticks (0: once).
  void SetTimer(uint16_t id, SIGNED count, SIGNED reload);
  void KillTimer(uint16_t id);

  // The screen region where the object shows: its rectangle inside its ancestors' client areas,
  // less the siblings in front of it and of its ancestors. Empty while not visible.
  void VisibleRegion(std::vector<PegRect>& out) const;
  // Width of the frame that the style draws (0 none, 1 thin, 2 raised or recessed, 3 thick).
  int FrameWidth() const;

  static PegPresentationManager* Presentation();
  static PegMessageQueue* MessageQueue();
  static PegScreen* Screen();

  PegRect mReal;
  PegRect mClient;

 protected:
  // The kit calls it when the object enters (true) or leaves the chain of the input focus.
  virtual void FocusChanged(bool gained);
  // Enter or Space while the style holds AF_ENABLED: the keys that press a button.
  bool IsPressKey(const PegMessage& mesg) const {
    return mesg.wType == gui::MSG_KEY && (mesg.iData == gui::KEY_ENTER || mesg.iData == gui::KEY_SPACE) &&
           (m_style & gui::AF_ENABLED);
  }
  // Sends a signal message to the parent whatever the mask holds.
  void SendSignal(int signal, int32_t data = 0, void* pointer = nullptr);
  void SetVisible(bool visible);
  // The child of this object whose subtree holds `thing` (null when none).
  PegThing* ChildHolding(const PegThing* thing) const;

  uint16_t m_id;
  UCHAR m_type = gui::TYPE_THING;
  uint16_t m_style;
  // The visibility a worker that draws reads while the GUI thread shows or hides a window.
  std::atomic<uint16_t> m_status{0};
  uint16_t m_signals = 0;
  UCHAR m_colors[4] = {PegColorLightGray, PegColorDarkBlue, PegColorBlack, PegColorWhite};
  PegThing* m_parent = nullptr;
  std::vector<PegThing*> m_children;
  PegThing* m_lastFocus = nullptr;  // the descendant that held the focus last

  friend class PegPresentationManager;

 private:
  void Insert(PegThing* what, bool atFront, bool draw);
  void ClipAgainstFront(const PegThing* node, std::vector<PegRect>& region) const;
};
