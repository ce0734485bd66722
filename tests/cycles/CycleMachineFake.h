// The controller's cycle machine with the commands a cycle gives written down, and refused on
// demand: a cycle handed it alone shows what it asked of the machine in which order, and how it
// ends when the machine says no. A command it does not refuse reaches the machine.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "core/CNC.h"
#include "app/EngineCycleMachine.h"

class CycleMachineFake : public cyc::EngineCycleMachine {
 public:
  CycleMachineFake() : EngineCycleMachine(g_CNC) {}

  // The commands as "SpindleStart 1", "SpindleStop", "GearRange 400", "M 4", "Couple",
  // "Uncouple", "Flag 0.2 on".
  std::vector<std::string> log;
  // The commands answered as refused, by the first word of their entry.
  std::set<std::string> refused;

  int32_t SpindleStart(int32_t channel, int32_t direction) override {
    if (Refuses("SpindleStart " + std::to_string(direction))) return 1;
    return EngineCycleMachine::SpindleStart(channel, direction);
  }
  int32_t SpindleStop(int32_t channel) override {
    if (Refuses("SpindleStop")) return 1;
    return EngineCycleMachine::SpindleStop(channel);
  }
  int32_t GearRangeFor(int32_t channel, int32_t speed) override {
    if (Refuses("GearRange " + std::to_string(speed))) return 1;
    return EngineCycleMachine::GearRangeFor(channel, speed);
  }
  int32_t MFunction(int32_t channel, int32_t code) override {
    if (Refuses("M " + std::to_string(code))) return 1;
    return EngineCycleMachine::MFunction(channel, code);
  }
  int32_t StartAxisCoupling(int32_t slot, int32_t slave, int32_t source, double num,
                            double den) override {
    if (Refuses("Couple")) return 0;
    return EngineCycleMachine::StartAxisCoupling(slot, slave, source, num, den);
  }
  void StopAxisCoupling(int32_t slot, int32_t axis) override {
    log.push_back("Uncouple");
    EngineCycleMachine::StopAxisCoupling(slot, axis);
  }
  void SetFlag(PlcBit bit, bool on) override {
    log.push_back("Flag " + std::to_string(bit.byte) + "." + std::to_string(bit.bit) +
                  (on ? " on" : " off"));
    EngineCycleMachine::SetFlag(bit, on);
  }

  // The entries from the first refused one on.
  std::vector<std::string> FromRefusal() const {
    for (size_t k = 0; k < log.size(); ++k)
      if (refused.count(log[k].substr(0, log[k].find(' '))))
        return std::vector<std::string>(log.begin() + static_cast<std::ptrdiff_t>(k), log.end());
    return {};
  }

 private:
  bool Refuses(const std::string& entry) {
    log.push_back(entry);
    return refused.count(entry.substr(0, entry.find(' '))) != 0;
  }
};
