// The FTP client screen: connects to the server of C:\PAR\FTPCLIENTUSER.TXT, lists its folders,
// changes folder, downloads the selected file into a folder chosen in the file manager and
// uploads files and folders marked there. The protocol runs on the FtpClient's worker, which
// answers with messages; the screen runs on the GUI thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gui/gui.h"

class FileCopyList;
class FtpClient;
class NetMachine;
class PegProgressBar;
class PegVertList;

class FtpClientScreen : public PegWindow {
 public:
  FtpClientScreen(int x, int y, NetMachine& machine);
  ~FtpClientScreen() override;
  SIGNED Message(const PegMessage& mesg) override;

  static int32_t GetInstanceCount() { return s_InstanceCount.load(); }
  void SetOpenFlag(uint8_t* flag) { m_OpenFlag = flag; }

  // Reads the settings file; false when it cannot be read (the defaults stay).
  bool ReadFtpClientUser();
  FtpClient* GetClient() const { return m_Client.get(); }
  const std::string& GetServerText() const { return m_ServerText; }
  const std::string& GetUser() const { return m_User; }
  // Tests: the control port of the server (21 otherwise).
  void SetControlPort(uint16_t port);

  static constexpr uint16_t kTimer = 32;
  static constexpr int64_t kMaxFile = 100000000;
  static constexpr int64_t kSpaceMargin = 10485760;

 private:
  friend class NetScreensProbe;  // the tests' view of the widgets
  PegVertList* GetList() const { return m_List; }
  PegPrompt* GetStatusLine() const { return m_Status; }

  void ResetFileList();
  void ShowRows();
  void CloseConnection();
  void OpenSelectedFolder();
  void DownloadSelectedFile();
  bool CheckFreeSpace(int64_t size);
  void OpenFileManager(bool download);

  static inline std::atomic<int32_t> s_InstanceCount{0};
  std::unique_ptr<FtpClient> m_Client;
  std::unique_ptr<FileCopyList> m_CopyList;
  std::atomic<int32_t> m_Progress{0};
  std::string m_User, m_Password, m_LocalFolder, m_ServerText, m_LastFolder;
  PegPrompt* m_Status = nullptr;
  PegProgressBar* m_Bar = nullptr;
  PegVertList* m_List = nullptr;
  char m_TargetFolder[256] = {};
  uint8_t m_FileManagerOpen = 0;
  uint8_t* m_OpenFlag = nullptr;
};
