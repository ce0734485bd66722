// The FTP client engine: one control connection to a server, a passive data connection per
// listing and per transfer, all of it on one worker thread, "FTPClient RUN". The GUI thread posts
// commands into a one-slot mailbox and gets PEG messages back: 0x4045 greeted, 0x4043 logged in
// and set up, 0x4042 a folder changed, 0x4047 listing saved in C:\TEMP\TEMP_FILE_FTP, 0x4041 the
// worker ended (only when the close request is set).
//
// Reply codes are those of the reply's final lines (RFC 959: the three digits opening a line,
// then a blank), never digits met inside a text. A greeting other than 220 and a refused login
// close the connection and stay on the status line with the server's reply. Listings and text programs (.ISO, .TXT,
// .CSV) go in the ASCII type, whose CR LF line ends the controller's text files keep; every other
// file in the image type, byte for byte. Data connections go to the control connection's peer,
// whatever host a passive reply names. A download arrives in a side file of <name>
// (krn::SideFilePath "FTP") and replaces <name> only once complete; a remote name that is not one plain path component is never used as a
// local one.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "net/ftp/FtpListParser.h"
#include "platform/kernel/kernel.h"
#include "platform/net/net.h"

class ControllerServices;
class FileCopyList;
class PegThing;
class PegTextThing;

class FtpClient {
 public:
  static constexpr uint16_t MSG_ENDED = 0x4041;
  static constexpr uint16_t MSG_FOLDER_CHANGED = 0x4042;
  static constexpr uint16_t MSG_LOGGED_IN = 0x4043;
  static constexpr uint16_t MSG_GREETED = 0x4045;
  static constexpr uint16_t MSG_LISTING = 0x4047;
  static constexpr const char* kListingPath = "C:\\TEMP\\TEMP_FILE_FTP";

  // The worker is registered in the controller's thread registry.
  explicit FtpClient(ControllerServices& services);
  // Stops a running worker (its sockets closed, its thread waited for).
  virtual ~FtpClient();

  void SetServerAddress(const char* address);
  // The server's control port (21; tests use a free one).
  void SetControlPort(uint16_t port) { m_Port = port; }
  void StartWorker();
  void PostCommand(const char* command, const char* arg1 = nullptr, const char* arg2 = nullptr,
                   const char* arg3 = nullptr);

  // One row of a remote listing as the screen shows it; icon 0 folder, 1 "..", 2 file.
  struct Row {
    std::string name, size, date;
    int32_t icon;
  };
  // The saved listing as rows: "..", then the folders, then the files ("." left out).
  std::vector<Row> LoadRemoteListing();

  // The receivers (set while no worker runs): PEG messages, the status text's widget (written
  // under the kit's drawing lock), the progress in per cent, the upload list.
  void SetMessageTarget(PegThing* target) { m_Target = target; }
  void SetStatusWidget(PegTextThing* widget, PegThing* drawn) {
    m_StatusWidget = widget;
    m_StatusDrawn = drawn;
  }
  void SetProgress(std::atomic<int32_t>* progress) { m_Progress = progress; }
  void SetCopyList(FileCopyList* list) { m_CopyList = list; }

  void SetExpectedSize(int64_t size) { m_ExpectedSize = size; }
  // Set once the copy list is expanded: the worker posts the upload's steps itself.
  void SetUploadPending(bool on);
  void RequestAbort() { m_Abort = true; }
  void RequestClose() { m_CloseRequest = true; }
  bool IsRunning() const { return m_Running; }
  bool IsBusy() const { return m_Busy; }
  bool IsLoggedIn() const { return m_LoggedIn; }
  std::string GetStatus() const;
  std::string GetLocalFolder() const;
  // The download folder chosen in the file manager (GUI thread, while no transfer runs).
  void SetLocalFolder(const std::string& folder);

  // The passive reply's host and port: "(h1,h2,h3,h4,p1,p2)".
  static bool ParsePasv(const std::string& reply, std::string* host, uint16_t* port);
  // True when a line of the reply opens with the code and a blank (or ends after it).
  static bool HasCode(const std::string& reply, int code);
  // The code of the reply's last complete line, 0 when none.
  static int ReplyCode(const std::string& reply);
  // A remote name that may become a local file name: one plain path component.
  static bool IsPlainName(const std::string& name);
  // A file that goes in the ASCII type, by its name (a local one also by holding no NUL byte).
  static bool IsTextProgram(const std::string& name);
  static bool HoldsNoNul(const std::string& path);

 private:
  static unsigned ThreadProc(void* self);
  // The program's stop ends the worker's wait for a command (krn::AddStopWaker).
  static void WakeOnStop(void* self);
  void Run();
  bool WaitCommand(std::string cmd[4]);
  void ShowGreetingRefusal();
  bool UploadStep();
  bool Execute(const std::string cmd[4]);
  bool SendLine(net::Socket& s, const std::string& line);
  bool ReadReply(net::Socket& s);
  void LogReply(const char* text, bool failed);
  void Conclude(const char* command, int code, uint16_t done);
  void SetStatus(const std::string& text);
  void Post(uint16_t type);
  bool Pasv();
  bool OpenData(net::Socket* data);
  // 1 keep the connection, 0 end the worker.
  int CmdOpen(const std::string& server, const std::string& user, const std::string& password);
  int CmdClose();
  int CmdQuit();
  int CmdList();
  int CmdCwd(const std::string& folder);
  int CmdLcd(const std::string& folder);
  int CmdRetr(const std::string& name);
  int CmdMkd(const std::string& folder);
  int CmdStor(const std::string& local, const std::string& remote);
  bool SimpleCommand(const char* text, int code);
  // TYPE A or TYPE I unless it is the type set already; false when the control connection fails.
  bool SetType(char type);
  // The reply's last line, fit for the status line.
  std::string LastReplyLine() const;
  // Receives the data connection into the path, a text one with CR LF line ends; false on a
  // network or file fault.
  bool ReceiveData(net::Socket& data, const std::string& path, bool listing, bool text);
  bool SendFile(net::Socket& data, const std::string& path, bool text);
  void ShowError(int code);

  ControllerServices& m_Services;
  // Mailbox: the command and its three arguments; empty command = empty.
  std::mutex m_MailLock;
  std::condition_variable m_MailSignal;
  std::string m_Mail[4];
  int m_StopWaker = 0;

  mutable std::mutex m_TextLock;  // status and local folder
  std::string m_Status;
  std::string m_LocalFolder;
  std::string m_ServerAddress;
  std::string m_ServerName;
  uint16_t m_Port = 21;

  net::Socket m_Control;
  std::string m_Reply;
  std::string m_DataHost;  // as the passive reply names it; never connected to
  uint16_t m_DataPort = 0;
  char m_Type = 0;  // the transfer type the server has taken, 0 none yet
  bool m_LoginRefused = false;
  std::vector<char> m_Buffer;

  std::atomic<bool> m_Running{false};
  std::atomic<bool> m_Run{false};  // cleared to stop the worker's waits
  std::atomic<bool> m_Busy{false};
  std::atomic<bool> m_LoggedIn{false};
  std::atomic<bool> m_UploadPending{false};
  std::atomic<bool> m_Abort{false};
  std::atomic<bool> m_CloseRequest{false};
  std::atomic<int64_t> m_ExpectedSize{0};
  int32_t m_EntryIndex = 0, m_EntryCount = 0;

  PegThing* m_Target = nullptr;
  PegTextThing* m_StatusWidget = nullptr;
  PegThing* m_StatusDrawn = nullptr;
  std::atomic<int32_t>* m_Progress = nullptr;
  FileCopyList* m_CopyList = nullptr;
  FtpListParser m_Parser;
  HANDLE m_Thread = 0;
};
