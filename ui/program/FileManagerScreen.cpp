/*
 * Lists one folder of a disk as rows and runs the operator's file work on it: open, mark, create,
 * rename, duplicate, delete, search, copy and paste. Keys enter through HandleKey; rename,
 * duplicate, delete and search set a pending flag, run a dialog and post its answer back as a
 * message, which HandleAnswer matches to the flag. Copying takes two presses of one key, the first
 * collecting paths and the second pasting them. Changes to the disk end in Refresh, which replaces
 * the rows, so row pointers must not be held across it. Dialogs run nested and may see the screen
 * closed, hence the Watch objects tested after them.
 */
#include "ui/program/FileManagerScreen.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <cwctype>
#include <utility>

#include "platform/gui/PegPresentationManager.h"
#include "ui/frame/ScreenRegistry.h"
#include "cad/CadMessages.h"
#include "net/FileCopyList.h"
#include "platform/kernel/files.h"
#include "ui/menu/MenuMessages.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/program/IsoEditorScreen.h"
#include "ui/widgets/ScreenDialog.h"
#include "ui/widgets/TableRows.h"

namespace {

constexpr int32_t kNameLimit = 101;  // a name of this length or more is refused
constexpr int32_t kNameTooLong = 3854;  // "File name too long (max 100 char.)"
constexpr int32_t kCheckName = 360;     // "Check file name!"

// Why the disks would not take a typed file or folder name (0: they would): 101 characters or
// more, a character no name holds ('\', '/', ':' and the like, or a control character), or a
// name of blanks and dots only (the folder names "." and "..", and names the listing would show
// as nothing).
int32_t NameRefusal(const std::string& name) {
  // The limit itself is refused, so the longest name taken has 100 characters.
  if (name.size() >= size_t(kNameLimit)) return kNameTooLong;
  // The second test catches names that are legal character by character: ".." has nothing but dots
  // and is refused, ".ISO" has letters and passes.
  if (!krn::IsFileName(name.c_str()) || name.find_first_not_of(" .") == std::string::npos) return kCheckName;
  return 0;
}
// Compared with >=, so the longest path let through has 255 characters and a 256-byte buffer also
// holds its terminator.
constexpr size_t kPathLimit = 256;
// Comes from the keyboard and also from Paste, which posts it to this screen when a file would be
// copied onto itself.
constexpr uint16_t KEY_DUPLICATE = 656;
constexpr uint16_t MSG_FILES_CHOSEN = 0x4050;
constexpr uint16_t MSG_FOLDER_CHOSEN = 0x4051;

// Listed names and the home folder go through here, because folders and paths are later compared
// as exact strings.
std::wstring Upper(std::wstring text) {
  for (wchar_t& c : text) c = wchar_t(std::towupper(wint_t(c)));
  return text;
}

// Each byte becomes the character of the same code. The cast to unsigned keeps bytes from 0x80 up
// positive: 0xE4 becomes 0x00E4 and not a sign-extended value. Null gives an empty text.
std::wstring Widen(const char* text) {
  std::wstring out;
  for (const char* c = text; c && *c; ++c) out += wchar_t(static_cast<unsigned char>(*c));
  return out;
}

// The way back from Widen: the low byte of each character is kept, so widened text returns
// unchanged, while a character above 0xFF loses its upper part (0x0141 becomes 0x41).
std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += char(c & 0xFF);
  return out;
}

// The failure value has all bits set, the directory bit among them, so it must be ruled out before
// that bit is tested.
bool FolderExists(const std::wstring& folder) {
  DWORD a = GetFileAttributesA(Narrow(folder).c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// The rectangle is given relative to the screen's corner and shifted by x and y. Text number 0
// makes an empty prompt, for texts that are filled in later.
PegPrompt* Text(PegWindow* w, int x, int y, const PegRect& r, uint16_t id, uint16_t style, int32_t textId) {
  auto* p = new PegPrompt(PegRect(x + r.wLeft, y + r.wTop, x + r.wRight, y + r.wBottom),
                          textId ? PegTextThing::LookupString(textId) : L"", id, uint16_t(style | gui::TT_COPY));
  w->Add(p, false);
  return p;
}

}  // namespace

// Builds the prompts and settles the start folder and the two devices; the listing itself is read
// when the screen is shown.
FileManagerScreen::FileManagerScreen(int x, int y, PegThing* owner, int32_t device, int32_t purpose,
                                     const wchar_t* start, uint8_t* openerFlag, int32_t remember)
    : ListScreen(PegRect(x, y, x + 799, y + 494), PegRect(x, y + 80, x + 799, y + 459), 2, gui::FF_THIN),
      m_OpenerFlag(openerFlag), m_Owner(owner),
      m_Remember(remember ? 1 : 0), m_Device(device), m_Purpose(purpose) {
  SetColor(0, PegColorLightGray);
  m_FreeText = Text(this, x, y, PegRect(615, 10, 794, 39), 4, 0x81, 0);
  m_CountText = Text(this, x, y, PegRect(460, 10, 609, 39), 5, 0x41, 0);
  m_FolderText = Text(this, x, y, PegRect(5, 10, 454, 39), 6, 0x41, 0);
  Text(this, x, y, PegRect(560, 54, 703, 73), 0, 0x4041, 407);
  Text(this, x, y, PegRect(430, 54, 519, 73), 0, 0x4041, 306);
  Text(this, x, y, PegRect(177, 54, 327, 73), 3, 0x4041, 425);
  Add(GetList(), false);

  // Cut to 255 characters so that the home folder stays within the path limit.
  std::wstring home = start ? std::wstring(start).substr(0, kPathLimit - 1) : L"";
  m_Home = Upper(home);
  if (!m_Remember) {
    m_Folder = m_Home;
  } else if (s_FirstOpening) {
    // The first remembering screen starts at home; later ones resume in the folder the last one
    // left, provided it still exists, since a stick may have been pulled or the folder deleted
    // meanwhile.
    s_FirstOpening = 0;
    m_Folder = m_Home;
  } else {
    m_Folder = !s_LastFolder.empty() && FolderExists(s_LastFolder) ? s_LastFolder : m_Home;
  }
  if (m_Device == UsbStorage) {
    // m_DeviceRoot supplies the drive letter for the free-space text, and m_OtherDevice is the
    // place a copy switches to for pasting. From the stick, programs go to the ISO folder and
    // other files to the root of C:.
    m_DeviceRoot = L"D:\\";
    m_OtherDevice = m_Purpose == EditProgram ? L"C:\\ISO" : L"C:";
  } else {
    m_DeviceRoot = L"C:\\";
    m_OtherDevice = L"D:";
  }
  ++s_InstanceCount;
}

// The choice reaches the openers once the screen is gone (their flag already cleared).
FileManagerScreen::~FileManagerScreen() {
  // Asked once and kept for both uses below: the flag and the notify target belong to the opener
  // and must not be touched when it has gone.
  const bool lost = OpenerLost();
  if (m_OpenerFlag && !lost) *m_OpenerFlag = 0;
  if (m_Remember) s_LastFolder = m_Folder;
  if (m_Purpose == ChooseProgram) {
    // The menu learns how the choice ended from the message's data: -1 after Esc, 0 otherwise.
    if (PegThing* menu = g_MainFrame.GetMainMenuWindow())
      MessageQueue()->Push(PegMessage(m_EditAfterChoice ? menu::MSG_CHOOSE_LINE : menu::MSG_PROGRAM_START, menu,
                                      0, m_LeftWithEsc ? -1 : 0));
  }
  // Leaving without confirming sends nothing, so the opener may read its copy list or folder
  // buffer as a result once this message arrives.
  if (m_SelectionMode && m_NotifyTarget && m_SelectionConfirmed && !lost)
    MessageQueue()->Push(PegMessage(m_FolderMode ? MSG_FOLDER_CHOSEN : MSG_FILES_CHOSEN, m_NotifyTarget));
  --s_InstanceCount;
}

// ---- Listing ------------------------------------------------------------------------------------

void FileManagerScreen::Refresh() {
  // The list lets go of its rows before m_Rows forgets them; m_Rows holds plain pointers and
  // clearing it deletes nothing.
  DropList();
  m_Rows.clear();
  ReadFolder();
  SortRows();
  // While the screen holds the focus the new list takes it, so that the arrows go on working.
  ShowList(true);
}

// Made current again by the frame (a screen it opened has closed, or the operator came back):
// the listing is read again and the focus stays in the list, on the file an editor was opened
// on from here once it is listed (a new one is listed only after its save), else on the row
// it had.
void FileManagerScreen::RefreshOnReturn() {
  // Copied as a string, because Refresh replaces the row the name comes from.
  const std::wstring had = Selected() ? Selected()->GetName() : L"";
  Refresh();
  // The folder is compared too, so that a file of the same name elsewhere is not selected. The
  // name is dropped once found; until then each return looks for it again.
  if (!m_OpenedName.empty() && m_OpenedFolder == m_Folder && SelectEntry(m_OpenedName.c_str()))
    m_OpenedName.clear();
  else if (!had.empty())
    SelectEntry(had.c_str());
}

// Notes folder and name before the editor opens, so that RefreshOnReturn can put the selection
// back on this file.
void FileManagerScreen::OpenEditorOn(const std::wstring& name, int32_t mode) {
  m_OpenedFolder = m_Folder;
  m_OpenedName = name;
  g_MainFrame.OpenEditor(mode);
}

// Creates one row per directory entry and refreshes the three header texts. The rows are in disk
// order and not yet in the list; SortRows must follow to order them and hand them over.
void FileManagerScreen::ReadFolder() {
  m_FileCount = 0;
  m_MarkedCount = 0;
  const std::string pattern = Narrow(m_Folder) + "\\*.*";
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA(pattern.c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    // Counts the rows made, not the entries found: a skipped device name takes no number, since
    // "continue" goes straight to FindNextFileA.
    uint16_t index = 0;
    do {
      // A device name (CON.ISO) is no file or folder of the machine's disks: no path through it
      // resolves, so nothing could be done with its row.
      if (krn::IsDeviceName(found.cFileName)) continue;
      const std::wstring name = Upper(Widen(found.cFileName));
      const std::string full = Narrow(m_Folder) + "\\" + found.cFileName;
      // These dots stay when the entry's status cannot be read; the row is listed all the same.
      std::wstring size = L"....", changed = L"....";
      struct _stat status;
      if (_stat(full.c_str(), &status) == 0) {
        size = std::to_wstring(int32_t(status.st_size));
        std::time_t t = std::time_t(status.st_modified);
        char buffer[32] = {};
        if (ctime_r(&t, buffer)) {
          // ctime_r ends its text with a newline, which is cut off here.
          buffer[std::strcspn(buffer, "\n")] = '\0';
          changed = Widen(buffer);
        }
      }
      auto* row = new FileListRow(index++);
      row->SetName(name.c_str());
      row->SetSize(size.c_str());
      row->SetDate(changed.c_str());
      row->SetIcon1(0);
      // The listing's own attributes: the path's may be gone, or name another thing, since.
      int32_t type = FileEntry;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // The two dot entries carry the directory attribute like real folders, so they are told
        // apart by name. Later checks rely on this type to keep ".." out of deleting, renaming and
        // copying.
        type = name == L".." ? ParentEntry : name == L"." ? CurrentEntry : FolderEntry;
      } else {
        // Folders do not count, so the "Files" text can be smaller than the number of rows.
        ++m_FileCount;
      }
      row->SetIcon2(type);
      m_Rows.push_back(row);
    } while (FindNextFileA(find, &found));
    FindClose(find);
  }
  // Each text is drawn again: a folder entered or left changes all three.
  const uint64_t megabytes = ReadFreeSpace();
  const std::pair<PegPrompt*, std::wstring> texts[] = {
      {m_CountText, L"Files " + std::to_wstring(m_FileCount)},
      {m_FolderText, m_Folder},
      {m_FreeText, L"Free " + std::to_wstring(megabytes) + L" MB"}};
  for (const auto& [prompt, text] : texts) {
    if (!prompt) continue;
    prompt->DataSet(text.c_str());
    prompt->Invalidate();
  }
}

// Name order by code value (equal names keep their reading order), folders and ".." first.
void FileManagerScreen::SortRows() {
  std::vector<FileListRow*> byName;
  for (FileListRow* row : m_Rows) {
    size_t at = byName.size();
    // A row goes before the first one with a greater name. With A, C listed, B lands at index 1; a
    // second A goes behind the first, as equal is not greater.
    for (size_t i = 0; i < byName.size(); ++i)
      if (std::wcscmp(byName[i]->GetName(), row->GetName()) > 0) {
        at = i;
        break;
      }
    byName.insert(byName.begin() + std::ptrdiff_t(at), row);
  }
  m_Rows.clear();
  // Pass 0 takes folders and "..", pass 1 the files. The "." entry fits neither pass and so never
  // reaches the list.
  for (int pass = 0; pass < 2; ++pass)
    for (FileListRow* row : byName) {
      const int type = row->GetIcon2();
      if (pass == 0 ? type == FolderEntry || type == ParentEntry : type == FileEntry) m_Rows.push_back(row);
    }
  // A "." row was not handed to the list, so nobody else would free it.
  for (FileListRow* row : byName)
    if (row->GetIcon2() == CurrentEntry) delete row;
  for (FileListRow* row : m_Rows) AddRow(row);
  if (!m_Rows.empty()) GetList()->SetSelected(0);
}

// Refreshes m_FreeBytes, which CheckSpace compares with, and returns whole megabytes rounded down:
// 5000000 bytes give 4.
uint64_t FileManagerScreen::ReadFreeSpace() {
  const char drive = m_DeviceRoot.empty() ? 'C' : char(m_DeviceRoot[0] & 0xFF);
  const int64_t bytes = krn::FreeSpace(drive);
  if (bytes < 0) return 0;
  m_FreeBytes = uint64_t(bytes);
  m_FreeMegabytes = m_FreeBytes / 1'048'576;
  return m_FreeMegabytes;
}

void FileManagerScreen::Draw() {
  BeginDraw();
  ListScreen::Draw();
  // Read again at each drawing, so the figure follows changes to the disk made outside this
  // screen.
  const uint64_t megabytes = ReadFreeSpace();
  if (m_FreeText) {
    m_FreeText->DataSet((L"Free " + std::to_wstring(megabytes) + L" MB").c_str());
    m_FreeText->Draw();
  }
  EndDraw();
}

FileListRow* FileManagerScreen::GetRow(int32_t index) const {
  // Takes any index, including the negative one of a list without selection, and answers null
  // outside the rows; Selected and SelectedType build on that.
  return index >= 0 && index < GetRowCount() ? m_Rows[size_t(index)] : nullptr;
}

std::wstring FileManagerScreen::GetFreeText() const { return m_FreeText && m_FreeText->DataGet() ? m_FreeText->DataGet() : L""; }

std::wstring FileManagerScreen::GetCountText() const {
  return m_CountText && m_CountText->DataGet() ? m_CountText->DataGet() : L"";
}

// Exact, case-sensitive comparison: the caller passes the name in upper case, as the rows hold it.
// Without a match the selection stays where it was.
bool FileManagerScreen::SelectEntry(const wchar_t* name) {
  for (size_t i = 0; i < m_Rows.size(); ++i)
    if (name && std::wcscmp(m_Rows[i]->GetName(), name) == 0) {
      GetList()->SetSelected(int(i));
      return true;
    }
  return false;
}

FileListRow* FileManagerScreen::Selected() const {
  const int32_t i = GetSelectedIndex();
  return GetRow(i);
}

int32_t FileManagerScreen::SelectedType() const {
  FileListRow* row = Selected();
  return row ? row->GetIcon2() : -1;
}

// False for "..", so the operations guarded by it cannot act on the parent folder, and false when
// no row is selected.
bool FileManagerScreen::SelectedIsEntry() const {
  const int32_t type = SelectedType();
  return type == FolderEntry || type == FileEntry;
}

std::string FileManagerScreen::Path8(const std::wstring& name) const { return Narrow(m_Folder + L"\\" + name); }

// ---- Messages and keys --------------------------------------------------------------------------

void FileManagerScreen::SetSoftKeys() {
  static const int32_t keys[8] = {110, 111, 112, 113, 115, 116, 117, 118};
  // The fourth key reads 114 instead of 113 while collected files wait to be pasted.
  for (int32_t k = 0; k < 8; ++k) g_MainFrame.SetSoftKeyText(k == 3 && m_PastePending ? 114 : keys[k], k);
}

// Dialogs and boxes put up their own soft keys; this brings the paste caption back after them.
// Outside paste mode it does nothing.
void FileManagerScreen::RestorePasteCaption() {
  if (m_PastePending) g_MainFrame.SetSoftKeyText(114, 3);
}

SIGNED FileManagerScreen::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case gui::MSG_SHOW:
      // A screen inside a CAD panel is not registered with the frame, and so is not unregistered
      // at MSG_CLOSE either.
      if (!m_CadOwner) g_MainFrame.RegisterScreen(this, 1107, 110, 111, 112, 113, 115, 116, 117, 118);
      SetSoftKeys();
      Refresh();
      return ListScreen::Message(mesg);
    case gui::MSG_CLOSE:
      if (!m_CadOwner) g_MainFrame.UnregisterScreen(this, 1);
      return ListScreen::Message(mesg);
    case gui::MSG_CURRENT:
      RefreshOnReturn();
      RestorePasteCaption();
      return 0;
    case gui::MSG_KEY:
      // The key ends here whether or not HandleKey has a use for it; the base class does not see
      // it.
      HandleKey(mesg.iData);
      return 0;
    case MSG_DIALOG_ANSWER:
      HandleAnswer(mesg.iData);
      return 0;
    default:
      return ListScreen::Message(mesg);
  }
}

// A dialog's answer comes back to the screen as a message once the key is done.
void FileManagerScreen::PostAnswer(int32_t answer) {
  // Queued rather than called, so HandleAnswer runs after HandleKey has returned. The pending flag
  // must therefore be set before the dialog starts and stay set until then.
  MessageQueue()->Push(PegMessage(MSG_DIALOG_ANSWER, this, int16_t(answer)));
  RestorePasteCaption();
}

// The guard for creating, renaming, copying and pasting: it holds in a plain file manager, not in
// a CAD panel, a selection for another screen or the choice of a program.
bool FileManagerScreen::Allowed() const { return !m_CadOwner && !m_SelectionMode && m_Purpose != ChooseProgram; }

void FileManagerScreen::HandleKey(int key) {
  PegPresentationManager::Watch self(this);  // a key's dialog may see the screen closed
  if (key == gui::KEY_ESC) {
    // In paste mode Esc gives up the copy and returns to the source folder; the screen stays open.
    if (m_PastePending) {
      TogglePasteMode();
      Refresh();
    } else if (!m_CadOwner || OpenerLost()) {  // no panel left to close it
      m_LeftWithEsc = 1;
      MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, this));
    } else {
      // The panel that holds this screen is told and decides what happens to it.
      MessageQueue()->Push(PegMessage(cad::MSG_FILE_CANCELLED, m_CadOwner));
    }
    return;
  }
  if (key == 660 || key == 659) {
    if (m_CadOwner || m_SelectionMode) return;
    if (key == 660) g_MainFrame.SwitchToNextScreen(this);
    else g_MainFrame.SetMainMenuSoftKeys();
    return;
  }
  // Handled ahead of the test for rows, so a folder can be made in an empty listing.
  if (key == 650) {
    if (Allowed()) CreateFolder();
    return;
  }
  // The keys below work on rows. Paste mode is let through, because the destination may be an
  // empty disk root.
  if (m_Rows.empty() && !m_PastePending) return;
  const bool markable = !m_CadOwner && !m_FolderMode && m_Purpose != ChooseProgram;
  switch (key) {
    case 651:
      if (markable && Selected() && SelectedType() != ParentEntry) ToggleMark();
      return;
    case 652:
      if (markable) MarkAll();
      return;
    case 653:
      // While a paste is pending the key needs no selection; otherwise there must be a marked row
      // or a selected file or folder to collect.
      if (Allowed() && ((Selected() && SelectedIsEntry()) || m_PastePending || CountMarked())) CopyOrPaste();
      return;
    case 654:
      if (Allowed() && !g_MainFrame.CheckWindowLimit(this)) {
        PegPresentationManager::Watch self(this);  // the screen may be closed while the dialog runs
        NewFile();
        if (self.Get()) m_LastFound = -1;
      }
      return;
    case 655:
      if (Allowed() && Selected() && SelectedIsEntry()) {
        // The dialog edits this member buffer in place, starting from the old name, and
        // HandleAnswer reads the new one from it later.
        std::snprintf(m_RenameText, sizeof m_RenameText, "%s", Narrow(Selected()->GetName()).c_str());
        m_RenamePending = 1;
        const int32_t answer = RunTextDialog(m_RenameText, sizeof m_RenameText, 1088, kNameLimit, true);
        if (self.Get()) PostAnswer(answer);
      }
      return;
    case KEY_DUPLICATE:
      if (m_CadOwner || m_SelectionMode) return;
      // Paste has already filled in the text and the source path, so neither a selected row nor a
      // further space check is needed.
      if (m_DuplicateFromPaste) {
        m_DuplicatePending = 1;
        const int32_t answer = RunTextDialog(m_DuplicateText, sizeof m_DuplicateText, 975, kNameLimit, true);
        // The space check stands last in the condition because it puts up a box: it should speak
        // only when there is an entry to duplicate.
        if (self.Get()) PostAnswer(answer);
      } else if (m_Purpose != ChooseProgram && Selected() && SelectedIsEntry() &&
                 CheckSpace(Selected()->GetSizeValue())) {
        std::snprintf(m_DuplicateText, sizeof m_DuplicateText, "%s", Narrow(Selected()->GetName()).c_str());
        m_DuplicateSource = Path8(Selected()->GetName());
        m_DuplicatePending = 1;
        const int32_t answer = RunTextDialog(m_DuplicateText, sizeof m_DuplicateText, 975, kNameLimit, true);
        if (self.Get()) PostAnswer(answer);
      }
      return;
    case 657:
      m_SearchPending = 1;
      // A new search starts below the selected row; one in progress goes on from its last hit.
      if (m_LastFound == -1) m_LastFound = GetSelectedIndex();
      {
        const int32_t answer = RunTextDialog(m_SearchText, sizeof m_SearchText, 1101);
        if (self.Get()) PostAnswer(answer);
      }
      return;
    case gui::KEY_DELETE:
      if (!m_CadOwner && m_Purpose != ChooseProgram && ((Selected() && SelectedIsEntry()) || CountMarked())) {
        m_DeletePending = 1;
        const int32_t answer = RunConfirm(974, 348, nullptr);
        if (self.Get()) PostAnswer(answer);
      }
      return;
    case gui::KEY_ENTER:
    case gui::KEY_F9:
      if (m_SelectionMode) {
        // When selecting for another screen, Enter only walks through folders and F9 confirms.
        if (key == gui::KEY_ENTER) {
          const int32_t type = SelectedType();
          if (type == FolderEntry || type == ParentEntry) OpenSelected();
          return;
        }
        // Read by the destructor, which sends the opener its message only when this is set.
        m_SelectionConfirmed = 1;
        if (!OpenerLost()) {  // the copy list and the folder buffer are the opener's
          if (!m_FolderMode) {
            AddSelectionToCopyList();
          } else if (m_FolderResult) {
            // The opener's buffer must hold at least 256 bytes.
            std::snprintf(m_FolderResult, kPathLimit, "%s", Narrow(m_Folder).c_str());
          }
        }
        MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, this));
        return;
      }
      m_LastFound = -1;
      OpenSelected();
      return;
    default:
      return;
  }
}

// Runs a text dialog over this screen, writing into the caller's buffer. With `name` set, OK is
// checked against NameRefusal and a refusal is explained in a box. The screen may be gone on
// return, so callers test their Watch before touching a member.
int32_t FileManagerScreen::RunTextDialog(char* buffer, size_t size, int32_t title, int32_t limit, bool name) {
  auto* dialog = new TextEntryDialog(200, 175, buffer, size, m_Owner, this, title, limit);
  if (name)
    dialog->SetCheck([](const std::string& typed) {
      const int32_t refusal = NameRefusal(typed);
      if (refusal) g_MainFrame.ShowMessageBox(979, refusal, nullptr, PegTextThing::LookupString(651));
      return refusal == 0;
    });
  const std::optional<SIGNED> answer = RunOverScreen(dialog, this);
  // No answer from the dialog counts as cancel, so callers have one case less to tell apart.
  if (!answer) return gui::ID_CANCEL;
  return *answer;
}

int32_t FileManagerScreen::RunConfirm(int32_t title, int32_t question, const wchar_t* extra) {
  const std::optional<SIGNED> answer =
      RunOverScreen(new ConfirmDialog(100, 175, title, question, extra, m_Owner), this);
  // Returns before any member is used, unlike the path below, which reads m_PastePending.
  if (!answer) return gui::ID_CANCEL;
  RestorePasteCaption();
  return *answer;
}

void FileManagerScreen::Box(int32_t title, int32_t text, const wchar_t* extra) {
  // Guards this method's own last step only; a caller that goes on afterwards needs its own Watch.
  PegPresentationManager::Watch self(this);
  g_MainFrame.ShowMessageBox(title, text, this, extra ? extra : PegTextThing::LookupString(651));
  if (self.Get()) RestorePasteCaption();
}

// A renamed or duplicated entry is listed at once and the search starts again; a failure is
// said in a box.
void FileManagerScreen::ShowEntryChange(bool done, int32_t title, int32_t text) {
  if (!done) {
    Box(title, text);
    return;
  }
  Refresh();
  m_LastFound = -1;
}

// At most one pending flag is served per answer. It is cleared before anything else, also on
// cancel, so that a later answer is not taken for this operation.
void FileManagerScreen::HandleAnswer(int32_t answer) {
  if (m_RenamePending) {
    m_RenamePending = 0;
    if (!m_RenameText[0] || answer != gui::ID_OK || !Selected()) return;
    ShowEntryChange(RenameEntry(Selected()->GetName(), m_RenameText), 1087, 360);
  } else if (m_DuplicatePending) {
    m_DuplicatePending = 0;
    // Kept in a local because the member is cleared at once: a cancelled paste duplicate must not
    // turn the next duplicate key into one of a paste.
    const bool fromPaste = m_DuplicateFromPaste;
    m_DuplicateFromPaste = 0;
    if (!m_DuplicateText[0] || answer != gui::ID_OK) return;
    // From the key, the source is the row selected now; from a paste, it is the full path Paste
    // noted, which may lie in a subfolder.
    if (!fromPaste && Selected()) m_DuplicateSource = Path8(Selected()->GetName());
    ShowEntryChange(DuplicateEntry(Widen(m_DuplicateSource.c_str()), m_DuplicateText), 978, 376);
  } else if (m_DeletePending) {
    m_DeletePending = 0;
    if (answer == gui::ID_OK) Delete();
  } else if (m_SearchPending) {
    m_SearchPending = 0;
    PegPresentationManager::Watch self(this);  // the screen may be closed while the box runs
    FindNext(Widen(m_SearchText));
    if (self.Get() && m_CadOwner) SetSoftKeys();
  }
}

void FileManagerScreen::OpenSelected() {
  FileListRow* row = Selected();
  if (!row) return;
  const int32_t type = row->GetIcon2();
  // A copy, since the row does not outlive the Refresh below.
  const std::wstring name = row->GetName();
  // The listing does not lead above the home folder.
  if (type == ParentEntry && m_Folder == m_Home) return;
  if (type == FolderEntry || type == ParentEntry || type == CurrentEntry) {
    if (type == CurrentEntry || name == L".") return;
    if (type == ParentEntry) {
      // "C:\ISO\PARTS" is cut at index 6 to "C:\ISO". A bare "D:" has no backslash and stays as it
      // is.
      const size_t cut = m_Folder.rfind(L'\\');
      if (cut != std::wstring::npos && cut > 0) m_Folder.resize(cut);
    } else {
      // Leaves room for a backslash and a 100-character name inside the folder entered. A folder
      // path of 150 with a name of 4 gives 150+1+4+101 = 256 and is refused; a name of 3 still
      // goes.
      if (m_Folder.size() + 1 + name.size() + kNameLimit >= kPathLimit) return;
      m_Folder += L"\\" + name;
    }
    Refresh();
    return;
  }
  if (g_MainFrame.CheckWindowLimit(this)) return;
  if (!ChooseFile(name.c_str())) {
    Box(979, kNameTooLong);
    return;
  }
  if (!g_MainFrame.IsEditFileNotOpen()) {
    Box(983, 386);
    return;
  }
  switch (m_Purpose) {
    case EditProgram:
      // With two editors open already, nothing is opened.
      if (IsoEditorScreen::GetInstanceCount() < 2) OpenEditorOn(name, 5);
      break;
    case EditFile:
      if (IsoEditorScreen::GetInstanceCount() < 2) OpenEditorOn(name, 7);
      break;
    case Drawing:
      if (m_CadOwner) {
        // The flag keeps a second Enter from sending the panel another message before it has dealt
        // with the first.
        if (!m_OwnerNotified && !OpenerLost()) {
          m_OwnerNotified = 1;
          MessageQueue()->Push(PegMessage(cad::MSG_FILE_CHOSEN, m_CadOwner));
        }
      } else if (screens::LiveCount("cad.editor") == 0) {
        OpenEditorOn(name, 9);
      }
      break;
    case ChooseProgram:
      MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, this));
      break;
    default:
      break;
  }
}

// Hands the chosen path to the frame, from where the editors and the program start take it; false,
// with nothing set, for a missing name or one of 101 characters or more.
bool FileManagerScreen::ChooseFile(const wchar_t* name) {
  if (!name || std::wcslen(name) >= size_t(kNameLimit)) return false;
  const std::wstring path = m_Folder + L"\\" + name;
  if (m_Purpose == ChooseProgram) g_MainFrame.SetLastOpenFile(path.c_str());
  g_MainFrame.SetEditFileName(path.c_str());
  return true;
}

// Marked rows win over the selected one, which counts only when nothing is marked. The last
// argument is 1 for a file and 0 for a folder; ".." is passed over.
void FileManagerScreen::AddSelectionToCopyList() {
  if (!m_CopyList) return;
  if (CountMarked()) {
    for (FileListRow* row : m_Rows) {
      if (row->GetIcon1() != 1) continue;
      if (row->GetIcon2() == FileEntry) m_CopyList->AddItem(row->GetName(), m_Folder.c_str(), row->GetSizeValue(), 1);
      else if (row->GetIcon2() == FolderEntry) m_CopyList->AddItem(row->GetName(), m_Folder.c_str(), 0, 0);
    }
    return;
  }
  FileListRow* row = Selected();
  if (!row) return;
  if (row->GetIcon2() == FileEntry) m_CopyList->AddItem(row->GetName(), m_Folder.c_str(), row->GetSizeValue(), 1);
  else if (row->GetIcon2() == FolderEntry) m_CopyList->AddItem(row->GetName(), m_Folder.c_str(), row->GetSizeValue(), 0);
}

// ---- Operations ---------------------------------------------------------------------------------

void FileManagerScreen::ToggleMark() {
  // The caller has checked that a row is selected; there is no null test here.
  FileListRow* row = Selected();
  row->SetIcon1(row->GetIcon1() == 0 ? 1 : 0);
}

// Adds marks and removes none: rows already marked stay so, and ".." is left out.
void FileManagerScreen::MarkAll() {
  for (FileListRow* row : m_Rows)
    if ((row->GetIcon2() == FileEntry || row->GetIcon2() == FolderEntry) && row->GetIcon1() == 0) row->SetIcon1(1);
}

// Recounts from the rows on each call, and Delete uses the count it leaves in m_MarkedCount for
// its progress.
bool FileManagerScreen::CountMarked() {
  m_MarkedCount = 0;
  for (FileListRow* row : m_Rows) m_MarkedCount += row->GetIcon1() == 1;
  return m_MarkedCount > 0;
}

void FileManagerScreen::CreateFolder() {
  char name[301] = {};
  PegPresentationManager::Watch self(this);
  const int32_t answer = RunTextDialog(name, sizeof name, 1065, kNameLimit, true);
  if (!self.Get()) return;
  if (answer == gui::ID_CANCEL) {
    RestorePasteCaption();
    return;
  }
  RestorePasteCaption();
  name[100] = '\0';
  const std::string folder = Narrow(m_Folder);
  // The folder is made last, after name and path length have passed; whichever of the three fails,
  // the operator gets the same box.
  if (krn::IsFileName(name) && folder.size() + 1 + std::strlen(name) < kPathLimit &&
      _mkdir((folder + "\\" + name).c_str()) == 0) {
    Refresh();
    m_LastFound = -1;
    return;
  }
  Box(1123, 429, Widen(name).c_str());
}

void FileManagerScreen::NewFile() {
  char name[301] = {};
  std::snprintf(name, sizeof name, "%s", m_Purpose == Drawing ? "UNTITLED.KRX" : "UNTITLED.TXT");
  PegPresentationManager::Watch self(this);
  // The whole typed name comes back: a cut one would lose its end (the ".ISO" of a program).
  const int32_t answer = RunTextDialog(name, sizeof name, 1066, int32_t(sizeof name), true);
  if (!self.Get()) return;
  RestorePasteCaption();
  if (answer == gui::ID_CANCEL) return;
  if (NameRefusal(name) != 0) return;  // refused in the dialog already
  // The listing shows names in upper case, so the new file is found under this name when the
  // screen becomes current again.
  for (char* c = name; *c; ++c) *c = char(std::toupper(static_cast<unsigned char>(*c)));
  const std::wstring suffix = L"\\" + Widen(name);
  if (m_Folder.size() + suffix.size() >= kPathLimit) return;
  g_MainFrame.SetEditFileName(m_Folder.c_str());
  // Folder and name go to the frame separately, the name with its leading backslash; substr(1)
  // below drops it for the row search.
  g_MainFrame.SetEditSuffix(suffix.c_str());
  if (m_Purpose == EditProgram || m_Purpose == EditFile) {
    // Modes 3 and 8 are for new files, where OpenSelected uses 5, 7 and 9 for listed ones.
    if (IsoEditorScreen::GetInstanceCount() < 2) OpenEditorOn(suffix.substr(1), 3);
  } else if (m_Purpose == Drawing) {
    if (screens::LiveCount("cad.editor") == 0) OpenEditorOn(suffix.substr(1), 8);
  }
}

// Only names the machine's disks hold: a ':' among others is refused (the saves' side files
// hold one, so no file of the operator's can be taken for one).
bool FileManagerScreen::RenameEntry(const std::wstring& oldName, const char* text) {
  if (std::strlen(text) >= size_t(kNameLimit) || !krn::IsFileName(text)) return false;
  return krn::rename(Path8(oldName).c_str(), (Narrow(m_Folder) + "\\" + text).c_str()) == 0;
}

// `source` is a full path; the copy goes into the source's own folder.
bool FileManagerScreen::DuplicateEntry(const std::wstring& source, const char* text) {
  if (std::strlen(text) >= size_t(kNameLimit) || !krn::IsFileName(text)) return false;
  const std::string from = Narrow(source);
  const size_t cut = from.rfind('\\');
  // With source "C:\ISO\PARTS\A.ISO" and text "B.ISO" the target is "C:\ISO\PARTS\B.ISO", even
  // while C:\ISO is the folder shown.
  const std::string to = (cut == std::string::npos ? Narrow(m_Folder) : from.substr(0, cut)) + "\\" + text;
  g_MainFrame.ShowBusyWindow(381);
  // Paste sets the flag to 1 before it asks for a duplicate, so an existing file of the typed name
  // makes the copy fail instead of being replaced.
  const BOOL copied = CopyFileA(from.c_str(), to.c_str(), m_FailIfExists);
  g_MainFrame.CloseBusyWindow(this);
  return copied;
}

bool FileManagerScreen::CheckSpace(uint64_t bytes) {
  // Both sizes are unsigned, so the first comparison must come first: 10 free minus 20 needed
  // would wrap to a huge number and pass. More than kSpaceMargin has to remain. m_FreeBytes must
  // have been read for the device in question.
  if (m_FreeBytes > bytes && m_FreeBytes - bytes > kSpaceMargin) return true;
  Box(1123, 385);
  return false;
}

// A box of a failed entry may see the screen closed: the rest is left, and the busy window
// closes without a screen to go back to.
void FileManagerScreen::Delete() {
  PegPresentationManager::Watch self(this);
  if (CountMarked()) {
    g_MainFrame.ShowBusyWindow(380);
    g_MainFrame.SetCurrentScreen(this);
    const int32_t total = m_MarkedCount > 0 ? m_MarkedCount : 1;
    int32_t done = 0;
    for (FileListRow* row : m_Rows) {
      if (row->GetIcon1() != 1) continue;
      if (row->GetIcon2() == FileEntry) {
        if (!DeleteFileEntry(row->GetName())) Box(977, 375);
      } else if (row->GetIcon2() == FolderEntry) {
        if (!DeleteFolderEntry(row->GetName())) Box(1123, 430);
      }
      if (!self.Get()) {
        g_MainFrame.CloseBusyWindowFocus(nullptr);
        return;
      }
      // Progress in whole percent: with three marked entries the steps are 33, 66 and 100.
      g_MainFrame.UpdateBusyWindow(++done * 100 / total);
    }
    g_MainFrame.CloseBusyWindow(this);
    Refresh();
    m_LastFound = -1;
    return;
  }
  FileListRow* row = Selected();
  if (!row) return;
  // Noted before deleting, as the kind decides both the way to delete and the box shown on
  // failure.
  const bool folder = row->GetIcon2() == FolderEntry;
  const bool deleted = folder ? DeleteFolderEntry(row->GetName()) : DeleteFileEntry(row->GetName());
  if (!self.Get()) return;  // a box of the folder's emptying
  if (deleted) {
    Refresh();
    m_LastFound = -1;
  } else if (folder) {
    Box(1123, 430);
  } else {
    Box(977, 375);
  }
}

bool FileManagerScreen::DeleteFileEntry(const std::wstring& name) { return DeleteFileA(Path8(name).c_str()); }

bool FileManagerScreen::DeleteFolderEntry(const std::wstring& name) { return RemoveFolderTree(Path8(name)); }

// Removes a folder with its contents by recursion through EmptyFolder. An empty folder goes at the
// first attempt; otherwise it is emptied once and tried again. False when something in it stays or
// the screen closed meanwhile.
bool FileManagerScreen::RemoveFolderTree(const std::string& path) {
  PegPresentationManager::Watch self(this);
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (RemoveDirectoryA(path.c_str())) return true;
    if (attempt == 0) EmptyFolder(path);
    if (!self.Get()) return false;
  }
  return false;
}

void FileManagerScreen::EmptyFolder(const std::string& path) {
  PegPresentationManager::Watch self(this);
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((path + "\\*.*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) {
    Box(1123, 430);
    return;
  }
  do {
    const std::string name = found.cFileName;
    const std::string full = path + "\\" + name;
    const DWORD attributes = GetFileAttributesA(full.c_str());
    // Hidden entries are left in place, so a folder that holds one cannot be removed and
    // RemoveFolderTree answers false. "continue" moves on to the next entry found.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_HIDDEN)) continue;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (name == "." || name == "..") continue;
      // A subfolder that stays ends the work, since this folder can then not be removed either. A
      // file that fails is reported and the loop goes on.
      if (!RemoveFolderTree(full)) break;
    } else if (!DeleteFileA(full.c_str())) {
      Box(977, 375);
    }
    // Leaves by break rather than return, so that the search handle is closed on this path too.
    if (!self.Get()) break;
  } while (FindNextFileA(find, &found));
  FindClose(find);
}

void FileManagerScreen::FindNext(const std::wstring& text) {
  for (size_t i = 0; i < m_Rows.size(); ++i) {
    // Skips the rows up to the last hit; with -1 the search begins at row 0.
    if (int32_t(i) <= m_LastFound) continue;
    if (std::wstring(m_Rows[i]->GetName()).find(text) != std::wstring::npos) {
      GetList()->SetSelected(int(i));
      m_LastFound = int32_t(i);
      return;
    }
  }
  m_LastFound = -1;
  Box(1102, 488);
}

// ---- Copy and paste -----------------------------------------------------------------------------

void FileManagerScreen::CopyOrPaste() {
  m_UsbPresent = MainFrame::IsUsbDiskInserted() ? 1 : 0;
  if (!m_PastePending) {
    // Nothing is copied yet: the first press only gathers paths and moves to the destination.
    // Lists left by a failed collection are emptied so they do not mix with the next one.
    if (CollectCopy()) {
      TogglePasteMode();
      Refresh();
    } else {
      FreeCopyLists();
    }
    return;
  }
  PegPresentationManager::Watch self(this);  // a box or question of the paste may see the screen closed
  Paste();
  if (!self.Get()) return;
  // Paste mode ends whatever became of the paste, also when space was short: the lists are emptied
  // and the source folder is shown again.
  TogglePasteMode();
  Refresh();
}

// The space check waits for "Paste": only then is the destination device known.
bool FileManagerScreen::CollectCopy() {
  m_CopyBytes = 0;
  // Length of the source folder and its backslash, cut from each path when pasting. From "C:\ISO"
  // it is 7, and "C:\ISO\PARTS\A.ISO" leaves "PARTS\A.ISO".
  m_SourcePrefix = m_Folder.size() + 1;
  if (m_Folder.size() + 1 + kNameLimit >= kPathLimit) return false;
  auto collect = [this](FileListRow* row) {
    if (row->GetIcon2() == FileEntry) {
      m_FilesToCopy.push_back(m_Folder + L"\\" + row->GetName());
      m_CopyBytes += row->GetSizeValue();
    } else if (row->GetIcon2() == FolderEntry) {
      CollectFolder(row->GetName());
    }
  };
  if (CountMarked()) {
    for (FileListRow* row : m_Rows)
      if (row->GetIcon1() == 1) collect(row);
  } else if (FileListRow* row = Selected()) {
    collect(row);
  }
  return !m_FilesToCopy.empty() || !m_FoldersToCreate.empty();
}

void FileManagerScreen::CollectFolder(const std::wstring& relative) {
  // A folder is noted before its subfolders, so Paste can create them in list order with the
  // parent already there.
  m_FoldersToCreate.push_back(relative);
  const std::string base = Narrow(m_Folder + L"\\" + relative + L"\\");
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((base + "*.*").c_str(), &found);
  // A folder that cannot be read is still created at the destination, only without contents.
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    const std::string full = base + name;
    const DWORD attributes = GetFileAttributesA(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_HIDDEN)) continue;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (name != "." && name != "..") CollectFolder(relative + L"\\" + Upper(Widen(name.c_str())));
    } else {
      // Upper case like the rows' own names, so that Paste can compare source and destination as
      // plain strings.
      m_FilesToCopy.push_back(Upper(Widen(full.c_str())));
      struct _stat status;
      if (_stat(full.c_str(), &status) == 0) m_CopyBytes += uint64_t(status.st_size);
    }
  } while (FindNextFileA(find, &found));
  FindClose(find);
}

void FileManagerScreen::TogglePasteMode() {
  if (!m_PastePending) {
    m_PastePending = 1;
    m_CopySource = m_Folder;
    g_MainFrame.SetSoftKeyText(114, 3);
    // Without a stick the folder stays as it is, and the operator can walk to another one on the
    // same disk.
    if (m_UsbPresent) m_Folder = m_OtherDevice;
    m_SavedDeviceRoot = m_DeviceRoot;
    m_DeviceRoot = m_OtherDevice;
  } else {
    FreeCopyLists();
    m_PastePending = 0;
    // Paste mode may have wandered to another device or folder; the operator ends up where the
    // copy began.
    m_Folder = m_CopySource;
    g_MainFrame.SetSoftKeyText(113, 3);
    m_DeviceRoot = m_SavedDeviceRoot;
  }
}

void FileManagerScreen::Paste() {
  // Room for every collected file on the device that receives them, before anything is made.
  const char drive = m_Folder.empty() ? 'C' : char(m_Folder[0] & 0xFF);
  const int64_t free = krn::FreeSpace(drive);
  m_FreeBytes = free < 0 ? 0 : uint64_t(free);
  if (!CheckSpace(m_CopyBytes)) return;
  PegPresentationManager::Watch self(this);
  if (!m_FoldersToCreate.empty()) {
    g_MainFrame.ShowBusyWindow(971);
    for (const std::wstring& relative : m_FoldersToCreate) {
      const std::string path = Narrow(m_Folder + L"\\" + relative);
      // A folder that cannot be made is reported and the others are still tried.
      if (_mkdir(path.c_str()) != 0 && errno != 17) Box(1123, 429);
      if (!self.Get()) {
        g_MainFrame.CloseBusyWindowFocus(nullptr);
        return;
      }
    }
    g_MainFrame.CloseBusyWindow(this);
  }
  if (m_FilesToCopy.empty()) return;
  g_MainFrame.ShowBusyWindow(971);
  bool overwriteAll = false;
  const size_t n = m_FilesToCopy.size();
  // Counted from 1, so that the percentage ends at 100 (four files: 25, 50, 75, 100) and i < n
  // tells whether more files follow.
  for (size_t i = 1; i <= n; ++i) {
    const std::wstring& source = m_FilesToCopy[i - 1];
    // The min keeps substr within the text; a start beyond its end would throw.
    const std::wstring relative = source.substr(std::min(m_SourcePrefix, source.size()));
    const std::wstring destination = m_Folder + L"\\" + relative;
    // The file would land on itself, so the operator is asked for a new name instead and the paste
    // ends here. The key is queued, so it is handled after CopyOrPaste has left paste mode; the
    // source is therefore kept as a full path.
    if (destination == source) {
      m_FailIfExists = 1;
      g_MainFrame.CloseBusyWindow(this);
      // The name alone: "PARTS\A.ISO" gives "A.ISO". Without a backslash rfind gives npos, and
      // adding 1 wraps to 0, the whole text.
      std::snprintf(m_DuplicateText, sizeof m_DuplicateText, "%s", Narrow(relative.substr(relative.rfind(L'\\') + 1)).c_str());
      m_DuplicateSource = Narrow(source);
      m_DuplicateFromPaste = 1;
      MessageQueue()->Push(PegMessage(gui::MSG_KEY, this, int16_t(KEY_DUPLICATE)));
      return;
    }
    bool copy = true;
    // After a yes to all, existing files are neither looked for nor asked about.
    if (!overwriteAll) {
      struct _stat status;
      if (_stat(Narrow(destination).c_str(), &status) == 0) {
        const bool overwrite = RunConfirm(971, 468, relative.c_str()) == gui::ID_OK;
        // The question about all the rest comes only after a yes and while files remain.
        if (overwrite && i < n && RunConfirm(971, 331, nullptr) == gui::ID_OK) overwriteAll = true;
        if (!self.Get()) {
          g_MainFrame.CloseBusyWindowFocus(nullptr);
          return;
        }
        if (overwrite)
          m_FailIfExists = 0;
        else
          copy = false;
      } else {
        m_FailIfExists = 1;
      }
    }
    if (copy && !CopyFileA(Narrow(source).c_str(), Narrow(destination).c_str(), m_FailIfExists)) {
      m_FailIfExists = 1;
      Box(976, 372);
      if (!self.Get()) {
        g_MainFrame.CloseBusyWindowFocus(nullptr);
        return;
      }
    }
    g_MainFrame.UpdateBusyWindow(int32_t(i * 100 / n));
    // The permission to overwrite holds for one file unless it was given for all.
    if (!overwriteAll) m_FailIfExists = 1;
  }
  // Leaves overwriting off for a later duplicate, which uses the same flag.
  m_FailIfExists = 1;
  g_MainFrame.CloseBusyWindow(this);
}

void FileManagerScreen::FreeCopyLists() {
  m_FilesToCopy.clear();
  m_FoldersToCreate.clear();
}
