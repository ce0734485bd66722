/*
 * Shows the FTP server's and client's settings on one screen, and saves them or starts and stops
 * the server from the soft keys. LoadValues fills m_Server and m_Client from the files, and the
 * Show methods copy them into the fields; the Take methods go the other way before a save, and the
 * server's alone before a start. A save first checks that every address byte is valid, then writes
 * both files. The server may also stop by itself, so a timer keeps the RUN/STOP text up to date.
 */
#include "net/servers/FtpServerConfigScreen.h"
#include "net/NetScreenForm.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "net/servers/NetServers.h"
#include "platform/gui/PegFont.h"
#include "platform/gui/PegMessageQueue.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/frame/MainFrame.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/MaskedField.h"
#include "ui/widgets/NumberEntry.h"

using namespace gui;

namespace {

// Positions here are offsets from the screen's top left corner; the constructor adds x and y.
constexpr int kRowTop[4] = {10, 45, 80, 115};
constexpr int kClientAddressTop = 350;
constexpr int kOctetLeft[4] = {182, 252, 322, 392};
// This table and the captions below share one index, the text field's: the server's three first,
// then the client's three.
constexpr int kTextTop[FtpServerConfigScreen::kTexts] = {150, 185, 220, 385, 420, 455};
constexpr int32_t kTextCaption[FtpServerConfigScreen::kTexts] = {3184, 3575, 3063, 3184, 3575, 1959};
constexpr size_t kFolderChars = 255;
// The address bytes use ids 1 to 20 and the texts 21 to 26, which leaves 27 for the check box.
// FieldById needs them distinct.
constexpr uint16_t kTextIdBase = 21, kAutoStartId = 27;
const char* const kDefaultFolder = "C:\\ISO\\";

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// One byte of an address; an empty field is refused.
constexpr NumberField kOctet{.name = L"IP", .min = 0, .max = 255, .kind = NumberField::Kind::Whole};
const NumberFieldTable kNumberFields("FtpServerConfigScreen", {&kOctet});

// An address byte's box: it takes digits only, and keeps every digit typed; a byte past 255 is
// refused by the save, which names its field (a digit dropped here would change the address
// without a word: "300" taken as "30").
class OctetField : public EditField {
 public:
  using EditField::EditField;
  SIGNED Message(const PegMessage& mesg) override {
    // Only the codes from space to 126 are filtered; editing keys and soft keys outside that range
    // go on to the base class.
    if (mesg.wType != MSG_KEY || mesg.iData < KEY_SPACE || mesg.iData >= 127) return EditField::Message(mesg);
    // Returning 0 swallows the key, so a letter or a dot changes nothing.
    if (mesg.iData < '0' || mesg.iData > '9') return 0;
    return EditField::Message(mesg);
  }
};

int32_t Octet(const EditField* f) {
  const PEGCHAR* t = f->DataGet();
  int32_t v = 0;
  StoreNumber(kOctet, std::wstring_view(t ? t : L""), v);
  return v;
}

}  // namespace

FtpServerConfigScreen::FtpServerConfigScreen(int x, int y, FtpServer* server)
    : PegWindow(PegRect(x, y, x + 799, y + 494), FF_NONE), m_Ftp(server) {
  SetColor(0, PegColorLightGray);
  auto label = [&](int l, int t, int r, const std::wstring& text) {
    auto* p = new PegPrompt(PegRect(x + l, y + t, x + r, y + t + 24), text.c_str(), 0, TT_COPY | TJ_LEFT);
    p->SetFont(&Font13);
    p->SetColor(0, PegColorLightGray);
    Add(p, false);
    return p;
  };
  auto octetRow = [&](int top, int first) {
    for (int k = 0; k < 4; ++k) {
      // The id is the index plus one: the gateway's first byte is m_Octets[8] with id 9.
      auto* f = new OctetField(PegRect(x + kOctetLeft[k], y + top, x + kOctetLeft[k] + 49, y + top + 24), nullptr,
                               uint16_t(first + k + 1), this);
      f->SetFont(&Font13);
      m_Octets[first + k] = f;
      Add(f, false);
      // A dot goes between the boxes, so none follows the fourth.
      if (k < 3) label(kOctetLeft[k] + 52, top, kOctetLeft[k] + 68, L".");
    }
  };
  const wchar_t* rows[4] = {L"IP", L"Submask", L"Gateway", L"DNS"};
  for (int r = 0; r < 4; ++r) {
    label(21, kRowTop[r], 170, rows[r]);
    // Row r holds the octets 4r to 4r + 3, the layout the Show and Take methods and the refusal's
    // naming rely on.
    octetRow(kRowTop[r], 4 * r);
  }
  label(450, kRowTop[0], 670, L"192.168.1.50");
  label(450, kRowTop[1], 670, L"255.255.255.0");
  for (int t = 0; t < kTexts; ++t) {
    label(21, kTextTop[t], 170, PegTextThing::LookupString(kTextCaption[t]));
    PegRect r(x + 182, y + kTextTop[t], x + 441, y + kTextTop[t] + 24);
    const uint16_t id = uint16_t(kTextIdBase + t);
    EditField* f;
    // Passwords get a masked box, whose real text is reached through SetSecret and Secret, not
    // DataSet and DataGet.
    if (t == kServerPassword || t == kClientPassword)
      f = new MaskedField(r, id, this, kConfNameChars);
    else
      f = new EditField(r, nullptr, id, this);
    f->SetFont(&Font13);
    m_Texts[t] = f;
    Add(f, false);
  }
  label(450, kTextTop[kHome], 670, L"C:\\ISO\\ O C:/ISO/");
  label(450, kTextTop[kLocal], 670, L"C:\\ISO\\ O C:/ISO/");
  label(21, 255, 170, PegTextThing::LookupString(3126));
  // Starts as STOP whatever the server is doing; the first timer message after the screen is shown
  // corrects it.
  m_State = new PegPrompt(PegRect(x + 182, y + 255, x + 331, y + 279), L"STOP", 0, FF_THIN | TT_COPY);
  m_State->SetFont(&Font13);
  Add(m_State, false);
  m_AutoStart = new CheckBoxItem(PegRect(x + 450, y + 255, x + 711, y + 279), PegTextThing::LookupString(3044),
                                 this, kAutoStartId, AF_ENABLED);
  m_AutoStart->SetFont(&Font13);
  Add(m_AutoStart, false);
  label(21, 315, 442, PegTextThing::LookupString(1957));
  label(21, kClientAddressTop, 170, PegTextThing::LookupString(1958));
  // The client's address follows the server's sixteen bytes, at 16 to 19.
  octetRow(kClientAddressTop, 16);
  // Must follow the creation of the fields and the check box, as it writes into all of them.
  LoadValues();
  ++s_InstanceCount;
}

FtpServerConfigScreen::~FtpServerConfigScreen() {
  --s_InstanceCount;
  // The flag must outlive the screen; null means there is none to clear.
  if (m_OpenFlag) *m_OpenFlag = 0;
}

void FtpServerConfigScreen::SetFieldText(EditField* f, const std::string& text) {
  // The field's own type decides, so callers can pass any field without knowing whether it is
  // masked.
  if (auto* masked = dynamic_cast<MaskedField*>(f)) {
    masked->SetSecret(text);
    return;
  }
  std::wstring w = Wide(text);
  f->DataSet(w.empty() ? nullptr : w.c_str());
  f->Invalidate();
}

std::string FtpServerConfigScreen::FieldText(int i) const {
  if (auto* masked = dynamic_cast<MaskedField*>(m_Texts[i])) return masked->Secret();
  const PEGCHAR* t = m_Texts[i]->DataGet();
  std::string out;
  // One byte per character: codes up to 255 are kept, and one beyond, such as the euro sign
  // (0x20AC), becomes '?'.
  for (; t && *t; ++t) out.push_back(*t < 256 ? char(*t) : '?');
  return out;
}

EditField* FtpServerConfigScreen::FieldById(uint16_t id) const {
  for (EditField* f : m_Octets)
    if (f->Id() == id) return f;
  for (EditField* f : m_Texts)
    if (f->Id() == id) return f;
  // Null for an id that is no edit field, the check box's 27 among them.
  return nullptr;
}

// The fields show what is in use: a file's values, or where a file or value is missing, the
// defaults a save would write and the server's start key would take (the factory account).
void FtpServerConfigScreen::LoadValues() {
  m_Defaults = ReadFtpFieldDefaults();
  m_Server = FtpServerConf{};
  // The defaults go in before the file is read, so a value the file lacks keeps its default.
  m_Server.user = m_Defaults.user;
  m_Server.password = m_Defaults.password;
  m_Server.homeDir = "C:\\ISO";
  m_Client = FtpClientConf{};
  m_Client.user = m_Defaults.user;
  m_Client.password = m_Defaults.password;
  m_Client.localDir = "C:\\ISO";
  const bool serverRead = ReadFtpServerConf(kFtpConfPath, &m_Server);
  ReadFtpClientConf(kFtpClientConfPath, &m_Client);
  ShowServerValues();
  ShowClientValues();
  // Without the file no server starts by itself: the box shows that, cleared.
  if (!serverRead) m_AutoStart->SetSelected(false);
}

// Tab walks the fields as they stand, from the top left; Shift+Tab walks back.
void FtpServerConfigScreen::MoveFocus(bool backward) {
  std::vector<PegThing*> order(m_Octets, m_Octets + 16);
  // The check box is a stop too, between the server's home folder and the client's address: 16 + 4
  // + 4 + 3 = 27 stops.
  order.insert(order.end(), {m_Texts[kServerUser], m_Texts[kServerPassword], m_Texts[kHome], m_AutoStart});
  order.insert(order.end(), m_Octets + 16, m_Octets + kOctets);
  order.insert(order.end(), {m_Texts[kClientUser], m_Texts[kClientPassword], m_Texts[kLocal]});
  const int n = int(order.size());
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (order[size_t(i)] == Presentation()->GetInputFocus()) at = i;
  // Going back adds n - 1 so that the sum is never negative: from 0, (0 + 26) % 27 = 26, the last
  // field; forward from 26 gives 0. If none of them has the focus, the walk begins at the first.
  const int next = at < 0 ? 0 : (at + (backward ? n - 1 : 1)) % n;
  g_MainFrame.FocusObject(order[size_t(next)]);
}

void FtpServerConfigScreen::ShowServerValues() {
  SetFieldText(m_Texts[kServerUser], m_Server.user);
  SetFieldText(m_Texts[kServerPassword], m_Server.password);
  SetFieldText(m_Texts[kHome], m_Server.homeDir);
  // The second DNS byte, a = 3 and k = 1, goes to octet 13.
  for (int a = 0; a < 4; ++a)
    for (int k = 0; k < 4; ++k) SetFieldText(m_Octets[4 * a + k], std::to_string(m_Server.address[a][k]));
  // A value other than 1 shows as cleared, and the next save writes it as 0.
  m_AutoStart->SetSelected(m_Server.autoStart == 1);
}

void FtpServerConfigScreen::ShowClientValues() {
  for (int k = 0; k < 4; ++k) SetFieldText(m_Octets[16 + k], std::to_string(m_Client.address[k]));
  SetFieldText(m_Texts[kClientUser], m_Client.user);
  SetFieldText(m_Texts[kClientPassword], m_Client.password);
  SetFieldText(m_Texts[kLocal], m_Client.localDir);
}

void FtpServerConfigScreen::TakeServerValues() {
  for (int a = 0; a < 4; ++a)
    for (int k = 0; k < 4; ++k) {
      m_Server.address[a][k] = Octet(m_Octets[4 * a + k]);
    }
  // An empty name or password takes the default, never an empty text from the field; a longer one
  // is cut to the length the file's names may have.
  auto name = [&](int i, const std::string& empty) {
    std::string v = FieldText(i);
    return v.empty() ? empty : v.substr(0, kConfNameChars);
  };
  // An empty folder takes the default folder, a long one is cut to 255 characters.
  auto folder = [&](int i) {
    std::string v = FieldText(i);
    return v.empty() ? std::string(kDefaultFolder) : v.substr(0, kFolderChars);
  };
  m_Server.user = name(kServerUser, m_Defaults.user);
  m_Server.password = name(kServerPassword, m_Defaults.password);
  m_Server.homeDir = folder(kHome);
  m_Server.autoStart = m_AutoStart->IsSelected() ? 1 : 0;
}

void FtpServerConfigScreen::TakeClientValues() {
  for (int k = 0; k < 4; ++k) {
    m_Client.address[k] = Octet(m_Octets[16 + k]);
  }
  std::string user = FieldText(kClientUser), password = FieldText(kClientPassword), local = FieldText(kLocal);
  // The client's fields follow the server's rules for empty and long texts, with the same default
  // account.
  m_Client.user = user.empty() ? m_Defaults.user : user.substr(0, kConfNameChars);
  m_Client.password = password.empty() ? m_Defaults.password : password.substr(0, kConfNameChars);
  m_Client.localDir = local.empty() ? std::string(kDefaultFolder) : local.substr(0, kFolderChars);
}

void FtpServerConfigScreen::ShowServerState() {
  const wchar_t* text = m_Ftp && m_Ftp->IsRunning() ? L"RUN" : L"STOP";
  // The timer calls this many times a second, so nothing is set or drawn until the text differs.
  if (m_State->DataGet() && std::wcscmp(m_State->DataGet(), text) == 0) return;
  m_State->DataSet(text);
  m_State->SetColor(0, m_Ftp && m_Ftp->IsRunning() ? 82 : PegColorLightGray);
  // A hidden prompt only keeps the new text and colour.
  if (m_State->IsVisible()) m_State->Draw();
}

// The first address byte that is no number from 0 to 255 (it was read by its leading digits):
// refused, named by its address, given the focus.
bool FtpServerConfigScreen::OctetsAreBytes() {
  static const wchar_t* const kRows[4] = {L"IP", L"Submask", L"Gateway", L"DNS"};
  for (int i = 0; i < 20; ++i) {
    const PEGCHAR* t = m_Octets[i]->DataGet();
    // An empty box is refused like "300"; the first refused byte ends the check, so one box is
    // shown per attempt.
    if (CheckNumber(kOctet, std::wstring_view(t ? t : L"")).verdict != NumberCheck::Verdict::Refused) continue;
    // The refusal box may run long enough for the screen to be closed; the watch tells whether the
    // object still exists.
    PegPresentationManager::Watch self(this);
    // i / 4 gives the row: octet 9 is in row 2, Gateway. From 16 on it is the client's address,
    // named by its caption.
    ShowRefusal(kOctet, this, i < 16 ? kRows[i / 4] : PegTextThing::LookupString(1958));
    if (self.Get()) g_MainFrame.FocusObject(m_Octets[i]);
    // The screen may be gone by now, so a caller must return on false without touching a member,
    // as Save does.
    return false;
  }
  return true;
}

// The account and home folder on the screen, saved or not, are the ones the server starts with.
void FtpServerConfigScreen::StartServer() {
  if (!m_Ftp || m_Ftp->IsRunning()) return;
  TakeServerValues();
  // Only the account and the folder are handed over; the address fields play no part in a start.
  m_Ftp->StartFtpServer(m_Server.user, m_Server.password, m_Server.homeDir);
}

void FtpServerConfigScreen::Save() {
  // Comes before the Take methods, so a refused byte leaves m_Server, m_Client and both files as
  // they were.
  if (!OctetsAreBytes()) return;
  TakeServerValues();
  TakeClientValues();
  const bool server = WriteFtpServerConf(kFtpConfPath, m_Server);
  // The client's file is written even when the server's failed, so one of the two may be saved
  // when the error box appears.
  const bool client = WriteFtpClientConf(kFtpClientConfPath, m_Client);
  if (server && client) {
    // Queued rather than handled here, so this call is over before the screen closes.
    MessageQueue()->Push(PegMessage(MSG_CLOSE, this));
    return;
  }
  PegPresentationManager::Watch self(this);  // the screen may be closed while the box runs
  g_MainFrame.ShowMessageBox(1123, 574, this, PegTextThing::LookupString(651));
  if (self.Get()) g_MainFrame.ShowScreen(this);
}

SIGNED FtpServerConfigScreen::Message(const PegMessage& mesg) {
  auto focus = [this](EditField* f, bool gained) {
    // The home folder field keeps its colour.
    if (f != m_Texts[kHome]) f->SetBackColor(gained ? PegColorDarkCyan : PegColorWhite);
  };
  // Taken before the form handler sees the key, so the walk follows this screen's own order.
  if (mesg.wType == MSG_KEY && mesg.iData == KEY_TAB) {
    MoveFocus(mesg.lData & KEY_SHIFT_FLAG);
    return 0;
  }
  SIGNED result = 0;
  // True means the message is dealt with and `result` holds the answer; the switch sees only the
  // rest.
  if (NetFormMessage(this, mesg, [this](uint16_t id) { return FieldById(id); }, focus, &result)) return result;
  switch (mesg.wType) {
    case MSG_SHOW:
      g_MainFrame.RegisterScreen(this, 3409, 1960, 1961, 1962, 1963, 1964, 1965, 1966, 1967);
      // The first delay and the repeat are both a twentieth of a second.
      SetTimer(kTimer, TICKS_PER_SECOND / 20, TICKS_PER_SECOND / 20);
      // The base class shows the window first; the focus is set after that.
      result = PegWindow::Message(mesg);
      // First shown: the focus on the first field, the IP address's first byte.
      if (!m_Shown) g_MainFrame.FocusObject(m_Octets[0]);
      // Later shows leave the focus alone, as when the screen returns after an error box.
      m_Shown = true;
      return result;
    case MSG_CLOSE:
      // The timer and the soft keys are released before the base class handles the close.
      KillTimer(kTimer);
      g_MainFrame.UnregisterScreen(this, 1);
      return PegWindow::Message(mesg);
    case MSG_TIMER:
      ShowServerState();
      return 0;
    case MSG_KEY:
      switch (mesg.iData) {
        case 650: StartServer(); break;
        case 651:
          // Does not wait for the server to end; the state text changes with the next timer
          // message.
          if (m_Ftp) m_Ftp->Stop();
          break;
        case 658: Save(); break;
        case 659: g_MainFrame.SetMainMenuSoftKeys(); break;
        case 660: g_MainFrame.SwitchToNextScreen(this); break;
        case KEY_ESC: MessageQueue()->Push(PegMessage(MSG_CLOSE, this)); break;
        default: break;
      }
      // Keys without a case end here as well and do not reach PegWindow.
      return 0;
    default: return PegWindow::Message(mesg);
  }
}
