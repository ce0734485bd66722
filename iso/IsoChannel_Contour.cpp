// Tool-radius compensation worked out ahead of execution: the profile from a G41/G42/G39 block
// up to its G40 or M30 is read from the compiled program, the tool-centre end point of every
// element is computed and written back into the block's records, so that the executor runs the
// compensated path as if it had been programmed. Where two offset elements do not meet, the
// spare records that the compiler appends to every compensated line become a connecting move.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/CNC.h"
#include "core/MATH_Module.h"
#include "core/math/MathPi.h"
#include "core/params/AxisParams.h"
#include "iso/IsoChannel.h"

namespace {

using Pt = IsoChannel::PlanePoint;

bool IsG(const BlockWord& w, double value) { return w.letter == 'G' && w.value == value; }

bool EndsProfile(const BlockWord* w) {
  return IsG(w[0], 40.0) || (w[0].letter == 'M' && w[0].value == 30.0);
}

// The integral motion code 0..5 of a group, -1 for any other group.
int32_t MotionCode(const BlockWord* w) {
  if (w[0].letter != 'G') return -1;
  double g = w[0].value;
  if (g < 0.0 || g > 5.0 || g != std::floor(g)) return -1;
  return static_cast<int32_t>(g);
}

double ArcDirection(int32_t g) { return (g == 2 || g == 4) ? 1.0 : -1.0; }

int32_t OtherSide(int32_t code) { return code == 41 ? 42 : 41; }

Pt Offset(Pt p, double r, double angle) {
  return Pt{p.x + r * std::cos(angle), p.y + r * std::sin(angle)};
}

// The tool-side normal of an arc at a point: that of its tangent in travel order.
double ArcNormal(int32_t code, Pt c, double direction, Pt p) {
  Pt t1, t2;
  IsoChannel::ArcTangentPoints(c.x, c.y, direction, p.x, p.y, t1.x, t1.y, t2.x, t2.y);
  return IsoChannel::CompensationNormal(code, t1, t2);
}

bool Within(Pt a, Pt b, double limit) { return std::hypot(a.x - b.x, a.y - b.y) <= limit; }

double Sign(double v) { return v < 0.0 ? -1.0 : 1.0; }

// A failing line is reported as itself; line 0 must not read as success.
int32_t Failed(int32_t line) { return line > 0 ? line : -1; }

// The next word group from (block, first) on, stepping over finished blocks: its end index, with
// block and first moved to where it starts; 0 when the program ends first, -1 when a block
// cannot be read. `read(block, first)` reads one block's group.
template <class Read>
int32_t ReadNextGroup(int32_t blocks, int32_t& block, int32_t& first, Read read) {
  for (; block < blocks; ++block, first = 0) {
    int32_t n = read(block, first);
    if (n != 0) return n;
  }
  return 0;
}

}  // namespace

// The element after the one being compensated: kind 0 the profile ends, 1 a line, 2 an arc.
struct IsoChannel::ElementLook {
  int32_t kind = 0;
  Pt f;
  Pt c;
  double direction = 1.0;
};

bool IsoChannel::IsDiameterLetter(uint8_t letter) const {
  for (int32_t i = 0; i < m_AxisCount; ++i) {
    if (GetAxisLetter(i) != letter && GetCentreLetter(i) != letter) continue;
    int32_t m = GetMachineAxis(i);
    if (m >= 0 && axp::Get(m, axp::DIAMETER) == 1.0) return true;
  }
  return false;
}

// Reads on from the record after the element to the next element of the plane; 0 found (or
// the profile ends), 1 when the program cannot be read or ends first.
int32_t IsoChannel::LookAheadElement(int32_t modal, AxisRecord* records, int32_t slot,
                                     int32_t block, int32_t next, double ex, double ey,
                                     ElementLook* look) {
  int32_t a1 = m_PlaneAxis1, a2 = m_PlaneAxis2;
  records[a1].end = ex;
  records[a2].end = ey;
  BlockWord w[BLOCK_WORDS];
  auto read = [&](int32_t b, int32_t i) { return ReadBlockWords(slot, b, i, w, modal, records, 0); };
  for (int32_t b = block, i = next;;) {
    int32_t n = ReadNextGroup(m_Programs[slot].GetBlockCount(), b, i, read);
    if (n <= 0) return 1;
    i = n;
    if (EndsProfile(w)) {
      look->kind = 0;
      return 0;
    }
    int32_t g = MotionCode(w);
    if (g < 0) continue;
    int32_t count = GetWordCount(w);
    Pt f{ex, ey};
    Pt c{records[a1].centre, records[a2].centre};
    bool named = false;
    for (int32_t k = 1; k < count; ++k) {
      int32_t axis = ChannelAxisOfLetter(w[k].letter);
      if (axis == a1) f.x = w[k].value;
      else if (axis == a2) f.y = w[k].value;
      else if (g >= 2 && g <= 3 && w[k].letter == GetCentreLetter(a1)) c.x = w[k].value;
      else if (g >= 2 && g <= 3 && w[k].letter == GetCentreLetter(a2)) c.y = w[k].value;
      else continue;
      if (axis == a1 || axis == a2) named = true;
    }
    if (g <= 1) {
      if (!named) continue;
      look->kind = 1;
      look->f = f;
      return 0;
    }
    look->kind = 2;
    look->f = f;
    look->direction = ArcDirection(g);
    if (g >= 4 && count >= 4)
      MATH_Module::ArcCenterFromRadius(ex, ey, f.x, f.y, w[3].value, look->direction, c.x, c.y);
    look->c = c;
    return 0;
  }
}

// The spare records of the block become G1 to the programmed junction point (ex, ey); the
// element's offset path then starts from the tangent point (tx, ty), which becomes the new end.
int32_t IsoChannel::WriteConnectingMove(int32_t slot, int32_t block, double tx, double ty,
                                        double& ex, double& ey) {
  CompiledProgram& p = m_Programs[slot];
  if (block < 0 || block >= p.GetBlockCount()) return 1;
  BlockEntry e = p.GetBlock(block);
  int32_t k = 0;
  CompiledStatement s;
  for (; k < e.statementCount; ++k) {
    if (!p.GetStatement(e.firstStatement + k, &s)) return 1;
    if ((s.flags & (CS_GROUP | CS_FILLER)) == (CS_GROUP | CS_FILLER)) break;
  }
  if (k + 2 >= e.statementCount) return 1;
  int32_t a1 = m_PlaneAxis1, a2 = m_PlaneAxis2;
  const struct {
    uint8_t code;
    double value;
  } words[3] = {{'G', 1.0},
                {GetAxisLetter(a1), IsDiameterLetter(GetAxisLetter(a1)) ? 2.0 * ex : ex},
                {GetAxisLetter(a2), IsDiameterLetter(GetAxisLetter(a2)) ? 2.0 * ey : ey}};
  for (int32_t j = 0; j < 3; ++j) {
    int32_t index = e.firstStatement + k + j;
    if (!p.GetStatement(index, &s) || !(s.flags & CS_FILLER)) return 1;
    s.code = words[j].code;
    s.value = words[j].value;
    if (!p.SetStatement(index, s)) return 1;
  }
  ex = tx;
  ey = ty;
  return 0;
}

int32_t IsoChannel::CompensateLineElement(int32_t modal, AxisRecord* records, int32_t slot,
                                          int32_t block, int32_t next, int32_t code,
                                          int32_t previousCode, double r, double angle,
                                          double sx, double sy, double& ex, double& ey,
                                          double& outX, double& outY) {
  outX = ex;
  outY = ey;
  if (code == 40 || r == 0.0) return 0;
  if (code == 39) {
    double theta = angle * MATH_PI / 180.0;
    outX = ex + r * std::cos(theta);
    outY = ey + r * std::sin(theta);
    return 0;
  }
  if (code != 41 && code != 42) return 0;
  ElementLook look;
  if (LookAheadElement(modal, records, slot, block, next, ex, ey, &look)) return 1;
  Pt s{sx, sy}, e{ex, ey}, out;
  if (look.kind == 0) {
    out = Offset(e, r, CompensationNormal(code, s, e));
  } else if (look.kind == 1 && previousCode == 40) {
    out = Offset(e, r, CompensationNormal(code, e, look.f));
  } else if (look.kind == 1) {
    return RadiusCompLineCorner(code, r, s, e, e, look.f, outX, outY) ? 1 : 0;
  } else if (previousCode == 40) {
    out = Offset(e, r, ArcNormal(code, look.c, look.direction, e));
  } else {
    int32_t res = RadiusCompArcCorner(0, code, r, s, e, e, look.f, look.c, look.direction,
                                      outX, outY);
    if (res == 0) return 0;
    if (res == 2) return 1;
    // The offset line misses the offset arc: end on the arc's offset tangent and connect.
    Pt t1, t2;
    ArcTangentPoints(look.c.x, look.c.y, look.direction, e.x, e.y, t1.x, t1.y, t2.x, t2.y);
    if (RadiusCompLineCorner(code, r, s, e, t1, t2, out.x, out.y)) return 1;
    if (!Within(out, e, std::fabs(2.0 * r))) return 1;
    if (WriteConnectingMove(slot, block, t1.x, t1.y, ex, ey)) return 1;
  }
  outX = out.x;
  outY = out.y;
  return 0;
}

int32_t IsoChannel::CompensateArcElement(int32_t modal, AxisRecord* records, int32_t slot,
                                         int32_t block, int32_t next, int32_t code, double r,
                                         double sx, double sy, double& ex, double& ey,
                                         double cx, double cy, double direction, double& outX,
                                         double& outY) {
  outX = ex;
  outY = ey;
  if (code == 40 || r == 0.0 || (code != 41 && code != 42)) return 0;
  ElementLook look;
  if (LookAheadElement(modal, records, slot, block, next, ex, ey, &look)) return 1;
  Pt s{sx, sy}, e{ex, ey}, c{cx, cy}, out, t1, t2;
  int32_t other = OtherSide(code);
  double limit = std::fabs(2.0 * r);
  if (look.kind == 0) {
    out = Offset(e, r, ArcNormal(code, c, direction, e));
    outX = out.x;
    outY = out.y;
    return 0;
  }
  if (look.kind == 2) {
    int32_t res = RadiusCompArcArcCorner(0, code, r, s, e, c, direction, e, look.f, look.c,
                                         look.direction, outX, outY);
    if (res == 0) return 0;
    if (res == 2) return 1;
    // Run the arc backwards against the next arc's tangent, else against its own.
    ArcTangentPoints(look.c.x, look.c.y, look.direction, e.x, e.y, t1.x, t1.y, t2.x, t2.y);
    res = RadiusCompArcCorner(0, other, r, t2, t1, e, s, c, -direction, out.x, out.y);
    if (res == 2) return 1;
    if (res == 1) {
      ArcTangentPoints(c.x, c.y, direction, e.x, e.y, t1.x, t1.y, t2.x, t2.y);
      if (RadiusCompArcCorner(0, other, r, t2, t1, e, s, c, -direction, out.x, out.y)) return 1;
    }
    if (!Within(out, e, limit)) return 1;
  } else {
    int32_t res =
        RadiusCompArcCorner(0, other, r, look.f, e, e, s, c, -direction, outX, outY);
    if (res == 0) return 0;
    if (res == 2) return 1;
    // The arc's offset misses the next line's: leave the arc at its own offset end and run
    // along its tangent into the corner with the line.
    ArcTangentPoints(c.x, c.y, direction, e.x, e.y, t1.x, t1.y, t2.x, t2.y);
    if (RadiusCompArcCorner(0, other, r, t2, t1, e, s, c, -direction, out.x, out.y)) return 1;
    if (!Within(out, e, limit)) return 1;
    Pt q;
    if (RadiusCompLineCorner(code, r, t1, t2, e, look.f, q.x, q.y)) return 1;
    if (!Within(q, out, limit)) return 1;
  }
  if (WriteConnectingMove(slot, block, t1.x, t1.y, ex, ey)) return 1;
  outX = out.x;
  outY = out.y;
  return 0;
}

int32_t IsoChannel::RewriteBlockWords(int32_t slot, int32_t block, int32_t first,
                                      const BlockWord* words, int32_t& next) {
  if (slot < 0 || slot >= PROGRAM_SLOTS) return 1;
  CompiledProgram& p = m_Programs[slot];
  if (block < 0 || block >= p.GetBlockCount() || first < 0) return 1;
  int32_t count = GetWordCount(words);
  int32_t inserted = 0;
  // A group read under the modal motion code has one word more than it has records.
  BlockEntry e = p.GetBlock(block);
  CompiledStatement head;
  int32_t shift = (first < e.statementCount && p.GetStatement(e.firstStatement + first, &head) &&
                   head.code != words[0].letter)
                      ? 1
                      : 0;
  for (int32_t i = 1; i < count; ++i) {
    e = p.GetBlock(block);
    uint8_t letter = words[i].letter;
    double value = IsDiameterLetter(letter) ? 2.0 * words[i].value : words[i].value;
    bool cornerPassed = false;
    int32_t found = -1;
    CompiledStatement s;
    for (int32_t k = first; k < e.statementCount; ++k) {
      if (!p.GetStatement(e.firstStatement + k, &s)) return 1;
      if (s.code == letter) {
        found = k;
        break;
      }
      if (s.code == 'G' && s.value == 8.0) cornerPassed = true;
    }
    if (found >= 0) {
      if (letter == 'G') continue;
      s.value = value;
      s.flags = static_cast<uint8_t>((s.flags & ~(CS_VARIABLE | CS_INDIRECT)) | CS_REWRITTEN);
      if (!p.SetStatement(e.firstStatement + found, s)) return 1;
      continue;
    }
    if (cornerPassed) continue;
    // A word the reader completed (an arc's missing coordinate or centre) goes into the block.
    int32_t at = first + i - shift;
    if (at > e.statementCount) at = e.statementCount;
    if (!p.InsertStatement(e.firstStatement + at, CompiledStatement{CS_REWRITTEN, letter, value},
                           block))
      return 1;
    ++inserted;
  }
  next += inserted;
  return 0;
}

// The radius word of a G4/G5 arc for the offset arc; 0 done, 1 when the arc cannot be offset.
int32_t IsoChannel::CompensateRadiusWord(int32_t code, int32_t g, double r,
                                         const double* compStart, const double* compEnd,
                                         double pc1, double pc2, double* value) {
  // Only G41 and G42 move an arc; under G39 it keeps its programmed end, so its radius too.
  if (code != 41 && code != 42) return 0;
  double radius = *value;
  if (radius == 0.0) return 1;
  double sign = Sign(radius), size = std::fabs(radius);
  bool grows = (code == 41 && g == 4) || (code == 42 && g == 5);
  double trial = (grows ? size + r : size - r) * sign;
  int32_t a1 = m_PlaneAxis1, a2 = m_PlaneAxis2;
  double cx = 0.0, cy = 0.0;
  MATH_Module::ArcCenterFromRadius(compStart[a1], compStart[a2], compEnd[a1], compEnd[a2], trial,
                                   ArcDirection(g), cx, cy);
  double t = std::fabs(trial);
  int32_t decimals = t < 0.01 ? 4 : (t < 0.1 ? 3 : (t < 1.0 ? 2 : 1));
  double tol = t < 0.01 ? 0.00011 : (t < 0.1 ? 0.0011 : (t < 1.0 ? 0.011 : 0.11));
  bool same = std::fabs(MATH_Module::RoundDecimals(cx, decimals) -
                        MATH_Module::RoundDecimals(pc1, decimals)) <= tol &&
              std::fabs(MATH_Module::RoundDecimals(cy, decimals) -
                        MATH_Module::RoundDecimals(pc2, decimals)) <= tol;
  double s = sign * (same ? 1.0 : -1.0);
  if (grows) {
    *value = (size + r) * s;
    return 0;
  }
  if (size < r) return 1;
  *value = (size - r) * s;
  return 0;
}

// The fillet radius or chamfer length of G8 for the offset corner; 0 done, 1 swallowed.
int32_t IsoChannel::CompensateCornerWord(int32_t code, double r, BlockWord* word) {
  double v = word->value;
  if (v == 0.0 || (code != 41 && code != 42)) return 0;
  double s = v / std::fabs(v), size = std::fabs(v);
  if (word->letter == 'R') {
    if (code == 41) {
      if (s < 0.0 && size < r) return 1;
      word->value = (s * r + size) * s;
    } else {
      if (s > 0.0 && size < r) return 1;
      word->value = (size - s * r) * s;
    }
    return 0;
  }
  if (word->letter == 'L') {
    const double kTan = std::tan(0.39269909262657166) * r - r;
    double w = code == 41 ? size - kTan * s : kTan * s + size;
    if (w < 0.0) return 1;
    word->value = s * w;
  }
  return 0;
}

int32_t IsoChannel::ProcessContour(int32_t block) {
  ExecutionPosition pos;
  GetExecutionPosition(&pos);
  pos.block = block;
  int32_t slot = pos.slot;
  if (slot < 0 || slot >= PROGRAM_SLOTS) return -1;
  AxisRecord work[CHANNEL_AXES];
  std::memcpy(work, m_AxisRecords, sizeof work);
  auto lineOf = [&](int32_t b) {
    ExecutionPosition p = pos;
    p.block = b;
    return GetSourceLineOfBlock(p);
  };
  int32_t line0 = lineOf(block);
  if (RunsLineByLine()) return Failed(line0);
  CompiledProgram& program = m_Programs[slot];
  int32_t blocks = program.GetBlockCount();
  if (block < 0 || block >= blocks) return -1;
  int32_t a1 = m_PlaneAxis1, a2 = m_PlaneAxis2;
  if (a1 < 0 || a1 >= CHANNEL_AXES || a2 < 0 || a2 >= CHANNEL_AXES) return Failed(line0);

  // The end of the profile: the first G40 or M30.
  BlockWord w[BLOCK_WORDS];
  int32_t endBlock = -1;
  auto readFirst = [&](int32_t b, int32_t i) {
    return ReadBlockWords(slot, b, i, w, m_MotionCode, work, 0);
  };
  for (int32_t b = block, i = 0; endBlock < 0;) {
    int32_t n = ReadNextGroup(blocks, b, i, readFirst);
    if (n < 0) return Failed(lineOf(b));
    // A profile that runs off the program's end fails on its last block.
    if (n == 0) return Failed(lineOf(blocks - 1));
    i = n;
    if (EndsProfile(w)) endBlock = b;
  }
  int32_t line1 = lineOf(endBlock);

  // Recompile the range from its source: an earlier pass leaves rewritten records behind.
  m_CompileCompensation = 0;
  for (int32_t line = line0; line >= 0 && line <= line1; ++line) {
    const char* text = m_Sources[slot].GetLine(line);
    if (text == nullptr) break;
    if (CompileLine(slot, text, line, block + (line - line0), m_CompileCompensation) < 0)
      return Failed(line);
  }

  double progStart[CHANNEL_AXES], progEnd[CHANNEL_AXES];
  double compStart[CHANNEL_AXES], compEnd[CHANNEL_AXES];
  for (int32_t a = 0; a < CHANNEL_AXES; ++a) {
    double p = m_Kind == CH_GRAPHIC ? m_AxisRecords[a].end : GetAxisPosition(a);
    progStart[a] = progEnd[a] = compStart[a] = compEnd[a] = p;
  }
  double scale = m_AxisScale[a1];
  double r = GetRadiusCompensation(a1) / scale;
  if (!std::isfinite(r)) return Failed(line0);
  int32_t m = m_MotionCode;
  int32_t code = 40, previous = 40;
  double angle = 0.0;

  auto readNext = [&](int32_t b, int32_t i) { return ReadBlockWords(slot, b, i, w, m, work, 0); };
  for (int32_t b = block, i = 0;;) {
    for (int32_t a = 0; a < CHANNEL_AXES; ++a) work[a].end = progStart[a];
    int32_t n = ReadNextGroup(blocks, b, i, readNext);
    if (n < 0) return Failed(lineOf(b));
    if (n == 0) return Failed(lineOf(blocks - 1));
    BlockEntry e = program.GetBlock(b);
    CompiledStatement head;
    bool filler = i < e.statementCount &&
                  program.GetStatement(e.firstStatement + i, &head) && (head.flags & CS_FILLER);
    int32_t group = i, next = n;
    i = n;
    BlockWord copy[BLOCK_WORDS];
    std::memcpy(copy, w, sizeof copy);
    if (EndsProfile(w)) return 0;
    int32_t count = GetWordCount(w);
    // An element's ends taken: the programmed one for the next element, the offset one into the
    // group's plane words, words 1 to last - 1.
    auto takeEnds = [&](double ex, double ey, double ox, double oy, int32_t last) {
      previous = code;
      progEnd[a1] = ex;
      progEnd[a2] = ey;
      compEnd[a1] = ox;
      compEnd[a2] = oy;
      for (int32_t k = 1; k < last; ++k) {
        int32_t axis = ChannelAxisOfLetter(copy[k].letter);
        if (axis == a1) copy[k].value = ox;
        else if (axis == a2) copy[k].value = oy;
      }
    };
    if (IsG(w[0], 41.0) || IsG(w[0], 42.0)) {
      code = static_cast<int32_t>(w[0].value);
      continue;
    }
    if (IsG(w[0], 39.0)) {
      code = 39;
      angle = count >= 2 ? w[1].value : 0.0;
      continue;
    }
    int32_t g = MotionCode(w);
    for (int32_t a = 0; a < CHANNEL_AXES; ++a) compEnd[a] = compStart[a];
    if (g >= 0 && g <= 1) {
      if (!filler) m = g;
      bool named = false;
      for (int32_t k = 1; k < count; ++k) {
        int32_t axis = ChannelAxisOfLetter(w[k].letter);
        if (axis < 0 || axis >= CHANNEL_AXES) continue;
        progEnd[axis] = compEnd[axis] = w[k].value;
        if (axis == a1 || axis == a2) named = true;
      }
      if (named) {
        double ex = progEnd[a1], ey = progEnd[a2], ox = ex, oy = ey;
        if (CompensateLineElement(m, work, slot, b, next, code, previous, r, angle,
                                  progStart[a1], progStart[a2], ex, ey, ox, oy))
          return Failed(lineOf(b));
        takeEnds(ex, ey, ox, oy, count);
      }
    } else if (g >= 2) {
      if (!filler) m = g;
      double direction = ArcDirection(g);
      double c1 = work[a1].centre, c2 = work[a2].centre;
      if (g <= 3 && count >= 5) {
        int32_t x1 = ChannelAxisOfLetter(w[1].letter), x2 = ChannelAxisOfLetter(w[2].letter);
        if (x1 >= 0 && x1 < CHANNEL_AXES) work[x1].centre = w[3].value;
        if (x2 >= 0 && x2 < CHANNEL_AXES) work[x2].centre = w[4].value;
      }
      for (int32_t k = 1; k < count; ++k) {
        int32_t axis = ChannelAxisOfLetter(w[k].letter);
        if (axis >= 0 && axis < CHANNEL_AXES) progEnd[axis] = compEnd[axis] = w[k].value;
        else if (g <= 3 && w[k].letter == GetCentreLetter(a1)) c1 = w[k].value;
        else if (g <= 3 && w[k].letter == GetCentreLetter(a2)) c2 = w[k].value;
      }
      if (g >= 4 && count >= 4)
        MATH_Module::ArcCenterFromRadius(progStart[a1], progStart[a2], progEnd[a1], progEnd[a2],
                                         w[3].value, direction, c1, c2);
      double ex = progEnd[a1], ey = progEnd[a2], ox = ex, oy = ey;
      if (CompensateArcElement(m, work, slot, b, next, code, r, progStart[a1], progStart[a2],
                               ex, ey, c1, c2, direction, ox, oy))
        return Failed(lineOf(b));
      takeEnds(ex, ey, ox, oy, std::min(count, 3));
      if (g >= 4 && count >= 4 &&
          CompensateRadiusWord(code, g, r, compStart, compEnd, c1, c2, &copy[3].value))
        return Failed(lineOf(b));
    } else if (IsG(w[0], 8.0) && count >= 2 && w[1].value != 0.0) {
      if (CompensateCornerWord(code, r, &copy[1])) return Failed(lineOf(b));
    } else {
      continue;
    }
    if (RewriteBlockWords(slot, b, group, copy, next)) return Failed(lineOf(b));
    i = next;
    std::memcpy(progStart, progEnd, sizeof progStart);
    std::memcpy(compStart, compEnd, sizeof compStart);
  }
}

int32_t IsoChannel::BuildCycleContour(int32_t axis1, int32_t axis2, int32_t code, double r) {
  if (axis1 < 0 || axis1 >= CHANNEL_AXES || axis2 < 0 || axis2 >= CHANNEL_AXES) return 0;
  int32_t n = m_Profile.Count();
  if (n < 2) return 0;
  m_CompensatedContour.Clear();
  for (int32_t k = 0; k < n; ++k) {
    ContourElement el;
    if (!m_Profile.Get(k, &el) || !m_CompensatedContour.Add(el)) return 0;
  }
  auto endOf = [&](const ContourElement& el) { return Pt{el.end[axis1], el.end[axis2]}; };
  auto centreOf = [&](const ContourElement& el) {
    return Pt{el.centre[axis1], el.centre[axis2]};
  };
  // The normal of an element at one of its ends; rapid and feed moves are both straight.
  auto normalAt = [&](const ContourElement& el, Pt s, Pt e, Pt at) {
    if (el.kind <= 1) return CompensationNormal(code, s, e);
    return ArcNormal(code, centreOf(el), el.kind == 2 ? 1.0 : -1.0, at);
  };
  auto setEnd = [&](int32_t index, Pt p) {
    ContourElement el;
    if (!m_CompensatedContour.Get(index, &el)) return false;
    el.end[axis1] = p.x;
    el.end[axis2] = p.y;
    return m_CompensatedContour.Set(index, el) != 0;
  };
  ContourElement& a = m_ContourElement;
  ContourElement& prev = m_SecondContourElement;
  for (int32_t k = 1; k < n; ++k) {
    if (!m_Profile.Get(k, &a) || !m_Profile.Get(k - 1, &prev)) return 0;
    Pt s = endOf(prev), e = endOf(a), c = centreOf(a);
    double d = a.kind == 2 ? 1.0 : -1.0;
    if (k == 1 && !setEnd(0, Offset(s, r, normalAt(a, s, e, s)))) return 0;
    // The last element ends on its own offset; with a single element that is its only corner.
    if (k == n - 1 && !setEnd(k, Offset(e, r, normalAt(a, s, e, e)))) return 0;
    if (k >= n - 1) continue;
    ContourElement nx;
    if (!m_Profile.Get(k + 1, &nx)) return 0;
    if (a.kind == 0 || nx.kind == 0) return 0;
    Pt f = endOf(nx), c2 = centreOf(nx);
    double d2 = nx.kind == 2 ? 1.0 : -1.0;
    Pt out;
    int32_t res;
    if (a.kind == 1 && nx.kind == 1)
      res = RadiusCompLineCorner(code, r, s, e, e, f, out.x, out.y);
    else if (a.kind == 1)
      res = RadiusCompArcCorner(0, code, r, s, e, e, f, c2, d2, out.x, out.y);
    else if (nx.kind == 1)
      res = RadiusCompArcCorner(0, OtherSide(code), r, f, e, e, s, c, -d, out.x, out.y);
    else
      res = RadiusCompArcArcCorner(0, code, r, s, e, c, d, e, f, c2, d2, out.x, out.y);
    if (res != 0 || !setEnd(k, out)) return 0;
  }
  return 1;
}
