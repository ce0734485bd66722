// The network and production screens that the main menu opens (each in its own file) and the
// restore dialog on the main menu's restore options.
#pragma once

#include "net/production/ProductionDataScreen.h"
#include "net/servers/FtpServerConfigScreen.h"
#include "ui/frame/LeastScreen.h"

class FtpServer;
struct RestoreOptions;
class CheckBoxItem;

// Modal, title 1094 "Restore", 400 x 292: six boxes bound to the caller's options (the pointer
// may be null: then the boxes start clear and nothing is stored). The confirm key stores their
// states and ends with 1002; Esc, also on a box, ends with 1003 and leaves the options as they were.
class RestoreDialog : public PegDecoratedWindow {
 public:
  RestoreDialog(int x, int y, RestoreOptions* options);
  SIGNED Message(const PegMessage& mesg) override;
  // Boxes in the order of the options: erase, .BIN files, tools, origins, PLC, CNC parameters.
  CheckBoxItem* Box(int i) const { return m_Boxes[i]; }
  static constexpr int kBoxes = 6;
  void ShowOptions();
  void StoreOptions();

 private:
  void MoveFocus(int step);
  RestoreOptions* m_Options;
  CheckBoxItem* m_Boxes[kBoxes] = {};
};
