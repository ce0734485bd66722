// The machine as each feature folder of the operator screens sees it: one view per folder,
// declared in the folder (<folder>/<Folder>Machine.h) with what its screens use and nothing more.
// The frame holds the set (MainFrame::Views); the registry hands it to each kind's factory, which
// gives a screen its folder's view at construction. One object may implement every view (the
// controller's EngineScreenMachine, a test's ScreenMachineFake).
#pragma once

#include <tuple>
#include <type_traits>

class AutoMachine;
class DialogMachine;
class FrameMachine;
class GeneralMachine;
class ManualChannel;
class ManualMachine;
class MenuMachine;
class ParamsMachine;
class ProgramChannelMachine;
class ProgramMachine;
class ServiceMachine;
class ServicePlcMachine;
class ServiceSystemMachine;

class ScreenViews {
 public:
  using Pointers = std::tuple<AutoMachine*, DialogMachine*, FrameMachine*, GeneralMachine*,
                              ManualMachine*, MenuMachine*, ParamsMachine*, ProgramMachine*,
                              ServiceMachine*, ManualChannel*, ServicePlcMachine*,
                              ServiceSystemMachine*, ProgramChannelMachine*>;

  // Every view from one object that implements them all.
  template <class All>
  static ScreenViews Of(All& all) {
    ScreenViews v;
    std::apply([&](auto*&... view) { ((view = &all), ...); }, v.m_Views);
    return v;
  }
  bool Empty() const { return std::get<0>(m_Views) == nullptr; }
  template <class View>
  View& Get() const {
    return *std::get<View*>(m_Views);
  }
  const Pointers& All() const { return m_Views; }

 private:
  Pointers m_Views{};
};

namespace screens {

template <class Tuple>
struct ViewsOf;
template <class... View>
struct ViewsOf<std::tuple<View*...>> {
  // A kind built from `args...` and one view after them.
  template <class Screen, class... Args>
  static constexpr bool kTaken = (std::is_constructible_v<Screen, Args..., View&> || ...);

  template <class Screen, class... Args>
  static Screen* New(const ScreenViews& views, Args... args) {
    Screen* made = nullptr;
    (
        [&] {
          if constexpr (std::is_constructible_v<Screen, Args..., View&>)
            if (!made) made = new Screen(args..., views.Get<View>());
        }(),
        ...);
    return made;
  }
};

// The screen from `args...`, with its folder's view after them when its constructor takes one.
template <class Screen, class... Args>
Screen* NewScreen(const ScreenViews& views, Args... args) {
  using Views = ViewsOf<ScreenViews::Pointers>;
  if constexpr (Views::template kTaken<Screen, Args...>)
    return Views::template New<Screen>(views, args...);
  else
    return new Screen(args...);
}

}  // namespace screens
