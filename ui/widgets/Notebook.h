// A notebook: a row of tabs over one page area, one page shown at a time. The pages are plain
// containers that the owner fills; the hidden ones are kept by the notebook (not children), so
// only the shown page takes the focus and draws. GUI thread.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/PegThing.h"

class Notebook : public PegThing {
 public:
  static constexpr int kTabHeight = 24;

  // One page per tab text; page 0 is shown.
  Notebook(const PegRect& rect, const std::vector<std::wstring>& tabs, uint16_t id = 0);
  ~Notebook() override;

  void Draw() override;
  int PageCount() const { return int(m_Pages.size()); }
  PegThing* Page(int n) const { return m_Pages[size_t(n)]; }
  const std::wstring& TabText(int n) const { return m_Tabs[size_t(n)]; }
  int CurrentPage() const { return m_Current; }
  // Shows page n in place of the current one.
  void SelectPage(int n);
  // The rectangle of tab n on the screen.
  PegRect TabRect(int n) const;

 private:
  std::vector<std::wstring> m_Tabs;
  std::vector<PegThing*> m_Pages;
  int m_Current = 0;
};
