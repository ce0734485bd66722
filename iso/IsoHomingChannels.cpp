/*
 * Passes homing's questions straight to the channels of g_CNC.Iso(); nothing is stored here, so
 * each answer is what the channel gives at the moment of the call.
 */
#include "iso/IsoHomingChannels.h"

#include "core/CNC.h"
#include "iso/IsoModule.h"

namespace {

class MachineHomingChannels final : public HomingChannels {
 public:
  int32_t GetCurrentChannel() override { return g_CNC.Iso().GetCurrentChannel(); }
  int32_t GetSpindleMachineAxis(int32_t channel) override {
    IsoChannel& ch = g_CNC.Iso().Channel(channel);
    const int32_t spindle = ch.GetSpindleAxis();
    // A channel without a spindle gives a negative index, which must not reach GetMachineAxis; the
    // caller gets -1 instead.
    return spindle >= 0 ? ch.GetMachineAxis(spindle) : -1;
  }
  bool IsMacroLoaded(int32_t channel, int32_t macro) override {
    return g_CNC.Iso().Channel(channel).IsMacroLoaded(macro);
  }
  int32_t RunMacro(int32_t channel, int32_t macro) override {
    return g_CNC.Iso().Channel(channel).RunMacro(macro);
  }
  double GetVariable(int32_t channel, int32_t n) override {
    return g_CNC.Iso().Channel(channel).GetVariable(n);
  }
  void SetVariable(int32_t channel, int32_t n, double value) override {
    g_CNC.Iso().Channel(channel).SetVariable(n, value);
  }
};

}  // namespace

HomingChannels& IsoHomingChannels() {
  static MachineHomingChannels channels;
  return channels;
}
