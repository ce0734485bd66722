// The system access statements [target]=SET s,i,v and [target]=GET s,i,[out]: outputs, waits,
// axis settings, parameter files, tool-table fields, homing, single-axis moves, geometry into
// channel variables, the touch probe, user text files and production events. Failures inside an
// operation become the flag written to the target (1, or 4 for a refused axis move); only
// unreadable operands, unwritable targets and indexes outside their tables end with 3.
#include <cstdio>
#include <cstring>

#include "core/CNC.h"
#include "core/GenmSupport.h"
#include "core/MATH_Module.h"
#include "core/ProductionLog.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "iso/IsoChannel.h"
#include "motion/AxisHoming.h"
#include "motion/AxisSettings.h"
#include "platform/kernel/files.h"

namespace {

AXES_Module& Axes() { return g_CNC.Axes(); }
PLC_Module& Plc() { return g_CNC.Plc(); }

bool IsMachineAxis(int32_t a) { return a >= 0 && a < CHANNEL_AXES; }

// The difference is taken unsigned because the millisecond counter may wrap, and a signed
// subtraction could overflow. From 2147483600 to -2147483600 it still gives 96 ms.
int32_t Since(int32_t start) {
  return static_cast<int32_t>(static_cast<uint32_t>(g_CNC.GetTimeMs()) -
                              static_cast<uint32_t>(start));
}

// Selectors that do nothing on the graphic channel but set the flag 1.
bool NotGraphicSet(int32_t s) {
  switch (s) {
    // The listed selectors go on to SetSelector, where some test the channel again: 41 and 42 then
    // do nothing, and 58 and 59 end with EXEC_INVALID. Numbers not listed, unknown ones included,
    // stop here.
    case 23: case 24: case 25: case 26: case 30: case 31: case 32: case 33: case 34: case 35:
    case 36: case 37: case 38: case 39: case 40: case 41: case 42: case 53: case 54: case 58:
    case 59:
      return false;
    default: return true;
  }
}

// Tool fields (43) and input bytes (17) are not in this list, so the graphic channel still reads
// them.
bool NotGraphicGet(int32_t s) { return s == 45 || s == 46 || s == 47 || s == 48 || s == 65; }

// Tool-table field f of a record: a double, an int, or neither (flag 1).
struct ToolField {
  double* d = nullptr;
  int32_t* i = nullptr;
};

// The pointers lead into the record itself, so a write through them changes the tool table. One
// initializer sets d, and a leading nullptr sets i instead. Number 21 and those outside 1 to 30
// leave both null, which callers turn into flag 1.
ToolField FieldOf(ToolRecord& t, int32_t f) {
  switch (f) {
    case 1: return {nullptr, &t.NPOS};
    case 2: return {&t.LEN1};
    case 3: return {&t.LEN2};
    case 4: return {&t.R};
    case 5: return {&t.WIDTH};
    case 6: return {&t.OLEN1};
    case 7: return {&t.OLEN2};
    case 8: return {&t.OR};
    case 9: return {&t.OWIDTH};
    case 10: return {&t.F_G94};
    case 11: return {&t.F_G95};
    case 12: return {&t.Vc};
    case 13: return {&t.Fz};
    case 14: return {nullptr, &t.K};
    case 15: return {&t.S};
    case 16: return {nullptr, &t.TYPE_TOOL};
    case 17: return {nullptr, &t.STATUS};
    case 18: return {nullptr, &t.TLIFE};
    case 19: return {&t.TWORK};
    case 20: return {nullptr, &t.TWINFAM};
    case 22: return {&t.CT_LTOL};
    case 23: return {&t.CT_RTOL};
    case 24: return {&t.CT_LOFS};
    case 25: return {&t.CT_ROFS};
    case 26: return {nullptr, &t.CT_TRPM};
    case 27: return {nullptr, &t.CT_VPLC};
    case 28: return {nullptr, &t.ALARM_ms};
    case 29: return {nullptr, &t.S_O_LOAD};
    case 30: return {nullptr, &t.FORM_Q};
    default: return {};
  }
}

// Only a is folded to upper case, so b must be given in capitals. The length n is needed because a
// is a piece of a longer path with no terminator of its own.
bool EqualsNoCase(const char* a, size_t n, const char* b) {
  if (std::strlen(b) != n) return false;
  for (size_t k = 0; k < n; ++k)
    if (std::toupper(static_cast<unsigned char>(a[k])) != b[k]) return false;
  return true;
}

// A user file stays on C: or D:, never climbs with "..", and never reaches the folders that
// hold the machine's configuration, PLC programs and system files or their backups.
bool IsUserFilePath(const char* path) {
  char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
  // The tests run left to right and stop at the first failure, so a string shorter than three
  // characters is not read past its end. "C:part.txt" fails for want of a separator after the
  // colon.
  if ((drive != 'C' && drive != 'D') || path[1] != ':' || (path[2] != '\\' && path[2] != '/'))
    return false;
  static const char* const kSystemFolders[] = {"SYS", "PAR", "PLC", "SYSBAK", "PARBAK", "PLCBAK"};
  bool first = true;
  for (const char* p = path + 3; *p;) {
    size_t n = std::strcspn(p, "\\/");
    if (n == 2 && p[0] == '.' && p[1] == '.') return false;
    // Empty pieces and "." do not count as the first folder, so "C:\.\sys\a.txt" is still compared
    // by "sys" and refused.
    bool named = n > 0 && !(n == 1 && p[0] == '.');
    if (named && first) {
      // The folder names are compared only when a separator follows the piece; without one, the
      // piece is the file name.
      if (p[n] != 0)
        for (const char* f : kSystemFolders)
          if (EqualsNoCase(p, n, f)) return false;
      first = false;
    }
    p += n;
    if (*p) ++p;
  }
  // True only if some piece was named; a bare "C:\" is refused.
  return !first;
}

}  // namespace

// A name with a separator is taken as a path and copied unchanged; a bare name is placed in the
// main program's folder. out must hold 256 characters. The path rules are not applied here:
// SetFileSelector calls IsUserFilePath on the result.
char* IsoChannel::ResolveUserFilePath(char* out, const char* name) {
  if (std::strpbrk(name, "\\/") != nullptr) {
    size_t length = std::strlen(name);
    if (length >= 256) return nullptr;  // a path cut short would name another file
    std::memcpy(out, name, length + 1);
    return out;
  }
  char folder[256];
  if (GetFolderOfPath(folder, GetProgramName(SLOT_MAIN)) == nullptr) return nullptr;
  // snprintf returns the length it needed, not the length it wrote, so 256 or more means the path
  // was cut.
  if (std::snprintf(out, 256, "%s\\%s", folder, name) >= 256) return nullptr;
  return out;
}

// A statement wait ends early on the abort of a part program (never of a macro or the PLC).
bool IsoChannel::StatementWaitEnds() {
  // The stop request counts in macros too; only the abort is held back there.
  return (!m_ExecPos.inMacro && m_AbortRequest) || CNC::IsStopRequested();
}

// ---- SET ---------------------------------------------------------------------------------------

int32_t IsoChannel::ExecuteSet() {
  double s = 0.0, i = 0.0, v = 0.0;
  if (ReadStatementWord(2, &s, 0) || ReadStatementWord(3, &i, 0) || ReadStatementWord(4, &v, 0))
    return EXEC_INVALID;
  int32_t flag = 0;
  int32_t sel = TruncInt(s);
  int32_t r = 0;
  if (m_Kind == CH_GRAPHIC && NotGraphicSet(sel)) flag = 1;
  else r = SetSelector(sel, TruncInt(i), v, &flag);
  if (r != 0) return r;
  return WriteStatementTarget(static_cast<double>(flag));
}

// Shares the selectors out by group before the switch handles the rest. Gaps inside a group are
// settled by that group: 10 and 14 reach SetAxisSelector, where the axis index is checked before
// flag 1 is set. Gaps between groups, such as 19 or 49, fall to the default here.
int32_t IsoChannel::SetSelector(int32_t s, int32_t i, double v, int32_t* flag) {
  if (s >= 0 && s <= 3) return SetWaitSelector(s, i, v, flag);
  if ((s >= 4 && s <= 17) || s == 20 || (s >= 27 && s <= 29) || (s >= 50 && s <= 52))
    return SetAxisSelector(s, i, v, flag);
  if ((s >= 30 && s <= 39) || s == 58 || s == 59) return SetGeometrySelector(s, i, v, flag);
  if ((s >= 41 && s <= 48) || s == 18) return SetParamSelector(s, i, v, flag);
  if (s >= 60 && s <= 62) return SetFileSelector(s, i, flag);
  int32_t vi = TruncInt(v);
  switch (s) {
    case 21:
      Sleep(0);
      ServiceStep();
      return 0;
    case 22: *flag = g_CNC.RestartMLink() ? 1 : 0; return 0;
    case 23: m_SpindleAxis = i; return 0;
    case 24: m_SpindleSelect = i; return 0;
    case 25: m_PlaneExtraAxis = i; return 0;
    case 26: m_StatementAxis = i; return 0;
    case 40: m_CycleScratch = v; return 0;
    case 53:
    case 54: return MovePlaneAxis(s, i, v);
    case 65: {
      char text[32];
      // Only event 13 carries a text, built from the value: 81 becomes "G81". Other events pass a
      // null pointer.
      std::snprintf(text, sizeof text, "G%ld", static_cast<long>(vi));
      if (g_CNC.Production().LogEvent(i, i == 13 ? text : nullptr) == 0) *flag = 1;
      return 0;
    }
    default: *flag = 1; return 0;
  }
}

// 0 output pulse, 1 wait for an input, 2 dwell, 3 wait for an axis.
int32_t IsoChannel::SetWaitSelector(int32_t s, int32_t i, double v, int32_t* flag) {
  (void)flag;
  int32_t vi = TruncInt(v);
  int32_t start = g_CNC.GetTimeMs();
  // Polls once per tick so that an abort or stop is noticed during the dwell. A time of 0 or less
  // returns at once.
  auto dwell = [&](int32_t ms) {
    while (Since(start) < ms && !StatementWaitEnds()) krn::WaitForTicksOrStop(1);
  };
  // A wait's time limit in a PLC temporary, 0 for none: past it the wait ends and sets F 7.bit.
  auto overLimit = [&](int32_t temporary, int32_t bit) {
    int32_t limit = Plc().GetTemporary(temporary);
    if (limit == 0 || Since(start) <= limit) return false;
    Plc().SetFlagBit(7, bit, 1);
    return true;
  };
  if (s == 0) {
    // Outputs count from 1 and are split into byte and bit: 10 is byte 1, bit 1, and 160 is the
    // last one allowed. The test for i below 1 is needed because -1 / 8 is 0 and would pass the
    // byte test.
    if (i < 1 || (i - 1) / 8 > 19) return EXEC_INVALID;
    Plc().SetOutputBit((i - 1) / 8, (i - 1) % 8, 1);
    // A value of 0 leaves the output on. Otherwise it is switched off after the dwell, also when
    // an abort cuts the dwell short.
    if (vi == 0) return 0;
    dwell(vi);
    Plc().SetOutputBit((i - 1) / 8, (i - 1) % 8, 0);
    return 0;
  }
  if (s == 1) {
    if (i < 1 || (i - 1) / 8 > 23) return EXEC_INVALID;
    // Cleared before the wait, so that afterwards the bit tells whether this wait, not an earlier
    // one, ran past its limit.
    Plc().SetFlagBit(7, 5, 0);
    while (Plc().GetInputBit((i - 1) / 8, (i - 1) % 8) != vi) {
      // Emergency is tested in this loop only; the dwell and the axis wait rely on
      // StatementWaitEnds.
      if (g_CNC.IsEmergency() || StatementWaitEnds()) break;
      if (overLimit(60, 5)) break;
      krn::WaitForTicksOrStop(1);
    }
    return 0;
  }
  if (s == 2) {
    dwell(vi);
    return 0;
  }
  if (!IsMachineAxis(i)) return EXEC_INVALID;
  double threshold = Axes().GetAxisParam(i, axs::IN_POSITION);
  // With no in-position window set, a value of 1 is treated as 0 and the wait asks only that the
  // axis stands. With a window of 0.01, value 1 and a following error of 0.03, the loop goes on.
  if (threshold == 0.0) vi = 0;
  Plc().SetFlagBit(7, 6, 0);
  for (;;) {
    bool stands = !Axes().IsAxisMoving(i);
    if (vi == 0 && stands) break;
    if (vi == 1 && stands && std::fabs(Axes().GetFollowingError(i)) <= threshold) break;
    if (StatementWaitEnds()) break;
    if (overLimit(61, 6)) break;
    krn::WaitForTicksOrStop(1);
  }
  return 0;
}

// Axis settings, resets, presets, analogue outputs, output bytes, moves and homing.
int32_t IsoChannel::SetAxisSelector(int32_t s, int32_t i, double v, int32_t* flag) {
  int32_t vi = TruncInt(v);
  if (s == 8 || s == 9) {
    g_CNC.Genm().ResetSpindle(m_Kind, s == 8 ? 1 : 0);
    return 0;
  }
  if (s == 11) {
    Plc().SetLogicOption50(vi);
    return 0;
  }
  if (s == 17) {
    if (i < 0 || i > 19) return EXEC_INVALID;
    Plc().SetOutputByte(i, vi);
    return 0;
  }
  if (s == 51) {
    // The value is the number of the first of seven variables: 100 reads the lead axis from #100,
    // the following axis from #101 and the five move values from #102 to #106.
    int32_t n = vi;
    auto var = [&](int32_t k) { return GetVariable(n + k); };
    int32_t lead = TruncInt(var(0)), follow = TruncInt(var(1));
    if (!IsMachineAxis(lead) || !IsMachineAxis(follow)) return EXEC_INVALID;
    if (Axes().StartTimedTwoAxisMove(lead, follow, var(2), var(3), var(4), var(5), var(6)) != 1)
      *flag = 1;
    return 0;
  }
  if (!IsMachineAxis(i)) return EXEC_INVALID;
  switch (s) {
    case 4:
      Axes().SetAxisParam(i, axs::SW_LIMIT_PLUS_ON, vi);
      return 0;
    case 5:
      Axes().SetAxisParam(i, axs::SW_LIMIT_MINUS_ON, vi);
      return 0;
    case 6:
      Axes().SetAxisParam(i, axs::SW_LIMIT_PLUS, v);
      return 0;
    case 7:
      Axes().SetAxisParam(i, axs::SW_LIMIT_MINUS, v);
      return 0;
    case 12: Axes().ResetAxis(i); return 0;
    case 13: Axes().PresetAxisPosition(i, v); return 0;
    case 15:
    case 16:
      // Both selectors write the set point; 15 then enables it and 16 disables it.
      Plc().SetAxisSetPoint(i, vi);
      Plc().SetAxisSetPointEnable(i, s == 15 ? 1 : 0);
      return 0;
    case 20:
      if (!Axes().MoveAxis(i, m_ProgrammedFeed, m_RampValue, m_RampValue, v, -1, 0)) *flag = 4;
      return 0;
    case 27: AxeReferenceStart(i, 0.0, 0.0, 0.0, 0); return 0;
    case 28: AxeReferenceAbort(i); return 0;
    case 29: Axes().StopAxis(i); return 0;
    case 50: {
      // The value points at three variables: with 200, #200 is the target, #201 the feed and #202
      // the ramp, used for both ramp arguments.
      int32_t n = vi;
      double ramp = GetVariable(n + 2);
      if (!Axes().MoveAxis(i, GetVariable(n + 1), ramp, ramp, GetVariable(n), -1, 0)) *flag = 4;
      return 0;
    }
    case 52: Axes().StopTimedTwoAxisMove(i); return 0;
    default: *flag = 1; return 0;
  }
}

// Move of a plane axis (0 abscissa, 1 ordinate, 2 tool axis) at rapid (53) or work feed (54).
int32_t IsoChannel::MovePlaneAxis(int32_t s, int32_t i, double v) {
  // Any other i gives -1, which the next test rejects together with a plane axis that is not set.
  int32_t axis = i == 0 ? GetPlaneAxis1() : i == 1 ? GetPlaneAxis2() : i == 2 ? GetToolAxis() : -1;
  if (axis < 0 || axis >= CHANNEL_AXES) return EXEC_INVALID;
  double feed = s == 53 ? m_RapidFeed : m_ProgrammedFeed;
  double ramp = s == 53 ? m_RampValue : m_WorkRampValue;
  // In incremental mode the value is a distance: 50 from position 120 gives a target of 170, while
  // in absolute mode the target is 50.
  double target = m_AbsoluteMode ? v : v + GetAxisPosition(axis);
  // Wait mode 3 waits for the axis's earlier motion and then leaves the new move running. The
  // other modes start the move first and wait for its end. If the wait before the move fails, no
  // move is started and the result is 1.
  if (m_WaitMode == 3 && WaitAxisMotionEnd(axis, 0) != 0) return 1;
  MoveAxis(axis, feed, ramp, ramp, target);
  if (m_WaitMode != 3) WaitAxisMotionEnd(axis, 0);
  return 0;
}

// Geometry into channel variables, tilted planes and the touch probe.
int32_t IsoChannel::SetGeometrySelector(int32_t s, int32_t i, double v, int32_t* flag) {
  (void)i;
  // For the selectors that use n, the value is the number of the first variable of a block that
  // holds operands, results or both.
  int32_t n = TruncInt(v);
  auto var = [&](int32_t k) { return GetVariable(n + k); };
  MATH_Module& math = g_CNC.Math();
  switch (s) {
    case 33: {
      // m_Plane3D is read only after a successful load; on failure the variables keep their
      // contents.
      if (!LoadPlane3D()) {
        *flag = 1;
        return 0;
      }
      // VERTEX, ROT, NORM, then the six ROT1..ROT3 angles.
      static const int32_t kOrder[15] = {12, 13, 14, 3, 4, 5, 0, 1, 2, 6, 7, 8, 9, 10, 11};
      // kOrder gives the source of each variable: #v to #v+2 take elements 12 to 14, #v+3 to #v+5
      // take 3 to 5, and #v+6 to #v+8 take 0 to 2.
      for (int32_t k = 0; k < 15; ++k) SetVariable(n + k, m_Plane3D[kOrder[k]]);
      return 0;
    }
    case 34: {
      double angle = 0.0;
      if (!math.Plane3DRotation(angle)) {
        *flag = 1;
        return 0;
      }
      // The rotation is added to the frame before the plane is saved. If the save fails, flag 1 is
      // set and the added rotation is not taken back.
      AddFrameTransform(0, 0.0, 0.0, 0.0, 0.0, 0.0, angle);
      if (!SavePlane3D()) *flag = 1;
      return 0;
    }
    case 35: *flag = Rotation2DFromProbe(n) ? 0 : 1; return 0;
    case 36: *flag = Plane3DFromProbe(n) ? 0 : 1; return 0;
    case 37:
      // The graphic channel skips the rotation and still reports flag 0.
      if (m_Kind != CH_GRAPHIC) *flag = Rotate3D(n) ? 0 : 1;
      return 0;
    case 38: {
      if (m_Kind == CH_GRAPHIC) return 0;
      double t[3] = {0.0, 0.0, 1.0};
      Axes().GetFrameToolVector(t, GetMachineAxis(0));
      double a[8] = {};
      MATH_Module::AnglesFromVector(t[0], t[1], t[2], a[0], a[1], a[2], a[3], a[4], a[5], a[6],
                                    a[7]);
      for (int32_t k = 0; k < 3; ++k) SetVariable(n + k, t[k]);
      // The first two results are left out: #v to #v+2 hold the vector, and a[2] to a[7] go to
      // #v+3 to #v+8.
      for (int32_t k = 2; k < 8; ++k) SetVariable(n + k + 1, a[k]);
      return 0;
    }
    case 39: {
      double r = 0.0, cx = 0.0, cy = 0.0;
      *flag = MATH_Module::CircleFrom3Points(var(0), var(1), var(2), var(3), var(4), var(5), r,
                                             cx, cy);
      // The three points come from #v to #v+5. Centre and radius go to #v+6 to #v+8 only on
      // success, so a failure leaves those variables as they were.
      if (*flag == 0) {
        SetVariable(n + 6, cx);
        SetVariable(n + 7, cy);
        SetVariable(n + 8, r);
      }
      return 0;
    }
    case 58: return ArmProbe(n);
    case 59:
      if (m_Kind != CH_ISO1) return EXEC_INVALID;
      // State 0 disarms the probe that ArmProbe set to 1; input, level and axes stay stored.
      Plc().SetTemporary(genm::U_PROBE_STATE, 0);
      return 0;
    case 30:
    case 31:
    case 32: return CornerSelector(s, n, flag);
    default: *flag = 1; return 0;
  }
}

// Corner points of two lines (30), a line and a circle (31) or two circles (32), with
// compensation code 41 and radius 0; a circle goes as the arc from its left to its right point.
int32_t IsoChannel::CornerSelector(int32_t s, int32_t n, int32_t* flag) {
  auto at = [&](int32_t k) { return PlanePoint{GetVariable(n + k), GetVariable(n + k + 1)}; };
  auto put = [&](int32_t k, double x, double y) {
    SetVariable(n + k, x);
    SetVariable(n + k + 1, y);
  };
  double x = 0.0, y = 0.0;
  // Two lines take four points from #v to #v+7, and their corner goes to #v+8 and #v+9.
  if (s == 30) {
    *flag = RadiusCompLineCorner(41, 0.0, at(0), at(2), at(4), at(6), x, y) == 0 ? 0 : 1;
    if (*flag == 0) put(8, x, y);
    return 0;
  }
  // For selector 31 the line is in #v to #v+3 and the circle in #v+4 to #v+6. For 32 the circles
  // are in #v to #v+2 and #v+3 to #v+5.
  int32_t c0 = s == 31 ? 4 : 0;  // first circle: centre #c0, #c0+1, radius #c0+2
  PlanePoint c = at(c0);
  double r = GetVariable(n + c0 + 2);
  // Centre (10, 5) with radius 3 gives the arc end points (7, 5) and (13, 5).
  PlanePoint left{c.x - r, c.y}, right{c.x + r, c.y};
  for (int32_t mode = 1; mode <= 2; ++mode) {
    int32_t res;
    if (s == 31) {
      res = RadiusCompArcCorner(mode, 41, 0.0, at(0), at(2), left, right, c, 1.0, x, y);
    } else {
      PlanePoint c2 = at(3);
      double r2 = GetVariable(n + 5);
      res = RadiusCompArcArcCorner(mode, 41, 0.0, left, right, c, 1.0, PlanePoint{c2.x - r2, c2.y},
                                   PlanePoint{c2.x + r2, c2.y}, c2, 1.0, x, y);
    }
    if (res != 0) {
      *flag = 1;
      return 0;
    }
    // Each mode yields one point: selector 31 writes #v+7 and #v+9 onward, selector 32 #v+6 and
    // #v+8 onward. If mode 2 fails, flag 1 is set with the first point already written.
    put((s == 31 ? 7 : 6) + 2 * (mode - 1), x, y);
  }
  return 0;
}

// Arms the PLC runtime's touch probe from #v..#v+5: input, level, filter word, three axes.
int32_t IsoChannel::ArmProbe(int32_t n) {
  int32_t w[6];
  for (int32_t k = 0; k < 6; ++k) w[k] = TruncInt(GetVariable(n + k));
  if (w[0] < 1 || (w[0] - 1) / 8 > 23 || !Axes().IsChannelMode() || m_Kind != CH_ISO1)
    return EXEC_INVALID;
  // Axis words count from 1, hence the inclusive upper limit. A 0 means no axis, and GET 58
  // returns no position for it.
  for (int32_t k = 3; k < 6; ++k)
    if (w[k] < 0 || w[k] > CHANNEL_AXES) return EXEC_INVALID;
  Plc().SetTemporary(genm::U_PROBE_INPUT, w[0]);
  Plc().SetTemporary(genm::U_PROBE_LEVEL, w[1] != 0 ? 1 : 0);
  Plc().SetTemporary(genm::U_PROBE_INPUT + 1, w[2]);
  for (int32_t k = 0; k < 3; ++k) Plc().SetTemporary(genm::U_PROBE_AXIS + k, w[3 + k]);
  // Set last, so the probe is marked as armed only after its input, level, filter and axes are in
  // place.
  Plc().SetTemporary(genm::U_PROBE_STATE, 1);
  return 0;
}

// Parameters, origins, tool-table fields, tool lengths and the tool work timer.
int32_t IsoChannel::SetParamSelector(int32_t s, int32_t i, double v, int32_t* flag) {
  if (s == 18) {
    SaveAndApplyFiles(i, TruncInt(v));
    return 0;
  }
  if (s == 41 || s == 42) {
    // On the graphic channel origins and tool lengths stay unchanged and the flag stays 0.
    if (m_Kind == CH_GRAPHIC) return 0;
    if (s == 41) {
      if (i < 0 || i >= CHANNEL_AXES) return EXEC_INVALID;
      SetOriginFromPosition(GetActiveOrigin(), i, v);
    } else if (i == 1) {
      SetToolLength1FromPosition(v);
    } else if (i == 2) {
      SetToolLength2FromPosition(v);
    }
    return 0;
  }
  if (s == 44) {
    if ((Plc().GetOutputBit(0, 0) || Plc().GetOutputBit(0, 4)) && IsProgramActive()) {
      genm::StopToolTimer(m_Kind);
      genm::StartToolTimer(m_Kind);
    } else {
      genm::ClearToolTimer(m_Kind);
    }
    return 0;
  }
  if (s == 46) {
    if (i < 0 || i >= 1000) return EXEC_INVALID;
    g_CNC.SetParam(PAR_GENERAL, 0, i, v);
    return 0;
  }
  // Here i is a variable number, and #i and #i+1 hold the pair that picks the item. With #100 = 5,
  // #101 = 2 and i = 100, selector 43 writes LEN1 of the fifth record, index 4.
  int32_t a = TruncInt(GetVariable(i)), b = TruncInt(GetVariable(i + 1));
  if (s == 43) {
    if (a < 1 || a > TOOL_RECORDS) return EXEC_INVALID;
    ToolField f = FieldOf(*g_CNC.GetToolRecord(a - 1), b);
    // An integer field takes the value through TruncInt; a field number without an entry in
    // FieldOf sets flag 1 and changes nothing.
    if (f.d) *f.d = v;
    else if (f.i) *f.i = TruncInt(v);
    else *flag = 1;
    return 0;
  }
  if (s == 47) {
    // The pair is parameter number, then axis, while SetParam takes the axis first.
    if (!IsMachineAxis(b) || a < 0 || a >= 150) return EXEC_INVALID;
    g_CNC.SetParam(PAR_AXIS, b, a, v);
    return 0;
  }
  if (s == 45 || s == 48) {
    if (a < 1 || a > 250 || !IsMachineAxis(b)) return EXEC_INVALID;
    // Origins count from 1 in the program and from 0 in the table, so 1 to 250 become 0 to 249.
    g_CNC.SetParam(s == 45 ? PAR_ORIGIN : PAR_ORIGIN_OFFSET, a - 1, b, v);
    return 0;
  }
  *flag = 1;
  return 0;
}

// Saves parameter files and applies them again; the spindle goes to speed mode around the
// files that configure it.
void IsoChannel::SaveAndApplyFiles(int32_t i, int32_t vi) {
  CNC& cnc = g_CNC;
  auto speedMode = [&] { cnc.Genm().ResetSpindle(m_Kind, 1); };
  auto saveApply = [&](std::initializer_list<int32_t> codes) {
    // Every file of the list is saved before the first one is applied.
    for (int32_t c : codes) cnc.SaveParamFile(c);
    for (int32_t c : codes) cnc.ApplyParamFile(c);
  };
  switch (i) {
    case 0: {
      static const int32_t kAll[] = {2, 3, 4, 5, 6, 10, 7, 8};
      for (int32_t c : kAll) cnc.SaveParamFile(c);
      // The spindle is put in speed mode before the files are applied and again afterwards, since
      // applying them may change its settings.
      speedMode();
      for (int32_t c : kAll) cnc.ApplyParamFile(c);
      speedMode();
      return;
    }
    case 1: {
      saveApply({2});
      int32_t tool = cnc.Genm().GetChannelToolNumber(m_Kind);
      // The channel takes over the tool number only when it differs from its active one; tool,
      // corrector and length corrector then all get the same number.
      if (tool == GetActiveTool()) return;
      SetToolNumber(tool);
      SetCorrector(tool);
      SetLengthCorrector(tool);
      return;
    }
    case 2: {
      // A value of 0 handles all axes through file 3; any other value is an axis counted from 1,
      // so 3 means axis 2.
      if (vi == 0) {
        cnc.SaveParamFile(3);
        speedMode();
        cnc.ApplyParamFile(3);
        speedMode();
        return;
      }
      int32_t a = vi - 1;
      if (!IsMachineAxis(a)) return;
      cnc.SaveAxisParamFile(a);
      // a is a machine axis, so the channel's spindle axis is converted before the comparison.
      // Other axes are applied without touching the spindle mode.
      bool spindle = a == GetMachineAxis(GetSpindleAxis());
      if (spindle) speedMode();
      cnc.ApplyAxisParams(a);
      if (spindle) speedMode();
      return;
    }
    case 3: saveApply({4}); return;
    case 4: saveApply({5}); return;
    case 5: saveApply({6, 10}); return;
    case 6:
      // A value of 0 saves the whole table and 1 to TOOL_RECORDS a single record. The apply below
      // runs in each case, also when the number was out of range and nothing was saved.
      if (vi == 0) cnc.SaveParamFile(7);
      else if (vi >= 1 && vi <= TOOL_RECORDS) cnc.SaveToolFile(vi - 1);
      cnc.ApplyParamFile(7);
      return;
    case 7: saveApply({8}); return;
    default: return;
  }
}

// 60 and 61 name user file i and create it ("w" empties it, "a" keeps it); 62 appends the text
// operand as a line.
int32_t IsoChannel::SetFileSelector(int32_t s, int32_t i, int32_t* flag) {
  if (i < 0 || i > 9) {
    *flag = 1;
    return 0;
  }
  char* name = m_UserFileNames[i];
  // 60 and 61 resolve the text operand and keep it as the name of file i. 62 uses the name kept
  // earlier, because its text operand is the line to write.
  if (s != 62) {
    char path[256];
    if (ResolveUserFilePath(path, m_TextOperand) == nullptr || !IsUserFilePath(path)) {
      *flag = 1;
      return 0;
    }
    std::snprintf(name, sizeof m_UserFileNames[i], "%s", path);
  }
  // The kept name is tested again, which covers 62 as well: with no name set the result is flag 1.
  if (name[0] == 0 || !IsUserFilePath(name)) {
    *flag = 1;
    return 0;
  }
  // The file is opened and closed within each call, so no handle stays open between statements.
  FILE* f = krn::fopen(name, s == 60 ? "w" : "a");
  if (f == nullptr) {
    *flag = 1;
    return 0;
  }
  if (s == 62) std::fprintf(f, "%s\n", m_TextOperand);
  std::fclose(f);
  return 0;
}

// ---- GET ---------------------------------------------------------------------------------------

int32_t IsoChannel::ExecuteGet() {
  double s = 0.0, i = 0.0;
  if (ReadStatementWord(2, &s, 0) || ReadStatementWord(3, &i, 0)) return EXEC_INVALID;
  double value = 0.0;
  int32_t flag = 0;
  int32_t sel = TruncInt(s);
  if (m_Kind == CH_GRAPHIC && NotGraphicGet(sel)) flag = 1;
  else if (int32_t r = GetSelector(sel, TruncInt(i), &value, &flag); r != 0) return r;
  if (WriteStatementTarget(static_cast<double>(flag))) return EXEC_INVALID;
  const BlockWord& out = m_BlockWords[4];
  // An infinite or undefined value is not stored; the statement ends as invalid with the flag
  // already written.
  if (!std::isfinite(value)) return EXEC_INVALID;
  return WriteOperand(out.letter, out.flags, TruncInt(out.value), value) == 0 ? 0 : 3;
}

int32_t IsoChannel::GetSelector(int32_t s, int32_t i, double* value, int32_t* flag) {
  // For these selectors i is an axis number, so one check here covers them all.
  bool axisSelector = s == 12 || s == 13 || s == 14 || s == 27 || s == 28 || s == 51;
  if (axisSelector && !IsMachineAxis(i)) return EXEC_INVALID;
  switch (s) {
    case 10:
      return EXEC_INVALID;
    case 12: *value = Axes().GetFollowingError(i); return 0;
    case 13: *value = Axes().GetAxisPosition(i); return 0;
    case 14: *value = (m_Kind != CH_GRAPHIC && Axes().IsAxisMoving(i)) ? 1.0 : 0.0; return 0;
    case 17:
      if (i < 0 || i > 23) return EXEC_INVALID;
      *value = Plc().GetInputByte(i);
      return 0;
    case 23: *value = m_SpindleAxis; return 0;
    case 24: *value = m_SpindleSelect; return 0;
    case 25: *value = m_PlaneExtraAxis; return 0;
    case 26: *value = m_StatementAxis; return 0;
    case 27: *value = AxeReferenceState() == 4 ? 1.0 : 0.0; return 0;
    case 28: *value = GetAxisReferenceValue(i); return 0;
    case 29: {
      // -9 marks an i outside 0 to 2 and keeps it apart from other negative axis numbers, which go
      // on to GetMachineAxis.
      int32_t axis = i == 0 ? GetPlaneAxis1() : i == 1 ? GetPlaneAxis2() : i == 2 ? GetToolAxis() : -9;
      if (axis == -9) return EXEC_INVALID;
      *value = GetMachineAxis(axis);
      return 0;
    }
    case 40: *value = m_CycleScratch; return 0;
    case 41: {
      if (i < 0 || i >= CHANNEL_AXES) return EXEC_INVALID;
      *value = GetTargetPosition(i);
      return 0;
    }
    case 51: *value = Axes().IsTimedTwoAxisMoveActive(i) ? 1.0 : 0.0; return 0;
    case 58: {
      if (m_Kind != CH_ISO1) return EXEC_INVALID;
      // The results go straight to variables: the state to #i, then #400 to #402 to #i+1 to #i+3
      // for the axes that were armed. Variables of unused axes are not touched, and the value
      // itself stays 0.
      SetVariable(i, Plc().GetTemporary(genm::U_PROBE_STATE));
      for (int32_t k = 0; k < 3; ++k)
        if (Plc().GetTemporary(genm::U_PROBE_AXIS + k) > 0) SetVariable(i + 1 + k, GetVariable(400 + k));
      return 0;
    }
    case 65:
      // Only event 8 has a value to read; the others from 1 to 12 return 0 with flag 0, and
      // numbers beyond them set flag 1.
      if (i == 8) *value = g_CNC.Production().GetAbsTime();
      else if (i < 1 || i > 12) *flag = 1;
      return 0;
    default: return GetParamSelector(s, i, value, flag);
  }
}

// Tool-table fields and parameters.
int32_t IsoChannel::GetParamSelector(int32_t s, int32_t i, double* value, int32_t* flag) {
  if (s == 46) {
    if (i < 0 || i >= 1000) return EXEC_INVALID;
    *value = g_CNC.GetParam(PAR_GENERAL, 0, i);
    return 0;
  }
  if (s == 19) {
    *value = GetStatusBits(nullptr);
    return 0;
  }
  // Unknown selectors leave here, before i is used as a variable number.
  if (s != 43 && s != 45 && s != 47 && s != 48) {
    *flag = 1;
    return 0;
  }
  // The pair has the same meaning as in SetParamSelector: record and field, parameter and axis, or
  // origin and axis.
  int32_t a = TruncInt(GetVariable(i)), b = TruncInt(GetVariable(i + 1));
  if (s == 43) {
    if (a < 1 || a > TOOL_RECORDS) return EXEC_INVALID;
    ToolField f = FieldOf(*g_CNC.GetToolRecord(a - 1), b);
    // Integer fields are widened to double; an unknown field sets flag 1 and leaves the value at
    // 0.
    if (f.d) *value = *f.d;
    else if (f.i) *value = *f.i;
    else *flag = 1;
    return 0;
  }
  if (s == 47) {
    if (!IsMachineAxis(b) || a < 0 || a >= 150) return EXEC_INVALID;
    *value = g_CNC.GetParam(PAR_AXIS, b, a);
    return 0;
  }
  if (a < 1 || a > 250 || !IsMachineAxis(b)) return EXEC_INVALID;
  *value = g_CNC.GetParam(s == 45 ? PAR_ORIGIN : PAR_ORIGIN_OFFSET, a - 1, b);
  return 0;
}
