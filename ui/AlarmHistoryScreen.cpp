/*
 * Reads the history file into memory when the window is shown and builds the list's rows from the
 * kept lines. A change of view drops the rows and filters the same lines again without touching
 * the file, and the total follows the rows. Keys arrive through Message, which runs the view
 * changes and the search. Row indexes hold for one view, so the view keys also reset the search
 * position.
 */
#include "ui/AlarmHistoryScreen.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "ui/GeneralMachine.h"
#include "core/params/GeneralParams.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/widgets/TableRows.h"

std::atomic<int32_t> AlarmHistoryScreen::s_InstanceCount{0};

namespace {

// Both are posted from ReadHistoryFile while the frame is locked; the box opens later, when the
// queue delivers them to Message.
constexpr uint16_t kUnreadable = 0x4019;
constexpr uint16_t kNoMemory = 0x401A;
constexpr UCHAR kGreen = 82;
constexpr UCHAR kBandFill = 195;
const PegRect kListRect(0, 40, 799, 419);

PegRect Placed(int x, int y, const PegRect& r) {
  return PegRect(x + r.wLeft, y + r.wTop, x + r.wRight, y + r.wBottom);
}

}  // namespace

AlarmHistoryScreen::AlarmHistoryScreen(int x, int y, PegThing* parent, GeneralMachine& machine)
    : ListScreen(PegRect(x, y, x + 799, y + 494), Placed(x, y, kListRect), 5, gui::FF_THIN), m_Machine(machine),
      m_Parent(parent) {
  SetColor(0, PegColorLightGray);
  auto heading = [&](const PegRect& r, uint16_t id, int32_t text, UCHAR fill) {
    Add(Heading(x, y, r, PegTextThing::LookupString(text), id, fill), false);
  };
  heading(PegRect(0, 10, 89, 39), 4, 3053, kGreen);
  heading(PegRect(90, 10, 179, 39), 3, 3158, kGreen);
  heading(PegRect(180, 10, 783, 39), 2, 1683, kGreen);
  Add(GetList(), false);
  heading(PegRect(484, 420, 693, 449), 7, 3079, kBandFill);
  m_Total = new PegPrompt(PegRect(x + 694, y + 420, x + 783, y + 449), m_TotalText.c_str(), 6,
                          gui::FF_THIN | gui::TJ_CENTER | gui::TT_COPY);
  m_Total->SetFont(&Font13);
  Add(m_Total, false);
  ++s_InstanceCount;
}

AlarmHistoryScreen::~AlarmHistoryScreen() {
  m_Lines.clear();
  --s_InstanceCount;
  // The flag is the opener's memory and must still exist here; a screen opened without one skips
  // this.
  if (m_OpenFlag) *m_OpenFlag = 0;
}

AlarmHistoryRow* AlarmHistoryScreen::GetRow(int32_t index) const { return RowAt<AlarmHistoryRow>(index); }

std::wstring AlarmHistoryScreen::GetTotalText() const { return m_TotalText; }

SIGNED AlarmHistoryScreen::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case gui::MSG_SHOW:
      g_MainFrame.RegisterScreen(this, 3410, 3483, 3484, 3485, 3486, 3487, 3488, 3489, 3490);
      ReadHistoryFile();
      FillList(0);
      m_View[0] = true;
      return PegWindow::Message(mesg);
    case gui::MSG_CLOSE:
      g_MainFrame.UnregisterScreen(this, 1);
      return PegWindow::Message(mesg);
    case gui::MSG_KEY:
      switch (mesg.iData) {
        case 650:
          ShowAll();
          m_LastFound = -1;
          break;
        case 651:
          ShowWarnings();
          m_LastFound = -1;
          break;
        case 652:
          ShowAlarms();
          m_LastFound = -1;
          break;
        case 657:
          if (m_LastFound == -1) m_LastFound = GetSelectedIndex();
          Search();
          break;
        default:
          HandleCommonKey(mesg.iData);
          break;
      }
      return 0;
    case kUnreadable:
      g_MainFrame.ShowMessageBox(1123, 434, this, PegTextThing::LookupString(651));
      return 0;
    case kNoMemory:
      g_MainFrame.ShowMessageBox(1073, 294, this, PegTextThing::LookupString(651));
      return 0;
    default:
      return PegWindow::Message(mesg);
  }
}

void AlarmHistoryScreen::ReadHistoryFile() {
  g_MainFrame.Lock();
  FILE* f = m_Machine.OpenUnicodeFile(kAlarmHistoryPath, "rb");
  if (!f) {
    MessageQueue()->Push(PegMessage(kUnreadable, this));
    g_MainFrame.Unlock();
    return;
  }
  // Skips two bytes, the place of the byte order mark in a UTF-16 file, so that it does not become
  // part of the first entry's kind.
  std::fseek(f, 2, SEEK_SET);
  wchar_t line[302];
  // Running out of memory ends the reading but not the screen: lines already taken stay and are
  // listed, and the close and the unlock below still run.
  try {
    while (m_Machine.ReadUnicodeLine(line, 301, f)) m_Lines.emplace_back(line);
  } catch (const std::bad_alloc&) {
    MessageQueue()->Push(PegMessage(kNoMemory, this));
  }
  std::fclose(f);
  g_MainFrame.Unlock();
}

void AlarmHistoryScreen::FillList(int32_t filter) {
  // Walks the lines backwards, so the file's last line comes first in the list. The total is taken
  // afterwards from the rows, since AddEntry leaves out filtered and malformed lines.
  for (auto it = m_Lines.rbegin(); it != m_Lines.rend(); ++it) AddEntry(*it, filter);
  SetTotal(GetRowCount());
  GetList()->SetSelected(0);
}

void AlarmHistoryScreen::AddEntry(const std::wstring& line, int32_t filter) {
  size_t h1 = line.find(L'#');
  // A missing separator is handed on as npos; searching from h1 + 1 would then wrap to 0 and start
  // at the front again. A line with fewer than three # is dropped, while further # stay in the
  // text.
  size_t h2 = h1 == std::wstring::npos ? h1 : line.find(L'#', h1 + 1);
  size_t h3 = h2 == std::wstring::npos ? h2 : line.find(L'#', h2 + 1);
  if (h3 == std::wstring::npos) return;
  std::wstring kind = line.substr(0, h1);
  std::wstring date = line.substr(h1 + 1, h2 - h1 - 1);
  std::wstring time = line.substr(h2 + 1, h3 - h2 - 1);
  std::wstring text = line.substr(h3 + 1);
  text = text.substr(0, text.find(L'\r'));
  text = text.substr(0, text.find(L'\n'));
  // The file's month/day/year reads day/month/year.
  size_t s1 = date.find(L'/');
  size_t s2 = s1 == std::wstring::npos ? s1 : date.find(L'/', s1 + 1);
  // 07/25/YY becomes 25/07/YY; a date without two slashes is left as it stands.
  if (s2 != std::wstring::npos)
    date = date.substr(s1 + 1, s2 - s1 - 1) + L"/" + date.substr(0, s1) + L"/" + date.substr(s2 + 1);
  UCHAR color = kind == L"W" ? 51 : kind == L"A" ? PegColorRed : PegColorWhite;
  if (filter == 1 && kind != L"A") return;
  if (filter == 2 && kind != L"W") return;
  auto* row = new AlarmHistoryRow(uint16_t(GetRowCount()), color);
  row->SetDate(date.substr(0, 8).c_str());
  row->SetTime(time.substr(0, 8).c_str());
  row->SetText(text.c_str());
  row->SetKind(kind.c_str());
  AddRow(row);
}

void AlarmHistoryScreen::ChangeView(int32_t filter) {
  if (m_View[filter]) return;
  // The old rows have to go first: AddEntry numbers new rows from the row count, and the total is
  // that count.
  DropList();
  FillList(filter);
  ShowList(false);
  for (int32_t v = 0; v < 3; ++v) m_View[v] = v == filter;
}

void AlarmHistoryScreen::ShowAll() { ChangeView(0); }
void AlarmHistoryScreen::ShowAlarms() { ChangeView(1); }
void AlarmHistoryScreen::ShowWarnings() { ChangeView(2); }

void AlarmHistoryScreen::SetTotal(int32_t count) {
  m_TotalText = m_Lines.empty() ? L"0" : std::to_wstring(count);
  m_Total->DataSet(m_TotalText.c_str());
  m_Total->Invalidate();
}

void AlarmHistoryScreen::Search() {
  char entered[302];
  std::memcpy(entered, m_SearchText, sizeof entered);
  auto* dialog = new TextEntryDialog(200, 175, entered, sizeof entered, m_Parent, this, 1100, 301);
  PegPresentationManager::Watch self(this);  // the list may be closed while the entry runs
  const SIGNED answer = dialog->Execute();
  // From here on members are used, so a screen that was destroyed during Execute has to leave at
  // once.
  if (!self.Get()) return;
  // An empty entry, a single blank or another answer keeps the earlier text, and the search then
  // goes on with that one.
  if (answer == 1002 && entered[0] && std::strcmp(entered, " ") != 0)
    std::memcpy(m_SearchText, entered, sizeof entered);
  if (m_SearchText[0]) {
    const bool keepCase = static_cast<int32_t>(gen::Get(gen::ISO_OPTIONS)) & 0x800;
    int32_t found = -1;
    for (int32_t i = 0; i < GetRowCount() && found < 0; ++i) {
      if (i <= m_LastFound) continue;
      std::string shown;
      // Looks at the low byte of the first 64 characters. Without the option bit the row's text is
      // upper-cased, so DOOR finds "door"; the cast to unsigned char keeps toupper from getting a
      // negative value, which is undefined.
      for (const PEGCHAR* c = GetRow(i)->GetText(); c && *c && shown.size() < 64; ++c) {
        char ch = char(*c & 0xFF);
        shown += keepCase ? ch : char(std::toupper(static_cast<unsigned char>(ch)));
      }
      if (shown.find(m_SearchText) != std::string::npos) found = i;
    }
    if (found >= 0) GetList()->SetSelected(int(found));
    // After a hit in row 7 the next search starts at row 8. Without a hit this becomes -1 and the
    // selection stays, so the next search key starts behind the selected row.
    m_LastFound = found;
  }
  g_MainFrame.ShowScreen(this);
}
