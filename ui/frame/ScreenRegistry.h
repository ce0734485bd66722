// The kinds of screen the operator interface opens. Each feature folder registers its own at
// start-up (its Install...Screens function, all of them called by InstallOperatorScreens,
// app/OperatorScreens.h); an opener (the main menu's table, the frame's editor slots) opens a
// kind by its id and never includes the screen's header.
//
// A screen opened here is added to its parent and takes the input focus; when it closes, the
// frame's registry of open screens gives the focus back to the screen registered before it (the
// opener). A modal kind runs until it ends and the focus goes back to the screen named on the
// call, when that screen still exists. GUI thread only, except the start-up registration, which
// runs before the GUI thread.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/gui/gui.h"
#include "ui/frame/ScreenViews.h"

// What an opener hands a kind's factory; each kind says which of them it reads.
struct ScreenArgs {
  PegThing* parent = nullptr;     // the window the screen goes into (the root window by default)
  PegThing* opener = nullptr;     // the screen that opens it
  uint8_t* openFlag = nullptr;    // the opener's flag, cleared by the screen when it goes
  int32_t values[8] = {};         // the kind's own numbers, in the order its registration says
  const wchar_t* text = nullptr;  // a folder the screen starts in
  const char* path = nullptr;     // a file the screen works on
  void* service = nullptr;        // an object the screen shows (a server)
  // The views of the machine, one per feature folder (the frame's, unless the opener names them).
  ScreenViews views;
};

struct ScreenKind {
  const char* id = "";       // "<feature>.<screen>", unique
  int32_t title = 0;         // text id of its caption
  int32_t access = 0;        // service function whose password gates it; 0 open to every level
  bool modal = false;        // runs modally (Run), not opened into a parent (Open)
  PegThing* (*make)(const ScreenArgs&) = nullptr;
  int32_t (*count)() = nullptr;  // its live instances (the openers' single-instance rule)
  int32_t closeKey = 27;         // the key that closes it (Esc, unless its own keys say otherwise)
  const char* file = "";         // the file that defines it (the screen index of the docs)
};

namespace screens {

// Adds a kind (start-up); a second registration of an id replaces the first.
void Register(const ScreenKind& kind);
// Counts the registrations: what was looked up under one count stands until the next.
uint32_t Generation();
const ScreenKind* Find(std::string_view id);
// Every kind, in registration order.
const std::vector<ScreenKind>& All();
// Live instances of the kind; 0 for an unknown id.
int32_t LiveCount(std::string_view id);
// Builds the screen, adds it to args.parent (the root window when none) and gives it the input
// focus; nullptr for an unknown or modal id.
PegThing* Open(std::string_view id, const ScreenArgs& args);
// Runs a modal kind and gives the focus back to `returnTo` unless that died meanwhile; its
// result, or 0 for an unknown id.
SIGNED Run(std::string_view id, const ScreenArgs& args, PegThing* returnTo);

// A kind's live instances, as its screen class counts them (a kind's `count`).
template <class Screen>
int32_t Live() {
  return static_cast<int32_t>(Screen::GetInstanceCount());
}

// A kind built as `new Screen(0, 35, parent)`, or with its folder's view after the parent when
// the screen takes one, that takes the opener's flag (the least screens).
template <class Screen>
void RegisterLeast(const char* id, int32_t title, const char* file, int32_t access = 0) {
  Register({.id = id,
            .title = title,
            .access = access,
            .make = [](const ScreenArgs& a) -> PegThing* {
              Screen* s = nullptr;
              s = NewScreen<Screen>(a.views, 0, 35, a.parent);
              s->SetOpenFlag(a.openFlag);
              return s;
            },
            .count = Live<Screen>,
            .file = file});
}

// A modal kind built as `new Dialog(X, Y, opener)`, or with its folder's view after the opener
// when the dialog takes one.
template <class Dialog, int X, int Y>
void RegisterModal(const char* id, int32_t title, const char* file, int32_t access = 0) {
  Register({.id = id,
            .title = title,
            .access = access,
            .modal = true,
            .make = [](const ScreenArgs& a) -> PegThing* {
              return NewScreen<Dialog>(a.views, X, Y, a.opener);
            },
            .file = file});
}

}  // namespace screens
