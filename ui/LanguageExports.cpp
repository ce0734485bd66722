#include "ui/LanguageExports.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/gui/PegTextThing.h"
#include "platform/gui/TextTables.h"
#include "platform/kernel/files.h"

namespace {

constexpr const char* kNameList = "C:\\TEMP\\wbstring.hpp";
constexpr const char* kTextExport = "C:\\TEMP\\language.txt";
constexpr const char* kTableExport = "C:\\TEMP\\language.csv";
constexpr int kLineChars = 300;  // a line of up to 299 characters and the terminator
const char* const kLanguageNames[gui::LANGUAGE_COUNT] = {
    "ENGLISH", "ITALY", "DEUTSCH", "FRANCAIS", "CZECHOSLOVAKIA", "POLAND",
    "RUSSIAN", "SPAIN", "PORTUGAL", "SVENSKA", "CHINESE"};

// The name of a line: up to the first "=", else the first ",", else the line feed.
std::string NameOf(const char* line) {
  std::string text(line);
  size_t end = text.find('=');
  if (end == std::string::npos) end = text.find(',');
  if (end == std::string::npos) end = text.find('\n');
  return text.substr(0, end);
}

// Each name line of the list in turn with its text id; `marker` decides which lines are name
// lines, `needName` whether a line without a name takes an id.
template <class Fn>
void ForEachName(FILE* list, const char* marker, bool needName, Fn fn) {
  char line[kLineChars];
  int id = 0;
  while (std::fgets(line, sizeof line, list)) {
    if (!std::strstr(line, marker)) continue;
    std::string name = NameOf(line);
    if (needName && name.empty()) continue;
    fn(name, id++);
  }
}

const PEGCHAR* TableText(int language, int id) {
  const PEGCHAR* const* table = LanguageTables[language];
  if (!table || id < 0 || id >= gui::TEXT_ID_COUNT || !table[id]) return L"";
  return table[id];
}

std::string Narrow(const PEGCHAR* text) {
  std::string out;
  for (; *text; ++text) out += char(uint32_t(*text) & 0xFF);
  return out;
}

// A CSV field: quoted, with its quotes doubled, when it holds the separator, a quote or a line
// break; as it is otherwise.
template <class String>
String CsvField(const String& field) {
  using Char = typename String::value_type;
  bool quote = false;
  for (Char c : field) quote |= c == Char(';') || c == Char('"') || c == Char('\r') || c == Char('\n');
  if (!quote) return field;
  String out(1, Char('"'));
  for (Char c : field) {
    if (c == Char('"')) out += Char('"');
    out += c;
  }
  out += Char('"');
  return out;
}

// UTF-16LE units of a wide text (characters beyond the 16-bit range as surrogate pairs).
void PutUtf16(std::string& out, const std::wstring& text) {
  auto unit = [&out](uint32_t u) {
    out += char(u & 0xFF);
    out += char((u >> 8) & 0xFF);
  };
  for (wchar_t c : text) {
    uint32_t v = uint32_t(c);
    if (v >= 0x10000 && v <= 0x10FFFF) {
      v -= 0x10000;
      unit(0xD800 + (v >> 10));
      unit(0xDC00 + (v & 0x3FF));
    } else {
      unit(v);
    }
  }
}

std::wstring Widen(const std::string& text) {
  std::wstring out;
  for (unsigned char c : text) out += wchar_t(c);
  return out;
}

// Hands the name list and the export file, opened with `mode`, to `write`; nothing when either
// cannot be opened.
template <class Fn>
void Export(const char* path, const char* mode, Fn write) {
  FILE* list = krn::fopen(kNameList, "r");
  if (!list) return;
  if (FILE* out = krn::fopen(path, mode)) {
    write(list, out);
    std::fclose(out);
  }
  std::fclose(list);
}

// A line of the table: its first field and one field per language, ";" between them; `field`
// gives the text of a language (-1: the first field's).
template <class String, class Field>
String TableLine(Field field) {
  String line = CsvField(field(-1));
  for (int k = 0; k < gui::LANGUAGE_COUNT; ++k) {
    line += typename String::value_type(';');
    line += CsvField(field(k));
  }
  return line;
}

}  // namespace

void ExportLanguageText() {
  Export(kTextExport, "w", [](FILE* list, FILE* out) {
    ForEachName(list, "SID", false, [out](const std::string& name, int id) {
      std::fprintf(out, "%s = %s\n", name.c_str(), Narrow(PegTextThing::LookupString(id)).c_str());
    });
  });
}

void ExportLanguageTable() {
  Export(kTableExport, "w", [](FILE* list, FILE* out) {
    auto header = [](int k) { return std::string(k < 0 ? "TAG" : kLanguageNames[k]); };
    std::fprintf(out, "%s\n", TableLine<std::string>(header).c_str());
    ForEachName(list, "SID_", true, [out](const std::string& name, int id) {
      auto text = [&](int k) { return k < 0 ? name : Narrow(TableText(k, id)); };
      std::fprintf(out, "%s\n", TableLine<std::string>(text).c_str());
    });
  });
}

void ExportLanguageTableUnicode() {
  Export(kTableExport, "wb", [](FILE* list, FILE* out) {
    std::string bytes("\xFF\xFE", 2);
    auto header = [](int k) { return k < 0 ? std::wstring(L"TAG") : Widen(kLanguageNames[k]); };
    PutUtf16(bytes, TableLine<std::wstring>(header) + L"\r\n");
    ForEachName(list, "SID_", true, [&bytes](const std::string& name, int id) {
      auto text = [&](int k) { return k < 0 ? Widen(name) : std::wstring(TableText(k, id)); };
      PutUtf16(bytes, TableLine<std::wstring>(text) + L"\r\n");
    });
    std::fwrite(bytes.data(), 1, bytes.size(), out);
  });
}
