// The file manager on a test tree under C: and D:, driven by keys: the listing's order and
// counts, choosing a file by purpose, the operations' messages, copy and paste with its questions.
#include <deque>
#include <filesystem>
#include <fstream>

#include "cad/CadMessages.h"
#include "net/FileCopyList.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/frame/MainWindowProbe.h"
#include "tests/ui/program/DialogScript.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/widgets/EditField.h"
#include "ui/program/FileManagerScreen.h"
#include "ui/program/IsoEditorScreen.h"
#include "ui/widgets/TableRows.h"

namespace {

using FM = FileManagerScreen;

class FileManager : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    ASSERT_NE(StartGui(), nullptr);
    krn::SetFreeSpaceOverride('C', int64_t(1) << 32);
    krn::SetFreeSpaceOverride('D', int64_t(1) << 32);
  }
  void TearDown() override {
    krn::SetFreeSpaceOverride('C', -1);
    krn::SetFreeSpaceOverride('D', -1);
    krn::SetEventHook(krn::EVENT_STORAGE, &CNC::UsbDeviceHook, &g_CNC, 1);  // as the Bios hooks it
    krn::NotifyStorage(false);
    ScreenFixture::TearDown();
  }
  FM* Open(int32_t purpose, const wchar_t* start, int32_t device = FM::CncDisk, int32_t remember = 0) {
    flag = 1;
    auto* fm = new FM(0, 35, Root(), device, purpose, start, &flag, remember);
    ShowAsCurrent(fm);
    return fm;
  }
  void Select(FM* fm, const wchar_t* name) { ASSERT_TRUE(fm->SelectEntry(name)) << std::string(name, name + wcslen(name)); }
  static std::vector<std::wstring> Names(FM* fm) {
    std::vector<std::wstring> out;
    for (int i = 0; i < fm->GetRowCount(); ++i) out.push_back(fm->GetRow(i)->GetName());
    return out;
  }
  // A file with every folder above it.
  void Put(const char* path, const std::string& bytes) {
    std::string p(path);
    for (size_t at = p.find('\\', 3); at != std::string::npos; at = p.find('\\', at + 1))
      CreateDirectoryA(p.substr(0, at).c_str(), nullptr);
    WriteBytes(path, bytes);
  }
  static bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }
  void InsertUsb() {
    std::filesystem::create_directories(krn::Root() + "/D");
    krn::SetEventHook(krn::EVENT_STORAGE, &CNC::UsbDeviceHook, &g_CNC, 1);  // as the Bios hooks it
    krn::NotifyStorage(true);
  }
  // Runs the queue, keeping back (and returning) what is posted to `target`.
  static std::vector<PegMessage> RunHolding(PegThing* target) {
    std::vector<PegMessage> held;
    PegMessage m;
    while (PegThing::MessageQueue()->Pop(m, 0)) {
      if (m.pTarget == target) held.push_back(m);
      else PegThing::Presentation()->DispatchMessage(m);
      PegThing::Presentation()->FlushDestroyed();
    }
    return held;
  }

  uint8_t flag = 0;
};

TEST_F(FileManager, ListsFoldersThenFilesInCodeOrderAndCountsFilesOnly) {
  for (const char* f : {"C:\\ISO\\T\\A9", "C:\\ISO\\T\\A10", "C:\\ISO\\T\\B.TXT", "C:\\ISO\\T\\.HIDDEN"})
    WriteBytes(f, "x");
  for (const char* d : {"C:\\ISO\\T\\SUB", "C:\\ISO\\T\\-DASH"}) CreateDirectoryA(d, nullptr);
  krn::SetFreeSpaceOverride('C', (int64_t(5) << 30) + 123);
  FM* fm = Open(FM::EditProgram, L"c:\\iso");
  EXPECT_EQ(fm->GetRoot(), L"C:\\ISO");
  Select(fm, L"T");
  Keys({13});
  EXPECT_EQ(fm->GetFolder(), L"C:\\ISO\\T");
  EXPECT_EQ(Names(fm), (std::vector<std::wstring>{L"-DASH", L"..", L"SUB", L".HIDDEN", L"A10", L"A9", L"B.TXT"}));
  EXPECT_EQ(fm->GetCountText(), L"Files 4");
  // 5 GiB free: kept whole, shown in MB.
  EXPECT_EQ(fm->GetFreeBytes(), (uint64_t(5) << 30) + 123);
  EXPECT_EQ(fm->GetFreeText(), L"Free 5120 MB");
  Select(fm, L"..");
  Keys({13});
  EXPECT_EQ(fm->GetFolder(), L"C:\\ISO");
  Select(fm, L"..");
  Keys({13});  // the home folder: ".." does nothing
  EXPECT_EQ(fm->GetFolder(), L"C:\\ISO");
  Keys({27});
  EXPECT_EQ(FM::GetInstanceCount(), 0);
  EXPECT_EQ(flag, 0);
}

// Regression: files on the disk named as the PC's devices (CON.ISO, NUL.ISO, put there from
// outside) were listed as folders ("...."), and Enter opened an empty folder without "..". No
// path through such a name resolves: they are not listed, and the rest is listed as it is.
TEST_F(FileManager, FilesNamedAsDevicesAreNotListed) {
  WriteBytes("C:\\ISO\\T\\A.ISO", "x");
  for (const char* name : {"CON.ISO", "nul.iso", "COM1"}) {
    std::ofstream(krn::Root() + "/C/ISO/T/" + name) << "G0 X0\n";
    ASSERT_TRUE(std::filesystem::exists(krn::Root() + "/C/ISO/T/" + name)) << name;
  }
  FM* fm = Open(FM::EditProgram, L"C:\\ISO");
  Select(fm, L"T");
  Keys({gui::KEY_ENTER});
  EXPECT_EQ(fm->GetFolder(), L"C:\\ISO\\T");
  EXPECT_EQ(Names(fm), (std::vector<std::wstring>{L"..", L"A.ISO"}));
  EXPECT_EQ(fm->GetCountText(), L"Files 1");
}

// Every listing replaces the list: the new one takes the focus, so that the arrows move in it
// after a folder was entered or left (they once reached only the screen, which ignores them).
TEST_F(FileManager, TheArrowsMoveInTheListingOfAFolderJustEntered) {
  for (const char* f : {"C:\\ISO\\T\\A", "C:\\ISO\\T\\B"}) WriteBytes(f, "x");
  FM* fm = Open(FM::EditProgram, L"C:\\ISO");
  Select(fm, L"T");
  Keys({gui::KEY_ENTER, gui::KEY_DOWN, gui::KEY_DOWN});
  ASSERT_EQ(Names(fm), (std::vector<std::wstring>{L"..", L"A", L"B"}));
  EXPECT_EQ(fm->GetSelectedIndex(), 2);
  Keys({gui::KEY_UP, gui::KEY_UP, gui::KEY_ENTER, gui::KEY_DOWN});
  EXPECT_EQ(fm->GetFolder(), L"C:\\ISO");
  EXPECT_EQ(fm->GetSelectedIndex(), 1);
}

// A listing redraws the folder, count and free-space texts: after entering a folder and leaving
// it the screen is what a whole redraw of it paints (the texts once kept the first folder's).
TEST_F(FileManager, EnteringAFolderShowsItsPathAndCount) {
  WriteBytes("C:\\ISO\\T\\P1.ISO", "G0 X0\n");
  FM* fm = Open(FM::ChooseProgram, L"C:\\ISO");
  const PegRect whole(0, 0, 799, 599);
  for (const wchar_t* row : {L"T", L".."}) {
    SCOPED_TRACE(std::string(row, row + wcslen(row)));
    Select(fm, row);
    Keys({gui::KEY_ENTER});
    const std::vector<uint8_t> shown = gui::Screen()->CaptureBmp(whole);
    fm->Invalidate();
    Run();
    EXPECT_TRUE(shown == gui::Screen()->CaptureBmp(whole));
  }
  EXPECT_EQ(fm->GetFolder(), L"C:\\ISO");
}

TEST_F(FileManager, TheSecondRememberingManagerOpensWhereTheFirstWasClosed) {
  CreateDirectoryA("C:\\ISO\\KEEP", nullptr);
  // The first one after start-up may have gone in another test, which may also have left its
  // folder to remember: one opening uses that up and is closed at home.
  FM* first = Open(FM::EditProgram, L"C:\\ISO", FM::CncDisk, 1);
  for (int up = 0; up < 8 && first->GetFolder() != L"C:\\ISO"; ++up) {
    Select(first, L"..");
    Keys({13});
  }
  Keys({27});
  FM* fm = Open(FM::EditProgram, L"C:\\ISO", FM::CncDisk, 1);
  Select(fm, L"KEEP");
  Keys({13, 27});
  fm = Open(FM::EditProgram, L"C:\\ISO", FM::CncDisk, 1);
  EXPECT_EQ(fm->GetFolder(), L"C:\\ISO\\KEEP");
  FM* other = Open(FM::EditProgram, L"C:\\ISO", FM::CncDisk, 0);
  EXPECT_EQ(other->GetFolder(), L"C:\\ISO");
  EXPECT_EQ(FM::GetInstanceCount(), 2);
}

TEST_F(FileManager, ChoosingAProgramWritesTheLastOpenFileAndAnswersTheMenu) {
  WriteBytes("C:\\ISO\\P1.ISO", "G0 X0\n");
  PegThing* menu = g_MainFrame.GetMainMenuScreen();
  ASSERT_NE(menu, nullptr);
  struct Case {
    bool editAfter;
    int key;
    uint16_t type;
    int32_t data;
  } cases[] = {{false, 13, 0x4025, 0}, {false, 27, 0x4025, -1}, {true, 658, 0x404E, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    krn::remove("C:\\SYS\\CNC_DATA.TXT");
    FM* fm = Open(FM::ChooseProgram, L"C:\\ISO");
    if (c.editAfter) fm->SetEditAfterChoice();
    Select(fm, L"P1.ISO");
    Keys({650, 654, 655, 600});  // no operation for this purpose
    EXPECT_FALSE(Exists("C:\\SYS\\CNC_DATA.TXT"));
    QueueKey(c.key);
    std::vector<PegMessage> held;
    for (const PegMessage& m : RunHolding(menu))
      if (m.wType == 0x4025 || m.wType == 0x404E) held.push_back(m);
    EXPECT_EQ(FM::GetInstanceCount(), 0);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].wType, c.type);
    EXPECT_EQ(held[0].lData, c.data);
    if (c.data == 0) {
      EXPECT_EQ(Bytes("C:\\SYS\\CNC_DATA.TXT"), "Last_open_file=C:\\ISO\\P1.ISO\r\n");
    }
  }
}

TEST_F(FileManager, ChoosingByPurposeOpensTheEditorOrRefusesWithItsMessage) {
  WriteBytes("C:\\ISO\\P1.ISO", "G0 X0\n");
  WriteBytes(("C:\\ISO\\" + std::string(101, 'L')).c_str(), "x");
  FM* fm = Open(FM::EditProgram, L"C:\\ISO");
  Select(fm, std::wstring(101, L'L').c_str());
  Keys({13});
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0], LS(3854) + L" " + LS(651));
  Select(fm, L"P1.ISO");
  Keys({13});
  ASSERT_EQ(IsoEditorScreen::GetInstanceCount(), 1);
  ASSERT_NE(g_MainFrame.GetEditorSlot(1), nullptr);
  EXPECT_EQ(static_cast<IsoEditorScreen*>(g_MainFrame.GetEditorSlot(1))->GetMode(), 5);
  EXPECT_STREQ(g_MainFrame.GetFilePath(), "C:\\ISO\\P1.ISO");
  g_MainFrame.ShowScreen(fm);
  Keys({13});  // the same file again: it is open in an editor slot
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[1], LS(386) + L" " + LS(651));
  EXPECT_EQ(IsoEditorScreen::GetInstanceCount(), 1);
}

TEST_F(FileManager, WithACadOwnerEscAndTheFirstChoiceGoToTheOwner) {
  WriteBytes("C:\\ISO\\TORCAD\\D.KRX", "x");
  TestScreen owner;
  FM* fm = Open(FM::Drawing, L"C:\\ISO\\TORCAD");
  fm->SetCadOwner(&owner);
  QueueKey(27);
  std::vector<PegMessage> esc = RunHolding(&owner);
  ASSERT_EQ(esc.size(), 1u);
  EXPECT_EQ(esc[0].wType, cad::MSG_FILE_CANCELLED);
  EXPECT_EQ(FM::GetInstanceCount(), 1);  // the owner closes it
  Select(fm, L"D.KRX");
  QueueKey(13);
  QueueKey(13);
  std::vector<PegMessage> held = RunHolding(&owner);
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].wType, cad::MSG_FILE_CHOSEN);
  EXPECT_STREQ(g_MainFrame.GetFilePath(), "C:\\ISO\\TORCAD\\D.KRX");
  delete fm;
}

TEST_F(FileManager, OperationsReportTheirFailures) {
  CreateDirectoryA("C:\\ISO\\OLD", nullptr);
  WriteBytes("C:\\ISO\\A.ISO", "a");
  WriteBytes("C:\\ISO\\B.ISO", "b");
  FM* fm = Open(FM::EditProgram, L"C:\\ISO");
  struct Case {
    const char* what;
    const char* select;
    int key;
    const char* typed;
    int text;
  } cases[] = {
      {"existing folder", nullptr, 650, "old", 429},
      {"empty folder name", nullptr, 650, "", 429},
      {"rename onto an entry", "A.ISO", 655, "b.iso", 360},
      {"duplicate onto a name", "A.ISO", 656, "B.ISO", 376},
      // Names the machine's disks cannot hold, a save's side file's among them: refused in the
      // dialog, which the script then leaves with Esc.
      {"rename to a name with a colon", "A.ISO", 655, ".A.ISO:NEW", 360},
      {"duplicate to a name with a colon", "A.ISO", 656, "A:B", 360},
      {"folder name with a star", nullptr, 650, "A*", 360},
      {"folder name with a slash", nullptr, 650, "A/B", 360},
      {"rename to a name with a backslash", "A.ISO", 655, "X\\A.ISO", 360},
      {"rename to a parent folder", "A.ISO", 655, "..", 360},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.boxes.clear();
    if (c.select) Select(fm, std::wstring(c.select, c.select + strlen(c.select)).c_str());
    dialogs.typed.push_back(c.typed);
    Keys({c.key});
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].substr(0, LS(c.text).size()), LS(c.text));
  }
  EXPECT_EQ(Bytes("C:\\ISO\\B.ISO"), "b");
  EXPECT_EQ(Bytes("C:\\ISO\\A.ISO"), "a");
  // A rename and a duplicate that work.
  Select(fm, L"A.ISO");
  dialogs.typed.push_back("c.iso");
  Keys({655});
  EXPECT_EQ(Bytes("C:\\ISO\\C.ISO"), "a");
  Select(fm, L"C.ISO");
  dialogs.typed.push_back("d.iso");
  Keys({656});
  EXPECT_EQ(Bytes("C:\\ISO\\D.ISO"), "a");
  EXPECT_EQ(Bytes("C:\\ISO\\C.ISO"), "a");
}

TEST_F(FileManager, NewFileProposesUntitledAndOpensTheEditorOnTheNameInCapitals) {
  Open(FM::EditProgram, L"C:\\ISO");
  dialogs.typed.push_back("new1.iso");
  Keys({654});
  ASSERT_EQ(dialogs.proposed.size(), 1u);
  EXPECT_EQ(dialogs.proposed[0], L"UNTITLED.TXT");
  ASSERT_EQ(IsoEditorScreen::GetInstanceCount(), 1);
  ASSERT_NE(g_MainFrame.GetEditorSlot(1), nullptr);
  EXPECT_EQ(static_cast<IsoEditorScreen*>(g_MainFrame.GetEditorSlot(1))->GetMode(), 3);
  EXPECT_STREQ(g_MainFrame.GetFilePath(), "C:\\ISO\\NEW1.ISO");
}

// A name the disks would not take is refused in the dialog, with a message that says why, and
// the dialog stays open on the typed name (it closed and the name was lost; a name with '/' was
// taken and its save failed, and so was "CON"; "max 24 char." was said of a limit of 100). A name of 100
// characters opens the editor on it whole.
TEST_F(FileManager, NewFileRefusesANameTheDisksWouldNotTakeAndKeepsIt) {
  Open(FM::EditProgram, L"C:\\ISO");
  struct Case {
    std::string typed;
    int32_t text;
  } cases[] = {
      {std::string(97, 'L') + "X.ISO", 3854},  // 102 characters
      {std::string(96, 'L') + "X.ISO", 3854},  // 101
      {"CON/TOUR.ISO", 360},
      {"CON\\TOUR.ISO", 360},
      {"TOUR?.ISO", 360},
      // The names the PC's file layer keeps for its devices, in any case, with an extension or not.
      {"CON", 360},
      {"con.iso", 360},
      {"Aux.TXT", 360},
      {"NUL", 360},
      {"PRN", 360},
      {"COM1.ISO", 360},
      {"lpt9", 360},
      // Nothing to see in the listing (three blanks were saved as a file without a name).
      {"   ", 360},
      {" . ", 360},
      {"...", 360},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    dialogs.boxes.clear();
    dialogs.proposed.clear();
    dialogs.typed.push_back(c.typed.c_str());  // then Esc in the dialog left open
    Keys({654});
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0], LS(c.text) + L" " + LS(651));
    ASSERT_EQ(dialogs.proposed.size(), 2u);
    EXPECT_EQ(dialogs.proposed[1], std::wstring(c.typed.begin(), c.typed.end()));
    EXPECT_EQ(IsoEditorScreen::GetInstanceCount(), 0);
  }
  EXPECT_EQ(LS(3854), L"File name too long (max 100 char.)");
  const std::string fits = std::string(96, 'F') + ".ISO";  // 100 characters
  dialogs.boxes.clear();
  dialogs.typed.push_back(fits.c_str());
  Keys({654});
  EXPECT_TRUE(dialogs.boxes.empty());
  ASSERT_EQ(IsoEditorScreen::GetInstanceCount(), 1);
  EXPECT_EQ(std::string(g_MainFrame.GetFilePath()), "C:\\ISO\\" + fits);
}

// A long name stays inside its column: the size cell of its row looks like that of a row with a
// short name and the same size (the name ran on into the size), and the row keeps the whole name.
TEST_F(FileManager, ALongNameIsNotDrawnOverTheSizeColumn) {
  const std::string longName = std::string(100, 'W');
  WriteBytes(("C:\\ISO\\" + longName).c_str(), "x");
  for (const char* f : {"C:\\ISO\\A", "C:\\ISO\\B"}) WriteBytes(f, "x");
  FM* fm = Open(FM::EditProgram, L"C:\\ISO");
  Run();
  FileListRow* rows[2] = {};  // the selected first row "A" is drawn in other colours
  for (int i = 0; i < fm->GetRowCount(); ++i) {
    if (fm->GetRow(i)->GetName() == std::wstring(L"B")) rows[0] = fm->GetRow(i);
    if (fm->GetRow(i)->GetName() == std::wstring(longName.begin(), longName.end())) rows[1] = fm->GetRow(i);
  }
  ASSERT_TRUE(rows[0] && rows[1]);
  std::vector<uint8_t> cells[2];
  for (int k = 0; k < 2; ++k) cells[k] = gui::Screen()->CaptureBmp(rows[k]->Cell(1)->mReal);
  EXPECT_TRUE(cells[0] == cells[1]);
}

// Entering a folder keeps 101 characters free for a file name: a path of 255 characters with
// them is entered, one of 256 is not. A new folder's path must stay below 256 characters.
TEST_F(FileManager, FolderPathsStopAt256CharactersWithRoomForAName) {
  const std::string enters(147, 'E'), stays(148, 'S');  // C:\ISO\ + name + 101 = 255, 256
  for (const std::string& d : {enters, stays}) CreateDirectoryA(("C:\\ISO\\" + d).c_str(), nullptr);
  FM* fm = Open(FM::EditProgram, L"C:\\ISO");
  Select(fm, std::wstring(stays.begin(), stays.end()).c_str());
  Keys({13});
  EXPECT_EQ(fm->GetFolder(), L"C:\\ISO");
  Select(fm, std::wstring(enters.begin(), enters.end()).c_str());
  Keys({13});
  EXPECT_EQ(fm->GetFolder(), L"C:\\ISO\\" + std::wstring(enters.begin(), enters.end()));
  Keys({27});
  // In a folder of 155 characters: a name of 99 makes 255 and is made, one of 100 makes 256.
  const std::wstring deep = L"C:\\ISO\\" + std::wstring(stays.begin(), stays.end());
  FM* inDeep = Open(FM::EditProgram, deep.c_str());
  ASSERT_EQ(inDeep->GetFolder(), deep);
  const std::string made(99, 'M'), refused(100, 'R');
  dialogs.typed.push_back(refused.c_str());
  dialogs.typed.push_back(made.c_str());
  Keys({650});
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].substr(0, LS(429).size()), LS(429));
  Keys({650});
  EXPECT_EQ(dialogs.boxes.size(), 1u);
  const std::string base = "C:\\ISO\\" + stays + "\\";
  EXPECT_NE(GetFileAttributesA((base + made).c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesA((base + refused).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileManager, DeletingRemovesTreesMarkedRowsAndKeepsWhatAHiddenFileHolds) {
  Put("C:\\ISO\\TREE\\A\\B\\C\\F1", "1");
  Put("C:\\ISO\\TREE\\A\\F2", "2");
  Put("C:\\ISO\\KEPT\\X\\.H", "h");
  Put("C:\\ISO\\KEPT\\X\\F3", "3");
  for (const char* f : {"C:\\ISO\\M1", "C:\\ISO\\M2", "C:\\ISO\\M3"}) Put(f, "m");
  FM* fm = Open(FM::EditProgram, L"C:\\ISO");
  Select(fm, L"TREE");
  dialogs.answers.push_back(true);
  Keys({600});
  EXPECT_FALSE(Exists("C:\\ISO\\TREE"));
  Select(fm, L"KEPT");
  dialogs.answers.push_back(true);
  Keys({600});
  EXPECT_TRUE(Exists("C:\\ISO\\KEPT\\X\\.H"));
  EXPECT_FALSE(Exists("C:\\ISO\\KEPT\\X\\F3"));
  ASSERT_FALSE(dialogs.boxes.empty());
  EXPECT_EQ(dialogs.boxes.back(), LS(430) + L" " + LS(651));
  // Marks: M1 and M3, with M2 selected.
  Select(fm, L"M1");
  Keys({651});
  Select(fm, L"M3");
  Keys({651});
  Select(fm, L"M2");
  dialogs.answers.push_back(true);
  Keys({600});
  EXPECT_FALSE(Exists("C:\\ISO\\M1"));
  EXPECT_TRUE(Exists("C:\\ISO\\M2"));
  EXPECT_FALSE(Exists("C:\\ISO\\M3"));
}

TEST_F(FileManager, SearchesMoveDownTheListAndReportTheEnd) {
  for (const char* f : {"C:\\ISO\\A0", "C:\\ISO\\BX1", "C:\\ISO\\CX2", "C:\\ISO\\D"}) Put(f, "s");
  FM* fm = Open(FM::EditProgram, L"C:\\ISO");
  Select(fm, L"A0");
  const wchar_t* expected[] = {L"BX1", L"CX2"};
  for (const wchar_t* name : expected) {
    dialogs.typed.push_back("x");
    Keys({657});
    EXPECT_EQ(std::wstring(fm->GetRow(fm->GetSelectedIndex())->GetName()), name);
  }
  EXPECT_TRUE(dialogs.boxes.empty());
  dialogs.typed.push_back("x");
  Keys({657});
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0], LS(488) + L" " + LS(651));
  EXPECT_EQ(fm->GetLastFound(), -1);
}

// The manager is closed while a dialog of a key is up: the key's work stops there, and a busy
// window the work had opened goes too.
TEST_F(FileManager, AKeyStopsWhenTheManagerIsClosedDuringItsDialog) {
  InsertUsb();
  for (const char* f : {"C:\\ISO\\A0", "C:\\ISO\\F1", "D:\\F1"}) Put(f, "s");
  struct Case {
    const char* name;
    std::vector<int> before;  // keys before the closing one
    int key;
    const char* typed;
    int closeAt;
  } cases[] = {
      {"search that finds nothing: its box", {}, 657, "none", 1},
      {"new file: its name", {}, 654, nullptr, 0},
      {"paste over a file: the question", {652, 653}, 653, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FM* fm = Open(FM::EditProgram, L"C:\\ISO");
    for (int k : c.before) Keys({k});
    if (c.typed) dialogs.typed.push_back(c.typed);
    dialogs.closing = fm;
    dialogs.closeAt = c.closeAt;
    Keys({c.key});
    dialogs.closing = nullptr;
    dialogs.typed.clear();
    EXPECT_EQ(FM::GetInstanceCount(), 0);
    EXPECT_FALSE(g_MainFrame.IsBusy());
    EXPECT_EQ(Bytes("D:\\F1"), "s");
  }
}

TEST_F(FileManager, CopyToTheUsbDriveAsksBeforeOverwritingAndReturns) {
  InsertUsb();
  for (const char* f : {"C:\\ISO\\F1", "C:\\ISO\\F2", "C:\\ISO\\F3"}) Put(f, "new");
  for (const char* f : {"D:\\F1", "D:\\F2", "D:\\F3"}) Put(f, "old");
  struct Case {
    std::deque<bool> answers;
    size_t questions;
    const char* f1;
    const char* f3;
  } cases[] = {
      {{true, true}, 2, "new", "new"},           // the file, then all: one pair of questions
      {{false, false, false}, 3, "old", "old"},  // no to each file
  };
  for (const Case& c : cases) {
    for (const char* f : {"D:\\F1", "D:\\F2", "D:\\F3"}) Put(f, "old");
    FM* fm = Open(FM::EditProgram, L"C:\\ISO");
    Keys({652, 653});  // all marked, "Copy"
    ASSERT_TRUE(fm->IsPastePending());
    EXPECT_EQ(fm->GetFolder(), L"D:");
    EXPECT_EQ(Text(MainWindowProbe::SoftKey(Root(), 3)), LS(114));
    dialogs.questions.clear();
    dialogs.answers = c.answers;
    Keys({653});
    EXPECT_EQ(dialogs.questions.size(), c.questions);
    EXPECT_FALSE(fm->IsPastePending());
    EXPECT_EQ(fm->GetFolder(), L"C:\\ISO");
    EXPECT_EQ(Text(MainWindowProbe::SoftKey(Root(), 3)), LS(113));
    EXPECT_EQ(Bytes("D:\\F1"), c.f1);
    EXPECT_EQ(Bytes("D:\\F3"), c.f3);
    Keys({27});
  }
  // Esc in the paste mode gives up the copy and goes back; a second Esc closes.
  FM* fm = Open(FM::EditProgram, L"C:\\ISO");
  Select(fm, L"F1");
  Keys({653});
  ASSERT_EQ(fm->GetFolder(), L"D:");
  Keys({27});
  EXPECT_FALSE(fm->IsPastePending());
  EXPECT_EQ(fm->GetFolder(), L"C:\\ISO");
  EXPECT_EQ(Text(MainWindowProbe::SoftKey(Root(), 3)), LS(113));
  EXPECT_EQ(FM::GetInstanceCount(), 1);
  Keys({27});
  EXPECT_EQ(FM::GetInstanceCount(), 0);
}

TEST_F(FileManager, AMarkedFolderIsRecreatedWithoutItsHiddenFiles) {
  Put("C:\\ISO\\SRC\\TREE\\A\\F1", "1");
  Put("C:\\ISO\\SRC\\TREE\\.H", "h");
  CreateDirectoryA("C:\\ISO\\SRC\\TREE\\EMPTY", nullptr);
  CreateDirectoryA("C:\\ISO\\SRC\\TREE\\EMPTY\\DEEP", nullptr);
  CreateDirectoryA("C:\\ISO\\DST", nullptr);
  FM* fm = Open(FM::EditFile, L"C:\\ISO");
  Select(fm, L"SRC");
  Keys({13});
  Select(fm, L"TREE");
  Keys({651, 653});  // no USB storage: the view stays
  EXPECT_EQ(fm->GetFolder(), L"C:\\ISO\\SRC");
  Select(fm, L"..");
  Keys({13});
  Select(fm, L"DST");
  Keys({13, 653});
  EXPECT_EQ(Bytes("C:\\ISO\\DST\\TREE\\A\\F1"), "1");
  EXPECT_TRUE(Exists("C:\\ISO\\DST\\TREE\\EMPTY\\DEEP"));
  EXPECT_FALSE(Exists("C:\\ISO\\DST\\TREE\\.H"));
  EXPECT_EQ(fm->GetFolder(), L"C:\\ISO\\SRC");
}

// The room is checked at "Paste" on the device that receives the files, and nothing is made
// when it is short; 4 GiB and more pass.
TEST_F(FileManager, PasteChecksTheDestinationsSpaceBeforeMakingAnything) {
  InsertUsb();
  Put("C:\\ISO\\DIR\\F", std::string(1000, 'x'));
  struct Case {
    int64_t freeD;
    bool copied;
  } cases[] = {{10'485'760 + 1000, false}, {int64_t(1) << 33, true}};
  for (const Case& c : cases) {
    std::filesystem::remove_all(krn::Root() + "/D/DIR");
    krn::SetFreeSpaceOverride('C', int64_t(1) << 33);
    FM* fm = Open(FM::EditProgram, L"C:\\ISO");
    Select(fm, L"DIR");
    Keys({653});
    krn::SetFreeSpaceOverride('D', c.freeD);
    dialogs.boxes.clear();
    Keys({653});
    EXPECT_EQ(Exists("D:\\DIR"), c.copied);
    EXPECT_EQ(Exists("D:\\DIR\\F"), c.copied);
    EXPECT_EQ(dialogs.boxes.size(), c.copied ? 0u : 1u);
    if (!c.copied) {
      EXPECT_EQ(dialogs.boxes[0], LS(385) + L" " + LS(651));
    }
    Keys({27});
  }
}

TEST_F(FileManager, PastingIntoTheSourceFolderOpensTheDuplicateDialog) {
  Put("C:\\ISO\\ONE", "1");
  FM* fm = Open(FM::EditProgram, L"C:\\ISO");
  Select(fm, L"ONE");
  Keys({653});
  dialogs.typed.push_back("TWO");
  Keys({653});
  EXPECT_EQ(Bytes("C:\\ISO\\TWO"), "1");
  EXPECT_FALSE(fm->IsPastePending());
}

TEST_F(FileManager, SelectionModeHandsTheRowsToTheCopyListOrTheFolderToItsBuffer) {
  Put("C:\\ISO\\F1", "11");
  Put("C:\\ISO\\F2", "222");
  CreateDirectoryA("C:\\ISO\\SUB", nullptr);
  TestScreen client;
  FileCopyList list;
  FM* fm = Open(FM::EditProgram, L"C:\\ISO");
  fm->SetSelectionMode(1, &list);
  fm->SetNotifyTarget(&client);
  Select(fm, L"F2");
  Keys({651});
  Select(fm, L"SUB");
  Keys({651, 653});  // "Copy" does nothing here
  EXPECT_FALSE(fm->IsPastePending());
  Select(fm, L"F1");
  QueueKey(658);
  std::vector<PegMessage> held = RunHolding(&client);
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].wType, 0x4050);
  ASSERT_EQ(list.Items().size(), 2u);
  EXPECT_EQ(list.Items()[0].name, "SUB");
  EXPECT_EQ(list.Items()[0].kind, 0);
  EXPECT_EQ(list.Items()[1].name, "F2");
  EXPECT_EQ(list.Items()[1].size, 3u);
  EXPECT_EQ(list.Items()[1].folder, "C:\\ISO");

  char folder[256] = {};
  fm = Open(FM::EditProgram, L"C:\\ISO");
  fm->SetSelectionMode(1, nullptr);
  fm->SetFolderMode(1);
  fm->SetNotifyTarget(&client);
  fm->SetFolderResultBuffer(folder);
  Select(fm, L"SUB");
  Keys({13});
  QueueKey(658);
  held = RunHolding(&client);
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].wType, 0x4051);
  EXPECT_STREQ(folder, "C:\\ISO\\SUB");
}

// The screen a file manager chooses for closes first (the frame's close, a PLC screen change),
// then the manager is finished with its keys: files for the copy list, a folder for the buffer,
// a drawing for the CAD owner and then Esc. Nothing reaches the dead opener, neither the choice,
// its flag nor a message (each was written or posted after free); the manager still closes.
TEST_F(FileManager, AChoiceFinishedAfterItsOpenersCloseReachesNothingOfIt) {
  Put("C:\\ISO\\F1", "11");
  CreateDirectoryA("C:\\ISO\\SUB", nullptr);
  WriteBytes("C:\\ISO\\TORCAD\\D.KRX", "x");
  struct Opener : TestScreen {
    Opener() : TestScreen(639) {}
    FileCopyList list;
    char folder[256] = {};
    uint8_t open = 1;
  };
  struct Case {
    const char* name;
    int32_t purpose;
    const wchar_t* start;
    const wchar_t* row;
    std::vector<int> keys;
    void (*link)(FM*, Opener*);
  } cases[] = {
      {"files", FM::EditProgram, L"C:\\ISO", L"F1", {658},
       [](FM* fm, Opener* o) {
         fm->SetSelectionMode(1, &o->list);
         fm->SetNotifyTarget(o);
       }},
      {"folder", FM::EditProgram, L"C:\\ISO", L"SUB", {13, 658},
       [](FM* fm, Opener* o) {
         fm->SetSelectionMode(1, nullptr);
         fm->SetFolderMode(1);
         fm->SetNotifyTarget(o);
         fm->SetFolderResultBuffer(o->folder);
       }},
      {"drawing", FM::Drawing, L"C:\\ISO\\TORCAD", L"D.KRX", {13, 13, 27},
       [](FM* fm, Opener* o) { fm->SetCadOwner(o); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* opener = new Opener();
    Root()->Add(opener);
    Run();
    auto* fm = new FM(0, 35, Root(), FM::CncDisk, c.purpose, c.start, &opener->open, 0);
    c.link(fm, opener);
    ShowAsCurrent(fm);
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, opener));
    Run();
    g_MainFrame.SetCurrentScreen(fm);
    Select(fm, c.row);
    for (int key : c.keys) QueueKey(key);
    Run();
    EXPECT_EQ(FM::GetInstanceCount(), 0);
  }
}

}  // namespace
