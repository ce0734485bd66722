#include "ui/frame/ScreenRegistry.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/gui/PegPresentationManager.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"

namespace {

// Filled at start-up before the GUI thread runs; read on the GUI thread only afterwards.
std::vector<ScreenKind>& Kinds() {
  static std::vector<ScreenKind> kinds;
  return kinds;
}

std::atomic<uint32_t> g_Generation{0};

}  // namespace

namespace screens {

void Register(const ScreenKind& kind) {
  auto known = std::find_if(Kinds().begin(), Kinds().end(),
                            [&](const ScreenKind& k) { return std::string_view(k.id) == kind.id; });
  if (known != Kinds().end())
    *known = kind;
  else
    Kinds().push_back(kind);
  g_Generation.fetch_add(1, std::memory_order_release);
}

uint32_t Generation() { return g_Generation.load(std::memory_order_acquire); }

const ScreenKind* Find(std::string_view id) {
  for (const ScreenKind& k : Kinds())
    if (id == k.id) return &k;
  return nullptr;
}

const std::vector<ScreenKind>& All() { return Kinds(); }

int32_t LiveCount(std::string_view id) {
  const ScreenKind* k = Find(id);
  return k && k->count ? k->count() : 0;
}

PegThing* Open(std::string_view id, const ScreenArgs& args) {
  const ScreenKind* k = Find(id);
  if (!k || k->modal || !k->make) return nullptr;
  ScreenArgs a = args;
  if (!a.parent) a.parent = g_MainFrame.GetMainWindow();
  if (a.views.Empty()) a.views = g_MainFrame.Views();
  PegThing* screen = k->make(a);
  if (!screen) return nullptr;
  if (a.parent) {
    a.parent->Add(screen);
    // The operator's keys go to it; its close gives them back through the frame's registry.
    g_MainFrame.SetCurrentScreen(screen);
  }
  return screen;
}

SIGNED Run(std::string_view id, const ScreenArgs& args, PegThing* returnTo) {
  const ScreenKind* k = Find(id);
  if (!k || !k->modal || !k->make) return 0;
  ScreenArgs a = args;
  if (a.views.Empty()) a.views = g_MainFrame.Views();
  auto* window = dynamic_cast<PegWindow*>(k->make(a));
  if (!window) return 0;
  // The opener may be closed while the screen runs: the focus goes back only to one that lives.
  PegPresentationManager::Watch opener(returnTo);
  const SIGNED result = window->Execute();
  if (opener.Get()) g_MainFrame.ShowScreen(opener.Get());
  return result;
}

}  // namespace screens
