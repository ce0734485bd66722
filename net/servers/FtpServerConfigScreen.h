// The FTP and network settings screen: edits C:\PAR\FTPCONF.TXT (the "ether0" addresses, the
// configured FTP account, the server's automatic start) and C:\PAR\FTPCLIENTUSER.TXT (the FTP
// client's server, account and local folder), saved together on the confirm key; its first two
// soft keys start and stop the FTP server at once, the start with the account and home folder
// on the screen, and a state text follows the server every timer tick. Every field shows the
// value in use (the factory account where nothing else is set, the automatic start cleared where
// no FTPCONF.TXT starts a server); passwords are shown masked. The address bytes take digits
// only, and the save refuses a byte past 255 by its field; Tab walks the fields from the top
// left. GUI thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "net/config/NetConfigFiles.h"
#include "platform/gui/gui.h"

class CheckBoxItem;
class EditField;
class FtpServer;
class MaskedField;

class FtpServerConfigScreen : public PegWindow {
 public:
  FtpServerConfigScreen(int x, int y, FtpServer* server);
  ~FtpServerConfigScreen() override;
  SIGNED Message(const PegMessage& mesg) override;

  static int32_t GetInstanceCount() { return s_InstanceCount.load(); }
  void SetOpenFlag(uint8_t* flag) { m_OpenFlag = flag; }
  FtpServer* GetFtpServer() const { return m_Ftp; }

  // Octet fields: 0..15 the server's IP, mask, gateway and DNS, 16..19 the client's server.
  static constexpr int kOctets = 20;
  enum Text { kServerUser, kServerPassword, kHome, kClientUser, kClientPassword, kLocal, kTexts };

  static constexpr uint16_t kTimer = 24;

 private:
  friend class NetScreensProbe;  // the tests' view of the widgets
  EditField* GetOctet(int i) const { return m_Octets[i]; }
  EditField* GetText(int i) const { return m_Texts[i]; }
  CheckBoxItem* GetAutoStart() const { return m_AutoStart; }
  PegPrompt* GetState() const { return m_State; }

  void LoadValues();
  void ShowServerValues();
  void ShowClientValues();
  void TakeServerValues();
  void TakeClientValues();
  void ShowServerState();
  void StartServer();
  void Save();
  bool OctetsAreBytes();
  void SetFieldText(EditField* f, const std::string& text);
  std::string FieldText(int i) const;
  EditField* FieldById(uint16_t id) const;
  void MoveFocus(bool backward);

  static inline std::atomic<int32_t> s_InstanceCount{0};
  FtpServer* m_Ftp;
  FtpServerConf m_Server;
  FtpClientConf m_Client;
  FtpFieldDefaults m_Defaults;
  EditField* m_Octets[kOctets] = {};
  EditField* m_Texts[kTexts] = {};
  CheckBoxItem* m_AutoStart = nullptr;
  PegPrompt* m_State = nullptr;
  uint8_t* m_OpenFlag = nullptr;
  bool m_Shown = false;
};
