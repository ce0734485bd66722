// The DNC server's warnings in the start-up log, by peer: the first warning of a kind from a
// peer is written with the peer's address; its repeats are counted, and the count is written
// when it reaches 10, 100, 1000, ... and at the server's end. Warnings that differ only in their
// numbers are one kind. So a peer that keeps failing cannot fill the log. Any thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class ControllerServices;

class DncWarnings {
 public:
  // Peer and kind pairs kept apart; the warnings of further pairs are counted together.
  static constexpr size_t MAX_KINDS = 256;

  explicit DncWarnings(ControllerServices& services) : m_Services(services) {}

  // A level-2 line: "<text> (peer a.b.c.d)" the first time, then counts.
  void Write(uint32_t peer, const char* text);
  // The counts not written yet: "<last text> (peer a.b.c.d, <n> times)".
  void WriteCounts();

 private:
  struct Kind {
    uint32_t peer = 0;
    std::string key;   // the text without its digits
    std::string text;  // the latest one
    uint64_t count = 0;
    uint64_t written = 0;  // the count last written
  };
  void WriteCount(const Kind& kind);

  ControllerServices& m_Services;
  std::mutex m_Lock;
  std::vector<Kind> m_Kinds;
  uint64_t m_Others = 0;
  uint64_t m_OthersWritten = 0;
};
