#include "ui/menu/BackupFiles.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/ReplacementFile.h"
#include "core/TextLines.h"

namespace backup {

namespace {

std::string Upper(const std::string& s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// Digits, then `tail`; `digits` 0: any number of them (at least one).
bool DigitsThen(const std::string& name, size_t digits, const char* tail) {
  const size_t tailLength = std::strlen(tail);
  if (name.size() <= tailLength || name.compare(name.size() - tailLength, tailLength, tail) != 0) return false;
  const size_t n = name.size() - tailLength;
  if (digits && n != digits) return false;
  for (size_t i = 0; i < n; ++i)
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

// Tab, line ends and the Ctrl-Z that ends a DOS text file are the only control bytes of a text.
bool IsText(const std::string& bytes) {
  for (unsigned char c : bytes)
    if ((c < 32 && c != '\t' && c != '\r' && c != '\n' && c != 0x1A) || c == 127) return false;
  return true;
}

}  // namespace

Kind KindOf(const std::string& bare) {
  static const char* const kNumbered[] = {"GENPAR.TXT", "CANPAR.TXT", "INPPAR.TXT",   "OUTPAR.TXT",
                                          "ORGPAR.TXT", "USRPAR.TXT", "ORGOFSPAR.TXT", "MAINTENANCEPAR.TXT"};
  const std::string name = Upper(bare);
  for (const char* n : kNumbered)
    if (name == n) return Kind::Numbered;
  if (DigitsThen(name, 0, "AXEPAR.TXT")) return Kind::Numbered;
  if (DigitsThen(name, 3, "TLPAR.TXT")) return Kind::Tool;
  return Kind::Other;
}

bool IsSystemProgram(const std::string& name) { return Upper(name).rfind("SYS-", 0) == 0; }

Fault Check(const std::string& name, const std::string& bytes, bool liveHasBytes) {
  const Kind kind = KindOf(name);
  if (kind == Kind::Other) return bytes.empty() && liveHasBytes ? Fault::Empty : Fault::None;
  if (!IsText(bytes)) return Fault::NotText;
  int values = 0;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (IsBlankLine(line)) continue;
    if (line.size() > TextLineReader::kMaxLine) return Fault::BadLine;
    if (kind == Kind::Numbered) {
      long n = 0;
      double value = 0.0;
      if (ParseNumberedLine(line, &n, &value) != LineForm::Numbered) return Fault::BadLine;
    } else {
      const size_t eq = line.find('=');
      if (eq == std::string::npos || eq == 0) return Fault::BadLine;
    }
    ++values;
  }
  return values ? Fault::None : Fault::Empty;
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
