// The network settings and the production records saved while the process is killed at random
// moments of the save, or its file changes fail or stop at each step (tests/rig/SaveFaults.h):
// every file stays there, whole, old or new.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "net/config/NetConfigFiles.h"
#include "net/production/PRODUCTION_Module.h"
#include "tests/core/CncFixture.h"
#include "tests/rig/SaveFaults.h"

namespace {

class SavesBrokenOff : public CncFixture {
 protected:
  void SetUp() override {
    CncFixture::SetUp();
    _mkdir("C:\\PAR");
    _mkdir("C:\\PROD");
    _mkdir("C:\\PROD\\ARCHIVE");
  }
  static FtpServerConf Server(int32_t last) {
    FtpServerConf c;
    const int32_t values[4][4] = {{192, 168, 1, last}, {255, 255, 255, 0}, {192, 168, 1, 1}, {8, 8, 4, 4}};
    for (int a = 0; a < 4; ++a)
      for (int k = 0; k < 4; ++k) c.address[a][k] = values[a][k];
    c.user = "OPERATOR";
    c.password = "SECRET";
    c.homeDir = "C:\\ISO";
    c.autoStart = 1;
    return c;
  }
  static constexpr const char* kEvents = "C:\\PROD\\PROD_ACT.CSV";
  static constexpr const char* kState = "C:\\PROD\\PROD_GENDATA.TXT";
  std::string Read(const char* path) {
    std::ifstream in(Host(path), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  template <typename Rounds>
  static void Expect(Rounds&& rounds) {
    const SaveRoundsResult r = rounds.Run(200, 20);
    EXPECT_EQ(r.rounds, 220);
    EXPECT_EQ(r.damaged, 0);
    EXPECT_EQ(r.missing, 0);
  }
};

// Guards the fault where the settings were written over the old file in place: a kill left it
// cut short (the FTP server off, the addresses back to their defaults at the next start).
TEST_F(SavesBrokenOff, FtpSettingsFile) {
  ASSERT_TRUE(WriteFtpServerConf(kFtpConfPath, Server(50)));
  Expect(SaveFaults(kFtpConfPath, [] { WriteFtpServerConf(kFtpConfPath, Server(60)); }));
}

TEST_F(SavesBrokenOff, FtpClientSettingsFile) {
  FtpClientConf client;
  client.address[0] = 10;
  client.user = "U";
  client.localDir = "C:\\ISO";
  ASSERT_TRUE(WriteFtpClientConf(kFtpClientConfPath, client));
  client.address[3] = 7;
  Expect(SaveFaults(kFtpClientConfPath, [&] { WriteFtpClientConf(kFtpClientConfPath, client); }));
}

// Guards the fault where the production state was written in place: a kill lost the production
// under way or left it altered.
TEST_F(SavesBrokenOff, ProductionStateFile) {
  PRODUCTION_Module production;
  ASSERT_EQ(production.Init("C:\\PROD", "C:\\PROD\\ARCHIVE"), 0);
  ASSERT_EQ(production.LogEvent(PROD_START, nullptr), 1);
  Expect(SaveFaults("C:\\PROD\\PROD_GENDATA.TXT", [&] { production.LogEvent(CYCLE_START, nullptr); })
             .AlsoRestore("C:\\PROD\\PROD_ACT.CSV")
             .Reset([&] { production.Init("C:\\PROD", "C:\\PROD\\ARCHIVE"); }));
}

// The event file of a new production is written whole, then a row at a time: a kill leaves the
// old file or the new one with whole rows. The archive of a production is a copy over one of the
// same name.
TEST_F(SavesBrokenOff, ProductionEventFileAndArchive) {
  PRODUCTION_Module production;
  production.Init("C:\\PROD", "C:\\PROD\\ARCHIVE");
  std::strcpy(production.GetBuffer4()->ODP_CODE, "A12");
  for (int32_t event : {PROD_START, PROD_END, PROD_START, CYCLE_START, PROD_END}) production.LogEvent(event, nullptr);
  auto reload = [&] { production.Init("C:\\PROD", "C:\\PROD\\ARCHIVE"); };
  Expect(SaveFaults(kEvents, [&] { production.LogEvent(PROD_START, nullptr); })
             .AlsoRestore(kState)
             .Reset(reload)
             .Whole([](const std::string& now, const std::string& after) {
               return !now.empty() && after.compare(0, now.size(), now) == 0 && now.back() == '\n';
             }));
  ASSERT_EQ(production.LogEvent(PROD_START, nullptr), 1);
  production.LogEvent(CYCLE_START, nullptr);
  char archive[64];
  std::snprintf(archive, sizeof archive, "C:\\PROD\\ARCHIVE\\PROD%04ld_A12_0.CSV",
                long(production.GetBuffer196()->ID_PROD));
  ASSERT_EQ(production.LogEvent(PROD_END, nullptr), 1);  // an older archive of the same name
  production.GetBuffer196()->ID_PROD -= 1;
  ASSERT_EQ(production.LogEvent(PROD_START, nullptr), 1);
  // A failed row leaves the event file without it: the archive is a whole copy of it as it is.
  Expect(SaveFaults(archive, [&] { production.LogEvent(PROD_END, nullptr); })
             .AlsoRestore(kEvents)
             .AlsoRestore(kState)
             .Reset(reload)
             .Whole([&](const std::string& now, const std::string&) { return now == Read(kEvents); }));
}

}  // namespace
