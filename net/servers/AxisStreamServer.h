// The axis-position streaming server: one TCP client at a time gets a text record of the eight
// machine axes' positions and of ISO 1's target positions, and the next record 25 ms after each
// message it sends. A client that does not take a record, or that leaves one unanswered while
// another client waits, is closed. Its console lines about clients are counted per peer and
// kind (DncWarnings), so a peer that keeps failing cannot fill the console. Clients waiting for
// the slot wait in a backlog as deep as the DNC server's. The same object records the addresses of FTPCONF.TXT on
// "ether0". The positions and the log are the NetMachine's.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "net/config/NetServicesConf.h"
#include "net/dnc/DncWarnings.h"
#include "net/servers/Ether0.h"
#include "platform/kernel/kernel.h"
#include "platform/net/net.h"

class NetMachine;

class AxisStreamServer {
 public:
  static constexpr int32_t RECORD_CHARS = 2048;
  static constexpr int32_t AXES = 8;
  // How long a client may leave a record unanswered; while another client waits for the stream,
  // and for the client's socket to take a record.
  static constexpr int64_t ANSWER_WAIT_MS = 60000;
  static constexpr int64_t CONTENDED_WAIT_MS = 5000;

  // Port from STREAM_PORT of NETSERVICES.TXT, else general parameter 216 (the next port while
  // the DNC server, which keeps 216, is enabled too); axis slots from 190 and 191 onwards.
  explicit AxisStreamServer(NetMachine& machine);
  // Stops the streaming thread (closes its sockets, waits for it) before the object goes, and
  // writes the counts of the repeated console lines.
  virtual ~AxisStreamServer();
  AxisStreamServer(const AxisStreamServer&) = delete;
  AxisStreamServer& operator=(const AxisStreamServer&) = delete;

  // Records FTPCONF.TXT's addresses on "ether0"; false when the file is missing or an address empty.
  bool SetupEther0();
  bool ReadFtpConf();
  void SetAddresses(const char* ip, const char* mask, const char* gateway, const char* dns);
  // Listens and starts the streaming thread; a port that cannot be listened on is reported on
  // the console and in the log, and nothing starts.
  void Start();
  // The record of the present positions ("%f" values, ending "ETB\n").
  void BuildRecord(char* out);

  bool IsStarted() const { return m_Thread != 0; }
  bool IsRunning() const { return m_Running.load(); }
  uint16_t GetPort() const { return m_Port; }
  int32_t GetAxisSlot(int32_t axis) const { return m_AxisSlot[axis]; }
  static int32_t GetInstanceCount() { return s_Instances.load(); }

 private:
  static unsigned ThreadProc(void* self);
  unsigned Run();
  // Serves one client until it goes or is closed.
  void Serve(net::Socket& client);
  // Waits for the client's answer; false (with the reason on the console) when it is closed.
  bool WaitForAnswer(net::Socket& client);
  // A line about the client on the console: "stream: <text> (peer a.b.c.d)", then counted.
  void Warn(const net::Socket& client, const char* format, ...) __attribute__((format(printf, 3, 4)));

  NetMachine& m_Machine;
  EtherAddresses m_Addresses;
  int32_t m_AxisSlot[AXES];
  std::atomic<bool> m_Running{false};
  // Cleared by the destructor: every wait of the thread ends.
  std::atomic<bool> m_Keep{true};
  uint16_t m_Port = 3000;
  NetServicesConf m_Services;
  net::Socket m_Listener;
  HANDLE m_Thread = 0;
  DncWarnings m_Warnings;
  static inline std::atomic<int32_t> s_Instances{0};
};
