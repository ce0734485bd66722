// Tests' view of the network screens' widgets, which are private to them.
#pragma once

#include "net/ftp/FtpClientScreen.h"
#include "net/production/ProductionDataScreen.h"
#include "net/servers/FtpServerConfigScreen.h"

// Holds no state: each call forwards to the screen's getter of the same name. Those getters are
// private, so access rests on the screens naming this class a friend, and renaming it or moving it
// into a namespace breaks that. The widgets come back non-const even from a const screen.
class NetScreensProbe {
 public:
  static PegVertList* GetList(const FtpClientScreen* s) { return s->GetList(); }
  static PegPrompt* GetStatusLine(const FtpClientScreen* s) { return s->GetStatusLine(); }
  static EditField* GetInput(const ProductionDataScreen* s, int row) { return s->GetInput(row); }
  static PegPrompt* GetDisplay(const ProductionDataScreen* s, int row) { return s->GetDisplay(row); }
  // The index is passed on as given, with no range check here.
  static EditField* GetOctet(const FtpServerConfigScreen* s, int i) { return s->GetOctet(i); }
  static EditField* GetText(const FtpServerConfigScreen* s, int i) { return s->GetText(i); }
  static CheckBoxItem* GetAutoStart(const FtpServerConfigScreen* s) { return s->GetAutoStart(); }
  static PegPrompt* GetState(const FtpServerConfigScreen* s) { return s->GetState(); }
};
