// A fresh machine root under the host's temporary folder for each test, and file helpers.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"

namespace krn_test {

class TestRoot {
 public:
  TestRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cnc-kernel-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern then holds the real folder name.
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    std::filesystem::create_directory(path_ + "/C");
    // The root set last is the one in force: a fixture with two of these objects must set its
    // choice again.
    krn::SetRoot(path_);
  }
  ~TestRoot() {
    std::error_code ignored;
    // Gives the owner back any rights a test took from the root folder, so that removal can work.
    // Errors go to the ignored code, not out of the destructor as exceptions.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  std::string host(const std::string& relative) const { return path_ + "/" + relative; }

 private:
  std::string path_;
};

// Binary mode keeps CR LF visible to the caller. A file that cannot be opened reads as empty.
inline std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces existing content; the stream closes on return, which flushes the bytes.
inline void WriteHostFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Reads a whole stream opened through the layer.
inline std::string ReadStream(FILE* file) {
  std::string text;
  // An int keeps the byte 0xFF distinct from EOF.
  int c;
  while ((c = std::fgetc(file)) != EOF) text += static_cast<char>(c);
  return text;
}

}  // namespace krn_test
