// What the modal dialogs share: the eight soft-key captions blank (text 651) while one is shown,
// until the caller restores its own, and the way an entry dialog answers its keys.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

#include "platform/gui/PegWindow.h"

class EditField;

void BlankSoftKeys();

// Runs `dialog` modally over `screen`, which may be closed meanwhile, and leaves the screen where
// it is: the dialog's result, or nothing when the screen went (RunOverScreen brings it back to
// the front as well).
std::optional<SIGNED> RunOverInPlace(PegThing* screen, PegWindow* dialog);

// An entry field and the id its focus signals carry.
struct FocusField {
  uint16_t id;
  EditField* field;
};

// A focus signal of one of `fields`: the field turns dark cyan with the focus and white without
// it, drawn at once when visible. False for any other message.
bool HighlightFocus(const PegMessage& mesg, std::initializer_list<FocusField> fields);

// The messages an entry dialog answers alike: shown, its soft keys go blank; the confirm key (F9)
// runs `confirm`, whose true closes the dialog confirmed (1002); Enter (Tab) moves to the next
// field when `tabMoves`, other keys do nothing; Esc in a field closes it cancelled (1003). The
// rest goes to the window.
SIGNED EntryDialogMessage(PegDecoratedWindow& dialog, const PegMessage& mesg, const std::function<bool()>& confirm,
                          bool tabMoves = true);

// The messages a dialog that only shows answers alike: shown, its soft keys go blank; Esc closes
// it cancelled (1003), the confirm key (F9) confirmed (1002); `onKey` takes the other keys, which
// do nothing without it. The rest goes to the window.
SIGNED ViewDialogMessage(PegDecoratedWindow& dialog, const PegMessage& mesg,
                         const std::function<void(int32_t key)>& onKey = {});

// Text typed into a dialog as the machine keeps it: in capitals unless the ISO options keep the
// case.
void MachineCase(std::string& text);
