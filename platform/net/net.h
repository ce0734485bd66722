// The host's TCP sockets (IPv4, POSIX) as the network services use them, and the recorded
// "ether0" device. Every socket is non-blocking; a wait for one runs on the kernel clock (manual
// in tests) and also ends when the caller's run flag is cleared, so stopping a service ends its
// threads within one poll slice.
//
// Any thread; one socket is used by one thread at a time.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace net {

// Host-order IPv4 address of a dotted "a.b.c.d" text (each part 0-255, nothing else in it).
bool ParseAddress(const std::string& text, uint32_t* address);
std::string FormatAddress(uint32_t address);
constexpr uint32_t kLoopback = 0x7F000001u;

class Socket {
 public:
  Socket() = default;
  explicit Socket(int fd, uint32_t peer = 0) : m_Fd(fd), m_Peer(peer) {}
  ~Socket() { Close(); }
  Socket(Socket&& other) noexcept : m_Fd(other.m_Fd), m_Peer(other.m_Peer) { other.m_Fd = -1; }
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  bool Valid() const { return m_Fd >= 0; }
  int Fd() const { return m_Fd; }
  void Close();
  // Ends the connection both ways (the peer sees it closed) and keeps the handle until Close:
  // another thread may still look at it with PeerClosed.
  void Shutdown();
  // Host-order address and port of this end and of the peer (0 when unknown). An accepted
  // socket keeps the address its client came from, also once that client has gone.
  uint32_t LocalAddress() const;
  uint16_t LocalPort() const;
  uint32_t PeerAddress() const;
  // True once the peer has closed or reset its end (what it sent before may still wait to be
  // read). A look of no time; the thread that owns the socket may be reading it meanwhile.
  bool PeerClosed() const;
  // True when bytes wait to be read (or the peer has closed). A look of no time.
  bool HasInput() const;
  // Bytes sent that the peer's host has not acknowledged yet (with those not sent yet); -1 on an
  // error. A look of no time.
  long Unacknowledged() const;

  // What the host takes or has now: the count, 0 when the peer closed (Receive), kWouldBlock
  // when nothing can move yet, -1 on an error (LastError).
  static constexpr long kWouldBlock = -2;
  long Send(const void* bytes, size_t count);
  long Receive(void* bytes, size_t count);

 private:
  int m_Fd = -1;
  uint32_t m_Peer = 0;
};

enum class WaitResult { Ready, Timeout, Error, Stopped };

// Waits until the socket can be read (or has been closed by the peer) or written. timeoutMs
// runs on the kernel clock, -1 without limit, 0 one look of at most a few milliseconds of host
// time (a polling loop's pass, which the manual clock does not hold up); `run` (null: none)
// cleared, or the program's stop (krn::RequestStop), gives Stopped.
WaitResult WaitReady(const Socket& socket, bool forWrite, int64_t timeoutMs,
                     const std::atomic<bool>* run = nullptr);
// Pauses ms of the kernel clock; false when `run` was cleared first or the program's stop came.
bool Pause(int64_t ms, const std::atomic<bool>* run);
// Sends every byte, each wait limited by timeoutMs; false on an error, a time-out or a stop.
bool SendAll(Socket& socket, const void* bytes, size_t count, int64_t timeoutMs,
             const std::atomic<bool>* run = nullptr);
// Sends a file from byte `offset` to its end (a stream of krn::fopen in binary mode; its own
// position is left alone), handed from the host's page cache to the socket, each wait limited
// by timeoutMs. The bytes sent go to *sent (null: not told); false on a read or send error, a
// time-out or a stop.
bool SendFileFrom(Socket& socket, FILE* file, int64_t offset, int64_t timeoutMs,
                  const std::atomic<bool>* run = nullptr, int64_t* sent = nullptr);

// A listening socket on address:port (port 0: the host picks one; LocalPort tells which);
// invalid on failure, with LastError set.
Socket Listen(const std::string& address, uint16_t port, int backlog);
// The next waiting client, or an invalid socket: LastError is 0 when none waits.
Socket Accept(Socket& listener);
// A connection to address:port within timeoutMs of the kernel clock; invalid on failure
// (refused, unreachable, time-out: LastError, ETIMEDOUT for the time-out) or a stop.
Socket Connect(const std::string& address, uint16_t port, int64_t timeoutMs,
               const std::atomic<bool>* run = nullptr);

// The host error of the calling thread's last failed call of this layer (0 for none).
int LastError();

// ---- The recorded "ether0" device ---------------------------------------------------------------
// The controller's Ethernet set-up is recorded here and reported; it never changes the host's
// interfaces. The device exists unless a test removes it.
struct DeviceConfig {
  uint32_t address = 0;
  uint32_t mask = 0;
  uint8_t hardwareAddress[6] = {};
};
struct Routes {
  uint32_t gateway = 0;
  std::string gatewayDevice;
  uint32_t dns[2] = {};
};

// True when the named device exists (only "ether0").
bool LookupDevice(const std::string& name);
bool GetDeviceConfig(const std::string& name, DeviceConfig* config);
bool SetDeviceConfig(const std::string& name, const DeviceConfig& config);
bool BringDeviceDown(const std::string& name);
bool BringDeviceUp(const std::string& name);
bool IsDeviceUp(const std::string& name);
Routes GetRoutes();
void SetRoutes(const Routes& routes);
// Tests: the device present or not, and everything back to the start-up record.
void SetDevicePresent(bool present);
void ResetDevices();

}  // namespace net
