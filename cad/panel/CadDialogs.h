// The two small modal questions of the CAD main panel: which contour macro to add for the
// selected profiles (G163 or G164), and the working options of a profile program (number,
// radius compensation, working direction). Both end with 1002 on the confirm key and 1003 on Esc
// in any of their controls; a cancelled dialog writes nothing. GUI thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/gui.h"

class RadioButtonItem;
class EditField;

class SelectMacroDialog : public PegDecoratedWindow {
 public:
  // result receives 163 or 164 when the dialog is confirmed.
  SelectMacroDialog(int x, int y, int32_t* result);
  SIGNED Message(const PegMessage& mesg) override;
  RadioButtonItem* G163() const { return m_G163; }
  RadioButtonItem* G164() const { return m_G164; }

 private:
  RadioButtonItem* m_G164 = nullptr;
  RadioButtonItem* m_G163 = nullptr;
  int32_t* m_Result;
};

class WorkingOptionsDialog : public PegDecoratedWindow {
 public:
  // direction: 0 normal, 1 inverted; compensation: 40, 41 or 42; number: the profile program
  // number as text (empty: none), of capacity bytes. Read now, written only on confirmation and
  // not once the owner (whose members they are) is closed.
  WorkingOptionsDialog(int x, int y, PegThing* owner, uint8_t* direction, int32_t* compensation,
                       char* number, size_t capacity);
  SIGNED Message(const PegMessage& mesg) override;
  RadioButtonItem* Inverted() const { return m_Inverted; }
  RadioButtonItem* Normal() const { return m_Normal; }
  RadioButtonItem* G42() const { return m_G42; }
  RadioButtonItem* CenterMilling() const { return m_Center; }
  RadioButtonItem* G41() const { return m_G41; }
  PegThing* GetOwner() const { return m_Owner; }

 private:
  friend class CadPanelProbe;  // the tests' view of the widgets
  EditField* NumberField() const { return m_Field; }

  void Confirm();
  // False, with the refusal shown and the field given the focus, for a number field that holds
  // no profile number.
  bool NumberAccepted();

  EditField* m_Field = nullptr;
  RadioButtonItem* m_G42 = nullptr;
  RadioButtonItem* m_Center = nullptr;
  RadioButtonItem* m_G41 = nullptr;
  RadioButtonItem* m_Inverted = nullptr;
  RadioButtonItem* m_Normal = nullptr;
  PegThing* m_Owner;
  PegPresentationManager::Watch m_OwnerAlive;
  uint8_t* m_Direction;
  int32_t* m_Compensation;
  char* m_Number;
  size_t m_Capacity;
};
