// A multi-line text that wraps at the box's width, with a vertical scroll bar (scroll mode 1:
// always; 2: when the text is longer than the box). It keeps its own copy of the text, cut at
// its character limit.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/PegTextThing.h"
#include "platform/gui/PegThing.h"

class PegTextBox : public PegThing, public PegTextThing {
 public:
  PegTextBox(const PegRect& rect, uint16_t id = 0, uint16_t style = gui::FF_THIN | gui::TT_WRAP,
             const PEGCHAR* text = nullptr, int maxChars = 1000);
  void Draw() override;
  void DataSet(const PEGCHAR* text) override;
  void SetFont(PegFont* font) override;
  void SetScrollMode(int mode);
  void SetMaxChars(int count) { m_maxChars = count; }
  int MaxChars() const { return m_maxChars; }
  // One line back or on; false when already at the start or the end.
  bool LineUp();
  bool LineDown();
  int TopLine() const { return m_top; }
  int LineCount();
  int VisibleLines() const;

 private:
  bool ShowsBar();
  PegRect TextArea();
  void Layout();

  int m_maxChars;
  int m_scrollMode = 0;
  int m_top = 0;
  bool m_laidOut = false;
  std::vector<std::wstring> m_lines;
};
