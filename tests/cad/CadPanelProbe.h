// Tests' view of the CAD panels' and dialogs' fields, which are private to them.
#pragma once

#include "cad/panel/CadDialogs.h"
#include "cad/panel/CadElementPanel.h"
#include "cad/panel/CadPieceDataDialog.h"

class CadPanelProbe {
 public:
  static EditField* Field(const CadElementPanel* p, int32_t row) { return p->Field(row); }
  static EditField* GetFocusedField(const CadElementPanel* p) { return p->GetFocusedField(); }
  static EditField* NumberField(const WorkingOptionsDialog* d) { return d->NumberField(); }
  static EditField* FieldAt(const CadPieceDataDialog* d, int32_t f) { return d->FieldAt(f); }
};
