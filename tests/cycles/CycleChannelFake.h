// The controller's cycle channel with the channel commands a cycle gives written down, and
// refused on demand: a cycle or a step handed it shows what it asked of its channel in which
// order, and how it ends when the channel says no. A command it does not refuse reaches the
// channel.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "app/EngineCycleChannel.h"
#include "cycles/common/CycleSteps.h"

class CycleChannelFake : public EngineCycleChannel {
 public:
  explicit CycleChannelFake(IsoChannel& ch) : EngineCycleChannel(ch) {}

  // The commands as "CoolantOn 8", "CoolantOff", "SpindleStart 1", "SpindleStop",
  // "SelectTool 5", "Abort".
  std::vector<std::string> log;
  // The commands answered as refused, by the first word of their entry.
  std::set<std::string> refused;

  int32_t CoolantOn(int32_t code) override {
    if (Refuses("CoolantOn " + std::to_string(code))) return 1;
    return EngineCycleChannel::CoolantOn(code);
  }
  int32_t CoolantOff() override {
    if (Refuses("CoolantOff")) return 1;
    return EngineCycleChannel::CoolantOff();
  }
  int32_t SpindleStart(int32_t direction) override {
    if (Refuses("SpindleStart " + std::to_string(direction))) return 1;
    return EngineCycleChannel::SpindleStart(direction);
  }
  int32_t SpindleStop() override {
    if (Refuses("SpindleStop")) return 1;
    return EngineCycleChannel::SpindleStop();
  }
  void SelectTool(int32_t tool, int32_t flag) override {
    log.push_back("SelectTool " + std::to_string(tool));
    EngineCycleChannel::SelectTool(tool, flag);
  }
  void Abort() override {
    log.push_back("Abort");
    EngineCycleChannel::Abort();
  }

 private:
  bool Refuses(const std::string& entry) {
    log.push_back(entry);
    return refused.count(entry.substr(0, entry.find(' '))) != 0;
  }
};
