// The command line of cnc.
#include <gtest/gtest.h>

#include "app/options.h"

namespace {

// Feeds a table of command lines to app::ParseOptions and compares the result, the root and the
// display with the row's expectations. A separate test covers the help flag and the usage text.
struct Case {
  std::vector<const char*> args;
  const char* envRoot;
  bool ok;
  std::string root;
  app::Display display;
};

TEST(OptionsTest, TableOfCommandLines) {
  // The root comes from --root, else from envRoot, else it is "machine"; an empty envRoot counts
  // as unset. With "--root /tmp/x" and envRoot "/srv/cnc" the result is "/tmp/x". "--rooted" is
  // refused, so a mere prefix match on an option is not enough.
  const Case cases[] = {
      {{}, nullptr, true, "machine", app::Display::None},
      {{}, "/srv/cnc", true, "/srv/cnc", app::Display::None},
      {{}, "", true, "machine", app::Display::None},
      {{"--root", "/tmp/x"}, "/srv/cnc", true, "/tmp/x", app::Display::None},
      {{"--root=/tmp/y", "--display", "sdl"}, nullptr, true, "/tmp/y", app::Display::Sdl},
      {{"--display=none"}, nullptr, true, "machine", app::Display::None},
      {{"--display", "x11"}, nullptr, false, "", app::Display::None},
      {{"--root"}, nullptr, false, "", app::Display::None},
      {{"--root="}, nullptr, false, "", app::Display::None},
      {{"--display"}, nullptr, false, "", app::Display::None},
      {{"--rooted", "x"}, nullptr, false, "", app::Display::None},
      {{"extra"}, nullptr, false, "", app::Display::None},
  };
  for (const Case& c : cases) {
    // The program name takes argv[0], so a row with two arguments is parsed with a count of 3.
    std::vector<const char*> argv{"cnc"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    app::Options options;
    std::string error;
    bool ok = app::ParseOptions(static_cast<int>(argv.size()), argv.data(), c.envRoot, &options,
                                &error);
    std::string line = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(ok, c.ok) << line;
    // A refused row must give an error text; its root and display are not compared.
    if (ok) {
      EXPECT_EQ(options.root, c.root) << line;
      EXPECT_EQ(options.display, c.display) << line;
    } else {
      EXPECT_FALSE(error.empty()) << line;
    }
  }
}

TEST(OptionsTest, HelpIsRecognised) {
  const char* argv[] = {"cnc", "--help"};
  app::Options options;
  std::string error;
  // Asking for help is a successful parse, so a caller has to look at options.help as well as the
  // result.
  ASSERT_TRUE(app::ParseOptions(2, argv, nullptr, &options, &error));
  EXPECT_TRUE(options.help);
  EXPECT_NE(std::string(app::Usage()).find("--root DIR"), std::string::npos);
}

}  // namespace
