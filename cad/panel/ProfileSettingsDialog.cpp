/*
 * Builds the whole form in the constructor and afterwards reacts only to being shown and to keys.
 * The two group helpers turn lists of text ids into rows of widgets, so a page's layout follows
 * from a corner, a width and the number of ids. Coordinates are absolute, derived from the
 * dialog's corner and then from the first notebook page's rectangle.
 */
#include "cad/panel/ProfileSettingsDialog.h"

#include <initializer_list>

#include "ui/frame/MainFrame.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/Notebook.h"

namespace {
constexpr uint16_t kFieldStyle = 0x8108;  // enabled, editable, framed
constexpr int kRow = 26;
// The soft keys shown with the dialog: the element keys of the profile drawing.
constexpr int32_t kSoftKeys[8] = {85, 87, 89, 92, 94, 96, 99, 100};

const PEGCHAR* Text(int32_t id) { return PegTextThing::LookupString(id); }

// A group at (x, y) of the given width with a prompt and an empty field per row.
PegGroup* PromptGroup(PegThing* page, int x, int y, int width, int32_t caption,
                      std::initializer_list<int32_t> prompts) {
  // Four prompts give 30 + 4 * 26 = 134 pixels; callers that stack groups must leave at least this
  // much.
  const int height = 30 + int(prompts.size()) * kRow;
  auto* group = new PegGroup(PegRect(x, y, x + width - 1, y + height - 1), Text(caption));
  int row = y + 22;
  for (int32_t prompt : prompts) {
    // The prompt takes three fifths of the width and the field the rest: at width 262 the field
    // starts 157 pixels in.
    group->AddToEnd(new PegPrompt(PegRect(x + 10, row, x + width * 3 / 5 - 1, row + 23), Text(prompt)), false);
    group->AddToEnd(new PegString(PegRect(x + width * 3 / 5, row, x + width - 11, row + 23), L"", 0, kFieldStyle),
                    false);
    row += kRow;
  }
  page->AddToEnd(group, false);
  return group;
}

// A group of radio buttons, one per row.
void RadioGroup(PegThing* page, PegThing* owner, int x, int y, int width, int32_t caption,
                std::initializer_list<int32_t> buttons) {
  const int height = 30 + int(buttons.size()) * kRow;
  auto* group = new PegGroup(PegRect(x, y, x + width - 1, y + height - 1), Text(caption));
  int row = y + 22;
  for (int32_t button : buttons) {
    // The buttons sit in the group but are given the dialog as owner.
    group->AddToEnd(new RadioButtonItem(PegRect(x + 10, row, x + width - 11, row + 23), Text(button), 0, owner),
                    false);
    row += kRow;
  }
  page->AddToEnd(group, false);
}
}  // namespace

ProfileSettingsDialog::ProfileSettingsDialog(int x, int y)
    : PegDecoratedWindow(PegRect(x, y, x + 559, y + 409), gui::FF_RAISED) {
  Add(new PegTitle(Text(148)), false);  // "Profile settings"
  m_Notebook = new Notebook(PegRect(x + 10, y + 35, x + 549, y + 399), {Text(455), Text(456), Text(454)});
  // Page 0's rectangle positions the contents of all three pages, so the notebook must exist
  // before this line.
  const PegRect& area = m_Notebook->Page(0)->mReal;
  const int left = area.wLeft + 8, right = area.wLeft + 280, top = area.wTop + 8;

  PegThing* profile = m_Notebook->Page(0);
  PromptGroup(profile, left, top, 262, 148, {453, 142, 449, 497});
  // The group above is 134 pixels tall, so an offset of 148 leaves a gap of 14.
  PromptGroup(profile, left, top + 148, 262, 141, {459, 476, 543});
  RadioGroup(profile, this, right, top, 242, 152, {562, 561});
  RadioGroup(profile, this, right, top + 96, 242, 150, {1130, 1129, 652});

  PegThing* rough = m_Notebook->Page(1);
  PromptGroup(rough, left, top, 262, 149, {492, 490, 491, 494, 493, 495, 496});
  rough->AddToEnd(new PegGroup(PegRect(right, top, right + 241, top + 90), Text(397)), false);
  rough->AddToEnd(new PegGroup(PegRect(right, top + 100, right + 241, top + 190), Text(1653)), false);

  PromptGroup(m_Notebook->Page(2), left, top, 262, 144, {490});
  Add(m_Notebook, false);
}

SIGNED ProfileSettingsDialog::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case gui::MSG_SHOW:
      // The key texts belong to the main frame, so they are written again whenever the dialog is
      // shown, before the base class handles the message.
      for (int32_t k = 0; k < 8; ++k) g_MainFrame.SetSoftKeyText(kSoftKeys[k], k);
      return PegDecoratedWindow::Message(mesg);
    case gui::MSG_KEY:
      // The confirmation is queued to this dialog and not handled here; when it arrives, it takes
      // the default branch to the base class.
      if (mesg.iData == gui::KEY_F9) MessageQueue()->Push(PegMessage(gui::MSG_OK, this, gui::ID_OK));
      return 0;
    default:
      return PegDecoratedWindow::Message(mesg);
  }
}
