// The common base of a screen kind that the main menu opens once at a time: it counts its live
// instances (the opener's single-instance rule reads the count), clears the opener's open flag
// when it goes, registers its title with blank soft keys when shown, and closes on Esc. LeastDialog is the modal counterpart: the confirm key ends it with 1002, Esc
// with 1003. GUI thread only.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/gui/gui.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/frame/MainFrame.h"

template <class Kind>
class LeastScreen : public PegWindow {
 public:
  LeastScreen(int x, int y, int32_t title, uint8_t* openFlag = nullptr)
      : PegWindow(PegRect(x, y, x + 799, y + 494), gui::FF_NONE), m_Title(title), m_OpenFlag(openFlag) {
    ++s_Instances;
  }
  ~LeastScreen() override {
    --s_Instances;
    if (m_OpenFlag) *m_OpenFlag = 0;
  }
  static int32_t GetInstanceCount() { return s_Instances.load(); }
  int32_t GetTitleId() const { return m_Title; }
  void SetOpenFlag(uint8_t* flag) { m_OpenFlag = flag; }
  // Messages of type 14 received (the opener's redraw on a second press).
  int32_t GetRedrawCount() const { return m_Redraws; }

  SIGNED Message(const PegMessage& mesg) override {
    switch (mesg.wType) {
      case gui::MSG_SHOW: {
        SIGNED r = PegWindow::Message(mesg);
        g_MainFrame.RegisterScreen(this, m_Title, 651, 651, 651, 651, 651, 651, 651, 651);
        return r;
      }
      case gui::MSG_CURRENT:
        ++m_Redraws;
        g_MainFrame.ApplySoftKeys(this);
        return 0;
      case gui::MSG_CLOSE:
        g_MainFrame.UnregisterScreen(this, 1);
        return PegWindow::Message(mesg);
      case gui::MSG_KEY:
        if (mesg.iData == gui::KEY_ESC) Close();
        return 0;
      default:
        return PegWindow::Message(mesg);
    }
  }

 protected:
  void Close() { MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, this)); }

 private:
  static inline std::atomic<int32_t> s_Instances{0};
  int32_t m_Title;
  uint8_t* m_OpenFlag;
  int32_t m_Redraws = 0;
};

template <class Kind>
class LeastDialog : public PegDecoratedWindow {
 public:
  LeastDialog(int x, int y, int32_t title) : PegDecoratedWindow(PegRect(x, y, x + 399, y + 199), gui::FF_RAISED) {
    Add(new PegTitle(PegTextThing::LookupString(title)), false);
    ++s_Runs;
  }
  static int32_t GetRunCount() { return s_Runs.load(); }
  SIGNED Message(const PegMessage& mesg) override { return ViewDialogMessage(*this, mesg); }

 private:
  static inline std::atomic<int32_t> s_Runs{0};
};
