/*
 * Reads and writes salted password hashes and builds the factory set. Load takes the file line by
 * line into a map, letting in only what ParseLine accepts, and Save writes the same three fields
 * back in the map's key order. FactoryEntries passes each factory password through Salted, which
 * draws a salt and hashes with Sha256Hex. No password is compared here: a caller that does so must
 * hash the stored salt text followed by the password, in that order.
 */
#include "core/PasswordFile.h"

#include <cstdint>
#include <cstdio>
#include <random>
#include <sstream>

#include "core/ReplacementFile.h"
#include "core/TextLines.h"

namespace passwords {

namespace {

bool IsKnownName(const std::string& name) {
  for (int32_t level = 1; level <= 3; ++level)
    if (name == "LEVEL" + std::to_string(level)) return true;
  for (int32_t function = 1; function <= 14; ++function)
    if (name == "FUNC" + std::to_string(function)) return true;
  return name == kFtpSupportKey || name == kFtpProductionKey;
}

// Upper-case digits are refused: Sha256Hex writes lower case, so two hashes can be compared as
// plain text.
bool IsHex(const std::string& text, size_t size) {
  if (text.size() != size) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Printable characters without blanks: what a save writes back as it was read.
bool IsPrintable(const std::string& text) {
  for (char c : text)
    if (c < 0x21 || c > 0x7E) return false;
  return true;
}

// "name salt hash" and nothing after it. A salt of any other character (a NUL byte among them,
// which a save would cut the salt at) makes the line damaged.
bool ParseLine(const std::string& line, std::string* name, Entry* entry) {
  std::istringstream in(line);
  std::string rest;
  // Reading into rest must fail: a fourth word makes the line damaged. The outputs may already be
  // partly filled when false comes back, so the caller uses them only on true.
  if (!(in >> *name >> entry->salt >> entry->hash) || (in >> rest)) return false;
  return IsKnownName(*name) && !entry->salt.empty() && entry->salt.size() <= 64 && IsPrintable(entry->salt) &&
         IsHex(entry->hash, 64);
}

// n must lie in 1 to 31; with 0 the left shift would be by 32, which is undefined for a 32-bit
// value.
uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

}  // namespace

const char* FactoryValue(const std::string& key) {
  static const std::map<std::string, const char*> defaults = {
      {"LEVEL1", "947"},   {"LEVEL2", "705318"}, {"LEVEL3", "826094"}, {"FUNC1", "947"},
      {"FUNC2", "705318"}, {"FUNC3", "829"},     {"FUNC4", "385"},     {"FUNC5", "947"},
      {"FUNC6", "826094"}, {"FUNC7", "962"},     {"FUNC8", "874"},     {"FUNC12", "947"},
      {"FUNC13", "455"},   {"FUNC14", "60281"},
      // The FTP server's service accounts; compared without regard to letter case.
      {kFtpSupportKey, "#MOBRU%?580241"}, {kFtpProductionKey, "QMZRT"}};
  // An unknown key gives an empty text, not null, so callers may look at the first character at
  // once. The pointers are to string literals and stay valid.
  auto it = defaults.find(key);
  return it == defaults.end() ? "" : it->second;
}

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
  // The length in bits is that of the unpadded input, so it comes from bytes and not from m, which
  // grows below.
  const uint64_t bits = uint64_t(bytes.size()) * 8;
  // Padding fills the last 64-byte block: the 0x80 byte, zeros up to 56, then eight length bytes,
  // highest first. An input of 3 bytes ends at 64; one of 56 bytes has no room left for the length
  // and grows to 128.
  m += char(0x80);
  while (m.size() % 64 != 56) m += char(0);
  for (int i = 7; i >= 0; --i) m += char((bits >> (8 * i)) & 0xFF);
  for (size_t off = 0; off < m.size(); off += 64) {
    uint32_t w[64];
    // Words are read highest byte first. The cast to uint8_t keeps a char above 0x7F from being
    // sign-extended into the other bytes.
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
  // Each call writes eight digits and a NUL that the next call overwrites; the last NUL lands in
  // out[64].
  for (int i = 0; i < 8; ++i) std::snprintf(out + 8 * i, 9, "%08x", h[i]);
  return std::string(out, 64);
}

Entry Salted(const std::string& password) {
  std::random_device rd;
  char salt[33];
  // Four 32-bit draws make 32 digits; the zero padding keeps that length when a draw is small.
  for (int i = 0; i < 4; ++i) std::snprintf(salt + 8 * i, 9, "%08x", unsigned(rd()));
  return {salt, Sha256Hex(std::string(salt) + password)};
}

Entries FactoryEntries() {
  Entries out;
  for (int32_t level = 1; level <= 3; ++level) {
    const std::string key = "LEVEL" + std::to_string(level);
    if (*FactoryValue(key)) out[key] = Salted(FactoryValue(key));
  }
  for (int32_t function = 1; function <= 14; ++function) {
    const std::string key = "FUNC" + std::to_string(function);
    // A function without a factory password (9 to 11) gets no entry, rather than the hash of an
    // empty text.
    if (*FactoryValue(key)) out[key] = Salted(FactoryValue(key));
  }
  for (const char* key : {kFtpSupportKey, kFtpProductionKey}) out[key] = Salted(FactoryValue(key));
  return out;
}

// Entries are added to what the map already holds: a name in the file replaces the entry there,
// and of two lines with one name the last wins.
bool Load(Entries* out, TextFileFindings* found) {
  TextFileFindings ignored;
  if (!found) found = &ignored;
  FILE* f = ReplacementFile::OpenRead(kPath);
  if (!f) return false;
  {
    TextLineReader reader(f);
    while (reader.Next()) {
      if (found->CountLine(reader)) continue;
      std::string name;
      Entry e;
      if (!reader.TooLong() && ParseLine(reader.Line(), &name, &e)) {
        (*out)[name] = e;
        ++found->values;
      } else {
        found->Bad(reader.LineNumber());
      }
    }
    std::fclose(f);  // while the reader's buffer still exists
  }
  return true;
}

bool Save(const Entries& entries, bool report) {
  ReplacementFile out(kPath);  // owner-only, as every file that holds passwords
  if (!out.Open()) return false;
  // The fields are separated by blanks, so an entry must have a non-empty salt without blanks, or
  // Load will refuse its line.
  for (const auto& [name, e] : entries) out.Printf("%s %s %s\n", name.c_str(), e.salt.c_str(), e.hash.c_str());
  return out.Commit(report) == 1;
}

}  // namespace passwords
