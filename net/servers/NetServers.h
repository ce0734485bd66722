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
  // The settings screen's start and stop keys (the least records the state).
  void StartFtpServer() { m_Running = true; }
  void Stop() { m_Running = false; }
  bool IsRunning() const { return m_Running.load(); }

 private:
  std::atomic<bool> m_Running{false};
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
