// A DNC client on a plain socket: one request frame at a time and the records of its reply.
#pragma once

#include <cstdint>
#include <string>

#include "tests/net/DncFrames.h"
#include "tests/net/PlainClient.h"

namespace dnc_test {

struct FrameClient {
  net_test::PlainClient socket;
  uint32_t sequence = 0;
  // The reply's records on channel 1; {0xFF} when the connection failed.
  Bytes Ask(const Bytes& records) {
    const Bytes f = Frame(++sequence, 1, records);
    if (!socket.Send(std::string(f.begin(), f.end()))) return {0xFF};
    const std::string header = socket.Receive(8);
    if (header.size() != 8) return {0xFF};
    const size_t length = uint8_t(header[4]) | uint8_t(header[5]) << 8;
    const std::string rest = socket.Receive(length + 2);
    if (rest.size() != length + 2) return {0xFF};
    return Bytes(rest.begin(), rest.begin() + long(length));
  }
};

}  // namespace dnc_test
