// The DNC server over loopback with a Python client whose CRC comes from crcmod: the first
// request's reply, requests refused with the connection closed, a request split after its
// header, one client at a time, the silence limit on the kernel clock, the allowed peers, lines
// drip-fed to ISO 1 over the socket, and a stop with a client connected.
#include <gtest/gtest.h>

#include <chrono>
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
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/RunFixture.h"
#include "tests/net/DncFrameClient.h"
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

def reply(s):
    data = b""
    while True:
        try:
            chunk = s.recv(1514)
        except socket.timeout:
            return "timeout"
        except OSError:
            chunk = b""
        if not chunk:
            return "closed" if not data else "short " + data.hex()
        data += chunk
        if len(data) >= 8 and len(data) >= struct.unpack_from("<H", data, 4)[0] + 10:
            break
    seq, length, zero, channel = struct.unpack_from("<IHBB", data, 0)
    c = crc16(data[:-2])
    ok = data[-2] == c >> 8 and data[-1] == c & 0xFF and len(data) == length + 10 and zero == 0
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
elif scenario == "second":
    a = connect(port)
    send(a, frame(1, 1, [18]))
    print(reply(a))
    b = connect(port)
    send(b, frame(1, 1, [18]))
    print("second " + reply(b))
    a.close()
    for attempt in range(1000):
        b = connect(port)
        send(b, frame(1, 1, [18]))
        r = reply(b)
        if r.startswith("reply"):
            print("later " + r)
            break
        time.sleep(0.02)
    else:
        print("never accepted")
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

  static std::string Log() {
    FILE* f = krn::fopen("C:\\SYS\\CNC_STARTUP.LOG", "r");
    if (!f) return "";
    std::string text;
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, f)) text.append(buffer, n);
    std::fclose(f);
    return text;
  }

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
  DncEtherServer server;
  server.Start();
  ASSERT_TRUE(server.IsStarted());
  // A new mailbox is closed: record 23, then the 27-byte parameters record; record 18 reads idle.
  const std::string parameters = "17000008010018001400040008009001320003000a0005000400f401";
  EXPECT_EQ(Client("first", server), "reply 1 1 crc-ok " + parameters + "\nreply 2 1 crc-ok 171202\n");
  EXPECT_EQ(Client("split", server), "reply 1 1 crc-ok " + parameters + "\n");
  struct Case {
    const char* scenario;
    const char* logged;
  };
  const Case refused[] = {
      {"seq0", "DNC Ether. header: worng type id - old = 0, actual = 0!"},
      {"seq2", "DNC Ether. header: worng type id - old = 0, actual = 2!"},
      {"swapped", "DNC Ether.: Checksum error!"},
  };
  for (const Case& c : refused) {
    const size_t before = Log().size();
    EXPECT_EQ(Client(c.scenario, server), "closed\n") << c.scenario;
    EXPECT_NE(Log().find(c.logged, before), std::string::npos) << c.scenario;
  }
}

TEST_F(DncServer, OneClientAtATime) {
  DncEtherServer server;
  server.Start();
  EXPECT_EQ(Client("second", server), "reply 1 1 crc-ok 171202\nsecond closed\nlater reply 1 1 crc-ok 171202\n");
}

TEST_F(DncServer, SilenceEndsTheConnectionAfterFiveSecondsOfKernelClock) {
  DncEtherServer server;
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
    EXPECT_EQ(DncEtherServer().GetPort(), c.port) << c.value;
  }
  g_CNC.SetParam(PAR_GENERAL, 0, gen::STREAM_PORT, port_);
  FILE* f = krn::fopen(kNetServicesPath, "w");
  ASSERT_NE(f, nullptr);
  std::fputs("ALLOWED_PEERS=10.0.0.7, 10.0.0.8\n", f);
  std::fclose(f);
  DncEtherServer server;
  server.Start();
  EXPECT_EQ(Client("first", server), "closed\nclosed\n");
  EXPECT_NE(Log().find("DNC Ether.: peer 127.0.0.1 refused!"), std::string::npos);
}

using dnc_test::FrameClient;

TEST_F(DncServer, DripFedLinesRunOnIso1AndItsEndClosesTheMailbox) {
  IsoChannel& ch = g_CNC.Iso().Channel(CH_ISO1);
  ASSERT_EQ(ch.Init(CH_ISO1, 1, 0), 1);
  DncEtherServer server;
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
  ASSERT_EQ(ch.StartProgramCompile("DNC", nullptr, -1, 0, 0, 0, 0, 1), 1);
  Drive([&] {
    ch.WaitCompileThread();
    while (!ch.IsProgramActive()) Sleep(0);
    ch.CycleStart();
    while (ch.IsProgramActive()) Sleep(0);
  }, [&] { return false; }, [&] { ch.Abort(); });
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
  DncEtherServer server;
  server.Start();
  EXPECT_FALSE(server.IsStarted());
}

TEST_F(DncServer, StopsWithAClientConnected) {
  auto server = std::make_unique<DncEtherServer>();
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
