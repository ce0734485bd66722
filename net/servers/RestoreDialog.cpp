/*
 * Lets the operator choose what a restore covers and hands the choice back through the caller's
 * options. The constructor builds the boxes from a table and loads them from the options; after
 * that the options stay untouched until StoreOptions runs. The confirm key stores before it queues
 * the OK message, so whoever handles that message finds the new values. One index ties a table
 * row, its box and its option together.
 */
#include "net/servers/NetScreens.h"

#include "platform/gui/PegFont.h"
#include "ui/menu/MenuMessages.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"

namespace {

struct BoxRow {
  int32_t text;
  uint16_t id;
  int top;
};
// Row i must describe the option that Field returns for i; the ids run downwards and play no part
// in that match.
constexpr BoxRow kRows[RestoreDialog::kBoxes] = {{319, 7, 50},  {318, 6, 90},  {323, 5, 130},
                                                 {320, 4, 170}, {3407, 3, 210}, {321, 2, 250}};

// Needs a non-null `o`, which ShowOptions and StoreOptions check first, and an `i` from 0 to 5.
uint8_t* Field(RestoreOptions* o, int i) {
  uint8_t* fields[RestoreDialog::kBoxes] = {&o->EraseFirst,   &o->BinFiles, &o->ToolsTable,
                                            &o->OriginsTable, &o->Plc,      &o->CncParameters};
  return fields[i];
}

}  // namespace

RestoreDialog::RestoreDialog(int x, int y, RestoreOptions* options)
    : PegDecoratedWindow(PegRect(x, y, x + 399, y + 291), gui::FF_RAISED), m_Options(options) {
  Add(new PegTitle(PegTextThing::LookupString(1094)), false);
  for (int i = 0; i < kBoxes; ++i) {
    const BoxRow& r = kRows[i];
    m_Boxes[i] = new CheckBoxItem(PegRect(x + 65, y + r.top, x + 386, y + r.top + 19),
                                  PegTextThing::LookupString(r.text), this, r.id, gui::AF_ENABLED);
    m_Boxes[i]->SetFont(&Font13);
    AddToEnd(m_Boxes[i], false);  // in screen order: the dialog opens on the first box
  }
  ShowOptions();
}

void RestoreDialog::ShowOptions() {
  if (!m_Options) return;
  // Only the value 1 ticks a box; an option holding 2 shows clear and is stored back as 0.
  for (int i = 0; i < kBoxes; ++i) m_Boxes[i]->SetSelected(*Field(m_Options, i) == 1);
}

void RestoreDialog::StoreOptions() {
  if (!m_Options) return;
  for (int i = 0; i < kBoxes; ++i) *Field(m_Options, i) = m_Boxes[i]->IsSelected() ? 1 : 0;
}

// Down and TAB go to the box below (from the last to the first), Up and Shift+TAB to the one
// above, in the order the boxes stand on the screen.
void RestoreDialog::MoveFocus(int step) {
  PegThing* focus = Presentation()->GetInputFocus();
  int at = -1;
  for (int i = 0; i < kBoxes; ++i)
    if (m_Boxes[i] == focus) at = i;
  // Adding kBoxes keeps the remainder from going negative: Up from box 0 gives (0 - 1 + 6) % 6 =
  // 5, Down from box 5 gives 12 % 6 = 0. When no box has the focus, a forward step enters at the
  // first and a backward step at the last.
  const int next = at < 0 ? (step > 0 ? 0 : kBoxes - 1) : (at + step + kBoxes) % kBoxes;
  Presentation()->SetFocus(m_Boxes[next]);
}

SIGNED RestoreDialog::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case gui::MSG_SHOW:
      for (int32_t k = 0; k < 8; ++k) g_MainFrame.SetSoftKeyText(651, k);
      return PegDecoratedWindow::Message(mesg);
    case MSG_CHILD_ESC:
      MessageQueue()->Push(PegMessage(gui::MSG_CANCEL, this, gui::ID_CANCEL));
      return 0;
    case gui::MSG_KEY:
      if (mesg.iData == gui::KEY_ESC) {
        MessageQueue()->Push(PegMessage(gui::MSG_CANCEL, this, gui::ID_CANCEL));
      } else if (mesg.iData == 658) {
        StoreOptions();
        MessageQueue()->Push(PegMessage(gui::MSG_OK, this, gui::ID_OK));
      } else if (mesg.iData == gui::KEY_TAB) {
        MoveFocus((mesg.lData & gui::KEY_SHIFT_FLAG) ? -1 : 1);
      } else if (mesg.iData == gui::KEY_DOWN) {
        MoveFocus(1);
      } else if (mesg.iData == gui::KEY_UP) {
        MoveFocus(-1);
      }
      // Every key ends here, handled or not; none reaches the base window.
      return 0;
    default:
      return PegDecoratedWindow::Message(mesg);
  }
}
