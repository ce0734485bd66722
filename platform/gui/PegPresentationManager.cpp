/*
 * Keeps the order, focus and lifetime of the objects on the screen. Child lists run front to back,
 * so raising a window moves it to the head of its parent's list. The focus is a chain: PS_CURRENT
 * marks the objects from a top-level window down to m_focus, and m_lastFocus in each of them
 * remembers the leaf to return to. Invalid areas gather under their own lock until Redraw takes
 * them, and objects given to DestroyLater wait in m_graveyard until FlushDestroyed.
 */
#include "platform/gui/PegPresentationManager.h"

#include <algorithm>

#include "platform/gui/GuiThread.h"
#include "platform/gui/PegMessageQueue.h"
#include "platform/gui/PegScreen.h"

using namespace gui;

namespace {

bool IsWindowType(const PegThing* t) { return t->Type() >= TYPE_WINDOW && t->Type() < TYPE_WINDOW + 10; }

// The objects from `leaf` up to (not including) the presentation manager.
std::vector<PegThing*> ChainOf(PegThing* leaf, const PegThing* top) {
  std::vector<PegThing*> chain;
  for (PegThing* p = leaf; p && p != top; p = p->Parent()) chain.push_back(p);
  return chain;
}

}  // namespace

PegPresentationManager::PegPresentationManager()
    : PegThing(PegRect(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1), 0, FF_NONE) {
  m_status = PS_VISIBLE;
  m_colors[0] = PegColorBlack;
}

PegPresentationManager::~PegPresentationManager() = default;

void PegPresentationManager::Add(PegThing* what, bool draw) {
  PegThing::Add(what, false);
  // The focus is settled before the drawing below, so the window is drawn with its focus already
  // in place.
  MoveFocusTree(what);
  if (draw) what->Draw();
}

void PegPresentationManager::AddToEnd(PegThing* what, bool draw) {
  PegThing::AddToEnd(what, draw);
  if (!m_focus) MoveFocusTree(what);
}

void PegPresentationManager::Draw() {
  BeginDraw();
  Rectangle(mReal, PegColor(m_colors[0], m_colors[0], CF_FILL), 0);
  DrawChildren();
  EndDraw();
}

SIGNED PegPresentationManager::Message(const PegMessage& mesg) { return 0; }

void PegPresentationManager::Center(PegThing* what) {
  // Shift takes a distance, not a position: with 440 pixels to spare and a left edge at 50, dx is
  // 220 - 50 = 170.
  int dx = (SCREEN_WIDTH - what->mReal.Width()) / 2 - what->mReal.wLeft;
  int dy = (SCREEN_HEIGHT - what->mReal.Height()) / 2 - what->mReal.wTop;
  what->Shift(dx, dy);
}

void PegPresentationManager::BringToFront(PegThing* what) {
  PegThing* moved = nullptr;
  // The bracket holds the screen's lock, so no other thread draws while the child lists are being
  // reordered.
  Screen()->BeginDraw(nullptr);
  for (PegThing* n = what; n && n->m_parent; n = n->m_parent) {
    auto& list = n->m_parent->m_children;
    // Objects that are not windows keep their place, because child order also decides what
    // FirstFocusable finds.
    if (!IsWindowType(n) || list.front() == n) continue;
    list.erase(std::find(list.begin(), list.end(), n));
    list.insert(list.begin(), n);
    moved = n;
  }
  Screen()->EndDraw();
  if (moved && moved->IsVisible()) moved->Draw();
}

void PegPresentationManager::MoveFocusTree(PegThing* what) {
  if (!what || !what->IsVisible()) return;
  BringToFront(what);
  SetFocus(FocusTarget(what));
}

// Depth first in child order, tab stops only; a prompt counts as one object even with cells.
PegThing* PegPresentationManager::FirstFocusable(PegThing* what) const {
  for (PegThing* child : what->m_children) {
    if (!child->IsVisible()) continue;
    // What lies inside is tried first: a group that is itself a tab stop gets the focus only when
    // nothing in it can take it.
    if (!child->m_children.empty() && child->Type() != TYPE_PROMPT)
      if (PegThing* inner = FirstFocusable(child)) return inner;
    if (child->AcceptsFocus() && child->StatusIs(PS_TAB_STOP)) return child;
  }
  return nullptr;
}

PegThing* PegPresentationManager::FocusTarget(PegThing* what) const {
  if (what->m_children.empty()) return what;
  PegThing* last = what->m_lastFocus;
  // The remembered object counts only while it is still inside `what` and still accepts the focus.
  if (last && (last == what || what->IsAncestorOf(last)) && last->AcceptsFocus()) return last;
  PegThing* first = FirstFocusable(what);
  return first ? first : what;
}

// Compares the marked chain with the new leaf's chain and tells only the objects that differ:
// losses from the deepest outwards, then gains from the outermost inwards. Moving between two
// buttons of one window notifies the buttons, not the window. A null leaf just clears the focus.
void PegPresentationManager::SetFocus(PegThing* leaf) {
  std::vector<PegThing*> next = ChainOf(leaf, this);
  std::vector<PegThing*> old;
  for (PegThing* n = this;;) {
    auto it = std::find_if(n->m_children.begin(), n->m_children.end(),
                           [](PegThing* c) { return c->GetStatus() & PS_CURRENT; });
    if (it == n->m_children.end()) break;
    old.insert(old.begin(), n = *it);
  }
  for (PegThing* n : old) {
    if (std::find(next.begin(), next.end(), n) != next.end()) continue;
    n->RemoveStatus(PS_CURRENT);
    n->FocusChanged(false);
    n->CheckSendSignal(SIGNAL_FOCUS_LOST);
  }
  // Set between the two passes: handlers of a loss still find the old leaf in m_focus, handlers of
  // a gain the new one.
  m_focus = leaf;
  for (PegThing* n : next) n->m_lastFocus = leaf;
  for (auto it = next.rbegin(); it != next.rend(); ++it) {
    PegThing* n = *it;
    if (n->GetStatus() & PS_CURRENT) continue;
    n->AddStatus(PS_CURRENT);
    n->FocusChanged(true);
    n->CheckSendSignal(SIGNAL_FOCUS);
  }
}

void PegPresentationManager::DetachFocus(PegThing* leaving, PegThing* parent) {
  for (PegThing* p = parent; p; p = p->m_parent)
    if (p->m_lastFocus && (p->m_lastFocus == leaving || leaving->IsAncestorOf(p->m_lastFocus)))
      p->m_lastFocus = nullptr;
  if (!m_focus || (m_focus != leaving && !leaving->IsAncestorOf(m_focus))) return;
  // The marks go without FocusChanged or signals. Ancestors above `leaving` keep theirs, so the
  // SetFocus below does not report a gain to those that stay in the chain.
  for (PegThing* n = m_focus; n; n = n->m_parent) {
    n->RemoveStatus(PS_CURRENT);
    if (n == leaving) break;
  }
  m_focus = nullptr;
  PegThing* holder = parent;
  // The window now in front takes over, so `leaving` must already be out of m_children or it could
  // be chosen again.
  if (parent == this) holder = m_children.empty() ? nullptr : m_children.front();
  if (holder && holder->IsVisible()) SetFocus(FocusTarget(holder));
}

SIGNED PegPresentationManager::DispatchMessage(const PegMessage& mesg) {
  if (mesg.pTarget) return mesg.pTarget->Message(mesg);
  if (mesg.wType == MSG_KEY || mesg.wType == MSG_KEY_RELEASE) {
    PegThing* focus = m_focus;
    // While a window runs modally, the objects below it get no keys.
    PegThing* modal = m_modal.empty() ? nullptr : m_modal.back()->window;
    // Only the newest run counts. The key is redirected for this one message; m_focus stays as it
    // is.
    if (modal && modal->IsVisible() && focus != modal && !modal->IsAncestorOf(focus)) focus = FocusTarget(modal);
    if (!focus) return 0;
    PegMessage m = mesg;
    m.pTarget = focus;
    return focus->Message(m);
  }
  return Message(mesg);
}

void PegPresentationManager::InvalidateArea(const PegRect& area) {
  {
    std::lock_guard<std::mutex> lock(m_invalidLock);
    m_invalid = m_invalid | (area & mReal);
  }
  // The GUI thread sleeps until its next message or timer: a change from another thread
  // wakes it to redraw.
  if (!gui::IsGuiThread()) MessageQueue()->Wake();
}

void PegPresentationManager::Redraw() {
  PegRect area;
  {
    std::lock_guard<std::mutex> lock(m_invalidLock);
    // Taken and emptied in one step, then drawn without this lock: an area marked during the
    // drawing waits for the next Redraw instead of being lost.
    std::swap(area, m_invalid);
  }
  if (area.IsEmpty()) return;
  // The outer bracket narrows the nested ones to the invalid area and makes the whole redraw count
  // as one change.
  Screen()->BeginDraw(nullptr, area);
  Draw();
  Screen()->EndDraw();
}

void PegPresentationManager::DestroyLater(PegThing* what) {
  if (!what || what == this) return;
  if (what->m_parent) what->m_parent->Remove(what);
  if (std::find(m_graveyard.begin(), m_graveyard.end(), what) == m_graveyard.end()) m_graveyard.push_back(what);
}

void PegPresentationManager::FlushDestroyed() {
  while (!m_graveyard.empty()) {
    PegThing* what = m_graveyard.back();
    // Taken off the list before the delete, because the destructor may change the list itself
    // through Forget or DestroyLater.
    m_graveyard.pop_back();
    delete what;
  }
}

void PegPresentationManager::BeginModal(ModalRun* run) {
  run->window->AddStatus(PS_MODAL);
  // Only the pointer is kept: the run must stay in place until EndModal(run) removes it.
  m_modal.push_back(run);
}

void PegPresentationManager::EndModal(ModalRun* run) { std::erase(m_modal, run); }

// Marks the run but leaves it in the list. The first result stands, as a finished run is passed
// over.
void PegPresentationManager::EndModal(PegThing* window, SIGNED result) {
  for (ModalRun* run : m_modal)
    if (run->window == window && !run->done) {
      run->result = result;
      run->done = true;
    }
}

PegPresentationManager::Watch::Watch(PegThing* what) : m_what(what), m_given(what != nullptr) {
  if (what) PegThing::Presentation()->m_watches.push_back(this);
}

PegPresentationManager::Watch::~Watch() { std::erase(PegThing::Presentation()->m_watches, this); }

void PegPresentationManager::Forget(PegThing* dying) {
  std::erase(m_graveyard, dying);
  for (Watch* w : m_watches)
    if (w->m_what == dying) w->m_what = nullptr;
  for (ModalRun* run : m_modal)
    if (run->window == dying) {
      // A window that dies without EndModal also ends its run, with the result the run already
      // holds.
      run->done = true;
      run->window = nullptr;
    }
  if (m_focus == dying) m_focus = nullptr;
  if (m_lastFocus == dying) m_lastFocus = nullptr;
}

// Each object must unlink itself from m_children as it dies, or the loop would not end. The second
// flush takes what the destructors queued.
void PegPresentationManager::CloseAll() {
  FlushDestroyed();
  while (!m_children.empty()) delete m_children.front();
  FlushDestroyed();
}

void PegPresentationManager::Reset() {
  // The windows go first, so that whatever their destructors post or invalidate is discarded by
  // the steps below.
  CloseAll();
  MessageQueue()->Clear();
  m_focus = nullptr;
  m_lastFocus = nullptr;
  m_modal.clear();
  {
    std::lock_guard<std::mutex> lock(m_invalidLock);
    m_invalid = PegRect();
  }
  Screen()->Clear();
}
