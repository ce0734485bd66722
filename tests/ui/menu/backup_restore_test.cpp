// Backup and restore of C:\PAR and C:\PLC on mapped C: and D: trees, the copies compared with
// diff -r (scripts/setup.sh installs diffutils).
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/menu/MenuFixture.h"

#include <cstdio>
#include <algorithm>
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

#include "core/ParamFileChecks.h"
#include "io/mlink/MLINK_Module.h"
#include "iso/IsoChannel.h"
#include "net/servers/NetScreens.h"
#include "platform/gui/PegPresentationManager.h"
#include "tests/TestPaths.h"
#include "ui/menu/AccessLevelDialog.h"
#include "ui/menu/BackupFiles.h"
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
  // diff -r of two machine folders: true when they hold the same files, the backup's hidden
  // list of its files aside.
  bool Same(const char* a, const char* b, const std::string& extra = "") {
    std::string cmd = "diff -r -x " + std::string(backup::kListName) + " " + extra + " '" + Host(a) + "' '" + Host(b) +
                      "' > /dev/null 2>&1";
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
  // The closing box's line for files checked by kind only.
  static std::wstring Unchecked(const std::string& names) { return L"\n" + LS(3969) + L" " + W(names); }
};

// Whole files as the machine writes them: a numbered parameter file (numbers 0..count-1, the
// first with `first`), a tool file (its 30 keys), a PLC program.
std::string Numbered(int count, int first = 0) {
  std::string text;
  for (int n = 0; n < count; ++n) {
    char line[32];
    std::snprintf(line, sizeof line, "%03d = %d\r\n", n, n ? 0 : first);
    text += line;
  }
  return text;
}
std::string Tool(const char* description) {
  std::string text = std::string("DESC     =") + description + "\r\n";
  for (const char* key : {"NPOS     =", "LEN1     =", "LEN2     =", "R        =", "WIDTH    =", "OLEN1    =",
                          "OLEN2    =", "OR       =", "OWIDTH   =", "FORM_Q   =", "S        =", "F_G94    =",
                          "F_G95    =", "Vc       =", "Fz       =", "K        =", "TYPE TOOL=", "STATUS   =",
                          "TLIFE    =", "TWORK    =", "TWINFAM  =", "CT-LTOL  =", "CT-RTOL  =", "CT-LOFS  =",
                          "CT-ROFS  =", "CT-TRPM  =", "CT-VPLC  =", "ALARM ms =", "S O.LOAD ="})
    text += std::string(key) + "0\r\n";
  return text;
}
std::string Program(int value) { return "[U200]=" + std::to_string(value) + "\r\n"; }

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
  const std::string origins = Numbered(2000, 7);
  WriteFiles({{"C:\\PARBAK\\ORGPAR.TXT", origins.c_str()}, {"C:\\PARBAK\\GENPAR.TXT", "000 = 8\r\n"},
              {"C:\\PARBAK\\001TLPAR.TXT", "DESC =X\r\n"}, {"C:\\PAR\\XORGPAR.TXT", "another origins"}});
  RestoreAllFromC({.EraseFirst = 1, .OriginsTable = 1, .Plc = 0, .CncParameters = 0});
  EXPECT_EQ(Bytes("C:\\PAR\\ORGPAR.TXT"), origins);
  EXPECT_FALSE(Exists("C:\\PAR\\XORGPAR.TXT"));
  ExpectFiles({{"C:\\PAR\\GENPAR.TXT", "000 = 1\r\n001 = 10\r\n"}, {"C:\\PLC\\SYS-PLC", "plc"}});
  EXPECT_TRUE(Exists("C:\\PAR\\001TLPAR.TXT"));
  EXPECT_TRUE(Exists("C:\\PAR\\FONT\\LOOSE.TXT"));
  EXPECT_TRUE(Exists("C:\\PAR\\DRIVE\\D1.TXT"));
  EXPECT_EQ(LastBox(), LS(1094) + L"|" + LS(3952) + L" 1 file(s) written from C:\\PARBAK, 1 removed, 0 failed" +
                           Unchecked("C:\\PARBAK"));
}

// The fault: erase with CNC parameters but without PLC emptied C:\PLC and restored nothing there.
TEST_F(BackupRestore, RestoreAllErasesThePlcFolderOnlyWhenThePlcIsRestored) {
  WriteBytes("C:\\PLC\\SYS-PLC", "saved plc");
  Watched(menu::MSG_BACKUP_ALL_C);
  WriteBytes("C:\\PLC\\SYS-PLC", "plc");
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
       {{"C:\\PARBAK\\002TLPAR.TXT", Tool("X")}},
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
  WriteBytes("D:\\PLCBAK\\SYS-PLC", Program(7));
  seen.clear();
  PressWatched({Soft(8), Soft(5), Soft(4), 658});
  EXPECT_EQ(Bytes("C:\\PLC\\SYS-PLC"), Program(7));
  int errors = 0;
  for (const Seen& s : seen) errors += s.text.rfind(LS(369), 0) == 0;
  EXPECT_EQ(errors, 1);
}

// "File .BIN" alone puts back only the channel configuration files; the erase never deletes one,
// whatever is chosen.
TEST_F(BackupRestore, BinFilesAreRestoredOnlyWhenChosenAndNeverErased) {
  WriteFiles({{"C:\\PAR\\CHCONF.BIN", "saved bin"}, {"C:\\PAR\\GENPAR.TXT", "000 = 5\r\n"},
              {"C:\\PLC\\SYS-PLC", "saved plc"}});
  Watched(menu::MSG_BACKUP_ALL_C);
  WriteFiles({{"C:\\PAR\\CHCONF.BIN", "live bin"}, {"C:\\PAR\\CH1CHCONF.BIN", "live bin 1"},
              {"C:\\PLC\\CHCONF.BIN", "live plc bin"}, {"C:\\PAR\\GENPAR.TXT", "000 = 1\r\n001 = 10\r\n"},
              {"C:\\PLC\\SYS-PLC", "plc"}});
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

// ---- The checks of a backup's files ---------------------------------------------------------

// A drive's file as the drive test writes it: SGDV, rotary motor.
std::string DriveFile() {
  DriveParamTable t{};
  MLINK_Module::SetParamNamesSGDVRotary(t);
  std::string text = "Type axe=SGDV-R70A11A\r\n";
  for (int k = 0; k < t.count; ++k) {
    char line[120];
    std::snprintf(line, sizeof line, "%x=%d (%s)\r\n", unsigned(t.number[k]), 100 + k, t.name[k]);
    text += line;
  }
  return text;
}

// A 2 x 2 picture of the macro screens' format, without palette.
std::string Picture() {
  std::string bytes(8 + 28, '\0');
  bytes += std::string("\x01\x08\x00\x02\x00\x02", 6) + std::string(10, '\0') + "\x11\x22\x33\x44";
  return bytes;
}

std::string Random(size_t n) {
  std::string bytes;
  for (size_t i = 0; i < n; ++i) bytes += static_cast<char>((i * 7919 + 13) % 256);
  return bytes;
}

// The first `lines` lines of a text, each with its line end, and `more` characters after them.
std::string FirstLines(const std::string& text, int lines, size_t more = 0) {
  size_t at = 0;
  for (int k = 0; k < lines; ++k) at = text.find('\n', at) + 1;
  return text.substr(0, at + more);
}

// The machine with a file of every kind a restore checks, whole: its parameter and tool files,
// the active macro list and a channel configuration file, the shipped PLC program and others,
// a drive's file, a kinematics table and pictures.
class BackupKinds : public BackupRestore {
 protected:
  void SetUp() override {
    BackupRestore::SetUp();
    std::ifstream in(std::string(CNC_TEST_DATA_DIR) + "/C/PLC/SYS-PLC-0", std::ios::binary);
    plc = std::string(std::istreambuf_iterator<char>(in), {});
    ASSERT_NE(std::count(plc.begin(), plc.end(), '\n'), 0);
    axis = Numbered(150, 11);
    for (const auto& [path, bytes] : Files()) WriteBytes(path, bytes);
  }
  std::vector<std::pair<const char*, std::string>> Files() const {
    return {{"C:\\PAR\\GENPAR.TXT", Numbered(1000, 1)},
            {"C:\\PAR\\0AXEPAR.TXT", Numbered(150, 10)},
            {"C:\\PAR\\1AXEPAR.TXT", axis},
            {"C:\\PAR\\CANPAR.TXT", Numbered(100, 3)},
            {"C:\\PAR\\ORGPAR.TXT", Numbered(2000)},
            {"C:\\PLC\\SYS-PLC", Program(1)},
            {"C:\\PLC\\IMGBIN\\P1.BIN", Picture()},
            {"C:\\PAR\\001TLPAR.TXT", Tool("END MILL D10")},
            {"C:\\PAR\\MANUAL_LIST_ACTIVE.BIN", std::string(8, '\0')},
            {"C:\\PAR\\CHCONF.BIN", "channel configuration"},
            {"C:\\PLC\\SYS-PLC-0", plc},
            {"C:\\PLC\\SYS-PLC.TXT", Program(3)},
            {"C:\\PAR\\DRIVE\\0SGDVPAR.TXT", DriveFile()},
            {"C:\\PAR\\TBKIN\\TBKIN1-1.TXT",
             "#START_HEADER\r\n#TYPE=1\r\n#NR_TRASF=1\r\n#END_HEADER\r\n#START_TRASF\r\n#ROT_Z=C\r\n#END_TRASF\r\n"},
            {"C:\\PLC\\IMGBIN\\P2.BIN", Picture()}};
  }
  // A damaged file as the refusal names it: the path, and the start of the reason.
  struct Named {
    std::string path;
    std::wstring reason;
  };
  // Restores everything from `drive` with each file of `damaged` written first; the restore
  // must refuse, change nothing and name each file with its reason.
  void ExpectRefused(char drive, const std::vector<std::pair<std::string, std::string>>& damaged,
                     const std::vector<Named>& named) {
    for (const auto& [path, bytes] : damaged) WriteBytes(path.c_str(), bytes);
    const auto before = LiveFiles();
    menu->GetRestoreOptions() = {1, 1, 1, 1, 1, 1};
    Watched(drive == 'C' ? menu::MSG_RESTORE_ALL_C : menu::MSG_RESTORE_ALL_D);
    EXPECT_EQ(LiveFiles(), before);
    ASSERT_EQ(seen.size(), 1u);
    const std::wstring& text = seen[0].text;
    EXPECT_EQ(text.rfind(LS(3954), 0), 0u) << W(std::string(text.begin(), text.end()));
    for (const Named& n : named)
      EXPECT_NE(text.find(W(n.path) + L" (" + n.reason), std::wstring::npos)
          << n.path << " in " << std::string(text.begin(), text.end());
  }
  static std::wstring Formatted(int32_t id, int line) {
    wchar_t text[200];
    std::swprintf(text, std::size(text), LS(id).c_str(), line);
    return text;
  }
  std::string plc, axis;
};

// The builder's fault: 1AXEPAR.TXT cut to lines 000-100 (on CR LF) and SYS-PLC-0 cut to 21 of its
// lines were restored with "Restore done", and 4,096 random bytes under a PLC program's, a .BIN
// file's or a drive file's name passed. Each backup folder's list of sizes and checksums finds
// every cut, the program that still compiles too; a file is named with what its kind finds.
TEST_F(BackupKinds, EveryFileIsCheckedAgainstItsBackupsListBeforeAnyIsWritten) {
  const std::string cutAxis = FirstLines(axis, 101);
  const std::string cutPlc = FirstLines(plc, 21);
  ASSERT_EQ(IsoChannel::CheckSystemProgram("SYS-PLC-0", cutPlc), 0);  // it compiles
  const std::string midPlc = FirstLines(plc, 15, 9);
  const int midLine = static_cast<int>(std::count(midPlc.begin(), midPlc.end(), '\n')) + 1;
  const std::string random = Random(4096);
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, std::string>> damaged;
    std::vector<Named> named;
  };
  const Case cases[] = {
      {"an axis file cut at a line end", {{"C:\\PARBAK\\1AXEPAR.TXT", cutAxis}},
       {{"C:\\PARBAK\\1AXEPAR.TXT", L"parameter(s) 101-149 missing)"}}},
      {"an axis file cut inside a line", {{"C:\\PARBAK\\1AXEPAR.TXT", FirstLines(axis, 100, 5)}},
       {{"C:\\PARBAK\\1AXEPAR.TXT", Formatted(3961, 101) + L")"}}},
      {"the PLC program cut at a line end", {{"C:\\PLCBAK\\SYS-PLC-0", cutPlc}}, {{"C:\\PLCBAK\\SYS-PLC-0", LS(3968) + L")"}}},
      {"the PLC program cut inside a line", {{"C:\\PLCBAK\\SYS-PLC-0", midPlc}},
       {{"C:\\PLCBAK\\SYS-PLC-0", Formatted(3965, midLine) + L")"}}},
      {"random bytes under each kind's name",
       {{"C:\\PLCBAK\\SYS-PLC.TXT", random}, {"C:\\PARBAK\\CHCONF.BIN", random},
        {"C:\\PARBAK\\DRIVE\\0SGDVPAR.TXT", random}, {"C:\\PARBAK\\TBKIN\\TBKIN1-1.TXT", random},
        {"C:\\PLCBAK\\IMGBIN\\P2.BIN", random}, {"C:\\PARBAK\\MANUAL_LIST_ACTIVE.BIN", random},
        {"C:\\PARBAK\\001TLPAR.TXT", random}, {"C:\\PARBAK\\1AXEPAR.TXT", random}},
       {{"C:\\PLCBAK\\SYS-PLC.TXT", LS(3965).substr(0, 17)}, {"C:\\PARBAK\\CHCONF.BIN", LS(3968) + L")"},
        {"C:\\PARBAK\\DRIVE\\0SGDVPAR.TXT", LS(3959) + L")"}, {"C:\\PARBAK\\TBKIN\\TBKIN1-1.TXT", LS(3959) + L")"},
        {"C:\\PLCBAK\\IMGBIN\\P2.BIN", LS(3967) + L")"}, {"C:\\PARBAK\\MANUAL_LIST_ACTIVE.BIN", LS(3967) + L")"},
        {"C:\\PARBAK\\001TLPAR.TXT", LS(3959) + L")"}, {"C:\\PARBAK\\1AXEPAR.TXT", LS(3959) + L")"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Watched(menu::MSG_BACKUP_ALL_C);
    ASSERT_EQ(LastBox().rfind(LS(3021) + L"|", 0), 0u);
    ExpectRefused('C', c.damaged, c.named);
    if (HasFatalFailure()) return;
  }
  // A file the list names that is no longer in the backup is missing.
  Watched(menu::MSG_BACKUP_ALL_C);
  DeleteFileA("C:\\PARBAK\\TBKIN\\K1.TXT");
  {
    const auto before = LiveFiles();
    menu->GetRestoreOptions() = {1, 1, 1, 1, 1, 1};
    Watched(menu::MSG_RESTORE_ALL_C);
    EXPECT_EQ(LiveFiles(), before);
    EXPECT_EQ(LastBox(), LS(1123) + L"|" + LS(3954) + L" \n" + LS(3955) + L" C:\\PARBAK\\TBKIN\\K1.TXT");
  }
  // A whole backup goes back, and the box says nothing of files checked by kind only.
  Watched(menu::MSG_BACKUP_ALL_C);
  for (const auto& [path, bytes] : Files()) WriteBytes(path, "changed");
  menu->GetRestoreOptions() = {1, 1, 1, 1, 1, 1};
  Watched(menu::MSG_RESTORE_ALL_C);
  EXPECT_EQ(LastBox().rfind(LS(1094) + L"|" + LS(3952), 0), 0u) << W(std::string(LastBox().begin(), LastBox().end()));
  EXPECT_EQ(LastBox().find(LS(3969)), std::wstring::npos);
  for (const auto& [path, bytes] : Files()) EXPECT_EQ(Bytes(path), bytes) << path;
}

// The checks of a drive's files: the per-axis file as the drive test writes it, a family's
// defaults by the form of their lines only.
TEST(BackupFileChecks, DriveFilesHoldTheirFamilysHeaderAndList) {
  using F = backup::Fault;
  const std::string whole = DriveFile();
  const struct {
    const char* name;
    std::string bytes;
    F::What what;
  } cases[] = {
      {"0SGDVPAR.TXT", whole, F::None},
      {"7SGDVPAR.TXT", whole, F::None},
      {"0SGDVPAR.TXT", FirstLines(whole, 30), F::Missing},
      {"0SGDVPAR.TXT", FirstLines(whole, 30, 6), F::NotItsForm},  // cut inside its last line
      {"0SGDVPAR.TXT", whole.substr(whole.find('\n') + 1), F::NotItsForm},  // no header
      {"0SGDHPAR.TXT", whole, F::NotItsForm},  // the header names another family
      {"0SGDVPAR.TXT", Random(4096), F::NotText},
      {"SGDVDEF.TXT", FirstLines(whole, 5), F::None},
      {"SGDVDEF.TXT", "50A = 8449\r\n0x100=40\r\n", F::None},
      {"SGDVDEF.TXT", "50A = eight\r\n", F::NotItsForm},
  };
  for (const auto& c : cases) {
    const backup::Kind kind = backup::KindOf("C:\\PAR\\DRIVE", c.name);
    const F f = kind == backup::Kind::Drive ? backup::CheckDrive(c.name, c.bytes) : backup::CheckDriveDefaults(c.bytes);
    EXPECT_EQ(f.what, c.what) << c.name << ": " << c.bytes.substr(0, 40);
  }
  EXPECT_EQ(backup::CheckDrive("0SGDVPAR.TXT", FirstLines(whole, 30)).entries, "0x600");
  EXPECT_EQ(backup::KindOf("C:\\PAR\\DRIVE", "8SGDVPAR.TXT"), backup::Kind::Other);
  EXPECT_EQ(backup::KindOf("C:\\PAR", "0SGDVPAR.TXT"), backup::Kind::Other);
}

// Each folder a backup fills holds the list of its files beside them: hidden, so that the
// folder copies, the restores and the start-up pass it by; its checksums are CRC-32's (Python's
// zlib reads the same).
TEST_F(BackupKinds, EachBackupFolderListsItsFilesInAHiddenFile) {
  InsertUsb(true);
  Watched(menu::MSG_BACKUP_ALL_D);
  for (const char* folder : {"D:\\PARBAK", "D:\\PARBAK\\DRIVE", "D:\\PARBAK\\TBKIN", "D:\\PARBAK\\FONT\\ARIAL",
                             "D:\\PLCBAK", "D:\\PLCBAK\\IMGBIN"}) {
    SCOPED_TRACE(folder);
    const std::string path = std::string(folder) + "\\" + backup::kListName;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_HIDDEN, 0u);
    backup::List list;
    ASSERT_TRUE(backup::ReadList(folder, &list));
    // The visible files of the folder, "<name> <size> <crc32>" a line, as Python's zlib reads them.
    const std::string out = Host("C:\\TEMP") + "/crc.txt";
    const std::string py = "python3 -c \"import os,sys,zlib\n"
                           "for n in sorted(os.listdir(sys.argv[1])):\n"
                           "  p = os.path.join(sys.argv[1], n)\n"
                           "  if os.path.isfile(p) and not n.startswith('.'):\n"
                           "    d = open(p, 'rb').read(); print(n, len(d), zlib.crc32(d))\" '" +
                           Host(folder) + "' > '" + out + "'";
    std::filesystem::create_directories(Host("C:\\TEMP"));
    ASSERT_EQ(std::system(py.c_str()), 0);
    std::ifstream in(out);
    std::string expected((std::istreambuf_iterator<char>(in)), {}), listed;
    for (const auto& [name, e] : list) listed += name + " " + std::to_string(e.size) + " " + std::to_string(e.checksum) + "\n";
    EXPECT_EQ(listed, expected);
    EXPECT_FALSE(list.empty());
  }
  EXPECT_EQ(paramfiles::KindOf(backup::kListName), paramfiles::Kind::None);
  // A list cut anywhere is no list.
  std::string text;
  ASSERT_TRUE(backup::ReadWhole("D:\\PARBAK\\.BACKUP.LST", &text));
  backup::List list;
  EXPECT_TRUE(backup::ParseList(text, &list));
  for (size_t cut = 0; cut < text.size(); cut += 11) EXPECT_FALSE(backup::ParseList(text.substr(0, cut), &list)) << cut;
}

// A backup made as the folders always were, without the lists (an older machine's on the USB
// drive): each file is checked by its kind, a file damaged that way is refused, and the closing
// box names the folders that could not be checked whole. A PLC program cut at a line end that
// still compiles is what only the list finds.
TEST_F(BackupKinds, ABackupWithoutItsListsIsCheckedByKindAndTheBoxSaysSo) {
  InsertUsb(true);
  auto backupWithoutLists = [&] {
    Watched(menu::MSG_BACKUP_ALL_D);
    for (const auto& e : std::filesystem::recursive_directory_iterator(Host("D:\\")))
      if (e.path().filename() == backup::kListName) std::filesystem::remove(e.path());
  };
  const std::string random = Random(4096);
  const struct {
    const char* label;
    std::vector<std::pair<std::string, std::string>> damaged;
    std::vector<Named> named;
  } cases[] = {
      {"an axis file cut at a line end", {{"D:\\PARBAK\\1AXEPAR.TXT", FirstLines(axis, 101)}},
       {{"D:\\PARBAK\\1AXEPAR.TXT", L"parameter(s) 101-149 missing)"}}},
      {"a tool file cut at a line end", {{"D:\\PARBAK\\001TLPAR.TXT", FirstLines(Tool("END MILL D10"), 28)}},
       {{"D:\\PARBAK\\001TLPAR.TXT", L"parameter(s) ALARM ms, S O.LOAD missing)"}}},
      {"the PLC program cut inside a line", {{"D:\\PLCBAK\\SYS-PLC-0", FirstLines(plc, 15, 9)}},
       {{"D:\\PLCBAK\\SYS-PLC-0", LS(3965).substr(0, 17)}}},
      {"a drive's file cut at a line end", {{"D:\\PARBAK\\DRIVE\\0SGDVPAR.TXT", FirstLines(DriveFile(), 30)}},
       {{"D:\\PARBAK\\DRIVE\\0SGDVPAR.TXT", L"parameter(s) 0x600 missing)"}}},
      {"random bytes under each kind's name",
       {{"D:\\PLCBAK\\SYS-PLC.TXT", random}, {"D:\\PARBAK\\DRIVE\\0SGDVPAR.TXT", random},
        {"D:\\PARBAK\\TBKIN\\TBKIN1-1.TXT", random}, {"D:\\PLCBAK\\IMGBIN\\P2.BIN", random},
        {"D:\\PARBAK\\MANUAL_LIST_ACTIVE.BIN", random}, {"D:\\PARBAK\\1AXEPAR.TXT", random}},
       {{"D:\\PLCBAK\\SYS-PLC.TXT", LS(3965).substr(0, 17)}, {"D:\\PARBAK\\DRIVE\\0SGDVPAR.TXT", LS(3959) + L")"},
        {"D:\\PARBAK\\TBKIN\\TBKIN1-1.TXT", LS(3959) + L")"}, {"D:\\PLCBAK\\IMGBIN\\P2.BIN", LS(3967) + L")"},
        {"D:\\PARBAK\\MANUAL_LIST_ACTIVE.BIN", LS(3967) + L")"}, {"D:\\PARBAK\\1AXEPAR.TXT", LS(3959) + L")"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    backupWithoutLists();
    ExpectRefused('D', c.damaged, c.named);
    if (HasFatalFailure()) return;
  }
  // Whole, and cut where its kind cannot tell: restored, and the box says what was not checked
  // whole.
  backupWithoutLists();
  WriteBytes("D:\\PLCBAK\\SYS-PLC-0", FirstLines(plc, 21));
  for (const auto& [path, bytes] : Files()) WriteBytes(path, "changed");
  menu->GetRestoreOptions() = {1, 1, 1, 1, 1, 1};
  Watched(menu::MSG_RESTORE_ALL_D);
  EXPECT_EQ(LastBox(), LS(1094) + L"|" + LS(3952) +
                           L" 18 file(s) written from D:\\PARBAK, D:\\PLCBAK, 0 removed, 0 failed" +
                           Unchecked("D:\\PARBAK, D:\\PARBAK\\DRIVE, D:\\PARBAK\\TBKIN, D:\\PLCBAK, D:\\PLCBAK\\IMGBIN, "
                                     "D:\\PARBAK\\FONT\\ARIAL"));
  EXPECT_EQ(Bytes("C:\\PLC\\SYS-PLC-0"), FirstLines(plc, 21));
  EXPECT_EQ(Bytes("C:\\PAR\\DRIVE\\0SGDVPAR.TXT"), DriveFile());
}

// A password file (the FTP settings) stays its owner's alone in the backup and when it is
// restored; the other files keep the usual permissions.
TEST_F(BackupRestore, APasswordFileStaysItsOwnersInTheBackupAndBack) {
  WriteBytes("C:\\PAR\\FTPCONF.TXT", "#START_CONF_FTP#\r\n");
  ASSERT_EQ(krn::SetOwnerOnly("C:\\PAR\\FTPCONF.TXT"), 0);
  auto others = [&](const char* path) {
    return std::filesystem::status(Host(path)).permissions() &
           (std::filesystem::perms::group_all | std::filesystem::perms::others_all);
  };
  Watched(menu::MSG_BACKUP_PAR_C);
  EXPECT_EQ(Bytes("C:\\PARBAK\\FTPCONF.TXT"), "#START_CONF_FTP#\r\n");
  EXPECT_EQ(others("C:\\PARBAK\\FTPCONF.TXT"), std::filesystem::perms::none);
  EXPECT_NE(others("C:\\PARBAK\\GENPAR.TXT"), std::filesystem::perms::none);
  std::filesystem::remove(Host("C:\\PAR\\FTPCONF.TXT"));
  Watched(menu::MSG_RESTORE_PAR_C);
  EXPECT_EQ(Bytes("C:\\PAR\\FTPCONF.TXT"), "#START_CONF_FTP#\r\n");
  EXPECT_EQ(others("C:\\PAR\\FTPCONF.TXT"), std::filesystem::perms::none);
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
