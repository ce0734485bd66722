// The parameter screens that the main menu opens: the list of one parameter file (the least
// screen of its kind until it is built) and the configuration wizard.
#pragma once

#include "ui/frame/LeastScreen.h"
#include "ui/params/ParameterEditorScreen.h"

// (x, y, parent, parameter count, file code, title text id, first and last description ids,
// axis + 1 or 0).
class ParamListScreen : public LeastScreen<ParamListScreen> {
 public:
  ParamListScreen(int x, int y, PegThing*, int32_t count, int32_t file, int32_t title, int32_t first,
                  int32_t last, int32_t axisPlus1)
      : LeastScreen<ParamListScreen>(x, y, title), m_Count(count), m_File(file), m_First(first),
        m_Last(last), m_Axis(axisPlus1) {}
  int32_t GetFile() const { return m_File; }
  int32_t GetAxisArgument() const { return m_Axis; }
  int32_t GetCount() const { return m_Count; }
  int32_t GetFirstText() const { return m_First; }
  int32_t GetLastText() const { return m_Last; }

 private:
  int32_t m_Count, m_File, m_First, m_Last, m_Axis;
};
