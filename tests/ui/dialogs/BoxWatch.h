// For a dialog run modally with its keys queued before the run: a probe for the message box
// that a key of the dialog opens (a refused entry, a date that does not exist). It notes the
// box's title and text and closes it with the confirm key; once the box is gone it runs `then`
// (a look at the dialog the box leaves) and queues the keys `after`, the operator's next keys in
// the dialog. Queue it after the dialog's keys. With
// `patience` it looks that many times more while no box is up (a box that comes after further
// messages); the test then runs the queue dry before the watch goes.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/gui.h"
#include "ui/dialogs/MessageBox.h"

class BoxWatch : public PegThing {
 public:
  SIGNED Message(const PegMessage& mesg) override {
    if (mesg.wType != kLook) return PegThing::Message(mesg);
    auto* box = dynamic_cast<MessageBox*>(Presentation()->First());
    if (box && !answered) {
      text = box->GetText();
      title = box->Title() ? box->Title()->DataGet() : L"";
      PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, gui::KEY_F9));
      answered = true;
      Queue();
    } else if (answered && box) {
      Queue();
    } else if (answered) {
      if (then) std::exchange(then, nullptr)();
      for (int k : after) PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, int16_t(k)));
      after.clear();
    } else if (patience > 0) {
      --patience;
      Queue();
    }
    return 0;
  }
  void Queue() { PegThing::MessageQueue()->Push(PegMessage(kLook, this)); }
  std::function<void()> then;
  std::vector<int> after;
  int patience = 0;
  bool answered = false;
  std::wstring text, title;

 private:
  static constexpr uint16_t kLook = 0x7100;
};
