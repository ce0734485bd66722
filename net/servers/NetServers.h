// The network server objects that the main menu creates: the FTP server configuration object
// (always), the axis-position streaming server and the DNC server (when general parameter 199
// asks for them). Until the network services are built these are their least: they record what
// was asked of them and open no socket.
#pragma once

#include <atomic>
#include <cstdint>

class FtpServer {
 public:
  FtpServer() = default;
  // The least server never runs and has no sessions.
  bool IsRunning() const { return false; }
  int32_t GetSessionCount() const { return 0; }
};

class AxisStreamServer {
 public:
  AxisStreamServer() { ++s_Instances; }
  ~AxisStreamServer() { --s_Instances; }
  // Configures "ether0" from C:\PAR\FTPCONF.TXT; false when the file is missing.
  bool SetupEther0();
  void Start() { m_Started = true; }
  bool IsStarted() const { return m_Started; }
  static int32_t GetInstanceCount() { return s_Instances.load(); }

 private:
  static inline std::atomic<int32_t> s_Instances{0};
  bool m_Started = false;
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
