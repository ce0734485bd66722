// Backup and restore of C:\PAR and C:\PLC on mapped C: and D: trees, the copies compared with
// diff -r (scripts/setup.sh installs diffutils).
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/menu/MenuFixture.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "net/servers/NetScreens.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/menu/AccessLevelDialog.h"
#include "ui/widgets/ChoiceItems.h"

namespace {

class BackupRestore : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    g_MainFrame.SetAccessLevel(3);  // functions 3 and 4 open at once
    WriteFiles({{"C:\\PAR\\GENPAR.TXT", "gen"}, {"C:\\PAR\\TLPAR.TXT", "tools"},
                {"C:\\PAR\\ORGPAR.TXT", "origins"}, {"C:\\PAR\\DRIVE\\D1.TXT", "drive"},
                {"C:\\PAR\\TBKIN\\K1.TXT", "kin"}, {"C:\\PAR\\FONT\\LOOSE.TXT", "loose"},
                {"C:\\PAR\\FONT\\ARIAL\\A.FNT", "arial"}, {"C:\\PLC\\SYS-PLC", "plc"},
                {"C:\\PLC\\IMGBIN\\P1.BIN", "picture"}});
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
  // "Restore all" from C: with the options chosen.
  void RestoreAllFromC(const RestoreOptions& options) {
    menu->GetRestoreOptions() = options;
    Post(menu::MSG_RESTORE_ALL_C);
  }
};

TEST_F(BackupRestore, BackupPlcInCEmptiesThePlcBackupButNotItsPictures) {
  WriteBytes("C:\\PLCBAK\\STALE.TXT", "old");
  WriteBytes("C:\\PLCBAK\\IMGBIN\\OLD.BIN", "old picture");
  Press({Soft(8), Soft(4), Soft(2)});
  EXPECT_FALSE(Exists("C:\\PLCBAK\\STALE.TXT"));
  EXPECT_TRUE(Exists("C:\\PLCBAK\\IMGBIN\\OLD.BIN"));
  EXPECT_TRUE(Same("C:\\PLC", "C:\\PLCBAK", "-x IMGBIN"));
  EXPECT_EQ(Bytes("C:\\PLCBAK\\IMGBIN\\P1.BIN"), "picture");
  EXPECT_EQ(menu->GetLastPercent(), 100);
}

TEST_F(BackupRestore, BackupParInCCopiesFontSubFoldersOnlyAndLeavesHiddenFiles) {
  WriteBytes("C:\\PAR\\.SECRET", "hidden");
  Press({Soft(8), Soft(4), Soft(1)});
  EXPECT_EQ(Bytes("C:\\PARBAK\\GENPAR.TXT"), "gen");
  EXPECT_FALSE(Exists("C:\\PARBAK\\.SECRET"));
  EXPECT_FALSE(Exists("C:\\PARBAK\\FONT\\LOOSE.TXT"));
  EXPECT_EQ(Bytes("C:\\PARBAK\\FONT\\ARIAL\\A.FNT"), "arial");
  EXPECT_TRUE(Same("C:\\PAR\\DRIVE", "C:\\PARBAK\\DRIVE"));
  EXPECT_TRUE(Same("C:\\PAR\\TBKIN", "C:\\PARBAK\\TBKIN"));
  EXPECT_TRUE(Same("C:\\PAR\\FONT\\ARIAL", "C:\\PARBAK\\FONT\\ARIAL"));
}

TEST_F(BackupRestore, TheUsbFolderNameGoesUnderDAndOnlyAPlainNameIsTaken) {
  InsertUsb(true);
  Press(Then(Then({Soft(8), Soft(4), Soft(8)}, Typed("keep")), {658}));
  EXPECT_STREQ(menu->GetUsbPath(0), "D:\\KEEP\\PARBAK");
  EXPECT_STREQ(menu->GetUsbPath(1), "D:\\KEEP\\PLCBAK");
  EXPECT_TRUE(Same("C:\\PLC", "D:\\KEEP\\PLCBAK"));
  EXPECT_EQ(Bytes("D:\\KEEP\\PARBAK\\GENPAR.TXT"), "gen");
  EXPECT_EQ(Bytes("D:\\KEEP\\PARBAK\\FONT\\ARIAL\\A.FNT"), "arial");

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

TEST_F(BackupRestore, RestoreAllWithOnlyOriginsCopiesAndErasesOnlyOriginFiles) {
  WriteFiles({{"C:\\PARBAK\\ORGPAR.TXT", "saved origins"}, {"C:\\PARBAK\\GENPAR.TXT", "saved gen"},
              {"C:\\PARBAK\\TLPAR.TXT", "saved tools"}, {"C:\\PAR\\XORGPAR.TXT", "another origins"}});
  RestoreAllFromC({.EraseFirst = 1, .OriginsTable = 1, .Plc = 0, .CncParameters = 0});
  EXPECT_EQ(Bytes("C:\\PAR\\ORGPAR.TXT"), "saved origins");
  EXPECT_FALSE(Exists("C:\\PAR\\XORGPAR.TXT"));
  ExpectFiles({{"C:\\PAR\\GENPAR.TXT", "gen"}, {"C:\\PAR\\TLPAR.TXT", "tools"}, {"C:\\PLC\\SYS-PLC", "plc"}});
  EXPECT_TRUE(Exists("C:\\PAR\\FONT\\LOOSE.TXT"));
  EXPECT_TRUE(Exists("C:\\PAR\\DRIVE\\D1.TXT"));
}

// The fault: erase with CNC parameters but without PLC emptied C:\PLC and restored nothing there.
TEST_F(BackupRestore, RestoreAllErasesThePlcFolderOnlyWhenThePlcIsRestored) {
  WriteBytes("C:\\PARBAK\\GENPAR.TXT", "saved gen");
  WriteBytes("C:\\PLCBAK\\SYS-PLC", "saved plc");
  RestoreAllFromC({.EraseFirst = 1, .Plc = 0, .CncParameters = 1});
  EXPECT_EQ(Bytes("C:\\PLC\\SYS-PLC"), "plc");
  EXPECT_EQ(Bytes("C:\\PAR\\GENPAR.TXT"), "saved gen");
  EXPECT_EQ(Bytes("C:\\PAR\\DRIVE\\D1.TXT"), "drive");  // its backup holds nothing to put back
  RestoreAllFromC({.Plc = 1, .CncParameters = 0});
  EXPECT_EQ(Bytes("C:\\PLC\\SYS-PLC"), "saved plc");
}

// The fault: "Erase first" on the empty backup folders that start-up creates deleted GENPAR.TXT and
// the PLC program and restored nothing. A backup that lacks a part the restore puts back is
// refused with a box naming what is missing, and nothing on C: changes.
TEST_F(BackupRestore, AnEmptyOrIncompleteBackupIsRefusedAndChangesNothing) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> backup;
    uint16_t message;
    RestoreOptions options;
    const char* missing;
  };
  const RestoreOptions all{1, 0, 0, 0, 1, 1};  // erase first, PLC and CNC parameters
  const RestoreOptions tools{1, 0, 1, 0, 0, 0};
  const Case cases[] = {
      {"empty, restore all", {}, menu::MSG_RESTORE_ALL_C, all, "C:\\PARBAK, C:\\PLCBAK"},
      {"no PLC program", {{"C:\\PARBAK\\GENPAR.TXT", "saved"}}, menu::MSG_RESTORE_ALL_C, all, "C:\\PLCBAK"},
      {"only tools and origins", {{"C:\\PARBAK\\TLPAR.TXT", "t"}, {"C:\\PARBAK\\ORGPAR.TXT", "o"},
                                  {"C:\\PLCBAK\\SYS-PLC", "p"}}, menu::MSG_RESTORE_ALL_C, all, "C:\\PARBAK"},
      {"no tools table", {{"C:\\PARBAK\\GENPAR.TXT", "saved"}}, menu::MSG_RESTORE_ALL_C, tools,
       "C:\\PARBAK\\TLPAR.TXT"},
      {"empty, restore PAR", {}, menu::MSG_RESTORE_PAR_C, all, "C:\\PARBAK"},
      {"empty, restore PLC", {}, menu::MSG_RESTORE_PLC_C, all, "C:\\PLCBAK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* f : {"C:\\PARBAK", "C:\\PLCBAK"}) {
      std::filesystem::remove_all(Host(f));
      CreateDirectoryA(f, nullptr);
    }
    for (const auto& [path, bytes] : c.backup) WriteBytes(path, bytes);
    menu->GetRestoreOptions() = c.options;
    RestartWatch();
    watcher.Queue();
    Post(c.message);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, LS(1123));
    EXPECT_EQ(seen[0].text, LS(1102) + L" " + std::wstring(c.missing, c.missing + std::strlen(c.missing)));
    ExpectFiles({{"C:\\PAR\\GENPAR.TXT", "gen"}, {"C:\\PAR\\TLPAR.TXT", "tools"},
                 {"C:\\PAR\\ORGPAR.TXT", "origins"}, {"C:\\PAR\\DRIVE\\D1.TXT", "drive"},
                 {"C:\\PLC\\SYS-PLC", "plc"}});
  }
}

TEST_F(BackupRestore, AMissingBackupFolderNeverEmptiesTheLiveOne) {
  InsertUsb(true);
  // D:\PARBAK absent: the erase of C:\PAR does not happen.
  RestoreOptions& o = menu->GetRestoreOptions();
  o = RestoreOptions{};
  o.EraseFirst = 1;
  seen.clear();
  lastFront = nullptr;
  watcher.Queue();  // closes the reading-error boxes
  Post(menu::MSG_RESTORE_ALL_D);
  EXPECT_EQ(Bytes("C:\\PAR\\GENPAR.TXT"), "gen");
  EXPECT_EQ(Bytes("C:\\PLC\\SYS-PLC"), "plc");
  Run();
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
              {"C:\\PLC\\CHCONF.BIN", "live plc bin"}, {"C:\\PARBAK\\CHCONF.BIN", "saved bin"},
              {"C:\\PARBAK\\GENPAR.TXT", "saved gen"}, {"C:\\PARBAK\\TLPAR.TXT", "saved tools"},
              {"C:\\PLCBAK\\SYS-PLC", "saved plc"}});
  RestoreAllFromC(RestoreOptions{0, 1, 0, 0, 0, 0});
  ExpectFiles({{"C:\\PAR\\CHCONF.BIN", "saved bin"}, {"C:\\PAR\\GENPAR.TXT", "gen"},
               {"C:\\PAR\\TLPAR.TXT", "tools"}, {"C:\\PLC\\SYS-PLC", "plc"}});

  // Erase with everything but the .BIN files: the .BIN files stay and are not replaced.
  WriteBytes("C:\\PAR\\CHCONF.BIN", "live bin");
  RestoreAllFromC(RestoreOptions{1, 0, 1, 0, 1, 1});
  ExpectFiles({{"C:\\PAR\\CHCONF.BIN", "live bin"}, {"C:\\PAR\\CH1CHCONF.BIN", "live bin 1"},
               {"C:\\PLC\\CHCONF.BIN", "live plc bin"}, {"C:\\PAR\\GENPAR.TXT", "saved gen"}});
  EXPECT_EQ(Bytes("C:\\PAR\\ORGPAR.TXT"), "origins");  // origins not chosen: neither erased nor copied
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
