/*
 * Writes drawing entities as group-code pairs straight to a text file and, in the other direction,
 * cuts a whole DXF file held in memory into typed pairs. On the writing side the constructor opens
 * the ENTITIES section, the write calls append entities to it, and the destructor closes section
 * and file, so the output is complete only once the writer is destroyed. On the loading side the
 * text is cut in place, and the text pointers of the pairs lead into that buffer, so they last
 * until it is replaced or destroyed.
 */
#include "cad/dxf/DxfWriter.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/kernel/files.h"

namespace cad {

namespace {

constexpr double kPi = 3.141592653589793;

// The order matters: Load compares prefixes and takes the first match, so BLOCKS must stand before
// BLOCK and TABLES before TABLE. Index 0 is also the result for an unknown word.
const char* const kKeywordTable[DxfTokenFile::kKeywords] = {
    "BAD_TOKEN", "SECTION", "HEADER", "ENDSEC", "SEQEND", "BLOCKS",   "BLOCK",  "ENDBLK",  "VERTEX",
    "TABLES",    "TABLE",   "LAYER",  "CONTINUOUS", "ENDTAB", "ENTITIES", "3DFACE", "EOF", "POLYLINE",
    "LWPOLYLINE", "LINE",   "ARC",    "CIRCLE", "INTEGER", "REAL",    "NAME"};

enum class ValueType { kNone, kText, kInteger, kReal };

// The ranges do not overlap, so the order of the tests is free. Code 0 is in none of them, because
// Load matches its value against the keywords instead.
ValueType TypeOf(int32_t c) {
  auto in = [c](int32_t a, int32_t b) { return c >= a && c <= b; };
  if (in(1, 9) || c == 100 || c == 102 || c == 105 || in(300, 369) || in(390, 399) ||
      in(410, 419) || in(430, 439) || in(470, 481) || in(999, 1005))
    return ValueType::kText;
  if (in(60, 79) || in(90, 99) || in(160, 179) || in(270, 299) || in(370, 389) || in(400, 409) ||
      in(420, 429) || in(440, 459) || in(1060, 1071))
    return ValueType::kInteger;
  if (in(10, 59) || in(110, 149) || in(210, 239) || in(460, 469) || in(1010, 1014) ||
      in(1016, 1059) || c == 1105)
    return ValueType::kReal;
  return ValueType::kNone;
}

}  // namespace

DxfEntityWriter::DxfEntityWriter(const char* path) {
  m_Out = path ? krn::fopen(path, "w") : nullptr;
  if (!m_Out) {
    m_Failed = true;
    return;
  }
  Code(0);
  Text("SECTION");
  Code(2);
  Text("ENTITIES");
}

DxfEntityWriter::~DxfEntityWriter() {
  if (!m_Out) return;
  Code(0);
  Text("ENDSEC");
  Code(0);
  std::fputs("EOF", m_Out);
  std::fclose(m_Out);
}

// A writer whose file did not open writes nothing.
void DxfEntityWriter::Code(int32_t code) {
  if (m_Out) std::fprintf(m_Out, "%d\n", code);
}

void DxfEntityWriter::Text(const char* text) {
  // A null text still writes an empty line, which keeps codes and values in pairs.
  if (m_Out) std::fprintf(m_Out, "%s\n", text ? text : "");
}

// The default stream form of a number: six significant digits.
void DxfEntityWriter::Number(double v) {
  if (m_Out) std::fprintf(m_Out, "%g\n", v);
}

void DxfEntityWriter::WriteLine(const DxfPoint& s, const DxfPoint& e, const char* layer) {
  Code(0), Text("LINE"), Code(8), Text(layer);
  Code(10), Number(s.x), Code(20), Number(s.y), Code(30), Number(s.z);
  Code(11), Number(e.x), Code(21), Number(e.y), Code(31), Number(e.z);
}

void DxfEntityWriter::WritePoint(const DxfPoint& p, const char* layer) {
  Code(0), Text("POINT"), Code(8), Text(layer);
  Code(10), Number(p.x), Code(20), Number(p.y), Code(30), Number(p.z);
}

// A DXF arc runs counter-clockwise from its start angle to its end angle, in degrees, so a
// clockwise arc is written with the angles exchanged: from (0, 1) to (1, 0) about the origin, 90
// and 0 become 0 and 90. The radius comes from the start point alone.
void DxfEntityWriter::WriteArc(const DxfPoint& s, const DxfPoint& e, const DxfPoint& c, bool ccw,
                               const char* layer) {
  const double r = std::hypot(s.x - c.x, s.y - c.y);
  double a0 = std::atan2(s.y - c.y, s.x - c.x) * 180.0 / kPi;
  double a1 = std::atan2(e.y - c.y, e.x - c.x) * 180.0 / kPi;
  if (!ccw) std::swap(a0, a1);
  Code(0), Text("ARC"), Code(8), Text(layer);
  Code(10), Number(c.x), Code(20), Number(c.y), Code(30), Number(c.z);
  Code(40), Number(r), Code(50), Number(a0), Code(51), Number(a1);
}

void DxfEntityWriter::WriteCircle(const DxfPoint& c, double radius, const char* layer) {
  Code(0), Text("CIRCLE"), Code(8), Text(layer);
  Code(10), Number(c.x), Code(20), Number(c.y), Code(30), Number(c.z);
  Code(40), Number(radius);
}

// Groups 11 and 21 hold the end of the major axis relative to the centre and group 40 the axis
// ratio, so major must not be zero: 10 by 5 without rotation gives the axis (10, 0) and the ratio
// 0.5.
void DxfEntityWriter::WriteEllipse(const DxfPoint& c, double major, double minor, double rotation,
                                   double start, double end, bool ccw, const char* layer) {
  if (!ccw) std::swap(start, end);
  Code(0), Text("ELLIPSE"), Code(8), Text(layer);
  Code(10), Number(c.x), Code(20), Number(c.y), Code(30), Number(c.z);
  Code(40), Number(minor / major);
  Code(11), Number(major * std::cos(rotation)), Code(21), Number(major * std::sin(rotation));
  Code(31), Number(0.0);
  Code(41), Number(start), Code(42), Number(end);
}

const char* DxfTokenFile::Keyword(int32_t index) {
  return index >= 0 && index < kKeywords ? kKeywordTable[index] : nullptr;
}

int32_t DxfTokenFile::Load(const char* path) {
  // The match is case-sensitive. A refusal here keeps the previous load, while the failures
  // further down leave it cleared.
  if (!path || !std::strstr(path, ".DXF")) return -1;
  m_Pairs.clear();
  m_Text.clear();
  m_Count = -1;
  FILE* in = krn::fopen(path, "rb");
  if (!in) return -1;
  std::vector<char> text;
  char chunk[65536];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) text.insert(text.end(), chunk, chunk + n);
  std::fclose(in);
  if (text.empty()) return -1;
  // The terminator stops the number parsing on a last line that has no line end; end below does
  // not include it.
  text.push_back('\0');
  m_Text = std::move(text);
  char* buffer = m_Text.data();
  char* const end = buffer + m_Text.size() - 1;
  size_t lines = 0;
  for (char* p = buffer; p < end; ++p)
    if (*p == '\n') ++lines;
  // Rounded up so that a last value without a line end has a pair too: a code line and an unended
  // value hold one line end and get one pair.
  m_Pairs.assign((lines + 1) / 2, Pair{});
  // Cuts the line at p at its line end (a CR before it too); null when it has none.
  auto cut = [end](char* p) -> char* {
    char* nl = static_cast<char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    if (!nl) return nullptr;
    *nl = '\0';
    if (nl > p && nl[-1] == '\r') nl[-1] = '\0';
    return nl + 1;
  };
  int32_t count = 0;
  char* p = buffer;
  while (p < end && static_cast<size_t>(count) < m_Pairs.size()) {
    char* value = cut(p);
    if (!value) break;
    Pair& pair = m_Pairs[static_cast<size_t>(count)];
    pair.code = static_cast<int32_t>(std::strtol(p, nullptr, 10));
    if (value >= end) break;
    char* next = cut(value);
    const char* v = value;
    while (*v == ' ' || *v == '\t') ++v;
    if (pair.code == 0) {
      pair.keyword = 0;
      for (int32_t k = 0; k < kKeywords; ++k) {
        if (std::strncmp(v, kKeywordTable[k], std::strlen(kKeywordTable[k])) == 0) {
          pair.keyword = k;
          break;
        }
      }
    } else {
      switch (TypeOf(pair.code)) {
        case ValueType::kText: pair.text = value; break;
        case ValueType::kInteger: pair.integer = static_cast<int32_t>(std::strtol(v, nullptr, 10)); break;
        case ValueType::kReal: pair.real = std::strtod(v, nullptr); break;
        case ValueType::kNone: break;
      }
    }
    // A value without a line end is stored in its pair but not counted, so the count can be
    // smaller than the size of the pair list.
    if (!next) break;
    ++count;
    p = next;
  }
  m_Count = count;
  return count;
}

}  // namespace cad
