// What a test window received: the message types in their order.
#pragma once

#include <cstdint>
#include <vector>

struct ReceivedMessages {
  int Count(uint16_t type) const {
    int n = 0;
    for (uint16_t t : received) n += t == type;
    return n;
  }
  std::vector<uint16_t> received;
};
