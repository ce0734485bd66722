/*
 * Puts two questions to the operator as windows of radio buttons and hands the answers back
 * through pointers the caller supplies. The constructors set the starting choice, and Message then
 * waits for Esc or F9. On F9 the answer is written first and the closing message is queued after
 * it, so whoever handles that message finds the result in place. The working options window also
 * has a number field, whose test comes before the first write: a refused number leaves the window
 * open and the caller's values untouched.
 */
#include "cad/panel/CadDialogs.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/gui/TextTables.h"
#include "ui/frame/MainFrame.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/NumberEntry.h"

namespace {
constexpr uint16_t kFieldId = 6;

// Only queues the closing message, with the dialog and the matching button id. The dialog still
// exists when this returns, so the handlers can finish normally.
void Close(PegThing* dialog, bool confirmed) {
  if (confirmed)
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_OK, dialog, gui::ID_OK));
  else
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CANCEL, dialog, gui::ID_CANCEL));
}

// Adds the button to the group and returns it so that the dialog can query it later. The target
// may differ from the group: the working options buttons sit in group boxes but report to the
// dialog.
RadioButtonItem* Radio(PegThing* group, int x0, int y0, int x1, int y1, int32_t text, uint16_t id,
                       PegThing* target) {
  auto* r = new RadioButtonItem(PegRect(x0, y0, x1, y1), PegTextThing::LookupString(text), id, target);
  group->Add(r, false);
  return r;
}
}  // namespace

SelectMacroDialog::SelectMacroDialog(int x, int y, int32_t* result)
    : PegDecoratedWindow(PegRect(x, y, x + 399, y + 199), gui::FF_RAISED), m_Result(result) {
  Add(new PegTitle(PegTextThing::LookupString(1109)), false);  // "Select Macro"
  m_G163 = Radio(this, x + 26, y + 60, x + 373, y + 89, 989, 3, this);
  m_G164 = Radio(this, x + 26, y + 130, x + 373, y + 159, 990, 2, this);
  // One button is selected from the start, so F9 without any other input gives 163.
  m_G163->SetSelected(true);
}

SIGNED SelectMacroDialog::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case MSG_CHILD_ESC:
      Close(this, false);
      return 0;
    case gui::MSG_KEY:
      if (mesg.iData == gui::KEY_F9) {
        // Without a result pointer the answer is dropped, but the dialog still closes as
        // confirmed.
        if (m_Result) {
          if (m_G163->IsSelected())
            *m_Result = 163;
          else if (m_G164->IsSelected())
            *m_Result = 164;
        }
        Close(this, true);
      }
      return 0;
    default:
      return PegDecoratedWindow::Message(mesg);
  }
}

WorkingOptionsDialog::WorkingOptionsDialog(int x, int y, PegThing* owner, uint8_t* direction,
                                           int32_t* compensation, char* number, size_t capacity)
    : PegDecoratedWindow(PegRect(x, y, x + 399, y + 336), gui::FF_RAISED),
      m_Owner(owner),
      m_OwnerAlive(owner),
      m_Direction(direction),
      m_Compensation(compensation),
      m_Number(number),
      m_Capacity(capacity) {
  Add(new PegTitle(PegTextThing::LookupString(1124)), false);  // "Working options"

  auto* direction_group = new PegGroup(PegRect(x + 25, y + 39, x + 374, y + 119), PegTextThing::LookupString(152));
  direction_group->SetFont(&Font13);
  m_Normal = Radio(direction_group, x + 49, y + 63, x + 288, y + 87, 562, 4, this);
  m_Inverted = Radio(direction_group, x + 49, y + 93, x + 248, y + 117, 561, 3, this);
  m_Normal->SetFont(&Font13);
  m_Inverted->SetFont(&Font13);
  Add(direction_group, false);

  auto* comp_group = new PegGroup(PegRect(x + 25, y + 139, x + 374, y + 249), PegTextThing::LookupString(150));
  m_Center = Radio(comp_group, x + 49, y + 163, x + 288, y + 187, 1128, 8, this);
  m_G41 = Radio(comp_group, x + 49, y + 193, x + 248, y + 217, 1129, 9, this);
  m_G42 = Radio(comp_group, x + 49, y + 223, x + 248, y + 247, 1130, 7, this);
  Add(comp_group, false);

  auto* number_group = new PegGroup(PegRect(x + 25, y + 269, x + 374, y + 324), PegTextThing::LookupString(154));
  std::wstring shown;
  // Each byte goes through unsigned char before it is widened, so a byte such as 0xE9 becomes
  // character 233 and not a negative value.
  if (m_Number && m_Number[0])
    for (const char* c = m_Number; *c; ++c) shown += wchar_t(static_cast<unsigned char>(*c));
  m_Field = new EditField(PegRect(x + 37, y + 289, x + 364, y + 313), shown.c_str(), kFieldId, this);
  number_group->Add(m_Field, false);
  Add(number_group, false);

  (m_Direction && *m_Direction != 0 ? m_Inverted : m_Normal)->SetSelected(true);
  // A missing pointer counts as 0. Values other than 40, 41 and 42 select no button here, and
  // Confirm leaves the stored value alone as long as none is chosen.
  const int32_t comp = m_Compensation ? *m_Compensation : 0;
  if (comp == 40) m_Center->SetSelected(true);
  if (comp == 41) m_G41->SetSelected(true);
  if (comp == 42) m_G42->SetSelected(true);
}

namespace {
// The sub-program number of the profile (P<n> in C:\ISO\TORCALL); 0 or an empty field: none.
constexpr NumberField kProfileNumber{.caption = 154, .min = 0, .max = 2147483647, .kind = NumberField::Kind::Whole,
                                     .emptyMeans = kEmptyNoNumber};
const NumberFieldTable kNumberFields("WorkingOptionsDialog", {&kProfileNumber});
}  // namespace

// Tests the text without storing anything; whatever is not refused passes. Confirm reads the field
// again, so this must run before it.
bool WorkingOptionsDialog::NumberAccepted() {
  const PEGCHAR* text = m_Field->DataGet();
  if (CheckNumber(kProfileNumber, std::wstring_view(text ? text : L"")).verdict != NumberCheck::Verdict::Refused)
    return true;
  // The dialog may be gone when the refusal box returns. The watch tells, and the field is touched
  // only if the dialog still exists.
  PegPresentationManager::Watch self(this);
  ShowRefusal(kProfileNumber, nullptr);
  if (self.Get()) g_MainFrame.FocusObject(m_Field);
  return false;
}

void WorkingOptionsDialog::Confirm() {
  // The three targets are members of the owner, so once it is gone the pointers dangle and nothing
  // may be written. The caller still closes the dialog.
  if (m_OwnerAlive.Lost()) return;
  if (m_Direction) {
    if (m_Normal->IsSelected()) *m_Direction = 0;
    if (m_Inverted->IsSelected()) *m_Direction = 1;
  }
  if (m_Number && m_Capacity > 0) {
    // Nothing or 0 give no number.
    long value = 0;
    const PEGCHAR* text = m_Field->DataGet();
    // The value starts at 0, so if nothing is stored in it the buffer ends up as an empty string.
    StoreNumber(kProfileNumber, std::wstring_view(text ? text : L""), value);
    if (value < 1) {
      m_Number[0] = '\0';
    } else {
      char text[32];
      std::snprintf(text, sizeof text, "%ld", value);
      // strncpy writes no terminator when the digits fill the limit, so the last byte is set by
      // hand. The field's maximum, 2147483647, has ten digits, so a capacity of 11 holds the
      // largest number.
      std::strncpy(m_Number, text, m_Capacity - 1);
      m_Number[m_Capacity - 1] = '\0';
    }
  }
  if (m_Compensation) {
    if (m_Center->IsSelected())
      *m_Compensation = 40;
    else if (m_G41->IsSelected())
      *m_Compensation = 41;
    else if (m_G42->IsSelected())
      *m_Compensation = 42;
  }
}

SIGNED WorkingOptionsDialog::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case gui::MSG_SHOW:
      for (int32_t k = 0; k < 8; ++k) g_MainFrame.SetSoftKeyText(gui::TEXT_EMPTY, k);
      return PegDecoratedWindow::Message(mesg);
    case MSG_CHILD_ESC:
      Close(this, false);
      return 0;
    case gui::MSG_KEY:
      // The number is tested only for F9, since the condition stops at any other key. If it is
      // refused, neither Confirm nor Close runs and the operator can correct the entry.
      if (mesg.iData == gui::KEY_F9 && NumberAccepted()) {
        Confirm();
        Close(this, true);
      }
      return 0;
    default:
      // The field's signals arrive as message types computed from its id, so they are compared
      // here. Only gaining and losing focus are handled, as a change of background; other signals
      // go to the base class.
      if (mesg.wType == gui::SignalType(kFieldId, gui::SIGNAL_FOCUS) ||
          mesg.wType == gui::SignalType(kFieldId, gui::SIGNAL_FOCUS_LOST)) {
        m_Field->SetBackColor(mesg.wType == gui::SignalType(kFieldId, gui::SIGNAL_FOCUS) ? PegColorDarkCyan
                                                                                         : PegColorWhite);
        return 0;
      }
      return PegDecoratedWindow::Message(mesg);
  }
}
