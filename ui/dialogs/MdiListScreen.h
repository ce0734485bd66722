// The MDI dialog of the manual screen: one field for a new ISO line and the list of the lines run
// before (the frame's MdiHistory, newest first). Start (soft key 1, or the PLC's START request)
// hands the typed or the selected line over as the pending MDI command, which the manual screen
// runs on ISO channel 1; soft keys 6 to 8 insert, remove and clear history entries. Run modally:
// 1002 on Start, 1003 on Esc. GUI thread.
#pragma once

#include <cstdint>

#include "platform/gui/PegVertList.h"
#include "platform/gui/PegWindow.h"
#include "ui/dialogs/DialogMachine.h"

class EditField;

class MdiListScreen : public PegDecoratedWindow {
  DialogMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  static constexpr uint16_t kTimerId = 30;

  MdiListScreen(int x, int y, PegThing* parent, DialogMachine& machine);

  SIGNED Message(const PegMessage& mesg) override;

  void SetSoftKeys();
  void Start();
  void InsertEntry();
  void RemoveEntry();
  void ClearHistory();
  void RebuildList();
  void FillList();

  bool IsFieldActive() const { return m_FieldActive; }
  bool IsListActive() const { return m_ListActive; }

 private:
  friend class DialogProbe;  // the tests' view of the widgets
  void End(int result);
  void AskClear();
  void SetActive(bool field);
  static void Narrow(const PEGCHAR* text, char* out);

  EditField* m_Field = nullptr;
  PegVertList* m_List = nullptr;
  PegThing* m_Parent;
  int m_X;
  int m_Y;
  bool m_FieldActive = false;
  bool m_ListActive = false;
};
