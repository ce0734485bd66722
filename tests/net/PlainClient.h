// A plain TCP client on the host's own sockets, for the servers' tests, and a free loopback port
// for a server's port setting (never a fixed one: the tests run side by side).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace net_test {

// A port the host has just handed out and taken back.
inline uint16_t FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t size = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
  ::close(fd);
  return ntohs(a.sin_port);
}

// A free port whose next port is free too (for two servers that take neighbouring ports).
inline uint16_t FreePortPair() {
  for (;;) {
    const uint16_t port = FreePort();
    if (port == 65535) continue;
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port + 1));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    if (free) return port;
  }
}

class PlainClient {
 public:
  PlainClient() = default;
  ~PlainClient() { Close(); }
  PlainClient(const PlainClient&) = delete;
  PlainClient& operator=(const PlainClient&) = delete;

  // Connects to 127.0.0.1:port, trying for up to 5 s of host time while the server starts;
  // from another loopback address (a peer of its own, "127.0.0.2") when one is given.
  bool Connect(uint16_t port, const char* from = nullptr) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
      Close();
      fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
      if (from) {
        sockaddr_in source{};
        source.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &source.sin_addr);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) return false;
      }
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(port);
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return true;
      ::usleep(5000);
    } while (std::chrono::steady_clock::now() < until);
    Close();
    return false;
  }
  bool Send(const std::string& bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
  }
  // Bytes until `count` have come, the peer closed, or hostMs of host time passed without any.
  std::string Receive(size_t count, int hostMs = 5000) {
    std::string out;
    char buffer[4096];
    while (out.size() < count) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, hostMs) <= 0) break;
      ssize_t n = ::recv(fd_, buffer, std::min(sizeof buffer, count - out.size()), 0);
      if (n <= 0) {
        closedByPeer_ = n == 0;
        break;
      }
      out.append(buffer, size_t(n));
    }
    return out;
  }
  // Bytes up to and with the first line feed.
  std::string ReceiveLine(int hostMs = 5000) {
    std::string out;
    while (out.empty() || out.back() != '\n') {
      std::string c = Receive(1, hostMs);
      if (c.empty()) break;
      out += c;
    }
    return out;
  }
  bool ClosedByPeer() const { return closedByPeer_; }
  int Fd() const { return fd_; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  bool closedByPeer_ = false;
};

}  // namespace net_test
