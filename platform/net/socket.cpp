/*
 * Wraps non-blocking IPv4 TCP calls so that a thread never sits long in the host: a call moves
 * what it can at once, and when nothing can move the caller waits in WaitReady. That wait is cut
 * into short polls, between which the run flag, the program's stop and the kernel clock are looked
 * at. The whole-buffer and file senders and Connect are loops or steps built on that one wait.
 * Failures leave their errno value in a per-thread variable that LastError reads.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "platform/kernel/kernel.h"
#include "platform/net/net.h"

namespace net {

namespace {

// Per thread, so one service's failure does not overwrite another's. Listen, Accept and Connect
// set it to 0 on success; Send and Receive leave an older value standing, so it tells something
// only right after a failure.
thread_local int t_Error = 0;

// A wait looks at the kernel clock and the run flag between host polls of this length.
constexpr int kSliceMs = 5;



// Takes host-order values and swaps both to network order here, so callers never swap them.
sockaddr_in SocketAddress(uint32_t address, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(address);
  return a;
}

// SOCK_CLOEXEC keeps the descriptor out of programs the process executes. On failure the -1 goes
// on to the caller, where it makes an invalid Socket.
int NewStreamSocket() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd < 0) t_Error = errno;
  return fd;
}

}  // namespace

bool ParseAddress(const std::string& text, uint32_t* address) {
  uint32_t value = 0;
  size_t pos = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (pos >= text.size() || text[pos] != '.') return false;
      ++pos;
    }
    size_t digits = 0;
    uint32_t octet = 0;
    // Three digits at most keep octet below 1000, so it cannot overflow; a fourth digit then fails
    // the dot check or the end check. Leading zeros count as decimal: "010" is 10.
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 3) {
      octet = octet * 10 + uint32_t(text[pos] - '0');
      ++pos;
      ++digits;
    }
    if (digits == 0 || octet > 255) return false;
    value = value << 8 | octet;
  }
  if (pos != text.size()) return false;
  *address = value;
  return true;
}

std::string FormatAddress(uint32_t a) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", a >> 24, (a >> 16) & 0xFF, (a >> 8) & 0xFF, a & 0xFF);
  return text;
}

Socket& Socket::operator=(Socket&& other) noexcept {
  // Without this check a self-move would close the socket's own descriptor.
  if (this != &other) {
    Close();
    m_Fd = other.m_Fd;
    m_Peer = other.m_Peer;
    other.m_Fd = -1;
  }
  return *this;
}

void Socket::Close() {
  if (m_Fd >= 0) ::close(m_Fd);
  // Makes a second Close, or the destructor after it, do nothing; the host may already have given
  // the number to another file.
  m_Fd = -1;
}

void Socket::Shutdown() {
  if (m_Fd >= 0) ::shutdown(m_Fd, SHUT_RDWR);
}

uint32_t Socket::LocalAddress() const {
  sockaddr_in a{};
  socklen_t size = sizeof a;
  if (m_Fd < 0 || getsockname(m_Fd, reinterpret_cast<sockaddr*>(&a), &size) != 0) return 0;
  return ntohl(a.sin_addr.s_addr);
}

uint16_t Socket::LocalPort() const {
  sockaddr_in a{};
  socklen_t size = sizeof a;
  if (m_Fd < 0 || getsockname(m_Fd, reinterpret_cast<sockaddr*>(&a), &size) != 0) return 0;
  return ntohs(a.sin_port);
}

uint32_t Socket::PeerAddress() const {
  // The recorded address goes first because getpeername fails once the connection is gone. A
  // socket from Connect has none recorded and asks the host.
  if (m_Peer != 0) return m_Peer;
  sockaddr_in a{};
  socklen_t size = sizeof a;
  if (m_Fd < 0 || getpeername(m_Fd, reinterpret_cast<sockaddr*>(&a), &size) != 0) return 0;
  return ntohl(a.sin_addr.s_addr);
}

bool Socket::PeerClosed() const {
  if (m_Fd < 0) return true;
  pollfd p{m_Fd, short(POLLIN | POLLRDHUP), 0};
  if (::poll(&p, 1, 0) <= 0) return false;
  // Unread data also wakes the poll through POLLIN, so only the closing and error bits count. A
  // socket without a descriptor counts as closed.
  return (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool Socket::HasInput() const {
  if (m_Fd < 0) return false;
  pollfd p{m_Fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

long Socket::Send(const void* bytes, size_t count) {
  for (;;) {
    // Without MSG_NOSIGNAL, sending to a closed connection would raise SIGPIPE, which ends the
    // process by default.
    ssize_t n = ::send(m_Fd, bytes, count, MSG_NOSIGNAL);
    if (n >= 0) return long(n);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return kWouldBlock;
    t_Error = errno;
    return -1;
  }
}

long Socket::Unacknowledged() const {
  int queued = 0;
  if (m_Fd < 0 || ::ioctl(m_Fd, SIOCOUTQ, &queued) != 0) return -1;
  return queued;
}

long Socket::Receive(void* bytes, size_t count) {
  for (;;) {
    ssize_t n = ::recv(m_Fd, bytes, count, 0);
    if (n >= 0) return long(n);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return kWouldBlock;
    t_Error = errno;
    return -1;
  }
}

WaitResult WaitReady(const Socket& socket, bool forWrite, int64_t timeoutMs, const std::atomic<bool>* run) {
  if (!socket.Valid()) {
    t_Error = EBADF;
    return WaitResult::Error;
  }
  const int64_t deadline = timeoutMs < 0 ? INT64_MAX : krn::NowUs() + timeoutMs * 1000;
  for (;;) {
    // Looked at before the poll, so a stop wins even over a socket that is ready.
    if ((run && !run->load()) || krn::IsStopRequested()) return WaitResult::Stopped;
    int slice = kSliceMs;
    if (timeoutMs != 0 && !krn::IsManualClock() && deadline != INT64_MAX) {
      // Rounded up to whole milliseconds: 400 us left gives a 1 ms poll, where rounding down would
      // spin with zero-length polls until the deadline. On the manual clock the slice stays whole,
      // as host time says nothing about that deadline.
      int64_t left = (deadline - krn::NowUs() + 999) / 1000;
      if (left < slice) slice = left < 0 ? 0 : int(left);
    }
    pollfd p{socket.Fd(), short(forWrite ? POLLOUT : POLLIN), 0};
    int r = ::poll(&p, 1, slice);
    if (r < 0) {
      if (errno == EINTR) continue;
      t_Error = errno;
      return WaitResult::Error;
    }
    if (r > 0) {
      if (p.revents & POLLNVAL) {
        t_Error = EBADF;
        return WaitResult::Error;
      }
      // An error or hang-up is ready too: the next call reports it.
      return WaitResult::Ready;
    }
    if (timeoutMs == 0 || krn::NowUs() >= deadline) return WaitResult::Timeout;
  }
}

bool Pause(int64_t ms, const std::atomic<bool>* run) {
  const int64_t deadline = krn::NowUs() + ms * 1000;
  for (;;) {
    if ((run && !run->load()) || krn::IsStopRequested()) return false;
    int64_t left = deadline - krn::NowUs();
    if (left <= 0) return true;
    int slice = kSliceMs;
    // The last slice is shortened to just past the deadline: 2400 us left gives 3 ms.
    if (!krn::IsManualClock() && left / 1000 < slice) slice = int(left / 1000) + 1;
    ::poll(nullptr, 0, slice);
  }
}

// The time limit starts anew with each wait: with 1000 ms, a peer that makes room every 900 ms
// never times out, however long the whole takes. A count of 0 succeeds without touching the
// socket.
bool SendAll(Socket& socket, const void* bytes, size_t count, int64_t timeoutMs, const std::atomic<bool>* run) {
  const char* p = static_cast<const char*>(bytes);
  while (count > 0) {
    long n = socket.Send(p, count);
    if (n > 0) {
      p += n;
      count -= size_t(n);
      continue;
    }
    if (n == -1) return false;
    WaitResult w = WaitReady(socket, true, timeoutMs, run);
    if (w != WaitResult::Ready) {
      if (w == WaitResult::Timeout) t_Error = ETIMEDOUT;
      return false;
    }
  }
  return true;
}

bool SendFileFrom(Socket& socket, FILE* file, int64_t offset, int64_t timeoutMs, const std::atomic<bool>* run,
                  int64_t* sent) {
  const int fd = file ? ::fileno(file) : -1;
  off_t at = off_t(offset);
  // Every way out passes here, so *sent is told on failure too. sendfile advances `at` itself:
  // from offset 100 to 350 makes 250 bytes.
  auto done = [&](bool ok) {
    if (sent) *sent = int64_t(at) - offset;
    return ok;
  };
  if (fd < 0) {
    t_Error = EBADF;
    return done(false);
  }
  for (;;) {
    if (run && !run->load()) return done(false);
    // As much as the socket takes at once; 0 is the end of the file.
    ssize_t n = ::sendfile(socket.Fd(), fd, &at, size_t(1) << 30);
    // Goes back through the run flag check, so a stop is seen between chunks even when the socket
    // never fills up.
    if (n > 0) continue;
    if (n == 0) return done(true);
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      t_Error = errno;
      return done(false);
    }
    WaitResult w = WaitReady(socket, true, timeoutMs, run);
    if (w != WaitResult::Ready) {
      if (w == WaitResult::Timeout) t_Error = ETIMEDOUT;
      return done(false);
    }
  }
}

// A new stream socket for the dotted address (its value in `a`); an invalid one with EINVAL for
// an address that is none.
static Socket StreamSocketTo(const std::string& address, uint32_t* a) {
  if (!ParseAddress(address, a)) {
    t_Error = EINVAL;
    return Socket();
  }
  return Socket(NewStreamSocket());
}

Socket Listen(const std::string& address, uint16_t port, int backlog) {
  uint32_t a = 0;
  Socket s = StreamSocketTo(address, &a);
  if (!s.Valid()) return s;
  // A restarted server binds its port again at once, past the old connections' TIME_WAIT.
  int on = 1;
  setsockopt(s.Fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in sa = SocketAddress(a, port);
  if (::bind(s.Fd(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(s.Fd(), backlog) != 0) {
    // Saved before the return destroys `s`, whose close could change errno.
    t_Error = errno;
    return Socket();
  }
  t_Error = 0;
  return s;
}

Socket Accept(Socket& listener) {
  for (;;) {
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    // On Linux an accepted socket does not inherit the listener's non-blocking mode, so the flags
    // are given again.
    int fd = ::accept4(listener.Fd(), reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) {
      t_Error = 0;
      int on = 1;
      // Turns off Nagle's algorithm, so small writes are not held back until earlier ones are
      // acknowledged.
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      return Socket(fd, ntohl(peer.sin_addr.s_addr));
    }
    // A client that gave up while queued is passed over and the next one tried.
    if (errno == EINTR || errno == ECONNABORTED) continue;
    t_Error = (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : errno;
    return Socket();
  }
}

Socket Connect(const std::string& address, uint16_t port, int64_t timeoutMs, const std::atomic<bool>* run) {
  uint32_t a = 0;
  Socket s = StreamSocketTo(address, &a);
  if (!s.Valid()) return s;
  sockaddr_in sa = SocketAddress(a, port);
  int r = ::connect(s.Fd(), reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  // After EINTR the connection attempt goes on in the host, so it is waited for like EINPROGRESS
  // and not started again.
  if (r != 0 && errno != EINPROGRESS && errno != EINTR) {
    t_Error = errno;
    return Socket();
  }
  if (r != 0) {
    WaitResult w = WaitReady(s, true, timeoutMs, run);
    if (w != WaitResult::Ready) {
      if (w == WaitResult::Timeout) t_Error = ETIMEDOUT;
      if (w == WaitResult::Stopped) t_Error = ECANCELED;
      return Socket();
    }
    int error = 0;
    socklen_t size = sizeof error;
    // Writable only means the attempt has ended; SO_ERROR tells whether it succeeded or, for
    // example, was refused.
    if (getsockopt(s.Fd(), SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
    if (error != 0) {
      t_Error = error;
      return Socket();
    }
  }
  int on = 1;
  setsockopt(s.Fd(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  t_Error = 0;
  return s;
}

int LastError() { return t_Error; }

}  // namespace net
