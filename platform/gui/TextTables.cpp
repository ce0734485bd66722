/*
 * Reads one text file per language into a new TableSet, fills gaps with the English text, and
 * publishes the resulting pointer arrays through LanguageTables. ReadTable decodes and unescapes
 * the lines; LoadTextTables then builds the pointers, for which the English table must already be
 * read. g_lock guards the publishing step and the flags that HasOwnTexts reads. A reload adds
 * another set to g_sets and frees none.
 */
#include "platform/gui/TextTables.h"

#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gui/PegTextThing.h"

const PEGCHAR* const* LanguageTables[gui::LANGUAGE_COUNT] = {};

namespace gui {

namespace {

// Indexed by the Language enum, so both must keep the same order.
const char* const kFileNames[LANGUAGE_COUNT] = {"en.txt", "it.txt", "de.txt", "fr.txt", "cs.txt", "pl.txt",
                                                "ru.txt", "es.txt", "pt.txt", "sv.txt", "zh.txt"};

// One loaded set of tables; sets stay alive for the run, since looked-up texts are kept by
// screens.
struct TableSet {
  std::vector<std::wstring> texts[LANGUAGE_COUNT];
  std::vector<bool> present[LANGUAGE_COUNT];
  // These point into the strings of texts, which must not change once the pointers are taken.
  std::vector<const PEGCHAR*> pointers[LANGUAGE_COUNT];
};
std::mutex g_lock;
std::vector<std::unique_ptr<TableSet>> g_sets;
bool g_hasOwnTexts[LANGUAGE_COUNT] = {true};

std::wstring DecodeUtf8(const std::string& s) {
  std::wstring out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A sequence cut off by the end of the text, or a byte that cannot start one, becomes '?' and
    // only that byte is skipped.
    if (extra < 0 || i + extra >= s.size() + (extra == 0)) {
      out += L'?';
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out += wchar_t(cp);
    i += size_t(extra) + 1;
  }
  return out;
}

std::wstring Unescape(const std::wstring& s) {
  std::wstring out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A lone backslash at the end stays as it is; before any character but n and t the backslash
    // is dropped, so a doubled one gives one.
    if (s[i] != L'\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    wchar_t n = s[++i];
    out += n == L'n' ? L'\n' : n == L't' ? L'\t' : n;
  }
  return out;
}

// "id<TAB>text" lines; '#' starts a comment line; a later line for the same id wins.
bool ReadTable(const std::string& path, std::vector<std::wstring>& texts, std::vector<bool>& present) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    // The file is opened in binary mode, so the '\r' of a CRLF line end has to be removed here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t tab = line.find('\t');
    if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
    int id = std::atoi(line.substr(0, tab).c_str());
    if (id < 0 || id >= TEXT_ID_COUNT) continue;
    // Only the first tab separates, so later tabs belong to the text.
    texts[id] = Unescape(DecodeUtf8(line.substr(tab + 1)));
    present[id] = true;
  }
  return true;
}

bool IsBlank(const std::wstring& text) {
  return text.find_first_not_of(L" \t") == std::wstring::npos;
}

}  // namespace

const char* LanguageFileName(int language) {
  return language >= 0 && language < LANGUAGE_COUNT ? kFileNames[language] : "";
}

bool LoadTextTables(const std::string& dataFolder) {
  auto set = std::make_unique<TableSet>();
  bool english = false;
  for (int lang = 0; lang < LANGUAGE_COUNT; ++lang) {
    set->texts[lang].assign(TEXT_ID_COUNT, std::wstring());
    set->present[lang].assign(TEXT_ID_COUNT, false);
    bool read = ReadTable(dataFolder + "/texts/" + kFileNames[lang], set->texts[lang], set->present[lang]);
    if (lang == 0) english = read;
  }
  bool hasOwn[LANGUAGE_COUNT] = {};
  for (int lang = 0; lang < LANGUAGE_COUNT; ++lang) {
    set->pointers[lang].resize(TEXT_ID_COUNT);
    // This count hides the outer bool of the same name inside the loop; the function returns the
    // bool.
    int english = 0, translated = 0;
    for (int id = 0; id < TEXT_ID_COUNT; ++id) {
      // A language's blank where English has a text is a text not yet translated.
      bool own = lang == 0 || (set->present[lang][id] &&
                               !(IsBlank(set->texts[lang][id]) && !IsBlank(set->texts[0][id])));
      // Blank in both languages counts as own, while an id missing from the file falls back to
      // English.
      set->pointers[lang][id] = (own ? set->texts[lang][id] : set->texts[0][id]).c_str();
      if (IsBlank(set->texts[0][id])) continue;
      ++english;
      if (own) ++translated;
    }
    // With 1000 English texts, 500 translated ones suffice and 499 do not; without any English
    // text no other language qualifies.
    hasOwn[lang] = lang == 0 || (english > 0 && 2 * translated >= english);
  }
  // Taken only after the files are read, so HasOwnTexts never waits for the disk.
  std::lock_guard<std::mutex> guard(g_lock);
  for (int lang = 0; lang < LANGUAGE_COUNT; ++lang) {
    LanguageTables[lang] = set->pointers[lang].data();
    g_hasOwnTexts[lang] = hasOwn[lang];
  }
  // Moving the unique_ptr leaves the TableSet where it is, so the pointers just published stay
  // valid.
  g_sets.push_back(std::move(set));
  return english;
}

bool HasOwnTexts(int language) {
  if (language < 0 || language >= LANGUAGE_COUNT) return false;
  std::lock_guard<std::mutex> guard(g_lock);
  return g_hasOwnTexts[language];
}

bool InstallTextTables(const std::string& dataFolder) {
  bool ok = LoadTextTables(dataFolder);
  // Installed even when the English file could not be read: each table still has TEXT_ID_COUNT
  // valid pointers, if only to empty texts.
  PegTextThing::SetStringTable(LanguageTables, LANGUAGE_COUNT, TEXT_ID_COUNT);
  return ok;
}

}  // namespace gui
