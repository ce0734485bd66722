// A node for tests on a simulated CAN bus: records what reaches it and sends at its bit rate.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/hw/CanBus.h"

class ProbeNode : public hw::CanBusNode {
 public:
  ProbeNode(hw::CanBus& bus, uint32_t bitRate) : m_Bus(bus), m_Rate(bitRate) { bus.Attach(this); }
  ~ProbeNode() override { m_Bus.Detach(this); }
  void OnFrame(const hw::CanFrame& frame) override { frames.push_back(frame); }
  uint32_t BitRate() const override { return m_Rate; }
  void SetBitRate(uint32_t rate) { m_Rate = rate; }
  void Send(uint16_t id, std::initializer_list<uint8_t> data) {
    hw::CanFrame f;
    f.id = id;
    f.length = static_cast<uint8_t>(data.size());
    int i = 0;
    for (uint8_t b : data) f.data[i++] = b;
    m_Bus.Send(this, f);
  }
  std::vector<uint8_t> Data(size_t index) const {
    const hw::CanFrame& f = frames.at(index);
    return std::vector<uint8_t>(f.data, f.data + f.length);
  }
  std::vector<hw::CanFrame> frames;

 private:
  hw::CanBus& m_Bus;
  uint32_t m_Rate;
};
