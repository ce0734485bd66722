#include "platform/gui/PegThing.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/gui/PegMessageQueue.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/PegScreen.h"

using namespace gui;

namespace {

// The parts of `a` outside `b` (up to four rectangles).
void Subtract(const PegRect& a, const PegRect& b, std::vector<PegRect>& out) {
  PegRect cut = a & b;
  if (cut.IsEmpty()) {
    out.push_back(a);
    return;
  }
  if (a.wTop < cut.wTop) out.emplace_back(a.wLeft, a.wTop, a.wRight, cut.wTop - 1);
  if (cut.wBottom < a.wBottom) out.emplace_back(a.wLeft, cut.wBottom + 1, a.wRight, a.wBottom);
  if (a.wLeft < cut.wLeft) out.emplace_back(a.wLeft, cut.wTop, cut.wLeft - 1, cut.wBottom);
  if (cut.wRight < a.wRight) out.emplace_back(cut.wRight + 1, cut.wTop, a.wRight, cut.wBottom);
}

PegRect Inset(const PegRect& r, int n) { return PegRect(r.wLeft + n, r.wTop + n, r.wRight - n, r.wBottom - n); }

}  // namespace

PegThing::PegThing(const PegRect& rect, uint16_t id, uint16_t style) : mReal(rect), m_id(id), m_style(style) {
  mClient = Inset(mReal, FrameWidth());
}

PegThing::PegThing(uint16_t id, uint16_t style) : PegThing(PegRect(), id, style) {}

PegThing::~PegThing() {
  PegPresentationManager* pm = Presentation();
  if (m_parent) m_parent->Remove(this);
  while (!m_children.empty()) delete m_children.back();
  MessageQueue()->Purge(this);
  if (this != pm) pm->Forget(this);
}

PegPresentationManager* PegThing::Presentation() {
  static PegPresentationManager* pm = new PegPresentationManager();
  return pm;
}

PegMessageQueue* PegThing::MessageQueue() {
  static PegMessageQueue* queue = new PegMessageQueue();
  return queue;
}

PegScreen* PegThing::Screen() { return gui::Screen(); }

SIGNED PegThing::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case MSG_KEY:
    case MSG_KEY_RELEASE:
      if (m_parent && m_parent != Presentation()) return m_parent->Message(mesg);
      return 0;
    default:
      return 0;
  }
}

void PegThing::Draw() {
  BeginDraw();
  StandardBorder();
  DrawChildren();
  EndDraw();
}

void PegThing::DrawChildren() {
  for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
    if ((*it)->IsVisible() && !Screen()->IsClippedOut((*it)->mReal)) (*it)->Draw();
}

void PegThing::Insert(PegThing* what, bool atFront, bool draw) {
  if (!what || what == this) return;
  if (what->m_parent) what->m_parent->Remove(what, false);
  Screen()->BeginDraw(nullptr);  // the drawing lock also guards the tree
  m_children.insert(atFront ? m_children.begin() : m_children.end(), what);
  what->m_parent = this;
  Screen()->EndDraw();
  if (!IsVisible()) return;
  what->SetVisible(true);
  if (draw && what->m_parent == this) what->Draw();
}

void PegThing::Add(PegThing* what, bool draw) { Insert(what, true, draw); }

void PegThing::AddToEnd(PegThing* what, bool draw) { Insert(what, false, draw); }

PegThing* PegThing::Remove(PegThing* what, bool draw) {
  auto it = std::find(m_children.begin(), m_children.end(), what);
  if (it == m_children.end()) return nullptr;
  bool wasVisible = what->IsVisible();
  Screen()->BeginDraw(nullptr);
  m_children.erase(it);
  what->m_parent = nullptr;
  Screen()->EndDraw();
  if (wasVisible) {
    Presentation()->DetachFocus(what, this);
    what->SetVisible(false);
    if (draw) Presentation()->InvalidateArea(what->mReal);
  }
  return what;
}

void PegThing::Destroy(PegThing* what) { Presentation()->DestroyLater(what ? what : this); }

void PegThing::SetVisible(bool visible) {
  if (visible) {
    AddStatus(PS_VISIBLE);
    for (PegThing* child : m_children) child->AddStatus(PS_VISIBLE);
    Message(PegMessage(MSG_SHOW, this));
    std::vector<PegThing*> children = m_children;
    for (PegThing* child : children)
      if (child->m_parent == this) child->SetVisible(true);
    return;
  }
  for (PegThing* child : m_children) child->SetVisible(false);
  RemoveStatus(PS_VISIBLE | PS_CURRENT);
  Message(PegMessage(MSG_HIDE, this));
}

void PegThing::Resize(const PegRect& rect) {
  mReal = rect;
  mClient = Inset(mReal, FrameWidth());
}

void PegThing::Shift(int dx, int dy) {
  mReal.Shift(dx, dy);
  mClient.Shift(dx, dy);
  for (PegThing* child : m_children) child->Shift(dx, dy);
}

void PegThing::SetColor(int index, UCHAR color) {
  if (index >= 0 && index < 4) m_colors[index] = color;
}

void PegThing::SendSignal(int signal, int32_t data, void* pointer) {
  if (!m_parent) return;
  PegMessage m(SignalType(m_id, signal), m_parent, int16_t(m_id), data);
  m.pSource = this;
  m.pData = pointer;
  m_parent->Message(m);
}

bool PegThing::CheckSendSignal(int signal, int32_t data, void* pointer) {
  if (!(m_signals & SignalMask(signal)) || !IsVisible() || !m_parent) return false;
  SendSignal(signal, data, pointer);
  return true;
}

PegThing* PegThing::Next() const {
  if (!m_parent) return nullptr;
  const auto& list = m_parent->m_children;
  auto it = std::find(list.begin(), list.end(), this);
  return (it == list.end() || it + 1 == list.end()) ? nullptr : *(it + 1);
}

PegThing* PegThing::Previous() const {
  if (!m_parent) return nullptr;
  const auto& list = m_parent->m_children;
  auto it = std::find(list.begin(), list.end(), this);
  return (it == list.end() || it == list.begin()) ? nullptr : *(it - 1);
}

PegThing* PegThing::Find(uint16_t id, bool recursive) const {
  for (PegThing* child : m_children) {
    if (child->m_id == id) return child;
    if (recursive)
      if (PegThing* found = child->Find(id, true)) return found;
  }
  return nullptr;
}

bool PegThing::IsAncestorOf(const PegThing* other) const {
  for (const PegThing* p = other ? other->m_parent : nullptr; p; p = p->m_parent)
    if (p == this) return true;
  return false;
}

PegThing* PegThing::ChildHolding(const PegThing* thing) const {
  for (const PegThing* p = thing; p; p = p->m_parent)
    if (p->m_parent == this) return const_cast<PegThing*>(p);
  return nullptr;
}

bool PegThing::AcceptsFocus() const { return IsVisible() && (m_status & PS_ACCEPTS_FOCUS); }

void PegThing::FocusChanged(bool) {}

void PegThing::BeginDraw() { Screen()->BeginDraw(this); }
void PegThing::BeginDraw(const PegRect& area) { Screen()->BeginDraw(this, area); }
void PegThing::EndDraw() { Screen()->EndDraw(); }

void PegThing::Invalidate() { Invalidate(mReal); }

void PegThing::Invalidate(const PegRect& area) {
  if (IsVisible()) Presentation()->InvalidateArea(area & mReal);
}

void PegThing::Line(int x1, int y1, int x2, int y2, const PegColor& color, int width) {
  Screen()->Line(this, x1, y1, x2, y2, color, width);
}

void PegThing::Rectangle(const PegRect& rect, const PegColor& color, int width) {
  Screen()->Rectangle(this, rect, color, width);
}

void PegThing::DrawText(PegPoint where, const PEGCHAR* text, const PegColor& color, PegFont* font, int count) {
  Screen()->DrawText(this, where, text, color, font, count);
}

void PegThing::DrawCircle(int x, int y, int radius, const PegColor& color, int width) {
  Screen()->Circle(this, x, y, radius, color, width);
}

void PegThing::DrawSector(int x, int y, int radius, int start, int end, const PegColor& color, int width) {
  Screen()->Sector(this, x, y, radius, start, end, color, width);
}

void PegThing::Bitmap(PegPoint where, const PegBitmap* bitmap) { Screen()->Bitmap(this, where, bitmap); }

int PegThing::TextWidth(const PEGCHAR* text, PegFont* font, int count) const {
  return Screen()->TextWidth(text, font, count);
}

int PegThing::TextHeight(const PEGCHAR* text, PegFont* font) const { return Screen()->TextHeight(text, font); }

int PegThing::FrameWidth() const {
  uint16_t f = m_style & FF_MASK;
  if (f & FF_THICK) return 3;
  if (f & (FF_RAISED | FF_RECESSED)) return 2;
  if (f & FF_THIN) return 1;
  return 0;
}

void PegThing::StandardBorder() { StandardBorder(m_colors[0]); }

// Frame 0 draws nothing (the object is transparent); "none" fills; the others add their edge.
void PegThing::StandardBorder(UCHAR fill) {
  uint16_t f = m_style & FF_MASK;
  if (!f) return;
  Rectangle(mReal, PegColor(fill, fill, CF_FILL), 0);
  const PegRect& r = mReal;
  auto edge = [&](int inset, UCHAR topLeft, UCHAR bottomRight) {
    PegRect e = Inset(r, inset);
    Line(e.wLeft, e.wTop, e.wRight, e.wTop, PegColor(topLeft, topLeft));
    Line(e.wLeft, e.wTop, e.wLeft, e.wBottom, PegColor(topLeft, topLeft));
    Line(e.wLeft, e.wBottom, e.wRight, e.wBottom, PegColor(bottomRight, bottomRight));
    Line(e.wRight, e.wTop, e.wRight, e.wBottom, PegColor(bottomRight, bottomRight));
  };
  if (f & FF_THICK) {
    edge(0, PegColorBlack, PegColorBlack);
    edge(1, PegColorWhite, PegColorDarkGray);
    edge(2, PegColorLightGray, PegColorDarkGray);
  } else if (f & FF_RECESSED) {
    edge(0, PegColorDarkGray, PegColorWhite);
    edge(1, PegColorBlack, PegColorLightGray);
  } else if (f & FF_RAISED) {
    edge(0, PegColorWhite, PegColorBlack);
    edge(1, PegColorLightGray, PegColorDarkGray);
  } else if (f & FF_THIN) {
    edge(0, PegColorBlack, PegColorBlack);
  }
}

void PegThing::SetTimer(uint16_t id, SIGNED count, SIGNED reload) { MessageQueue()->SetTimer(this, id, count, reload); }

void PegThing::KillTimer(uint16_t id) { MessageQueue()->KillTimer(this, id); }

void PegThing::ClipAgainstFront(const PegThing* node, std::vector<PegRect>& region) const {
  for (const PegThing* sibling : node->m_parent->m_children) {
    if (sibling == node) break;
    if (!sibling->IsVisible()) continue;
    std::vector<PegRect> rest;
    for (const PegRect& r : region) Subtract(r, sibling->mReal, rest);
    region.swap(rest);
  }
}

void PegThing::VisibleRegion(std::vector<PegRect>& out) const {
  out.clear();
  if (!IsVisible()) return;
  PegRect r = mReal & PegRect(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
  for (const PegThing* p = m_parent; p; p = p->m_parent) r = r & p->ChildArea();
  if (r.IsEmpty()) return;
  out.push_back(r);
  for (const PegThing* node = this; node->m_parent; node = node->m_parent) ClipAgainstFront(node, out);
}

PegThing* PegThing::NearestFocusable(PegThing* within, const PegThing* from, bool down) {
  std::vector<PegThing*> stack(within->Children().begin(), within->Children().end());
  PegThing* best = nullptr;
  long bestScore = LONG_MAX;
  while (!stack.empty()) {
    PegThing* t = stack.back();
    stack.pop_back();
    stack.insert(stack.end(), t->Children().begin(), t->Children().end());
    if (t == from || !t->AcceptsFocus() || !t->Children().empty()) continue;
    const long dy = down ? t->mReal.wTop - from->mReal.wBottom : from->mReal.wTop - t->mReal.wBottom;
    const long dx = std::abs(t->mReal.wLeft - from->mReal.wLeft);
    if (dy < 0) continue;
    const long score = dy * 1000 + dx;
    if (score < bestScore) bestScore = score, best = t;
  }
  return best;
}
