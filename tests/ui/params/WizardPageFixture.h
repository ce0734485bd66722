// The wizard pages' tests: the screen fixture with the states of a page's controls as the
// operator sees them (a radio button or a check box on, a field open for entry, a control enabled).
#pragma once

#include <cstdint>
#include <initializer_list>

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
  // The value of parameter `n` in the first of the `groups` of `table` that holds it; -999 when
  // none does.
  template <class Table>
  static double Found(Table* table, std::initializer_list<const char*> groups, int32_t n) {
    for (const char* g : groups)
      if (auto* p = table->Find(g, n)) return p->GetValue();
    return -999;
  }
};
