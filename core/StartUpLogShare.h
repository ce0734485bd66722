// What the start-up log takes of the lines that network peers cause (refusals, failed logins,
// bad frames): each kind of line names a few peers a few times each, the rest is counted and
// told in summary lines, and the lines of one log file together have a cap. So no peer outside,
// nor a flood of them, can fill the log or push the controller's own lines out of it. The log's
// lock holds it; it does no I/O.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

// The file names of the start-up log: the current one, and the parts a run has filled, oldest
// first (the run's first part, with its start-up, is kept for the whole run; later parts replace
// one another).
namespace startuplog {
constexpr const char* kPath = "C:\\SYS\\CNC_STARTUP.LOG";
constexpr const char* kOldPath = "C:\\SYS\\CNC_STARTUP_OLD.LOG";
constexpr const char* kPartPaths[2] = {"C:\\SYS\\CNC_STARTUP_1.LOG", "C:\\SYS\\CNC_STARTUP_2.LOG"};
// Lines a log file takes after its first line before the next line starts a new file.
constexpr int32_t kMaxLines = 1001;
// The longest text of a line; a longer one is cut and ends with "...".
constexpr size_t kMaxText = 400;

// The text as one line of the log: its line end dropped, every byte that is not printable
// ASCII written as "\xNN", cut to kMaxText.
std::string PrintableText(const char* text);
}  // namespace startuplog

class NetworkLogShare {
 public:
  static constexpr size_t PEERS_NAMED = 8;      // peers named in full per kind of line
  static constexpr int32_t LINES_PER_PEER = 3;  // lines of one kind from one peer
  static constexpr int32_t SHARE = 200;         // lines of one log file
  static constexpr size_t KINDS = 64;           // kinds kept apart; further ones are counted
  static constexpr size_t PEERS_COUNTED = 1000;  // peers counted apart per kind

  // The lines to write for one line a peer caused: the line itself, a summary, or nothing. The
  // peer is read from the line's "(peer a.b.c.d" as the servers write it; lines that differ only
  // in their digits are one kind.
  std::vector<std::string> Offer(const std::string& line);
  // The counts not told yet, one line per kind (and one for the lines past the share).
  std::vector<std::string> Summaries();
  // A new log file: its own share.
  void Reset();

 private:
  struct Peer {
    std::string address;
    int32_t lines = 0;
  };
  struct Kind {
    std::string key;   // the text without its peer and digits
    std::string text;  // the first text, without its peer
    std::vector<Peer> named;
    uint64_t more = 0;  // lines counted, not written
    uint64_t told = 0;  // the count last told
    std::unordered_set<std::string> morePeers;
    bool morePeersFull = false;
  };
  Kind* KindOf(const std::string& key, const std::string& text);
  static std::string Summary(const Kind& kind);
  std::string OverflowSummary() const;

  std::vector<Kind> m_Kinds;
  int32_t m_Used = 0;  // lines of this file's share written
  uint64_t m_Over = 0;
  uint64_t m_OverTold = 0;
};
