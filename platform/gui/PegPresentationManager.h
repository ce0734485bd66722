// The presentation manager: the root of all objects on the screen. It holds the top-level
// windows, the input focus, the area waiting to be redrawn, the modal runs and the objects
// waiting to be deleted, and it routes each message: to its target, or (keys without a target)
// to the object that holds the input focus.
// GUI thread, except Invalidate (any thread).
#pragma once

#include <mutex>
#include <vector>

#include "platform/gui/PegThing.h"

class PegPresentationManager : public PegThing {
 public:
  PegPresentationManager();
  ~PegPresentationManager() override;

  // Adds a top-level window in front of the others, shows it, gives it the focus and draws it.
  void Add(PegThing* what, bool draw = true) override;
  void AddToEnd(PegThing* what, bool draw = true) override;
  void Draw() override;
  SIGNED Message(const PegMessage& mesg) override;

  // Centres an object (and its children) on the screen.
  void Center(PegThing* what);
  // Brings the windows that hold `what` to the front and gives the input focus to `what`, or for
  // a window to the object in it that had the focus last (else its first object that takes it).
  void MoveFocusTree(PegThing* what);
  // Gives the input focus to exactly this object (no reordering).
  void SetFocus(PegThing* what);
  PegThing* GetInputFocus() const { return m_focus; }
  PegThing* GetCurrentThing() const { return m_focus; }

  // Routes a message to its target or to the input focus; returns the handler's result.
  SIGNED DispatchMessage(const PegMessage& mesg);
  // Any thread: marks an area of the screen for the next redraw.
  void InvalidateArea(const PegRect& area);
  // Redraws the invalid area (the message loop calls it when the queue is empty).
  void Redraw();

  // Deferred deletion: objects destroyed while a message is handled die after it.
  void DestroyLater(PegThing* what);
  void FlushDestroyed();

  // Modal runs (PegWindow::Execute).
  struct ModalRun {
    PegThing* window;
    SIGNED result = 0;
    bool done = false;
  };
  void BeginModal(ModalRun* run);
  void EndModal(ModalRun* run);
  void EndModal(PegThing* window, SIGNED result);

  // A pointer to an object that the manager clears when the object dies: for a caller that
  // keeps an object across a modal run, during which that object may be closed (it lives on the
  // caller's stack), and for a child window that writes its answer into its opener (a member of
  // the child). GUI thread.
  class Watch {
   public:
    explicit Watch(PegThing* what);
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
    // The object, or null once it has died.
    PegThing* Get() const { return m_what; }
    // An object was given and has died since.
    bool Lost() const { return m_given && !m_what; }

   private:
    friend class PegPresentationManager;
    PegThing* m_what;
    bool m_given;
  };

  // Called by every object as it dies: forgets every reference to it.
  void Forget(PegThing* dying);
  // A subtree leaves the screen: the focus moves out of it and remembered foci inside are dropped.
  void DetachFocus(PegThing* leaving, PegThing* parent);
  // Deletes every window, front first (the operator interface's end: each screen's destructor
  // ends its own threads).
  void CloseAll();
  // Tests: deletes every window and clears the focus, the queue, the timers and the screen.
  void Reset();

  // The object that takes the focus inside `what`: the one remembered, else the first that
  // accepts it in child order, else `what` itself.
  PegThing* FocusTarget(PegThing* what) const;

 private:
  PegThing* FirstFocusable(PegThing* what) const;
  void BringToFront(PegThing* what);

  PegThing* m_focus = nullptr;
  std::mutex m_invalidLock;
  PegRect m_invalid;
  std::vector<PegThing*> m_graveyard;
  std::vector<ModalRun*> m_modal;
  std::vector<Watch*> m_watches;
};
