/*
 * Runs an FTP session on a worker thread that takes commands from a one-place mailbox. PostCommand
 * fills the mailbox, WaitCommand empties it, and Execute runs the command on the control
 * connection, with a new passive data connection for a listing or a file. During an upload
 * WaitCommand itself asks UploadStep for the next command, one entry of the copy list at a time.
 * The last reply stays in m_Reply, where the commands test its codes; a command that returns 0
 * ends the worker. m_MailLock guards the mailbox, m_TextLock the status text and the local folder,
 * and results reach the screen as posted messages.
 */
#include "net/ftp/FtpClient.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/ControllerServices.h"
#include "net/FileCopyList.h"
#include "platform/gui/PegMessageQueue.h"
#include "platform/gui/PegTextThing.h"
#include "platform/gui/PegThing.h"
#include "platform/kernel/files.h"
#include "ui/widgets/DrawGuard.h"

namespace {

// Every wait of the control and data connections (kernel clock).
constexpr int64_t kWaitMs = 60000;
// ReadReply keeps at most this many bytes of a reply, the newest ones.
constexpr size_t kReplyMax = 4095;
constexpr size_t kChunk = 32768;

struct ErrorName {
  int code;
  const char* name;
};
// The host errors a connection reports, by their usual names.
constexpr ErrorName kErrorNames[] = {
    {ECONNREFUSED, "ERROR_INTERNET_CANNOT_CONNECT"}, {ETIMEDOUT, "ERROR_INTERNET_TIMEOUT"},
    {EHOSTUNREACH, "ERROR_INTERNET_CANNOT_CONNECT"}, {ENETUNREACH, "ERROR_INTERNET_CANNOT_CONNECT"},
    {ECONNRESET, "ERROR_INTERNET_CONNECTION_RESET"}, {ECONNABORTED, "ERROR_INTERNET_CONNECTION_ABORTED"},
    {ENOENT, "ERROR_FILE_NOT_FOUND"},                {EACCES, "ERROR_ACCESS_DENIED"},
};

// The format must hold exactly one %s; the result is cut at 511 characters.
std::string Format(const char* format, const std::string& a) {
  char text[512];
  std::snprintf(text, sizeof text, format, a.c_str());
  return text;
}

}  // namespace

// The waker lets a kernel stop reach a worker that sleeps in WaitCommand. It holds a pointer to
// this object, so the destructor has to take it back.
FtpClient::FtpClient(ControllerServices& services) : m_Services(services), m_Buffer(kChunk) {
  m_StopWaker = krn::AddStopWaker(&FtpClient::WakeOnStop, this);
}

FtpClient::~FtpClient() {
  // The order matters: first the waker goes, as it points here, then the run flag is cleared and
  // the worker woken, and only after the thread has ended may the members it uses be destroyed.
  krn::RemoveStopWaker(m_StopWaker);
  {
    // Under the mailbox lock: a worker about to wait sees the flag or gets the signal.
    std::lock_guard lock(m_MailLock);
    m_Run = false;
  }
  m_MailSignal.notify_all();
  if (m_Thread) {
    WaitForSingleObject(m_Thread, INFINITE);
    m_Services.UnregisterThread(m_Thread);
    CloseHandle(m_Thread);
  }
}

// Null or empty text keeps the former address. Run reads the address without a lock, so it must be
// set before StartWorker.
void FtpClient::SetServerAddress(const char* address) {
  if (address && *address) m_ServerAddress = std::string(address).substr(0, 300);
}

std::string FtpClient::GetStatus() const {
  std::lock_guard lock(m_TextLock);
  return m_Status;
}

std::string FtpClient::GetLocalFolder() const {
  std::lock_guard lock(m_TextLock);
  return m_LocalFolder;
}

// The flag changes under the mailbox lock, so a worker between its test and its wait cannot miss
// the signal. Run clears the flag when it starts, so it counts only for a worker already under
// way.
void FtpClient::SetUploadPending(bool on) {
  {
    std::lock_guard lock(m_MailLock);
    m_UploadPending = on;
  }
  m_MailSignal.notify_all();
}

void FtpClient::SetLocalFolder(const std::string& folder) {
  std::lock_guard lock(m_TextLock);
  m_LocalFolder = folder;
}

// Does nothing while a worker runs. A worker that ended by itself leaves its thread handle behind,
// and this is joined and closed here before the next thread starts.
void FtpClient::StartWorker() {
  if (m_Running) return;
  if (m_Thread) {
    WaitForSingleObject(m_Thread, INFINITE);
    m_Services.UnregisterThread(m_Thread);
    CloseHandle(m_Thread);
    m_Thread = 0;
  }
  // Both flags are set before the thread exists: the worker tests m_Run from its first wait on,
  // and a second call must already find m_Running set. If no thread can be made, m_Running is
  // taken back.
  m_Running = true;
  m_Run = true;
  m_Thread = _beginthreadex(nullptr, 32000, &FtpClient::ThreadProc, this, 0, nullptr);
  if (!m_Thread) {
    m_Running = false;
    return;
  }
  m_Services.RegisterThread(m_Thread, "FTPClient RUN");
}

// Only wakes the worker; WaitCommand then asks the kernel itself whether a stop is requested.
// Taking the lock first keeps the signal from falling between that test and the wait.
void FtpClient::WakeOnStop(void* self) {
  auto* client = static_cast<FtpClient*>(self);
  std::lock_guard lock(client->m_MailLock);
  client->m_MailSignal.notify_all();
}

unsigned FtpClient::ThreadProc(void* self) {
  static_cast<FtpClient*>(self)->Run();
  return 0;
}

// Takes commands of 1 to 299 characters and ignores others. Null arguments become empty strings,
// longer ones are cut to 300 characters. A non-empty m_Mail[0] marks the mailbox as full, and the
// caller is not told when its command is dropped.
void FtpClient::PostCommand(const char* command, const char* arg1, const char* arg2, const char* arg3) {
  if (!command) return;
  size_t n = std::strlen(command);
  if (n < 1 || n > 299) return;
  std::lock_guard lock(m_MailLock);
  if (!m_Mail[0].empty()) return;  // one waits already: this one is dropped
  const char* args[3] = {arg1, arg2, arg3};
  m_Mail[0] = command;
  for (int i = 0; i < 3; ++i) m_Mail[i + 1] = args[i] ? std::string(args[i]).substr(0, 300) : std::string();
  m_MailSignal.notify_all();
}

void FtpClient::Post(uint16_t type) {
  if (m_Target) PegThing::MessageQueue()->Push(PegMessage(type, m_Target));
}

// Empty text leaves the status as it is. The text lock is released before the drawing starts, so a
// thread in GetStatus does not wait for the screen.
void FtpClient::SetStatus(const std::string& text) {
  if (text.empty()) return;
  {
    std::lock_guard lock(m_TextLock);
    m_Status = text;
  }
  if (!m_StatusWidget) return;
  std::wstring wide(text.begin(), text.end());
  DrawGuard guard(m_StatusDrawn);
  m_StatusWidget->DataSet(wide.c_str());
  if (m_StatusDrawn && m_StatusDrawn->IsVisible()) m_StatusDrawn->Draw();
}

// A code missing from the table leaves the former text standing. After a failed connect, for
// instance, "Server FTP not found!" stays unless the error has a name here.
void FtpClient::ShowError(int code) {
  for (const ErrorName& e : kErrorNames)
    if (e.code == code) {
      SetStatus(Format(" - %s", e.name));
      return;
    }
}

// Shows the code of the last complete reply line, as "PASV : 227" or "NO COMMAND : RETR - 550".
// The code is 0 when the connection failed before a whole reply came.
void FtpClient::LogReply(const char* text, bool failed) {
  char line[400];
  if (failed)
    std::snprintf(line, sizeof line, "NO COMMAND : %s - %lu", text, static_cast<unsigned long>(ReplyCode(m_Reply)));
  else
    std::snprintf(line, sizeof line, "%s : %lu", text, static_cast<unsigned long>(ReplyCode(m_Reply)));
  SetStatus(line);
}

// ---- Replies ------------------------------------------------------------------------------------

bool FtpClient::HasCode(const std::string& reply, int code) {
  // Looks at each line and not just the last, because one read can bring two replies, such as a
  // 150 and the 226 behind it. A line like "226-text" does not count: after the digits must come a
  // blank, a carriage return or the end.
  char digits[4];
  std::snprintf(digits, sizeof digits, "%03d", code);
  size_t at = 0;
  while (at < reply.size()) {
    size_t end = reply.find('\n', at);
    std::string line = reply.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (line.size() >= 3 && line.compare(0, 3, digits) == 0 && (line.size() == 3 || line[3] == ' ' || line[3] == '\r'))
      return true;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return false;
}

// Gives the code of the last complete final line, or 0 if there is none yet. "220-Hello" followed
// by "220 Ready" gives 220 once the second line has its line feed; before that the result is 0,
// which makes ReadReply go on reading.
int FtpClient::ReplyCode(const std::string& reply) {
  int code = 0;
  size_t at = 0;
  while (at < reply.size()) {
    size_t end = reply.find('\n', at);
    if (end == std::string::npos) break;  // an incomplete line tells nothing yet
    std::string line = reply.substr(at, end - at);
    if (line.size() >= 4 && std::isdigit((unsigned char)line[0]) && std::isdigit((unsigned char)line[1]) &&
        std::isdigit((unsigned char)line[2]) && (line[3] == ' ' || line[3] == '\r'))
      code = std::atoi(line.substr(0, 3).c_str());
    at = end + 1;
  }
  return code;
}

// Separators and colons are refused because they could lead a joined path out of its folder, to a
// drive or to a file's side stream. Bytes above 0x7F pass.
bool FtpClient::IsPlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || c == '\\' || c == '/' || c == ':') return false;
  return true;
}

// Reads six numbers from 0 to 255 behind the first parenthesis. The last two form the port, high
// part first: 19,137 gives 19 * 256 + 137 = 5001. Host and port are written only when the six
// numbers are sound.
bool FtpClient::ParsePasv(const std::string& reply, std::string* host, uint16_t* port) {
  size_t open = reply.find('(');
  if (open == std::string::npos) return false;
  long v[6];
  const char* p = reply.c_str() + open + 1;
  for (int i = 0; i < 6; ++i) {
    char* end = nullptr;
    v[i] = std::strtol(p, &end, 10);
    if (end == p || v[i] < 0 || v[i] > 255) return false;
    if (i < 5 && *end != ',') return false;
    p = end + 1;
  }
  *host = std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." + std::to_string(v[3]);
  *port = uint16_t(v[4] * 256 + v[5]);
  return true;
}

// The cut to 298 characters keeps the line with its CR LF within 300 bytes.
bool FtpClient::SendLine(net::Socket& s, const std::string& text) {
  std::string line = text.substr(0, 298) + "\r\n";
  return net::SendAll(s, line.data(), line.size(), kWaitMs, &m_Run);
}

// Reads until the reply's final line (a code and a blank, ended by a line feed) has come.
bool FtpClient::ReadReply(net::Socket& s) {
  // The former reply is lost here, so callers must test its codes before they read again. After a
  // failure, what had come so far stays in m_Reply, and ShowGreetingRefusal shows it.
  m_Reply.clear();
  char buffer[4096];
  for (;;) {
    if (net::WaitReady(s, false, kWaitMs, &m_Run) != net::WaitResult::Ready) return false;
    long n = s.Receive(buffer, sizeof buffer);
    if (n == net::Socket::kWouldBlock) continue;
    if (n <= 0) return false;
    m_Reply.append(buffer, size_t(n));
    // The front is dropped, not the end, since the final line that concludes the reply comes last.
    if (m_Reply.size() > kReplyMax) m_Reply.erase(0, m_Reply.size() - kReplyMax);
    if (ReplyCode(m_Reply) != 0) return true;
  }
}

// ---- Worker ---------------------------------------------------------------------------------------

void FtpClient::Run() {
  // These may still be set from an earlier worker of the same object.
  m_LoginRefused = false;
  m_UploadPending = false;
  m_Abort = false;
  m_Busy = false;
  if (m_CopyList) m_CopyList->Clear();
  SetStatus("Wait ...");
  m_Busy = true;
  m_Control = net::Connect(m_ServerAddress, m_Port, kWaitMs, &m_Run);
  if (!m_Control.Valid()) {
    SetStatus("Server FTP not found!");
    ShowError(net::LastError());
    m_Busy = false;
    m_Running = false;
    if (m_CloseRequest) Post(MSG_ENDED);
    return;
  }
  m_Busy = false;
  // "120" asks to wait for the "220" behind it.
  bool greeted = ReadReply(m_Control);
  while (greeted && ReplyCode(m_Reply) == 120) greeted = ReadReply(m_Control);
  if (!greeted || !HasCode(m_Reply, 220)) ShowGreetingRefusal();
  if (greeted && HasCode(m_Reply, 220)) {
    Post(MSG_GREETED);
    SetStatus("FTP...");
    std::string cmd[4];
    while (WaitCommand(cmd)) {
      m_Busy = true;
      const bool keep = Execute(cmd);
      // While an upload is pending the client stays busy between two files, so the gap does not
      // look like the end of the work.
      if (!m_UploadPending) m_Busy = false;
      if (!keep) break;
    }
  }
  m_UploadPending = false;
  m_Abort = false;
  m_Busy = false;
  // After a refusal the status line keeps the server's words.
  if (!m_LoginRefused) SetStatus("Close FTP");
  // The connection closes whether or not a login succeeded.
  m_Control.Close();
  m_LoggedIn = false;
  // Cleared before the message goes out, so whoever receives MSG_ENDED can call StartWorker at
  // once.
  m_Running = false;
  if (m_CloseRequest) Post(MSG_ENDED);
}

// A server that refuses at the greeting ("421 Too many users") is told at once with its words,
// which stay on the status line after the worker ends; without any words, "Close FTP" follows.
void FtpClient::ShowGreetingRefusal() {
  if (m_Reply.empty()) return;
  SetStatus("open: failed to connect to: " + m_ServerAddress + " - " + LastReplyLine());
  // Keeps Run from writing "Close FTP" over this text.
  m_LoginRefused = true;
}

// Returns true with the next command moved into cmd, false when the worker must end. During an
// upload an empty mailbox is filled by UploadStep and emptied again in the same pass, without
// waiting.
bool FtpClient::WaitCommand(std::string cmd[4]) {
  std::unique_lock lock(m_MailLock);
  for (;;) {
    if (!m_Run || krn::IsStopRequested()) return false;
    if (m_UploadPending) {
      // An abort that arrives between two files ends the upload here; within a file, SendFile sees
      // the flag.
      if (m_Abort) {
        m_UploadPending = false;
        m_Abort = false;
        m_Busy = false;
      } else if (m_Mail[0].empty()) {
        // UploadStep calls PostCommand, which takes this same lock, so it must be free during the
        // step.
        lock.unlock();
        const bool more = UploadStep();
        lock.lock();
        if (!more) {
          m_UploadPending = false;
          m_Abort = false;
        }
      }
    }
    if (!m_Mail[0].empty()) {
      for (int i = 0; i < 4; ++i) cmd[i] = std::move(m_Mail[i]);
      // A moved-from string has no certain content, and an empty m_Mail[0] is what marks the
      // mailbox as free.
      m_Mail[0].clear();
      return true;
    }
    // A wake without cause does no harm, as the loop tests everything again.
    m_MailSignal.wait(lock);
  }
}

// Posts one command for one entry: MKD for a folder, STOR for a file. When GetNext reports the
// end, a LIST follows so that the screen gets the new remote listing, and false ends the upload.
bool FtpClient::UploadStep() {
  if (!m_CopyList) return false;
  FileCopyList::Entry e;
  if (m_CopyList->GetNext(&e, &m_EntryIndex, &m_EntryCount)) {
    PostCommand("LIST");
    return false;
  }
  // Remote paths take "/" between their parts: the separator every FTP server reads.
  std::string remote = e.relativePath;
  std::replace(remote.begin(), remote.end(), '\\', '/');
  if (!e.isFile) {
    PostCommand("MKD", remote.c_str());
  } else {
    // SendFile measures its percentage against this size.
    m_ExpectedSize = e.size;
    PostCommand("STOR", e.path.c_str(), remote.c_str());
  }
  return true;
}

// False ends the worker. Names match without regard to case. An unknown command is ignored and the
// session goes on.
bool FtpClient::Execute(const std::string cmd[4]) {
  enum Rule { LOGGED, NOT_LOGGED, ANY };
  struct Entry {
    const char* name;
    Rule rule;
  };
  static constexpr Entry kTable[] = {{"OPEN", NOT_LOGGED}, {"CLOSE", LOGGED}, {"QUIT", ANY},
                                     {"LIST", LOGGED},     {"CWD", LOGGED},   {"LCD", LOGGED},
                                     {"RETR", LOGGED},     {"MKD", LOGGED},   {"STOR", LOGGED}};
  for (const Entry& e : kTable) {
    if (strcasecmp(cmd[0].c_str(), e.name) != 0) continue;
    // A command that does not fit the login state is dropped without a message: a second OPEN
    // after the login, or a LIST before it. QUIT passes in both states.
    if ((e.rule == LOGGED && !m_LoggedIn) || (e.rule == NOT_LOGGED && m_LoggedIn)) return true;
    const std::string& name = cmd[0];
    if (!strcasecmp(name.c_str(), "OPEN")) return CmdOpen(cmd[1], cmd[2], cmd[3]);
    if (!strcasecmp(name.c_str(), "CLOSE")) return CmdClose();
    if (!strcasecmp(name.c_str(), "QUIT")) return CmdQuit();
    if (!strcasecmp(name.c_str(), "LIST")) return CmdList();
    if (!strcasecmp(name.c_str(), "CWD")) return CmdCwd(cmd[1]);
    if (!strcasecmp(name.c_str(), "LCD")) return CmdLcd(cmd[1]);
    if (!strcasecmp(name.c_str(), "RETR")) return CmdRetr(cmd[1]);
    if (!strcasecmp(name.c_str(), "MKD")) return CmdMkd(cmd[1]);
    return CmdStor(cmd[1], cmd[2]);
  }
  return true;
}

// ---- Commands -------------------------------------------------------------------------------------

int FtpClient::CmdOpen(const std::string& server, const std::string& user, const std::string& password) {
  SetStatus("open: " + server + " " + user);  // never the password
  // Name and password as stored: servers compare them case by case.
  if (!SendLine(m_Control, "USER " + user) || !ReadReply(m_Control)) return 0;
  // A 230 straight after USER means that the server wants no password; 331 asks for one, and
  // another answer is a refusal.
  bool logged = HasCode(m_Reply, 230);
  if (!logged) {
    if (!HasCode(m_Reply, 331)) {
      LogReply("USER", true);
    } else {
      LogReply("USER", false);
      if (!SendLine(m_Control, "PASS " + password)) return 0;
      if (!ReadReply(m_Control)) {
        LogReply("PASS", true);
        return 0;
      }
      logged = HasCode(m_Reply, 230);
      if (logged) LogReply("PASS OK", false);
    }
  }
  if (!logged) {
    // The refusal stays on the status line, with the server's own words, after the worker ends.
    SetStatus("open: failed to connect to: " + server + " - " + LastReplyLine());
    m_LoginRefused = true;
    return 0;  // a refused login closes the connection
  }
  m_LoggedIn = true;
  m_ServerName = server;
  SetStatus("Connected to " + m_ServerName);
  // ASCII for the listing and text programs; each transfer sets its type (SetType).
  m_Type = 0;
  // With m_Type at 0, SetType really sends its command. These calls fail only when the connection
  // does: a server that refuses SYST, say, has that logged and the login still stands.
  if (!SetType('A') || !SimpleCommand("MODE S", 200) || !SimpleCommand("STRU F", 200) ||
      !SimpleCommand("SYST", 215))
    return 0;
  Post(MSG_LOGGED_IN);
  return 1;
}

// Sends TYPE only when it differs from the type in force. False means a lost connection; a refusal
// returns true but leaves m_Type alone, so the next transfer asks again. During an upload a
// success is not logged, which keeps the file count on the status line.
bool FtpClient::SetType(char type) {
  if (m_Type == type) return true;
  const std::string command = std::string("TYPE ") + type;
  if (!SendLine(m_Control, command) || !ReadReply(m_Control)) return false;
  const bool ok = HasCode(m_Reply, 200);
  if (!m_UploadPending || !ok) LogReply(command.c_str(), !ok);
  if (ok) m_Type = type;
  return true;
}

// From "530-Sorry" and "530 Login incorrect" it takes the second line. Control characters become
// blanks, and the text is cut to 120 characters.
std::string FtpClient::LastReplyLine() const {
  std::string text = m_Reply;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  size_t start = text.find_last_of('\n');
  text = start == std::string::npos ? text : text.substr(start + 1);
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return text.substr(0, 120);
}

bool FtpClient::IsTextProgram(const std::string& name) {
  static const char* const kText[] = {".ISO", ".TXT", ".CSV"};
  for (const char* suffix : kText) {
    const size_t n = std::strlen(suffix);
    // The name must be longer than the suffix, so a file called just ".txt" is not a text program.
    if (name.size() > n && strcasecmp(name.c_str() + name.size() - n, suffix) == 0) return true;
  }
  return false;
}

// A reply with `code` concludes the command: the screen is told, and the log says how it ended.
void FtpClient::Conclude(const char* command, int code, uint16_t done) {
  const bool ok = HasCode(m_Reply, code);
  if (ok) Post(done);
  LogReply(command, !ok);
}

// The result tells whether the connection held, not whether the server agreed; a wrong code is
// only logged.
bool FtpClient::SimpleCommand(const char* text, int code) {
  if (!SendLine(m_Control, text) || !ReadReply(m_Control)) return false;
  LogReply(text, !HasCode(m_Reply, code));
  return true;
}

int FtpClient::CmdClose() {
  m_Control.Close();
  SetStatus("close: session to " + m_ServerName + " closed");
  m_LoggedIn = false;
  return 1;
}

// Whatever the server answers, 0 makes Run close the connection and end.
int FtpClient::CmdQuit() {
  if (SendLine(m_Control, "QUIT") && ReadReply(m_Control)) LogReply("QUIT", !HasCode(m_Reply, 221));
  return 0;
}

bool FtpClient::Pasv() {
  if (!SendLine(m_Control, "PASV") || !ReadReply(m_Control)) return false;
  if (!HasCode(m_Reply, 227) || !ParsePasv(m_Reply, &m_DataHost, &m_DataPort)) {
    LogReply("PASV", true);
    return false;
  }
  if (!m_UploadPending) LogReply("PASV", false);
  return true;
}

// The data connection goes to the server of the control connection, whatever host the passive
// reply names (a server cannot send the controller to a third machine).
bool FtpClient::OpenData(net::Socket* data) {
  // In passive mode the server listens and the client connects, so this comes before the callers
  // send LIST, RETR or STOR. PASV is sent anew for each transfer, as the port belongs to one data
  // connection.
  if (!Pasv()) return false;
  *data = net::Connect(net::FormatAddress(m_Control.PeerAddress()), m_DataPort, kWaitMs, &m_Run);
  if (!data->Valid()) {
    ShowError(net::LastError());
    return false;
  }
  return true;
}

int FtpClient::CmdList() {
  // An earlier program transfer may have left the binary type in force.
  if (!SetType('A')) return 0;
  net::Socket data;
  if (!OpenData(&data)) return 0;
  if (!SendLine(m_Control, "LIST") || !ReadReply(m_Control)) return 0;
  if (!HasCode(m_Reply, 125) && !HasCode(m_Reply, 150)) {
    LogReply("LIST", true);
    return 0;
  }
  if (!ReceiveData(data, kListingPath, true, false)) return 0;
  data.Close();
  // The 226 may have come in the same read as the 150. Reading again would then wait the full 60
  // seconds for a reply already here and fail.
  if (!HasCode(m_Reply, 226) && !ReadReply(m_Control)) return 0;
  Conclude("LIST", 226, MSG_LISTING);
  return 1;
}

// A refused folder is logged and keeps the session; only a failed connection ends it.
int FtpClient::CmdCwd(const std::string& folder) {
  if (!SendLine(m_Control, "CWD " + folder) || !ReadReply(m_Control)) return 0;
  Conclude("CWD", 250, MSG_FOLDER_CHANGED);
  return 1;
}

// Purely local: nothing is sent to the server, and the folder is not checked here.
int FtpClient::CmdLcd(const std::string& folder) {
  {
    std::lock_guard lock(m_TextLock);
    m_LocalFolder = folder;
  }
  Post(MSG_FOLDER_CHANGED);
  return 1;
}

int FtpClient::CmdMkd(const std::string& folder) {
  if (!SendLine(m_Control, "MKD " + folder) || !ReadReply(m_Control)) return 0;
  if (HasCode(m_Reply, 257)) {
    char text[80];
    std::snprintf(text, sizeof text, "File %9.0f to %9.0f", double(m_EntryIndex), double(m_EntryCount));
    SetStatus(text);
  } else if (!m_UploadPending) {
    // A refusal, as for a folder that exists already, does not stop an upload: it stays unsaid and
    // the next entry follows.
    LogReply("MKD", true);
  }
  return 1;
}

int FtpClient::CmdRetr(const std::string& name) {
  // The remote name becomes a local path: it must be one plain name.
  if (!IsPlainName(name)) {
    SetStatus("Check file name!");
    return 1;
  }
  const std::string folder = GetLocalFolder();
  const std::string target = folder + "\\" + name;
  // The transfer goes into a side file of the target (hidden, with a ':' no user file's name
  // holds): a user's own file beside the target is never overwritten or taken for it.
  const std::string temporary = krn::SideFilePath(target.c_str(), "FTP");
  const bool text = IsTextProgram(name);
  if (!SetType(text ? 'A' : 'I')) return 0;
  net::Socket data;
  if (!OpenData(&data)) return 0;
  if (!SendLine(m_Control, "RETR " + name)) return 0;
  if (!ReadReply(m_Control)) {
    LogReply("RETR", true);
    return 0;
  }
  if (!HasCode(m_Reply, 125) && !HasCode(m_Reply, 150)) {
    LogReply("RETR", true);
    return 0;  // the data socket closes with this scope
  }
  if (!ReceiveData(data, temporary, false, text)) {
    DeleteFileA(temporary.c_str());
    return 0;
  }
  data.Close();
  // ReceiveData has already deleted the side file. Ending the session also keeps the server's late
  // reply to the broken transfer from being read as the answer to a later command.
  if (m_Abort) {
    m_Abort = false;
    return 0;
  }
  if (!HasCode(m_Reply, 226) && !HasCode(m_Reply, 250) && !ReadReply(m_Control)) {
    LogReply("RETR", true);
    return 1;
  }
  // The target is replaced only after the server has confirmed the transfer; until then the old
  // file stays as it was.
  if (HasCode(m_Reply, 226) || HasCode(m_Reply, 250)) {
    // One rename replaces the old file: a crash never leaves the name without a file.
    if (MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) SetStatus("Successful copy!");
  }
  return 1;
}

int FtpClient::CmdStor(const std::string& local, const std::string& remote) {
  // A file with a text suffix but a NUL byte inside goes out as binary, so that no carriage return
  // is added to its data.
  const bool text = IsTextProgram(local) && HoldsNoNul(local);
  if (!SetType(text ? 'A' : 'I')) return 0;
  net::Socket data;
  if (!OpenData(&data)) return 0;
  if (!SendLine(m_Control, "STOR " + remote)) return 0;
  if (!ReadReply(m_Control) || (!HasCode(m_Reply, 125) && !HasCode(m_Reply, 150))) {
    LogReply("STOR", true);
    return 0;
  }
  if (!SendFile(data, local, text)) return 0;
  // Closing the data connection is what tells the server that the file is complete. Without it the
  // server would not send its 226, and the read below would run into its time limit.
  data.Close();
  // SendFile returns true for an abort too, so the flag has to be tested here.
  if (m_Abort) {
    LogReply("STOR", true);
    return 0;
  }
  if (!HasCode(m_Reply, 226) && !HasCode(m_Reply, 250)) {
    if (!ReadReply(m_Control)) {
      LogReply("STOR", true);
      return 1;
    }
    if (!HasCode(m_Reply, 226) && !HasCode(m_Reply, 250)) {
      LogReply("STOR", true);
      return 0;
    }
  }
  return 1;
}

// ---- Data connection ------------------------------------------------------------------------------

namespace {

// The ASCII type's line ends, on the wire and in the controller's text files alike: CR LF. A
// bare LF gets its CR; `lastCr` carries the previous piece's last byte.
void ToCrLf(const char* bytes, size_t count, bool* lastCr, std::string* out) {
  out->clear();
  for (size_t i = 0; i < count; ++i) {
    // "a", LF becomes "a", CR, LF, while CR LF passes unchanged, even when the CR ended one piece
    // and the LF starts the next.
    if (bytes[i] == '\n' && !*lastCr) out->push_back('\r');
    out->push_back(bytes[i]);
    *lastCr = bytes[i] == '\r';
  }
}

}  // namespace

// A file that cannot be opened gives false, and CmdStor then meets the same failure in SendFile.
// An empty file gives true.
bool FtpClient::HoldsNoNul(const std::string& path) {
  FILE* f = krn::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buffer[4096];
  bool clean = true;
  size_t n;
  while (clean && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0) clean = std::memchr(buffer, 0, n) == nullptr;
  std::fclose(f);
  return clean;
}

// Writes the data connection's bytes to the path until the server closes it. True stands for a
// complete transfer and for an aborted one, which the caller tells apart by m_Abort; false is a
// failed wait, read or write.
bool FtpClient::ReceiveData(net::Socket& data, const std::string& path, bool listing, bool text) {
  FILE* f = krn::fopen(path.c_str(), "wb");
  if (!f) return false;
  if (m_Progress) *m_Progress = 0;
  if (!listing) SetStatus("Copy File");
  // An abort requested before this transfer does not count against it.
  m_Abort = false;
  int64_t count = 0;
  bool ok = true;
  bool lastCr = false;
  std::string converted;
  for (;;) {
    if (net::WaitReady(data, false, kWaitMs, &m_Run) != net::WaitResult::Ready) {
      ok = false;
      break;
    }
    long n = data.Receive(m_Buffer.data(), m_Buffer.size());
    if (n == net::Socket::kWouldBlock) continue;
    if (n == 0) break;
    if (n > 0 && text) ToCrLf(m_Buffer.data(), size_t(n), &lastCr, &converted);
    const char* bytes = text ? converted.data() : m_Buffer.data();
    const size_t length = text ? converted.size() : size_t(n);
    // The test of n must come first: after a receive error the length above means nothing.
    if (n < 0 || std::fwrite(bytes, 1, length, f) != length) {
      ok = false;
      break;
    }
    if (!listing && m_Abort) {
      std::fclose(f);
      DeleteFileA(path.c_str());
      return true;
    }
    const int64_t before = count;
    count += n;
    const int64_t expected = m_ExpectedSize;
    // Counts the bytes received, before line ends are converted. Without an expected size there is
    // no percentage, and the cap holds it at 100 if more comes than expected.
    if (!listing && m_Progress && expected > 0) *m_Progress = int32_t(std::min<int64_t>(100, count * 100 / expected));
    // Redraws the status only when a 25000-byte step is crossed. From 24000 to 56000 the step goes
    // from 0 to 2, which shows "Copy File ...".
    if (!listing && count / 25000 != before / 25000) {
      static const char* const kDots[3] = {"Copy File .", "Copy File ..", "Copy File ..."};
      SetStatus(kDots[(count / 25000) % 3]);
    }
  }
  // Ends the listing file with an end mark, which LoadRemoteListing strips again.
  if (listing) std::fputc(0x1A, f);
  // Buffered bytes are written out at the close, so a full disk may show only here.
  if (std::fclose(f) != 0) ok = false;
  return ok;
}

bool FtpClient::SendFile(net::Socket& data, const std::string& path, bool text) {
  FILE* f = krn::fopen(path.c_str(), "rb");
  if (!f) return false;
  if (m_Progress) *m_Progress = 0;
  m_Abort = false;
  int64_t sent = 0;
  bool lastCr = false;
  std::string converted;
  for (;;) {
    size_t n = std::fread(m_Buffer.data(), 1, m_Buffer.size(), f);
    if (n == 0) {
      // A read of 0 bytes is either the end of the file or a read error; only the end counts as
      // success.
      const bool end = std::feof(f) != 0;
      std::fclose(f);
      return end;
    }
    if (text) ToCrLf(m_Buffer.data(), n, &lastCr, &converted);
    if (!net::SendAll(data, text ? converted.data() : m_Buffer.data(), text ? converted.size() : n, kWaitMs,
                      &m_Run)) {
      std::fclose(f);
      return false;
    }
    if (m_Abort) {
      std::fclose(f);
      // The caller finds m_Abort still set and ends the session.
      return true;
    }
    sent += int64_t(n);
    const int64_t expected = m_ExpectedSize;
    if (m_Progress && expected > 0) *m_Progress = int32_t(std::min<int64_t>(100, sent * 100 / expected));
    char text[80];
    std::snprintf(text, sizeof text, "File %9.0f to %9.0f", double(m_EntryIndex), double(m_EntryCount));
    SetStatus(text);
  }
}

// ---- Listing ----------------------------------------------------------------------------------------

std::vector<FtpClient::Row> FtpClient::LoadRemoteListing() {
  // Reads the file that CmdList wrote, so it belongs after MSG_LISTING. Folders and files are
  // gathered apart to put folders first, each group in the server's order. If the file cannot be
  // opened, the result is the single row "..".
  std::vector<Row> folders, files;
  bool parent = false;
  if (FILE* f = krn::fopen(kListingPath, "rb")) {
    std::string content;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) content.append(buffer, n);
    std::fclose(f);
    size_t at = 0;
    while (at < content.size()) {
      size_t end = content.find('\n', at);
      std::string line = content.substr(at, end == std::string::npos ? std::string::npos : end - at);
      at = end == std::string::npos ? content.size() : end + 1;
      while (!line.empty() && (line.back() == '\r' || line.back() == 0x1A)) line.pop_back();
      if (line.empty() || line.size() > 1023) continue;
      FtpListEntry e{};
      // Lines that the parser does not take for an entry are left out.
      if (!m_Parser.FtpParseListLine(&e, line.c_str(), int32_t(line.size()))) continue;
      Row r;
      r.name.assign(e.name, size_t(std::min<int32_t>(e.nameLength, 300)));
      if (e.tryCwd && r.name == ".") continue;
      char size[32];
      std::snprintf(size, sizeof size, "%12llu", static_cast<unsigned long long>(e.size));
      r.size = size;
      if (e.timeType == 0) {
        r.date = "----";
      } else {
        std::time_t t = std::time_t(e.time);
        char text[64];
        ctime_r(&t, text);
        r.date = text;
        while (!r.date.empty() && r.date.back() == '\n') r.date.pop_back();
      }
      if (r.name == "..") {
        // The icon numbers are 0 for a folder, 1 for the way up and 2 for a file.
        r.icon = 1;
        parent = true;
        folders.insert(folders.begin(), r);
      } else if (e.tryCwd) {
        r.icon = 0;
        folders.push_back(r);
      } else {
        r.icon = 2;
        files.push_back(r);
      }
    }
  }
  std::vector<Row> rows;
  // Many servers list no "..", so the row is added here and the user can still go up a folder.
  if (!parent) {
    char size[32];
    std::snprintf(size, sizeof size, "%12lu", 0ul);
    rows.push_back({"..", size, " ", 1});
  }
  rows.insert(rows.end(), folders.begin(), folders.end());
  rows.insert(rows.end(), files.begin(), files.end());
  return rows;
}
