/*
 * Swaps page containers in and out of the child list, so drawing the children draws one page below
 * the tabs. m_Current names the page that is attached; the other pages belong to the notebook, and
 * the destructor relies on that split.
 */
#include "ui/widgets/Notebook.h"

#include "platform/gui/PegFont.h"

using namespace gui;

Notebook::Notebook(const PegRect& rect, const std::vector<std::wstring>& tabs, uint16_t id)
    : PegThing(rect, id, FF_NONE), m_Tabs(tabs) {
  const PegRect area(rect.wLeft, rect.wTop + kTabHeight, rect.wRight, rect.wBottom);
  for (size_t n = 0; n < m_Tabs.size(); ++n) m_Pages.push_back(new PegThing(area, 0, FF_RAISED));
  if (!m_Pages.empty()) Add(m_Pages[0], false);
}

Notebook::~Notebook() {
  // The shown page dies with the children; the others are ours.
  for (size_t n = 0; n < m_Pages.size(); ++n)
    if (int(n) != m_Current) delete m_Pages[n];
}

PegRect Notebook::TabRect(int n) const {
  const int count = m_Tabs.empty() ? 1 : int(m_Tabs.size());
  // The division rounds down: 640 pixels over 3 tabs give 213 each, and the last pixel stays
  // without a tab.
  const int width = (mReal.wRight - mReal.wLeft + 1) / count;
  const int left = mReal.wLeft + n * width;
  return PegRect(left, mReal.wTop, left + width - 1, mReal.wTop + kTabHeight - 1);
}

void Notebook::SelectPage(int n) {
  if (n < 0 || n >= PageCount() || n == m_Current) return;
  // Done while m_Current still names the old page, and before the new one is added.
  Remove(m_Pages[size_t(m_Current)], false);
  m_Current = n;
  Add(m_Pages[size_t(n)], false);
  Invalidate();
}

void Notebook::Draw() {
  BeginDraw();
  for (int n = 0; n < int(m_Tabs.size()); ++n) {
    const PegRect tab = TabRect(n);
    const UCHAR back = n == m_Current ? m_colors[0] : PegColorDarkGray;
    Rectangle(tab, PegColor(PegColorBlack, back, CF_FILL), 1);
    DrawText(PegPoint{int16_t(tab.wLeft + 6), int16_t(tab.wTop + 4)}, m_Tabs[size_t(n)].c_str(),
             PegColor(m_colors[2], back), &Font13);
  }
  DrawChildren();
  EndDraw();
}
