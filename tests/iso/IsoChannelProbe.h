// Test access to the channel's state groups: one reference per group, so that a test sets up
// or inspects the fields a member function works on without the fields being public.
#pragma once

#include "iso/IsoChannel.h"

struct IsoChannelProbe {
  static ChannelIdentity& Identity(IsoChannel& c) { return c; }
  static ChannelProgramStore& Programs(IsoChannel& c) { return c; }
  static ChannelThreadState& Threads(IsoChannel& c) { return c; }
  static ChannelCompileState& Compile(IsoChannel& c) { return c; }
  static ChannelPlcScan& PlcScan(IsoChannel& c) { return c; }
  static ChannelPlcDebug& PlcDebug(IsoChannel& c) { return c; }
  static ChannelTimers& Timers(IsoChannel& c) { return c; }
  static ChannelAxisConfig& Axes(IsoChannel& c) { return c; }
  static ChannelToolState& Tools(IsoChannel& c) { return c; }
  static ChannelRunState& Run(IsoChannel& c) { return c; }
  static ChannelStacks& Stacks(IsoChannel& c) { return c; }
  static ChannelPosition& Position(IsoChannel& c) { return c; }
  static ChannelFeedState& Feeds(IsoChannel& c) { return c; }
  static ChannelSearchState& Search(IsoChannel& c) { return c; }
  static ChannelModalState& Modal(IsoChannel& c) { return c; }
  static ChannelRadiusComp& RadiusComp(IsoChannel& c) { return c; }
  static ChannelFrames& Frames(IsoChannel& c) { return c; }
  static ChannelMirrorRotation& MirrorRotation(IsoChannel& c) { return c; }
  static ChannelBlockState& Block(IsoChannel& c) { return c; }
  static ChannelPathState& Path(IsoChannel& c) { return c; }
  static ChannelImmediate& Immediate(IsoChannel& c) { return c; }
  static ChannelDncState& Dnc(IsoChannel& c) { return c; }
  static ChannelEstimate& Estimate(IsoChannel& c) { return c; }
  static ChannelLookAheadEstimate& LookAhead(IsoChannel& c) { return c; }
  static ChannelInterruption& Interruption(IsoChannel& c) { return c; }
  static ChannelMessages& Messages(IsoChannel& c) { return c; }
  static ChannelOperands& Operands(IsoChannel& c) { return c; }
  // The pocket engine's run, set up by a test that drives the ring building alone.
};
