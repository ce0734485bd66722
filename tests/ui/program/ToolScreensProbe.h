// Tests' view of the tool data screen's and the tool colour screen's widgets, which are private
// to them.
#pragma once

#include "ui/program/ToolDataScreen.h"
#include "ui/program/ToolDialogs.h"

class ToolScreensProbe {
 public:
  // The field with that control id (null when the machine kind removed it).
  static EditField* Field(const ToolDataScreen* s, uint16_t id) { return s->Field(id); }
  static CheckBoxItem* StatusBox(const ToolDataScreen* s, int bit) { return s->m_Status[bit]; }
  static TabFocusGroup* ToolTypeGroup(const ToolDataScreen* s) { return s->m_TypeGroup; }
  static PegPrompt* LengthCaption(const ToolDataScreen* s) { return s->m_LengthCaption; }
  static PegPrompt* LengthZCaption(const ToolDataScreen* s) { return s->m_LengthZCaption; }
  static PegPrompt* ToolNumber(const ToolDataScreen* s) { return s->m_Number; }
  static EditField* ToolField(const ToolColorScreen* s, int i) { return s->m_Fields[i]; }
};
