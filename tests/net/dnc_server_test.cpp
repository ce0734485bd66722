// The DNC server over loopback with a Python client whose CRC comes from crcmod: the first
// request's reply, requests refused with the connection closed, a request split after its
// header, one client at a time, the silence limit on the kernel clock, the allowed peers, lines
// drip-fed to ISO 1 over the socket, and a stop with a client connected.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <cstdio>
#include <thread>
#include <vector>
#include <memory>
#include <string>

#include "core/params/GeneralParams.h"
#include "net/config/NetConfigFiles.h"
#include "net/config/NetServicesConf.h"
#include "net/dnc/DncEtherProtocol.h"
#include "net/servers/DncEtherServer.h"
#include "net/servers/DncEtherSession.h"
#include "net/servers/FtpServer.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/RunFixture.h"
#include "tests/net/DncFrameClient.h"
#include "tests/net/DncFrames.h"
#include "tests/net/EngineMachine.h"
#include "tests/net/OperatorFtpConf.h"
#include "tests/net/PlainClient.h"
#include "tests/net/PythonScript.h"

namespace {

// Each scenario on a new connection; prints one line per outcome.
const char kClient[] = R"PY(
import socket, struct, sys, time
import crcmod

crc16 = crcmod.mkCrcFun(0x18005, rev=True, initCrc=0xFFFF, xorOut=0x0000)
assert crc16(b"123456789") == 0x4B37

def frame(seq, channel, records):
    body = struct.pack("<IHBB", seq, len(records), 0, channel) + bytes(records)
    c = crc16(body)
    return body + bytes([c >> 8, c & 0xFF])

def connect(port):
    s = socket.create_connection(("127.0.0.1", port), timeout=10)
    s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    return s

def send(s, data):
    try:
        s.sendall(data)
    except OSError:
        pass

pending = {}

# The next reply frame; bytes behind it wait for the next call.
def reply(s):
    data = pending.pop(s, b"")
    while len(data) < 8 or len(data) < struct.unpack_from("<H", data, 4)[0] + 10:
        try:
            chunk = s.recv(1514)
        except socket.timeout:
            return "timeout"
        except OSError:
            chunk = b""
        if not chunk:
            return "closed" if not data else "short " + data.hex()
        data += chunk
    size = struct.unpack_from("<H", data, 4)[0] + 10
    data, pending[s] = data[:size], data[size:]
    seq, length, zero, channel = struct.unpack_from("<IHBB", data, 0)
    c = crc16(data[:-2])
    ok = data[-2] == c >> 8 and data[-1] == c & 0xFF and zero == 0
    return "reply %d %d %s %s" % (seq, channel, "crc-ok" if ok else "crc-bad", data[8:-2].hex())

port = int(sys.argv[1])
scenario = sys.argv[2]
first = [0, 1, 2, 3, 4, 5, 6, 7, 8]
if scenario == "first":
    s = connect(port)
    send(s, frame(1, 1, first))
    print(reply(s))
    send(s, frame(2, 1, [18]))
    print(reply(s))
elif scenario in ("seq0", "seq2"):
    s = connect(port)
    send(s, frame(int(scenario[3]), 1, []))
    print(reply(s))
elif scenario == "swapped":
    s = connect(port)
    f = bytearray(frame(1, 1, [18]))
    f[-1], f[-2] = f[-2], f[-1]
    send(s, bytes(f))
    print(reply(s))
elif scenario == "split":
    s = connect(port)
    f = frame(1, 1, first)
    send(s, f[:8])
    time.sleep(0.05)
    send(s, f[8:])
    print(reply(s))
elif scenario == "every-split":
    # One connection: the request split in two writes at each byte boundary in turn.
    s = connect(port)
    f0 = frame(1, 1, first)
    answered = 0
    for k in range(1, len(f0)):
        f = frame(k, 1, first)
        send(s, f[:k])
        time.sleep(0.002)
        send(s, f[k:])
        if reply(s).startswith("reply %d 1 crc-ok" % k):
            answered += 1
        else:
            print("split at %d of %d not answered" % (k, len(f)))
            break
    print("answered %d of %d" % (answered, len(f0) - 1))
elif scenario == "largest":
    # A frame of 1514 bytes as Ethernet delivers it: 1460 bytes, then 54.
    s = connect(port)
    f = frame(1, 1, [20, 0, 0, 0, 0, 0, 0, 0, 0] * 167 + [18])
    assert len(f) == 1514
    send(s, f[:1460])
    time.sleep(0.02)
    send(s, f[1460:])
    print(reply(s))
elif scenario == "batch":
    # Five requests in one write, then one that comes with the first bytes of the next.
    s = connect(port)
    send(s, b"".join(frame(n, 1, [18]) for n in range(1, 6)))
    for n in range(5):
        print(reply(s))
    f = frame(6, 1, [18]) + frame(7, 1, [18])
    send(s, f[:15])
    print(reply(s))
    time.sleep(0.02)
    send(s, f[15:])
    print(reply(s))
elif scenario in ("reconnect", "drop-nothing", "drop-garbage"):
    # A client that goes (after a request, after nothing, after garbage) and a client that
    # connects right behind it, twenty times.
    served = 0
    for attempt in range(20):
        a = connect(port)
        if scenario == "reconnect":
            send(a, frame(1, 1, [18]))
            reply(a)
        elif scenario == "drop-garbage":
            send(a, b"GARBAGE GARBAGE GARBAGE\r\n")
        a.close()
        b = connect(port)
        send(b, frame(1, 1, [18]))
        if reply(b).startswith("reply 1 1 crc-ok"):
            served += 1
        b.close()
    print("served %d of 20" % served)
elif scenario == "garbage-until-closed":
    # Twenty-five connections with the same garbage, each until the server closes it.
    for attempt in range(25):
        s = connect(port)
        send(s, b"GARBAGE GARBAGE GARBAGE\r\n")
        r = reply(s)
        if r != "closed":
            print(r)
        s.close()
    print("done")
elif scenario == "second":
    # A second client waits its turn while the first is served, and is answered once it goes.
    a = connect(port)
    send(a, frame(1, 1, [18]))
    print(reply(a))
    b = connect(port)
    send(b, frame(1, 1, [18]))
    send(a, frame(2, 1, [18]))
    print(reply(a))
    a.close()
    print("second " + reply(b))
)PY";

class DncServer : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    _mkdir("C:\\SYS");
    _mkdir("C:\\PAR");
    FtpServerConf conf;
    conf.address[FtpServerConf::IP][0] = 192;
    ASSERT_TRUE(WriteFtpServerConf(kFtpConfPath, conf));
    port_ = net_test::FreePort();
    g_CNC.SetParam(PAR_GENERAL, 0, gen::STREAM_PORT, port_);
  }

  static std::string Log() { return ManualClockMachine::ReadText("C:\\SYS\\CNC_STARTUP.LOG"); }

  // A scenario on a new connection, once the server holds none (the last client's connection
  // ends and is deleted a moment after that client has gone).
  std::string Client(const std::string& scenario, const DncEtherServer& server) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server.GetConnectionCount() != 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return net_test::RunPython(kClient, std::to_string(port_) + " " + scenario);
  }

  uint16_t port_ = 0;
};

TEST_F(DncServer, RepliesAndRefusalsSeenByAPythonClient) {
  {
    DncEtherServer server(net_test::Engine());
    server.Start();
    ASSERT_TRUE(server.IsStarted());
    // A new mailbox is closed: record 23, then the 27-byte parameters record; record 18 reads idle.
    const std::string parameters = "17000008010018001400040008009001320003000a0005000400f401";
    EXPECT_EQ(Client("first", server), "reply 1 1 crc-ok " + parameters + "\nreply 2 1 crc-ok 171202\n");
    EXPECT_EQ(Client("split", server), "reply 1 1 crc-ok " + parameters + "\n");
  }
  struct Case {
    const char* scenario;
    const char* logged;
  };
  const Case refused[] = {
      {"seq0", "DNC Ether. header: worng type id - old = 0, actual = 0! (peer 127.0.0.1)"},
      {"seq2", "DNC Ether. header: worng type id - old = 0, actual = 2! (peer 127.0.0.1)"},
      {"swapped", "DNC Ether.: Checksum error! (peer 127.0.0.1)"},
  };
  // Each on a server of its own: one server writes a kind of fault once per peer.
  for (const Case& c : refused) {
    DncEtherServer server(net_test::Engine());
    server.Start();
    const size_t before = Log().size();
    EXPECT_EQ(Client(c.scenario, server), "closed\n") << c.scenario;
    EXPECT_NE(Log().find(c.logged, before), std::string::npos) << c.scenario;
  }
}

TEST_F(DncServer, OneClientAtATime) {
  DncEtherServer server(net_test::Engine());
  server.Start();
  EXPECT_EQ(Client("second", server),
            "reply 1 1 crc-ok 171202\nreply 2 1 crc-ok 171202\nsecond reply 1 1 crc-ok 171202\n");
}

// TCP is a byte stream: a request is served however the reads cut it, and every request of one
// write is served in turn.
TEST_F(DncServer, RequestsAreTakenFromTheByteStreamHoweverItIsCut) {
  DncEtherServer server(net_test::Engine());
  server.Start();
  EXPECT_EQ(Client("every-split", server), "answered 18 of 18\n");
  EXPECT_EQ(Client("largest", server), "reply 1 1 crc-ok 171202\n");
  std::string replies;
  for (int n = 1; n <= 7; ++n) replies += "reply " + std::to_string(n) + " 1 crc-ok 171202\n";
  EXPECT_EQ(Client("batch", server), replies);
}

// A client that has just gone makes room at once for the next: one that reconnects right after
// closing, and one behind a client that dropped after nothing or after garbage.
TEST_F(DncServer, AClientThatHasGoneHoldsUpNobody) {
  DncEtherServer server(net_test::Engine());
  server.Start();
  for (const char* scenario : {"reconnect", "drop-nothing", "drop-garbage"})
    EXPECT_EQ(Client(scenario, server), "served 20 of 20\n") << scenario;
}

// A peer that keeps sending garbage: its warning is written once, then counted.
TEST_F(DncServer, RepeatedWarningsOfAPeerAreCounted) {
  const char kWarning[] = "WARNS: Socket err. (receive): byte send: 18251, receive 25!";
  auto count = [](const std::string& log, const std::string& text) {
    size_t n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  };
  {
    DncEtherServer server(net_test::Engine());
    server.Start();
    EXPECT_EQ(Client("garbage-until-closed", server), "done\n");
    const std::string log = Log();
    EXPECT_EQ(count(log, kWarning), 2u) << log;
    EXPECT_EQ(count(log, std::string(kWarning) + " (peer 127.0.0.1)\n"), 1u);
    EXPECT_EQ(count(log, std::string(kWarning) + " (peer 127.0.0.1, 10 times)\n"), 1u);
  }
  // The server's end writes the count reached.
  EXPECT_EQ(count(Log(), std::string(kWarning) + " (peer 127.0.0.1, 25 times)\n"), 1u);
}

TEST_F(DncServer, SilenceEndsTheConnectionAfterFiveSecondsOfKernelClock) {
  DncEtherServer server(net_test::Engine());
  server.Start();
  net_test::PlainClient client;
  ASSERT_TRUE(client.Connect(port_));
  int64_t advancedMs = 0;
  while (!client.ClosedByPeer() && advancedMs < 60000) {
    client.Receive(1, 2);
    if (!client.ClosedByPeer()) {
      krn::AdvanceTimeUs(100'000);
      advancedMs += 100;
    }
  }
  EXPECT_TRUE(client.ClosedByPeer());
  EXPECT_GE(advancedMs, 5000);
  EXPECT_NE(Log().find("Socket err: timeout (receive)!"), std::string::npos);
}

TEST_F(DncServer, PortsAndPeersFromTheSettings) {
  const struct {
    double value;
    uint16_t port;
  } ports[] = {{0, 3000}, {70000, 3000}, {-5, 3000}, {2101.7, 2101}};
  for (const auto& c : ports) {
    g_CNC.SetParam(PAR_GENERAL, 0, gen::STREAM_PORT, c.value);
    EXPECT_EQ(DncEtherServer(net_test::Engine()).GetPort(), c.port) << c.value;
  }
  g_CNC.SetParam(PAR_GENERAL, 0, gen::STREAM_PORT, port_);
  FILE* f = krn::fopen(kNetServicesPath, "w");
  ASSERT_NE(f, nullptr);
  std::fputs("ALLOWED_PEERS=10.0.0.7, 10.0.0.8\n", f);
  std::fclose(f);
  DncEtherServer server(net_test::Engine());
  server.Start();
  EXPECT_EQ(Client("first", server), "closed\nclosed\n");
  EXPECT_NE(Log().find("DNC Ether.: peer not allowed, refused! (peer 127.0.0.1)"), std::string::npos);
}

// ---- The single place: trickled requests, the turn of waiting clients -------------------------

// A request for record 18 on channel 1, as bytes.
std::string Request18(uint32_t sequence) {
  const dnc_test::Bytes f = dnc_test::Frame(sequence, 1, {18});
  return std::string(f.begin(), f.end());
}

// Clients from three loopback peers are let in.
void AllowThreePeers() {
  FILE* f = krn::fopen(kNetServicesPath, "w");
  ASSERT_NE(f, nullptr);
  std::fputs("ALLOWED_PEERS=127.0.0.1, 127.0.0.2, 127.0.0.3\n", f);
  std::fclose(f);
}

// Waits (host time, bounded) until the server's state is as asked.
bool WaitUntil(const std::function<bool()>& done) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The server started for three loopback peers, its place taken by `holder` (from `peer`).
void StartHeld(DncEtherServer& server, net_test::PlainClient& holder, uint16_t port, const char* peer = nullptr) {
  ASSERT_NO_FATAL_FAILURE(AllowThreePeers());
  server.Start();
  ASSERT_TRUE(holder.Connect(port, peer));
  ASSERT_TRUE(WaitUntil([&] { return server.GetConnectionCount() == 1; }));
}

// A client that trickles a byte every 4 s used to hold the place for ever: a request not whole
// 5 s after it had to begin ends the connection, and the waiting client is served.
TEST_F(DncServer, ATrickledRequestEndsAndThePlaceGoesToTheWaitingClient) {
  DncEtherServer server(net_test::Engine());
  net_test::PlainClient slow, next;
  ASSERT_NO_FATAL_FAILURE(StartHeld(server, slow, port_));
  const std::string request = Request18(1);
  ASSERT_TRUE(slow.Send(request.substr(0, 1)));
  ASSERT_TRUE(next.Connect(port_, "127.0.0.2"));
  ASSERT_TRUE(next.Send(request));
  ASSERT_TRUE(WaitUntil([&] { return server.GetWaitingCount() == 1; }));
  krn::AdvanceTimeUs(4'000'000);
  ASSERT_TRUE(slow.Send(request.substr(1, 1)));
  krn::AdvanceTimeUs(1'000'000);
  EXPECT_EQ(slow.Receive(1, 10000), "");
  EXPECT_TRUE(slow.ClosedByPeer());
  EXPECT_EQ(next.Receive(12, 10000).size(), 12u);
  EXPECT_NE(Log().find("WARNS: Socket err: request incomplete after 5 s ("), std::string::npos) << Log();
}

// Whole requests 4.5 s apart, each trickled in three pieces, go on past the turn wait; the
// client waiting meanwhile is closed once it has waited 15 s, with a line in the log.
TEST_F(DncServer, SlowWholeRequestsKeepThePlaceAndAWaitingClientGivesUpAfterItsTurnWait) {
  DncEtherServer server(net_test::Engine());
  net_test::PlainClient slow, waiting;
  ASSERT_NO_FATAL_FAILURE(StartHeld(server, slow, port_));
  ASSERT_TRUE(waiting.Connect(port_, "127.0.0.2"));
  ASSERT_TRUE(waiting.Send(Request18(1)));
  ASSERT_TRUE(WaitUntil([&] { return server.GetWaitingCount() == 1; }));
  for (uint32_t n = 1; n <= 5; ++n) {
    const std::string request = Request18(n);
    ASSERT_TRUE(slow.Send(request.substr(0, 4)));
    krn::AdvanceTimeUs(2'000'000);
    ASSERT_TRUE(slow.Send(request.substr(4, 4)));
    krn::AdvanceTimeUs(2'500'000);
    ASSERT_TRUE(slow.Send(request.substr(8)));
    ASSERT_EQ(slow.Receive(12, 10000).size(), 12u) << "request " << n;
  }
  ASSERT_TRUE(WaitUntil([&] { return server.GetWaitingCount() == 0; }));
  EXPECT_EQ(waiting.Receive(1, 10000), "");
  EXPECT_TRUE(waiting.ClosedByPeer());
  EXPECT_NE(Log().find("WARNS: DNC Ether.: place taken for 15 s, waiting client closed! (peer 127.0.0.2)"),
            std::string::npos)
      << Log();
}

// A client that connects, says nothing and reconnects whenever it is closed used to leave the
// real client answered 1 time in 14: the place goes to the client that has waited longest.
TEST_F(DncServer, ASilentClientReconnectingAtOnceStarvesNobody) {
  DncEtherServer server(net_test::Engine());
  net_test::PlainClient silent;
  ASSERT_NO_FATAL_FAILURE(StartHeld(server, silent, port_, "127.0.0.2"));
  int answered = 0;
  for (int round = 0; round < 14; ++round) {
    net_test::PlainClient client;
    ASSERT_TRUE(client.Connect(port_));
    ASSERT_TRUE(client.Send(Request18(1)));
    ASSERT_TRUE(WaitUntil([&] { return server.GetWaitingCount() == 1; })) << round;
    // The silent one's 5 s are up: it is closed and reconnects at once, behind the client.
    krn::AdvanceTimeUs(DncEtherSession::WAIT_MS * 1000);
    ASSERT_EQ(silent.Receive(1, 10000), "");
    ASSERT_TRUE(silent.ClosedByPeer());
    ASSERT_TRUE(silent.Connect(port_, "127.0.0.2"));
    ASSERT_TRUE(WaitUntil([&] { return server.GetWaitingCount() == 1; })) << round;
    if (client.Receive(12, 10000).size() == 12u) ++answered;
    client.Close();
    // The client has gone: the silent one takes the place.
    ASSERT_TRUE(WaitUntil([&] { return server.GetWaitingCount() == 0; })) << round;
  }
  EXPECT_EQ(answered, 14);
  EXPECT_NE(Log().find("WARNS: Socket err: timeout (receive)! (peer 127.0.0.2)"), std::string::npos);
}

// Waiting room is bounded per peer: one peer's fifth waiting client is refused at once, another
// peer's is still taken.
TEST_F(DncServer, OnePeerCannotFillTheWaitingRoom) {
  DncEtherServer server(net_test::Engine());
  net_test::PlainClient holder;
  ASSERT_NO_FATAL_FAILURE(StartHeld(server, holder, port_));
  net_test::PlainClient queued[DncEtherServer::MAX_WAITING_PER_PEER + 1];
  for (size_t k = 0; k < DncEtherServer::MAX_WAITING_PER_PEER; ++k) {
    ASSERT_TRUE(queued[k].Connect(port_, "127.0.0.2"));
    ASSERT_TRUE(WaitUntil([&] { return server.GetWaitingCount() == int32_t(k + 1); }));
  }
  net_test::PlainClient& refused = queued[DncEtherServer::MAX_WAITING_PER_PEER];
  ASSERT_TRUE(refused.Connect(port_, "127.0.0.2"));
  EXPECT_EQ(refused.Receive(1, 10000), "");
  EXPECT_TRUE(refused.ClosedByPeer());
  net_test::PlainClient other;
  ASSERT_TRUE(other.Connect(port_, "127.0.0.3"));
  EXPECT_TRUE(WaitUntil([&] { return server.GetWaitingCount() == int32_t(DncEtherServer::MAX_WAITING_PER_PEER + 1); }));
  EXPECT_NE(Log().find("WARNS: DNC Ether.: place taken, no room to wait, refused! (peer 127.0.0.2)"),
            std::string::npos);
}

// Guards the fault where 260 refused peers filled C:\SYS\CNC_STARTUP.LOG to its end: 10 failed
// FTP logins from a new address and a frame with a wrong CRC then left no line. The refused
// peers take their share of the log, counted; the next attack is still written.
TEST_F(DncServer, AFloodOfRefusedPeersLeavesTheLogToTheNextAttack) {
  const uint16_t ftpPort = net_test::FreePort();
  FILE* f = krn::fopen(kNetServicesPath, "w");
  ASSERT_NE(f, nullptr);
  std::fputs(("ALLOWED_PEERS=127.0.0.1\nFTP_CONTROL_PORT=" + std::to_string(ftpPort) + "\n").c_str(), f);
  std::fclose(f);
  _mkdir("C:\\ISO");
  ASSERT_TRUE(WriteFtpServerConf(kFtpConfPath, net_test::OperatorFtpConf(1)));
  g_CNC.CreateStartUpLog();
  {
    DncEtherServer server(net_test::Engine());
    server.Start();
    ASSERT_TRUE(server.IsStarted());
    for (int round = 0; round < 2; ++round)
      for (int p = 0; p < 260; ++p) {
        net_test::PlainClient refused;
        const std::string from = "127.0." + std::to_string(1 + p / 200) + "." + std::to_string(1 + p % 200);
        ASSERT_TRUE(refused.Connect(port_, from.c_str())) << from;
        EXPECT_EQ(refused.Receive(1, 10000), "") << from;
        ASSERT_TRUE(refused.ClosedByPeer()) << from;
      }
    net_test::PlainClient wrongCrc;
    ASSERT_TRUE(wrongCrc.Connect(port_));
    dnc_test::Bytes frame = dnc_test::Frame(1, 1, {18});
    std::swap(frame[frame.size() - 1], frame[frame.size() - 2]);
    ASSERT_TRUE(wrongCrc.Send(std::string(frame.begin(), frame.end())));
    wrongCrc.Receive(100, 10000);
    EXPECT_TRUE(wrongCrc.ClosedByPeer());
  }
  {
    FtpServer ftp(net_test::Engine());
    ASSERT_TRUE(WaitUntil([&] { return ftp.GetControlPort() == ftpPort; }));
    // Ten failed logins of a new address; each answer comes after its delay on the kernel clock,
    // which grows with the address's failures, so a connection whose login time ran out meanwhile
    // is followed by a new one.
    int failed = 0;
    while (failed < 10) {
      net_test::PlainClient guesser;
      ASSERT_TRUE(guesser.Connect(ftpPort, "127.0.9.9"));
      ASSERT_EQ(guesser.ReceiveLine().substr(0, 4), "220 ");
      for (int attempt = 0; attempt < 3 && failed < 10; ++attempt) {
        guesser.Send("USER Operator\r\n");
        const std::string user = guesser.ReceiveLine();
        if (user.substr(0, 4) == "421 ") break;  // the connection's login time is up
        ASSERT_EQ(user.substr(0, 4), "331 ");
        guesser.Send("PASS wrong" + std::to_string(failed) + "\r\n");
        std::string answer;
        for (int64_t s = 0; answer.empty() && !guesser.ClosedByPeer() && s < 600; ++s) {
          answer = guesser.ReceiveLine(5);
          if (answer.empty()) krn::AdvanceTimeUs(1'000'000);
        }
        ASSERT_EQ(answer.substr(0, 4), "530 ") << failed;
        ++failed;
      }
    }
  }
  const std::string log = Log();
  size_t lines = 0;
  for (char c : log) lines += c == '\n';
  EXPECT_LT(lines, 100u) << log;
  EXPECT_NE(log.find("WARNS: DNC Ether.: peer not allowed, refused! ... 10 more not written"), std::string::npos)
      << log;
  EXPECT_NE(log.find("WARNS: DNC Ether.: Checksum error! (peer 127.0.0.1)"), std::string::npos) << log;
  EXPECT_NE(log.find("WARNS: FTP Server: failed login (peer 127.0.9.9)"), std::string::npos) << log;
  EXPECT_NE(log.find("WARNS: FTP Server: failed login (peer 127.0.9.9, 10 times)"), std::string::npos) << log;
}

using dnc_test::FrameClient;

TEST_F(DncServer, DripFedLinesRunOnIso1AndItsEndClosesTheMailbox) {
  IsoChannel& ch = g_CNC.Iso().Channel(CH_ISO1);
  ASSERT_EQ(ch.Init(CH_ISO1, 1, 0), 1);
  DncEtherServer server(net_test::Engine());
  server.Start();
  const std::vector<std::string> lines = {"[P20]=1", "[P21]=[P20]+1", "[P22]=[P21]+1"};
  std::atomic<bool> giveUp{false};
  std::thread client([&] {
    FrameClient c;
    ASSERT_TRUE(c.socket.Connect(port_));
    auto waiting = [&] {
      while (!giveUp) {
        if (c.Ask({18}) == std::vector<uint8_t>{18, 1}) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      return false;
    };
    for (const std::string& l : lines) {
      if (!waiting()) return;
      std::vector<uint8_t> record = {17, 0, 0, uint8_t(l.size()), 0, 0, 0, 0, 0};
      record.insert(record.end(), l.begin(), l.end());
      EXPECT_EQ(c.Ask(record), std::vector<uint8_t>{});
    }
    waiting();
    // The client goes away: the connection's end ends the fed program.
  });
  ASSERT_TRUE(RunFromDnc(ch));
  giveUp = true;
  client.join();
  EXPECT_EQ(ch.GetVariable(22), 3.0);
  EXPECT_EQ(ch.Dnc().IsClosed(), 1);
  // The next connection's replies for ISO 1 begin with record 23.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (server.GetConnectionCount() != 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  FrameClient next;
  ASSERT_TRUE(next.socket.Connect(port_));
  EXPECT_EQ(next.Ask({18}), (std::vector<uint8_t>{23, 18, 1}));
  ch.Close();
}

TEST_F(DncServer, NoConfigurationFileNoServer) {
  krn::remove(kFtpConfPath);
  DncEtherServer server(net_test::Engine());
  server.Start();
  EXPECT_FALSE(server.IsStarted());
}

TEST_F(DncServer, StopsWithAClientConnected) {
  auto server = std::make_unique<DncEtherServer>(net_test::Engine());
  server->Start();
  net_test::PlainClient client;
  ASSERT_TRUE(client.Connect(port_));
  // The connection is served (its thread waits for a request) before the server goes.
  for (int k = 0; k < 3; ++k) g_CNC.Iso().Channel(k).Dnc().Open();
  // Sequence 1, channel 1, record 18: the reply proves the connection is served.
  std::string request("\x01\x00\x00\x00\x01\x00\x00\x01\x12", 9);
  const uint16_t crc = DncCrc16(reinterpret_cast<const uint8_t*>(request.data()), request.size());
  request += char(crc >> 8);
  request += char(crc & 0xFF);
  ASSERT_TRUE(client.Send(request));
  EXPECT_EQ(client.Receive(12).size(), 12u);
  server.reset();
  EXPECT_EQ(client.Receive(1), "");
  EXPECT_TRUE(client.ClosedByPeer());
  EXPECT_EQ(g_CNC.Iso().Channel(1).Dnc().IsEnded(), -1);
}

}  // namespace
