// G163: contours along a profile program P<n> that carries its own radius compensation. The
// cycle runs the profile program once per cut, the selected corrector's radius set each time
// to the cut's offset from the finished profile; the profile program returns to the G163
// block, whose next execution goes on from the record the channel keeps.
#include <cmath>
#include <cstdio>

#include "core/params/GeneralParams.h"
#include "cycles/common/CycleSteps.h"
#include "cycles/milling/MillingCycleEntries.h"
#include "cycles/milling/MillingShared.h"
#include "cycles/common/CycleChannel.h"
#include "iso/channel/ChannelPosition.h"
#include "platform/kernel/files.h"

namespace {

// Searched second, after the folder of the program that holds the block.
constexpr const char* kProfileFolder = "C:\\ISO\\TORCALL";

// Where RunFrom starts. Each stage hands on to the next, so PHASE also runs LEVEL and CUT.
enum class From { PHASE, LEVEL, CUT };

// True when z lies further in the cutting direction than the limit; equal is not beyond. With sZ
// -1, -12 is beyond -10.
bool Beyond(const ProfileContourRecord& g, double z, double limit) {
  return (z - limit) * g.sZ > 0.0;
}

// The end, also on every stop: the record is given up.
int32_t End(cyc::CycleChannel& ch, cyc::CycleSteps& st, const ProfileContourRecord& g) {
  // With the flag off, the next execution of the block reads its words afresh and does not go on
  // from the record.
  ch.SetProfileContourActive(0);
  st.UseAxis(g.p);
  st.UseAxis(g.q);
  st.UseAxis(g.z);
  return st.End();
}

// Runs the cycle from a phase's set-up, a level's start or a cut on the current level, up to
// the start of the profile program (0) or the end.
int32_t RunFrom(cyc::CycleChannel& ch, cyc::CycleSteps& st, ProfileContourRecord& g, From from) {
  for (;;) {
    if (from == From::PHASE) {
      const bool rough = g.phase == 1;
      g.tool = rough ? g.t1 : g.t2;
      g.corrector = rough ? g.d1 : g.d2;
      // Roughing stops ze short of the depth: zi 0, zf -20 and ze 1 give -19. Finishing starts
      // from zi if the walls have an allowance, else from -19, where just the floor is left.
      g.zE = rough ? g.zf - g.sZ * g.ze : g.zf;
      g.z0 = (rough || g.xe > 0.0) ? g.zi : g.zf - g.sZ * g.ze;
      if (g.tool < 1 || g.corrector < 1) return End(ch, st, g);
      const ResumeRequest& resume = ch.GetResumeRequest();
      if (resume.flag == 1) {
        // A resume depth below the roughing range skips to finishing. The flag stays set, so the
        // second pass through here takes the depth over, held at zE.
        if (rough && Beyond(g, resume.depth, g.zE)) {
          g.phase = 2;
          continue;
        }
        g.z0 = Beyond(g, resume.depth, g.zE) ? g.zE : resume.depth;
        ch.ClearResumeFlag();
      }
      const int32_t next = (g.t2 != 0 && g.t2 != g.tool) ? g.t2 : 0;
      if (st.ChangeTool(g.tool, next)) return End(ch, st, g);
      st.SelectCorrector(g.corrector);
      g.r0 = ch.GetRadiusCompensation(g.p);
      // The default side step is 80 percent of the tool diameter: radius 5 gives 8.
      g.step = g.dx != 0.0 ? g.dx : 1.6 * g.r0;
      // A step of zero would never bring the radius down to its final value. The cycle is ended
      // first, then the error becomes the result.
      if (g.step <= 0.0) return End(ch, st, g), st.Fail(14, 4);
      const double rapid = ch.GetRapidFeed();
      // No feed word means rapid; the cut stage recognises this by comparing with the rapid feed.
      g.fz = g.fzWord == 0.0 ? rapid : g.fzWord;
      if (g.fz < 0.0) return End(ch, st, g), st.Fail(9, 4);
      if (g.fz > rapid) g.fz = rapid;
      g.feed = st.FeedOr(rough ? g.f1 : g.f2);
      if (mill::PassSpindle(st, rough ? g.s1 : g.s2, g.coolantDigit, g.spindleDigit))
        return End(ch, st, g);
      if (st.Rapid(g.z, g.zs)) return End(ch, st, g);
      if (st.Rapid2(g.p, g.q, g.xi, g.yi)) return End(ch, st, g);
      if (st.Rapid(g.z, g.z0 - g.sZ * g.c)) return End(ch, st, g);
      g.level = g.z0;
      from = From::LEVEL;
    }
    if (from == From::LEVEL) {
      g.level += g.sZ * g.dz;
      // The last level is set to zE itself, because the entry function tests for it by equality.
      // From 0 with dz 8 and zE -19 the levels are -8, -16 and -19.
      if (!Beyond(g, g.zE, g.level)) g.level = g.zE;
      if (g.phase == 1) {
        g.finalRadius = g.r0 + g.xe;
        g.radius = g.r0 + g.stock;
      } else {
        g.finalRadius = g.r0;
        // On the last finishing level the floor allowance still covers the whole stock width, so
        // the cuts start from the full stock. Higher up just the wall allowance xe is left.
        const bool bottom = g.level == g.zE && g.ze > 0.0 && g.stock > 0.0;
        g.radius = g.r0 + (bottom ? g.stock : g.xe);
      }
      from = From::CUT;
    }
    st.SetProgress(std::fabs(g.level - g.zE));
    if (g.fz == ch.GetRapidFeed()) {
      if (st.Rapid(g.z, g.level)) return End(ch, st, g);
    } else if (st.Work(g.z, g.fz, g.level)) {
      return End(ch, st, g);
    }
    if (g.stock <= 0.0) {
      g.radius = g.finalRadius;
    } else {
      // The step is taken before the cut. With r0 5, stock 20, xe 1 and step 8 the radius starts
      // at 25 and the cuts run at 17, 9 and 6, the last one held at the final radius.
      g.radius -= g.step;
      if (g.radius < g.finalRadius) g.radius = g.finalRadius;
    }
    // Must be set before the profile program starts, since that program's own compensation makes
    // the offset from it.
    ch.SetCurrentCorrectorRadius(g.radius);
    ch.SetProgrammedFeed(g.feed > ch.GetRapidFeed() ? ch.GetRapidFeed() : g.feed);
    // The profile program as a called program whose return comes back to this block.
    const int32_t slot = SLOT_FIRST_CALL + ch.GetCallDepth();
    ExecutionPosition here;
    ch.GetExecutionPosition(&here);
    ExecutionPosition target;
    target.block = 0;
    target.slot = slot;
    target.inMacro = here.inMacro;
    target.callKind = 1;
    // The depth is tested first, so nothing is loaded when the call stack is full. If any step
    // fails, the corrector gets its own radius back.
    if (ch.GetCallDepth() >= CALL_STACK || !ch.LoadProgramFile(slot, g.path) ||
        ch.CompileProgram(slot, 2, 3) != 0 || !ch.PushCallFrame(target, 0)) {
      ch.SetCurrentCorrectorRadius(g.r0);
      return 4;
    }
    // The channel now runs the profile program; its return executes the G163 block again with the
    // record still active.
    return 0;
  }
}

}  // namespace

int32_t Cycle_G163_ProfileContouring(cyc::CycleSteps& st) {
  cyc::CycleChannel& ch = st.Channel();
  ProfileContourRecord& g = ch.GetProfileContourRecord();
  if (ch.IsProfileContourActive()) {
    // Back from a run of the profile program.
    if (st.Rapid(g.z, g.zs)) return End(ch, st, g);
    if (st.Rapid2(g.p, g.q, g.xi, g.yi)) return End(ch, st, g);
    // Equality is reliable here because the last cut is assigned the final radius. It means that
    // this level is done.
    if (g.radius == g.finalRadius) {
      if (g.level != g.zE) {
        if (st.Rapid(g.z, g.level - g.sZ * g.c)) return End(ch, st, g);
        return RunFrom(ch, st, g, From::LEVEL);
      }
      // The cuts have overwritten the corrector's radius, so it is put back before the next phase
      // or the end.
      ch.SetCurrentCorrectorRadius(g.r0);
      if (g.phase == 1) {
        g.phase = 2;
        return RunFrom(ch, st, g, From::PHASE);
      }
      if (st.Rapid(g.z, g.zs)) return End(ch, st, g);
      if (st.Rapid2(g.p, g.q, g.xi, g.yi)) return End(ch, st, g);
      return End(ch, st, g);
    }
    // More cuts are due on this level: down to the clearance, then the next smaller radius.
    if (st.Rapid(g.z, g.level - g.sZ * g.c)) return End(ch, st, g);
    return RunFrom(ch, st, g, From::CUT);
  }

  ch.SetProfileContourActive(1);
  if (int32_t r = st.CheckWords({21}, "***P****FTDFS*TDFS**")) return r;
  if (int32_t r = st.CheckDigit(1, {1})) return r;
  if (int32_t r = st.CheckDigit(2, {1, 2, 3})) return r;
  if (int32_t r = st.CheckDigit(3, {1, 2, 3})) return r;
  if (int32_t r = st.CheckAxes()) return r;
  // The record lives in the channel, so values of an earlier cycle are wiped first.
  g = ProfileContourRecord{};
  g.p = st.PlaneAxis1(), g.q = st.PlaneAxis2(), g.z = st.ToolAxis();
  g.xi = st.Value(1), g.yi = st.Value(2), g.stock = st.Value(3);
  const int32_t program = st.IntValue(4);
  g.zs = st.Value(5), g.zi = st.Value(6), g.zf = st.Value(7), g.dz = st.Value(8);
  g.fzWord = st.Value(9);
  g.dx = st.Value(14), g.xe = st.Value(19), g.ze = st.Value(20);
  if (g.stock < 0.0) return st.Fail(3, 4);
  if (program < 1) return st.Fail(4, 4);
  if (g.zi == g.zf) return st.Fail(7, 4);
  if (g.dz <= 0.0) return st.Fail(8, 4);
  const mill::ToolPair rough = mill::ReadPair(st, 10, 11, 12, 13);
  if (g.dx < 0.0) return st.Fail(14, 4);
  const mill::ToolPair finish = mill::ReadPair(st, 15, 16, 17, 18);
  if (g.xe < 0.0) return st.Fail(19, 4);
  if (g.ze < 0.0) return st.Fail(20, 4);
  char name[32];
  std::snprintf(name, sizeof name, "P%ld", static_cast<long>(program));
  ExecutionPosition here;
  ch.GetExecutionPosition(&here);
  char folder[MAX_PATH];
  const bool found =
      (ch.GetFolderOfPath(folder, ch.GetProgramName(here.slot)) != nullptr &&
       ch.FindProgramFile(g.path, folder, name)) ||
      ch.FindProgramFile(g.path, kProfileFolder, name);
  if (!found) return st.Fail(4, 4);
  // Equal heights were refused above, so the sign is well defined.
  g.sZ = g.zi < g.zf ? 1.0 : -1.0;
  if (int32_t r = mill::CheckPairs(st, rough, 10, 11, finish, 15, 16)) return r;
  g.t1 = rough.tool, g.d1 = rough.corrector, g.f1 = rough.feed, g.s1 = rough.speed;
  g.t2 = finish.tool, g.d2 = finish.corrector, g.f2 = finish.feed, g.s2 = finish.speed;
  g.spindleDigit = st.Digit(2), g.coolantDigit = st.Digit(3);
  // Taken without its sign, as sZ gives the direction.
  g.c = std::abs(TruncInt(gen::Get(gen::RETURN_APPROACH)));
  // Without a usable roughing group the cycle begins with finishing.
  g.phase = rough.Usable() ? 1 : 2;
  st.MarkPathStart(false);
  return RunFrom(ch, st, g, From::PHASE);
}
