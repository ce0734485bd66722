// The network server objects that the main menu creates: the FTP server configuration object
// (always), the axis-position streaming server and the DNC server (when general parameter 199
// asks for them). The FTP and DNC servers are still their least: they record what was asked of
// them and open no socket.
#pragma once

#include <atomic>
#include <cstdint>

#include "net/servers/AxisStreamServer.h"

class FtpServer {
 public:
  FtpServer() = default;
};

class DncEtherServer {
 public:
  DncEtherServer() { ++s_Instances; }
  ~DncEtherServer() { --s_Instances; }
  void Start() { m_Started = true; }
  bool IsStarted() const { return m_Started; }
  static int32_t GetInstanceCount() { return s_Instances.load(); }

 private:
  static inline std::atomic<int32_t> s_Instances{0};
  bool m_Started = false;
};
