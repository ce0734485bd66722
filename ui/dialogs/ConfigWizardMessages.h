// The yellow help strip of the configuration wizard: it loads every help text once, when built,
// from C:\SYS\MSG_CONFIG_WIZ_IT.TXT (Italian) or MSG_CONFIG_WIZ_UK.TXT (any other language), a
// UTF-16 file of KEY=TEXT lines, and shows the text of a key on request, scrolled by the page keys
// of its owner. A missing file or key shows the empty text. GUI thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/gui/PegTextBox.h"
#include "platform/gui/PegWindow.h"

class ConfigWizardMessages : public PegWindow {
 public:
  ConfigWizardMessages(int x, int y, PegThing* owner);
  ~ConfigWizardMessages() override;

  // The text of the first entry whose key equals `key` (whole key, case counts).
  void ShowHelp(const PEGCHAR* key);
  void PageUp();
  void PageDown();
  // Shows "..." until the next help text.
  void ClearHelp();

  static constexpr size_t kKeyChars = 10;
  static constexpr size_t kTextChars = 1024;
  static constexpr size_t kLineChars = 65025;

  size_t GetEntryCount() const { return m_Help.size(); }
  // The help file of the current language.
  static std::string HelpFilePath();

 private:
  friend class DialogProbe;  // the tests' view of the widgets
  struct HelpEntry {
    std::wstring key;
    std::wstring text;
  };
  void LoadHelpFile();
  void AddLine(const std::wstring& line);

  PegTextBox* m_Box;
  std::vector<HelpEntry> m_Help;
  PegThing* m_Owner;
};
