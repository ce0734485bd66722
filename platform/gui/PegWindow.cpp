#include "platform/gui/PegWindow.h"

#include "platform/gui/GuiThread.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/kernel/kernel.h"

using namespace gui;

namespace {

// Whether the tab order steps into this object's children rather than stopping on it.
bool TabContainer(const PegThing* t) {
  return !t->Children().empty() && t->Type() != TYPE_LIST && t->Type() != TYPE_TABLE &&
         t->Type() != TYPE_PROMPT;
}

void CollectTabStops(const PegThing* node, std::vector<PegThing*>& out) {
  for (PegThing* child : node->Children()) {
    if (!child->IsVisible()) continue;
    if (TabContainer(child)) {
      CollectTabStops(child, out);
    } else if (child->StatusIs(PS_TAB_STOP) && child->AcceptsFocus()) {
      out.push_back(child);
    }
  }
}

bool Holds(const PegThing* stop, const PegThing* focus) {
  return focus && (stop == focus || stop->IsAncestorOf(focus));
}

}  // namespace

PegWindow::PegWindow(const PegRect& rect, uint16_t style) : PegThing(rect, 0, style) {
  m_type = TYPE_WINDOW;
  m_status |= PS_ACCEPTS_FOCUS | PS_SELECTABLE | PS_MOVEABLE | PS_SIZEABLE;
  InitClient();
}

PegWindow::PegWindow(uint16_t style) : PegWindow(PegRect(), style) {}

void PegWindow::InitClient() {
  int f = FrameWidth();
  mClient = PegRect(mReal.wLeft + f, mReal.wTop + f, mReal.wRight - f, mReal.wBottom - f);
}

void PegWindow::Resize(const PegRect& rect) {
  mReal = rect;
  InitClient();
}

void PegWindow::Draw() {
  BeginDraw();
  StandardBorder();
  DrawChildren();
  EndDraw();
}

bool PegWindow::MoveTabFocus(bool backward) {
  std::vector<PegThing*> stops;
  CollectTabStops(this, stops);
  if (stops.empty()) return false;
  PegPresentationManager* pm = Presentation();
  int n = int(stops.size()), at = -1;
  for (int i = 0; i < n; ++i)
    if (Holds(stops[i], pm->GetInputFocus())) at = i;
  int next = at < 0 ? (backward ? n - 1 : 0) : (at + (backward ? n - 1 : 1)) % n;
  pm->SetFocus(pm->FocusTarget(stops[next]));
  return true;
}

SIGNED PegWindow::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case MSG_CLOSE:
      Presentation()->EndModal(this, 0);
      Destroy(this);
      return 0;
    case MSG_KEY:
      if (mesg.iData == KEY_TAB && MoveTabFocus(mesg.lData & KEY_SHIFT_FLAG)) return 0;
      return PegThing::Message(mesg);
    case MSG_OK:
    case MSG_CANCEL:
      Presentation()->EndModal(this, mesg.iData);
      Destroy(this);
      return mesg.iData;
    default:
      return PegThing::Message(mesg);
  }
}

bool PegWindow::ExecuteFor(PegThing* opener, SIGNED* result) {
  Presentation()->Add(this);
  PegPresentationManager::Watch watch(opener);
  const SIGNED r = Execute();
  if (result) *result = r;
  return watch.Get() != nullptr;
}

SIGNED PegWindow::Execute() {
  PegPresentationManager* pm = Presentation();
  if (!m_parent) {
    pm->Add(this);
  } else {
    pm->MoveFocusTree(this);
  }
  PegPresentationManager::ModalRun run{this};
  pm->BeginModal(&run);
  // A stop of the GUI loop, or the program's stop, ends the run unanswered (result 0): the
  // window stays as it is, and no modal loop keeps the GUI thread from its end. So does a test's
  // bound on the turns without a message.
  int idle = 0;
  while (!run.done && !IsGuiLoopEnding() && !krn::IsStopRequested()) {
    idle = RunOnce(10) != 0 ? 0 : idle + 1;
    if (!run.done && ModalIdleBoundReached(idle)) break;
  }
  pm->EndModal(&run);
  return run.result;  // `this` may be gone: no member is touched after the run
}
