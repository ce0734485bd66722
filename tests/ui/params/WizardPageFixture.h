// The wizard pages' tests: the screen fixture with the states of a page's controls as the
// operator sees them (a radio button or a check box on, a field open for entry, a control enabled).
#pragma once

#include "platform/gui/gui.h"
#include "tests/ui/ScreenFixture.h"
#include "ui/widgets/EditField.h"

class WizardPageFixture : public ScreenFixture {
 protected:
  static bool Selected(PegThing* t) {
    if (auto* r = dynamic_cast<PegRadioButton*>(t)) return r->IsSelected();
    return dynamic_cast<PegCheckBox*>(t)->IsSelected();
  }
  static void Select(PegThing* t, bool on) {
    if (auto* r = dynamic_cast<PegRadioButton*>(t)) r->SetSelected(on);
    if (auto* c = dynamic_cast<PegCheckBox*>(t)) c->SetSelected(on);
  }
  static bool Editable(const EditField* f) { return (f->Style() & gui::EF_EDIT) != 0; }
  static bool Enabled(PegThing* t) { return (t->Style() & gui::AF_ENABLED) != 0; }
};
