#include "platform/gui/PegTextThing.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gui/PegFont.h"

PegFont* DefaultFontTable[gui::DEFAULT_FONT_COUNT] = {
    &Font19, &Font19, &Font19, &Font19, &Font19, &Font19, &Font19, &Font19, &Font19,
    &Font19, &Font19, &Font19, &Font19, &Font19, &Font19, &Font19, &Font19};

namespace {

struct StringTables {
  const PEGCHAR* const* const* tables = nullptr;
  int count = 0;
  int idCount = 0;
};
std::atomic<StringTables*> g_tables{nullptr};
std::atomic<int> g_language{0};

}  // namespace

PegTextThing::PegTextThing(const PEGCHAR* text, bool copy, int defaultFont)
    : m_copyMode(copy), m_font(GetDefaultFont(defaultFont)) {
  DataSet(text);
}

void PegTextThing::DataSet(const PEGCHAR* text) {
  if (m_copyMode && text) {
    m_copy = text;
    m_text = m_copy.c_str();
  } else {
    m_text = text;
  }
}

void PegTextThing::SetCopyMode(bool copy) {
  if (copy == m_copyMode) return;
  m_copyMode = copy;
  if (copy && m_text && m_text != m_copy.c_str()) {
    m_copy = m_text;
    m_text = m_copy.c_str();
  }
}

const PEGCHAR* PegTextThing::LookupString(int id) {
  StringTables* t = g_tables.load();
  int language = g_language.load();
  if (!t || id < 0 || id >= t->idCount || language < 0 || language >= t->count) return L"";
  const PEGCHAR* text = t->tables[language][id];
  return text ? text : L"";
}

// The tables stay installed for the rest of the run (texts handed out must stay valid).
void PegTextThing::SetStringTable(const PEGCHAR* const* const* tables, int count, int idCount) {
  static std::mutex lock;
  static std::vector<std::unique_ptr<StringTables>> installed;
  std::lock_guard<std::mutex> guard(lock);
  installed.push_back(std::make_unique<StringTables>(StringTables{tables, count, idCount}));
  g_tables.store(installed.back().get());
}

void PegTextThing::SetLanguage(int language) { g_language = language; }

int PegTextThing::GetLanguage() { return g_language; }

void PegTextThing::SetDefaultFont(int index, PegFont* font) {
  if (index >= 0 && index < gui::DEFAULT_FONT_COUNT && font) DefaultFontTable[index] = font;
}

PegFont* PegTextThing::GetDefaultFont(int index) {
  return index >= 0 && index < gui::DEFAULT_FONT_COUNT ? DefaultFontTable[index] : &Font19;
}
