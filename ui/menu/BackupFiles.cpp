#include "ui/menu/BackupFiles.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "core/ParamFileChecks.h"
#include "core/ReplacementFile.h"
#include "core/TextLines.h"
#include "io/mlink/MLINK_Module.h"
#include "macros/MacroPictures.h"
#include "motion/kinematics/HeadTableKinematics.h"
#include "ui/frame/SharedFiles.h"
#include "ui/menu/MenuMachine.h"

namespace backup {

namespace {

std::string Upper(const std::string& s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Tab, line ends and the Ctrl-Z that ends a DOS text file are the only control bytes of a text.
bool IsText(const std::string& bytes) {
  for (unsigned char c : bytes)
    if ((c < 32 && c != '\t' && c != '\r' && c != '\n' && c != 0x1A) || c == 127) return false;
  return true;
}

Fault Found(Fault::What what, int32_t line = 0, std::string entries = {}) { return Fault{what, line, std::move(entries)}; }

const uint32_t* CrcTable() {
  static const auto table = [] {
    std::vector<uint32_t> t(256);
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table.data();
}

}  // namespace

// ---- The list of a backup folder ----------------------------------------------------------------

uint32_t Checksum(const std::string& bytes) {
  const uint32_t* table = CrcTable();
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

ListEntry EntryOf(const std::string& bytes) { return ListEntry{bytes.size(), Checksum(bytes)}; }

std::string ListText(const List& list) {
  std::string text = "BACKUP LIST\n";
  char line[64];
  for (const auto& [name, e] : list) {
    std::snprintf(line, sizeof line, "%llu %08lX ", static_cast<unsigned long long>(e.size),
                  static_cast<unsigned long>(e.checksum));
    text += line + name + "\n";
  }
  std::snprintf(line, sizeof line, "END %zu\n", list.size());
  return text + line;
}

// Every line of its form, and the end line's count the number of files: a list cut anywhere,
// or one that is not a list, is not whole.
bool ParseList(const std::string& text, List* list) {
  list->clear();
  TextLineReader reader(text);
  if (!reader.Next() || reader.Line() != "BACKUP LIST") return false;
  while (reader.Next()) {
    const std::string& line = reader.Line();
    if (!reader.Ended() || reader.TooLong()) return false;
    unsigned long long size = 0, files = 0;
    unsigned long checksum = 0;
    int used = 0;
    if (std::sscanf(line.c_str(), "END %llu%n", &files, &used) == 1 && used == static_cast<int>(line.size()))
      return files == list->size() && !reader.Next();
    if (std::sscanf(line.c_str(), "%llu %8lX %n", &size, &checksum, &used) != 2 || used < 11 ||
        used >= static_cast<int>(line.size()))
      return false;
    (*list)[line.substr(static_cast<size_t>(used))] = ListEntry{size, static_cast<uint32_t>(checksum)};
  }
  return false;
}

bool ReadList(const char* folder, List* list) {
  std::string text;
  return ReadWhole((std::string(folder) + "\\" + kListName).c_str(), &text) && ParseList(text, list);
}

// ---- The files' kinds ---------------------------------------------------------------------------

bool IsSystemProgram(const std::string& name) { return Upper(name).rfind("SYS-", 0) == 0; }

Kind KindOf(const std::string& live, const std::string& name) {
  const std::string upper = Upper(name);
  if (live == "C:\\PAR") {
    if (paramfiles::KindOf(name) != paramfiles::Kind::None) return Kind::Parameters;
    if (upper == "MANUAL_LIST_ACTIVE.BIN") return Kind::MacroList;
  } else if (live == "C:\\PAR\\DRIVE") {
    for (const char* family : {"SGDV", "SGDH", "SJDE"}) {
      if (upper == std::string(family) + "DEF.TXT") return Kind::DriveDefaults;
      if (upper.size() == 12 && upper[0] >= '0' && upper[0] <= '7' && upper.substr(1) == std::string(family) + "PAR.TXT")
        return Kind::Drive;
    }
  } else if (live == "C:\\PAR\\TBKIN") {
    if (upper.rfind("TBKIN", 0) == 0 && EndsWith(upper, ".TXT")) return Kind::Kinematics;
  } else if (live == "C:\\PLC") {
    if (IsSystemProgram(name)) return Kind::PlcProgram;
  } else if (live == "C:\\PLC\\IMGBIN") {
    if (EndsWith(upper, ".BIN")) return Kind::Picture;
  }
  return Kind::Other;
}

// The start-up's own reading of the file (core/ParamFileChecks.h).
Fault CheckParameters(const std::string& name, const std::string& bytes) {
  if (!IsText(bytes)) return Found(Fault::NotText);
  const paramfiles::Finding f = paramfiles::Check(name, bytes);
  switch (f.what) {
    case paramfiles::Finding::Sound: return {};
    case paramfiles::Finding::Empty: return Found(Fault::Empty);
    case paramfiles::Finding::CutShort: return Found(Fault::CutShort, f.line);
    case paramfiles::Finding::BadLines: return Found(Fault::BadLine, f.line);
    case paramfiles::Finding::OutOfRange: return Found(Fault::OutOfRange, f.line);
    case paramfiles::Finding::Refused: return Found(Fault::Refused);
    case paramfiles::Finding::Missing: return Found(Fault::Missing, 0, f.entries);
  }
  return {};
}

// The frame's own reading of the list.
Fault CheckMacroList(const std::string& bytes) {
  return CheckManualListBytes(bytes).empty() ? Fault{} : Found(Fault::NotItsForm);
}

// Compiled as its channel compiles it at loading; a file of C:\PLC that no channel loads as a
// system program (the message texts, the tag names) has no form of its own to check.
Fault CheckPlcProgram(MenuMachine& machine, const std::string& name, const std::string& bytes) {
  const int32_t r = machine.CheckSystemProgram(name.c_str(), bytes);
  if (r == 0 || r == -1) return {};
  return Found(Fault::DoesNotCompile, r > 0 ? r : 0);
}

namespace {

// "<hex number>=<decimal value>" with anything after the value, as the drive files' reader takes
// it (blanks and a 0x before the number, blanks around the "="); false for another line.
bool DriveLine(const std::string& line, uint16_t* number) {
  const char* p = line.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
  const char* digits = p;
  unsigned long n = 0;
  for (; std::isxdigit(static_cast<unsigned char>(*p)) && n <= 0xFFFF; ++p)
    n = n * 16 + static_cast<unsigned long>(std::isdigit(static_cast<unsigned char>(*p)) ? *p - '0'
                                                                                          : std::toupper(*p) - 'A' + 10);
  if (p == digits || n > 0xFFFF) return false;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p != '=') return false;
  ++p;
  while (*p == ' ' || *p == '\t') ++p;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(p, &end, 10);
  if (end == p || !std::isdigit(static_cast<unsigned char>(end[-1])) || errno == ERANGE || value < INT32_MIN ||
      value > INT32_MAX)
    return false;
  *number = static_cast<uint16_t>(n);
  return true;
}

// The lines of a drive file: its header "Type axe=<model>" first, then parameter lines; every
// line ends with its line end, as the writer writes it. False for another form; `model` the
// header's text (empty without a header).
bool DriveLines(const std::string& bytes, std::string* model, std::vector<uint16_t>* numbers) {
  static const char kHeader[] = "Type axe=";
  TextLineReader reader(bytes);
  while (reader.Next()) {
    const std::string& line = reader.Line();
    if (!reader.Ended() || reader.TooLong()) return false;
    if (reader.LineNumber() == 1 && line.rfind(kHeader, 0) == 0) {
      *model = line.substr(std::strlen(kHeader));
      continue;
    }
    if (IsBlankLine(line)) continue;
    uint16_t n = 0;
    if (!DriveLine(line, &n)) return false;
    numbers->push_back(n);
  }
  return true;
}

// The lists of a family's drives (the SGDV family has one for rotary and one for linear motors).
std::vector<DriveParamTable> FamilyLists(int32_t family) {
  std::vector<DriveParamTable> lists;
  auto add = [&](void (*fill)(DriveParamTable&)) {
    DriveParamTable t{};
    fill(t);
    lists.push_back(t);
  };
  if (family == MLINK_FAMILY_SGDH) add(&MLINK_Module::SetParamNamesSGDH);
  if (family == MLINK_FAMILY_SGDV) add(&MLINK_Module::SetParamNamesSGDVRotary), add(&MLINK_Module::SetParamNamesSGDVLinear);
  if (family == MLINK_FAMILY_SJDE) add(&MLINK_Module::SetParamNamesSJDE);
  return lists;
}

// The numbers of the list the file comes nearest to that it lacks ("0x50a, 0x600"); empty when
// it holds every number of one of them.
std::string DriveNumbersMissing(const std::vector<DriveParamTable>& lists, const std::vector<uint16_t>& numbers) {
  const std::set<uint16_t> held(numbers.begin(), numbers.end());
  std::string nearest;
  size_t fewest = SIZE_MAX;
  for (const DriveParamTable& t : lists) {
    std::string missing;
    size_t count = 0;
    for (int32_t k = 0; k < t.count; ++k) {
      if (held.count(t.number[k])) continue;
      char text[16];
      std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(t.number[k]));
      missing += (missing.empty() ? "" : ", ") + std::string(text);
      ++count;
    }
    if (count < fewest) fewest = count, nearest = missing;
  }
  return nearest;
}

}  // namespace

// A drive's file as the drive test writes it: the header of a drive of the family the name
// gives, and a line for every parameter of that family's list.
Fault CheckDrive(const std::string& name, const std::string& bytes) {
  if (!IsText(bytes)) return Found(Fault::NotText);
  std::string model;
  std::vector<uint16_t> numbers;
  if (!DriveLines(bytes, &model, &numbers)) return Found(Fault::NotItsForm);
  const int32_t family = MLinkDriveFamily(Upper(name).c_str() + 1);
  if (model.empty() || MLinkDriveFamily(model.c_str()) != family) return Found(Fault::NotItsForm);
  const std::string missing = DriveNumbersMissing(FamilyLists(family), numbers);
  return missing.empty() ? Fault{} : Found(Fault::Missing, 0, missing);
}

// A family's defaults are prepared outside the machine and may hold any drive's parameters:
// only their lines' form is the kind's.
Fault CheckDriveDefaults(const std::string& bytes) {
  if (!IsText(bytes)) return Found(Fault::NotText);
  std::string model;
  std::vector<uint16_t> numbers;
  return DriveLines(bytes, &model, &numbers) ? Fault{} : Found(Fault::NotItsForm);
}

// The motion's own reading: a whole table of a head or a table.
Fault CheckKinematics(const std::string& bytes) {
  if (!IsText(bytes)) return Found(Fault::NotText);
  HeadTableKinematics table;
  return table.ReadText(bytes) ? Fault{} : Found(Fault::NotItsForm);
}

// The macro screens' own reading: every field and pixel there.
Fault CheckPicture(const std::string& bytes) {
  return MacroPictures::IsPicture(bytes) ? Fault{} : Found(Fault::NotItsForm);
}

Fault CheckByKind(MenuMachine& machine, const std::string& live, const std::string& name, const std::string& bytes,
                  bool liveHasBytes) {
  if (bytes.empty() && liveHasBytes) return Found(Fault::Empty);
  switch (KindOf(live, name)) {
    case Kind::Parameters: return CheckParameters(name, bytes);
    case Kind::MacroList: return CheckMacroList(bytes);
    case Kind::PlcProgram: return CheckPlcProgram(machine, name, bytes);
    case Kind::Drive: return CheckDrive(name, bytes);
    case Kind::DriveDefaults: return CheckDriveDefaults(bytes);
    case Kind::Kinematics: return CheckKinematics(bytes);
    case Kind::Picture: return CheckPicture(bytes);
    case Kind::Other: break;
  }
  return {};
}

bool ReadWhole(const char* path, std::string* bytes) {
  bytes->clear();
  FILE* in = ReplacementFile::OpenRead(path, true);
  if (!in) return false;
  char buffer[8192];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes->append(buffer, got);
  const bool ok = !std::ferror(in);
  std::fclose(in);
  return ok;
}

}  // namespace backup
