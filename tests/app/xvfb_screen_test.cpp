// The program's real window under a virtual X server: keys pressed through the X server reach
// it, and its capture shows what the headless frame buffer of the same screen holds (below the
// top band, whose clock, memory and alarm fields differ between two runs; inside the main menu's
// animated picture, whose tool goes round on each program's own time, the pixels where either
// shows the tool are left out).
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/gui/GuiPalette.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/menu/ServiceScreenProbe.h"

namespace {

class XvfbScreen : public ScreenFixture {
 protected:
  static int Shell(const std::string& script) {
    std::string file = dir + "/run.sh";
    std::ofstream(file) << script;
    return std::system(("bash '" + file + "'").c_str());
  }
  static std::string dir;
};
std::string XvfbScreen::dir;

TEST_F(XvfbScreen, TheWindowShowsTheHeadlessFrameBufferAndTakesKeys) {
  ASSERT_EQ(std::system("command -v Xvfb && command -v xdotool && command -v import && "
                        "/usr/bin/python3 -c 'import PIL'"),
            0)
      << "Xvfb, xdotool, imagemagick and python3-pil are installed by scripts/setup.sh";
  char tmpl[] = "/tmp/cnc-xvfb-XXXXXX";
  dir = mkdtemp(tmpl);
  StartGui();
  Run();
  std::vector<uint8_t> bmp = gui::Screen()->CaptureBmp(PegRect(0, 0, 799, 599));
  std::ofstream(dir + "/headless.bmp", std::ios::binary)
      .write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));
  const PegRect picture = ServiceScreenProbe::Animation(g_MainFrame.GetMainMenuScreen())->mReal;
  const PaletteEntry tool = GuiPalette::Table()[PegColorCyan];
  std::ofstream(dir + "/same.py") <<
      "import sys\n"
      "from PIL import Image\n"
      "a = Image.open(sys.argv[1]).convert('RGB')\n"
      "b = Image.open(sys.argv[2]).convert('RGB')\n"
      "if a.size != (800, 600) or b.size != (800, 600): sys.exit(2)\n"
      "tool = (" << int(tool.r) << ", " << int(tool.g) << ", " << int(tool.b) << ")\n"
      "def skipped(x, y, p, q):\n"
      "    inside = " << picture.wLeft << " <= x <= " << picture.wRight << " and " << picture.wTop
      << " <= y <= " << picture.wBottom << "\n"
      "    return inside and tool in (p, q)\n"
      "bad = 0\n"
      "for y in range(35, 600):\n"
      "    for x in range(800):\n"
      "        p, q = a.getpixel((x, y)), b.getpixel((x, y))\n"
      "        if p != q and not skipped(x, y, p, q): bad += 1\n"
      "print(bad)\n"
      "sys.exit(0 if bad == 0 else 1)\n";
  // The window is compared until it shows the same picture (the program draws on its own
  // time); a run that never gets there fails after a minute.
  int status = Shell(
      "T='" + dir + "'\n"
      "Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>\"$T/dpy\" 2>\"$T/xvfb.log\" &\n"
      "xpid=$!\n"
      "trap 'kill $xpid 2>/dev/null; wait $xpid 2>/dev/null' EXIT\n"
      "for i in $(seq 1 100); do [ -s \"$T/dpy\" ] && break; sleep 0.1; done\n"
      "export DISPLAY=:$(cat \"$T/dpy\")\n"
      // The X libraries' own allocations (D-Bus) outlive the program: no leak check here; the
      // program's own are checked by the headless program tests. The window's set-up loads the
      // GL driver, whose threads no sanitizer sees into: its own locks are not ours to check.
      "printf 'race:swrast_dri.so\\n' >\"$T/tsan.supp\"\n"
      "TSAN_OPTIONS=\"$TSAN_OPTIONS suppressions=$T/tsan.supp\" "
      "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 '" CNC_PROGRAM "' --root \"$T/machine\" --display sdl >\"$T/out\" 2>&1 &\n"
      "cpid=$!\n"
      "for i in $(seq 1 600); do grep -q 'CNC ready' \"$T/out\" && break; sleep 0.1; done\n"
      "grep -q 'CNC ready' \"$T/out\" || { cat \"$T/out\"; exit 3; }\n"
      "grep -q 'running headless' \"$T/out\" && { cat \"$T/out\"; exit 4; }\n"
      "wid=$(xdotool search --sync --name '^CNC$' | head -1)\n"
      "[ -n \"$wid\" ] || exit 5\n"
      "xdotool key --window \"$wid\" Escape F1 Page_Down Escape\n"
      "ok=1\n"
      "for i in $(seq 1 120); do\n"
      "  import -window \"$wid\" \"$T/window.png\" 2>/dev/null &&\n"
      "    /usr/bin/python3 \"$T/same.py\" \"$T/window.png\" \"$T/headless.bmp\" >\"$T/diff\" && { ok=0; break; }\n"
      "  sleep 0.5\n"
      "done\n"
      "kill -0 $cpid || exit 6\n"
      "kill -INT $cpid; wait $cpid; st=$?\n"
      "[ $ok -eq 0 ] || { echo \"pixels differing: $(cat \"$T/diff\")\"; exit 7; }\n"
      "exit $st\n");
  EXPECT_EQ(status, 0) << "files in " << dir;
  if (status == 0) std::filesystem::remove_all(dir);
}

}  // namespace
