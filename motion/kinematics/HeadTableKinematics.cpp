/*
 * Parses a kinematics table for a head (type 2) or a rotary table (type 1) and turns rotary angles
 * into a linear displacement. ReadFile and ReadText feed one line parser, which fills m_File with
 * header values and a list of transforms. DisplacementOf sends a point through that list with the
 * current angles and subtracts a pass with the home angles. SetMove and the activating calls with
 * a vector clear the stored displacement, UpdateDisplacement computes it, and GetDisplacement
 * hands it out while the state is prepared or active. SetKinematicAxes has to come before a read,
 * because the reset that begins a read copies its numbers.
 */
#include "motion/kinematics/HeadTableKinematics.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/math/MathPi.h"
#include "core/params/ParamSource.h"
#include "platform/kernel/files.h"

namespace {

// A longer line reaches the parser in pieces, and each piece is then treated as a line of its own.
constexpr int kLineSize = 200;  // at most 199 characters a line

// Integer and Flag are stored through an int32_t pointer, Number through a double pointer, so the
// kind in a table entry must match the type of its field.
enum class ValueKind { Integer, Number, Flag };

struct HeaderKey {
  const char* Key;
  ValueKind Kind;
  void* (*Field)(KinematicsFileData&);
};

// The lambda captures nothing, so it converts to the plain function pointer in HeaderKey; the
// void* drops the field's type, which Kind has to supply again.
#define KIN_FIELD(expr) [](KinematicsFileData& d) -> void* { return &d.expr; }

// Tested in this order; the first key found anywhere in the line is the line's key.
const HeaderKey kHeaderKeys[] = {
    {"#TYPE", ValueKind::Integer, KIN_FIELD(Type)},
    {"#NORG", ValueKind::Integer, KIN_FIELD(OriginNumber)},
    {"#HOME_A", ValueKind::Number, KIN_FIELD(Home[0])},
    {"#HOME_B", ValueKind::Number, KIN_FIELD(Home[1])},
    {"#HOME_C", ValueKind::Number, KIN_FIELD(Home[2])},
    {"#NR_TRASF", ValueKind::Integer, KIN_FIELD(TransformCount)},
    {"#DYNAMIC_TCP_AUTO_ALLOWED", ValueKind::Flag, KIN_FIELD(DynamicTcpAuto)},
    {"#DYNAMIC_TCP_MAN_ALLOWED", ValueKind::Flag, KIN_FIELD(DynamicTcpMan)},
    {"#TIPO_TESTA", ValueKind::Integer, KIN_FIELD(Head.Type)},
    {"#CONFIGURAZIONE_TESTA", ValueKind::Integer, KIN_FIELD(Head.Configuration)},
    {"#ANGOLO_TESTA", ValueKind::Number, KIN_FIELD(Head.Angle)},
    {"#INDICE_TRASCINATO_TESTA", ValueKind::Integer, KIN_FIELD(Head.Driven.Index)},
    {"#COERENZA_TRASCINATO_TESTA", ValueKind::Integer, KIN_FIELD(Head.Driven.Coherence)},
    {"#BRACCIO_0_TRASCINATO_TESTA", ValueKind::Number, KIN_FIELD(Head.Driven.Arm0)},
    {"#BRACCIO_1_TRASCINATO_TESTA", ValueKind::Number, KIN_FIELD(Head.Driven.Arm1)},
    {"#DISTANZA_0_ASCISSA_TRASCINATO_TESTA", ValueKind::Number, KIN_FIELD(Head.Driven.Dist0X)},
    {"#DISTANZA_1_ASCISSA_TRASCINATO_TESTA", ValueKind::Number, KIN_FIELD(Head.Driven.Dist1X)},
    {"#DISTANZA_0_ORDINATA_TRASCINATO_TESTA", ValueKind::Number, KIN_FIELD(Head.Driven.Dist0Y)},
    {"#DISTANZA_1_ORDINATA_TRASCINATO_TESTA", ValueKind::Number, KIN_FIELD(Head.Driven.Dist1Y)},
    {"#INDICE_TRASCINANTE_TESTA", ValueKind::Integer, KIN_FIELD(Head.Driver.Index)},
    {"#COERENZA_TRASCINANTE_TESTA", ValueKind::Integer, KIN_FIELD(Head.Driver.Coherence)},
    {"#BRACCIO_0_TRASCINANTE_TESTA", ValueKind::Number, KIN_FIELD(Head.Driver.Arm0)},
    {"#BRACCIO_1_TRASCINANTE_TESTA", ValueKind::Number, KIN_FIELD(Head.Driver.Arm1)},
    {"#DISTANZA_0_ASCISSA_TRASCINANTE_TESTA", ValueKind::Number, KIN_FIELD(Head.Driver.Dist0X)},
    {"#DISTANZA_1_ASCISSA_TRASCINANTE_TESTA", ValueKind::Number, KIN_FIELD(Head.Driver.Dist1X)},
    {"#DISTANZA_0_ORDINATA_TRASCINANTE_TESTA", ValueKind::Number, KIN_FIELD(Head.Driver.Dist0Y)},
    {"#DISTANZA_1_ORDINATA_TRASCINANTE_TESTA", ValueKind::Number, KIN_FIELD(Head.Driver.Dist1Y)},
    {"#INDICE_CANOTTO_TESTA", ValueKind::Integer, KIN_FIELD(Head.QuillIndex)},
    {"#TIPO_TAVOLA", ValueKind::Integer, KIN_FIELD(Table.Type)},
    {"#INDICE_TRASCINATO_TAVOLA", ValueKind::Integer, KIN_FIELD(Table.Driven.Index)},
    {"#COERENZA_TRASCINATO_TAVOLA", ValueKind::Integer, KIN_FIELD(Table.Driven.Coherence)},
    {"#BRACCIO_TRASCINATO_TAVOLA", ValueKind::Number, KIN_FIELD(Table.Driven.Arm)},
    {"#DISTANZA_TRASCINATO_TAVOLA", ValueKind::Number, KIN_FIELD(Table.Driven.Dist)},
    {"#INDICE_TRASCINANTE_TAVOLA", ValueKind::Integer, KIN_FIELD(Table.Driver.Index)},
    {"#COERENZA_TRASCINANTE_TAVOLA", ValueKind::Integer, KIN_FIELD(Table.Driver.Coherence)},
    {"#BRACCIO_TRASCINANTE_TAVOLA", ValueKind::Number, KIN_FIELD(Table.Driver.Arm)},
    {"#DISTANZA_TRASCINANTE_TAVOLA", ValueKind::Number, KIN_FIELD(Table.Driver.Dist)},
};

#undef KIN_FIELD

const char* const kTranslationKeys[3] = {"#TRS_X", "#TRS_Y", "#TRS_Z"};
const char* const kRotationKeys[3] = {"#ROT_X", "#ROT_Y", "#ROT_Z"};

// Blanks and tabs removed; the line ends at a comment '(' or the line end.
void CleanLine(const char* raw, char* out) {
  // The output is no longer than the input, so a buffer of the same size is enough. "#HOME_A =
  // 12.5 (park)" becomes "#HOME_A=12.5".
  size_t n = 0;
  for (const char* p = raw; *p && *p != '(' && *p != '\r' && *p != '\n'; ++p) {
    if (*p != ' ' && *p != '\t') out[n++] = *p;
  }
  out[n] = '\0';
}

// The result points into the line itself. Without '=' it is null; with nothing after '=' it is an
// empty string, which the readers below turn into 0.
const char* ValueOf(const char* line) {
  const char* eq = std::strchr(line, '=');
  return eq ? eq + 1 : nullptr;
}

// Conversion stops at the first character that is not a digit, so "2.7" gives 2 and text without a
// leading number gives 0.
int32_t ReadInteger(const char* v) { return static_cast<int32_t>(std::strtol(v, nullptr, 10)); }

// A number, or "[D<n>" (optionally negated by a leading '-') for flat parameter n.
double ReadNumber(const char* v) {
  double sign = 1.0;
  const char* p = v;
  // Only the negated parameter form needs its sign handled here; for a plain "-5.2" the sign is
  // left to strtod.
  if (p[0] == '-' && p[1] == '[' && p[2] == 'D') sign = -1.0, ++p;
  if (p[0] == '[' && p[1] == 'D') {
    int32_t n = 0;
    // The bound on n keeps the product in range: the largest value still multiplied is 99999999,
    // which gives at most 999999999 and fits an int32_t.
    for (p += 2; *p >= '0' && *p <= '9' && n < 100000000; ++p) n = n * 10 + (*p - '0');
    // The parameter is read now and its value stored, so a later change of the parameter takes
    // effect at the next read of the table.
    return sign * ParamByNumber(n);
  }
  return std::strtod(v, nullptr);
}

// The result indexes the three angles (A 0, B 1, C 2); -1 marks any other character, lower case
// included, and must be tested before indexing.
int32_t LetterIndex(char letter) {
  return (letter == 'A' || letter == 'B' || letter == 'C') ? letter - 'A' : -1;
}

// The initial tool letter '?' gives -1, which the displacement code takes as no tool axis.
int32_t AxisOfLetter(char letter) {
  return (letter == 'X' || letter == 'Y' || letter == 'Z') ? letter - 'X' : -1;
}

}  // namespace

HeadTableKinematics::HeadTableKinematics() { ResetFileData(); }

void HeadTableKinematics::ResetFileData() {
  // Values of an earlier table must not survive, since a key absent from the new one leaves its
  // field at the default.
  m_File = KinematicsFileData{};
  for (int i = 0; i < 3; ++i) m_File.Head.Axes[i] = m_File.Table.Axes[i] = m_AxisTable[i];
}

int32_t HeadTableKinematics::ReadFile(const char* path) {
  ResetFileData();
  FILE* f = krn::fopen(path, "r");
  // A file that cannot be opened counts as a failed parse and leaves the freshly reset data.
  int32_t ok = f ? ParseLines([f](char* raw, int size) { return std::fgets(raw, size, f); }) : 0;
  if (f) std::fclose(f);
  return Parsed(ok);
}

// The pieces fgets would give; the carriage returns stay, as a line ends at the first one.
int32_t HeadTableKinematics::ReadText(const std::string& bytes) {
  ResetFileData();
  // The lambda holds this position by reference, so each call goes on where the previous one
  // stopped.
  size_t at = 0;
  return Parsed(ParseLines([&](char* raw, int size) -> char* {
    if (at >= bytes.size()) return nullptr;
    size_t n = 0;
    // One place is kept for the terminating zero, as fgets does: a size of 200 takes at most 199
    // bytes.
    while (n + 1 < static_cast<size_t>(size) && at < bytes.size()) {
      raw[n++] = bytes[at];
      if (bytes[at++] == '\n') break;
    }
    raw[n] = '\0';
    return raw;
  }));
}

// A failed parse may leave header values and transforms partly filled; type 0 makes DisplacementOf
// return zeros for them. A complete table of another type, say 3, also returns 0 but keeps its
// type number.
int32_t HeadTableKinematics::Parsed(int32_t ok) {
  if (!ok) {
    m_File.Type = 0;
    return 0;
  }
  return (m_File.Type == 1 || m_File.Type == 2) ? 1 : 0;
}

// 1 when the file is complete, 0 on an error.
template <class Next>
int32_t HeadTableKinematics::ParseLines(Next next) {
  // The state moves from before the header to the header, then alternates between the gap and a
  // transform block. `closed` counts finished blocks and is also the index of the block being
  // filled.
  enum { kBefore, kHeader, kBetween, kInBlock } where = kBefore;
  int32_t closed = 0;
  char raw[kLineSize], line[kLineSize];
  while (next(raw, static_cast<int>(sizeof raw))) {
    CleanLine(raw, line);
    if (!line[0]) continue;
    if (where == kBefore) {
      if (std::strstr(line, "#START_HEADER")) where = kHeader;
    } else if (where == kHeader) {
      if (std::strstr(line, "#END_HEADER")) {
        // With a count of 0, which is also the default when the header gives none, the table is
        // complete here and no block is looked for.
        if (closed >= m_File.TransformCount) return 1;
        where = kBetween;
      } else if (!ParseHeaderLine(line)) {
        return 0;
      }
    } else if (where == kBetween) {
      // Text between blocks is skipped, so it cannot cause an error.
      if (!std::strstr(line, "#START_TRASF")) continue;
      if (closed >= KinematicsFileData::kMaxTransforms) return 0;
      where = kInBlock;
    } else if (std::strstr(line, "#END_TRASF")) {
      // Reading stops at the end of the last announced block; with a count of 2, whatever follows
      // the second one is not looked at.
      if (++closed == m_File.TransformCount) return 1;
      where = kBetween;
    } else if (!ParseTransformLine(line, m_File.Transforms[closed])) {
      return 0;
    }
  }
  // The input ran out. A table that announces 3 transforms but closes 2 ends here with 0, as does
  // one that stops inside its header or a block.
  return where == kBetween && closed >= m_File.TransformCount;
}

int32_t HeadTableKinematics::ParseHeaderLine(const char* line) {
  for (const HeaderKey& k : kHeaderKeys) {
    if (!std::strstr(line, k.Key)) continue;
    const char* v = ValueOf(line);
    // A flag key without '=' is accepted and leaves the flag as it was; a number or integer key
    // without a value fails the whole read.
    if (!v) return k.Kind == ValueKind::Flag ? 1 : 0;
    void* field = k.Field(m_File);
    if (k.Kind == ValueKind::Number) *static_cast<double*>(field) = ReadNumber(v);
    else if (k.Kind == ValueKind::Flag) *static_cast<int32_t*>(field) = ReadInteger(v) == 1;
    else *static_cast<int32_t*>(field) = ReadInteger(v);
    // A count outside 0..20 would address transforms that do not exist.
    if (field == &m_File.TransformCount)
      return m_File.TransformCount >= 0 && m_File.TransformCount <= KinematicsFileData::kMaxTransforms;
    return 1;
  }
  // A line with no known key is accepted, so a header may carry further entries.
  return 1;
}

// Fills one axis of the translation or rotation per line. It fails only when a known key has no
// '='; unknown lines are passed over.
int32_t HeadTableKinematics::ParseTransformLine(const char* line, KinematicTransform& t) const {
  for (int i = 0; i < 3; ++i) {
    if (std::strstr(line, kTranslationKeys[i])) {
      const char* v = ValueOf(line);
      if (!v) return 0;
      t.Trs[i] = ReadNumber(v);
      return 1;
    }
  }
  for (int i = 0; i < 3; ++i) {
    if (!std::strstr(line, kRotationKeys[i])) continue;
    const char* v = ValueOf(line);
    if (!v) return 0;
    // The sign is set aside to look for an axis letter behind it; the number branch still reads
    // from v and so sees the sign.
    const char* letter = (v[0] == '+' || v[0] == '-') ? v + 1 : v;
    // The letter has to be the entire value. "#ROT_X=-B" gives kind 2, letter B and factor -1,
    // while "#ROT_X=-30" gives kind 1 and value -30.
    if (LetterIndex(letter[0]) >= 0 && letter[1] == '\0') {
      t.RotKind[i] = 2;
      t.RotLetter[i] = letter[0];
      t.RotFactor[i] = v[0] == '-' ? -1.0 : 1.0;
    } else {
      t.RotKind[i] = 1;
      t.RotValue[i] = ReadNumber(v);
      // The value already carries its sign, and TransformPoint multiplies it by the factor, so a
      // -1 left by an earlier letter line for the same axis would turn it round.
      t.RotFactor[i] = 1.0;
    }
    return 1;
  }
  return 1;
}

// The numbers reach the head and table data at the next reset, not at once.
void HeadTableKinematics::SetKinematicAxes(const int32_t axes[6]) {
  for (int i = 0; i < 6; ++i) m_AxisTable[i] = axes[i];
}

void HeadTableKinematics::SetVectorA(double x, double y, double z) {
  m_VectorA[0] = x, m_VectorA[1] = y, m_VectorA[2] = z;
}

void HeadTableKinematics::GetVectorA(double& x, double& y, double& z) const {
  x = m_VectorA[0], y = m_VectorA[1], z = m_VectorA[2];
}

void HeadTableKinematics::SetVectorB(double x, double y, double z) {
  m_VectorB[0] = x, m_VectorB[1] = y, m_VectorB[2] = z;
}

void HeadTableKinematics::GetVectorB(double& x, double& y, double& z) const {
  x = m_VectorB[0], y = m_VectorB[1], z = m_VectorB[2];
}

void HeadTableKinematics::GetOffsetVector(double& x, double& y, double& z) const {
  x = m_Offset[0], y = m_Offset[1], z = m_Offset[2];
}

// The letter decides along which coordinate the lengths act in DisplacementOf; the index is just
// kept for GetToolAxisIndex.
void HeadTableKinematics::SetTool(int32_t toolAxisIndex, double fixedLength, char toolAxisLetter) {
  m_ToolAxisIndex = toolAxisIndex;
  m_FixedLength = fixedLength;
  m_ToolAxisLetter = toolAxisLetter;
}

// The angles are in degrees and replace those given by SetMove, as both share m_Angles.
void HeadTableKinematics::SetWorkPoint(double x, double y, double z, double a, double b,
                                       double c) {
  m_WorkPoint[0] = x, m_WorkPoint[1] = y, m_WorkPoint[2] = z;
  m_Angles[0] = a, m_Angles[1] = b, m_Angles[2] = c;
}

int32_t HeadTableKinematics::UsesRotaryAxis(char letter) const {
  for (int32_t k = 0; k < m_File.TransformCount; ++k) {
    const KinematicTransform& t = m_File.Transforms[k];
    for (int i = 0; i < 3; ++i)
      if (t.RotKind[i] == 2 && t.RotLetter[i] == letter) return 1;
  }
  return 0;
}

// The first transform driven by the letter decides, giving 1 or -1; 0 means that no transform in
// use is driven by it.
double HeadTableKinematics::GetRotaryFactor(char letter) const {
  for (int32_t k = 0; k < m_File.TransformCount; ++k) {
    const KinematicTransform& t = m_File.Transforms[k];
    for (int i = 0; i < 3; ++i)
      if (t.RotKind[i] == 2 && t.RotLetter[i] == letter) return t.RotFactor[i];
  }
  return 0.0;
}

// Stores the inputs without computing: the displacement stays 0 until UpdateDisplacement runs.
int32_t HeadTableKinematics::SetMove(double a, double b, double c, const double vectorB[3],
                                     const double offset[3]) {
  m_Angles[0] = a, m_Angles[1] = b, m_Angles[2] = c;
  TakePoint(vectorB, offset);
  return Prepare();
}

// Accepted in any state, so an active transformation goes back to prepared.
int32_t HeadTableKinematics::Prepare() {
  m_State = 1;
  return 1;
}

// Refused while active, which Deactivate has to end.
int32_t HeadTableKinematics::Unprepare() { return SwitchOffUnless(2); }

int32_t HeadTableKinematics::ActivateWithPoint(const double vectorB[3], const double offset[3]) {
  TakePoint(vectorB, offset);
  return Activate();
}

// The null offset keeps the one taken earlier.
int32_t HeadTableKinematics::ActivateWithVector(const double vectorB[3]) {
  return ActivateWithPoint(vectorB, nullptr);
}

// The vector B and, unless null, the offset taken; the displacement starts again from 0.
void HeadTableKinematics::TakePoint(const double vectorB[3], const double offset[3]) {
  for (int i = 0; i < 3; ++i) {
    m_VectorB[i] = vectorB[i];
    if (offset != nullptr) m_Offset[i] = offset[i];
    m_Displacement[i] = 0.0;
  }
}

// Leaves vector, offset and displacement as they are, so what was computed while prepared goes on
// being used.
int32_t HeadTableKinematics::Activate() {
  m_State = 2;
  return 1;
}

// Refused while merely prepared; when already off it succeeds and changes nothing.
int32_t HeadTableKinematics::Deactivate() { return SwitchOffUnless(1); }

// Off from either of prepared and active; refused in `other`, which is left its own way.
int32_t HeadTableKinematics::SwitchOffUnless(int32_t other) {
  if (m_State == other) return 0;
  m_State = 0;
  return 1;
}

// Each rotation starts from the translated point; a later rotation overwrites the two
// coordinates it produces.
void HeadTableKinematics::TransformPoint(const KinematicTransform& t, const double angles[3],
                                         double p[3]) const {
  // x, y and z keep the translated point for all three rotations, while p collects the results.
  double x = p[0] + t.Trs[0], y = p[1] + t.Trs[1], z = p[2] + t.Trs[2];
  p[0] = x, p[1] = y, p[2] = z;
  double theta[3];
  for (int i = 0; i < 3; ++i) {
    double a = 0.0;
    if (t.RotKind[i] == 1) a = t.RotValue[i] * t.RotFactor[i];
    else if (t.RotKind[i] == 2 && LetterIndex(t.RotLetter[i]) >= 0)
      a = angles[LetterIndex(t.RotLetter[i])] * t.RotFactor[i];
    // A zero angle must skip its rotation, not run it with cosine 1: with X at 90 and Z at 0
    // degrees, a Z step would put the plain translated y back over the one X produced.
    theta[i] = a != 0.0 ? a * MATH_PI / 180.0 : 0.0;
  }
  if (theta[0] != 0.0) {
    p[1] = std::cos(theta[0]) * y - std::sin(theta[0]) * z;
    p[2] = std::sin(theta[0]) * y + std::cos(theta[0]) * z;
  }
  if (theta[1] != 0.0) {
    p[2] = std::cos(theta[1]) * z - std::sin(theta[1]) * x;
    p[0] = std::sin(theta[1]) * z + std::cos(theta[1]) * x;
  }
  // For the translated point (1, 0, 0) and 90 degrees this gives (0, 1, 0).
  if (theta[2] != 0.0) {
    p[0] = std::cos(theta[2]) * x - std::sin(theta[2]) * y;
    p[1] = std::sin(theta[2]) * x + std::cos(theta[2]) * y;
  }
}

// Transforms apply in the order of the file, each to the result of the one before; with none, the
// point comes out unchanged.
void HeadTableKinematics::Chain(const double in[3], const double angles[3], double out[3]) const {
  for (int i = 0; i < 3; ++i) out[i] = in[i];
  for (int32_t k = 0; k < m_File.TransformCount; ++k) TransformPoint(m_File.Transforms[k], angles, out);
}

int32_t HeadTableKinematics::ToolAxisFromLetter() const { return AxisOfLetter(m_ToolAxisLetter); }

// Table: the workpiece point turned by the angles less the same point at home. Head: the tool
// vector turned by the angles less the origin at home.
void HeadTableKinematics::DisplacementOf(const double p[3], const double angles[3], bool withTool,
                                         double out[3]) const {
  // Cleared first so that each early return yields zeros; `out` must therefore not be the same
  // array as `p`.
  out[0] = out[1] = out[2] = 0.0;
  if (m_File.TransformCount <= 0) return;
  double q[3] = {}, moved[3], home[3];
  int32_t axis = ToolAxisFromLetter();
  if (m_File.Type == 1) {
    // With one transform driven by C, home 0 and C at 90, the point (10, 0, 0) moves to (0, 10,
    // 0), so the displacement is (-10, 10, 0). With the angles at home it is 0.
    for (int i = 0; i < 3; ++i) q[i] = p[i] - m_VectorA[i] + m_Offset[i];
    if (withTool && axis >= 0) q[axis] -= m_FixedLength + m_ToolLength;
    Chain(q, angles, moved);
    Chain(q, m_File.Home, home);
  } else if (m_File.Type == 2) {
    // The point p plays no part for a head. With lengths 100 and 50 along Z, a zero offset and one
    // transform turning A about X, A at 90 gives (0, -150, 0); A at 0 gives (0, 0, 150), so the
    // length itself is part of the result.
    if (axis >= 0) q[axis] = m_FixedLength + m_ToolLength + m_Offset[axis];
    const double origin[3] = {};
    Chain(q, angles, moved);
    Chain(origin, m_File.Home, home);
  } else {
    return;
  }
  for (int i = 0; i < 3; ++i) out[i] = moved[i] - home[i];
}

// Takes the point of SetWorkPoint and, for a table, subtracts the tool lengths.
void HeadTableKinematics::ComputeDisplacement() {
  DisplacementOf(m_WorkPoint, m_Angles, true, m_Displacement);
}

void HeadTableKinematics::UpdateDisplacement() {
  // Without a usable table the earlier displacement stays, whereas DisplacementOf would clear it.
  if (m_File.TransformCount <= 0 || (m_File.Type != 1 && m_File.Type != 2)) return;
  // Leaving out the tool affects a table only; for a head the lengths are in the vector either
  // way.
  DisplacementOf(m_VectorB, m_Angles, false, m_Displacement);
}

void HeadTableKinematics::GetDisplacement(double& x, double& y, double& z) const {
  // Read once, so both comparisons judge the same value even if another thread changes the state
  // in between.
  const int32_t state = m_State;
  bool on = state == 1 || state == 2;
  x = on ? m_Displacement[0] : 0.0;
  y = on ? m_Displacement[1] : 0.0;
  z = on ? m_Displacement[2] : 0.0;
}

// Brings a point back through the rotations one axis at a time, without the tool lengths.
void HeadTableKinematics::InverseRotatePoint(double& x, double& y, double& z) {
  if (m_File.Type == 2) return;
  double savedFixed = m_FixedLength, savedTool = m_ToolLength, saved[3];
  for (int i = 0; i < 3; ++i) saved[i] = m_Angles[i];
  // ComputeDisplacement includes the tool lengths for a table, so they are set to 0 for the steps
  // below.
  m_FixedLength = m_ToolLength = 0.0;
  double p[3] = {x + m_VectorB[0] + m_Displacement[0], y + m_VectorB[1] + m_Displacement[1],
                 z + m_VectorB[2] + m_Displacement[2]};
  // One negated angle per step, the others at 0, in the order A, B, C.
  const double steps[3][3] = {{-saved[0], 0.0, 0.0}, {0.0, -saved[1], 0.0}, {0.0, 0.0, -saved[2]}};
  for (const auto& s : steps) {
    SetWorkPoint(p[0], p[1], p[2], s[0], s[1], s[2]);
    ComputeDisplacement();
    // The displacement is the turned point less the point at home, so adding it moves p on; the
    // next step starts from there.
    for (int i = 0; i < 3; ++i) p[i] += m_Displacement[i];
  }
  x = p[0] - m_VectorB[0], y = p[1] - m_VectorB[1], z = p[2] - m_VectorB[2];
  // SetWorkPoint replaced the angles in each step, so they are put back together with the two
  // lengths.
  for (int i = 0; i < 3; ++i) m_Angles[i] = saved[i];
  m_FixedLength = savedFixed;
  m_ToolLength = savedTool;
}
