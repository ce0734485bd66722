// DNC request frames as a client sends them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "net/dnc/DncEtherProtocol.h"

namespace dnc_test {

using Bytes = std::vector<uint8_t>;

// A request frame: header, records and the CRC high byte first.
inline Bytes Frame(uint32_t sequence, uint8_t channel, const Bytes& records) {
  const size_t n = records.size();
  Bytes f(8 + n + 2);
  const uint8_t header[8] = {static_cast<uint8_t>(sequence), static_cast<uint8_t>(sequence >> 8),
                             static_cast<uint8_t>(sequence >> 16), static_cast<uint8_t>(sequence >> 24),
                             static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), 0, channel};
  std::copy(header, header + 8, f.begin());
  std::copy(records.begin(), records.end(), f.begin() + 8);
  const uint16_t crc = DncCrc16(f.data(), 8 + n);
  f[8 + n] = static_cast<uint8_t>(crc >> 8);
  f[9 + n] = static_cast<uint8_t>(crc & 0xFF);
  return f;
}

}  // namespace dnc_test
