#include "ui/dialogs/ConfigWizardMessages.h"

#include <algorithm>
#include <cstdio>

#include "platform/gui/PegFont.h"
#include "platform/kernel/files.h"
#include "ui/frame/MainWindow.h"

using namespace gui;

ConfigWizardMessages::ConfigWizardMessages(int x, int y, PegThing* owner)
    : PegWindow(PegRect(x, y, x + 799, y + 62), FF_NONE), m_Owner(owner) {
  SetColor(0, PegColorYellow);
  RemoveStatus(PS_MOVEABLE | PS_SIZEABLE | PS_ACCEPTS_FOCUS | PS_TAB_STOP);
  m_Box = new PegTextBox(PegRect(x + 5, y + 5, x + 794, y + 58), 2, 0x2502, L"Active", int(kLineChars));
  m_Box->SetScrollMode(2);
  m_Box->SetFont(&Font13);
  Add(m_Box, false);
  LoadHelpFile();
}

ConfigWizardMessages::~ConfigWizardMessages() { m_Help.clear(); }

std::string ConfigWizardMessages::HelpFilePath() {
  char path[64];
  std::snprintf(path, sizeof path, "%s%s%s", "C:\\SYS", "\\MSG_CONFIG_WIZ", CurrentLanguage == 1 ? "_IT.TXT" : "_UK.TXT");
  return path;
}

// Raw 16-bit little-endian units after the two bytes of the mark; a line feed ends a line (a
// carriage return before it stays in the text), and a last line without one is dropped.
void ConfigWizardMessages::LoadHelpFile() {
  FILE* f = krn::fopen(HelpFilePath().c_str(), "rb");
  if (!f) return;
  std::fseek(f, 2, SEEK_SET);
  std::wstring line;
  unsigned char unit[2];
  while (std::fread(unit, 1, 2, f) == 2) {
    wchar_t c = wchar_t(unit[0] | (unit[1] << 8));
    if (c == L'\n') {
      AddLine(line);
      line.clear();
      continue;
    }
    line += c;
    // The line buffer starts again at its beginning once full.
    if (line.size() == kLineChars) line.clear();
  }
  std::fclose(f);
}

void ConfigWizardMessages::AddLine(const std::wstring& line) {
  size_t equals = line.find(L'=');
  if (equals == std::wstring::npos) return;
  m_Help.push_back({line.substr(0, std::min(equals, kKeyChars)), line.substr(equals + 1, kTextChars)});
}

void ConfigWizardMessages::ShowHelp(const PEGCHAR* key) {
  const PEGCHAR* text = PegTextThing::LookupString(651);
  for (const HelpEntry& entry : m_Help) {
    if (key && entry.key == key) {
      text = entry.text.c_str();
      break;
    }
  }
  m_Box->DataSet(text);
  if (m_Box->IsVisible()) m_Box->Draw();
}

void ConfigWizardMessages::PageUp() {
  m_Box->LineUp();
  if (IsVisible()) Draw();
}

void ConfigWizardMessages::PageDown() {
  m_Box->LineDown();
  if (IsVisible()) Draw();
}

void ConfigWizardMessages::ClearHelp() {
  m_Box->DataSet(L"...");
  if (m_Box->IsVisible()) m_Box->Draw();
}
