// DNC request frames as a client sends them.
#pragma once

#include <cstdint>
#include <vector>

#include "net/dnc/DncEtherProtocol.h"

namespace dnc_test {

using Bytes = std::vector<uint8_t>;

// A request frame: header, records and the CRC high byte first.
inline Bytes Frame(uint32_t sequence, uint8_t channel, const Bytes& records) {
  Bytes f = {static_cast<uint8_t>(sequence), static_cast<uint8_t>(sequence >> 8),
             static_cast<uint8_t>(sequence >> 16), static_cast<uint8_t>(sequence >> 24),
             static_cast<uint8_t>(records.size()), static_cast<uint8_t>(records.size() >> 8), 0, channel};
  f.insert(f.end(), records.begin(), records.end());
  uint16_t crc = DncCrc16(f.data(), f.size());
  f.push_back(static_cast<uint8_t>(crc >> 8));
  f.push_back(static_cast<uint8_t>(crc & 0xFF));
  return f;
}

}  // namespace dnc_test
