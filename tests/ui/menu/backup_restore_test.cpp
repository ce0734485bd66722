// Backup and restore of C:\PAR and C:\PLC on mapped C: and D: trees, the copies compared with
// diff -r (scripts/setup.sh installs diffutils).
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/menu/MenuFixture.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "net/servers/NetScreens.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/menu/AccessLevelDialog.h"
#include "ui/widgets/ChoiceItems.h"

namespace {

// A machine's files as the machine writes them: numbered parameter files, a tool file, drive,
// kinematics and font files, a PLC program and a picture.
const std::pair<const char*, const char*> kMachine[] = {
    {"C:\\PAR\\GENPAR.TXT", "000 = 1\r\n001 = 10\r\n"},
    {"C:\\PAR\\0AXEPAR.TXT", "000 = 10\r\n017 = 4\r\n"},
    {"C:\\PAR\\1AXEPAR.TXT", "000 = 11\r\n018 = 0.050000\r\n"},
    {"C:\\PAR\\CANPAR.TXT", "000 = 3\r\n"},
    {"C:\\PAR\\001TLPAR.TXT", "DESC     =END MILL D10\r\nLEN1     =75.000000\r\n"},
    {"C:\\PAR\\ORGPAR.TXT", "000 = 0.500000\r\n"},
    {"C:\\PAR\\DRIVE\\D1.TXT", "drive"},
    {"C:\\PAR\\TBKIN\\K1.TXT", "kin"},
    {"C:\\PAR\\FONT\\LOOSE.TXT", "loose"},
    {"C:\\PAR\\FONT\\ARIAL\\A.FNT", "arial"},
    {"C:\\PLC\\SYS-PLC", "plc"},
    {"C:\\PLC\\IMGBIN\\P1.BIN", "picture"},
};

class BackupRestore : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    g_MainFrame.SetAccessLevel(3);  // functions 3 and 4 open at once
    for (const auto& [path, bytes] : kMachine) WriteBytes(path, bytes);
    for (const char* f : {"C:\\PARBAK", "C:\\PARBAK\\DRIVE", "C:\\PARBAK\\TBKIN", "C:\\PARBAK\\FONT", "C:\\PLCBAK",
                          "C:\\PLCBAK\\IMGBIN"})
      CreateDirectoryA(f, nullptr);
  }
  // diff -r of two machine folders: true when they hold the same files.
  bool Same(const char* a, const char* b, const std::string& extra = "") {
    std::string cmd = "diff -r " + extra + " '" + Host(a) + "' '" + Host(b) + "' > /dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
  }
  bool Exists(const char* path) { return MainFrame::FileExists(path); }
  // Machine files and their bytes, a file a row.
  static void WriteFiles(std::initializer_list<std::pair<const char*, const char*>> files) {
    for (const auto& [path, bytes] : files) WriteBytes(path, bytes);
  }
  static void ExpectFiles(std::initializer_list<std::pair<const char*, const char*>> files) {
    for (const auto& [path, bytes] : files) EXPECT_EQ(Bytes(path), bytes) << path;
  }
  // Every file under the live trees (hidden side files too), by host path.
  std::map<std::string, std::string> LiveFiles() {
    std::map<std::string, std::string> files;
    for (const char* top : {"C:\\PAR", "C:\\PLC"})
      for (const auto& e : std::filesystem::recursive_directory_iterator(Host(top)))
        if (e.is_regular_file()) {
          std::ifstream in(e.path(), std::ios::binary);
          files[e.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    return files;
  }
  // A job with the watcher closing its boxes; the boxes seen are in `seen`.
  void Watched(uint16_t message) {
    RestartWatch();
    watcher.Queue();
    Post(message);
  }
  // "Restore all" from C: with the options chosen.
  void RestoreAllFromC(const RestoreOptions& options) {
    menu->GetRestoreOptions() = options;
    Watched(menu::MSG_RESTORE_ALL_C);
  }
  // The closing box of a job (the last box seen), or an empty text.
  std::wstring LastBox() const { return seen.empty() ? L"" : seen.back().title + L"|" + seen.back().text; }
  static std::wstring W(const std::string& s) { return std::wstring(s.begin(), s.end()); }
};

TEST_F(BackupRestore, BackupPlcInCEmptiesThePlcBackupButNotItsPictures) {
  WriteBytes("C:\\PLCBAK\\STALE.TXT", "old");
  WriteBytes("C:\\PLCBAK\\IMGBIN\\OLD.BIN", "old picture");
  RestartWatch();
  watcher.Queue();
  Press({Soft(8), Soft(4), Soft(2)});
  EXPECT_FALSE(Exists("C:\\PLCBAK\\STALE.TXT"));
  EXPECT_TRUE(Exists("C:\\PLCBAK\\IMGBIN\\OLD.BIN"));
  EXPECT_TRUE(Same("C:\\PLC", "C:\\PLCBAK", "-x IMGBIN"));
  EXPECT_EQ(Bytes("C:\\PLCBAK\\IMGBIN\\P1.BIN"), "picture");
  EXPECT_EQ(menu->GetLastPercent(), 100);
  EXPECT_EQ(LastBox(), LS(3021) + L"|" + LS(3950) + L" 2 file(s) written to C:\\PLCBAK, 1 removed, 0 failed");
}

TEST_F(BackupRestore, BackupParInCCopiesFontSubFoldersOnlyAndLeavesHiddenFiles) {
  WriteBytes("C:\\PAR\\.SECRET", "hidden");
  RestartWatch();
  watcher.Queue();
  Press({Soft(8), Soft(4), Soft(1)});
  EXPECT_EQ(Bytes("C:\\PARBAK\\GENPAR.TXT"), Bytes("C:\\PAR\\GENPAR.TXT"));
  EXPECT_FALSE(Exists("C:\\PARBAK\\.SECRET"));
  EXPECT_FALSE(Exists("C:\\PARBAK\\FONT\\LOOSE.TXT"));
  EXPECT_EQ(Bytes("C:\\PARBAK\\FONT\\ARIAL\\A.FNT"), "arial");
  EXPECT_TRUE(Same("C:\\PAR\\DRIVE", "C:\\PARBAK\\DRIVE"));
  EXPECT_TRUE(Same("C:\\PAR\\TBKIN", "C:\\PARBAK\\TBKIN"));
  EXPECT_TRUE(Same("C:\\PAR\\FONT\\ARIAL", "C:\\PARBAK\\FONT\\ARIAL"));
  EXPECT_TRUE(Same("C:\\PAR", "C:\\PARBAK", "-x FONT -x .SECRET"));
  EXPECT_EQ(LastBox(), LS(3021) + L"|" + LS(3950) + L" 9 file(s) written to C:\\PARBAK, 0 removed, 0 failed");
}

TEST_F(BackupRestore, TheUsbFolderNameGoesUnderDAndOnlyAPlainNameIsTaken) {
  InsertUsb(true);
  RestartWatch();
  watcher.Queue();
  Press(Then(Then({Soft(8), Soft(4), Soft(8)}, Typed("keep")), {658}));
  EXPECT_STREQ(menu->GetUsbPath(0), "D:\\KEEP\\PARBAK");
  EXPECT_STREQ(menu->GetUsbPath(1), "D:\\KEEP\\PLCBAK");
  EXPECT_TRUE(Same("C:\\PLC", "D:\\KEEP\\PLCBAK"));
  EXPECT_EQ(Bytes("D:\\KEEP\\PARBAK\\GENPAR.TXT"), Bytes("C:\\PAR\\GENPAR.TXT"));
  EXPECT_EQ(Bytes("D:\\KEEP\\PARBAK\\FONT\\ARIAL\\A.FNT"), "arial");

  RestartWatch();
  watcher.Queue();
  Press({Soft(8), 658});  // empty name: the default folders
  EXPECT_STREQ(menu->GetUsbPath(0), "D:\\PARBAK");
  EXPECT_TRUE(Same("C:\\PLC", "D:\\PLCBAK"));

  for (const char* bad : {"..", "A\\B", "A/B", "C:X", "*", "X?"}) {
    std::filesystem::remove_all(Host("D:\\PLCBAK"));
    Press(Then(Then({Soft(4)}, Typed(bad)), {658}));
    EXPECT_FALSE(Exists("D:\\PLCBAK\\SYS-PLC")) << bad;
    EXPECT_STREQ(menu->GetUsbPath(1), "D:\\PLCBAK") << bad;
  }
}

TEST_F(BackupRestore, WithoutAUsbDriveTheUsbBoxComesBeforeAnyPassword) {
  InsertUsb(false);
  g_MainFrame.SetAccessLevel(0);
  Press({Soft(8), Soft(5)});
  PressWatched({Soft(8)});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, LS(1067));
}

// With only the origins chosen the erase removes only origin files that the backup does not hold
// and the machine does not read (XORGPAR.TXT); the origins file itself is put back.
TEST_F(BackupRestore, RestoreAllWithOnlyOriginsCopiesAndErasesOnlyOriginFiles) {
  WriteFiles({{"C:\\PARBAK\\ORGPAR.TXT", "000 = 7\r\n"}, {"C:\\PARBAK\\GENPAR.TXT", "000 = 8\r\n"},
              {"C:\\PARBAK\\001TLPAR.TXT", "DESC =X\r\n"}, {"C:\\PAR\\XORGPAR.TXT", "another origins"}});
  RestoreAllFromC({.EraseFirst = 1, .OriginsTable = 1, .Plc = 0, .CncParameters = 0});
  EXPECT_EQ(Bytes("C:\\PAR\\ORGPAR.TXT"), "000 = 7\r\n");
  EXPECT_FALSE(Exists("C:\\PAR\\XORGPAR.TXT"));
  ExpectFiles({{"C:\\PAR\\GENPAR.TXT", "000 = 1\r\n001 = 10\r\n"}, {"C:\\PLC\\SYS-PLC", "plc"}});
  EXPECT_TRUE(Exists("C:\\PAR\\001TLPAR.TXT"));
  EXPECT_TRUE(Exists("C:\\PAR\\FONT\\LOOSE.TXT"));
  EXPECT_TRUE(Exists("C:\\PAR\\DRIVE\\D1.TXT"));
  EXPECT_EQ(LastBox(), LS(1094) + L"|" + LS(3952) + L" 1 file(s) written from C:\\PARBAK, 1 removed, 0 failed");
}

// The fault: erase with CNC parameters but without PLC emptied C:\PLC and restored nothing there.
TEST_F(BackupRestore, RestoreAllErasesThePlcFolderOnlyWhenThePlcIsRestored) {
  Watched(menu::MSG_BACKUP_ALL_C);
  WriteBytes("C:\\PLCBAK\\SYS-PLC", "saved plc");
  WriteBytes("C:\\PLC\\EXTRA", "extra");
  RestoreAllFromC({.EraseFirst = 1, .Plc = 0, .CncParameters = 1});
  ExpectFiles({{"C:\\PLC\\SYS-PLC", "plc"}, {"C:\\PLC\\EXTRA", "extra"}});
  RestoreAllFromC({.EraseFirst = 1, .Plc = 1, .CncParameters = 0});
  EXPECT_EQ(Bytes("C:\\PLC\\SYS-PLC"), "saved plc");
  EXPECT_FALSE(Exists("C:\\PLC\\EXTRA"));
}

// The fault: a restore from a partial, damaged or empty backup deleted or overwrote the machine's
// files without a word (after "Erase all" from a backup holding only GENPAR.TXT, every axis file
// was gone). The whole backup is checked first: nothing on C: changes, and the box names every
// file missing or damaged.
TEST_F(BackupRestore, APartialDamagedOrEmptyBackupIsRefusedAndChangesNothing) {
  struct Case {
    const char* name;
    uint16_t message;
    RestoreOptions options;
    std::vector<const char*> removed;                      // from the whole backup
    std::vector<std::pair<const char*, std::string>> written;  // over the whole backup
    std::vector<std::string> missing, damaged;             // as the box names them
  };
  const RestoreOptions all{1, 0, 1, 1, 1, 1};  // erase first and every part but the .BIN files
  const RestoreOptions cnc{1, 0, 0, 0, 1, 1};
  const std::string random("\x8f\x00\x13=\xfe\x01\x7f""abc", 10);
  const Case cases[] = {
      {"only GENPAR.TXT left, restore all",
       menu::MSG_RESTORE_ALL_C,
       cnc,
       {"C:\\PARBAK\\0AXEPAR.TXT", "C:\\PARBAK\\1AXEPAR.TXT", "C:\\PARBAK\\CANPAR.TXT", "C:\\PARBAK\\ORGPAR.TXT"},
       {},
       {"C:\\PARBAK\\0AXEPAR.TXT", "C:\\PARBAK\\1AXEPAR.TXT", "C:\\PARBAK\\CANPAR.TXT"},
       {}},
      {"an axis file missing, restore PAR", menu::MSG_RESTORE_PAR_C, all, {"C:\\PARBAK\\1AXEPAR.TXT"}, {},
       {"C:\\PARBAK\\1AXEPAR.TXT"}, {}},
      {"a tool file missing, restore all with tools", menu::MSG_RESTORE_ALL_C, all, {"C:\\PARBAK\\001TLPAR.TXT"},
       {{"C:\\PARBAK\\002TLPAR.TXT", "DESC =X\r\n"}},
       {"C:\\PARBAK\\001TLPAR.TXT"}, {}},
      {"the PLC program missing, restore PLC", menu::MSG_RESTORE_PLC_C, all, {"C:\\PLCBAK\\SYS-PLC"},
       {{"C:\\PLCBAK\\OTHER", "other"}}, {"C:\\PLCBAK\\SYS-PLC"}, {}},
      {"0-byte GENPAR.TXT, restore PAR", menu::MSG_RESTORE_PAR_C, all, {}, {{"C:\\PARBAK\\GENPAR.TXT", ""}}, {},
       {"C:\\PARBAK\\GENPAR.TXT (empty)"}},
      {"an axis file of random bytes, restore all", menu::MSG_RESTORE_ALL_C, all, {},
       {{"C:\\PARBAK\\1AXEPAR.TXT", random}}, {}, {"C:\\PARBAK\\1AXEPAR.TXT (not a text file)"}},
      {"a line not of its form and an empty PLC program", menu::MSG_RESTORE_ALL_C, all, {},
       {{"C:\\PARBAK\\GENPAR.TXT", "000 = 1\r\nAXIS X = fast\r\n"}, {"C:\\PLCBAK\\SYS-PLC", ""},
        {"C:\\PARBAK\\001TLPAR.TXT", "END MILL\r\n"}},
       {},
       {"C:\\PARBAK\\001TLPAR.TXT (a line not of its form)", "C:\\PARBAK\\GENPAR.TXT (a line not of its form)",
        "C:\\PLCBAK\\SYS-PLC (empty)"}},
      {"both at once", menu::MSG_RESTORE_ALL_C, all, {"C:\\PARBAK\\CANPAR.TXT"},
       {{"C:\\PARBAK\\ORGPAR.TXT", ""}}, {"C:\\PARBAK\\CANPAR.TXT"}, {"C:\\PARBAK\\ORGPAR.TXT (empty)"}},
      {"an axis file missing on D:, restore all", menu::MSG_RESTORE_ALL_D, all, {"D:\\PARBAK\\0AXEPAR.TXT"}, {},
       {"D:\\PARBAK\\0AXEPAR.TXT"}, {}},
      {"damaged on D:, restore PAR", menu::MSG_RESTORE_PAR_D, all, {}, {{"D:\\PARBAK\\CANPAR.TXT", "000 = \r\n"}}, {},
       {"D:\\PARBAK\\CANPAR.TXT (a line not of its form)"}},
      {"empty program on D:, restore PLC", menu::MSG_RESTORE_PLC_D, all, {}, {{"D:\\PLCBAK\\SYS-PLC", ""}}, {},
       {"D:\\PLCBAK\\SYS-PLC (empty)"}},
  };
  InsertUsb(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* f : {"C:\\PARBAK", "C:\\PLCBAK", "D:\\PARBAK", "D:\\PLCBAK"}) std::filesystem::remove_all(Host(f));
    Watched(menu::MSG_BACKUP_ALL_C);  // makes the backup folders again
    Watched(menu::MSG_BACKUP_ALL_D);
    for (const char* path : c.removed) DeleteFileA(path);
    for (const auto& [path, bytes] : c.written) WriteBytes(path, bytes);
    WriteBytes("C:\\PAR\\OLD.TXT", "an extra file the erase would remove");
    const auto before = LiveFiles();
    menu->GetRestoreOptions() = c.options;
    Watched(c.message);
    EXPECT_EQ(LiveFiles(), before);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, LS(1123));
    const std::wstring& text = seen[0].text;
    EXPECT_EQ(text.rfind(LS(3954), 0), 0u) << W(std::string(text.begin(), text.end()));
    auto listed = [&](const std::vector<std::string>& names) {
      std::wstring out;
      for (const std::string& n : names) out += (out.empty() ? L"" : L", ") + W(n);
      return out;
    };
    std::wstring expected = LS(3954) + L" ";
    if (!c.missing.empty()) expected += L"\n" + LS(3955) + L" " + listed(c.missing);
    if (!c.damaged.empty()) expected += L"\n" + LS(3956) + L" " + listed(c.damaged);
    EXPECT_EQ(text, expected);
  }
}

// An empty backup (the folders that start-up creates) names the folders that hold nothing.
TEST_F(BackupRestore, AnEmptyBackupNamesItsEmptyFolders) {
  struct Case {
    const char* name;
    uint16_t message;
    RestoreOptions options;
    const char* missing;
  };
  const Case cases[] = {
      {"restore all", menu::MSG_RESTORE_ALL_C, {1, 0, 0, 0, 1, 1}, "C:\\PARBAK, C:\\PLCBAK"},
      {"restore all, tools only", menu::MSG_RESTORE_ALL_C, {1, 0, 1, 0, 0, 0}, "C:\\PARBAK\\TLPAR.TXT"},
      {"restore PAR", menu::MSG_RESTORE_PAR_C, {}, "C:\\PARBAK"},
      {"restore PLC", menu::MSG_RESTORE_PLC_C, {}, "C:\\PLCBAK"},
  };
  const auto before = LiveFiles();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    menu->GetRestoreOptions() = c.options;
    Watched(c.message);
    EXPECT_EQ(LiveFiles(), before);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, LS(3954) + L" \n" + LS(3955) + L" " + W(c.missing));
  }
}

// A whole backup goes back file by file for each kind of restore, the erase removing only the
// extra file, no side file left behind, and the closing box says what was done.
TEST_F(BackupRestore, AWholeBackupIsPutBackAndTheRestoreSaysWhatItDid) {
  InsertUsb(true);
  struct Case {
    const char* name;
    uint16_t message;
    RestoreOptions options;
    const char* box;
  };
  const Case cases[] = {
      {"PAR from C:", menu::MSG_RESTORE_PAR_C, {}, " 9 file(s) written from C:\\PARBAK, 0 removed, 0 failed"},
      {"PLC from C:", menu::MSG_RESTORE_PLC_C, {}, " 2 file(s) written from C:\\PLCBAK, 0 removed, 0 failed"},
      {"PAR from D:", menu::MSG_RESTORE_PAR_D, {}, " 9 file(s) written from D:\\PARBAK, 0 removed, 0 failed"},
      {"PLC from D:", menu::MSG_RESTORE_PLC_D, {}, " 2 file(s) written from D:\\PLCBAK, 0 removed, 0 failed"},
      {"all from C:, erase first", menu::MSG_RESTORE_ALL_C, {1, 0, 1, 1, 1, 1},
       " 11 file(s) written from C:\\PARBAK, C:\\PLCBAK, 1 removed, 0 failed"},
      {"all from D:, erase first", menu::MSG_RESTORE_ALL_D, {1, 0, 1, 1, 1, 1},
       " 11 file(s) written from D:\\PARBAK, D:\\PLCBAK, 1 removed, 0 failed"},
  };
  Watched(menu::MSG_BACKUP_ALL_C);
  EXPECT_EQ(LastBox(), LS(3021) + L"|" + LS(3950) + L" 11 file(s) written to C:\\PARBAK, C:\\PLCBAK, 0 removed, 0 failed");
  Watched(menu::MSG_BACKUP_ALL_D);
  const auto whole = LiveFiles();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFiles({{"C:\\PAR\\GENPAR.TXT", "000 = 2\r\n"}, {"C:\\PAR\\1AXEPAR.TXT", "000 = 99\r\n"},
                {"C:\\PAR\\DRIVE\\D1.TXT", "changed"}, {"C:\\PLC\\SYS-PLC", "changed"},
                {"C:\\PAR\\FONT\\ARIAL\\A.FNT", "changed"}});
    DeleteFileA("C:\\PAR\\CANPAR.TXT");
    if (c.options.EraseFirst) WriteBytes("C:\\PAR\\OLD.TXT", "an extra file");
    menu->GetRestoreOptions() = c.options;
    Watched(c.message);
    EXPECT_EQ(LastBox(), LS(1094) + L"|" + LS(3952) + W(c.box));
    const bool par = c.message != menu::MSG_RESTORE_PLC_C && c.message != menu::MSG_RESTORE_PLC_D;
    const bool plc = c.message != menu::MSG_RESTORE_PAR_C && c.message != menu::MSG_RESTORE_PAR_D;
    if (par) {
      EXPECT_TRUE(Same("C:\\PAR", "C:\\PARBAK", "-x FONT"));
      EXPECT_TRUE(Same("C:\\PAR\\FONT\\ARIAL", "C:\\PARBAK\\FONT\\ARIAL"));
    }
    if (plc) {
      EXPECT_TRUE(Same("C:\\PLC", "C:\\PLCBAK"));
    }
    if (par && plc) {
      EXPECT_EQ(LiveFiles(), whole);  // no side file, no extra file
    }
    // Put every file back for the next case.
    menu->GetRestoreOptions() = {1, 0, 1, 1, 1, 1};
    Watched(menu::MSG_RESTORE_ALL_C);
  }
}

TEST_F(BackupRestore, AMissingBackupFolderNeverEmptiesTheLiveOne) {
  InsertUsb(true);
  // D:\PARBAK absent: the erase of C:\PAR does not happen.
  RestoreOptions& o = menu->GetRestoreOptions();
  o = RestoreOptions{};
  o.EraseFirst = 1;
  const auto before = LiveFiles();
  Watched(menu::MSG_RESTORE_ALL_D);
  EXPECT_EQ(LiveFiles(), before);
}

TEST_F(BackupRestore, APlcRestoreFromDWithoutPicturesReportsOnceAndGoesOn) {
  InsertUsb(true);
  WriteBytes("D:\\PLCBAK\\SYS-PLC", "usb plc");
  seen.clear();
  PressWatched({Soft(8), Soft(5), Soft(4), 658});
  EXPECT_EQ(Bytes("C:\\PLC\\SYS-PLC"), "usb plc");
  int errors = 0;
  for (const Seen& s : seen) errors += s.text.rfind(LS(369), 0) == 0;
  EXPECT_EQ(errors, 1);
}

// "File .BIN" alone puts back only the channel configuration files; the erase never deletes one,
// whatever is chosen.
TEST_F(BackupRestore, BinFilesAreRestoredOnlyWhenChosenAndNeverErased) {
  WriteFiles({{"C:\\PAR\\CHCONF.BIN", "live bin"}, {"C:\\PAR\\CH1CHCONF.BIN", "live bin 1"},
              {"C:\\PLC\\CHCONF.BIN", "live plc bin"}});
  Watched(menu::MSG_BACKUP_ALL_C);
  WriteFiles({{"C:\\PARBAK\\CHCONF.BIN", "saved bin"}, {"C:\\PARBAK\\GENPAR.TXT", "000 = 5\r\n"},
              {"C:\\PLCBAK\\SYS-PLC", "saved plc"}});
  DeleteFileA("C:\\PARBAK\\CH1CHCONF.BIN");
  DeleteFileA("C:\\PLCBAK\\CHCONF.BIN");
  RestoreAllFromC(RestoreOptions{0, 1, 0, 0, 0, 0});
  ExpectFiles({{"C:\\PAR\\CHCONF.BIN", "saved bin"}, {"C:\\PAR\\GENPAR.TXT", "000 = 1\r\n001 = 10\r\n"},
               {"C:\\PLC\\SYS-PLC", "plc"}});

  // Erase with everything but the .BIN files: the .BIN files stay and are not replaced.
  WriteBytes("C:\\PAR\\CHCONF.BIN", "live bin");
  RestoreAllFromC(RestoreOptions{1, 0, 1, 0, 1, 1});
  ExpectFiles({{"C:\\PAR\\CHCONF.BIN", "live bin"}, {"C:\\PAR\\CH1CHCONF.BIN", "live bin 1"},
               {"C:\\PLC\\CHCONF.BIN", "live plc bin"}, {"C:\\PAR\\GENPAR.TXT", "000 = 5\r\n"}});
  EXPECT_EQ(Bytes("C:\\PLC\\SYS-PLC"), "saved plc");
}

// The main menu closes while a dialog of a backup or restore key is up, and the dialog is then
// confirmed: the function password (at User) and the restore options go into the key's copies,
// the USB folder name nowhere, and none into the dead menu (each was written into it after free,
// and the key's end cleared the password there); the key goes no further.
constexpr int SoftKey(int n) { return 649 + n; }

struct ClosedMenuCase {
  const char* name;
  int level;
  bool usb;
  std::vector<int> keys;    // the key that opens the dialog, after its menu's
  std::string typed;        // then confirmed with 658
  const std::type_info* dialog;
};

class MenuClosedUnderADialog : public BackupRestore, public testing::WithParamInterface<ClosedMenuCase> {};

TEST_P(MenuClosedUnderADialog, ItsAnswerGoesNowhere) {
  const ClosedMenuCase& c = GetParam();
  g_MainFrame.SetAccessLevel(c.level);
  InsertUsb(c.usb);
  PegPresentationManager::Watch alive(menu);
  bool shown = false;
  Probe* self = nullptr;
  int looks = 0;
  Probe close([&] {
    PegThing* front = FrontWindow();
    if (front == Root() || typeid(*front) != *c.dialog) {
      if (++looks < 100) self->Queue();
      return;
    }
    shown = true;
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, menu));
    Queue(Then(Typed(c.typed), {658}));
  });
  self = &close;
  close.Queue();
  Press(c.keys);
  menu = nullptr;
  EXPECT_TRUE(shown);
  EXPECT_EQ(alive.Get(), nullptr);
  EXPECT_EQ(FrontWindow(), Root());
  EXPECT_FALSE(Exists("C:\\PARBAK\\GENPAR.TXT"));
  EXPECT_FALSE(Exists("D:\\KEEP"));
}

INSTANTIATE_TEST_SUITE_P(
    BackupRestore, MenuClosedUnderADialog,
    testing::Values(ClosedMenuCase{"password", 0, false, {SoftKey(8), SoftKey(4), SoftKey(1)}, "705318", &typeid(PasswordDialog)},
                    ClosedMenuCase{"usb_folder", 3, true, {SoftKey(8), SoftKey(4), SoftKey(8)}, "keep", &typeid(TextEntryDialog)},
                    ClosedMenuCase{"restore_options", 3, false, {SoftKey(8), SoftKey(5), SoftKey(7)}, "", &typeid(RestoreDialog)}),
    [](const testing::TestParamInfo<ClosedMenuCase>& info) { return std::string(info.param.name); });

}  // namespace
