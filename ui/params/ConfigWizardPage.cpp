#include "ui/params/ConfigWizardPage.h"

#include "platform/gui/gui.h"
#include "ui/dialogs/ConfigWizardMessages.h"

ConfigWizardMessages* g_ConfigWizardMessages = nullptr;

ConfigWizardPage::ConfigWizardPage() : PegWindow(gui::FF_NONE) {}

void ConfigWizardPage::ShowHelp(const PEGCHAR* key) {
  if (g_ConfigWizardMessages) g_ConfigWizardMessages->ShowHelp(key);
}

void ConfigWizardPage::ClearHelp() {
  if (g_ConfigWizardMessages) g_ConfigWizardMessages->ClearHelp();
}

void ConfigWizardPage::MarkRefused(const wizardtext::Refusals& refused, std::initializer_list<FieldLabel> labels) {
  constexpr UCHAR kRejectedLabel = 9;
  for (const FieldLabel& l : labels) {
    PegThing* label = Find(l.label);
    if (!label) continue;
    label->SetColor(0, refused.Has(*l.field) ? kRejectedLabel : PegColorLightGray);
    label->Invalidate();
  }
}

void ConfigWizardPage::ForwardEsc() {
  if (m_Frame) MessageQueue()->Push(PegMessage(gui::MSG_KEY, m_Frame, int16_t(gui::KEY_ESC), 0));
}

SIGNED ConfigWizardPage::Message(const PegMessage& mesg) {
  if (!m_Frame) return 0;
  if (mesg.wType != gui::MSG_KEY) return PegWindow::Message(mesg);
  const int key = mesg.iData;
  bool store = false;
  bool forward = false;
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
