// The frame every diagnostic test screen stands on: a borderless 800 x 495 window on light grey
// that the user can neither move nor resize, one live copy per kind (the main menu reads the
// count and brings an open copy forward instead of making a second), its title and eight soft
// keys registered with the main frame when shown, a refresh every 2 GUI ticks (40 ms) for as long
// as it is open, in front or not, and the common keys: Esc and F9 close, F10 the main menu, F11
// the next open screen. Every other key is the screen's or is swallowed. GUI thread only.
#pragma once

#include <cstdint>

#include "platform/gui/gui.h"
#include "ui/frame/MainFrame.h"

template <class Kind>
class TestScreenFrame : public PegWindow {
 public:
  // `firstKey`: the text id of soft key 1, the other seven follow it; `timerId` 0: no refresh.
  TestScreenFrame(int x, int y, PegThing* owner, int32_t title, int32_t firstKey, uint16_t timerId)
      : PegWindow(PegRect(x, y, x + 799, y + 494), gui::FF_NONE),
        m_Owner(owner),
        m_Title(title),
        m_FirstKey(firstKey),
        m_TimerId(timerId) {
    InitClient();
    SetColor(0, PegColorLightGray);
    RemoveStatus(gui::PS_SIZEABLE | gui::PS_MOVEABLE);
    ++s_InstanceCount;
  }
  ~TestScreenFrame() override {
    --s_InstanceCount;
    if (m_OpenFlag) *m_OpenFlag = 0;
  }
  static int32_t GetInstanceCount() { return s_InstanceCount; }
  int32_t GetTitleId() const { return m_Title; }
  // The opener's flag, cleared when the screen goes.
  void SetOpenFlag(uint8_t* flag) { m_OpenFlag = flag; }
  // Kit ticks between two refreshes: a twentieth of a second, in whole ticks.
  static constexpr SIGNED kRefreshTicks = gui::TICKS_PER_SECOND / 20;

  SIGNED Message(const PegMessage& mesg) override {
    switch (mesg.wType) {
      case gui::MSG_SHOW:
        g_MainFrame.RegisterScreen(this, m_Title, m_FirstKey, m_FirstKey + 1, m_FirstKey + 2, m_FirstKey + 3,
                                   m_FirstKey + 4, m_FirstKey + 5, m_FirstKey + 6, m_FirstKey + 7);
        if (m_TimerId) SetTimer(m_TimerId, kRefreshTicks, kRefreshTicks);
        OnShow();
        return PegWindow::Message(mesg);
      case gui::MSG_TIMER:
        OnTimer(uint16_t(mesg.iData));
        return 0;
      case gui::MSG_KEY:
        if (OnKey(mesg.iData)) return 0;
        switch (mesg.iData) {
          case gui::KEY_ESC:
          case gui::KEY_F9:
            Close();
            break;
          case gui::KEY_F1 + 9:
            g_MainFrame.SetMainMenuSoftKeys();
            break;
          case gui::KEY_F1 + 10:
            g_MainFrame.SwitchToNextScreen(this);
            break;
          default:
            break;
        }
        return 0;
      case gui::MSG_CLOSE:
        if (m_TimerId) KillTimer(m_TimerId);
        g_MainFrame.UnregisterScreen(this, 1);
        return PegWindow::Message(mesg);
      default:
        return PegWindow::Message(mesg);
    }
  }

 protected:
  // Steps of the screen's own when it is shown, before the window's show handling.
  virtual void OnShow() {}
  // A refresh timer expired; most screens refresh whatever the id.
  virtual void OnTimer(uint16_t /*id*/) { Refresh(); }
  virtual void Refresh() {}
  // The screen's own keys, before the common ones; true when it took the key.
  virtual bool OnKey(int32_t /*key*/) { return false; }
  // The keys the frame keeps for itself even from a screen that takes every other: F10 and F11.
  static bool IsFrameKey(int32_t key) { return key == gui::KEY_F1 + 9 || key == gui::KEY_F1 + 10; }
  // Queued, so that whatever is queued behind it for the screen dies with it.
  void Close() { MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, this)); }
  PegThing* Owner() const { return m_Owner; }

 private:
  static inline int32_t s_InstanceCount = 0;
  PegThing* m_Owner;
  uint8_t* m_OpenFlag = nullptr;
  int32_t m_Title;
  int32_t m_FirstKey;
  uint16_t m_TimerId;
};
