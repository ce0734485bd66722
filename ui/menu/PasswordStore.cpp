/*
 * Compares typed passwords with the stored or factory value of a setting and sets the access level
 * in the main frame when a level's password matches. Levels and service functions share one
 * password file under keys such as LEVEL2 and FUNC7, and both checks end in pwd::Matches, which
 * loads the file anew at each call.
 */
#include "ui/menu/PasswordStore.h"

#include <cstdint>

#include "core/PasswordFile.h"
#include "ui/frame/MainFrame.h"

namespace {

// Constant-time comparison of two equal-length texts.
bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned diff = 0;
  // The differences of all characters are gathered before the verdict, so the running time does
  // not tell where the first one lies.
  for (size_t i = 0; i < a.size(); ++i) diff |= unsigned(uint8_t(a[i]) ^ uint8_t(b[i]));
  return diff == 0;
}

}  // namespace

namespace pwd {

std::string LevelKey(int32_t level) { return "LEVEL" + std::to_string(level); }
std::string FunctionKey(int32_t function) { return "FUNC" + std::to_string(function); }

std::string Sha256Hex(const std::string& bytes) { return passwords::Sha256Hex(bytes); }

bool Matches(const std::string& key, const std::string& typed) {
  if (typed.empty()) return false;
  passwords::Entries entries;
  passwords::Load(&entries);
  auto it = entries.find(key);
  if (it == entries.end()) {
    const std::string expected = passwords::FactoryValue(key);
    return !expected.empty() && SameText(expected, typed);
  }
  return SameText(Sha256Hex(it->second.salt + typed), it->second.hash);
}

bool Set(const std::string& key, const std::string& password) {
  if (password.empty()) return false;
  passwords::Entries entries;
  passwords::Load(&entries);
  // The other settings were loaded just before, so the save writes them back together with the
  // changed one.
  entries[key] = passwords::Salted(password);
  return passwords::Save(entries, false);
}

}  // namespace pwd

int32_t IsServiceFunctionAllowed(int32_t function) {
  // Lowest level that opens each function at once; 4 never.
  static const int32_t lowest[15] = {4, 1, 2, 2, 2, 1, 3, 3, 1, 4, 4, 4, 1, 1, 4};
  if (function < 1 || function > 14) return 0;
  // Function 6 needs level 3, so level 2 gets 0. Function 9 has 4, above the highest level
  // CheckLevelPassword sets, and so keeps asking for its own password.
  return g_MainFrame.GetAccessLevel() >= lowest[function] ? 1 : 0;
}

bool CheckServiceFunctionPassword(const char* buffer, int32_t function) {
  if (!buffer || function < 1 || function > 14) return false;
  return pwd::Matches(pwd::FunctionKey(function), buffer);
}

int32_t CheckLevelPassword(int32_t level, const std::string& typed) {
  if (level == 0) {
    g_MainFrame.SetAccessLevel(0);
    return 1;
  }
  if (level < 1 || level > 3 || typed.empty() || typed.size() >= 7) return 0;
  if (!pwd::Matches(pwd::LevelKey(level), typed)) return 0;
  g_MainFrame.SetAccessLevel(level);
  return 1;
}
