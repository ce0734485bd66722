// The text of an object (prompts, strings, buttons, titles, text boxes) with its font, and the
// per-language string tables: LookupString(id) gives the text of a text id in the current
// language. A text object without the copy style (TT_COPY) shows the caller's text in place, so
// the caller keeps that text alive and unchanged while it is shown.
#pragma once

#include <string>

#include "platform/gui/PegTypes.h"

class PegFont;

// Entries of the default font table (17 entries, all Font19 unless set otherwise).
namespace gui {
constexpr int DEFAULT_FONT_COUNT = 17;
constexpr int FONT_TITLE = 0;
constexpr int FONT_PROMPT = 1;
constexpr int FONT_STRING = 2;
constexpr int FONT_BUTTON = 3;
constexpr int FONT_TEXTBOX = 4;
constexpr int FONT_LIST = 5;
constexpr int FONT_GROUP = 6;
}  // namespace gui

extern PegFont* DefaultFontTable[gui::DEFAULT_FONT_COUNT];

class PegTextThing {
 public:
  PegTextThing(const PEGCHAR* text, bool copy, int defaultFont);
  virtual ~PegTextThing() = default;

  virtual void DataSet(const PEGCHAR* text);
  virtual const PEGCHAR* DataGet() const { return m_text; }
  virtual void SetFont(PegFont* font) { m_font = font; }
  PegFont* GetFont() const { return m_font; }
  // Copy mode follows the TT_COPY style bit of the owner.
  void SetCopyMode(bool copy);

  // Any thread. The text of a text id in the current language; "" outside the tables.
  static const PEGCHAR* LookupString(int id);
  // Installs `count` language tables, each an array of text pointers indexed by text id.
  static void SetStringTable(const PEGCHAR* const* const* tables, int count, int idCount = 4250);
  static void SetLanguage(int language);
  static int GetLanguage();
  static void SetDefaultFont(int index, PegFont* font);
  static PegFont* GetDefaultFont(int index);

 protected:
  const PEGCHAR* m_text = nullptr;
  std::wstring m_copy;
  bool m_copyMode;
  PegFont* m_font;
};
