// What the frame asks of the main menu (ui/menu/ServiceScreen.h), which sets itself on the
// frame as it is built: back to the top menu, and the value the ISO editor hands over. GUI thread.
#pragma once

#include <cstdint>

class MainMenuAccess {
 public:
  virtual void ResetMenu() = 0;
  virtual void SetValue(int32_t value) = 0;

 protected:
  ~MainMenuAccess() = default;
};
