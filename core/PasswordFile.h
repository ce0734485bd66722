// The settings file of the access-level and service-function passwords, C:\SYS\PASSWORDS.TXT:
// one "name salt hash" line per setting (names LEVEL1 to LEVEL3, FUNC1 to FUNC14 and the FTP
// server's service accounts FTP_SUPPORT and FTP_PRODUCTION, hashed upper-cased; the salt
// 32 hex digits, the hash the SHA-256 of salt and password in 64 lower-case hex digits). A
// setting the file does not hold has its factory value. Saved through a replacement file, so a
// failed save leaves the old file.
#pragma once

#include <map>
#include <string>

struct TextFileFindings;

namespace passwords {

constexpr const char kPath[] = "C:\\SYS\\PASSWORDS.TXT";
constexpr const char kFtpSupportKey[] = "FTP_SUPPORT";
constexpr const char kFtpProductionKey[] = "FTP_PRODUCTION";

struct Entry {
  std::string salt, hash;
};
using Entries = std::map<std::string, Entry>;

// The setting's factory password ("" for a setting that has none).
const char* FactoryValue(const std::string& key);
// SHA-256 of the bytes, as 64 lower-case hex digits.
std::string Sha256Hex(const std::string& bytes);
// The password under a fresh random salt.
Entry Salted(const std::string& password);
// Every setting that has a factory value, salted.
Entries FactoryEntries();

// The file's well-formed lines (a line of any other form is left out and counted in `found`);
// false when the file cannot be opened.
bool Load(Entries* out, TextFileFindings* found = nullptr);
// True when the file holds the entries afterwards. report: a failure is logged and shown.
bool Save(const Entries& entries, bool report = true);

}  // namespace passwords
