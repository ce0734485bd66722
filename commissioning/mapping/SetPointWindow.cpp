/*
 * Edits one pitch-error point that belongs to the caller, through two number fields. The
 * constructor builds the fields and fills them from the point, and ReadValues checks the texts and
 * writes them back. The point is held by pointer, so it must outlive the window.
 */
#include "commissioning/mapping/SetPointWindow.h"

#include <cwchar>

#include "platform/gui/PegPresentationManager.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/NumberEntry.h"

using namespace gui;

namespace {

// Message recognises the fields' focus signals by these ids, so they must differ from each other
// and from the labels' 5 and 3.
constexpr uint16_t kPositionId = 4;
constexpr uint16_t kErrorId = 6;
constexpr UCHAR kLabel = 195;

// A point of the pitch-error table: its position and error, mm; an emptied field is 0.
constexpr NumberField kPosition{.caption = 3175, .min = -99999999, .max = 99999999, .emptyMeans = kEmptyIsZero};
constexpr NumberField kError{.caption = 3157, .min = -99999999, .max = 99999999, .emptyMeans = kEmptyIsZero};
const NumberFieldTable kNumberFields("SetPointWindow", {&kPosition, &kError});

std::wstring_view TextOf(const EditField* field) {
  // A field without text gives an empty view, which the number rules read as 0. The view points
  // into the field's own text and holds only until that changes.
  const PEGCHAR* text = field->DataGet();
  return text ? std::wstring_view(text) : std::wstring_view();
}

}  // namespace

SetPointWindow::SetPointWindow(int x, int y, PitchErrorPoint* point)
    : SetupDialog(PegRect(x, y, x + 399, y + 199), {.passOthers = true}), m_Point(point) {
  Add(new PegTitle(PegTextThing::LookupString(3584)), false);
  auto label = [&](uint16_t id, int top, int bottom, int text) {
    auto* p = new PegPrompt(PegRect(x + 16, y + top, x + 184, y + bottom), PegTextThing::LookupString(text), id,
                            FF_NONE | TJ_RIGHT | TT_COPY);
    p->SetColor(0, kLabel);
    Add(p, false);
  };
  label(5, 63, 92, 3175);
  label(3, 119, 148, 3157);
  m_Position = new EditField(PegRect(x + 185, y + 62, x + 384, y + 91), nullptr, kPositionId, this);
  m_Error = new EditField(PegRect(x + 185, y + 119, x + 384, y + 148), nullptr, kErrorId, this);
  Add(m_Position, false);
  Add(m_Error, false);
  // Needs both fields to exist, as it sets their texts.
  ShowValues();
}

void SetPointWindow::ShowValues() {
  if (!m_Point) return;
  wchar_t text[64];
  // The texts carry six decimals, like the file, and are what ReadValues reads back: 1.23456789
  // returns as 1.234568 even if nobody typed.
  std::swprintf(text, 64, L"%0.6f", m_Point->position);
  m_Position->DataSet(text);
  std::swprintf(text, 64, L"%0.6f", m_Point->error);
  m_Error->DataSet(text);
}

// False, with the field refused and given the focus and the point unchanged, for a text that is
// no number.
bool SetPointWindow::ReadValues() {
  if (!m_Point) return true;
  // Both fields are checked before either is stored, so a bad error text cannot leave a new
  // position with the old error.
  for (auto [field, rule] : {std::pair{m_Position, &kPosition}, std::pair{m_Error, &kError}})
    if (CheckNumber(*rule, TextOf(field)).verdict == NumberCheck::Verdict::Refused) {
      // The window may be closed while the refusal is shown; the focus is set only if it still
      // exists.
      PegPresentationManager::Watch self(this);
      ShowRefusal(*rule, nullptr);
      if (self.Get()) Presentation()->SetFocus(field);
      return false;
    }
  m_Point->position = CheckNumber(kPosition, TextOf(m_Position)).value;
  m_Point->error = CheckNumber(kError, TextOf(m_Error)).value;
  return true;
}

void SetPointWindow::Highlight(EditField* field, bool focused) {
  field->SetColor(0, focused ? PegColorDarkCyan : PegColorWhite);
  // A hidden field only takes the new colour and is not drawn.
  if (field->IsVisible()) field->Draw();
}

SIGNED SetPointWindow::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case SignalType(kPositionId, SIGNAL_FOCUS): Highlight(m_Position, true); return 0;
    case SignalType(kPositionId, SIGNAL_FOCUS_LOST): Highlight(m_Position, false); return 0;
    case SignalType(kErrorId, SIGNAL_FOCUS): Highlight(m_Error, true); return 0;
    case SignalType(kErrorId, SIGNAL_FOCUS_LOST): Highlight(m_Error, false); return 0;
    default:
      return SetupDialog::Message(mesg);
  }
}
