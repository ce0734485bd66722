#include "ui/menu/PasswordStore.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <sstream>

#include "platform/kernel/files.h"
#include "ui/frame/MainFrame.h"

namespace {

constexpr const char* kFile = "C:\\SYS\\PASSWORDS.TXT";

// Factory values of the settings.
const char* DefaultOf(const std::string& key) {
  static const std::map<std::string, const char*> defaults = {
      {"LEVEL1", "947"},   {"LEVEL2", "705318"}, {"LEVEL3", "826094"}, {"FUNC1", "947"},
      {"FUNC2", "705318"}, {"FUNC3", "829"},     {"FUNC4", "385"},     {"FUNC5", "947"},
      {"FUNC6", "826094"}, {"FUNC7", "962"},     {"FUNC8", "874"},     {"FUNC12", "947"},
      {"FUNC13", "455"},   {"FUNC14", "60281"}};
  auto it = defaults.find(key);
  return it == defaults.end() ? "" : it->second;
}

struct Entry {
  std::string salt, hash;
};

std::map<std::string, Entry> Load() {
  std::map<std::string, Entry> out;
  FILE* f = krn::fopen(kFile, "r");
  if (!f) return out;
  char line[300];
  while (std::fgets(line, sizeof line, f)) {
    std::istringstream in(line);
    std::string name;
    Entry e;
    if (in >> name >> e.salt >> e.hash && e.hash.size() == 64) out[name] = e;
  }
  std::fclose(f);
  return out;
}

// Constant-time comparison of two equal-length texts.
bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= unsigned(uint8_t(a[i]) ^ uint8_t(b[i]));
  return diff == 0;
}

uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

}  // namespace

namespace pwd {

std::string LevelKey(int32_t level) { return "LEVEL" + std::to_string(level); }
std::string FunctionKey(int32_t function) { return "FUNC" + std::to_string(function); }

std::string Sha256Hex(const std::string& bytes) {
  static const uint32_t k[64] = {
      0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
      0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
      0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
      0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
      0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
      0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
      0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
      0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
  uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::string m = bytes;
  const uint64_t bits = uint64_t(bytes.size()) * 8;
  m += char(0x80);
  while (m.size() % 64 != 56) m += char(0);
  for (int i = 7; i >= 0; --i) m += char((bits >> (8 * i)) & 0xFF);
  for (size_t off = 0; off < m.size(); off += 64) {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i)
      w[i] = uint32_t(uint8_t(m[off + 4 * i])) << 24 | uint32_t(uint8_t(m[off + 4 * i + 1])) << 16 |
             uint32_t(uint8_t(m[off + 4 * i + 2])) << 8 | uint32_t(uint8_t(m[off + 4 * i + 3]));
    for (int i = 16; i < 64; ++i) {
      uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
    for (int i = 0; i < 64; ++i) {
      uint32_t t1 = hh + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
      uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
      hh = g; g = f; f = e; e = d + t1; d = c; c = b; b = a; a = t1 + t2;
    }
    h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e; h[5] += f; h[6] += g; h[7] += hh;
  }
  char out[65];
  for (int i = 0; i < 8; ++i) std::snprintf(out + 8 * i, 9, "%08x", h[i]);
  return std::string(out, 64);
}

bool Matches(const std::string& key, const std::string& typed) {
  if (typed.empty()) return false;
  auto entries = Load();
  auto it = entries.find(key);
  if (it == entries.end()) {
    const std::string expected = DefaultOf(key);
    return !expected.empty() && SameText(expected, typed);
  }
  return SameText(Sha256Hex(it->second.salt + typed), it->second.hash);
}

bool Set(const std::string& key, const std::string& password) {
  if (password.empty()) return false;
  auto entries = Load();
  std::random_device rd;
  char salt[33];
  for (int i = 0; i < 4; ++i) std::snprintf(salt + 8 * i, 9, "%08x", unsigned(rd()));
  entries[key] = {salt, Sha256Hex(std::string(salt) + password)};
  FILE* f = krn::fopen(kFile, "w");
  if (!f) return false;
  for (const auto& [name, e] : entries) std::fprintf(f, "%s %s %s\n", name.c_str(), e.salt.c_str(), e.hash.c_str());
  return std::fclose(f) == 0;
}

}  // namespace pwd

int32_t IsServiceFunctionAllowed(int32_t function) {
  // Lowest level that opens each function at once; 4 never.
  static const int32_t lowest[15] = {4, 1, 2, 2, 2, 1, 3, 3, 1, 4, 4, 4, 1, 1, 4};
  if (function < 1 || function > 14) return 0;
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
