// The modal "Change language" window of the main menu's utility page: eight of the eleven
// interface languages as radio buttons with their flags. It opens on the language of general
// parameter 48; the confirm key switches every later text lookup to the chosen language, stores
// it in general parameter 48 and writes the GENERAL file (1002); Esc on a button changes nothing
// (1003). The confirm key with the cursor on a language Space did not choose, or on a language
// whose texts are missing, says so in a box and changes nothing. GUI thread.
#pragma once

#include <cstdint>

#include "platform/gui/PegGroup.h"
#include "platform/gui/PegPictures.h"
#include "platform/gui/PegWindow.h"
#include "ui/widgets/ModalEntryWindow.h"
#include "ui/GeneralMachine.h"

class RadioButtonItem;

class ChangeLanguageScreen : public ModalEntryWindow {
  GeneralMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  ChangeLanguageScreen(int x, int y, PegThing* owner, PegThing* related, GeneralMachine& machine);
  ~ChangeLanguageScreen() override;

  // Switches to the first selected language (nothing when none is selected); F9 applies it.
  void ApplyLanguage();
  void Apply() override { ApplyLanguage(); }

  static constexpr int kRows = 8;
  // The language index a row stands for (0 Italian, 1 English, 2 Deutsch, 3 Français, 4 Czech,
  // 5 Russian, 6 Chinese, 7 Portuguese).
  static int32_t LanguageOfRow(int row);
  static const wchar_t* LanguageName(int32_t language);

 private:
  // The operator moves from language to language: TAB (also after Enter) and the arrows.
  SIGNED Key(int32_t key) override;
  friend class ChangeLanguageScreenProbe;  // the tests' view of the widgets
  // The button and the flag of a row.
  RadioButtonItem* GetButton(int row) const;
  PegPicture* GetFlag(int row) const;
  PegGroup* GetGroup() const { return m_Group; }
  PegPicture* m_PortugueseFlag = nullptr;
  RadioButtonItem* m_PortugueseButton = nullptr;
  PegPicture* m_CzechFlag = nullptr;
  RadioButtonItem* m_CzechButton = nullptr;
  RadioButtonItem* m_ChineseButton = nullptr;
  PegPicture* m_ChineseFlag = nullptr;
  RadioButtonItem* m_RussianButton = nullptr;
  PegPicture* m_RussianFlag = nullptr;
  PegPicture* m_FrenchFlag = nullptr;
  PegPicture* m_GermanFlag = nullptr;
  PegPicture* m_EnglishFlag = nullptr;
  PegPicture* m_ItalianFlag = nullptr;
  RadioButtonItem* m_FrenchButton = nullptr;
  PegGroup* m_Group = nullptr;
  RadioButtonItem* m_GermanButton = nullptr;
  RadioButtonItem* m_EnglishButton = nullptr;
  RadioButtonItem* m_ItalianButton = nullptr;
  PegThing* m_Related;
  PegThing* m_Owner;
};
