// A device on a COM port for the serial tests: records every write and answers a configuration
// frame with a reply set by the test.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kernel/hardware.h"

using Bytes = std::vector<uint8_t>;

// The frame with its additive checksum appended.
inline Bytes WithSum(Bytes frame) {
  unsigned sum = 0;
  for (uint8_t b : frame) sum += b;
  frame.push_back(static_cast<uint8_t>(sum));
  return frame;
}

class SerialTestUnit : public krn::ComDevice {
 public:
  explicit SerialTestUnit(int port) : m_Port(port) { krn::ComAttachDevice(port, this); }
  ~SerialTestUnit() override { krn::ComAttachDevice(m_Port, nullptr); }

  uint32_t OnBytes(const uint8_t* bytes, uint32_t count, uint32_t b, uint16_t line) override {
    baud = b;
    lineControl = line;
    writes.emplace_back(bytes, bytes + count);
    uint32_t taken = count < room ? count : room;
    if (bytes[0] == 0xAB && !configReply.empty())
      krn::ComDeliver(m_Port, configReply.data(), static_cast<uint32_t>(configReply.size()));
    return taken;
  }
  void Reply(const Bytes& bytes) {
    krn::ComDeliver(m_Port, bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  int Polls(uint8_t poll) const {
    int n = 0;
    for (const Bytes& w : writes) n += w.size() == 1 && w[0] == poll;
    return n;
  }

  std::vector<Bytes> writes;
  Bytes configReply;
  uint32_t room = 1000;
  uint32_t baud = 0;
  uint16_t lineControl = 0;

 private:
  int m_Port;
};
