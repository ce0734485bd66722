// The "Set point" window: edits one point of the pitch-error table, its position and its error,
// written back into the caller's point only on the confirm key (1002); Esc in a field ends it
// with 1003 and the point as it was. Modal, GUI thread.
#pragma once

#include "commissioning/mapping/PitchErrorFile.h"
#include "commissioning/screens/SetupDialog.h"
#include "platform/gui/gui.h"

class EditField;

class SetPointWindow : public SetupDialog {
 public:
  SetPointWindow(int x, int y, PitchErrorPoint* point);
  SIGNED Message(const PegMessage& mesg) override;

  void ShowValues();
  // An empty field, or one that holds no number, reads 0.0; a number followed by text, the number.
  bool ReadValues();
  EditField* PositionField() const { return m_Position; }
  EditField* ErrorField() const { return m_Error; }

 private:
  bool Confirm() override { return ReadValues(); }
  void Highlight(EditField* field, bool focused);

  PitchErrorPoint* m_Point;
  EditField* m_Position = nullptr;
  EditField* m_Error = nullptr;
};
