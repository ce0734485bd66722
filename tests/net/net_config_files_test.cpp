// The two network settings files: written and read back, the reading rules on hand-made files,
// the values kept when the file is missing, and the owner-only mode of the files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/CNC.h"
#include "core/PasswordFile.h"
#include "core/ReplacementFile.h"
#include "core/StartUpReport.h"
#include "net/config/NetConfigFiles.h"
#include "net/config/NetServicesConf.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "tests/rig/Machine.h"

namespace {

class NetConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_.Start("/tmp/cnc-net-XXXXXX");
    _mkdir("C:\\PAR");
  }
  void TearDown() override { machine_.Stop(); }
  static void Write(const char* path, const std::string& text) {
    FILE* f = krn::fopen(path, "w");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
  // The permission bits of the file on the host; -1 when it has no host file.
  static int HostMode(const char* path) {
    std::string host;
    struct stat st {};
    if (!krn::HostPath(path, &host) || stat(host.c_str(), &st) != 0) return -1;
    return static_cast<int>(st.st_mode & 0777);
  }
  ManualClockRoot machine_;
  std::string& root_ = machine_.root;
};

FtpServerConf SampleServer() {
  FtpServerConf c;
  const int32_t values[4][4] = {{192, 168, 1, 50}, {255, 255, 255, 0}, {192, 168, 1, 1}, {8, 8, 4, 4}};
  for (int a = 0; a < 4; ++a)
    for (int k = 0; k < 4; ++k) c.address[a][k] = values[a][k];
  c.user = " Mario Rossi ";
  c.password = "pa=ss word";
  c.homeDir = "C:\\ISO\\" + std::string(200, 'D');
  c.autoStart = 1;
  return c;
}

TEST_F(NetConfig, ServerFileRoundTrip) {
  FtpServerConf written = SampleServer();
  ASSERT_TRUE(WriteFtpServerConf(kFtpConfPath, written));
  FtpServerConf read;
  ASSERT_TRUE(ReadFtpServerConf(kFtpConfPath, &read));
  for (int a = 0; a < FtpServerConf::ADDRESSES; ++a) {
    EXPECT_EQ(DottedAddress(read.address[a]), DottedAddress(written.address[a])) << a;
    EXPECT_TRUE(read.sectionComplete[a]) << a;
  }
  EXPECT_EQ(DottedAddress(read.address[0]), "192.168.1.50");
  EXPECT_EQ(read.user, written.user);
  EXPECT_EQ(read.password, written.password);
  EXPECT_EQ(read.homeDir, written.homeDir);
  EXPECT_EQ(read.autoStart, 1);
  EXPECT_TRUE(read.configRead);
  // Passwords inside: only the owner may read the file.
  EXPECT_EQ(HostMode(kFtpConfPath), 0600);
}

// Every file that holds a secret is its owner's alone after each save, also a save that leaves
// its content as it was and finds it readable by others (a copy brought in, a restore).
TEST_F(NetConfig, SecretFilesAreTheOwnersAloneAfterEverySave) {
  _mkdir("C:\\SYS");
  passwords::Entries entries;
  entries[passwords::kFtpProductionKey] = passwords::Salted("NEWPASS");
  const passwords::Entry support[2] = {passwords::Salted("X0"), passwords::Salted("X1")};
  FtpClientConf client;
  client.user = "U";
  client.password = "P";
  struct Case {
    const char* path;
    std::function<bool(int)> save;  // the argument changes the content
  } cases[] = {
      {kFtpConfPath,
       [](int n) {
         FtpServerConf c = SampleServer();
         c.autoStart = n;
         return WriteFtpServerConf(kFtpConfPath, c);
       }},
      {kFtpClientConfPath,
       [&](int n) {
         client.localDir = "C:\\ISO" + std::to_string(n);
         return WriteFtpClientConf(kFtpClientConfPath, client);
       }},
      {passwords::kPath,
       [&](int n) {
         entries[passwords::kFtpSupportKey] = support[n];
         return passwords::Save(entries, false);
       }},
  };
  for (const Case& c : cases) {
    std::string host;
    ASSERT_TRUE(krn::HostPath(c.path, &host));
    for (int n : {0, 0, 1}) {  // new, the same again, changed
      if (std::filesystem::exists(host)) {
        ASSERT_EQ(chmod(host.c_str(), 0644), 0);
      }
      ASSERT_TRUE(c.save(n)) << c.path;
      EXPECT_EQ(HostMode(c.path), 0600) << c.path << " " << n;
    }
  }
}

// Guards the fault where a file that holds passwords was readable by others when it came by
// another way than its own writer (an FTP upload's rename, a restore through the replacement
// writer, a copy, a link, a plain write): whatever the way, the file ends its owner's alone, and
// one found readable by others is made so when it is next opened.
TEST_F(NetConfig, SecretFilesAreTheOwnersAloneHoweverTheyAreWritten) {
  _mkdir("C:\\SYS");
  _mkdir("C:\\TMP");
  Write("C:\\TMP\\PLAIN.TXT", "x\n");
  std::string plainHost;
  ASSERT_TRUE(krn::HostPath("C:\\TMP\\PLAIN.TXT", &plainHost));
  auto plain = [&] {
    Write("C:\\TMP\\PLAIN.TXT", "#USER#\n");
    return chmod(plainHost.c_str(), 0644) == 0;
  };
  struct Case {
    const char* how;
    std::function<bool(const char* path)> write;
  } cases[] = {
      {"replacement writer (a restore)",
       [](const char* path) {
         ReplacementFile out(path, true);
         out.Open();
         out.Write("#USER#\n", 7);
         return out.Commit(false) == 1;
       }},
      {"fopen", [](const char* path) {
         FILE* f = krn::fopen(path, "wb");
         if (!f) return false;
         std::fputs("#USER#\n", f);
         return std::fclose(f) == 0;
       }},
      {"append", [](const char* path) { return krn::AppendFile(path, "#USER#\n", true) == 0; }},
      {"copy", [&](const char* path) { return plain() && CopyFileA("C:\\TMP\\PLAIN.TXT", path, FALSE); }},
      {"rename (an upload, RNTO)",
       [&](const char* path) {
         return plain() && MoveFileExA("C:\\TMP\\PLAIN.TXT", path, MOVEFILE_REPLACE_EXISTING);
       }},
      {"link",
       [&](const char* path) {
         DeleteFileA(path);
         return plain() && CreateHardLinkA(path, "C:\\TMP\\PLAIN.TXT", nullptr);
       }},
      {"read", [](const char* path) {
         FILE* f = krn::fopen(path, "r");
         return f && std::fclose(f) == 0;
       }},
  };
  for (const char* path : {kFtpConfPath, kFtpClientConfPath, passwords::kPath, "C:\\TMP\\passwords.txt"}) {
    for (const Case& c : cases) {
      for (bool existing : {false, true}) {
        std::string host;
        ASSERT_TRUE(krn::HostPath(path, &host));
        std::filesystem::remove(host);
        if (existing) {
          std::ofstream(host) << "old\n";
          ASSERT_EQ(chmod(host.c_str(), 0644), 0);
        } else if (std::string(c.how) == "read") {
          continue;
        }
        ASSERT_TRUE(c.write(path)) << c.how << " " << path;
        EXPECT_EQ(HostMode(path), 0600) << c.how << " " << path << (existing ? " over a file" : " new");
      }
    }
  }
  // Other files keep the host's usual mode, also a side file of another name.
  const mode_t mask = umask(022);
  for (const std::string& path : {std::string("C:\\SYS\\PASSWORDS.BAK"), krn::SideFilePath("C:\\PAR\\FTP.TXT", "NEW")}) {
    FILE* f = krn::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(HostMode(path.c_str()) & 044, 044) << path;
  }
  umask(mask);
  EXPECT_TRUE(krn::IsSecretFileName(".FTPCONF.TXT:UP12"));
  EXPECT_FALSE(krn::IsSecretFileName("FTPCONF.TXT.OLD"));
}

TEST_F(NetConfig, ClientFileRoundTrip) {
  FtpClientConf written;
  const int32_t ip[4] = {10, 0, 0, 7};
  for (int k = 0; k < 4; ++k) written.address[k] = ip[k];
  written.user = "MixedCase";
  written.password = "Secret 1";
  written.localDir = "C:\\TEMP\\IN";
  ASSERT_TRUE(WriteFtpClientConf(kFtpClientConfPath, written));
  FtpClientConf read;
  ASSERT_TRUE(ReadFtpClientConf(kFtpClientConfPath, &read));
  EXPECT_EQ(DottedAddress(read.address), "10.0.0.7");
  EXPECT_EQ(read.user, "MixedCase");
  EXPECT_EQ(read.password, "Secret 1");
  EXPECT_EQ(read.localDir, "C:\\TEMP\\IN");
  EXPECT_EQ(HostMode(kFtpClientConfPath), 0600);
}

TEST_F(NetConfig, ReadingRules) {
  struct Case {
    const char* text;
    const char* ip;
    const char* mask;
    const char* gateway;
    const char* user;
    int32_t autoStart;
  };
  const Case cases[] = {
      {"#IP#\nIP= 192\nIP=abc\nIP=1\nIP=2\n#END_IP#\n", "192.0.1.2", "0.0.0.0", "0.0.0.0", "", 0},
      {"#IP#\nIP=1\nIP=2\nIP=3\nIP=4\nIP=5\n#END_IP#\n", "1.2.3.4", "0.0.0.0", "0.0.0.0", "", 0},
      // Either form of the gateway's end marker ends it; the DNS section follows.
      {"#GATEWAY#\nGATEWAY=9\nGATEWAY=9\nGATEWAY=9\nGATEWAY=9\n#END_GATEWAY#\n#AUTO_START#\nAUTO_START=1\n"
       "#END_AUTO_START#\n",
       "0.0.0.0", "0.0.0.0", "9.9.9.9", "", 1},
      // An empty line ends the section; key lines after it belong to none.
      {"#IP#\nIP=7\n\nIP=8\n#USER#\nUSER_NAME=u\n#END_USER#\n", "7.0.0.0", "0.0.0.0", "0.0.0.0", "u", 0},
      // A key line without "=" stops the reading with what was read.
      {"#IP#\nIP=1\nIP=1\nIP=1\nIP=1\n#END_IP#\n#SUBMASK#\nSUBMASK=255\nSUBMASK 255\nSUBMASK=255\n#END_SUBMASK#\n"
       "#USER#\nUSER_NAME=late\n#END_USER#\n",
       "1.1.1.1", "255.0.0.0", "0.0.0.0", "", 0},
      {"#USER#\nUSER_NAME=a=b\nUSER_NAME=second\n#END_USER#\n", "0.0.0.0", "0.0.0.0", "0.0.0.0", "a=b", 0},
      // Sections in another order, no end of configuration.
      {"#START_CONF_FTP#\n#AUTO_START#\nAUTO_START=2\n#END_AUTO_START#\n#SUBMASK#\nSUBMASK=3\nSUBMASK=3\n"
       "SUBMASK=3\nSUBMASK=3\n#END_SUBMASK#\n#IP#\nIP=4\nIP=4\nIP=4\nIP=4\n#END_IP#\n",
       "4.4.4.4", "3.3.3.3", "0.0.0.0", "", 2},
      // Lines after the end of the configuration are not read; "#ip#" is no header.
      {"#ip#\nIP=5\n#END_CONF_FTP#\n#IP#\nIP=6\n#END_IP#\n", "0.0.0.0", "0.0.0.0", "0.0.0.0", "", 0},
  };
  for (const Case& c : cases) {
    Write(kFtpConfPath, c.text);
    FtpServerConf read;
    ASSERT_TRUE(ReadFtpServerConf(kFtpConfPath, &read)) << c.text;
    EXPECT_EQ(DottedAddress(read.address[FtpServerConf::IP]), c.ip) << c.text;
    EXPECT_EQ(DottedAddress(read.address[FtpServerConf::SUBMASK]), c.mask) << c.text;
    EXPECT_EQ(DottedAddress(read.address[FtpServerConf::GATEWAY]), c.gateway) << c.text;
    EXPECT_EQ(read.user, c.user) << c.text;
    EXPECT_EQ(read.autoStart, c.autoStart) << c.text;
  }
  // The user name keeps 39 characters; the client's sections keep their last line.
  Write(kFtpConfPath, "#USER#\nUSER_NAME=" + std::string(50, 'U') + "\n#END_USER#\n");
  FtpServerConf longName;
  ASSERT_TRUE(ReadFtpServerConf(kFtpConfPath, &longName));
  EXPECT_EQ(longName.user, std::string(39, 'U'));
  EXPECT_FALSE(longName.sectionComplete[FtpServerConf::IP]);
  Write(kFtpClientConfPath, "#USER#\nUSER_NAME=first\nUSER_NAME=last\n#END_USER#\n");
  FtpClientConf client;
  ASSERT_TRUE(ReadFtpClientConf(kFtpClientConfPath, &client));
  EXPECT_EQ(client.user, "last");
}

TEST_F(NetConfig, MissingFileKeepsTheCallersValues) {
  FtpServerConf server;
  server.homeDir = "C:\\ISO";
  server.address[0][0] = 192;
  EXPECT_FALSE(ReadFtpServerConf(kFtpConfPath, &server));
  EXPECT_EQ(server.homeDir, "C:\\ISO");
  EXPECT_EQ(server.address[0][0], 192);
  EXPECT_FALSE(server.configRead);
  FtpClientConf client;
  client.user = "USER";
  EXPECT_FALSE(ReadFtpClientConf(kFtpClientConfPath, &client));
  EXPECT_EQ(client.user, "USER");
  // A folder that does not exist cannot take the file.
  EXPECT_FALSE(WriteFtpClientConf("C:\\NOPE\\FTPCLIENTUSER.TXT", client));
}

// What the start-up's check of the settings files tells, line by line.
struct RecordedReport : StartUpReport {
  void Damaged(const char* path, const std::string& what) override { lines.push_back(std::string(path) + ": " + what); }
  void Missing(const char* path, const std::string& used) override { lines.push_back(std::string(path) + " missing"); }
  std::vector<std::string> lines;
};

// Guards the fault where a damaged FTPCONF.TXT started without a word, the FTP server off or the
// addresses of ether0 back to their defaults: each lack is found with what is used instead, and
// an octet that is no number from 0 to 255 is refused (its address is not applied).
TEST_F(NetConfig, DamagedServerFileIsFoundEntryByEntry) {
  ASSERT_TRUE(WriteFtpServerConf(kFtpConfPath, SampleServer()));
  std::string sound;
  {
    std::ifstream in(root_ + "/C/PAR/FTPCONF.TXT", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    sound = text.str();
  }
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = sound;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> findings;
    unsigned complete;  // the address sections taken whole, one bit each (IP bit 0)
  } cases[] = {
      {"as written", sound, {}, 0xF},
      {"an octet of 300", replaced("IP=1\r\n", "IP=300\r\n"),
       {"IP = 300 at line 5 is refused (0 to 255 expected), ether0 keeps its address"}, 0xE},
      {"an octet that is no number", replaced("IP=1\r\n", "IP=abc\r\n"),
       {"IP = abc at line 5 is refused (0 to 255 expected), ether0 keeps its address"}, 0xE},
      {"cut in the mask", sound.substr(0, sound.find("SUBMASK=255\r\nSUBMASK=0")),
       {"section #SUBMASK# holds 2 of its 4 values and no end marker, ether0 keeps its mask",
        "section #GATEWAY# missing, the default gateway is not set",
        "section #AUTO_START# missing, the FTP server does not start by itself",
        "no #END_CONF_FTP# line: the file is cut short"},
       0x1},
      {"an automatic start of 7", replaced("AUTO_START=1", "AUTO_START=7"),
       {"AUTO_START = 7 at line 36 is not 0 or 1, the FTP server does not start by itself"}, 0xF},
      {"a key line without =", replaced("DNS=8\r\nDNS=8", "DNS 8\r\nDNS=8"),
       {"line 21 has no \"=\", the rest of the file is not read", "section #HOME_DIR# missing, C:\\ISO is the account's home folder"},
       0x7},
      {"a stray line", replaced("#IP#", "stray\r\n#IP#"), {"1 line(s) outside the sections skipped, the first at line 2"}, 0xF},
  };
  for (const Case& c : cases) {
    Write(kFtpConfPath, "");
    {
      std::ofstream out(root_ + "/C/PAR/FTPCONF.TXT", std::ios::binary | std::ios::trunc);
      out << c.text;
    }
    FtpServerConf read;
    std::vector<std::string> found;
    ASSERT_TRUE(ReadFtpServerConf(kFtpConfPath, &read, &found)) << c.name;
    if (c.findings.empty()) {
      EXPECT_TRUE(found.empty()) << c.name << ": " << found[0];
    }
    for (const std::string& f : c.findings)
      EXPECT_NE(std::find(found.begin(), found.end(), f), found.end()) << c.name << ": " << f << "\n" << ::testing::PrintToString(found);
    for (int a = 0; a < FtpServerConf::ADDRESSES; ++a)
      EXPECT_EQ(read.sectionComplete[a], ((c.complete >> a) & 1) != 0) << c.name << " " << a;
  }
  // The start-up's check names the file with each finding.
  RecordedReport report;
  CheckNetworkSettingsFiles(report);
  ASSERT_FALSE(report.lines.empty());
  EXPECT_EQ(report.lines[0].rfind("C:\\PAR\\FTPCONF.TXT: ", 0), 0u) << report.lines[0];
}

// Guards the fault where an empty NETSERVICES.TXT moved the FTP server from its port back to 21
// without a word: the start-up says that the defaults are used, and which.
TEST_F(NetConfig, AnEmptyServicesFileIsReportedWithTheDefaultsUsed) {
  for (const char* text : {"", "\n  \n"}) {
    Write("C:\\PAR\\NETSERVICES.TXT", text);
    std::vector<std::string> found;
    const NetServicesConf conf = ReadNetServicesConf("C:\\PAR\\NETSERVICES.TXT", &found);
    EXPECT_EQ(conf.ftpControlPort, 21);
    ASSERT_EQ(found.size(), 1u) << ::testing::PrintToString(found);
    EXPECT_EQ(found[0], "holds no setting, the defaults are used (the servers listen on 127.0.0.1, the FTP server on port 21)");
  }
  Write("C:\\PAR\\NETSERVICES.TXT", "FTP_CONTROL_PORT=2121\n");
  std::vector<std::string> found;
  EXPECT_EQ(ReadNetServicesConf("C:\\PAR\\NETSERVICES.TXT", &found).ftpControlPort, 2121);
  EXPECT_TRUE(found.empty());
}

// Guards the fault where a NETSERVICES.TXT of random bytes copied its bytes into the start-up
// log, one line for each line of it: its refusals are a few lines of printable text.
TEST_F(NetConfig, ARandomServicesFileIsToldInAFewPrintableLines) {
  std::string random = "HOST\x01\x1b[2J\x7f=\xff\xfe\n";
  for (int i = 0; i < 3000; ++i) random += static_cast<char>((i * 7919 + 13) % 256);
  {
    std::ofstream out(root_ + "/C/PAR/NETSERVICES.TXT", std::ios::binary | std::ios::trunc);
    out << random;
  }
  _mkdir("C:\\SYS");
  g_CNC.CreateStartUpLog();
  struct ToLog : StartUpReport {
    void Damaged(const char* path, const std::string& what) override { g_CNC.ReportDamagedFile(path, what.c_str()); }
    void Missing(const char*, const std::string&) override {}
  } report;
  CheckNetworkSettingsFiles(report);
  std::ifstream in(root_ + "/C/SYS/CNC_STARTUP.LOG", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string log = text.str();
  int told = 0;
  for (size_t at = log.find("NETSERVICES.TXT damaged"); at != std::string::npos;
       at = log.find("NETSERVICES.TXT damaged", at + 1))
    ++told;
  EXPECT_GE(told, 1) << log;
  EXPECT_LE(told, 3) << log;
  EXPECT_NE(log.find("(HOST\\x01\\x1B[2J\\x7F)"), std::string::npos) << log;
  for (char c : log) {
    const unsigned char b = static_cast<unsigned char>(c);
    ASSERT_TRUE((b >= 0x20 && b < 0x7F) || b == '\n' || b == '\r') << int(b) << "\n" << log;
  }
}

}  // namespace
