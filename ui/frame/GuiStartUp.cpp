#include "ui/frame/GuiStartUp.h"

#include <atomic>

#include "core/CNC.h"
#include "core/params/GeneralParams.h"
#include "platform/gui/gui.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"

namespace {

std::string g_Display = "none";
std::string g_DataFolder;
HANDLE g_GuiThread = 0;
// A stop asked for before the GUI thread exists (a signal during the start-up) still counts.
std::atomic<bool> g_ExitRequested{false};

}  // namespace

int32_t CurrentLanguage = 0;

int32_t SelectLanguage() {
  int32_t language = static_cast<int32_t>(gen::Get(gen::LANGUAGE));
  return language >= 0 && language <= 10 ? language : 0;
}

void ConfigureGui(const std::string& display, const std::string& dataFolder) {
  g_Display = display;
  g_DataFolder = dataFolder;
  InstallOperatorDisplay(&g_MainFrame);
}

HANDLE MainFrame::StartGui() { return StartGuiKit(); }

void MainFrame::RunGui() { GUI_StartUp(GetPresentationManager()); }

void MainFrame::EndGui() { StopReleaseJobs(); }

HANDLE StartGuiKit() {
  g_GuiThread = gui::StartGuiThread(nullptr, nullptr, true);
  if (g_ExitRequested) gui::EndGuiLoop();
  if (g_GuiThread && g_Display == "none") {
    gui::OpenDisplay("none");
    krn::Console("\nrunning headless: no window");
  } else if (g_GuiThread && !gui::OpenDisplay(g_Display)) {
    krn::Console("\nno display: running headless");
    gui::OpenDisplay("none");
  }
  return g_GuiThread;
}

void* GetPresentationManager() { return PegThing::Presentation(); }

// Runs on the main thread while the GUI thread is still suspended, so building the root window
// needs no lock.
void GUI_StartUp(void* presentationManager) {
  auto* pm = static_cast<PegPresentationManager*>(presentationManager);
  for (int i = 0; i < gui::DEFAULT_FONT_COUNT; ++i) PegTextThing::SetDefaultFont(i, &Font19);
  CurrentLanguage = SelectLanguage();
  if (!g_DataFolder.empty()) gui::InstallTextTables(g_DataFolder);
  PegTextThing::SetLanguage(CurrentLanguage);
  MainFrame::InstallPocketProgress();
  // The frame's files, read once the machine's drives are known.
  g_MainFrame.LoadLastOpenFile();
  g_MainFrame.LoadToolColorTable();
  auto* window = new MainWindow(0, 0);
  pm->Center(window);
  pm->Add(window);
  if (g_GuiThread) ResumeThread(g_GuiThread);
}

// The frame's release jobs end with the GUI, while the CNC object still lives.
void CloseGuiKit() {
  g_MainFrame.StopReleaseJobs();
  gui::CloseDisplay();
}

void RequestGuiExit() {
  g_ExitRequested = true;
  gui::EndGuiLoop();
  PegThing::MessageQueue()->Wake();  // the loop sees it now, not at its next time-out
}

void RequestControllerStop() {
  CNC::RequestStop();
  RequestGuiExit();
}
