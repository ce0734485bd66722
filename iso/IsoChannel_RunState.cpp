// Reset of the execution and modal state, and the entry points of the program run, the system
// program run and the simulation, whose own code fills them in.
#include <algorithm>
#include <cstring>

#include "core/CNC.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PLC_Module.h"
#include "iso/IsoChannel.h"
#include "motion/AXES_Module.h"

namespace {


}  // namespace

// Zero counters already make the stacks empty; the entries are wiped too, so nothing from an
// earlier run stays in them.
void IsoChannel::ResetStacks() {
  m_ValueCount = m_ConditionDepth = m_LoopCount = 0;
  std::memset(m_ValueStack, 0, sizeof m_ValueStack);
  std::memset(m_ConditionStack, 0, sizeof m_ConditionStack);
  std::memset(m_LoopEntries, 0, sizeof m_LoopEntries);
}

// With keepModes nonzero the feeds, ramps, wait mode, motion code and spindle speed stay as they
// are. Stacks, search state, mirror, rotation, compensation and axis conversion are reset either
// way.
void IsoChannel::ResetState(int32_t searchLine, int32_t calledSearchLine, int32_t continuous,
                            int32_t keepModes) {
  m_SearchLine = searchLine;
  m_CalledSearchLine = calledSearchLine;
  // A negative search line means no search, so execution is on from the start: -1 gives 1, while 0
  // or 120 gives 0.
  m_ExecutionActive = searchLine < 0 ? 1 : 0;
  m_CycleStarted = 1;
  m_Continuous = continuous;
  if (keepModes == 0 && m_Kind == CH_ISO1) {
    g_CNC.Plc().SetFlagBit(3, 3, m_CycleStarted);
    g_CNC.Plc().SetFlagBit(3, 4, m_Continuous);
  }
  m_CompileCompensation = 0;
  m_AbortRequest = 0;
  m_StepRequest = 0;
  ResetStacks();
  int32_t gen88 = gen::Int(gen::ISO_OPTIONS);
  if (keepModes == 0) {
    m_CssActive = m_FeedPerRevActive = 0;
    m_FeedPerRevMode = (gen88 & 0x4) ? 1 : 0;
    m_IncrementalCentres = (gen88 & 0x400) ? 1 : 0;
    // The wait mode chosen here decides the order in MovePlaneAxis: 3 waits before a move, 2 after
    // it. Options 0x10004 give feed per revolution, code 24 and wait mode 2.
    bool noLookAhead = (gen88 & 0x10000) != 0;
    m_ProgramModeCode = noLookAhead ? 24 : 25;
    m_WaitMode = noLookAhead ? 2 : 3;
    m_Gen88Bit80 = gen88 & 0x80;
    m_RapidMode = (gen88 & 0x80) ? 1 : 0;
    m_LastS = 0;
    m_SpindleSpeed = g_CNC.Plc().GetTemporary(4);
    m_TappingAxes[0] = m_TappingAxes[1] = -1;
  }
  m_LookAheadCode = m_LookAheadMode = m_SimulationWord = 0;
  m_ClampRecords[0] = m_ClampRecords[1] = 0;
  m_ActiveCycle = 80;
  std::memset(m_MirrorState, 0, sizeof m_MirrorState);
  std::memset(m_RotationState, 0, sizeof m_RotationState);
  std::memset(m_PatternWords, 0, sizeof m_PatternWords);
  m_RadiusCompCode = 40;
  m_ModalWords[0] = -1;
  for (int k = 1; k < 16; ++k) m_ModalWords[k] = 0;
  if (keepModes == 0) {
    m_MotionCode = 1;
    m_AbsoluteMode = 1;
    m_RunWord = 0;
    m_InterruptionSaved = m_ReturnRequested = 0;
    // Rapid feed: the fastest axis of the channel (AXIS 58); programmed feed: a tenth of the
    // slowest.
    double fastest = 0.0, slowest = 1000000.0;
    for (int32_t a = 0; a < m_AxisCount; ++a) {
      int32_t m = GetMachineAxis(a);
      // A channel axis without a machine axis is skipped, so it cannot affect either extreme.
      // Speeds of 30000 and 12000 give a rapid feed of 30000 and a programmed feed of 1200.
      if (m < 0) continue;
      double v = MaxAxisSpeed(m);
      fastest = std::max(fastest, v);
      slowest = std::min(slowest, v);
    }
    m_RapidFeed = fastest;
    m_ProgrammedFeed = slowest / 10.0;
    if (m_FeedPerRevMode && m_SpindleAxis >= 0) {
      int32_t spindle = GetMachineAxis(m_SpindleAxis);
      // Turns the feed into a feed per turn: 1200 at 6000 rpm becomes 0.2. An unmapped spindle or
      // a speed of 0 leaves the feed undivided, which avoids a division by zero.
      double perTurn = spindle < 0 ? 0.0 : axp::Get(spindle, axp::SPINDLE_RPM_HIGH);
      if (perTurn != 0.0) m_ProgrammedFeed /= perTurn;
    }
    m_ProgrammedFeedPerRev = m_ProgrammedFeed;
    m_DisplayedFeedPerMinute = m_ProgrammedFeed;
    m_WorkRampValue = gen::Int(gen::WORK_RAMP_MS);
    m_RampValue = gen::Int(gen::RAPID_RAMP_MS);
    m_CycleScratch = m_LastMoveFeed = 0.0;
    // Only the ISO channels keep a copy of the ramp time.
    if (m_IsoNumber == 1 || m_IsoNumber == 2)
      m_SpindleRampTime =
          gen::Int(m_IsoNumber == 2 ? gen::SPINDLE_RAMP_ISO2 : gen::SPINDLE_RAMP_ISO1);
  }
  {
    // The braces end the life of this object right after the conversion fields are written, before
    // the loop below reads axis positions.
    ConversionChange change(*this);
    for (int a = 0; a < CHANNEL_AXES; ++a) {
      m_SearchPosition[a] = 0.0;
      m_SearchPending[a] = 0;
      m_AxisScale[a] = 1.0;
      m_AxisOffset[a] = m_RotaryDiameter[a] = 0.0;
    }
  }
  for (int32_t a = 0; a < m_AxisCount; ++a) {
    int32_t m = GetMachineAxis(a);
    m_AxisRecords[a].centre = 0.0;
    // The end point starts from where the machine axis stands now; a channel axis with no machine
    // axis starts from 0.
    m_AxisRecords[a].end = m < 0 ? 0.0 : g_CNC.Axes().GetAxisPosition(m);
  }
  LoadCorrectorTables();
  m_SearchTool = m_SearchD = m_SearchH = m_SpindleRecord = m_CoolantRecord = 0;
  m_AuxStopMode = 0;
  m_AuxStopIndex = -1;
}

int32_t IsoChannel::RunProgram() { return RunPartProgram(); }

// n = -1 is the channel's PLC program scan, otherwise the system program of slot n.
int32_t IsoChannel::ExecuteProgram(int32_t n) { return ExecuteSystemProgram(n); }

// The simulation's time estimate: IsoChannel_Estimate.cpp.
