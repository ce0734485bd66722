// What the machine did besides moving, as the cycle tests record it: the machine functions'
// outputs and flag 0.2 sampled tick by tick (OutputRecorder), their state with each move request
// (MoveState), and the path records a channel queues (PathRecorder).
#pragma once

#include <list>
#include <string>
#include <vector>

#include "core/CNC.h"
#include "io/plc/PLC_Module.h"
#include "iso/IsoChannel.h"

// The machine's state when a move was requested (on the channel's thread, with the request).
struct MoveState {
  bool cw, ccw, m8, m7, flag02;
  double v105;  // the last value the machine functions handed to a macro
  int32_t motionMode;

  static MoveState Of(IsoChannel& ch) {
    PLC_Module& plc = g_CNC.Plc();
    return {plc.GetOutputBit(1, 6) != 0, plc.GetOutputBit(1, 7) != 0,
            plc.GetOutputBit(1, 5) != 0, plc.GetOutputBit(1, 3) != 0,
            plc.GetFlagBit(0, 2) != 0,   ch.GetVariable(105),
            ch.GetMotionMode()};
  }
};

class OutputRecorder {
 public:
  // One change of the outputs: "M3", "M4", "M5", "M8", "M7", "M9", "F0.2+", "F0.2-".
  struct Event {
    std::string what;
  };

  // The machine functions' outputs and flag 0.2 as events, when they change.
  void Sample() {
    PLC_Module& plc = g_CNC.Plc();
    bool cw = plc.GetOutputBit(1, 6), ccw = plc.GetOutputBit(1, 7);
    bool m8 = plc.GetOutputBit(1, 5), m7 = plc.GetOutputBit(1, 3);
    bool f02 = plc.GetFlagBit(0, 2);
    if (cw != lastCw && cw) events.push_back({"M3"});
    if (ccw != lastCcw && ccw) events.push_back({"M4"});
    if ((lastCw || lastCcw) && !cw && !ccw) events.push_back({"M5"});
    if (m8 != lastM8 && m8) events.push_back({"M8"});
    if (m7 != lastM7 && m7) events.push_back({"M7"});
    if ((lastM8 || lastM7) && !m8 && !m7) events.push_back({"M9"});
    if (f02 != lastF02) events.push_back({f02 ? "F0.2+" : "F0.2-"});
    lastCw = cw;
    lastCcw = ccw;
    lastM8 = m8;
    lastM7 = m7;
    lastF02 = f02;
  }

  std::vector<Event> events;
  bool lastCw = false, lastCcw = false, lastM8 = false, lastM7 = false, lastF02 = false;
};

struct PathRecorder {
  // The path records a channel has queued.
  static const std::list<PathRecord>& Queued(IsoChannel& c) {
    return c.PathRecords().GetRecords();
  }
  // Those queued after the first `before`.
  static std::vector<PathRecord> Since(IsoChannel& c, size_t before) {
    std::vector<PathRecord> out;
    size_t i = 0;
    for (const PathRecord& p : Queued(c))
      if (i++ >= before) out.push_back(p);
    return out;
  }
};
