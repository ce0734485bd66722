// The FTP server component: a small RFC 959 server on the host's sockets. Passive data
// connections only (PASV, EPSV), accepted from the control connection's peer alone. Each
// connection logs in through the login callback, which names its home folder (a machine path);
// the session never leaves that folder: ".." above it, a drive letter, a control character or
// a link that leads out of it is refused. "/" names the home folder. Downloads go from the file
// to the data connection by the host's sendfile. The ASCII type moves the bytes as stored: the
// controller's text files already end their lines with CR LF, the network's form.
//
// An upload is written to a side file beside its target (a hidden name with a ':', which no
// client can name or see), flushed to the disk and renamed over the target whole when it ends as
// the protocol ends it well (the data connection closed while the client holds the control
// connection): a reader sees the old file or the new one, never a part. Of two uploads to one
// name the last to end wins; an APPE adds to the file as the uploads before it left it; an upload
// broken off (its client gone, an ABOR, a reset, a stop) leaves the target as it was, and no
// upload restarts (REST before STOR is refused).
//
// Places: maxConnections connections at once, shared by the peers. A peer's connections before
// their login are few (maxLoginsPerPeer greeted, maxWaitingPerPeer more waiting for their
// greeting); when every place is taken, a newcomer takes one from the peer that holds the most
// connections not logged in, if it holds at least two more than the newcomer's peer. A
// connection before its login whose peer has gone frees its place at once.
//
// Guessing: every password is checked at once and a right one is answered at once; only the
// answer to a failure waits. A peer's failures are answered one after another, each later than
// the one before by a delay that doubles with the peer's failures in a row, and those of one
// account no closer than accountGuessGapMs to each other whatever the peers; a connection waiting
// for its answer keeps its login slot until then, also when it goes. So a peer tries at most
// maxLoginsPerPeer passwords at once and then one per answer, and an account's password is tried
// at most once per accountGuessGapMs beyond those first tries. A login that succeeds takes back
// only the peer's failures on that account.
//
// Start and Stop from one thread; the callbacks run on the component's threads, several at once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/net/net.h"

namespace net {

struct FtpServerStart {
  std::string serverName = "FTP Server";
  std::string address = "127.0.0.1";
  uint16_t controlPort = 21;  // 0: the host picks one (ControlPort tells which)
  // Connections at once; one more is told "421 Too many connections." and closed at once,
  // unless it takes the place of a connection of a peer that holds more (see above).
  int32_t maxConnections = 64;
  // Sessions logged in from one peer address, whatever their user names: peers that know an
  // account hold a quarter of the places each at most.
  int32_t maxSessions = 16;
  // Connections of one peer greeted and not logged in yet; later ones wait for their greeting
  // (up to maxWaitingPerPeer of them, then "421"), so that strangers hold only their own slots.
  int32_t maxLoginsPerPeer = 4;
  int32_t maxWaitingPerPeer = 16;
  // Kernel clock. A connection not logged in loginTimeoutMs after its arrival is closed; a
  // session is closed idleTimeoutMs after the end of its last command (bytes of an unfinished
  // line do not count).
  int64_t loginTimeoutMs = 30000;
  int64_t idleTimeoutMs = 300000;
  // A failed login is answered failedLoginDelayMs after the peer's answer before it (or after
  // the check, if later) for the peer's first failure, the delay doubling with each further one
  // up to maxFailedLoginDelayMs (a login of the peer that succeeds takes back the peer's failures
  // on that account; failures are forgotten after 10 minutes without one); maxLoginFailures
  // failures close the connection.
  int64_t failedLoginDelayMs = 2000;
  int64_t maxFailedLoginDelayMs = 300000;
  int32_t maxLoginFailures = 3;
  // Answers to failed logins of one account come no closer than this to each other.
  int64_t accountGuessGapMs = 2000;
  // Called for each password a client sends, with the whole texts received (a NUL byte in them
  // stays): 3 accepts it with full rights and the machine path written to home (256
  // characters) as the session's folder; anything else refuses it.
  std::function<int32_t(const std::string& user, const std::string& password, uint32_t peer, char* home)> login;
  // Each reply as "code text", its first line for a reply of several.
  std::function<void(const char* line)> replyLog;
  // What the operator should know of (failed logins, refusals, limits), a line with the
  // peer's address: the first of each kind from a peer, then its counts at 10, 100, 1000, ...
  // and the counts not told yet at the stop. Kinds beyond the table's room are counted together.
  std::function<void(const char* line)> log;
  // fatal 1: the server cannot go on (its listening thread has ended); the text begins
  // "Fatal FTP error" or "Non-fatal FTP error" and may run over several lines.
  std::function<void(int32_t fatal, const char* text)> error;
};

class FtpServerComponent {
 public:
  FtpServerComponent();
  ~FtpServerComponent();
  FtpServerComponent(const FtpServerComponent&) = delete;
  FtpServerComponent& operator=(const FtpServerComponent&) = delete;

  // Listens and starts the listening thread; false (after a fatal error report) when the
  // control port cannot be had.
  bool Start(const FtpServerStart& start);
  // Ends every connection and thread; no callback runs once it has returned.
  void Stop();
  bool IsListening() const { return m_Listening.load(); }
  uint16_t ControlPort() const { return m_Port.load(); }
  // Connections logged in now.
  int32_t LoggedInSessions() const { return m_LoggedIn.load(); }
  // Removes the side files of uploads that a process killed during them left in a folder (a
  // machine path) and the folders below it; their paths. Before a start, on any thread.
  static std::vector<std::string> RemoveBrokenUploads(const std::string& folder);

  struct Session;

 private:
  // Where a connection stands (under m_Lock).
  enum class Stage { Waiting, Greeted, LoggedIn, Gone };
  // What the component keeps of one peer address (under m_Lock).
  struct Peer {
    int32_t greeted = 0;           // connections greeted and not logged in
    std::deque<Session*> waiting;  // connections waiting for their greeting, first come first
    int32_t loggedIn = 0;
    int32_t failures = 0;          // in a row, less those a login took back
    int64_t lastFailureUs = 0;
    int64_t answerUs = 0;          // when its latest failure is answered
    // The answer times of failures whose connections went before them: their login slots are
    // held until then.
    std::vector<int64_t> held;
  };
  // One kind of event of one peer for the log.
  struct LogKind {
    uint32_t peer = 0;
    std::string text;
    uint64_t count = 0;
    uint64_t written = 0;
  };

  void Listen();
  void Reap(bool all);
  bool Admit(Session* s);
  Session* VictimFor(uint32_t peer);
  void DropGone();
  void Release(Session* s);
  void ReleaseHeld(Session* s);
  bool TakeLoginSlot(Session* s);
  int32_t HeldSlots(Peer& p, int64_t now);
  // Counts a failed login of the session's peer on the account, checked at checkedUs, and sets
  // when it is answered.
  void FailedLogin(Session* s, const std::string& account, int64_t checkedUs);
  // Waits for that time; false at a stop, or when the connection has gone or lost its place.
  bool AwaitAnswer(Session* s);
  // One upload of a target (its upper-cased host path) takes its place at a time; false at a stop.
  bool BeginCommit(const std::string& target);
  void EndCommit(const std::string& target);
  bool EnterSession(Session* s, const std::string& account);
  void LeaveSession(uint32_t peer);
  void Forget();
  void Note(uint32_t peer, const char* text);
  void WriteCount(const LogKind& kind);
  void WriteCounts();

  FtpServerStart m_Start;
  Socket m_Listener;
  std::atomic<uint16_t> m_Port{0};
  std::atomic<bool> m_Run{false};
  std::atomic<bool> m_Listening{false};
  std::atomic<int32_t> m_LoggedIn{0};
  std::thread m_Thread;
  // The listening thread's: the sessions, each with its thread.
  std::list<std::unique_ptr<Session>> m_Sessions;
  uint64_t m_NextSerial = 0;
  std::mutex m_Lock;
  std::condition_variable m_SlotFreed;
  int32_t m_Places = 0;  // connections that hold a place
  std::map<uint32_t, Peer> m_Peers;
  // Failed logins by peer and account (what a login of the account takes back).
  std::map<std::pair<uint32_t, std::string>, int32_t> m_PeerAccountFailures;
  // When the latest failed login of an account (upper-cased) is answered.
  std::map<std::string, int64_t> m_AccountAnswers;
  // The targets an upload is putting in place.
  std::set<std::string> m_Committing;
  std::mutex m_LogLock;
  std::vector<LogKind> m_LogKinds;
};

}  // namespace net
