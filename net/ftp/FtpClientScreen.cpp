#include "net/ftp/FtpClientScreen.h"

#include <cstdio>
#include <cwchar>
#include <string>

#include "net/FileCopyList.h"
#include "net/NetMachine.h"
#include "net/config/NetConfigFiles.h"
#include "net/ftp/FtpClient.h"
#include "platform/gui/PegFont.h"
#include "platform/gui/PegMessageQueue.h"
#include "platform/gui/PegProgressBar.h"
#include "platform/gui/PegVertList.h"
#include "platform/kernel/files.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/widgets/TableRows.h"

using namespace gui;

namespace {

constexpr uint16_t MSG_QUIT_REQUEST = 0x4044;
constexpr uint16_t MSG_FILES_CHOSEN = 0x4050;
constexpr uint16_t MSG_FOLDER_CHOSEN = 0x4051;
constexpr UCHAR kStatusColour = 195;

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::string Narrow(const PEGCHAR* text) {
  std::string out;
  for (int i = 0; text && text[i] && i < 300; ++i) out.push_back(text[i] < 256 ? char(text[i]) : '?');
  return out;
}

}  // namespace

FtpClientScreen::FtpClientScreen(int x, int y, NetMachine& machine)
    : PegWindow(PegRect(x, y, x + 799, y + 494), FF_NONE),
      m_Client(std::make_unique<FtpClient>(machine.Services())),
      m_CopyList(std::make_unique<FileCopyList>()) {
  SetColor(0, PegColorLightGray);
  m_Status = new PegPrompt(PegRect(x + 5, y + 5, x + 595, y + 34), L"", 0, FF_THIN | TJ_LEFT | TT_COPY);
  m_Status->SetColor(0, kStatusColour);
  m_Status->SetFont(&Font13);
  Add(m_Status, false);
  m_Bar = new PegProgressBar(PegRect(x + 600, y + 5, x + 794, y + 34));
  Add(m_Bar, false);
  const struct {
    int32_t text;
    int left, right;
  } titles[3] = {{425, 177, 326}, {306, 430, 519}, {407, 560, 703}};
  for (const auto& t : titles) {
    auto* p = new PegPrompt(PegRect(x + t.left, y + 54, x + t.right, y + 73), PegTextThing::LookupString(t.text), 0,
                            TJ_LEFT);
    p->SetFont(&Font13);
    p->SetColor(0, PegColorLightGray);
    Add(p, false);
  }
  ResetFileList();
  m_Client->SetMessageTarget(this);
  m_Client->SetStatusWidget(m_Status, m_Status);
  m_Client->SetCopyList(m_CopyList.get());
  m_Client->SetProgress(&m_Progress);
  const FtpFieldDefaults defaults = ReadFtpFieldDefaults();
  m_User = defaults.user;
  m_Password = defaults.password;
  m_LocalFolder = "C:\\ISO";
  m_ServerText = "0.0.0.0";
  ReadFtpClientUser();
  m_Client->SetServerAddress(m_ServerText.c_str());
  ++s_InstanceCount;
}

FtpClientScreen::~FtpClientScreen() {
  // The worker stops before the widgets it writes go.
  m_Client.reset();
  --s_InstanceCount;
  if (m_OpenFlag) *m_OpenFlag = 0;
}

void FtpClientScreen::SetControlPort(uint16_t port) { m_Client->SetControlPort(port); }

// Names and passwords are used as stored: servers tell upper and lower case apart.
bool FtpClientScreen::ReadFtpClientUser() {
  FtpClientConf conf;
  conf.user = m_User;
  conf.password = m_Password;
  conf.localDir = m_LocalFolder;
  if (!ReadFtpClientConf(kFtpClientConfPath, &conf)) return false;
  if (!conf.user.empty()) m_User = conf.user;
  if (!conf.password.empty()) m_Password = conf.password;
  if (!conf.localDir.empty()) m_LocalFolder = conf.localDir;
  char text[301];
  std::snprintf(text, sizeof text, "%ld.%ld.%ld.%ld", long(conf.address[0]), long(conf.address[1]),
                long(conf.address[2]), long(conf.address[3]));
  m_ServerText = text;
  return true;
}

void FtpClientScreen::ResetFileList() {
  if (m_List) {
    Remove(m_List, false);
    delete m_List;
  }
  m_List = new PegVertList(PegRect(mReal.wLeft, mReal.wTop + 80, mReal.wLeft + 799, mReal.wTop + 494), 2, 2);
  m_List->SetScrollMode(1);
  Add(m_List, false);
}

void FtpClientScreen::ShowRows() {
  ResetFileList();
  uint16_t index = 0;
  for (const FtpClient::Row& r : m_Client->LoadRemoteListing()) {
    auto* row = new FileListRow(index++);
    row->SetName(Wide(r.name).c_str());
    row->SetSize(Wide(r.size).c_str());
    row->SetDate(Wide(r.date).c_str());
    row->SetIcon1(0);
    row->SetIcon2(r.icon);
    m_List->AddToEnd(row, false);
  }
  if (m_List->Count() > 0) m_List->SetSelected(0);
  if (IsVisible()) Invalidate();
}

void FtpClientScreen::CloseConnection() {
  if (m_Client->IsRunning()) {
    m_Client->RequestClose();
    m_Client->PostCommand("QUIT");
  } else {
    MessageQueue()->Push(PegMessage(MSG_CLOSE, this));
  }
}

void FtpClientScreen::OpenSelectedFolder() {
  auto* row = dynamic_cast<FileListRow*>(m_List->GetSelected());
  if (!row || (row->GetIcon2() != 0 && row->GetIcon2() != 1)) return;
  m_LastFolder = Narrow(row->GetName());
  m_Client->PostCommand("CWD", m_LastFolder.c_str());
}

bool FtpClientScreen::CheckFreeSpace(int64_t size) {
  const int64_t free = krn::FreeSpace('C');
  if (free < 0) return false;
  if (free - size > kSpaceMargin) return true;
  g_MainFrame.ShowMessageBox(1123, 385, this, nullptr);
  return false;
}

void FtpClientScreen::DownloadSelectedFile() {
  auto* row = dynamic_cast<FileListRow*>(m_List->GetSelected());
  if (!row || row->GetIcon2() != 2) return;
  const int64_t size = int64_t(row->GetSizeValue());
  if (!CheckFreeSpace(size)) return;
  if (size >= kMaxFile) {
    g_MainFrame.ShowMessageBox(1123, 423, this, nullptr);
    return;
  }
  if (m_TargetFolder[0]) m_Client->SetLocalFolder(m_TargetFolder);
  m_Client->SetExpectedSize(size);
  m_Client->PostCommand("RETR", Narrow(row->GetName()).c_str());
}

void FtpClientScreen::OpenFileManager(bool download) {
  if (g_MainFrame.CheckWindowLimit(this) || screens::LiveCount("program.file_selection") >= 2 ||
      !m_Client->IsRunning() || !m_Client->IsLoggedIn() || m_FileManagerOpen)
    return;
  m_FileManagerOpen = 1;
  m_TargetFolder[0] = 0;
  ScreenArgs args;
  args.opener = this;
  args.openFlag = &m_FileManagerOpen;
  args.text = L"C:\\ISO";
  args.service = m_CopyList.get();
  args.values[0] = download ? 1 : 0;
  args.path = m_TargetFolder;
  if (!screens::Open("program.file_selection", args)) m_FileManagerOpen = 0;
}

SIGNED FtpClientScreen::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case MSG_SHOW:
      g_MainFrame.RegisterScreen(this, 639, 119, 120, 121, 122, 123, 124, 125, 126);
      SetTimer(kTimer, TICKS_PER_SECOND / 40 > 0 ? TICKS_PER_SECOND / 40 : 1,
               TICKS_PER_SECOND / 40 > 0 ? TICKS_PER_SECOND / 40 : 1);
      return PegWindow::Message(mesg);
    case MSG_TIMER:
      m_Bar->Update(m_Progress.load());
      return 0;
    case MSG_CLOSE:
      g_MainFrame.UnregisterScreen(this, 1);
      KillTimer(kTimer);
      return PegWindow::Message(mesg);
    case FtpClient::MSG_GREETED:
      m_Client->PostCommand("OPEN", m_ServerText.c_str(), m_User.c_str(), m_Password.c_str());
      return 0;
    case FtpClient::MSG_LOGGED_IN: m_Client->PostCommand("LCD", m_LocalFolder.c_str()); return 0;
    case FtpClient::MSG_FOLDER_CHANGED: m_Client->PostCommand("LIST"); return 0;
    case FtpClient::MSG_LISTING: ShowRows(); return 0;
    case MSG_QUIT_REQUEST: m_Client->PostCommand("QUIT"); return 0;
    case FtpClient::MSG_ENDED: MessageQueue()->Push(PegMessage(MSG_CLOSE, this)); return 0;
    case MSG_FILES_CHOSEN:
      m_CopyList->ExpandFolders();
      m_Client->SetUploadPending(true);
      return 0;
    case MSG_FOLDER_CHOSEN:
      if (m_Client->IsLoggedIn()) DownloadSelectedFile();
      return 0;
    case MSG_KEY: {
      const bool ready = !m_Client->IsBusy() && m_Client->IsRunning() && m_Client->IsLoggedIn();
      switch (mesg.iData) {
        case 650:
          if (!m_Client->IsRunning()) m_Client->StartWorker();
          break;
        case 651:
          if (ready) m_Client->PostCommand("QUIT");
          break;
        case 652: OpenFileManager(true); break;
        case 653: OpenFileManager(false); break;
        case 657: m_Client->RequestAbort(); break;
        case 658:
        case KEY_ENTER:
          if (ready) OpenSelectedFolder();
          break;
        case KEY_ESC:
          if (!m_Client->IsBusy()) CloseConnection();
          break;
        case 659: g_MainFrame.SetMainMenuSoftKeys(); break;
        case 660: g_MainFrame.SwitchToNextScreen(this); break;
        case KEY_UP:
        case KEY_DOWN:
        case KEY_PAGE_UP:
        case KEY_PAGE_DOWN:
          if (m_List) return m_List->Message(mesg);
          break;
        default: break;
      }
      return 0;
    }
    default: return PegWindow::Message(mesg);
  }
}
