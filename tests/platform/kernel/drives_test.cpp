// Drive mapping: case-insensitive lookup, separators, refusal of paths that leave the drive.
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/platform/kernel/test_root.h"

namespace {

using krn_test::ReadHostFile;
using krn_test::TestRoot;

// Maps DOS-style paths to host paths below a temporary root and checks both the resulting names
// and the refusals. TestRoot supplies the root folder, Host() turns a path that must resolve into
// its host path, and tests of refusal call krn::HostPath directly. The same mapping is then
// exercised through fopen and the Win32-style file calls, which must refuse what HostPath refuses.
// Tests that change the root or the free space override put it back, since these are set through
// free functions and not held by the fixture.
class DrivesTest : public ::testing::Test {
 protected:
  TestRoot root_;
  std::string Host(const char* path) {
    std::string host;
    EXPECT_TRUE(krn::HostPath(path, &host)) << path;
    return host;
  }
};

TEST_F(DrivesTest, DriveLetterMapsToFolderUnderRoot) {
  EXPECT_EQ(Host("C:\\PAR\\GENPAR.TXT"), root_.host("C/PAR/GENPAR.TXT"));
  // A bare drive gives the drive's folder itself, without a trailing slash.
  EXPECT_EQ(Host("c:\\"), root_.host("C"));
}

TEST_F(DrivesTest, PathWithoutDriveIsOnDriveC) {
  EXPECT_EQ(Host("\\SYS\\SN.TXT"), root_.host("C/SYS/SN.TXT"));
  EXPECT_EQ(Host("SYS/SN.TXT"), root_.host("C/SYS/SN.TXT"));
}

TEST_F(DrivesTest, BothSeparatorsAreAccepted) {
  EXPECT_EQ(Host("C:/TEMP/a.txt"), Host("C:\\TEMP\\a.txt"));
  EXPECT_EQ(Host("C:\\TEMP/sub\\a.txt"), root_.host("C/TEMP/sub/a.txt"));
}

TEST_F(DrivesTest, DifferentlyCasedPathsNameTheSameFile) {
  ASSERT_TRUE(CreateDirectoryA("c:\\Temp", nullptr));
  FILE* out = krn::fopen("c:\\Temp\\MLink.log", "w");
  ASSERT_NE(out, nullptr);
  std::fputs("station 1\n", out);
  std::fclose(out);
  FILE* in = krn::fopen("C:\\TEMP\\MLINK.LOG", "r");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(krn_test::ReadStream(in), "station 1\n");
  std::fclose(in);
  // The result carries the spelling found on disk, not the one asked for; otherwise a
  // case-sensitive host would miss the file.
  EXPECT_EQ(Host("C:\\TEMP\\MLINK.LOG"), root_.host("C/Temp/MLink.log"));
}

TEST_F(DrivesTest, NewNamesAreCreatedAsWritten) {
  ASSERT_TRUE(CreateDirectoryA("C:\\Iso", nullptr));
  // The two rules meet here: the existing folder keeps its spelling on disk, Iso, while the new
  // last name is taken as written, Prog1.Iso.
  FILE* out = krn::fopen("C:\\ISO\\Prog1.Iso", "w");
  ASSERT_NE(out, nullptr);
  std::fclose(out);
  EXPECT_TRUE(std::filesystem::exists(root_.host("C/Iso/Prog1.Iso")));
}

TEST_F(DrivesTest, DotDotInsideTheDriveIsResolved) {
  // Folder A was not created, so the .. is resolved on the text of the path and not by asking the
  // host.
  EXPECT_EQ(Host("C:\\A\\..\\B\\.\\x"), root_.host("C/B/x"));
}

TEST_F(DrivesTest, DotDotAboveTheDriveIsRefused) {
  std::string host;
  EXPECT_FALSE(krn::HostPath("C:\\..\\secret", &host));
  // This path would end inside drive C again, but its second .. climbs above the drive on the way,
  // and that is enough to refuse it.
  EXPECT_FALSE(krn::HostPath("C:\\A\\..\\..\\C\\x", &host));
  EXPECT_FALSE(krn::HostPath("..\\x", &host));
  EXPECT_EQ(krn::fopen("C:\\..\\escape.txt", "w"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(root_.host("escape.txt")));
  EXPECT_EQ(GetFileAttributesA("C:\\..\\C"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(DrivesTest, UnknownDriveIsRefusedAndExistingFolderIsADrive) {
  std::string host;
  EXPECT_FALSE(krn::HostPath("Q:\\x", &host));
  EXPECT_FALSE(krn::HostPath("D:\\x", &host));
  // A letter other than C becomes a drive as soon as its folder exists below the root; until then
  // the same path is refused, as just above.
  std::filesystem::create_directory(root_.host("D"));
  EXPECT_TRUE(krn::HostPath("d:\\x", &host));
  EXPECT_EQ(host, root_.host("D/x"));
}

TEST_F(DrivesTest, DriveCIsCreatedOnDemand) {
  // std::filesystem::remove deletes a folder only when it is empty, so this relies on nothing
  // having been put in C yet.
  std::filesystem::remove(root_.host("C"));
  std::string host;
  EXPECT_TRUE(krn::HostPath("C:\\x", &host));
  EXPECT_TRUE(std::filesystem::is_directory(root_.host("C")));
}

// Links in drive C: one out of the drive (absolute or relative) and a dangling one are refused,
// one inside the drive is followed.
TEST_F(DrivesTest, LinksInTheDriveAreFollowedOnlyInsideIt) {
  // Rows run in order in one root and their links stay, so each needs a link name of its own. A
  // relative target counts from the link's folder: ../D in C/toD leads to the root's D, which is
  // outside drive C although inside the root.
  struct Case {
    const char* folder;  // made first (below the root), or none
    const char* target;  // of the link
    const char* link;    // below the root
    std::vector<const char*> refused;
    const char* followed;  // a path through the link that is followed, or none
    const char* host;      // where that path leads (below the root)
  } cases[] = {
      {nullptr, "/tmp", "C/out", {"C:\\out\\x", "C:\\OUT"}, nullptr, nullptr},
      {"D", "../D", "C/toD", {"C:\\toD\\x"}, nullptr, nullptr},
      {nullptr, "/nonexistent/place", "C/dangling", {"C:\\dangling"}, nullptr, nullptr},
      {"C/REAL", "REAL", "C/alias", {}, "C:\\ALIAS\\x", "C/alias/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    if (c.folder) std::filesystem::create_directory(root_.host(c.folder));
    ASSERT_EQ(symlink(c.target, root_.host(c.link).c_str()), 0);
    std::string host;
    for (const char* path : c.refused) EXPECT_FALSE(krn::HostPath(path, &host)) << path;
    if (c.followed) {
      EXPECT_TRUE(krn::HostPath(c.followed, &host));
      // The host path keeps the link's own name, C/alias/x, and does not replace it with the
      // target C/REAL/x.
      EXPECT_EQ(host, root_.host(c.host));
    }
  }
}

TEST_F(DrivesTest, DriveFolderMayBeALinkToAnotherPlace) {
  // Removable storage mounted elsewhere appears as D:.
  TestRoot other;
  // Makes sure the paths below are looked up in root_ and not in the second root just constructed.
  krn::SetRoot(root_.path());
  // Only the drive's own folder may lead out of the root like this; a link of the same kind inside
  // a drive is refused.
  ASSERT_EQ(symlink(other.path().c_str(), root_.host("D").c_str()), 0);
  std::string host;
  EXPECT_TRUE(krn::HostPath("D:\\C\\x", &host));
}

TEST_F(DrivesTest, NoRootRefusesEveryPath) {
  krn::SetRoot("");
  std::string host;
  EXPECT_FALSE(krn::HostPath("C:\\x", &host));
  krn::SetRoot(root_.path());
}

TEST_F(DrivesTest, RelativeRootIsMadeAbsolute) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // The folder need not exist: the root is joined to the working directory and loses its trailing
  // slash.
  krn::SetRoot("machine-dir/");
  EXPECT_EQ(krn::Root(), std::string(cwd) + "/machine-dir");
  krn::SetRoot(root_.path());
}

TEST_F(DrivesTest, FreeSpaceHasAnOverrideForTests) {
  EXPECT_GT(krn::FreeSpace('C'), 0);
  // A cluster is 64 sectors of 512 bytes, or 32,768 bytes. The 100 bytes beyond three clusters
  // show that the count of free clusters is rounded down.
  krn::SetFreeSpaceOverride('c', 3 * 32768 + 100);
  EXPECT_EQ(krn::FreeSpace('C'), 3 * 32768 + 100);
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
  ASSERT_TRUE(GetDiskFreeSpaceA("C:\\", &sectorsPerCluster, &bytesPerSector, &freeClusters,
                                &totalClusters));
  EXPECT_EQ(sectorsPerCluster, 64u);
  EXPECT_EQ(bytesPerSector, 512u);
  EXPECT_EQ(freeClusters, 3u);
  EXPECT_GE(totalClusters, freeClusters);
  // A negative value ends the override, and the host's real figure is reported again.
  krn::SetFreeSpaceOverride('C', -1);
  EXPECT_NE(krn::FreeSpace('C'), 3 * 32768 + 100);
  EXPECT_FALSE(GetDiskFreeSpaceA("Q:\\", &sectorsPerCluster, &bytesPerSector, &freeClusters,
                                 &totalClusters));
  EXPECT_EQ(krn::FreeSpace('Q'), -1);
}

}  // namespace

namespace {

// The PC's device names are no file names, in any case and with any extension; names that only
// begin like one are files.
TEST_F(DrivesTest, DeviceNamesAreNoFilesAndNoPathResolvesThroughOne) {
  // What counts is the text before the first dot, less trailing spaces: "CON .ISO" and "NUL.a.b"
  // are devices, TOUR.CON is not. Port numbers run from 1 to 9 with a single digit, so COM0 and
  // LPT10 are ordinary names.
  const struct {
    const char* name;
    bool device;
  } cases[] = {{"CON", true},       {"con", true},       {"Con.ISO", true},   {"PRN.TXT", true},  {"aux", true},
               {"NUL.a.b", true},   {"COM1", true},      {"com9.iso", true},  {"LPT1", true},     {"Lpt9.txt", true},
               {"CON .ISO", true},  {"COM0", false},     {"LPT10", false},    {"CONS", false},    {"CON1", false},
               {"XCON", false},     {"NULL.TXT", false}, {"COM", false},      {"AUX_1.ISO", false}, {".CON", false},
               {"TOUR.CON", false}, {"PRNT", false}};
  ASSERT_TRUE(CreateDirectoryA("C:\\ISO", nullptr));
  ASSERT_TRUE(CreateDirectoryA("C:\\SRCDIR", nullptr));
  FILE* source = krn::fopen("C:\\SRC.TXT", "w");
  ASSERT_NE(source, nullptr);
  std::fclose(source);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(krn::IsDeviceName(c.name), c.device);
    EXPECT_EQ(krn::IsFileName(c.name), !c.device);
    const std::string path = std::string("C:\\ISO\\") + c.name;
    std::string host;
    EXPECT_EQ(krn::HostPath(path.c_str(), &host), !c.device);
    // Names that are no devices stop here, so the refusals below apply to device names alone.
    if (!c.device) continue;
    // Nothing is written, made or found under such a name, nor through it as a folder.
    EXPECT_EQ(krn::fopen(path.c_str(), "w"), nullptr);
    EXPECT_FALSE(CreateDirectoryA(path.c_str(), nullptr));
    EXPECT_EQ(krn::fopen((path + "\\TOUR.ISO").c_str(), "w"), nullptr);
    EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
    // Nor does a file or a folder take such a name by a move, a copy or a link.
    EXPECT_FALSE(MoveFileExA("C:\\SRC.TXT", path.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(MoveFileA("C:\\SRC.TXT", path.c_str()));
    // rename follows the C convention, where 0 means success, unlike the calls around it.
    EXPECT_NE(krn::rename("C:\\SRC.TXT", path.c_str()), 0);
    EXPECT_FALSE(CopyFileA("C:\\SRC.TXT", path.c_str(), FALSE));
    EXPECT_FALSE(CreateHardLinkA(path.c_str(), "C:\\SRC.TXT", nullptr));
    EXPECT_FALSE(MoveFileA("C:\\SRCDIR", path.c_str()));
  }
  // None reached the disk; the sources are where they were.
  for (const auto& e : std::filesystem::recursive_directory_iterator(root_.host("C")))
    EXPECT_FALSE(krn::IsDeviceName(e.path().filename().c_str())) << e.path();
  // The rows share these two sources. A move that wrongly succeeded would take its source away,
  // and later refusals would then prove nothing.
  EXPECT_NE(GetFileAttributesA("C:\\SRC.TXT"), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesA("C:\\SRCDIR"), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
