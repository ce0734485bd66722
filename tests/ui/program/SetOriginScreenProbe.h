// Tests' view of the origin dialog's widgets, which are private to it.
#pragma once

#include "ui/program/SetOriginScreen.h"

class SetOriginScreenProbe {
 public:
  static EditField* OriginField(const SetOriginScreen* s, int axis) { return s->m_Origin[axis]; }
  static EditField* OffsetField(const SetOriginScreen* s, int axis) { return s->m_Offset[axis]; }
  static PegPrompt* LetterText(const SetOriginScreen* s, int axis) { return s->m_Letter[axis]; }
};
