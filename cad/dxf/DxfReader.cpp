/*
 * Turns a DXF drawing into the model's line and arc elements, with coordinates in millimetres.
 * DoRead opens the walk; ReadEntities takes pairs of group code and value and gives each known
 * entity name to a reader, which gathers the fields and hands the shape to an OnRead method. Those
 * methods add elements to the target, and only inside the ENTITIES section. The steps talk through
 * shared state: m_Line holds the last line read, m_ZeroPending says that this line was a code 0
 * not yet used, and m_Refused marks geometry that must fail its entity. Lengths are converted as
 * they are read, so the units have to come before the coordinates they apply to.
 */
#include "cad/dxf/DxfReader.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <exception>
#include <initializer_list>
#include <memory>

#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "ui/frame/MainFrame.h"

namespace cad {

namespace {

constexpr double kPi = 3.141592653589793;
// A line or arc whose ends differ by less than this in both X and Y becomes no element.
constexpr double kDegenerate = 0.001;
constexpr size_t kLineCapacity = 1023;

// The whole text is a decimal integer (blanks around it allowed; a zero byte is no blank).
bool ParseInteger(const std::string& text, int32_t* value) {
  const char* s = text.c_str();
  char* end = nullptr;
  // strtol reports overflow through errno and leaves it alone on success, so an old value must be
  // cleared first.
  errno = 0;
  const long v = std::strtol(s, &end, 10);
  if (end == s || errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
  // The end is taken from the string's size, not from its terminator: with a zero byte inside,
  // strtol stops there and the comparison below refuses the text. "62 " gives 62; "62a" and an
  // empty text are refused.
  const char* last = s + text.size();
  while (end < last && (*end == ' ' || *end == '\t' || *end == '\r')) ++end;
  if (end != last) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

// The whole text is a decimal number (blanks around it allowed; no hexadecimal, infinity or NaN).
bool ParseNumber(const std::string& text, double* value) {
  const char* s = text.c_str();
  while (*s == ' ' || *s == '\t') ++s;
  const char* p = s;
  if (*p == '+' || *p == '-') ++p;
  // strtod would also accept "inf" and "nan", so a digit must follow the sign, or a point and then
  // a digit: "-.5" passes, "." does not. Reading p[1] stays within the text because the terminator
  // ends it.
  if (!(std::isdigit(static_cast<unsigned char>(*p)) ||
        (*p == '.' && std::isdigit(static_cast<unsigned char>(p[1])))))
    return false;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return false;
  char* end = nullptr;
  const double v = std::strtod(s, &end);
  // An overflowing text such as "1e400" comes back from strtod as infinity and is refused here.
  if (end == s || !std::isfinite(v)) return false;
  // Nothing but blanks may follow it; a zero byte is no blank.
  const char* last = text.c_str() + text.size();
  while (end < last && (*end == ' ' || *end == '\t' || *end == '\r')) ++end;
  if (end != last) return false;
  *value = v;
  return true;
}

bool Finite(const DxfPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// A direction this close to the Z axis (its X and Y parts against its length) is taken as the Z
// axis's: the tilt changes no point of the drawing by a measurable amount.
constexpr double kParallel = 1e-9;

// The vector must have a length above zero; the plane's constructor checks the normal before it
// calls this.
DxfPoint Unit(const DxfPoint& v) {
  const double n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / n, v.y / n, v.z / n};
}

DxfPoint Cross(const DxfPoint& a, const DxfPoint& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The entities the reader turns into elements, and the parts of other entities.
bool Imported(const std::string& name) {
  return name == "LINE" || name == "ARC" || name == "CIRCLE" || name == "LWPOLYLINE" || name == "POLYLINE";
}
bool PartOfAnother(const std::string& name) { return name == "VERTEX" || name == "SEQEND" || name == "ATTRIB"; }

}  // namespace

// Builds the plane's three axes from its normal. For the normal (0, 0, -1) the X axis becomes (-1,
// 0, 0) and the Y axis stays (0, 1, 0), so the plane's point (5, 2, 0) lies at (-5, 2, 0) in the
// world: the drawing is mirrored in X.
DxfObjectPlane::DxfObjectPlane(const DxfPoint& normal) {
  const double n = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
  // Written as a negated comparison so that a NaN length is caught together with zero.
  if (!(n > 0.0) || !std::isfinite(n)) {
    m_Valid = false;
    return;
  }
  // The arbitrary axis algorithm: X is the world's Y, or else its Z, crossed with the normal.
  m_Z = Unit(normal);
  constexpr double kNearPole = 1.0 / 64.0;
  // The helper axis is chosen well away from the normal. Were the two parallel, their cross
  // product would be zero and Unit would divide by zero.
  const DxfPoint axis = std::fabs(m_Z.x) < kNearPole && std::fabs(m_Z.y) < kNearPole ? DxfPoint{0.0, 1.0, 0.0}
                                                                                      : DxfPoint{0.0, 0.0, 1.0};
  m_X = Unit(Cross(axis, m_Z));
  m_Y = Unit(Cross(m_Z, m_X));
}

// Accepts a normal pointing straight up or straight down, since only its X and Y parts are tested;
// callers handle the downward case through Mirrored().
bool DxfObjectPlane::InDrawingPlane() const {
  return m_Valid && std::fabs(m_Z.x) <= kParallel && std::fabs(m_Z.y) <= kParallel;
}

DxfPoint DxfObjectPlane::ToWorld(const DxfPoint& p) const {
  return {p.x * m_X.x + p.y * m_Y.x + p.z * m_Z.x, p.x * m_X.y + p.y * m_Y.y + p.z * m_Z.y,
          p.x * m_X.z + p.y * m_Y.z + p.z * m_Z.z};
}

// Millimetres in one drawing unit for a $INSUNITS code. Code 1 gives 25.4, so a length of 2
// becomes 50.8.
double DxfReader::UnitsFactor(int32_t code) {
  switch (code) {
    case 1: return 25.4;
    case 2: return 25.4 * 12.0;
    case 3: return 1609344.0;
    case 5: return 10.0;
    case 6: return 1000.0;
    case 7: return 1e6;
    case 8: return 25.4e-6;
    case 9: return 25.4 / 1000.0;
    case 10: return 3.0 * 12.0 * 25.4;
    case 11: return 1e-7;
    case 12: return 1e-6;
    case 13: return 0.001;
    case 14: return 100.0;
    case 15: return 10000.0;
    case 16: return 100000.0;
    case 17: return 1e12;
    case 18: return 1.4959787069e14;
    // The Julian year of 365.25 days, as the light year is defined.
    case 19: return 9.4607304726e18;
    case 20: return 3.0856774879e19;
    default: return 1.0;  // millimetres, unspecified and unknown codes
  }
}

DxfReader::DxfReader(const char* path) {
  // Read in bulk through our own buffer; a carriage return before the line feed is dropped
  // with the line, as text mode would.
  m_In = path ? krn::fopen(path, "rb") : nullptr;
  // A null path counts as a failed opening as well. DoRead tests the flag before the first read,
  // which keeps FetchLine from using a null stream.
  if (!m_In) {
    m_OpenFailed = true;
    return;
  }
  struct _stat status;
  if (_stat(path, &status) == 0) m_FileSize = status.st_size;
}

DxfReader::~DxfReader() {
  if (m_In) fclose(m_In);
}

// The text belongs to the reader's list: copy it if it must outlive the reader or further reading.
// An index out of range gives null.
const char* DxfReader::GetLayerName(int32_t i) const {
  if (i < 0 || i >= GetLayerCount()) return nullptr;
  return m_LayerNames[static_cast<size_t>(i)].c_str();
}

// Looks the layer up without adding it; -1 means that the layer has no entry.
int32_t DxfReader::GetLayerColour(const std::string& layer) const {
  const auto it = m_LayerColours.find(layer);
  return it == m_LayerColours.end() ? -1 : it->second;
}

std::string DxfReader::DescribePosition() const {
  std::string s = m_Section;
  if (!m_Block.empty()) s += " " + m_Block;
  if (!m_Layer.empty()) s += " " + m_Layer;
  return s;
}

// The next raw line into m_Line, without its line end; at most the reader's 1023 characters
// are kept of a longer one, which is consumed whole. False at the end of the file.
bool DxfReader::FetchLine() {
  // A line may span several buffer fills, so it is put together piece by piece until a line feed
  // or the end of the file. A last line without a line feed still counts as a line, because `any`
  // was set by its characters.
  m_Line.clear();
  bool any = false;
  size_t length = 0;
  while (true) {
    if (m_BufferAt == m_BufferEnd) {
      m_BufferEnd = std::fread(m_Buffer.data(), 1, m_Buffer.size(), m_In);
      m_BufferAt = 0;
      if (m_BufferEnd == 0) break;
    }
    any = true;
    const char* from = m_Buffer.data() + m_BufferAt;
    const size_t left = m_BufferEnd - m_BufferAt;
    const char* feed = static_cast<const char*>(std::memchr(from, '\n', left));
    const size_t n = feed ? static_cast<size_t>(feed - from) : left;
    // Keeps one character more than the capacity, so that a line of exactly 1023 characters still
    // shows its carriage return to ReadTextLine, which removes it and then cuts to 1023.
    if (m_Line.size() <= kLineCapacity) m_Line.append(from, std::min(n, kLineCapacity + 1 - m_Line.size()));
    length += n;
    m_BufferAt += feed ? n + 1 : n;
    if (feed) break;
  }
  if (!any) return false;
  // Counts the characters dropped from an overlong line too, so that the progress follows the
  // position in the file and not the text kept.
  m_Consumed += static_cast<int64_t>(length);
  ++m_LineNumber;
  return true;
}

// Shows how much of the file was read, at most once per percent; the other threads get the
// processor there too.
void DxfReader::ShowProgress() {
  if (m_FileSize <= 0 || !g_MainFrame.IsBusy()) return;
  // Multiplied before dividing, as whole numbers would otherwise give 0 until the end: 5000 of
  // 20000 bytes shows 25. The test for a size of zero or less above also guards this division.
  const int32_t percent = static_cast<int32_t>(m_Consumed * 100 / m_FileSize);
  if (percent == m_ShownPercent) return;
  m_ShownPercent = percent;
  g_MainFrame.UpdateBusyWindow(percent);
  Sleep(0);
}

// Delivers the next line into m_Line without leading blanks or a carriage return. Trailing blanks
// stay; the number parsers pass over them.
bool DxfReader::ReadTextLine() {
  // Cleared on each read and set again only by ReadCode, so the flag holds only while a code 0 is
  // the last line read.
  m_ZeroPending = false;
  // A line given back by ReadVertex was already trimmed and counted, so it is returned as it is.
  if (m_HasPushedBack) {
    m_Line = m_PushedBack;
    m_PushedBack.clear();
    m_HasPushedBack = false;
    return true;
  }
  // The read runs on the window's thread: the program's stop ends it at the next line.
  m_Stopped = m_Stopped || krn::IsStopRequested();
  // A stop is sticky and looks like the end of the file to the entity readers; m_Stopped keeps the
  // two apart for the message in ReadEntities.
  if (m_Stopped || !FetchLine()) {
    m_AtEnd = true;
    m_Line.clear();
    return false;
  }
  ShowProgress();
  // The UTF-8 byte order mark would otherwise make the first group code unreadable as a number.
  if (m_LineNumber == 1 && m_Line.rfind("\xEF\xBB\xBF", 0) == 0) m_Line.erase(0, 3);
  if (!m_Line.empty() && m_Line.back() == '\r') m_Line.pop_back();
  const size_t first = m_Line.find_first_not_of(" \t");
  if (first == std::string::npos)
    m_Line.clear();
  else if (first > 0)
    m_Line.erase(0, first);
  if (m_Line.size() > kLineCapacity) m_Line.resize(kLineCapacity);
  return true;
}

// False means either the end of the input, with m_AtEnd set and the code untouched, or a line that
// is no integer, with the code set to -1. Callers that must tell the two apart look at m_AtEnd.
bool DxfReader::ReadCode(const char* reader, int32_t* code) {
  if (!ReadTextLine()) return false;
  if (ParseInteger(m_Line, code)) {
    m_ZeroPending = *code == 0;
    return true;
  }
  krn::Console("DxfReader::%s() Failed to read integer from '%s'\n", reader, m_Line.c_str());
  *code = -1;
  return false;
}

bool DxfReader::ReadNumber(double* value) { return ParseNumber(m_Line, value); }

// A coordinate or length in millimetres; one that is not finite there (1e308 inches) is refused.
bool DxfReader::ReadLength(double* value) {
  double v = 0.0;
  if (!ParseNumber(m_Line, &v)) return false;
  v = ToMillimetres(v);
  if (!std::isfinite(v)) return false;
  *value = v;
  return true;
}

bool DxfReader::ReadInteger(int32_t* value) { return ParseInteger(m_Line, value); }

void DxfReader::ResolveLayerColour() {
  // 256 stands for the layer's colour. This runs when an entity is complete, because its layer may
  // follow its colour in the file. A layer without an entry gets one here with colour 0.
  if (m_Colour == 256) m_Colour = m_LayerColours[m_Layer];
}

// Names are kept once, in the order of first use, and only for layers that gave an element.
void DxfReader::RecordLayerName() {
  for (const std::string& name : m_LayerNames)
    if (name == m_Layer) return;
  m_LayerNames.push_back(m_Layer);
}

void DxfReader::OnReadLine(const DxfPoint& s, const DxfPoint& e) {
  if (!InEntities()) return;
  // Only X and Y count, as the element stores no Z: a line running straight up in Z is dropped
  // too. So is the closing line of a polyline whose last vertex repeats the first.
  if (std::fabs(s.x - e.x) < kDegenerate && std::fabs(s.y - e.y) < kDegenerate) return;
  auto element = std::make_unique<CadElement>(m_NextId++, kLine);
  element->SetXI(s.x, 1);
  element->SetYI(s.y, 1);
  element->SetXF(e.x, 1);
  element->SetYF(e.y, 1);
  element->SetLayerName(m_Layer.c_str());
  m_Target->AddElement(std::move(element), true);
  RecordLayerName();
}

void DxfReader::OnReadArc(const DxfPoint& s, const DxfPoint& e, const DxfPoint& c, bool ccw,
                          bool fixed) {
  if (!InEntities()) return;
  // A full circle starts and ends at the same point, so it must get past the test for short arcs.
  if (std::fabs(s.x - e.x) < kDegenerate && std::fabs(s.y - e.y) < kDegenerate && !m_FullCircle)
    return;
  auto element = std::make_unique<CadElement>(m_NextId++, kArc);
  element->SetIsCircle(m_FullCircle ? 1 : 0);
  if (m_FullCircle) {
    // The start lies at the centre's X plus the radius, so the difference in X is the radius. A
    // circle gets no start or end point.
    element->SetR(std::fabs(c.x - s.x));
  } else {
    element->SetXI(s.x, 1);
    element->SetYI(s.y, 1);
    element->SetXF(e.x, 1);
    element->SetYF(e.y, 1);
  }
  element->SetXC(c.x, 1);
  element->SetYC(c.y, 1);
  // The flag is valid for one call; left set, it would turn the next arc into a circle.
  m_FullCircle = false;
  element->SetG23(ccw ? 3.0 : 2.0);
  element->SetLayerName(m_Layer.c_str());
  element->SetIsG23Fixed(fixed ? 1 : 0);
  m_Target->AddElement(std::move(element), true);
  RecordLayerName();
}

void DxfReader::OnReadCircle(const DxfPoint& s, const DxfPoint& e, const DxfPoint& c, bool ccw) {
  if (!InEntities()) return;
  m_FullCircle = true;
  OnReadArc(s, e, c, ccw, false);
}

// Points the reading made, refused where they are not finite (a coordinate near the largest
// double plus a radius); the entity then fails.
bool DxfReader::Deliverable(std::initializer_list<DxfPoint> points) {
  // The result also stays false when an earlier step of the same entity was refused; ReadEntities
  // clears the flag before each entity.
  for (const DxfPoint& p : points)
    if (!Finite(p)) m_Refused = true;
  return !m_Refused;
}

// Counts by kind, in the order first met, which DescribeLeftOut turns into a text such as "3
// HATCH, 1 INSERT". Names outside the ENTITIES section are not counted.
void DxfReader::LeaveOut(const std::string& kind) {
  if (m_Section != "ENTITIES") return;
  for (auto& [name, count] : m_LeftOut)
    if (name == kind) {
      ++count;
      return;
    }
  m_LeftOut.emplace_back(kind, 1);
}

std::string DxfReader::DescribeLeftOut() const {
  std::string text;
  for (const auto& [name, count] : m_LeftOut) {
    if (!text.empty()) text += ", ";
    text += std::to_string(count) + " " + name;
  }
  return text;
}

// Has three outcomes. A normal without a usable length refuses the entity, and the read fails; a
// tilted plane returns false too, but only counts the entity as left out and lets reading go on;
// otherwise the plane can be used. After false, m_Refused tells the first two apart.
bool DxfReader::PlaneOf(const DxfPoint& normal, const char* kind, DxfObjectPlane* plane) {
  *plane = DxfObjectPlane(normal);
  if (!plane->Valid()) {
    m_Refused = true;
    return false;
  }
  if (plane->InDrawingPlane()) return true;
  LeaveOut(kind);
  return false;
}

// The angles turn counter-clockwise about the plane's normal: seen from above a mirrored arc runs
// the other way, so it is handed on from its end to its start, counter-clockwise still.
void DxfReader::ArcFromAngles(double a0, double a1, double r, const DxfPoint& c, const DxfPoint& normal) {
  // The negated comparison refuses a NaN radius as well as a negative one.
  if (!(r >= 0.0)) {
    m_Refused = true;
    return;
  }
  DxfObjectPlane plane;
  if (!PlaneOf(normal, "ARC", &plane)) return;
  const DxfPoint s = plane.ToWorld({c.x + r * std::cos(a0), c.y + r * std::sin(a0), c.z});
  const DxfPoint e = plane.ToWorld({c.x + r * std::cos(a1), c.y + r * std::sin(a1), c.z});
  const DxfPoint w = plane.ToWorld(c);
  if (!Deliverable({s, e, w})) return;
  // With the normal (0, 0, -1), centre 0, radius 10 and angles 0 and 90 degrees, the ends fall at
  // (-10, 0) and (0, 10) in the world. Counter-clockwise, the arc runs from the second to the
  // first.
  if (plane.Mirrored())
    OnReadArc(e, s, w, true, false);
  else
    OnReadArc(s, e, w, true, false);
}

void DxfReader::CircleFromCentre(const DxfPoint& centre, double r, const DxfPoint& normal) {
  if (!(r >= 0.0)) {
    m_Refused = true;
    return;
  }
  DxfObjectPlane plane;
  if (!PlaneOf(normal, "CIRCLE", &plane)) return;
  // Only the centre goes through the plane. A mirrored circle is the same circle, so its start can
  // be set directly in world coordinates, where OnReadArc expects it.
  const DxfPoint c = plane.ToWorld(centre);
  const DxfPoint s{c.x + r, c.y, c.z};
  const DxfPoint e{c.x + r * std::cos(2 * kPi), c.y + r * std::sin(2 * kPi), c.z};
  // The last point carries the radius as OnReadArc will work it out again, so that this difference
  // is checked for being finite as well.
  if (Deliverable({s, e, c, DxfPoint{std::fabs(c.x - s.x), 0.0, 0.0}})) OnReadCircle(s, e, c, true);
}

// The axis vector is measured from the centre, and the ratio is minor to major. An axis of (3, 4,
// 0) with ratio 0.5 gives 5 and 2.5, turned by about 0.927 radians. A zero axis gets rotation 0
// instead of a division by zero.
void DxfReader::EllipseFromAxis(const DxfPoint& c, const DxfPoint& m, double ratio, double s,
                                double e) {
  const double major = std::sqrt(m.x * m.x + m.y * m.y + m.z * m.z);
  const double minor = major * ratio;
  const double rotation = major > 0.0 ? std::atan2(m.y / major, m.x / major) : 0.0;
  OnReadEllipse(c, major, minor, rotation, s, e, true);
}

// Must run before a polyline's first vertex, or that vertex would be joined to the last one of the
// polyline before.
void DxfReader::ResetPolyline() {
  m_PrevValid = m_PrevBulgeGiven = m_FirstValid = false;
  m_PrevBulge = 0.0;
  m_Plane = DxfObjectPlane();
}

// Vertices and bulges in the polyline's plane; the segments handed on in the world's, a
// mirrored plane's arcs turning the other way.
void DxfReader::AddPolylineVertex(const DxfPoint& p, bool bulgeGiven, double bulge) {
  // Refuses a NaN bulge too, since every comparison with NaN is false.
  if (bulgeGiven && !(std::fabs(bulge) <= kBulgeLimit)) {
    m_Refused = true;
    return;
  }
  if (m_PrevValid) {
    const DxfPoint q = m_Prev;
    const DxfPoint qw = m_Plane.ToWorld(q), pw = m_Plane.ToWorld(p);
    // A bulge belongs to the segment that starts at its vertex, so the one kept from the previous
    // vertex shapes this segment. Zero means a straight line, and would divide by zero below.
    if (m_PrevBulgeGiven && m_PrevBulge != 0.0) {
      const double b = m_PrevBulge;
      // The centre lies on the chord's perpendicular bisector, k half-chords from its middle. From
      // (0, 0) to (10, 0) with bulge 0.5, k is 0.75, the centre (5, 3.75) and the radius 6.25.
      // Bulge 1 gives k = 0, a half circle about (5, 0).
      const double k = 0.5 * (1.0 / b - b);
      const DxfPoint c{((q.x + p.x) - (p.y - q.y) * k) / 2.0, ((q.y + p.y) + (p.x - q.x) * k) / 2.0,
                       (q.z + p.z) / 2.0};
      const DxfPoint cw = m_Plane.ToWorld(c);
      // A positive bulge turns counter-clockwise. In a mirrored plane the direction is flipped,
      // not the ends swapped as in ArcFromAngles, so that the segments still follow one another
      // along the contour.
      if (Deliverable({c, cw})) OnReadArc(qw, pw, cw, (b >= 0.0) != m_Plane.Mirrored(), true);
    } else {
      OnReadLine(qw, pw);
    }
  }
  m_Prev = p;
  m_PrevBulgeGiven = bulgeGiven;
  m_PrevBulge = bulge;
  m_PrevValid = true;
  // Kept so that a closed LWPOLYLINE can be led back to its start.
  if (!m_FirstValid) {
    m_First = p;
    m_FirstValid = true;
  }
}

bool DxfReader::ReadUnits() {
  // The first line is the variable's group code, which is passed over; the second is its value. At
  // the end of the file m_Line is empty and the parse fails.
  ReadTextLine();
  ReadTextLine();
  int32_t units = 0;
  if (!ParseInteger(m_Line, &units)) {
    krn::Console("DxfReader::ReadUnits() Failed to get integer from '%s'\n", m_Line.c_str());
    return false;
  }
  m_Units = units;
  return true;
}

// The entity readers share one loop: code, value, handled by `take`; code 0 delivers.
template <class Deliver, class Take>
bool DxfReader::ReadEntity(const char* name, Deliver deliver, Take take) {
  while (true) {
    int32_t code = 0;
    if (!ReadCode(name, &code)) {
      // An entity cut off by the end of the file is still handed on, though the read then fails.
      // After an unreadable code or field it is not.
      if (m_AtEnd) deliver();
      return false;
    }
    if (code == 0) {
      deliver();
      // Delivering may itself refuse the geometry, so the result is taken only afterwards.
      return !m_Refused;
    }
    if (!ReadTextLine()) {
      deliver();
      return false;
    }
    if (!take(code)) return false;
  }
}

// The layer (8) and colour (62) of every entity, then the entity's own fields by code; other
// codes are passed over.
bool DxfReader::TakeField(int32_t code, std::initializer_list<Field> fields) {
  if (code == 8) {
    m_Layer = m_Line;
    return true;
  }
  if (code == 62) return ReadInteger(&m_Colour);
  for (const Field& f : fields)
    if (f.code == code) return f.length ? ReadLength(f.value) : ReadNumber(f.value);
  return true;
}

// Reads one layer record into local values, so that the table's names and colours never touch
// m_Layer and m_Colour, which belong to the entities. It stops having read the next record's code
// 0.
bool DxfReader::ReadLayer() {
  std::string name;
  int32_t colour = 0;
  auto take = [&](int32_t code) {
    if (code == 2) name = m_Line;
    if (code == 62) return ParseInteger(m_Line, &colour);
    return true;
  };
  auto deliver = [&] {
    // A record without a name is not stored; a repeated name takes the later colour.
    if (!name.empty()) m_LayerColours[name] = colour;
  };
  while (true) {
    int32_t code = 0;
    if (!ReadCode("ReadLayer", &code)) return false;
    if (code == 0) {
      deliver();
      return true;
    }
    if (!ReadTextLine()) return false;
    if (!take(code)) return false;
  }
}

bool DxfReader::ReadLine() {
  DxfPoint s, e;
  // The first function runs once the fields are complete and sees the values the second has filled
  // in, as both refer to the same locals. The other short readers work in the same way.
  return ReadEntity(
      "ReadLine", [&] { ResolveLayerColour(); OnReadLine(s, e); },
      [&](int32_t code) {
        return TakeField(code, {{10, &s.x, true}, {20, &s.y, true}, {30, &s.z, true},
                                {11, &e.x, true}, {21, &e.y, true}, {31, &e.z, true}});
      });
}

bool DxfReader::ReadPoint() {
  DxfPoint p;
  return ReadEntity(
      "ReadPoint", [&] { ResolveLayerColour(); OnReadPoint(p); },
      [&](int32_t code) {
        return TakeField(code, {{10, &p.x, true}, {20, &p.y, true}, {30, &p.z, true}});
      });
}

bool DxfReader::ReadArc() {
  // The normal starts as the world's Z axis, which holds when the entity gives none.
  DxfPoint c, n{0.0, 0.0, 1.0};
  double r = 0.0, a0 = 0.0, a1 = 0.0;
  return ReadEntity(
      "ReadArc",
      [&] { ResolveLayerColour(); ArcFromAngles(a0 * kPi / 180.0, a1 * kPi / 180.0, r, c, n); },
      [&](int32_t code) {
        return TakeField(code, {{10, &c.x, true}, {20, &c.y, true}, {30, &c.z, true},
                                {40, &r, true}, {50, &a0, false}, {51, &a1, false},
                                {210, &n.x, false}, {220, &n.y, false}, {230, &n.z, false}});
      });
}

bool DxfReader::ReadCircle() {
  DxfPoint c, n{0.0, 0.0, 1.0};
  double r = 0.0;
  return ReadEntity(
      "ReadCircle", [&] { ResolveLayerColour(); CircleFromCentre(c, r, n); },
      [&](int32_t code) {
        return TakeField(code, {{10, &c.x, true}, {20, &c.y, true}, {30, &c.z, true}, {40, &r, true},
                                {210, &n.x, false}, {220, &n.y, false}, {230, &n.z, false}});
      });
}

// Ends at the text itself (1), not at the next code 0, so position and height count only when they
// come before it. ReadEntities passes over the fields that remain.
bool DxfReader::ReadText() {
  DxfPoint p;
  double height = 0.0;
  while (true) {
    int32_t code = 0;
    if (!ReadCode("ReadText", &code)) return false;
    if (code == 0) return false;  // an MTEXT without its text
    if (!ReadTextLine()) return false;
    if (code == 1) {
      ResolveLayerColour();
      OnReadText(p, height * 25.4 / 72.0, m_Line.c_str());
      return true;
    }
    if (!TakeField(code, {{10, &p.x, true}, {20, &p.y, true}, {30, &p.z, true}, {40, &height, true}}))
      return false;
  }
}

bool DxfReader::ReadEllipse() {
  DxfPoint c, m;
  double ratio = 0.0, s = 0.0, e = 0.0;
  return ReadEntity(
      "ReadEllipse", [&] { ResolveLayerColour(); EllipseFromAxis(c, m, ratio, s, e); },
      [&](int32_t code) {
        return TakeField(code, {{10, &c.x, true}, {20, &c.y, true}, {30, &c.z, true},
                                {11, &m.x, true}, {21, &m.y, true}, {31, &m.z, true},
                                {40, &ratio, false}, {41, &s, false}, {42, &e, false}});
      });
}

bool DxfReader::ReadSpline() {
  DxfSplineRecord r;
  auto take = [&](int32_t code) {
    switch (code) {
      case 70: return ReadInteger(&r.flag);
      case 71: return ReadInteger(&r.degree);
      case 72: return ReadInteger(&r.knotCount);
      case 73: return ReadInteger(&r.controlCount);
      case 74: return ReadInteger(&r.fitCount);
      default: break;
    }
    // Each value is appended to the list of its code, so the entries with the same index in the X,
    // Y and Z lists make up one point. The lists grow with the values found, not by the counts
    // read above.
    std::vector<double>* list = nullptr;
    switch (code) {
      case 10: list = &r.controlX; break;
      case 20: list = &r.controlY; break;
      case 30: list = &r.controlZ; break;
      case 11: list = &r.fitX; break;
      case 21: list = &r.fitY; break;
      case 31: list = &r.fitZ; break;
      case 12: list = &r.startTangentX; break;
      case 22: list = &r.startTangentY; break;
      case 32: list = &r.startTangentZ; break;
      case 13: list = &r.endTangentX; break;
      case 23: list = &r.endTangentY; break;
      case 33: list = &r.endTangentZ; break;
      case 40: list = &r.knots; break;
      case 41: list = &r.weights; break;
      default:
        return TakeField(code, {{210, &r.normalX, true}, {220, &r.normalY, true}, {230, &r.normalZ, true}});
    }
    double v = 0.0;
    if (!ReadNumber(&v)) return false;
    list->push_back(v);
    return true;
  };
  return ReadEntity("ReadSpline", [&] { ResolveLayerColour(); OnReadSpline(r); }, take);
}

// The vertices are kept until the entity's end, where its plane (groups 210/220/230) is known.
bool DxfReader::ReadLwPolyLine() {
  ResetPolyline();
  struct Vertex {
    DxfPoint p;
    bool bulgeGiven;
    double bulge;
  };
  std::vector<Vertex> vertices;
  DxfPoint n{0.0, 0.0, 1.0};
  double x = 0.0, y = 0.0, bulge = 0.0, elevation = 0.0;
  bool hasX = false, hasY = false, hasBulge = false, closed = false;
  // A vertex has no end mark: it is complete when the next X (10) or the entity's end arrives. One
  // lacking X or Y is dropped, and clearing hasBulge keeps its bulge from passing to the next
  // vertex.
  auto flush = [&] {
    if (hasX && hasY) vertices.push_back({DxfPoint{x, y, 0.0}, hasBulge, bulge});
    hasX = hasY = hasBulge = false;
  };
  while (true) {
    int32_t code = 0;
    if (!ReadCode("ReadLwPolyLine", &code)) return false;
    if (code == 0) {
      ResolveLayerColour();
      flush();
      DxfObjectPlane plane;
      // A tilted polyline returns true here, so it is left out while the rest of the file is still
      // read.
      if (!PlaneOf(n, "LWPOLYLINE", &plane)) return !m_Refused;
      m_Plane = plane;
      for (Vertex& v : vertices) {
        // The elevation holds for the whole polyline and may be given anywhere in it, so it is set
        // only now.
        v.p.z = elevation;
        AddPolylineVertex(v.p, v.bulgeGiven, v.bulge);
        if (m_Refused) return false;
      }
      // Adding the first vertex again draws the closing segment, shaped by the last vertex's
      // bulge: four vertices marked closed give four segments.
      if (closed && m_FirstValid) AddPolylineVertex(m_First, false, 0.0);
      return !m_Refused;
    }
    if (!ReadTextLine()) return false;
    int32_t flags = 0;
    if (code == 70) {
      if (!ReadInteger(&flags)) return false;
      closed = (flags & 1) != 0;
    } else if (code == 10) {
      // The finished vertex must be stored before its X is overwritten.
      flush();
      if (!ReadLength(&x)) return false;
      hasX = true;
    } else {
      if (!TakeField(code, {{20, &y, true}, {42, &bulge, false}, {38, &elevation, true},
                            {210, &n.x, false}, {220, &n.y, false}, {230, &n.z, false}}))
        return false;
      hasY = hasY || code == 20;
      hasBulge = hasBulge || code == 42;
    }
  }
}

bool DxfReader::ReadVertex(DxfPoint* p, bool* bulgeGiven, double* bulge) {
  bool hasX = false, hasY = false;
  *bulgeGiven = false;
  *bulge = 0.0;
  while (true) {
    int32_t code = 0;
    if (!ReadCode("ReadVertex", &code)) return false;
    if (code == 0) {
      // The code 0 is given back so that ReadPolyLine meets it as its own next code and then reads
      // the name after it.
      PushBackLine(m_Line);
      return hasX && hasY;
    }
    if (!ReadTextLine()) return false;
    if (!TakeField(code, {{10, &p->x, true}, {20, &p->y, true}, {30, &p->z, true}, {42, bulge, false}}))
      return false;
    hasX = hasX || code == 10;
    hasY = hasY || code == 20;
    *bulgeGiven = *bulgeGiven || code == 42;
  }
}

// The vertices of a 2D polyline lie in its plane (groups 210/220/230 of its header); those of a
// 3D polyline or a mesh (flags 8, 16, 64) in the world's.
bool DxfReader::ReadPolyLine() {
  ResetPolyline();
  bool closed = false, haveFirst = false, planeKnown = false, inPlane = true;
  int32_t flags = 0;
  DxfPoint first, n{0.0, 0.0, 1.0};
  while (true) {
    int32_t code = 0;
    if (!ReadCode("ReadPolyLine", &code)) return false;
    if (code == 0) {
      ResolveLayerColour();
      if (!ReadTextLine()) return false;
      if (m_Line == "VERTEX") {
        // The header is complete once the first vertex appears, so the plane is settled here, a
        // single time; a tilted polyline is therefore counted once and not once per vertex.
        if (!planeKnown) {
          planeKnown = true;
          DxfObjectPlane plane;
          if ((flags & (8 | 16 | 64)) == 0) {
            inPlane = PlaneOf(n, "POLYLINE", &plane);
            if (m_Refused) return false;
          }
          m_Plane = plane;
        }
        DxfPoint p;
        bool bulgeGiven = false;
        double bulge = 0.0;
        if (ReadVertex(&p, &bulgeGiven, &bulge)) {
          // Vertices of a polyline left out are still read up to SEQEND, so that its records are
          // used up here.
          if (!inPlane) continue;
          if (!haveFirst) {
            // The first vertex is kept in the plane's own coordinates, as AddPolylineVertex
            // converts it again when closing.
            first = p;
            haveFirst = true;
          }
          AddPolylineVertex(p, bulgeGiven, bulge);
          if (m_Refused) return false;
        } else if (m_AtEnd) {
          return false;
        }
      } else if (m_Line == "SEQEND") {
        if (!planeKnown && (flags & (8 | 16 | 64)) == 0) {  // a polyline without vertices
          DxfObjectPlane plane;
          PlaneOf(n, "POLYLINE", &plane);
        }
        if (closed && haveFirst) AddPolylineVertex(first, false, 0.0);
        ResetPolyline();
        return !m_Refused;
      }
      continue;
    }
    if (!ReadTextLine()) return false;
    if (code == 62 && !ReadInteger(&m_Colour)) return false;
    if (code == 70) {
      if (!ReadInteger(&flags)) return false;
      closed = (flags & 1) != 0;
    }
    if ((code == 210 && !ReadNumber(&n.x)) || (code == 220 && !ReadNumber(&n.y)) ||
        (code == 230 && !ReadNumber(&n.z)))
      return false;
  }
}

bool DxfReader::DoRead(bool ignoreErrors) {
  m_IgnoreErrors = ignoreErrors;
  // Returns before any reading, as there is no stream.
  if (m_OpenFailed) return false;
  // Nothing thrown while reading may leave the reader: on the GUI thread it would end the
  // program. A failure is the entity's message and a false result.
  bool read = false;
  try {
    read = ReadEntities();
  } catch (const std::exception& e) {
    krn::Console("DxfReader::DoRead() Failed: %s\n", e.what());
  } catch (...) {
    krn::Console("DxfReader::DoRead() Failed\n");
  }
  // The line reached is kept for every false result, a stop request included.
  if (!read) m_FailedLine = m_LineNumber;
  if (!m_LeftOut.empty()) krn::Console("DxfReader: %s not imported\n", DescribeLeftOut().c_str());
  return read;
}

namespace {

// Ties an entity's name to its reader and to the message shown when that reader fails.
struct Entity {
  const char* name;
  bool (DxfReader::*read)();
  const char* message;
};

}  // namespace

// Group code and value are read as pairs, as the format has them, so that no value is ever
// taken for a code. The file is whole only when its end-of-file marker (0, EOF) is reached.
bool DxfReader::ReadEntities() {
  static const Entity kEntities[] = {
      {"LINE", &DxfReader::ReadLine, "DxfReader::DoRead() Failed to read line\n"},
      {"ARC", &DxfReader::ReadArc, "DxfReader::DoRead() Failed to read arc\n"},
      {"CIRCLE", &DxfReader::ReadCircle, "DxfReader::DoRead() Failed to read circle\n"},
      {"MTEXT", &DxfReader::ReadText, "DxfReader::DoRead() Failed to read text\n"},
      {"ELLIPSE", &DxfReader::ReadEllipse, "DxfReader::DoRead() Failed to read ellipse\n"},
      {"SPLINE", &DxfReader::ReadSpline, "DxfReader::DoRead() Failed to read spline\n"},
      {"LWPOLYLINE", &DxfReader::ReadLwPolyLine, "DxfReader::DoRead() Failed to read LW Polyline\n"},
      {"POLYLINE", &DxfReader::ReadPolyLine, "DxfReader::DoRead() Failed to read Polyline\n"},
      {"POINT", &DxfReader::ReadPoint, "DxfReader::DoRead() Failed to read Point\n"},
  };
  int32_t code = 0;
  bool codeRead = false;  // an entity reader stopped on the code 0 of the next entity
  while (true) {
    // After an entity or layer reader has stopped on the next code 0, `code` still holds the 0
    // that began the record just read, so it can be used without reading again.
    if (!codeRead && !ReadCode("DoRead", &code)) break;
    codeRead = false;
    // The value is read even when the code is of no interest; skipping it would shift every later
    // pair by a line.
    if (!ReadTextLine()) break;
    if (code == 9 && m_Line == "$INSUNITS") {
      if (!ReadUnits()) return false;
      continue;
    }
    if (code == 100 && m_Line == "AcDbBlockBegin") {
      if (!ReadCode("DoRead", &code)) break;
      // A code other than the expected 2 is kept and handled as an ordinary pair in the next turn.
      codeRead = code != 2;
      if (code == 2 && ReadTextLine()) m_Block = m_Line;
      continue;
    }
    if (code != 0) continue;
    // Refers to m_Line itself, so it is good only until the next line is read.
    const std::string& name = m_Line;
    if (name == "EOF") {
      // Reached only at the marker, so a damaged or stopped read never gets here.
      AddGraphics();
      return true;
    }
    if (name == "SECTION") {
      if (!ReadCode("DoRead", &code)) break;
      codeRead = code != 2;
      m_Block.clear();
      m_Section.clear();
      if (code == 2 && ReadTextLine()) m_Section = m_Line;
      continue;
    }
    if (name == "ENDSEC") {
      m_Section.clear();
      m_Block.clear();
      continue;
    }
    if (name == "LAYER") {
      m_FailedEntity = "LAYER";
      if (!ReadLayer()) {
        krn::Console("DxfReader::DoRead() Failed to read layer\n");
        return false;
      }
      m_FailedEntity.clear();
      codeRead = true;
      continue;
    }
    // MTEXT, ELLIPSE, SPLINE and POINT count as left out although they have readers below: their
    // fields are still read, and an unreadable one still fails the file.
    if (!Imported(name) && !PartOfAnother(name)) LeaveOut(name);
    const Entity* entity = nullptr;
    for (const Entity& e : kEntities)
      if (name == e.name) entity = &e;
    if (!entity) continue;
    // The layer's colour applies until the entity gives its own.
    m_Colour = 256;
    m_Refused = false;
    // Set before reading and cleared only after success, so the name remains after a failure, even
    // one that leaves by an exception.
    m_FailedEntity = entity->name;
    if (!(this->*(entity->read))()) {
      krn::Console("%s", entity->message);
      return false;
    }
    m_FailedEntity.clear();
    // Readers that stop on a code 0 leave it pending. MTEXT ends on its text and POLYLINE on the
    // name SEQEND, so after those a new code has to be read.
    codeRead = m_ZeroPending;
  }
  // The end of the file before its marker, or a code that is no number: a damaged file.
  if (m_AtEnd && !m_Stopped) krn::Console("DxfReader::DoRead() End of file before EOF\n");
  return false;
}

}  // namespace cad
