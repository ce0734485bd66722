/*
 * Asks for T and N in two fields, each held to whole numbers from 0 to 250 by its own rule.
 * Message offers every message to HighlightFocus first and leaves the rest to EntryDialogMessage,
 * whose callback checks both fields before it writes either result. The result pointers are the
 * caller's and must stay valid until the dialog ends.
 */
#include "ui/dialogs/TwoFieldInputDialog.h"

#include <cwchar>

#include "platform/gui/PegMessageQueue.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/NumberEntry.h"

using namespace gui;

namespace {

constexpr uint16_t kIdN = 2;
constexpr uint16_t kIdT = 3;
constexpr UCHAR kPaleYellow = 195;
// A tool number (T) or a tool's other number (N), both within the 250 tools; the one left empty
// is not searched for (0 to the caller).
constexpr NumberField kT{.name = L"T", .min = 0, .max = 250, .kind = NumberField::Kind::Whole,
                         .emptyMeans = kEmptyOtherField};
constexpr NumberField kN{.name = L"N", .min = 0, .max = 250, .kind = NumberField::Kind::Whole,
                         .emptyMeans = kEmptyOtherField};
const NumberFieldTable kNumberFields("TwoFieldInputDialog", {&kT, &kN});

// The view points into the field's own text, so use it before that text changes; a null text
// becomes an empty view.
std::wstring_view TextOf(const EditField* field) {
  const PEGCHAR* text = field->DataGet();
  return text ? std::wstring_view(text) : std::wstring_view();
}

}  // namespace

TwoFieldInputDialog::TwoFieldInputDialog(int x, int y, PegThing*, int32_t* tResult, int32_t* nResult, int titleId)
    : PegDecoratedWindow(PegRect(x, y, x + 399, y + 199), FF_RAISED), m_ResultT(tResult), m_ResultN(nResult) {
  Add(new PegTitle(PegTextThing::LookupString(titleId)), false);
  m_FieldN = new EditField(PegRect(x + 145, y + 120, x + 344, y + 149), nullptr, kIdN, this);
  m_FieldT = new EditField(PegRect(x + 145, y + 63, x + 344, y + 92), nullptr, kIdT, this);
  m_LabelN = new PegPrompt(PegRect(x + 55, y + 120, x + 144, y + 149), L"N", 4, 0x81);
  m_LabelT = new PegPrompt(PegRect(x + 55, y + 63, x + 144, y + 92), L"T", 5, 0x81);
  m_LabelN->SetColor(0, kPaleYellow);
  m_LabelT->SetColor(0, kPaleYellow);
  // The casts give the list one element type, which EditField* and PegPrompt* side by side would
  // not.
  for (PegThing* child : {static_cast<PegThing*>(m_FieldN), static_cast<PegThing*>(m_FieldT),
                          static_cast<PegThing*>(m_LabelN), static_cast<PegThing*>(m_LabelT)})
    Add(child, false);
}

SIGNED TwoFieldInputDialog::Message(const PegMessage& mesg) {
  if (HighlightFocus(mesg, {{kIdN, m_FieldN}, {kIdT, m_FieldT}})) return 0;
  return EntryDialogMessage(*this, mesg, [this] {
    // A refused field keeps the dialog open on it; nothing is written.
    for (auto [field, rule] : {std::pair{m_FieldT, &kT}, std::pair{m_FieldN, &kN}})
      if (CheckNumber(*rule, TextOf(field)).verdict == NumberCheck::Verdict::Refused) {
        // T is checked before N, so with 300 in T and 400 in N only T's refusal is shown.
        ShowRefusal(*rule, nullptr);
        Presentation()->SetFocus(field);
        return false;
      }
    // Both fields have passed by now, so the caller gets a full pair: T 12 with N left empty gives
    // 12 and 0.
    ReadFieldT();
    ReadFieldN();
    return true;
  });
}

// The 0 is written first, so it stands whenever StoreNumber leaves the result alone.
void TwoFieldInputDialog::ReadField(EditField* field, const NumberField& rule, int32_t* result) {
  *result = 0;
  StoreNumber(rule, TextOf(field), *result);
}

void TwoFieldInputDialog::ReadFieldT() { ReadField(m_FieldT, kT, m_ResultT); }

void TwoFieldInputDialog::ReadFieldN() { ReadField(m_FieldN, kN, m_ResultN); }
