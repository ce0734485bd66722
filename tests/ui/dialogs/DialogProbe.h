// Tests' view of the dialogs' widgets, which are private to them.
#pragma once

#include "ui/dialogs/ConfigWizardMessages.h"
#include "ui/dialogs/DateTimeDialog.h"
#include "ui/dialogs/FindDialog.h"
#include "ui/dialogs/MdiListScreen.h"
#include "ui/dialogs/MoveToPointDialog.h"
#include "ui/dialogs/PresetDialog.h"
#include "ui/dialogs/TextBoxDialog.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/dialogs/TwoFieldInputDialog.h"
#include "ui/menu/AccessLevelDialog.h"

// Hands tests the widgets inside a dialog, so that they can read its texts, colours and positions
// and compare the input focus with a field. A dialog class whose members are private must name
// this class as a friend, or the access does not compile. The functions are static and keep
// nothing; they return the dialog's own pointer, which is good only while the dialog lives.
class DialogProbe {
 public:
  // The pointer's static type picks the overload, so a window taken from the presentation manager
  // has to be cast to its dialog class first.
  static EditField* Field(const TextEntryDialog* d) { return d->m_Field; }
  static EditField* Field(const MdiListScreen* d) { return d->m_Field; }
  static PegVertList* List(const MdiListScreen* d) { return d->m_List; }
  static MaskedField* Field(const AccessLevelDialog* d) { return d->m_Field; }
  // The button of a level (0 User .. 3 Admin).
  static RadioButtonItem* Button(const AccessLevelDialog* d, int32_t level) {
    // The level indexes the array directly with no check, so it has to stay within 0 to 3.
    return d->m_Buttons[level];
  }
  static MaskedField* Field(const PasswordDialog* d) { return d->m_Field; }
  static EditField* GetTopField(const DateTimeDialog* d) { return d->m_TopField; }
  static EditField* GetMiddleField(const DateTimeDialog* d) { return d->m_MiddleField; }
  static EditField* GetBottomField(const DateTimeDialog* d) { return d->m_BottomField; }
  static PegPrompt* GetTopLabel(const DateTimeDialog* d) { return d->m_TopLabel; }
  static EditField* GetStringField(const FindDialog* d) { return d->m_StringField; }
  static EditField* GetLineField(const FindDialog* d) { return d->m_LineField; }
  static EditField* UpperField(const PresetDialog* d) { return d->m_UpperField; }
  static EditField* LowerField(const PresetDialog* d) { return d->m_LowerField; }
  static EditField* FieldT(const TwoFieldInputDialog* d) { return d->m_FieldT; }
  static EditField* FieldN(const TwoFieldInputDialog* d) { return d->m_FieldN; }
  // Rows count from 0. Row 2 has its prompts even in the modes that do not show it; there their
  // parent is not the dialog.
  static PegPrompt* ValuePrompt(const MoveToPointDialog* d, int row) { return d->m_Value[row]; }
  static PegPrompt* LabelPrompt(const MoveToPointDialog* d, int row) { return d->m_Label[row]; }
  static PegPrompt* QuestionPrompt(const MoveToPointDialog* d) { return d->m_Question; }
  static PegTextBox* GetTextBox(const TextBoxDialog* d) { return d->m_Box; }
  static PegTextBox* GetTextBox(const ConfigWizardMessages* d) { return d->m_Box; }
};
