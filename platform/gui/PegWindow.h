// A window: a framed object with a client area that holds other objects. Its default handling
// closes it on message 6 (removed and deleted), ends it with the id as result on the clicked
// signal of ids 1002 (OK) and 1003 (Cancel), moves the focus between its tab stops on Tab and
// Shift+Tab, and passes other keys to its parent. Execute runs it modally.
#pragma once

#include "platform/gui/PegThing.h"

class PegWindow : public PegThing {
 public:
  explicit PegWindow(const PegRect& rect, uint16_t style = gui::FF_RAISED);
  explicit PegWindow(uint16_t style = gui::FF_RAISED);

  SIGNED Message(const PegMessage& mesg) override;
  void Draw() override;
  void Resize(const PegRect& rect) override;
  // Adds the window to the presentation manager when it is not there, gives it the focus and
  // dispatches messages until it ends; returns the value it ended with (1002, 1003, ...).
  // The window no longer exists when Execute returns if it ended by the kit's handling. A stop
  // of the GUI loop (gui::IsGuiLoopEnding) or the program's stop (krn::IsStopRequested) ends it
  // with 0 and leaves the window where it is.
  virtual SIGNED Execute();
  // For an opener that may be closed while the window runs: shows the window, runs it and
  // answers whether `opener` still exists; the value it ended with goes into *result.
  bool ExecuteFor(PegThing* opener, SIGNED* result = nullptr);
  // Computes the client area from the rectangle and the frame.
  virtual void InitClient();
  bool IsModal() const { return m_status & gui::PS_MODAL; }

 protected:
  // Moves the focus to the next (or previous) tab stop of the window; false when there is none.
  bool MoveTabFocus(bool backward);
};

// The title bar of a decorated window: the window's title text on its title colour.
#include "platform/gui/PegTextThing.h"

class PegTitle : public PegThing, public PegTextThing {
 public:
  explicit PegTitle(const PEGCHAR* text = nullptr, uint16_t flags = 0);
  void Draw() override;
  void DataSet(const PEGCHAR* text) override;
  static constexpr int HEIGHT = 30;
};

// A window with a frame and a title bar (added as a PegTitle child), as the dialogs use it.
class PegDecoratedWindow : public PegWindow {
 public:
  explicit PegDecoratedWindow(const PegRect& rect, uint16_t style = gui::FF_THICK);
  explicit PegDecoratedWindow(uint16_t style = gui::FF_THICK);
  void Add(PegThing* what, bool draw = true) override;
  PegThing* Remove(PegThing* what, bool draw = true) override;
  void InitClient() override;
  PegTitle* Title() const { return m_title; }

 private:
  PegTitle* m_title = nullptr;
};
