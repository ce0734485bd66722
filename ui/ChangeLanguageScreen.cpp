/*
 * Builds a window of flag and radio button pairs from one row table and applies the chosen
 * language when ApplyLanguage is called. The table's order binds the rest: the arrays of buttons
 * and of flags and the cases that paint the flags use the same row number, so a change of order
 * has to be made in all of them. The constructor selects the button of the stored language;
 * ApplyLanguage goes through the buttons again and either refuses with a box or changes the text
 * lookup, the parameter and the file together.
 */
#include "ui/ChangeLanguageScreen.h"

#include <vector>

#include "core/params/ParamSource.h"
#include "ui/GeneralMachine.h"
#include "core/params/GeneralParams.h"
#include "platform/gui/PegMessageQueue.h"
#include "platform/gui/PegTextThing.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/TextTables.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"

using namespace gui;

namespace {

constexpr int32_t kTitleWarning = 1123;
constexpr int32_t kTextNothingChosen = 3903;
constexpr int32_t kTextTextsMissing = 3904;

// The tops and the right edge are offsets from the window's corner. For a window at (200, 90) the
// button of the first row runs from (364, 140) to (483, 169).
struct Row {
  int flagTop;
  int buttonTop, buttonRight;
  int textId;
  uint16_t id;
  int32_t language;
};
// From the top; the order in which the selection is looked for.
constexpr Row kLanguageRows[ChangeLanguageScreen::kRows] = {
    {45, 50, 283, 312, 5, LANG_ITALIAN},    {90, 95, 283, 311, 4, LANG_ENGLISH},
    {135, 140, 283, 316, 3, LANG_GERMAN},   {180, 185, 283, 310, 6, LANG_FRENCH},
    {225, 230, 323, 308, 16, LANG_CZECH},   {270, 275, 283, 314, 11, LANG_RUSSIAN},
    {315, 320, 283, 309, 13, LANG_CHINESE}, {360, 360, 283, 313, 18, LANG_PORTUGUESE},
};

// The built-in flags, 60 x 40 pixels of palette indexes, drawn from stripes and marks.
class Flag {
 public:
  explicit Flag(int row) : m_Pixels(60 * 40, PegColorWhite) {
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) m_Pixels[size_t(y * 60 + x)] = Pixel(row, x, y);
    m_Bitmap.uFlags = BMF_RAW;
    m_Bitmap.wWidth = 60;
    m_Bitmap.wHeight = 40;
    // The bitmap points into m_Pixels, so the vector must keep its size from here on, and a copied
    // Flag would still point at the pixels of its source.
    m_Bitmap.pStart = m_Pixels.data();
  }
  const PegBitmap* Bitmap() const { return &m_Bitmap; }

 private:
  static UCHAR Pixel(int row, int x, int y) {
    // Integer thirds: 60 columns split into 20, 20 and 20, while 40 lines split at 13 and 26 into
    // 13, 13 and 14.
    auto third = [](int v, int size, UCHAR a, UCHAR b, UCHAR c) { return v < size / 3 ? a : v < 2 * size / 3 ? b : c; };
    switch (row) {
      case 0: return third(x, 60, PegColorDarkGreen, PegColorWhite, PegColorRed);
      case 1: return (x >= 26 && x <= 33) || (y >= 16 && y <= 23) ? PegColorRed : PegColorWhite;
      case 2: return third(y, 40, PegColorBlack, PegColorRed, PegColorYellow);
      case 3: return third(x, 60, PegColorBlue, PegColorWhite, PegColorRed);
      case 4: return x * 40 < 30 * (y < 20 ? 2 * y : 2 * (40 - y)) ? PegColorDarkBlue : y < 20 ? PegColorWhite : PegColorRed;
      case 5: return third(y, 40, PegColorWhite, PegColorBlue, PegColorRed);
      case 6: return x >= 6 && x <= 15 && y >= 6 && y <= 15 ? PegColorYellow : PegColorRed;
      default: {
        int dx = x - 24, dy = y - 20;
        // The disc of radius 8 is tested before the two halves, since it lies across their border
        // at x = 24.
        if (dx * dx + dy * dy <= 64) return PegColorYellow;
        return x < 24 ? PegColorDarkGreen : PegColorRed;
      }
    }
  }
  std::vector<UCHAR> m_Pixels;
  PegBitmap m_Bitmap;
};

const PegBitmap* FlagBitmap(int row) {
  // Built at the first call and kept until the program ends, so the bitmaps outlive the windows
  // that show them. The row is not checked and must be 0 to 7.
  static const Flag flags[ChangeLanguageScreen::kRows] = {Flag(0), Flag(1), Flag(2), Flag(3),
                                                          Flag(4), Flag(5), Flag(6), Flag(7)};
  return flags[row].Bitmap();
}

}  // namespace

ChangeLanguageScreen::ChangeLanguageScreen(int x, int y, PegThing* owner, PegThing* related, GeneralMachine& machine)
    : ModalEntryWindow(PegRect(x, y, x + 399, y + 419), FF_RAISED), m_Machine(machine), m_Related(related), m_Owner(owner) {
  Add(new PegTitle(PegTextThing::LookupString(963)), false);
  m_Group = new PegGroup(PegRect(x + 75, y + 25, x + 329, y + 404), nullptr, AF_ENABLED);
  RadioButtonItem** buttons[kRows] = {&m_ItalianButton, &m_EnglishButton, &m_GermanButton, &m_FrenchButton,
                                      &m_CzechButton,   &m_RussianButton, &m_ChineseButton, &m_PortugueseButton};
  PegPicture** flags[kRows] = {&m_ItalianFlag, &m_EnglishFlag, &m_GermanFlag, &m_FrenchFlag,
                               &m_CzechFlag,   &m_RussianFlag, &m_ChineseFlag, &m_PortugueseFlag};
  for (int r = 0; r < kRows; ++r) {
    const Row& row = kLanguageRows[r];
    *flags[r] = new PegPicture(PegRect(x + 89, y + row.flagTop, x + 120, y + row.flagTop + 31), 1);
    *buttons[r] = new RadioButtonItem(PegRect(x + 164, y + row.buttonTop, x + row.buttonRight, y + row.buttonTop + 29),
                                      PegTextThing::LookupString(row.textId), row.id, this);
    m_Group->AddToEnd(*flags[r], false);
    m_Group->AddToEnd(*buttons[r], false);
  }
  Add(m_Group, false);
  int32_t language = static_cast<int32_t>(gen::Get(gen::LANGUAGE));
  // A stored language without a row selects no button here; ApplyLanguage then changes nothing
  // until one is chosen.
  for (int r = 0; r < kRows; ++r) {
    if (kLanguageRows[r].language != language) continue;
    (*buttons[r])->SetSelected(true);
    break;
  }
  for (int r = 0; r < kRows; ++r) (*flags[r])->SetPicture(0, FlagBitmap(r));
}

ChangeLanguageScreen::~ChangeLanguageScreen() = default;

RadioButtonItem* ChangeLanguageScreen::GetButton(int row) const {
  RadioButtonItem* const buttons[kRows] = {m_ItalianButton, m_EnglishButton, m_GermanButton, m_FrenchButton,
                                           m_CzechButton,   m_RussianButton, m_ChineseButton, m_PortugueseButton};
  return row >= 0 && row < kRows ? buttons[row] : nullptr;
}

PegPicture* ChangeLanguageScreen::GetFlag(int row) const {
  PegPicture* const flags[kRows] = {m_ItalianFlag, m_EnglishFlag, m_GermanFlag, m_FrenchFlag,
                                    m_CzechFlag,   m_RussianFlag, m_ChineseFlag, m_PortugueseFlag};
  return row >= 0 && row < kRows ? flags[row] : nullptr;
}

// The name of a language as its row shows it (one blank for a language without a row).
const wchar_t* ChangeLanguageScreen::LanguageName(int32_t language) {
  for (const Row& r : kLanguageRows)
    if (r.language == language) return PegTextThing::LookupString(r.textId);
  return PegTextThing::LookupString(TEXT_EMPTY);
}

int32_t ChangeLanguageScreen::LanguageOfRow(int row) {
  return row >= 0 && row < kRows ? kLanguageRows[row].language : -1;
}

SIGNED ChangeLanguageScreen::Key(int32_t key) {
  if (key == KEY_UP || key == KEY_DOWN) MoveTabFocus(key == KEY_UP);
  return 0;
}

void ChangeLanguageScreen::ApplyLanguage() {
  // The cursor on another language than the one chosen: F9 came without Space.
  PegThing* focus = Presentation()->GetInputFocus();
  // This has to come before the switch: the earlier selection is still on, and the loop below
  // would otherwise apply it without a word. A focus on a child of the button counts as on the
  // button.
  for (int r = 0; r < kRows; ++r) {
    RadioButtonItem* button = GetButton(r);
    if (button->IsSelected() || (focus != button && !button->IsAncestorOf(focus))) continue;
    g_MainFrame.ShowMessageBox(kTitleWarning, kTextNothingChosen, this, PegTextThing::LookupString(TEXT_EMPTY));
    return;
  }
  for (int r = 0; r < kRows; ++r) {
    if (!GetButton(r)->IsSelected()) continue;
    const int32_t n = kLanguageRows[r].language;
    // Checked before anything is changed, so a refused language leaves the lookup, the parameter
    // and the file as they were.
    if (!HasOwnTexts(n)) {
      // The box ends with the language that stays, the one the screens speak now.
      g_MainFrame.ShowMessageBox(kTitleWarning, kTextTextsMissing, this, LanguageName(PegTextThing::GetLanguage()));
      return;
    }
    CurrentLanguage = n;
    PegTextThing::SetLanguage(n);
    // The parameter is set before the save, so that the file gets the new language.
    m_Machine.SetParam(PAR_GENERAL, 0, gen::LANGUAGE, n);
    m_Machine.SaveParamFile(PAR_GENERAL);
    return;
  }
}
