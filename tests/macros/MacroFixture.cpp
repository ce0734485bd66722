/*
 * Locates the test data and fixture files, and converts a fixture's encoding by running the
 * system's iconv on a temporary copy.
 */
#include "tests/macros/MacroFixture.h"
#include "tests/TestPaths.h"

#include <cstdio>
#include <fstream>
#include <sstream>

const char* MacroTestDataDir() { return CNC_TEST_DATA_DIR; }

std::string MacroFixtureFile(const std::string& name) {
  return std::string(CNC_TEST_DATA_DIR) + "/../tests/macros/files/" + name;
}

std::string Iconv(const std::string& fixture, const char* to, bool crlf) {
  std::ifstream in(MacroFixtureFile(fixture), std::ios::binary);
  EXPECT_TRUE(in.good()) << fixture;
  std::stringstream text;
  text << in.rdbuf();
  std::string source;
  for (char c : text.str()) {
    // With crlf set, "a\nb" is written as "a\r\nb"; a fixture that already had CRLF would get a
    // second CR.
    if (c == '\n' && crlf) source += '\r';
    source += c;
  }
  char tmp[] = "/tmp/forms-iconv-XXXXXX";
  int fd = mkstemp(tmp);
  EXPECT_GE(fd, 0);
  FILE* f = fdopen(fd, "wb");
  std::fwrite(source.data(), 1, source.size(), f);
  std::fclose(f);
  std::string command = std::string("iconv -f UTF-8 -t ") + to + " " + tmp;
  FILE* pipe = popen(command.c_str(), "r");
  // ASSERT cannot be used in a function that returns a value, so a null pipe is guarded against
  // below.
  EXPECT_NE(pipe, nullptr);
  std::string out;
  char chunk[4096];
  for (size_t n; pipe && (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
  int status = pipe ? pclose(pipe) : -1;
  std::remove(tmp);
  EXPECT_EQ(status, 0) << command;
  return out;
}
