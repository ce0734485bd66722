// The reader of user macro description files and their texts files.
//
// The description file is keyed 8-bit text: a key anywhere in a line, its value after the first
// "=". Everything the file declares is clamped to the record: page 0 only, 40 fields, captions,
// dials and lines, 10 states per dial, 40 free labels, and 400 entries of the variable map;
// what lies beyond is read and dropped.
#include "macros/MacroGuiFile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "macros/MacroPictures.h"
#include "platform/gui/PegTextThing.h"
#include "platform/gui/PegTypes.h"
#include "platform/gui/TextTables.h"
#include "platform/kernel/files.h"
#include "ui/frame/MainFrame.h"

namespace {

constexpr int32_t kLineLimit = 300;      // characters of a description line
constexpr int32_t kTextsLineSize = 2048; // characters of a texts-file line buffer
constexpr int32_t kTextLimit = 300;      // characters of a texts-file text
constexpr int32_t kYOffset = 35;         // the form window lies below the title bar
constexpr int32_t kDefaultVariable = 10;
constexpr int32_t kDefaultPreset = 1500;

bool Has(const char* line, const char* key) { return std::strstr(line, key) != nullptr; }

// The text after the first "=", or null when the line has none.
const char* ValueOf(const char* line) {
  const char* eq = std::strchr(line, '=');
  return eq ? eq + 1 : nullptr;
}

// A decimal integer after "=" (leading blanks and a sign; no digits or no "=" give 0).
int32_t IntOf(const char* line) {
  const char* v = ValueOf(line);
  if (v == nullptr) return 0;
  long n = std::strtol(v, nullptr, 10);
  return static_cast<int32_t>(std::clamp<long>(n, INT32_MIN, INT32_MAX));
}

// Positions lie on the screen: the element offsets added to them then stay small.
int32_t ScreenX(const char* line) { return std::clamp(IntOf(line), 0, gui::SCREEN_WIDTH - 1); }
int32_t ScreenY(const char* line) { return std::clamp(IntOf(line), 0, gui::SCREEN_HEIGHT - 1); }

// The text value up to the line feed; false when empty or missing.
bool TextOf(const char* line, char* out, size_t size) {
  const char* v = ValueOf(line);
  if (v == nullptr) return false;
  size_t n = std::strcspn(v, "\n");
  if (n == 0) return false;
  n = std::min(n, size - 1);
  std::memcpy(out, v, n);
  out[n] = 0;
  return true;
}

// A wide copy of an 8-bit text, cut to the destination (each byte one character).
void Widen(PEGCHAR* dst, size_t size, const char* src) {
  size_t n = std::min(std::strlen(src), size - 1);
  for (size_t i = 0; i < n; ++i) dst[i] = PEGCHAR(static_cast<unsigned char>(src[i]));
  dst[n] = 0;
}

void CopyWide(PEGCHAR* dst, size_t size, const PEGCHAR* src) {
  size_t n = 0;
  for (; n + 1 < size && src[n] != 0; ++n) dst[n] = src[n];
  dst[n] = 0;
}

// The text value widened into dst, or the empty text when missing.
void WideTextOf(const char* line, PEGCHAR* dst, size_t size) {
  char text[kLineLimit + 1];
  if (TextOf(line, text, sizeof text))
    Widen(dst, size, text);
  else
    CopyWide(dst, size, PegTextThing::LookupString(gui::TEXT_EMPTY));
}

// "<prefix><integer>" after "=": the number, or `missing` without the prefix or the "=".
int32_t PrefixedOf(const char* line, char prefix, int32_t missing, bool* found) {
  const char* v = ValueOf(line);
  *found = false;
  if (v == nullptr) return missing;
  while (*v == ' ' || *v == '\t') ++v;
  if (std::toupper(static_cast<unsigned char>(*v)) != prefix) return missing;
  *found = true;
  long n = std::strtol(v + 1, nullptr, 10);
  return static_cast<int32_t>(std::clamp<long>(n, INT32_MIN, INT32_MAX));
}

// A channel variable after "=P": 10 to 199 and 310 to 399, else 10.
int32_t VariableOf(const char* line) {
  bool found;
  int32_t n = PrefixedOf(line, 'P', kDefaultVariable, &found);
  if ((n >= 10 && n <= 199) || (n >= 310 && n <= 399)) return n;
  return kDefaultVariable;
}

// A user parameter after "=D": 1500 to 1699, else 1500; 0 without the "D".
int32_t PresetOf(const char* line) {
  bool found;
  int32_t n = PrefixedOf(line, 'D', 0, &found);
  if (!found) return 0;
  return n >= 1500 && n <= 1699 ? n : kDefaultPreset;
}

bool InForm(int32_t i) { return i >= 0 && i < kMacroElements; }
bool InMap(int32_t i) { return i >= 0 && i < kMacroVarEntries; }

bool FindInPlc(char* path, const char* name) {
  return IsoChannel::FindProgramFile(path, "C:\\PLC", name) == 1;
}

}  // namespace

MacroGuiFile::MacroGuiFile() : Template(std::make_unique<MacroForm>()) {}

MacroGuiFile::~MacroGuiFile() {
  if (File) std::fclose(File);
}

bool MacroGuiFile::ReadLine(char* line) {
  if (m_Eof || std::fgets(line, kLineLimit + 1, File) == nullptr) {
    m_Eof = true;
    line[0] = 0;
    return false;
  }
  return true;
}

int32_t MacroGuiFile::ReadMacroGuiFile(int32_t g, MacroForm* form, MacroVarMap* map) {
  for (MacroFormPicture& p : form->pictures[0]) {
    p.x = 5;
    p.y = 90;
    p.image = nullptr;
  }
  for (MacroFormDial& d : form->dials[0]) std::fill(std::begin(d.images), std::end(d.images), nullptr);
  std::fill(std::begin(FreeLabels), std::end(FreeLabels), nullptr);
  FieldIndex = EditCount = LineIndex = IconIndex = CaptionIndex = AutoIndex = 0;
  m_Type = -1;
  m_PosX = m_PosY = m_CirX = m_CirY = 0;
  m_Eof = false;
  CopyWide(form->titles[0], kMacroTitleSize, PegTextThing::LookupString(gui::TEXT_EMPTY));

  char name[32], path[MAX_PATH];
  std::snprintf(name, sizeof name, "%s%ld", "SYS-GUI-G", static_cast<long>(g));
  if (!FindInPlc(path, name)) return -1;
  File = krn::fopen(path, "r");
  if (File == nullptr) return -1;
  char line[kLineLimit + 1];
  if (!ReadLine(line) || !Has(line, "#START_FILE#")) {
    std::fclose(File);
    File = nullptr;
    return -1;
  }
  ReadHeader(form);
  ReadElements(form, map);
  map->FieldCount = std::min(EditCount, kMacroVarEntries);
  map->IconCount = std::min(IconIndex, kMacroVarEntries);
  std::fclose(File);
  File = nullptr;
  ReadMacroTexts(g, form, SortFreeLabels(form), map);
  return 0;
}

// Lines 2 to 9, one key each; a line without its key sets nothing.
void MacroGuiFile::ReadHeader(MacroForm* form) {
  static const char* const kKeys[] = {"#NAME_FILE_DATA#", "#NAME_FILE_GUI#", "#NR_MACRO_PRO#",
                                      "#NR_TYPE_MACRO#",  "#NR_EDIT_FIELD#", "#NR_LABEL#",
                                      "#NR_DIAL#",        "#NR_LINE#"};
  auto count = [](int32_t n) { return std::clamp(n, 0, kMacroElements); };
  char line[kLineLimit + 1];
  for (int32_t k = 0; k < 8; ++k) {
    if (!ReadLine(line)) return;
    if (!Has(line, kKeys[k])) continue;
    int32_t n = IntOf(line);
    switch (k) {
      case 2: std::snprintf(form->name, sizeof form->name, "G%ld", static_cast<long>(n)); break;
      case 3: form->pageCount = std::clamp(n, 1, kMacroPages); break;
      case 4: form->editCount[0] = count(n); break;
      case 5:
        // The caption count is the edit count as the form holds it plus the free labels.
        form->captionCount[0] = int32_t(std::clamp<int64_t>(int64_t(form->editCount[0]) + n, 0, kMacroElements));
        break;
      case 6: form->dialCount[0] = count(n); break;
      case 7: form->lineCount[0] = count(n); break;
      default: break;
    }
  }
}

void MacroGuiFile::ReadElements(MacroForm* form, MacroVarMap* map) {
  char line[kLineLimit + 1];
  bool pending = false;  // a line that ended a header, still to be offered to the blocks
  while (pending || ReadLine(line)) {
    pending = false;
    if (Has(line, "#END_FILE#")) return;
    if (Has(line, "#ELEMENT#")) {
      for (;;) {
        if (!ReadLine(line)) return;
        if (Has(line, "#POS_X#")) m_PosX = ScreenX(line);
        else if (Has(line, "#POS_Y#")) m_PosY = ScreenY(line);
        else if (Has(line, "#POS_CIR_X#")) m_CirX = ScreenX(line);
        else if (Has(line, "#POS_CIR_Y#")) m_CirY = ScreenY(line);
        else if (Has(line, "#TYPE_ELEMENT#")) PlaceElement(form, IntOf(line));
        else break;
      }
      pending = true;
      continue;
    }
    if (Has(line, "#END_ELEMENT#")) continue;
    bool more = true;
    switch (m_Type) {
      case 0:
      case 1: if (Has(line, "#EDT#")) more = ReadEditField(form, map); break;
      case 2: if (Has(line, "#ICO#")) more = ReadIcon(form, map); break;
      case 3: if (Has(line, "#LINE#")) more = ReadLineElement(form); break;
      case 4: if (Has(line, "#LABEL#")) more = ReadLabel(form); break;
      case 5: if (Has(line, "#IMG_BIG#")) more = ReadBigImage(form); break;
      case 6: if (Has(line, "#TITLE#")) more = ReadTitle(form); break;
      default: break;
    }
    if (!more) return;
  }
}

void MacroGuiFile::PlaceElement(MacroForm* form, int32_t type) {
  m_Type = type;
  int32_t y = m_PosY + kYOffset;
  switch (type) {
    case 0:
    case 1: {
      if (InForm(CaptionIndex)) {
        MacroFormCaption& c = form->captions[0][CaptionIndex];
        c.x = m_PosX, c.y = y, c.w = 50, c.h = 20;
      }
      MacroFormEdit& e = Template->edits[0][0];
      e.x = m_PosX + 50, e.y = y, e.w = type == 0 ? 50 : 115, e.h = 20;
      MacroFormTag& t = Template->tags[0][0][0];
      t.x = m_CirX, t.y = m_CirY, t.size = kMacroTagSize;
      break;
    }
    case 2:
      if (InForm(IconIndex)) {
        MacroFormDial& d = form->dials[0][IconIndex];
        d.x = m_PosX, d.y = y;
        d.selector = 0, d.firstField = -1, d.lastField = -1;
      }
      break;
    case 3:
      if (InForm(LineIndex)) {
        MacroFormLine& l = form->lines[0][LineIndex];
        l.x1 = l.x2 = m_PosX, l.y1 = l.y2 = y, l.width = 2;
      }
      break;
    case 4:
      if (InForm(CaptionIndex)) {
        MacroFormCaption& c = form->captions[0][CaptionIndex];
        c.x = m_PosX, c.y = y, c.w = 220, c.h = 20;
      }
      break;
    default: break;
  }
}

// Field f takes the current element's box and tag on picture 0.
void MacroGuiFile::ApplyTemplate(MacroForm* form) {
  if (!InForm(FieldIndex)) return;
  MacroFormEdit& e = form->edits[0][FieldIndex];
  const MacroFormEdit& t = Template->edits[0][0];
  e.x = t.x, e.y = t.y, e.w = t.w, e.h = t.h;
  form->tags[0][0][FieldIndex] = Template->tags[0][0][0];
}

template <class OnLine>
bool MacroGuiFile::ReadBlock(const char* end, OnLine onLine) {
  char line[kLineLimit + 1];
  while (ReadLine(line)) {
    if (Has(line, end)) return true;
    onLine(line);
  }
  return false;
}

// One "#EDT#" block; false when the file ended inside it (the block then does not count).
bool MacroGuiFile::ReadEditField(MacroForm* form, MacroVarMap* map) {
  char line[kLineLimit + 1];
  bool first = true;
  AutoIndex = 1;
  while (ReadLine(line)) {
    if (Has(line, "#END_EDT#")) {
      if (first) ApplyTemplate(form);
      ++CaptionIndex;
      ++EditCount;
      if (AutoIndex) ++FieldIndex;
      return true;
    }
    if (Has(line, "#INDEX_EDT#")) {
      FieldIndex = IntOf(line) - 1;
      AutoIndex = 0;
      ApplyTemplate(form);
    } else if (first) {
      ApplyTemplate(form);
    }
    first = false;
    int32_t f = FieldIndex;
    if (Has(line, "#CMD_ISO#")) {
      const char* v = ValueOf(line);
      char letter = v && *v && *v != '\n' && *v != '\r' ? *v : '*';
      if (InForm(f)) {
        form->letters[0][f][0] = letter;
        form->letters[0][f][1] = 0;
      }
    } else if (Has(line, "#HELP#")) {
      if (InForm(f)) WideTextOf(line, form->edits[0][f].description, kMacroHelpSize);
    } else if (Has(line, "#TAG#")) {
      if (InForm(CaptionIndex)) WideTextOf(line, form->captions[0][CaptionIndex].text, kMacroCaptionSize);
    } else if (Has(line, "#VAR_PAR_EDT#")) {
      int32_t v = VariableOf(line);
      if (InForm(f)) form->edits[0][f].resultVar = v;
      if (InMap(f)) map->FieldVariable[f] = v;
    } else if (Has(line, "#VAR_TAM_ASS#")) {
      if (InForm(f)) form->edits[0][f].presetParam = PresetOf(line);
    }
  }
  return false;
}

bool MacroGuiFile::ReadIcon(MacroForm* form, MacroVarMap* map) {
  char line[kLineLimit + 1];
  int32_t o = IconIndex;
  MacroFormDial* d = InForm(o) ? &form->dials[0][o] : nullptr;
  int32_t states = 0;
  int32_t defaultDigit = 1;
  while (ReadLine(line)) {
    if (Has(line, "#END_ICO#")) {
      if (d) d->stateCount = std::min(states, kMacroDialStates);
      ++IconIndex;
      return true;
    }
    if (Has(line, "#WIDTH_ICO#")) {
      int32_t w = IntOf(line);
      if (d) d->w = w == 0 ? 50 : w;
    } else if (Has(line, "#HEIGHT_ICO#")) {
      int32_t h = IntOf(line);
      if (d) d->h = h == 0 ? 40 : h;
    } else if (Has(line, "#FILE_IMG_LIST#")) {
      char name[kLineLimit + 1];
      if (d && states < kMacroDialStates) {
        MacroPictures::FreeImageBin(d->images[states]);
        d->images[states] = LoadPictures && TextOf(line, name, sizeof name)
                                ? MacroPictures::LoadImageBinPlc(name, 1)
                                : nullptr;
      }
      ++states;
    } else if (Has(line, "#INDEX_ICO_DEC#")) {
      int32_t digit = IntOf(line);
      if (digit == 0) digit = defaultDigit;
      defaultDigit = digit - 1;
      if (d) d->id = digit;
      if (InMap(o)) map->IconDigit[o] = digit;
    } else if (Has(line, "#VAR_PAR_ICO#")) {
      int32_t v = VariableOf(line);
      if (d) d->resultVar = v;
      if (InMap(o)) map->IconVariable[o] = v;
    }
  }
  return false;
}

bool MacroGuiFile::ReadLineElement(MacroForm* form) {
  if (!ReadBlock("#END_LINE#", [&](const char* line) {
        if (!Has(line, "#WIDTH_LINE#") || !InForm(LineIndex)) return;
        int32_t w = ValueOf(line) ? IntOf(line) : 0;
        MacroFormLine& l = form->lines[0][LineIndex];
        l.x2 = int32_t(std::clamp<int64_t>(int64_t(l.x2) + (w == 0 ? 50 : w), INT32_MIN, INT32_MAX));
      }))
    return false;
  ++LineIndex;
  return true;
}

bool MacroGuiFile::ReadLabel(MacroForm* form) {
  if (!ReadBlock("#END_LABEL#", [&](const char* line) {
        if (Has(line, "#DESC#") && InForm(CaptionIndex))
          WideTextOf(line, form->captions[0][CaptionIndex].text, kMacroCaptionSize);
      }))
    return false;
  ++CaptionIndex;
  return true;
}

bool MacroGuiFile::ReadBigImage(MacroForm* form) {
  return ReadBlock("#_END_IMG_BIG#", [&](const char* line) {
    if (!Has(line, "#NAME_BIG_IMG#")) return;
    MacroFormPicture& p = form->pictures[0][0];
    MacroPictures::FreeImageBin(p.image);
    char name[kLineLimit + 1];
    p.image = LoadPictures && TextOf(line, name, sizeof name) ? MacroPictures::LoadImageBinPlc(name, 0) : nullptr;
  });
}

bool MacroGuiFile::ReadTitle(MacroForm* form) {
  return ReadBlock("#END_TITLE#", [&](const char* line) {
    if (Has(line, "#ALL_TITLE#")) WideTextOf(line, form->titles[0], kMacroTitleSize);
  });
}

// The free labels (captions wider than a field caption) top to bottom, then left to right.
int32_t MacroGuiFile::SortFreeLabels(MacroForm* form) {
  int32_t count = 0;
  int32_t captions = std::min(CaptionIndex, kMacroElements);
  for (int32_t c = 0; c < captions && count < kFreeLabels; ++c) {
    MacroFormCaption* carried = &form->captions[0][c];
    if (carried->w <= 50) continue;
    for (int32_t s = 0; s <= count; ++s) {
      if (FreeLabels[s] == nullptr) {
        FreeLabels[s] = carried;
        break;
      }
      MacroFormCaption* here = FreeLabels[s];
      if (here->y > carried->y || (here->y == carried->y && here->x > carried->x))
        std::swap(FreeLabels[s], carried);
    }
    ++count;
  }
  return count;
}

void MacroGuiFile::ReadMacroTexts(int32_t g, MacroForm* form, int32_t freeLabels, const MacroVarMap* map) {
  char name[32], path[MAX_PATH];
  std::snprintf(name, sizeof name, "SYS-G%d-STR", static_cast<int>(g));
  if (!FindInPlc(path, name)) return;
  FILE* in = krn::fopen(path, "rb");
  if (in == nullptr) return;
  unsigned char bom[2];
  if (std::fread(bom, 1, 2, in) != 2) {
    std::fclose(in);
    return;
  }
  std::vector<PEGCHAR> buffer(kTextsLineSize + 1, 0);
  int32_t n = 0;
  bool cut = false;  // a carriage return cut the rest of the line
  unsigned char unit[2];
  for (;;) {
    bool end = std::fread(unit, 1, 2, in) != 2;
    PEGCHAR c = end ? PEGCHAR(10) : PEGCHAR(unit[0] | unit[1] << 8);
    if (c == 10) {
      buffer[size_t(n)] = 0;
      ApplyText(buffer.data(), form, freeLabels, map);
      n = 0;
      cut = false;
      if (end) break;
      continue;
    }
    if (c == 13) cut = true;
    if (cut) continue;
    if (n >= kTextsLineSize - 1) n = 0;  // a line too long wraps over the buffer
    buffer[size_t(n++)] = c;
  }
  std::fclose(in);
}

// One texts-file line: key token, then the text after the last "=".
void MacroGuiFile::ApplyText(const PEGCHAR* line, MacroForm* form, int32_t freeLabels, const MacroVarMap* map) {
  const PEGCHAR* p = line;
  while (*p == L'=') ++p;
  const PEGCHAR* keyEnd = p;
  while (*keyEnd && *keyEnd != L'=') ++keyEnd;
  std::wstring key(p, keyEnd);
  int kind;
  if (key.find(L"#TITLE") != std::wstring::npos) kind = 0;
  else if (key.find(L"#EDT_IDX") != std::wstring::npos) kind = 1;
  else if (key.find(L"#LABEL") != std::wstring::npos) kind = 2;
  else return;
  int32_t index = -1;
  if (kind != 0) {
    size_t dash = key.find(L'-');
    if (dash != std::wstring::npos) index = int32_t(std::wcstol(key.c_str() + dash + 1, nullptr, 10)) - 1;
  }
  // The last non-empty token after the key.
  const PEGCHAR* text = nullptr;
  size_t length = 0;
  for (const PEGCHAR* q = keyEnd; *q;) {
    while (*q == L'=') ++q;
    const PEGCHAR* start = q;
    while (*q && *q != L'=') ++q;
    if (q > start) text = start, length = size_t(q - start);
  }
  if (text == nullptr) return;
  PEGCHAR value[kTextLimit + 1];
  length = std::min<size_t>(length, kTextLimit);
  std::copy(text, text + length, value);
  value[length] = 0;
  if (kind == 0) {
    CopyWide(form->titles[0], kMacroTitleSize, value);
  } else if (kind == 1) {
    if (index >= 0 && index < map->FieldCount && InForm(index))
      CopyWide(form->edits[0][index].description, kMacroHelpSize, value);
  } else if (index >= 0 && index < freeLabels) {
    CopyWide(FreeLabels[index]->text, kMacroCaptionSize, value);
  }
}
