// Waits on host time for what another thread of the kernel layer does.
#pragma once

#include <chrono>
#include <thread>

namespace krn_test {

// Polls until the condition holds or five seconds of host time pass.
template <class Condition>
bool Eventually(Condition condition) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace krn_test
