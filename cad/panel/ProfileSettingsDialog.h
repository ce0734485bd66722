// The machining settings of one profile on three notebook pages (profile, rough machining,
// finishing). A form only: it binds no value of the profile, and no screen of the editor opens
// it yet; the confirm key ends a modal run with 1002, every other key is consumed. GUI thread.
#pragma once

#include "platform/gui/gui.h"

class Notebook;

class ProfileSettingsDialog : public PegDecoratedWindow {
 public:
  ProfileSettingsDialog(int x, int y);
  SIGNED Message(const PegMessage& mesg) override;
  Notebook* Pages() const { return m_Notebook; }

 private:
  Notebook* m_Notebook = nullptr;
};
