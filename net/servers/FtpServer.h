// The controller's FTP server: reads FTPCONF.TXT, records its addresses on "ether0", starts and
// stops the FTP server component on the "FTP Server" thread, and decides who logs in with which
// home folder: the configured account, TECHNICAL_SUPPORT (C:\) and PRODUCTION (C:\PROD\ARCHIVE),
// the last two with the password settings FTP_SUPPORT and FTP_PRODUCTION (C:\SYS\PASSWORDS.TXT).
// Accounts and passwords reach no log. Its thread is registered through the NetMachine.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/kernel/kernel.h"
#include "net/servers/Ether0.h"
#include "platform/net/ftp_server.h"

class NetMachine;

class FtpServer {
 public:
  static constexpr int32_t LOGIN_ACCEPTED = 3;

  explicit FtpServer(NetMachine& machine);
  // Stops the server thread and the component before the object goes.
  virtual ~FtpServer();
  FtpServer(const FtpServer&) = delete;
  FtpServer& operator=(const FtpServer&) = delete;

  void StartFtpServer();
  // Starts with this account and home folder in place of the file's (the settings screen's start
  // key, with the values on the screen), also when FTPCONF.TXT was not read; nothing while running.
  void StartFtpServer(const std::string& user, const std::string& password, const std::string& home);
  // The "FTP Server" thread stops the component within one 10 ms pause.
  void Stop();
  bool IsRunning() const { return m_Running.load(); }
  // Clients logged in now.
  int32_t GetSessionCount() const { return m_Component.LoggedInSessions(); }
  const char* GetHomeDir() const { return m_HomeDir.c_str(); }
  // The control port the component listens on while it runs (0 otherwise).
  uint16_t GetControlPort() const { return m_Component.IsListening() ? m_Component.ControlPort() : 0; }
  bool IsConfigRead() const { return m_ConfigRead; }

  bool ReadFtpServerConfig();
  void SetDefaults();
  void ConfigureEther0();

  // The component's callbacks. The login compares the whole texts received.
  int32_t CheckFtpLogin(const std::string& user, const std::string& password, char* home);
  void OnFtpError(int32_t fatal, const char* text);

 private:
  void Init();
  void RemoveBrokenUploads();
  static unsigned ThreadProc(void* self);
  unsigned Run();

  NetMachine& m_Machine;
  bool m_SectionComplete[4] = {};
  EtherAddresses m_Addresses;
  HANDLE m_Thread = 0;
  int32_t m_AutoStart = 0;
  std::string m_HomeDir;
  std::string m_UserName;
  std::string m_Password;
  std::atomic<bool> m_Running{false};
  // Cleared by a fatal error of the component.
  std::atomic<bool> m_ServerRun{true};
  // Cleared by Stop and by a fatal error: the thread's pause ends at once.
  std::atomic<bool> m_Keep{true};
  bool m_ConfigRead = false;
  bool m_AccountGiven = false;  // the settings screen handed over an account
  std::mutex m_LoginLock;
  net::FtpServerComponent m_Component;
};
