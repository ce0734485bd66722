#include "ui/params/ConfigWizardPage.h"

#include <algorithm>

#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/gui.h"
#include "ui/dialogs/ConfigWizardMessages.h"
#include "ui/params/TabFocusGroup.h"
#include "ui/widgets/EditField.h"

ConfigWizardMessages* g_ConfigWizardMessages = nullptr;

ConfigWizardPage::ConfigWizardPage() : PegWindow(gui::FF_NONE) {}

void ConfigWizardPage::ShowHelp(const PEGCHAR* key) {
  if (g_ConfigWizardMessages) g_ConfigWizardMessages->ShowHelp(key);
}

void ConfigWizardPage::ClearHelp() {
  if (g_ConfigWizardMessages) g_ConfigWizardMessages->ClearHelp();
}

void ConfigWizardPage::ForwardEsc() {
  if (m_Frame) MessageQueue()->Push(PegMessage(gui::MSG_KEY, m_Frame, int16_t(gui::KEY_ESC), 0));
}

namespace {

void CollectFields(PegThing* t, std::vector<EditField*>& out) {
  for (PegThing* c : t->Children()) {
    if (auto* f = dynamic_cast<EditField*>(c)) out.push_back(f);
    CollectFields(c, out);
  }
}

void CollectInputs(const PegThing* t, std::vector<PegThing*>& out) {
  for (PegThing* c : t->Children()) {
    if (!c->IsVisible()) continue;
    if (TabFocusGroup::IsInputControl(c)) {
      if (c->AcceptsFocus()) out.push_back(c);
    } else {
      CollectInputs(c, out);
    }
  }
}

}  // namespace

void ConfigWizardPage::TakeArrowKeys() {
  std::vector<EditField*> fields;
  CollectFields(this, fields);
  for (EditField* f : fields) f->SetUpDown(EditField::UpDown::ToParent);
}

std::vector<PegThing*> ConfigWizardPage::InputControls() const {
  std::vector<PegThing*> out;
  CollectInputs(this, out);
  return out;
}

void ConfigWizardPage::MoveFocus(bool backward) {
  const std::vector<PegThing*> controls = InputControls();
  if (controls.empty()) return;
  PegThing* focus = Presentation()->GetInputFocus();
  const auto at = std::find_if(controls.begin(), controls.end(),
                               [&](PegThing* c) { return focus && (c == focus || c->IsAncestorOf(focus)); });
  const size_t n = controls.size();
  size_t next = backward ? n - 1 : 0;
  if (at != controls.end()) next = (size_t(at - controls.begin()) + (backward ? n - 1 : 1)) % n;
  Presentation()->SetFocus(controls[next]);
}

SIGNED ConfigWizardPage::Message(const PegMessage& mesg) {
  if (!m_Frame) return 0;
  if (mesg.wType != gui::MSG_KEY) return PegWindow::Message(mesg);
  const int key = mesg.iData;
  bool store = false;
  bool forward = false;
  if (key == gui::KEY_UP || key == gui::KEY_DOWN) {
    MoveFocus(key == gui::KEY_UP);
    return 0;
  }
  if (key >= 650 && key <= 656) {
    // Soft keys 1-7 change the page: the page's values reach the working copy first.
    store = forward = true;
  } else if (key == 658) {
    store = forward = true;  // save
  } else if (key == 657 || key == 659 || key == 660 || key == gui::KEY_ESC || key == 604 || key == 605) {
    forward = true;
  }
  if (store) StoreValues();
  if (forward) MessageQueue()->Push(PegMessage(gui::MSG_KEY, m_Frame, int16_t(key), 0));
  return 0;
}
