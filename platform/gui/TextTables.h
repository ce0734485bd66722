// The language tables: 11 languages of 4250 text ids, read at start from the data files under
// <data folder>/texts (one UTF-8 file per language, "id<TAB>text" lines; see the README there).
// A text that a language lacks is the English one; English lacks none (a missing one is "").
#pragma once

#include <string>

#include "platform/gui/PegTypes.h"

namespace gui {

constexpr int LANGUAGE_COUNT = 11;
constexpr int TEXT_ID_COUNT = 4250;
constexpr int TEXT_EMPTY = 651;

// Language indexes, as general parameter 48 selects them.
enum Language {
  LANG_ENGLISH, LANG_ITALIAN, LANG_GERMAN, LANG_FRENCH, LANG_CZECH, LANG_POLISH,
  LANG_RUSSIAN, LANG_SPANISH, LANG_PORTUGUESE, LANG_SWEDISH, LANG_CHINESE
};

// The file name (without folder) of a language's table: "en.txt", "it.txt", ...
const char* LanguageFileName(int language);

// Reads the 11 tables from dataFolder/texts into LanguageTables. Returns false when the English
// table cannot be read (the tables then hold empty texts); a missing other language is English.
bool LoadTextTables(const std::string& dataFolder);
// Loads the tables and installs them in the kit (PegTextThing::SetStringTable) in one step.
bool InstallTextTables(const std::string& dataFolder);
// Whether a language's table holds its own texts: at least half of the ids that English gives a
// text (not a blank) have one of that language. English always does. After LoadTextTables.
bool HasOwnTexts(int language);

}  // namespace gui

// The 11 tables, each TEXT_ID_COUNT text pointers; valid after LoadTextTables.
extern const PEGCHAR* const* LanguageTables[gui::LANGUAGE_COUNT];
