// The command line of the program: cnc [--root DIR] [--display none|sdl].
#pragma once

#include <string>

namespace app {

enum class Display { None, Sdl };

struct Options {
  std::string root;  // the machine root, absolute or relative to the working directory
  Display display = Display::None;
  bool help = false;
};

// Parses the arguments. The root is --root, else envRoot (CNC_ROOT) when set and not empty,
// else machine/ in the working directory. False with a message on a bad command line.
bool ParseOptions(int argc, const char* const* argv, const char* envRoot, Options* options,
                  std::string* error);
const char* Usage();

}  // namespace app
