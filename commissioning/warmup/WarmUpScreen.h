// The warm-up screen: the spindle's idle time, the four warm-up programs with their total
// times (the due level preselected, lower ones locked out), Start and Stop, the OK after the
// warm-up tool change, and the running sequence's times, steps, progress and speeds. Modal,
// opened by the main menu's service functions. GUI thread.
//
// Uses: CommissioningAxes (the spindle's speed), CommissioningChannel (the warm-up settings, the
// spindle's idle time, the installed warm-up cycle).
#pragma once

#include <cstdint>
#include <string>

#include "platform/gui/gui.h"

class CommissioningAxes;
class CommissioningChannel;
class RadioButtonItem;
class WarmUpCycle;

class WarmUpScreen : public PegDecoratedWindow {
 public:
  static constexpr uint16_t kRefreshTimer = 38;
  static constexpr uint16_t kDrawScale = 16420;

  WarmUpScreen(int x, int y, CommissioningAxes& axes, CommissioningChannel& channel);
  SIGNED Message(const PegMessage& mesg) override;

  // Total time of each program in seconds, as the captions show it.
  void ComputeProgramTimes(int32_t out[4]);
  int32_t GetChosenLevel() const { return m_Level; }
  RadioButtonItem* Program(int level) const { return m_Programs[level - 1]; }
  // The prompt of a child id of the layout (2 idle time, 4 state, 6-11 times and steps).
  PegPrompt* Field(int id) const { return m_Prompts[id]; }

 private:
  WarmUpCycle* Cycle() const;
  void ReadSelectedLevel();
  void Refresh();
  void ShowIdleTime();
  void DrawProgressScale();
  void DrawProgress(float fraction);
  void ShowState(int32_t state);
  void DrawSpeeds(int32_t commanded);
  void SetPrompt(int id, const PEGCHAR* text);

  CommissioningAxes& m_Axes;
  CommissioningChannel& m_Channel;
  PegPrompt* m_Prompts[16] = {};
  RadioButtonItem* m_Programs[4] = {};
  std::wstring m_Captions[4];
  int32_t m_Level = 0;
};
