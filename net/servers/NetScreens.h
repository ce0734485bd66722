// The network and production screens that the main menu opens, each the least of its kind, and
// the restore dialog on the main menu's restore options.
#pragma once

#include "net/production/ProductionDataScreen.h"
#include "net/servers/FtpServerConfigScreen.h"
#include "ui/frame/LeastScreen.h"

class FtpServer;
struct RestoreOptions;
class CheckBoxItem;

// Modal, title 1094 "Restore": five boxes made from the record; the confirm key writes their
// states back and ends with 1002, Esc ends with 1003 and leaves the record as it was.
class RestoreDialog : public PegDecoratedWindow {
 public:
  RestoreDialog(int x, int y, RestoreOptions* options);
  SIGNED Message(const PegMessage& mesg) override;
  // Boxes in the order erase, tools, origins, PLC, CNC parameters.
  CheckBoxItem* Box(int i) const { return m_Boxes[i]; }

 private:
  RestoreOptions* m_Options;
  CheckBoxItem* m_Boxes[5] = {};
};
