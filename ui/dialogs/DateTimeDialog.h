// The modal dialog that sets the controller's clock: mode 0 the day, month and year, mode 1 the
// hour, minutes and seconds, in three fields filled from the kernel's local time. The confirm key
// reads the clock again, changes only the half the dialog edits (a field outside its range keeps
// its part), sets the local time and ends with 1002; a date that does not exist, or a setting the
// kernel refuses, shows 1123 "Warning!" / 374 "Data setting error", leaves the clock and ends with
// 1003, as Esc in a field does. The program clock only: the host clock is never touched.
// GUI thread.
#pragma once

#include <cstdint>

#include "platform/gui/PegPrompt.h"
#include "platform/gui/PegWindow.h"
#include "platform/kernel/kernel.h"

class EditField;
struct NumberField;

class DateTimeDialog : public PegDecoratedWindow {
 public:
  DateTimeDialog(int x, int y, int32_t mode, PegThing* owner);
  ~DateTimeDialog() override;

  SIGNED Message(const PegMessage& mesg) override;
  // 0 date, 1 time; any other mode leaves the dialog empty.
  void SetMode(int32_t mode);
  void ReadDate();
  void ReadTime();
  // False when nothing was set (a date that does not exist, or the kernel refused it).
  bool ApplyDate();
  bool ApplyTime();

  // A field's text as the dialog reads it: an unsigned 32-bit decimal kept to its low 16 bits.
  bool FieldsInRange();

  const SYSTEMTIME& GetRecord() const { return m_Record; }
  // One part of the clock record.
  using Part = WORD SYSTEMTIME::*;

 private:
  friend class DialogProbe;  // the tests' view of the widgets
  // The kernel's local time read into the record, the mode's three parts shown top to bottom.
  void ShowFields(const Part (&parts)[3]);
  SYSTEMTIME Wanted(const Part (&parts)[3], const NumberField (&rules)[3], int emptyIs) const;
  void SetTexts(int titleId, int topId, int middleId, int bottomId);
  bool Confirm();
  bool SetClock(const SYSTEMTIME& wanted);

  PegPrompt* m_BottomLabel;
  PegPrompt* m_MiddleLabel;
  EditField* m_BottomField;
  EditField* m_MiddleField;
  EditField* m_TopField;
  PegPrompt* m_TopLabel;
  int32_t m_Mode = -1;
  SYSTEMTIME m_Record = {};
  PegThing* m_Owner;
};
