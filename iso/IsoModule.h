// The ISO module: the four channels (0 PLC, 1 ISO 1, 2 ISO 2, 3 graphic) and their threads.
#pragma once

#include <cstdint>

#include "iso/IsoChannel.h"

struct AxesMoveRequest;

class IsoModule {
 public:
  IsoModule() = default;
  virtual ~IsoModule() = default;
  IsoModule(const IsoModule&) = delete;
  IsoModule& operator=(const IsoModule&) = delete;

  int32_t Init_Module();
  void Stop();
  IsoChannel& Channel(int32_t k) { return m_Channels[k]; }
  int32_t GetCurrentChannel() const { return m_CurrentChannel; }
  void SetCurrentChannel(int32_t k) { m_CurrentChannel = k; }
  void AbortIsoChannels();
  void CycleStopIsoChannels();
  void CycleStartIsoChannels();
  void HoldOrStepIsoChannels();

  // Work timers of the active tool of a channel.
  void StartToolTimer(int32_t channel);
  void StopToolTimer(int32_t channel);
  void ClearToolTimer(int32_t channel);

  // What the ISO side decides before every axis move (IsoModule_AxesMoves.cpp): fills the
  // request's gate with the owner channel, the open guard's feed limit and the owner's M16
  // macro. The CNC object installs it as the axes object's preparer.
  static void PrepareAxesMove(AxesMoveRequest& r);
  int32_t FindAxisOwnerChannel(int32_t axis);
  double GuardFeedLimit();

  static int32_t IsCycleGNumber(int32_t g);
  // The machining cycle behind a cycle key (10001..10010), 0 when none.
  static int32_t GetCycleGNumberForKey(int32_t key);
  static int32_t IsNearlyEqual(double a, double b);
  static int32_t GetFractionDigit(double value, int32_t k);

  IsoChannel m_Channels[4];
  int32_t m_CurrentChannel = 0;
};
