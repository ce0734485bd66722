/*
 * Turns the argument list into an Options record in one left-to-right pass, with defaults set
 * first so that a later argument overrides them and a repeated option's last value wins. Each
 * argument is tried as help, then as each valued option through TakeValue, which reports "not this
 * option" and "value missing" separately. The first argument that fits nothing ends the pass with
 * a message.
 */
#include "app/options.h"

#include <cstring>

namespace app {
namespace {

// The value of "--name VALUE" or "--name=VALUE" at argv[*i]; advances *i past it.
bool TakeValue(int argc, const char* const* argv, int* i, const char* name, std::string* value,
               bool* matched) {
  const char* arg = argv[*i];
  size_t length = std::strlen(name);
  *matched = std::strncmp(arg, name, length) == 0 && (arg[length] == 0 || arg[length] == '=');
  // True with *matched false means a different option: "--rootless" shares the first 6 characters
  // of "--root", but its next one is 'l', neither the end nor '='.
  if (!*matched) return true;
  if (arg[length] == '=') {
    *value = arg + length + 1;
    return true;
  }
  if (*i + 1 >= argc) return false;
  *value = argv[++*i];
  return true;
}

}  // namespace

const char* Usage() {
  return "usage: cnc [--root DIR] [--display none|sdl]\n"
         "  --root DIR      machine root holding the drive folders (default: $CNC_ROOT, else\n"
         "                  machine/ in the working directory)\n"
         "  --display NAME  none (headless, the default) or sdl (an 800 x 600 window)\n";
}

bool ParseOptions(int argc, const char* const* argv, const char* envRoot, Options* options,
                  std::string* error) {
  *options = Options{};
  options->root = envRoot && *envRoot ? envRoot : "machine";
  for (int i = 1; i < argc; ++i) {
    std::string value;
    bool matched = false;
    if (!std::strcmp(argv[i], "-h") || !std::strcmp(argv[i], "--help")) {
      options->help = true;
      // Parsing goes on after help, so a bad argument later in the line still makes the call fail.
      continue;
    }
    if (!TakeValue(argc, argv, &i, "--root", &value, &matched)) {
      *error = "--root needs a folder";
      return false;
    }
    // Catches "--root=", which TakeValue accepts with an empty value.
    if (matched && value.empty()) {
      *error = "--root needs a folder";
      return false;
    }
    if (matched) {
      options->root = value;
      continue;
    }
    if (!TakeValue(argc, argv, &i, "--display", &value, &matched)) {
      *error = "--display needs none or sdl";
      return false;
    }
    // A matched but unknown name falls through to the error below, where matched picks the
    // message; "--display=" ends there too.
    if (matched && (value == "none" || value == "sdl")) {
      options->display = value == "sdl" ? Display::Sdl : Display::None;
      continue;
    }
    *error = matched ? "unknown display '" + value + "' (none or sdl)"
                     : std::string("unknown argument '") + argv[i] + "'";
    return false;
  }
  return true;
}

}  // namespace app
