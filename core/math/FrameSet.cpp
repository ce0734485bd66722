#include "core/math/FrameSet.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/ReplacementFile.h"
#include "core/TextLines.h"
#include "platform/kernel/files.h"

namespace {

// The language's pi is the single-precision value.
constexpr double kPi = 3.1415927410125732;

double Radians(double degrees) { return degrees * kPi / 180.0; }

// Rotation of the point about one axis; (i, j) are the two components turned.
void RotateAbout(double angle, double* i, double* j) {
  if (angle == 0.0) return;
  double a = Radians(angle);
  double c = std::cos(a), s = std::sin(a);
  double ni = *i * c - *j * s;
  double nj = *i * s + *j * c;
  *i = ni;
  *j = nj;
}

// The rotations of one transform, about X, then Y, then Z, each turning the result of the one
// before, so that a transform with several angles is a true rotation.
void Rotate(const FrameTransform& t, FramePoint* p) {
  RotateAbout(t.ROT_X, &p->y, &p->z);
  RotateAbout(t.ROT_Y, &p->z, &p->x);
  RotateAbout(t.ROT_Z, &p->x, &p->y);
}

// Exact inverse of Rotate: the negated angles in the reverse order.
void RotateBack(const FrameTransform& t, FramePoint* p) {
  RotateAbout(-t.ROT_Z, &p->x, &p->y);
  RotateAbout(-t.ROT_Y, &p->z, &p->x);
  RotateAbout(-t.ROT_X, &p->y, &p->z);
}

bool ValidList(int32_t list) { return list >= 0 && list < FRAME_LISTS; }

}  // namespace

FrameSet::FrameSet() { m_Data.enabled = 0; }

FrameSet::~FrameSet() = default;

int32_t FrameSet::Enable() {
  if (m_Data.count[FRAME_APPLIED_LIST] == 0) return 0;
  m_Data.enabled = 1;
  return 1;
}

void FrameSet::Disable() { m_Data.enabled = 0; }

void FrameSet::Reset() {
  m_Data.enabled = 0;
  for (int32_t& c : m_Data.count) c = 0;
}

void FrameSet::ClearList(int32_t list) {
  if (ValidList(list)) m_Data.count[list] = 0;
}

int32_t FrameSet::AddTransform(int32_t list, double trsX, double trsY, double trsZ, double rotX,
                               double rotY, double rotZ) {
  if (!ValidList(list) || m_Data.count[list] >= FRAME_TRANSFORMS) return 0;
  m_Data.lists[list][m_Data.count[list]++] = FrameTransform{trsX, trsY, trsZ, rotX, rotY, rotZ};
  return 1;
}

FramePoint FrameSet::Apply(const FrameData& data, double x, double y, double z,
                           int32_t vector) {
  FramePoint p{x, y, z};
  if (data.enabled == 0) return p;
  int32_t n = data.count[FRAME_APPLIED_LIST];
  if (n > FRAME_TRANSFORMS) n = FRAME_TRANSFORMS;
  // The last transform added is the innermost one.
  for (int32_t k = n - 1; k >= 0; --k) {
    const FrameTransform& t = data.lists[FRAME_APPLIED_LIST][k];
    Rotate(t, &p);
    if (vector != 1) {
      p.x += t.TRS_X;
      p.y += t.TRS_Y;
      p.z += t.TRS_Z;
    }
  }
  return p;
}

FramePoint FrameSet::TransformPoint(double x, double y, double z) const {
  return Apply(m_Data, x, y, z, 0);
}

FramePoint FrameSet::TransformPointOrVector(double x, double y, double z, int32_t vector) const {
  return Apply(m_Data, x, y, z, vector == 1 ? 1 : 0);
}

FramePoint FrameSet::TransformToolVector() const { return Apply(m_Data, 0.0, 0.0, 1.0, 1); }

FramePoint FrameSet::InverseRotate(double x, double y, double z) const {
  FramePoint p{x, y, z};
  if (m_Data.enabled == 0) return p;
  FramePoint o = TransformPoint(0.0, 0.0, 0.0);
  p = FramePoint{x - o.x, y - o.y, z - o.z};
  int32_t n = m_Data.count[FRAME_APPLIED_LIST];
  for (int32_t k = 0; k < n && k < FRAME_TRANSFORMS; ++k)
    RotateBack(m_Data.lists[FRAME_APPLIED_LIST][k], &p);
  return p;
}

namespace {

// A line without blanks and tabs, cut at "(", carriage return or line feed.
void CompactLine(char* line) {
  char* out = line;
  for (const char* in = line; *in && *in != '(' && *in != '\r' && *in != '\n'; ++in)
    if (*in != ' ' && *in != '\t') *out++ = *in;
  *out = 0;
}

// The text after the first "=", or null when the line has none.
const char* ValueOf(const char* line) {
  const char* eq = std::strchr(line, '=');
  return eq ? eq + 1 : nullptr;
}

// A frame's shift is a coordinate within a kilometre of the machine zero, its turns within a turn
// each way: a stored value past them is damage, never a frame.
constexpr double kMaxShift = 1.0e6;
constexpr double kMaxAngle = 360.0;

struct FrameReader {
  FrameData* data;
  int32_t list;
  std::vector<std::string>* found = nullptr;
  int32_t lineNumber = 0;
  int32_t state = 0;
  int32_t read = 0;
  bool done = false;
  bool failed = false;

  void Header(const char* line) {
    if (std::strstr(line, "#NR_TRASF")) {
      const char* v = ValueOf(line);
      long n = v ? std::strtol(v, nullptr, 10) : -1;
      if (v == nullptr || n < 0 || n > FRAME_TRANSFORMS) failed = true;
      else data->count[list] = static_cast<int32_t>(n);
    } else if (std::strstr(line, "#END_HEADER")) {
      if (data->count[list] == 0) done = true;
      else state = 2;
    }
  }

  void Between(const char* line) {
    if (!std::strstr(line, "#START_TRASF")) return;
    if (read >= FRAME_TRANSFORMS) failed = true;
    else state = 3;
  }

  void Field(const char* line) {
    static const char* const kKeys[6] = {"#TRS_X", "#TRS_Y", "#TRS_Z",
                                         "#ROT_X", "#ROT_Y", "#ROT_Z"};
    if (std::strstr(line, "#END_TRASF")) {
      ++read;
      state = 2;
      if (read >= data->count[list]) done = true;
      return;
    }
    for (int k = 0; k < 6; ++k) {
      if (!std::strstr(line, kKeys[k])) continue;
      const char* v = ValueOf(line);
      if (v == nullptr) {
        failed = true;
        return;
      }
      FrameTransform& t = data->lists[list][read];
      double* fields[6] = {&t.TRS_X, &t.TRS_Y, &t.TRS_Z, &t.ROT_X, &t.ROT_Y, &t.ROT_Z};
      double value = 0.0;
      if (!ParseDecimal(v, &value) || !(std::fabs(value) <= (k < 3 ? kMaxShift : kMaxAngle))) {
        failed = true;
        if (found) found->push_back(std::string("line ") + std::to_string(lineNumber) + " \"" + line +
                                    "\" refused, the frame chain is not taken");
        return;
      }
      *fields[k] = value;
      return;
    }
  }

  void Line(const char* line) {
    switch (state) {
      case 0:
        if (std::strstr(line, "#START_HEADER")) state = 1;
        break;
      case 1: Header(line); break;
      case 2: Between(line); break;
      default: Field(line); break;
    }
  }
};

}  // namespace

int32_t FrameSet::ReadFile(int32_t list, const char* path, std::vector<std::string>* found) {
  if (!ValidList(list)) return 0;
  m_Data.count[list] = 0;
  FILE* f = krn::fopen(path, "r");
  if (f == nullptr) return 0;
  FrameReader reader{&m_Data, list, found};
  char line[200];
  while (!reader.done && !reader.failed && std::fgets(line, sizeof line, f)) {
    ++reader.lineNumber;
    CompactLine(line);
    if (line[0] != 0) reader.Line(line);
  }
  std::fclose(f);
  bool ok = reader.done ||
            (!reader.failed && reader.state == 2 && reader.read >= m_Data.count[list]);
  if (!ok || reader.failed) {
    m_Data.count[list] = 0;
    return 0;
  }
  return 1;
}

int32_t FrameSet::WriteFile(int32_t list, const char* path) const { return WriteFile(m_Data, list, path); }

// Written beside the old chain and put in its place whole.
int32_t FrameSet::WriteFile(const FrameData& data, int32_t list, const char* path) {
  if (!ValidList(list)) return 0;
  ReplacementFile file(path);
  file.Open();
  int32_t n = data.count[list];
  file.Printf("%s\n", "#START_HEADER");
  file.Printf("%s = %ld\n", "#NR_TRASF", static_cast<long>(n));
  file.Printf("%s\n", "#END_HEADER");
  for (int32_t k = 0; k < n; ++k) {
    const FrameTransform& t = data.lists[list][k];
    file.Printf("%s\n", "#START_TRASF");
    const char* keys[6] = {"#TRS_X", "#TRS_Y", "#TRS_Z", "#ROT_X", "#ROT_Y", "#ROT_Z"};
    const double values[6] = {t.TRS_X, t.TRS_Y, t.TRS_Z, t.ROT_X, t.ROT_Y, t.ROT_Z};
    for (int i = 0; i < 6; ++i) file.Printf("%s = %f\n", keys[i], values[i]);
    file.Printf("%s\n", "#END_TRASF");
  }
  return file.Commit();
}
