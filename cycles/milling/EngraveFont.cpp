// Engraving fonts: glyph file reading, font loading and glyph metrics.
#include "cycles/milling/EngraveFont.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "iso/ProgramFiles.h"
#include "platform/kernel/files.h"

EngraveFontSet g_EngraveFont;

namespace {

constexpr const char* kFontRoot = "C:\\PAR\\FONT";
constexpr size_t kFolderChars = 256;  // the folder path with its terminating NUL
constexpr int32_t kFirstCode = 32;
constexpr int32_t kLastCode = 122;
// fgets gets a buffer of one more char for the NUL, so a longer line arrives in pieces of this
// length.
constexpr int kLineChars = 299;

// A decimal number after leading blanks: sign, digits, point, digits. No number reads as 0;
// no exponent, hexadecimal or infinity is taken from a comment.
double ReadDecimal(const char* s) {
  while (*s == ' ' || *s == '\t') ++s;
  double sign = 1.0;
  if (*s == '+' || *s == '-') sign = *s++ == '-' ? -1.0 : 1.0;
  double value = 0.0;
  while (std::isdigit(static_cast<unsigned char>(*s))) value = value * 10.0 + (*s++ - '0');
  if (*s == '.') {
    // Each further digit weighs a tenth of the one before: "-12.25" gives 12 + 0.2 + 0.05, and the
    // sign is applied last.
    double scale = 0.1;
    for (++s; std::isdigit(static_cast<unsigned char>(*s)); ++s, scale *= 0.1)
      value += (*s - '0') * scale;
  }
  return sign * value;
}

// An integer after leading blanks, held within int32_t.
int32_t ReadInteger(const char* s) {
  while (*s == ' ' || *s == '\t') ++s;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  int64_t value = 0;
  while (std::isdigit(static_cast<unsigned char>(*s))) {
    value = value * 10 + (*s++ - '0');
    // Clamping after every digit keeps the next multiplication by ten within int64_t however long
    // the number is; "-99999999999" gives -2147483647.
    if (value > INT32_MAX) value = INT32_MAX;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace

EngraveGlyphElement EngraveGlyph::GetElement(int32_t index, double sx, double sy,
                                             double sz) const {
  // A negative index also gets the default element, whose G code and presence flags are all -1.
  if (index < 0 || index >= GetElementCount()) return EngraveGlyphElement{};
  EngraveGlyphElement e = *m_Elements[static_cast<size_t>(index)];
  e.x *= sx;
  e.y *= sy;
  e.z *= sz;
  return e;
}

double EngraveGlyph::GetAdvance(double scale, int32_t channelType) const {
  // Relaxed order is enough because the spacing is a single value that guards no other data. Width
  // 5, spacing 0.5 and scale 2 advance by 13.
  double spacing = channelType == 3 ? m_GraphicSpacing.load(std::memory_order_relaxed)
                                    : m_MachineSpacing.load(std::memory_order_relaxed);
  return (m_Width + 1.0 + spacing) * scale;
}

void EngraveGlyph::AddElement(std::unique_ptr<EngraveGlyphElement> element) {
  // Null is dropped here, which lets GetElement dereference its entry unchecked.
  if (element) m_Elements.push_back(std::move(element));
}

uint8_t EngraveGlyphReader::GetCodeFromPath(const char* path) {
  // Searching after the last backslash keeps the "P" of a folder such as PAR from being taken for
  // the code.
  const char* name = std::strrchr(path, '\\');
  name = name != nullptr ? name + 1 : path;
  const char* p = std::strchr(name, 'P');
  if (p == nullptr) return 255;
  // The cast keeps the low 8 bits, so "P300" would read as 44.
  return static_cast<uint8_t>(ReadInteger(p + 1));
}

void EngraveGlyphReader::ParseLine(const char* line, EngraveGlyph& glyph, double& maxX,
                                   double& maxY, double& minZ) {
  // Each call appends one element, even for a line without any of the letters, so the elements
  // keep the order of the lines. The letters may stand in any order, and the first occurrence of
  // each one counts.
  auto element = std::make_unique<EngraveGlyphElement>();
  if (const char* g = std::strchr(line, 'G')) element->g = ReadInteger(g + 1);
  if (const char* x = std::strchr(line, 'X')) {
    element->hasX = 1;
    element->x = ReadDecimal(x + 1);
    if (element->x > maxX) maxX = element->x;
  }
  if (const char* y = std::strchr(line, 'Y')) {
    element->hasY = 1;
    element->y = ReadDecimal(y + 1);
    if (element->y >= maxY) maxY = element->y;
  }
  if (const char* z = std::strchr(line, 'Z')) {
    element->hasZ = 1;
    element->z = ReadDecimal(z + 1);
    if (element->z < minZ) minZ = element->z;
  }
  glyph.AddElement(std::move(element));
}

std::unique_ptr<EngraveGlyph> EngraveGlyphReader::ReadGlyph(const char* path) {
  FILE* f = krn::fopen(path, "r");
  if (f == nullptr) return nullptr;
  auto glyph = std::make_unique<EngraveGlyph>(GetCodeFromPath(path));
  // Starting at 0 means the origin belongs to the extent: an empty file gives size 0, and a glyph
  // that stays above Z0 has depth 0.
  double maxX = 0.0, maxY = 0.0, minZ = 0.0;
  char line[kLineChars + 1];
  bool continued = false;
  while (krn::fgets(line, sizeof line, f) != nullptr) {
    size_t n = std::strlen(line);
    bool ended = n > 0 && line[n - 1] == '\n';
    // The end of a line of exactly the piece length is no line of its own.
    if (continued && n == 1 && ended) {
      continued = false;
      continue;
    }
    continued = !ended;
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
    // ParseLine looks for capital letters only.
    for (size_t k = 0; k < n; ++k)
      line[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[k])));
    ParseLine(line, *glyph, maxX, maxY, minZ);
  }
  std::fclose(f);
  // Sizes are rounded up to whole units before GetAdvance uses them: a largest X of 4.2 makes the
  // width 5.
  glyph->SetSize(std::ceil(maxX), std::ceil(maxY));
  glyph->SetDepth(minZ);
  return glyph;
}

const EngraveGlyph* EngraveFontGlyphs::FindGlyph(int32_t code) const {
  // The range check also keeps out 255, the code of a file name without a "P".
  if (code < kFirstCode || code > kLastCode) return nullptr;
  for (const auto& glyph : m_Glyphs)
    if (glyph->GetCode() == code) return glyph.get();
  return nullptr;
}

int32_t EngraveFontGlyphs::SetSpacing(double spacing) {
  // The spacing is stored in the glyphs, not in the font, so a newly loaded font starts at 0 until
  // it is set again.
  for (const auto& glyph : m_Glyphs) glyph->SetMachineSpacing(spacing);
  return GetCount();
}

int32_t EngraveFontGlyphs::SetGraphicSpacing(double spacing) {
  for (const auto& glyph : m_Glyphs) glyph->SetGraphicSpacing(spacing);
  return GetCount();
}

// m_Glyphs holds an empty list from the start and is replaced only by another list, so the methods
// below use it without a null check.
EngraveFontSet::EngraveFontSet()
    : m_Glyphs(std::make_shared<EngraveFontGlyphs>()),
      m_Name(kNoFont),
      m_Reader(std::make_unique<EngraveGlyphReader>()) {}

EngraveFontSet::~EngraveFontSet() {
  m_Glyphs.reset();
  m_Reader.reset();
}

bool EngraveFontSet::IsPlainFontName(const char* name) {
  size_t n = std::strlen(name);
  if (n == 0 || std::strpbrk(name, "\\/:*?") != nullptr || std::strstr(name, "..") != nullptr)
    return false;
  // "C:\PAR\FONT\" + name + "\P122 " and more must still fit a path: the folder itself must not
  // be cut.
  return std::strlen(kFontRoot) + 1 + n < kFolderChars;
}

int32_t EngraveFontSet::LoadEngraveFont(const char* name) {
  std::string wanted(name, strnlen(name, kNameChars));
  // Held through the whole load, file reading included, so other channels' calls wait until the
  // new list is in place.
  std::lock_guard<std::mutex> lock(m_Lock);
  if (wanted == m_Name) return 0;
  // The name is taken before any file is read, so repeating a name that gave no glyph returns 0
  // without searching the disk again.
  m_Name = wanted;
  auto glyphs = std::make_shared<EngraveFontGlyphs>();
  if (IsPlainFontName(wanted.c_str())) {
    char folder[kFolderChars];
    std::snprintf(folder, sizeof folder, "%s\\%s", kFontRoot, wanted.c_str());
    for (int32_t code = kFirstCode; code <= kLastCode; ++code) {
      char file[16];
      std::snprintf(file, sizeof file, "P%d", code);
      char path[MAX_PATH];
      // A code without a file is skipped, so a font may cover just part of the range.
      if (!FindProgramFileIn(path, folder, file)) continue;
      if (auto glyph = m_Reader->ReadGlyph(path)) glyphs->Add(std::move(glyph));
    }
  }
  // A channel still engraving with the previous font keeps its glyphs until it lets go.
  m_Glyphs = glyphs;
  return glyphs->GetCount() > 0 ? 1 : 0;
}

const EngraveGlyph* EngraveFontSet::FindGlyph(int32_t code) const {
  std::lock_guard<std::mutex> lock(m_Lock);
  // The lock covers the search, not the later use of the pointer: a caller that needs the glyph
  // across a reload must hold the list from GetGlyphs().
  return m_Glyphs->FindGlyph(code);
}

int32_t EngraveFontSet::SetSpacing(double spacing) {
  std::lock_guard<std::mutex> lock(m_Lock);
  // Acts on the list loaded now; a channel still holding an earlier list keeps that list's
  // spacing.
  return m_Glyphs->SetSpacing(spacing);
}

int32_t EngraveFontSet::SetGraphicSpacing(double spacing) {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_Glyphs->SetGraphicSpacing(spacing);
}

void EngraveFontSet::Clear() {
  std::lock_guard<std::mutex> lock(m_Lock);
  // Swaps in a new list instead of emptying the old one, which a channel may still be reading.
  m_Glyphs = std::make_shared<EngraveFontGlyphs>();
}

std::shared_ptr<EngraveFontGlyphs> EngraveFontSet::GetGlyphs() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_Glyphs;
}

std::string EngraveFontSet::GetName() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  // Returns a copy, so a later load cannot change the caller's string.
  return m_Name;
}
