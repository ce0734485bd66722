// The password settings shipped in data/C/SYS/PASSWORDS.TXT against the code's factory values:
// the FTP server's service accounts TECHNICAL_SUPPORT and PRODUCTION had no entry, so their
// passwords lived in the code alone.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "core/PasswordFile.h"
#include "tests/TestPaths.h"

namespace {

TEST(ShippedPasswords, EverySettingIsShippedWithItsFactoryValue) {
  std::ifstream in(std::string(CNC_TEST_DATA_DIR) + "/C/SYS/PASSWORDS.TXT");
  ASSERT_TRUE(in.good());
  std::map<std::string, passwords::Entry> shipped;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string name;
    passwords::Entry e;
    ASSERT_TRUE(words >> name >> e.salt >> e.hash) << line;
    shipped[name] = e;
  }
  const passwords::Entries factory = passwords::FactoryEntries();
  EXPECT_EQ(shipped.size(), factory.size());
  for (const auto& [name, unused] : factory) {
    SCOPED_TRACE(name);
    auto it = shipped.find(name);
    ASSERT_NE(it, shipped.end());
    // Stored upper-cased: the FTP accounts' passwords are compared without regard to case.
    std::string value = passwords::FactoryValue(name);
    for (char& c : value) c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(passwords::Sha256Hex(it->second.salt + value), it->second.hash);
  }
  EXPECT_NE(shipped.find(passwords::kFtpSupportKey), shipped.end());
  EXPECT_NE(shipped.find(passwords::kFtpProductionKey), shipped.end());
}

}  // namespace
