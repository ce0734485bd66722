// Feeds, ramps, spindle speed and the rotary axes fed on a diameter.
#pragma once

#include <atomic>
#include <cstdint>

#include "iso/IsoTypes.h"

struct ChannelFeedState {
  double m_RapidFeed = 60.0;
  double m_ProgrammedFeed = 60.0;
  int32_t m_RampValue = 200;
  int32_t m_WorkRampValue = 100;
  double m_CycleScratch = 0.0;
  int32_t m_SpindleSpeed = 0;
  double m_LastMoveFeed = 0.0;
  int32_t m_LastS = 0;
  int32_t m_AuxStopMode = 0;
  int32_t m_AuxStopIndex = -1;
  std::atomic<double> m_DisplayedFeedPerMinute{0.0};  // shown by the screens' workers
  std::atomic<double> m_ProgrammedFeedPerRev{0.0};
  std::atomic<int32_t> m_CssActive{0};
  std::atomic<int32_t> m_FeedPerRevMode{0};  // shown by the screens' workers
  std::atomic<int32_t> m_FeedPerRevActive{0};
  double m_RotaryDiameter[CHANNEL_AXES] = {};
  std::atomic<int32_t> m_WaitingForSpindle{0};  // read by other threads for display
  // 0..5: how rapid moves are fed (1: override selector off around each move).
  std::atomic<int32_t> m_RapidMode{0};  // set by the automatic screen, read by the channel
};
