// A server's warnings by peer (the DNC server's in the start-up log, the position stream's on
// the console): the first warning of a kind from a peer is written with the peer's address; its
// repeats are counted, and the count is written when it reaches 10, 100, 1000, ... and at the
// server's end. Warnings that differ only in their numbers are one kind. So a peer that keeps
// failing cannot fill the log or the console; what many peers write together the start-up log
// bounds itself (core/StartUpLogShare.h). Any thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class ControllerServices;

class DncWarnings {
 public:
  // Peer and kind pairs kept apart; further pairs are counted by kind, the first of each kind
  // written with its peer (a new kind of fault is told however many peers came before it), and
  // past MAX_OTHER_KINDS kinds all together.
  static constexpr size_t MAX_KINDS = 256;
  static constexpr size_t MAX_OTHER_KINDS = 32;

  // Where the lines go: `write(context, line)`, the line without its end.
  using Sink = void (*)(void* context, const char* line);

  // Level-2 lines of the start-up log, further pairs as "DNC Ether.: further warnings".
  explicit DncWarnings(ControllerServices& services);
  // Lines to the sink; `server` names the server in the line of the further pairs.
  DncWarnings(Sink write, void* context, const char* server);

  // A line: "<text> (peer a.b.c.d)" the first time, then counts.
  void Write(uint32_t peer, const char* text);
  // The counts not written yet: "<last text> (peer a.b.c.d, <n> times)", and of the further
  // pairs "<last text> (further peers, <n> times)".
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
  void WriteOthers();
  void WriteOtherKind(const Kind& kind);
  // The table's kind for the key (and the peer, byPeer), added while the table has room; nullptr
  // when it is full.
  static Kind* Find(std::vector<Kind>& table, size_t most, bool byPeer, uint32_t peer, const std::string& key);
  void Tell(Kind& kind, uint32_t peer, const char* text, bool byPeer);

  Sink m_Write;
  void* m_Context;
  std::string m_Server;
  std::mutex m_Lock;
  std::vector<Kind> m_Kinds;
  std::vector<Kind> m_OtherKinds;  // the further pairs by kind (peer: the first one's)
  uint64_t m_Others = 0;
  uint64_t m_OthersWritten = 0;
};
