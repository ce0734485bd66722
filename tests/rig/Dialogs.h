// The screen side's answers to the modal dialogs a key opens, as the operator would give them
// while the test's keys run (ScreenFixture::Keys).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "tests/rig/ScreenSide.h"
#include "tests/ui/dialogs/DialogProbe.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/widgets/EditField.h"

// Answers the dialogs the keys open: the next scripted text for a text entry (nullptr: Esc),
// the next scripted answer for a question, Esc for a message box, whose text it keeps. With
// `closeAt`, the screen `closing` is closed (as a PLC screen change closes it) while that
// answer's dialog (0 the first) is up, before the answer.
class Dialogs {
 public:
  std::deque<const char*> typed;
  std::deque<bool> answers;
  std::vector<std::wstring> boxes, questions, proposed;
  PegThing* closing = nullptr;
  int closeAt = -1;
  void Arm() {
    idle_ = 0;
    skip_ = 0;
    probe_.Queue();
  }

 private:
  // An answered window stays in front until its answer, queued behind this look, is handled.
  void Look() {
    PegThing* front = FrontWindow();
    const bool dialog = dynamic_cast<MessageBox*>(front) || dynamic_cast<ConfirmDialog*>(front) ||
                        dynamic_cast<TextEntryDialog*>(front);
    if (skip_ == 0 && dialog && closing && closeAt-- == 0)
      PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, closing));
    if (skip_ > 0) {
      --skip_;
    } else if (auto* box = dynamic_cast<MessageBox*>(front)) {
      boxes.push_back(box->GetText());
      ScreenTools::QueueKey(27);
      skip_ = 1;
    } else if (auto* q = dynamic_cast<ConfirmDialog*>(front)) {
      questions.push_back(q->GetText());
      const bool yes = !answers.empty() && answers.front();
      if (!answers.empty()) answers.pop_front();
      ScreenTools::QueueKey(yes ? 658 : 27);
      skip_ = 1;
    } else if (auto* entry = dynamic_cast<TextEntryDialog*>(front)) {
      proposed.push_back(DialogProbe::Field(entry)->DataGet() ? DialogProbe::Field(entry)->DataGet() : L"");
      const char* text = typed.empty() ? nullptr : typed.front();
      if (!typed.empty()) typed.pop_front();
      if (!text) {
        // Esc reaches the dialog through its field: one message more before it closes.
        ScreenTools::QueueKey(27);
        skip_ = 2;
      } else {
        for (int i = 0; i < 120; ++i) ScreenTools::QueueKey(8);  // clear the proposed text
        for (const char* c = text; *c; ++c) ScreenTools::QueueKey(*c);
        ScreenTools::QueueKey(658);
        skip_ = 1;
      }
    } else if (++idle_ > 3) {
      return;
    }
    probe_.Queue();
  }
  int idle_ = 0, skip_ = 0;
  Probe probe_{[this] { Look(); }};
};
